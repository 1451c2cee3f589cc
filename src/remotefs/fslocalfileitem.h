#pragma once

#include "remotefs/fsfileitem.h"

class TFSFileItemInstances;

// Marks local items and gives their attribute bits.
class IFSLocalItem
{
public:
    virtual ~IFSLocalItem() = default;
    virtual quint32 GetAttributes() const = 0;
};

class TFSLocalFileItem : public TFSFileItem, public IFSLocalItem
{
public:
    // Loads and saves of files from this size on run on the worker, so that they never
    // hold up the main thread.
    static constexpr qint64 LargeFileSize = 8 * 1024 * 1024;

    TFSLocalFileItem(bool async, const QString &path);

    // The one item of path. mode 0: a fast item; 1: slow; 2: slow when the path is on a
    // network, removable or optical file system. Fast items are examined when made.
    static IFSFileItem GetItem(const QString &path, int mode = 2);
    static TFSFileItemInstances &Instances();

    quint32 GetAttributes() const override { return m_attributes; }
    void SetAttributes(quint32 attributes) { m_attributes = attributes; }
    QString GetName() const override;
    void SetName(const QString &name) override;
    QString GetParentPath() const override;
    IFSDirectoryItem GetParent() const override;
    QString GetAttributesText() const override;
    bool Assign(const IFSBaseItem &source) override;
    bool DoRename(TFSActionRename &action) override;
    bool DoLoadStream(TFSActionLoadStream &action) override;
    bool DoSaveStream(TFSActionSaveStream &action) override;

protected:
    TFSRunMode StreamMode() const override;

private:
    std::atomic<quint32> m_attributes{0};
};

// Renames a local entry without replacing an existing one; raises on failure.
void LocalRename(const QString &path, const QString &newName);
