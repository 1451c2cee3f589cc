/*
 * Builds the local folder and file name for the backup of a remote file. MakeFolder creates
 * root/host/user/parent on disk, and FileIn adds the file's name with ".bak". Both pass remote
 * names through SafeParts, so "." and ".." never become path parts.
 */
#include "app/document/backuppath.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace BackupPath {

QStringList SafeParts(const QString &part)
{
    // Both separators count: a name written for the other platform must not
    // smuggle a ".." through.
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    QStringList parts;
    for (const QString &p : part.split(separators, Qt::SkipEmptyParts)) {
        // Dropped rather than resolved: "a/../b" gives "a" and "b".
        if (p == QLatin1String(".") || p == QLatin1String(".."))
            continue;
        parts << p;
    }
    return parts;
}

QString MakeFolder(const QString &root, const QString &host, const QString &user,
                   const QString &remoteParent)
{
    if (root.isEmpty() || !QDir().mkpath(root))
        return {};
    QString folder = QDir::cleanPath(root);
    for (const QString &part : {host, user, remoteParent}) {
        const QStringList names = SafeParts(part);
        if (names.isEmpty())
            continue;
        const QString longer = folder + QLatin1Char('/') + names.join(QLatin1Char('/'));
        // A part that cannot be created is skipped and the next one goes under the last folder
        // that worked, so the result exists even if it is shorter.
        if (QDir().mkpath(longer))
            folder = longer;
    }
    return folder;
}

QString FileIn(const QString &folder, const QString &remoteName)
{
    // Only the last part counts: "/www/a.php" becomes "a.php.bak" in the folder.
    const QStringList names = SafeParts(remoteName);
    if (folder.isEmpty() || names.isEmpty())
        return {};
    return folder + QLatin1Char('/') + names.last() + QStringLiteral(".bak");
}

} // namespace BackupPath
