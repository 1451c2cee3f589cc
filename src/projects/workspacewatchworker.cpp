#include "projects/workspacewatchworker.h"

#include <QDirIterator>
#include <QFileSystemWatcher>

void TWorkspaceWatchWorker::Watch(const QStringList &trees, const QStringList &parents)
{
    delete m_watcher;
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &TWorkspaceWatchWorker::Changed);
    QStringList folders = parents;
    for (const QString &tree : trees) {
        folders << tree;
        // Links inside the tree are not followed: they could lead out of it or
        // round in a circle.
        QDirIterator it(tree, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (!it.fileInfo().isSymLink())
                folders << it.filePath();
        }
    }
    folders.removeDuplicates();
    const QStringList failed = folders.isEmpty() ? QStringList() : m_watcher->addPaths(folders);
    // A folder that vanished meanwhile fails too; only existing ones tell of the limit.
    bool limitReached = false;
    for (const QString &f : failed)
        if (QFileInfo(f).isDir()) {
            limitReached = true;
            break;
        }
    emit Watched(m_watcher->directories(), limitReached);
}
