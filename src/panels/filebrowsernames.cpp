/*
 * Joins a name to a folder as an absolute path, checking the name first so that "../x" comes back
 * as an empty path.
 */
#include "panels/filebrowsernames.h"

#include <QDir>

bool TFileBrowserNames::IsPlainName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

QString TFileBrowserNames::PathIn(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || !IsPlainName(name))
        return {};
    return QDir(folder).absoluteFilePath(name);
}
