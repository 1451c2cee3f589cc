#include "remotefs/fslocalpaths.h"

#include "remotefs/fsmounttable.h"

#include <QDir>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace FSLocal {

QString CleanPath(const QString &path)
{
    QString clean = QDir::cleanPath(QDir::isAbsolutePath(path) ? path
                                                               : QDir::current().absoluteFilePath(path));
    if (clean.size() > 1 && clean.endsWith(QLatin1Char('/')))
        clean.chop(1);
    return clean;
}

QString FileName(const QString &path)
{
    if (path == QLatin1String("/"))
        return path;
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString FilePath(const QString &path)
{
    if (path == QLatin1String("/") || path.isEmpty())
        return QString();
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString AttributesText(quint32 attributes)
{
    QStringList names;
    if (attributes & faReadOnly)
        names << QStringLiteral("Read only");
    if (attributes & faHidden)
        names << QStringLiteral("Hidden");
    if (attributes & faArchive)
        names << QStringLiteral("Archive");
    if (attributes & faSystem)
        names << QStringLiteral("System");
    return names.join(QStringLiteral(", "));
}

quint32 AttributesOf(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        return 0;
    quint32 attributes = 0;
    if (S_ISLNK(st.st_mode)) {
        attributes |= faSymLink;
        if (::stat(native.constData(), &st) != 0)
            return attributes;
    }
    if (S_ISDIR(st.st_mode))
        attributes |= faDirectory;
    if (::access(native.constData(), W_OK) != 0)
        attributes |= faReadOnly;
    if (FileName(path).startsWith(QLatin1Char('.')))
        attributes |= faHidden;
    return attributes;
}

bool IsSlowPath(const QString &path)
{
    // From the mount table, never from the path itself: asking a hung mount whether it
    // is slow would hang the asker. A path no listed mount holds lies on the root's own
    // file system, which a chroot's or a container's table leaves out: a user's local
    // files there are local files. A network or FUSE mount made inside is listed.
    TFSMount mount;
    return TFSMountTable::MountOf(CleanPath(path), mount) &&
           TFSMountTable::IsSlowType(mount.Type);
}

quint64 DeviceOf(const QString &path)
{
    TFSMount mount;
    return TFSMountTable::MountOf(CleanPath(path), mount) ? mount.Device : 0;
}

} // namespace FSLocal
