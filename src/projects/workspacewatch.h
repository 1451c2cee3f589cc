#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <functional>

class QThread;
class TWorkspaceWatchWorker;

// The folder watch of the workspaces: the linked local folders are watched for
// changes on disk (each linked folder's own tree, and its parent without its
// subfolders, so a renamed or removed link is seen), and the folder items shown
// from a changed folder are reloaded. Requests to rebuild the watch are merged
// over 2000 ms; changes are collected over 5000 ms from the first of a burst.
// The watches are set up on a thread of their own: a large tree takes one
// watch per folder.
class TWorkspaceWatch : public QObject
{
    Q_OBJECT
public:
    // At most this many linked folders are watched.
    static constexpr int kMaxRoots = 63;

    struct TPlan
    {
        QStringList Trees;   // watched with all their subfolders
        QStringList Parents; // watched alone
    };
    // The folders to watch for the linked folders: a folder inside another
    // listed one adds nothing; the first kMaxRoots folders count. Paths compare
    // exactly.
    static TPlan Plan(const QStringList &linkedFolders);

    explicit TWorkspaceWatch(QObject *parent = nullptr);
    ~TWorkspaceWatch() override;

    // Where the linked folders come from (asked when a rebuild runs).
    std::function<QStringList()> LinkedFolders;
    // Reloads the folders that changed (main thread).
    std::function<void(const QStringList &folders)> OnReload;
    // Told once when the system's limit of watches is reached.
    std::function<void(const QString &message)> OnLimitReached;

    void ScheduleRebuild();
    // Rebuilds now (tests); the watches are in place when Ready is emitted.
    void RebuildNow();
    QStringList WatchedFolders() const { return m_watched; }

    QTimer tDelayedRebuildNotify; // 2000 ms
    QTimer tWorkspaceRefresh;     // 5000 ms

signals:
    void Ready();

private:
    void watched(const QStringList &folders, bool limitReached);
    void changed(const QString &folder);

    QThread *m_thread = nullptr;
    TWorkspaceWatchWorker *m_worker = nullptr;
    QStringList m_watched;
    QSet<QString> m_changed;
    bool m_limitTold = false;
};
