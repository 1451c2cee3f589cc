/*
 * Converts grid rows to their text format and back, and moves them to and from disk. Writing goes
 * from CellText through Encode to Save; reading goes through DecodeText, which splits lines first
 * and cells second. That order works because CellText leaves no line break inside a cell. Load
 * takes whatever decodes, while Read checks quotes and cell counts before it hands the rows over.
 */
#include "panels/todobugrowsfile.h"

#include "base/safefile.h"
#include "base/userfiles.h"

QString TTodoBugRowsFile::CellText(const QString &cell)
{
    QString text = cell;
    // Any line-break style is one break: CR LF and a lone LF alike become "|".
    text.replace(QLatin1String("\r\n"), QLatin1String("|"));
    text.replace(QLatin1Char('\r'), QLatin1Char('|'));
    text.replace(QLatin1Char('\n'), QLatin1Char('|'));
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')))
        return text;
    // Inner quotes are doubled before the enclosing pair is added, so that pair stays single: a"b
    // becomes "a""b".
    text.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QByteArray TTodoBugRowsFile::Encode(const QList<QStringList> &rows)
{
    QString text;
    for (const QStringList &row : rows) {
        QStringList cells;
        cells.reserve(row.size());
        for (const QString &cell : row)
            cells << CellText(cell);
        text += cells.join(QLatin1Char(';'));
        text += QLatin1String("\r\n");
    }
    QByteArray data("\xFF\xFE", 2);
    for (const QChar c : std::as_const(text)) {
        // Low byte first, whatever the machine's own byte order: "A" (0x0041) is written as 41 00.
        data.append(char(c.unicode() & 0xFF));
        data.append(char(c.unicode() >> 8));
    }
    return data;
}

namespace {
// Walks the line once, with a flag for being inside quotes, where ";" is plain text: "a;b";c gives
// the two cells a;b and c.
QStringList TodoBugSplitLine(const QString &line)
{
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote stands for one; the extra step skips its second half, which
                // would otherwise close the quoted part.
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(';')) {
            cells << cell;
            cell.clear();
        } else {
            cell += c;
        }
    }
    // No separator follows the last cell, so it is added here; a line "a;" gives two cells, the
    // second empty.
    cells << cell;
    for (QString &c : cells)
        c.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return cells;
}
} // namespace

QList<QStringList> TTodoBugRowsFile::Decode(const QByteArray &data)
{
    return DecodeText(TSafeFile::decodeText(data));
}

QList<QStringList> TTodoBugRowsFile::DecodeText(const QString &text)
{
    QList<QStringList> rows;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QStringList cells = TodoBugSplitLine(line);
        // A lone empty cell is no row: writing it gives the empty line it would be.
        if (cells.size() == 1 && cells[0].isEmpty())
            continue;
        rows << cells;
    }
    return rows;
}

bool TTodoBugRowsFile::Save(const QString &path, const QList<QStringList> &rows, QString *error)
{
    return TSafeFile::write(path, Encode(rows), TSafeFile::Access::Normal, error);
}

bool TTodoBugRowsFile::Load(const QString &path, QList<QStringList> &rows)
{
    bool ok = false;
    const QByteArray data = TSafeFile::read(path, &ok);
    if (!ok)
        return false;
    rows = Decode(data);
    return true;
}

TFileRead TTodoBugRowsFile::Read(const QString &path, int columnCount, QList<QStringList> &rows,
                                 QString *reason)
{
    const auto damaged = [reason](const QString &why) { return FileDamaged(reason, why); };
    QString text;
    QString why;
    // The grid writes its byte-order mark even with no rows: an empty file is not its own.
    const TFileRead found = TUserFiles::ReadText(path, text, &why);
    if (found == TFileRead::Missing)
        return found;
    if (found == TFileRead::Damaged)
        return damaged(why);
    const QStringList lines = TSafeFile::splitLines(text);
    // CellText doubles inner quotes and adds the outer ones as a pair, so a line it wrote holds an
    // even number of them.
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].count(QLatin1Char('"')) % 2 != 0)
            return damaged(QStringLiteral("Row %1 leaves a quote open").arg(i + 1));
    const QList<QStringList> read = DecodeText(text);
    // A columnCount of 0 or less turns this check off. The caller's list is assigned after the
    // loop, so a bad last row leaves it untouched.
    for (int i = 0; i < read.size(); ++i)
        if (columnCount > 0 && read[i].size() != columnCount)
            return damaged(QStringLiteral("Row %1 has %2 cells, not %3")
                               .arg(i + 1)
                               .arg(read[i].size())
                               .arg(columnCount));
    rows = read;
    return TFileRead::Whole;
}
