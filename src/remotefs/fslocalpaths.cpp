#include "remotefs/fslocalpaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>
#include <sys/statfs.h>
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

namespace {
QString existingAncestor(QString path)
{
    while (!path.isEmpty() && !QFileInfo::exists(path))
        path = FilePath(path).chopped(FilePath(path).size() > 1 ? 1 : 0);
    return path.isEmpty() ? QStringLiteral("/") : path;
}
} // namespace

bool IsSlowPath(const QString &path)
{
    struct statfs fs;
    if (::statfs(QFile::encodeName(existingAncestor(CleanPath(path))).constData(), &fs) != 0)
        return true;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x73757245UL: // Coda
    case 0x5346414FUL: // AFS
    case 0x65735546UL: // FUSE (sshfs, gvfs and friends)
    case 0x01021997UL: // 9P
    case 0x00C36400UL: // Ceph
    case 0x9660UL:     // ISO 9660
    case 0x15013346UL: // UDF
        return true;
    default:
        return false;
    }
}

quint64 DeviceOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(existingAncestor(CleanPath(path))).constData(), &st) != 0)
        return 0;
    return st.st_dev;
}

} // namespace FSLocal
