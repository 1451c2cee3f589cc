/*
 * Turns grid rows into semicolon-separated text and back. Since line breaks inside cells are
 * written as "|", a row always fills exactly one line, and the reader can work line by line
 * without a quoted cell running on into the next.
 */
#include "app/settings/gridtextfile.h"

#include "base/safefile.h"

namespace {

// Flattens the breaks first, then quotes only if needed: a;"b" becomes "a;""b""". CR LF, a lone CR
// and a lone LF each give a single "|".
QString cellText(const QString &cell)
{
    QString flat;
    flat.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell[i];
        if (c == QLatin1Char('\r'))
            flat += QLatin1Char('|');
        else if (c == QLatin1Char('\n')) {
            // LF after CR is part of the same break; a lone LF is a break too.
            if (i == 0 || cell[i - 1] != QLatin1Char('\r'))
                flat += QLatin1Char('|');
        } else
            flat += c;
    }
    if (!flat.contains(QLatin1Char(';')) && !flat.contains(QLatin1Char('"')))
        return flat;
    flat.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + flat + QLatin1Char('"');
}

// Every kind of break comes back as a single line feed.
QString restoreBreaks(QString cell)
{
    return cell.replace(QLatin1Char('|'), QLatin1Char('\n'));
}

} // namespace

QString TGridTextFile::toText(const TListRows &rows)
{
    QString out;
    for (const QStringList &row : rows) {
        for (int i = 0; i < row.size(); ++i) {
            if (i)
                out += QLatin1Char(';');
            out += cellText(row[i]);
        }
        out += QLatin1String("\r\n");
    }
    return out;
}

// Parses each line cell by cell and replaces the previous rows. An unclosed quote takes the rest
// of its line as the cell, and the following lines are still read.
bool TGridTextFile::fromText(const QString &text, TListRows &rows)
{
    rows.clear();
    bool wellFormed = true;
    for (const QString &line : TSafeFile::splitLines(text)) {
        QStringList row;
        QString cell;
        qsizetype i = 0;
        const qsizetype n = line.size();
        for (;;) {
            cell.clear();
            if (i < n && line[i] == QLatin1Char('"')) {
                ++i;
                bool closed = false;
                while (i < n) {
                    if (line[i] == QLatin1Char('"')) {
                        // A doubled quote stands for one quote inside the cell; a single one
                        // closes it.
                        if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                            cell += QLatin1Char('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    cell += line[i++];
                }
                if (!closed)
                    wellFormed = false;
                // Text between a closing quote and the next ";" belongs to the cell.
                while (i < n && line[i] != QLatin1Char(';'))
                    cell += line[i++];
            } else {
                while (i < n && line[i] != QLatin1Char(';'))
                    cell += line[i++];
            }
            row.append(restoreBreaks(cell));
            // A separator always opens another cell, even at the end of the line, so "a;" gives
            // two cells, the second empty.
            if (i < n && line[i] == QLatin1Char(';')) {
                ++i;
                continue;
            }
            break;
        }
        rows.append(row);
    }
    return wellFormed;
}

bool TGridTextFile::save(const QString &path, const TListRows &rows, QString *error)
{
    return TSafeFile::writeText(path, toText(rows), TSafeFile::TextFormat::Utf16LEWithBom,
                                TSafeFile::Access::Normal, error);
}

bool TGridTextFile::load(const QString &path, TListRows &rows, TDamagedFiles *damaged)
{
    bool ok = false;
    const QByteArray data = TSafeFile::read(path, &ok);
    if (!ok)
        return false;
    TListRows read;
    // A malformed file is reported only if damaged was given; either way the rows read so far go
    // to the caller.
    if (!fromText(TSafeFile::decodeText(data), read) && damaged)
        damaged->keep(path, QStringLiteral("A quoted cell is not closed"));
    rows = read;
    return true;
}
