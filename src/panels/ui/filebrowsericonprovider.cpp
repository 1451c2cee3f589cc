/*
 * Chooses an icon and a type name for an item of the file browser without opening it. Both methods
 * test in the same order: root, folder, anything else that is not a regular file, and last the
 * MIME type by extension. The two orders should stay alike, so that the icon and the name of an
 * item agree.
 */
#include "panels/ui/filebrowsericonprovider.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMimeType>

#include <sys/stat.h>

namespace {
// What a file that is neither a folder nor a regular file is; empty for those.
QString specialKind(const QFileInfo &info)
{
    struct stat st;
    // stat() follows links and reads only the item's metadata, so a pipe or device is not opened.
    // It fails for a dangling link, and type() then answers "Unknown".
    if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) != 0)
        return {};
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("Pipe");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("Socket");
    if (S_ISCHR(st.st_mode))
        return QStringLiteral("Character device");
    if (S_ISBLK(st.st_mode))
        return QStringLiteral("Block device");
    return {};
}
} // namespace

QIcon TFileBrowserIconProvider::icon(const QFileInfo &info) const
{
    // A root is a folder too, so it has to be tested first.
    if (info.isRoot())
        return icon(Drive);
    if (info.isDir())
        return icon(Folder);
    if (!info.isFile())
        return icon(File);
    // MatchExtension with the bare name keeps the MIME database from reading the file's content.
    const QMimeType mime = m_mime.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    // The exact icon of the type is tried first, then the one of its broader group, then the plain
    // file icon, as a theme may lack either.
    QIcon themed = QIcon::fromTheme(mime.iconName());
    if (themed.isNull())
        themed = QIcon::fromTheme(mime.genericIconName());
    return themed.isNull() ? icon(File) : themed;
}

QString TFileBrowserIconProvider::type(const QFileInfo &info) const
{
    if (info.isRoot())
        return QStringLiteral("Drive");
    if (info.isDir())
        return QStringLiteral("Folder");
    if (!info.isFile()) {
        const QString kind = specialKind(info);
        return kind.isEmpty() ? QStringLiteral("Unknown") : kind;
    }
    const QMimeType mime = m_mime.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}
