#pragma once

#include "base/damagedfiles.h"
#include "base/listfiles.h"

#include <QString>

// The text form of the todo and bug grids ("todo.txt", "bug.txt"): UTF-16 LE
// with a byte-order mark, one row a line ended by CR LF, cells separated by ";".
// A cell holding ";" or a double quote is quoted with its quotes doubled; a line
// break inside a cell is written as "|" and read back as a line feed. Reading
// also takes 8-bit text and big-endian UTF-16.
class TGridTextFile
{
public:
    static QString toText(const TListRows &rows);
    // False when a quoted cell is not closed; the rows are read as far as they go.
    static bool fromText(const QString &text, TListRows &rows);

    static bool save(const QString &path, const TListRows &rows, QString *error = nullptr);
    // Missing: false, Rows untouched. A damaged file is moved aside, its
    // readable rows are still returned and the load counts as done.
    static bool load(const QString &path, TListRows &rows, TDamagedFiles *damaged = nullptr);
};
