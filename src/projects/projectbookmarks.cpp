/*
 * Copies one document's bookmarks between the project's XML items and plain lists. Reading stops
 * at the first item with the path, while writing deletes all of them before adding one, so
 * duplicate items disappear at the next write.
 */
#include "projects/projectbookmarks.h"

namespace ProjectBookmarks {

QList<TBookmark> Stored(const TXMLProjectType &project, const QString &path)
{
    QList<TBookmark> marks;
    const TXMLBookmarksType files = project.Bookmarks();
    for (int i = 0; i < files.Count(); ++i) {
        const TXMLBookmarkFileType file = files.Item(i);
        if (file.FilePath() != path)
            continue;
        const TXMLBookmarkItemTypeList list = file.Bookmarks();
        for (int k = 0; k < list.Count(); ++k) {
            const TXMLBookmarkItemType b = list.Item(k);
            marks.append({b.Line(), b.Char(), b.Index()});
        }
        break;
    }
    return marks;
}

void Store(const TXMLProjectType &project, const QString &path, const QList<TBookmark> &marks)
{
    const TXMLBookmarksType files = project.Bookmarks();
    // Runs from the last item down: a deletion shifts the later items, and counting upwards would
    // skip the one after it.
    for (int i = files.Count() - 1; i >= 0; --i)
        if (files.Item(i).FilePath() == path)
            files.Delete(i);
    if (marks.isEmpty())
        return;
    const TXMLBookmarkFileType file = files.Add();
    file.SetFilePath(path);
    for (const TBookmark &m : marks) {
        const TXMLBookmarkItemType b = file.Bookmarks().Add();
        b.SetLine(m.Line);
        b.SetChar(m.Char);
        b.SetIndex(m.Index);
    }
}

} // namespace ProjectBookmarks
