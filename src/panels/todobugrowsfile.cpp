#include "panels/todobugrowsfile.h"

#include "base/safefile.h"

QString TTodoBugRowsFile::CellText(const QString &cell)
{
    QString text = cell;
    // Any line-break style is one break: CR LF and a lone LF alike become "|".
    text.replace(QLatin1String("\r\n"), QLatin1String("|"));
    text.replace(QLatin1Char('\r'), QLatin1Char('|'));
    text.replace(QLatin1Char('\n'), QLatin1Char('|'));
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')))
        return text;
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
        data.append(char(c.unicode() & 0xFF));
        data.append(char(c.unicode() >> 8));
    }
    return data;
}

namespace {
QStringList TodoBugSplitLine(const QString &line)
{
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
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
    cells << cell;
    for (QString &c : cells)
        c.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return cells;
}
} // namespace

QList<QStringList> TTodoBugRowsFile::Decode(const QByteArray &data)
{
    QList<QStringList> rows;
    const QString text = TSafeFile::decodeText(data);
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
