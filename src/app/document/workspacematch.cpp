/*
 * Decides whether a document belongs to the project by trying each workspace item in turn and
 * stopping at the first that holds it. The item's class name selects the test: equality for a file
 * item, a path prefix for a folder item.
 */
#include "app/document/workspacematch.h"

#include "base/idocumentfile.h"

namespace {
// The closing slash keeps a folder from matching a sibling that merely begins alike: "/www/shop"
// becomes "/www/shop/", which "/www/shop2/a.php" does not start with.
QString withSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

bool holds(const TWorkspaceItemRef &item, const QString &fileName, bool remote)
{
    const QString &kind = item.ClassName;
    if (!remote) {
        // Local names compare case-sensitively, in their cleaned form.
        if (kind == QLatin1String("TFSLocalFileItem"))
            return DocumentFiles::CleanLocalPath(item.Path) == fileName;
        if (kind == QLatin1String("TFSLocalDirectoryItem"))
            return !item.Path.isEmpty() &&
                   fileName.startsWith(withSlash(DocumentFiles::CleanLocalPath(item.Path)));
        return false;
    }
    if (kind == QLatin1String("TFSFtpFileItem"))
        return item.Path == fileName;
    if (kind == QLatin1String("TFSFtpDirectoryItem")) {
        // One closing slash is dropped before one is added, so "/www" and "/www/" give the same
        // prefix.
        QString folder = item.Path;
        if (folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        return fileName.startsWith(folder + QLatin1Char('/'), Qt::CaseInsensitive);
    }
    return false;
}
} // namespace

bool WorkspaceMatch::Holds(const QList<TWorkspaceItemRef> &items, const QString &fileName,
                           bool remote)
{
    for (const TWorkspaceItemRef &item : items)
        if (holds(item, fileName, remote))
            return true;
    return false;
}
