#pragma once

#include "base/damagedfiles.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The rows of a todo or bug grid as text ("todo.txt", "bug.txt" and the CSV
// export): UTF-16 little-endian with a byte-order mark, one line per row ended by
// CR LF, cells separated by ";". A cell holding ";" or a double quote is enclosed
// in double quotes with its quotes doubled. The format has no escape for line
// breaks: each one is written as "|", and every "|" reads back as a line break.
class TTodoBugRowsFile
{
public:
    static QString CellText(const QString &cell);
    static QByteArray Encode(const QList<QStringList> &rows);
    // Takes a byte-order mark (UTF-16 either way, UTF-8) or, without one, 8-bit text.
    static QList<QStringList> Decode(const QByteArray &data);
    static QList<QStringList> DecodeText(const QString &text);

    static bool Save(const QString &path, const QList<QStringList> &rows, QString *error = nullptr);
    // False when the file cannot be read; rows is then left as it was.
    static bool Load(const QString &path, QList<QStringList> &rows);
    // The grid's own file, read whole or found damaged: cut (UTF-16 of an odd size,
    // UTF-8 ending inside a character, a last row without its line break), binary
    // bytes, a quote left open or a row of another number of cells than the grid's
    // columns. Rows is set only when the file is whole.
    static TFileRead Read(const QString &path, int columnCount, QList<QStringList> &rows,
                          QString *reason = nullptr);
};
