#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Tells when a file changed on disk, also when another process wrote it by renaming
// a new file over it (which ends a watch on the old one) or made or removed it: the
// file and its folder are watched, and the file again after each change. Changes
// that come together are told once, a moment after the last; a change of the
// folder's other files is not told.
class TFileChangeWatch : public QObject
{
    Q_OBJECT
public:
    explicit TFileChangeWatch(QObject *parent = nullptr);

    // Watches fileName from now on (nothing for an empty name).
    void Watch(const QString &fileName);
    QString FileName() const { return m_file; }

signals:
    void Changed();

private:
    struct TStamp
    {
        bool exists = false;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 mtimeNs = 0;
        qint64 ctimeNs = 0;
        bool operator==(const TStamp &) const = default;
    };
    static TStamp stampOf(const QString &fileName);
    void arm();
    void look();

    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    QString m_file;
    TStamp m_stamp;
};
