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
// flags a change. The table may not cover every path: in a chroot or a container it can
// list only what was mounted inside it (/proc alone, say), not the root's own file system.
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
    // Where MountOf reads the table from from now on: a file in the mountinfo format (read
    // once, a plain file flags no change), or the process's own table when empty. For tests
    // of what a given table makes of paths.
    static void ReadTableFrom(const QString &fileName);
};
