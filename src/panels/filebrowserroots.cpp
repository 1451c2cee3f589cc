/*
 * Gathers the places a folder tree can start from. The mount table is walked separately for local
 * volumes and for network mounts, and the file-system type decides between the two, so a volume
 * lands in one list at most. The lists are built afresh on every call, so a newly mounted disk
 * shows up the next time. The templates path comes from an outside command, and an empty path
 * stands for no templates there and in the listing.
 */
#include "panels/filebrowserroots.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>

#include <unistd.h>

namespace {
QString fileBrowserVolumeName(const QStorageInfo &volume)
{
    const QString name = volume.displayName();
    // Qt gives the mount path as the display name of a volume without a label; without this test
    // the result would be "/data (/data)".
    if (name.isEmpty() || name == volume.rootPath())
        return volume.rootPath();
    return name + QStringLiteral(" (") + volume.rootPath() + QLatin1Char(')');
}
} // namespace

QString TFileBrowserRoots::Desktop()
{
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString TFileBrowserRoots::Home()
{
    return QDir::homePath();
}

bool TFileBrowserRoots::IsNetworkFileSystem(const QByteArray &type)
{
    static const QByteArray kNetworkTypes[] = {
        "nfs",        "nfs4",  "cifs",        "smb3",      "smbfs",           "ncpfs",
        "afs",        "9p",    "ceph",        "glusterfs", "davfs",           "fuse.davfs2",
        "fuse.sshfs", "sshfs", "fuse.rclone", "fuse.s3fs", "fuse.gvfsd-fuse", "fuse.curlftpfs",
    };
    // The whole type is compared, so "NFS4" counts as network while "fuseblk", a local disk behind
    // FUSE, does not.
    const QByteArray lower = type.toLower();
    for (const QByteArray &known : kNetworkTypes)
        if (lower == known)
            return true;
    return false;
}

QList<TFileBrowserRoot> TFileBrowserRoots::Volumes()
{
    QList<TFileBrowserRoot> roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || IsNetworkFileSystem(volume.fileSystemType()))
            continue;
        const TFileBrowserRoot root{fileBrowserVolumeName(volume), volume.rootPath()};
        if (volume.isRoot())
            roots.prepend(root);
        else
            roots.append(root);
    }
    // Every local path lies under the root, also where the mount table leaves it out (a
    // chroot, a container that shows only what was mounted inside it).
    if (roots.isEmpty() || roots.first().Path != QLatin1String("/"))
        roots.prepend({QStringLiteral("/"), QStringLiteral("/")});
    return roots;
}

QList<TFileBrowserRoot> TFileBrowserRoots::NetworkMounts()
{
    QList<TFileBrowserRoot> roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && IsNetworkFileSystem(volume.fileSystemType()))
            roots.append({fileBrowserVolumeName(volume), volume.rootPath()});
    // The desktop's remote mounts ("sftp:host=..." and the like) are folders of one
    // FUSE mount; each is a root of its own.
    const QDir gvfs(QStringLiteral("/run/user/%1/gvfs").arg(getuid()));
    if (gvfs.exists())
        for (const QFileInfo &entry :
             gvfs.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            roots.append({entry.fileName(), entry.absoluteFilePath()});
    return roots;
}

QString TFileBrowserRoots::TemplatesFolder()
{
    QProcess process;
    process.start(QStringLiteral("xdg-user-dir"), {QStringLiteral("TEMPLATES")});
    // Also false when the command cannot be started or is still running after three seconds. The
    // caller is blocked while this waits.
    if (!process.waitForFinished(3000) || process.exitCode() != 0)
        return {};
    const QString folder = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    // Comparing as QDir rather than as text makes "/home/ann/" equal to "/home/ann".
    if (folder.isEmpty() || QDir(folder) == QDir(Home()) || !QFileInfo(folder).isDir())
        return {};
    return QDir(folder).absolutePath();
}

QStringList TFileBrowserRoots::Templates(const QString &folder)
{
    // QDir takes an empty path as the current directory, so without this the working folder's
    // files would be offered.
    if (folder.isEmpty())
        return {};
    return QDir(folder).entryList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
}
