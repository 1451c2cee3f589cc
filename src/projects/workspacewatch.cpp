#include "projects/workspacewatch.h"

#include "base/mainthreadcall.h"
#include "projects/workspacewatchworker.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {
bool isInside(const QString &path, const QString &folder)
{
    return path == folder ||
           path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}
} // namespace

TWorkspaceWatch::TPlan TWorkspaceWatch::Plan(const QStringList &linkedFolders)
{
    TPlan plan;
    for (const QString &linked : linkedFolders) {
        if (plan.Trees.size() >= kMaxRoots)
            break;
        const QString folder = QDir::cleanPath(linked);
        if (folder.isEmpty())
            continue;
        bool covered = false;
        for (const QString &tree : std::as_const(plan.Trees))
            covered |= isInside(folder, tree);
        if (covered)
            continue;
        plan.Trees.erase(std::remove_if(plan.Trees.begin(), plan.Trees.end(),
                                        [&](const QString &t) { return isInside(t, folder); }),
                         plan.Trees.end());
        plan.Trees << folder;
    }
    for (const QString &tree : std::as_const(plan.Trees)) {
        const QString parent = QFileInfo(tree).absolutePath();
        if (parent != tree && !plan.Parents.contains(parent))
            plan.Parents << parent;
    }
    return plan;
}

TWorkspaceWatch::TWorkspaceWatch(QObject *parent)
    : QObject(parent)
{
    tDelayedRebuildNotify.setSingleShot(true);
    tDelayedRebuildNotify.setInterval(2000);
    connect(&tDelayedRebuildNotify, &QTimer::timeout, this, &TWorkspaceWatch::RebuildNow);
    tWorkspaceRefresh.setSingleShot(true);
    tWorkspaceRefresh.setInterval(5000);
    connect(&tWorkspaceRefresh, &QTimer::timeout, this, [this] {
        QStringList folders(m_changed.cbegin(), m_changed.cend());
        m_changed.clear();
        folders.sort();
        if (OnReload && !folders.isEmpty())
            OnReload(folders);
    });
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("WorkspaceWatch"));
    m_worker = new TWorkspaceWatchWorker;
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // Answers come back queued: the main thread never waits for the watches.
    connect(m_worker, &TWorkspaceWatchWorker::Watched, this, &TWorkspaceWatch::watched,
            Qt::QueuedConnection);
    connect(m_worker, &TWorkspaceWatchWorker::Changed, this, &TWorkspaceWatch::changed,
            Qt::QueuedConnection);
    m_thread->start();
}

TWorkspaceWatch::~TWorkspaceWatch()
{
    tDelayedRebuildNotify.stop();
    tWorkspaceRefresh.stop();
    m_thread->quit();
    m_thread->wait();
}

void TWorkspaceWatch::ScheduleRebuild()
{
    tDelayedRebuildNotify.start();
}

void TWorkspaceWatch::RebuildNow()
{
    tDelayedRebuildNotify.stop();
    const TPlan plan = Plan(LinkedFolders ? LinkedFolders() : QStringList());
    // Through the base hand-over, so that the plan written here is seen as written before
    // the watch thread reads it (Qt's own event queue hides that order from thread checkers).
    PostToContextThread(m_worker,
                        [worker = m_worker, plan] { worker->Watch(plan.Trees, plan.Parents); });
}

void TWorkspaceWatch::watched(const QStringList &folders, bool limitReached)
{
    m_watched = folders;
    if (limitReached && !m_limitTold) {
        m_limitTold = true;
        if (OnLimitReached)
            OnLimitReached(QStringLiteral(
                "The system's limit of watched folders is reached: changes made by other "
                "programs in some linked folders are not shown until they are reloaded (F5)."));
    }
    emit Ready();
}

void TWorkspaceWatch::changed(const QString &folder)
{
    if (folder.isEmpty())
        return;
    m_changed.insert(folder);
    // The first change of a burst fixes the moment of the reload.
    if (!tWorkspaceRefresh.isActive())
        tWorkspaceRefresh.start();
}
