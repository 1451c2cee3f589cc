#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One line of the kernel's mount table.
struct TFSMount
{
    QString Point;      // where it is mounted, escapes undone
    QString Type;       // "ext4", "nfs4", "fuse.sshfs", ...
    quint64 Device = 0; // the major:minor of st_dev for files on it
};

// The mounts of this process, read from /proc/self/mountinfo. Which mount holds a path is
// found from the text of the path alone: nothing on that mount is asked, so a hung network
// or FUSE file system cannot stop the caller. The table is read again only when the kernel
// flags a change.
class TFSMountTable
{
public:
    // The mounts of a mountinfo text in its order; lines that cannot be read are passed over.
    static QList<TFSMount> Parse(const QByteArray &text);
    // Index of the mount holding the absolute, clean path: the longest mount point that is
    // the path or one of its folders, the later of equal ones (it hides the earlier); -1
    // when none does.
    static int IndexOf(const QList<TFSMount> &mounts, const QString &path);
    // File systems whose operations may block for long or for ever: network, FUSE and
    // optical ones.
    static bool IsSlowType(const QString &type);

    // The current mount holding path; false when the table cannot be read or none holds it.
    static bool MountOf(const QString &path, TFSMount &mount);
};
