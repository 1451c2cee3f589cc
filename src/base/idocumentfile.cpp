/*
 * Gives document files that can't rename or list a default answer, a failure with a message, and
 * holds two helpers for names. The answer goes through a zero timer, so the handler runs after the
 * call has returned.
 */
#include "base/idocumentfile.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

void IDocumentFile::Rename(const QString &newName, QObject *context, Handler done)
{
    TDocumentFileResult result;
    result.error = QStringLiteral("\"%1\" cannot be renamed.").arg(Name());
    // The lambda owns the handler and the result and doesn't use this object, which may be gone by
    // then.
    QTimer::singleShot(0, context,
                       [done = std::move(done), result = std::move(result)] { done(result); });
}

void IDocumentFile::ListFolder(bool includeSubDir, QObject *context, ListHandler done)
{
    (void)includeSubDir;
    TDocumentFolderListing result;
    result.error = QStringLiteral("\"%1\" cannot be listed.").arg(Path());
    QTimer::singleShot(0, context,
                       [done = std::move(done), result = std::move(result)] { done(result); });
}

namespace DocumentFiles {
bool IsRemoteName(const QString &name)
{
    return name.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive) ||
           name.startsWith(QLatin1String("sftp://"), Qt::CaseInsensitive);
}

// Works on the text alone: symbolic links aren't resolved.
QString CleanLocalPath(const QString &name)
{
    if (name.isEmpty())
        return {};
    return QDir::cleanPath(QFileInfo(name).absoluteFilePath());
}
} // namespace DocumentFiles
