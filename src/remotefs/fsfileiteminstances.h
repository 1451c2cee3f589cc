#pragma once

#include "remotefs/fstypes.h"

#include <QList>
#include <mutex>
#include <QString>

#include <functional>
#include <map>

// The registry of one item kind: path -> the one live item of that path. It holds no
// reference; an item enters when made and leaves when destroyed. All registries share one
// lock, which also covers each find-or-create.
class TFSFileItemInstances
{
public:
    explicit TFSFileItemInstances(bool caseSensitive);
    virtual ~TFSFileItemInstances() = default;

    static std::recursive_mutex &Lock();

    void Add(const QString &path, TFSFileBase *item);
    void RemoveObject(const QString &path, TFSFileBase *item);
    // The first live item of path accepted by match (any when match is empty).
    IFSFileBase Find(const QString &path,
                     const std::function<bool(TFSFileBase *)> &match = {}) const;
    int GetCount() const;
    QList<IFSFileBase> GetItems() const;
    // Re-keys item and the entries below oldPath after a rename.
    virtual void PathChanged(TFSFileBase *item, const QString &oldPath, const QString &newPath);

protected:
    // Whether entry and item belong to one file system (one account for remote kinds).
    virtual bool SameOwner(TFSFileBase *entry, TFSFileBase *item) const { return true; }
    QString key(const QString &path) const;
    bool startsWith(const QString &text, const QString &prefix) const;
    std::multimap<QString, TFSFileBase *> m_entries;
    bool m_caseSensitive;
};
