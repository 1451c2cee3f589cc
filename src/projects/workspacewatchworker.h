#pragma once

#include <QObject>
#include <QStringList>

class QFileSystemWatcher;

// The watches themselves, living on the folder watch's own thread.
class TWorkspaceWatchWorker : public QObject
{
    Q_OBJECT
public:
    // Replaces every watch: trees with all their subfolders, parents alone.
    void Watch(const QStringList &trees, const QStringList &parents);

signals:
    void Watched(const QStringList &folders, bool limitReached);
    void Changed(const QString &folder);

private:
    QFileSystemWatcher *m_watcher = nullptr;
};
