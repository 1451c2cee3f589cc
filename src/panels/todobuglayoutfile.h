#pragma once

#include "base/damagedfiles.h"

#include <QList>
#include <QString>

// The column layout of a todo or bug grid ("todo.ini", "bug.ini"): per column its
// sort direction, whether it shows, whether the grid is sorted by it, its display
// position and its width. Sections "Common", "Columns Sort Kind", "Visible Columns",
// "Sorted", "Positions", "Columns Sizes"; each column keyed "Column<index>".
class TTodoBugLayoutFile
{
public:
    struct Column
    {
        bool Ascending = false;
        bool Visible = true;
        bool Sorted = false;
        int Position = 0;
        int Width = 80;
    };

    // A missing key counts as descending, shown, not sorted, position = index, width 80.
    static QList<Column> Defaults(int count);
    // False when the file cannot be read; columns then holds the defaults.
    static bool Load(const QString &path, int count, QList<Column> &columns);
    // As Load, telling a damaged file (a line that is no entry, a position or width
    // that is no number) from a missing one.
    static TFileRead Read(const QString &path, int count, QList<Column> &columns,
                          QString *reason = nullptr);
    static bool Save(const QString &path, const QList<Column> &columns, QString *error = nullptr);
};
