#pragma once

#include "remotefs/fsbaseitem.h"

#include <QDateTime>
#include <QMutex>

class TFSFileItemInstances;

// A file or folder of a real file system, known by its path.
class TFSFileBase : public TFSBaseItem
{
public:
    TFSFileBase(bool async, const QString &path);
    ~TFSFileBase() override;

    QString GetPath() const;
    virtual QString GetDisplayPath() const { return GetPath(); }
    QDateTime GetDate() const;
    virtual QString GetAttributesText() const { return QString(); }
    virtual QString GetParentPath() const = 0;
    virtual IFSDirectoryItem GetParent() const = 0;
    bool Assign(const IFSBaseItem &source) override;

    void SetPath(const QString &path);
    void SetDate(const QDateTime &date);

    // Enters item into registry (under the registry lock); done once by each kind's factory.
    static void Register(TFSFileItemInstances *registry, TFSFileBase *item);

private:
    mutable QMutex m_fieldLock;
    QString m_path;
    QDateTime m_date;
    TFSFileItemInstances *m_registry = nullptr;
};
