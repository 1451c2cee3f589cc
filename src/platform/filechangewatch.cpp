#include "platform/filechangewatch.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

TFileChangeWatch::TFileChangeWatch(QObject *parent)
    : QObject(parent)
{
    // A writer may touch the file more than once (made, filled, renamed into place).
    m_settle.setSingleShot(true);
    m_settle.setInterval(100);
    connect(&m_settle, &QTimer::timeout, this, &TFileChangeWatch::look);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { m_settle.start(); });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_settle.start(); });
}

TFileChangeWatch::TStamp TFileChangeWatch::stampOf(const QString &fileName)
{
    TStamp stamp;
    struct stat st = {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

void TFileChangeWatch::Watch(const QString &fileName)
{
    if (fileName == m_file)
        return;
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_settle.stop();
    m_file = fileName;
    m_stamp = stampOf(fileName);
    arm();
}

void TFileChangeWatch::arm()
{
    if (m_file.isEmpty())
        return;
    const QString folder = QFileInfo(m_file).absolutePath();
    if (!m_watcher.directories().contains(folder) && QFileInfo(folder).isDir())
        m_watcher.addPath(folder);
    // A file replaced by another is watched anew; the old one's watch went with it.
    if (m_stamp.exists) {
        if (m_watcher.files().contains(m_file))
            m_watcher.removePath(m_file);
        m_watcher.addPath(m_file);
    }
}

void TFileChangeWatch::look()
{
    const TStamp now = stampOf(m_file);
    const bool changed = !(now == m_stamp);
    m_stamp = now;
    arm();
    if (changed)
        emit Changed();
}
