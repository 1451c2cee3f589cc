/*
 * Finds live items by path without keeping them alive. Entries are raw pointers in a multimap,
 * used under one process-wide lock, and Find hands out a shared pointer only if the item still has
 * an owner. An item's destructor removes its entry through RemoveObject, and a rename moves the
 * keys through PathChanged.
 */
#include "remotefs/fsfileiteminstances.h"

#include "remotefs/fsfilebase.h"

TFSFileItemInstances::TFSFileItemInstances(bool caseSensitive) : m_caseSensitive(caseSensitive) {}

std::recursive_mutex &TFSFileItemInstances::Lock()
{
    // Recursive, so a caller that holds the lock across a find and a create can still call Find
    // and Add, which take it again.
    static std::recursive_mutex lock;
    return lock;
}

QString TFSFileItemInstances::key(const QString &path) const
{
    return m_caseSensitive ? path : path.toCaseFolded();
}

bool TFSFileItemInstances::startsWith(const QString &text, const QString &prefix) const
{
    return text.startsWith(prefix, m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

void TFSFileItemInstances::Add(const QString &path, TFSFileBase *item)
{
    QMutexLocker lock(&Lock());
    // A multimap keeps entries of an equal key side by side, so an item can enter while a dying
    // one of the same path is still listed.
    m_entries.emplace(key(path), item);
}

void TFSFileItemInstances::RemoveObject(const QString &path, TFSFileBase *item)
{
    QMutexLocker lock(&Lock());
    auto range = m_entries.equal_range(key(path));
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == item) {
            m_entries.erase(it);
            return;
        }
    // The path may have moved on; search by object.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->second == item) {
            m_entries.erase(it);
            return;
        }
}

IFSFileBase TFSFileItemInstances::Find(const QString &path,
                                       const std::function<bool(TFSFileBase *)> &match) const
{
    QMutexLocker lock(&Lock());
    auto range = m_entries.equal_range(key(path));
    for (auto it = range.first; it != range.second; ++it) {
        if (match && !match(it->second))
            continue;
        // An item whose last reference is going is no longer live.
        auto item = std::dynamic_pointer_cast<TFSFileBase>(it->second->weak_from_this().lock());
        if (item)
            return item;
    }
    return nullptr;
}

int TFSFileItemInstances::GetCount() const
{
    QMutexLocker lock(&Lock());
    return int(m_entries.size());
}

QList<IFSFileBase> TFSFileItemInstances::GetItems() const
{
    QMutexLocker lock(&Lock());
    QList<IFSFileBase> items;
    for (const auto &[path, object] : m_entries)
        if (auto item = std::dynamic_pointer_cast<TFSFileBase>(object->weak_from_this().lock()))
            items.append(item);
    return items;
}

void TFSFileItemInstances::PathChanged(TFSFileBase *item, const QString &oldPath,
                                       const QString &newPath)
{
    QMutexLocker lock(&Lock());
    // The slash keeps siblings out: a rename of "/a" to "/b" turns "/a/x" into "/b/x" (the text
    // after the three characters of "/a/") but leaves "/ab" alone.
    const QString oldPrefix = oldPath + QLatin1Char('/');
    QList<TFSFileBase *> moved;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        TFSFileBase *entry = it->second;
        const QString path = entry->GetPath();
        if (entry != item && startsWith(path, oldPrefix) && SameOwner(entry, item)) {
            entry->SetPath(newPath + QLatin1Char('/') + path.mid(oldPrefix.size()));
            moved.append(entry);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    // Added back only after the scan, so that a new path that also begins with the old prefix, as
    // in a move from "/a" to "/a/b", is not moved twice.
    for (TFSFileBase *entry : moved)
        m_entries.emplace(key(entry->GetPath()), entry);
    auto range = m_entries.equal_range(key(oldPath));
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == item) {
            // Only the key moves; the item's own path is not set here. The erase invalidates the
            // iterator, hence the break.
            m_entries.erase(it);
            m_entries.emplace(key(newPath), item);
            break;
        }
}
