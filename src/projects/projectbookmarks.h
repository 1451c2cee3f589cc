#pragma once

#include "projects/xmlprojects.h"

#include <QList>
#include <QString>

// The editor bookmarks stored in a project, by document path (compared
// exactly). Line and column count from 1; numbers run 0 to 9.
namespace ProjectBookmarks {

struct TBookmark
{
    int Line = 0;
    int Char = 0;
    int Index = 0;
    bool operator==(const TBookmark &) const = default;
};

// The bookmarks of the first item stored for the path.
QList<TBookmark> Stored(const TXMLProjectType &project, const QString &path);
// Replaces every item of the path by one holding the bookmarks; no item when
// there are none.
void Store(const TXMLProjectType &project, const QString &path, const QList<TBookmark> &marks);

} // namespace ProjectBookmarks
