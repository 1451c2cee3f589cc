/*
 * Collects a file's path and three dates with Read, then lays them out with Text. Dates that
 * cannot be had are replaced while reading, so Text needs no special case.
 */
#include "app/document/fileinformation.h"

#include <QFileInfo>

namespace {
QDate dateOf(const QDateTime &time)
{
    return time.isValid() ? time.toLocalTime().date() : TFileInformation::ZeroDate();
}
} // namespace

TFileInformation TFileInformation::Read(const QString &path)
{
    TFileInformation info;
    info.Path = path;
    info.Created = info.LastAccess = info.LastWrite = ZeroDate();
    const QFileInfo file(path);
    // A folder or a missing file keeps its path but shows the zero date three times.
    if (path.isEmpty() || !file.isFile())
        return info;
    info.Created = dateOf(file.birthTime());
    info.LastAccess = dateOf(file.lastRead());
    info.LastWrite = dateOf(file.lastModified());
    return info;
}

QString TFileInformation::Text(const QLocale &locale) const
{
    const auto date = [&locale](const QDate &d) {
        return locale.toString(d, QLocale::ShortFormat);
    };
    return Path + QStringLiteral("\n\nCreation time: ") + date(Created) +
           QStringLiteral("\nLast access time: ") + date(LastAccess) +
           QStringLiteral("\nLast modification time: ") + date(LastWrite);
}
