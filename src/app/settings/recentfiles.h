#pragma once

#include "base/damagedfiles.h"

#include <QObject>
#include <QStringList>

#include <functional>

// The recent-files list: at most 20 names, the most recent first; adding a name
// that is already listed moves it to the top. Kept in "mru.ini", section "MRU",
// keys "MRU1" to "MRU20".
class TRecentFiles : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxItems = 20;

    explicit TRecentFiles(QObject *parent = nullptr);

    QStringList items() const { return m_items; }
    void setItems(const QStringList &items);
    void add(const QString &name);
    void remove(const QString &name);
    void clear() { setItems({}); }

    // The names a start page lists: existing files and remote names, in order.
    QStringList existingItems(const std::function<bool(const QString &)> &exists) const;
    // Drops the local names that no longer exist.
    void prune(const std::function<bool(const QString &)> &exists);

    // Reads the file when it exists (empty values skipped, key order 1..20).
    bool load(const QString &path, TDamagedFiles *damaged = nullptr);
    // Writes MRU1..MRUn and removes the keys above n; other keys stay.
    bool save(const QString &path, QString *error = nullptr) const;

signals:
    void changed();

private:
    QStringList m_items;
};
