/*
 * Turns the output lines of a PHP run into error rows and finds the file and line a row points to.
 * Parse cleans the lines and puts document paths in place of copy paths, then goes through them
 * once for each kind and drops repeats by their identity. PlaceOf works later from a row's cleaned
 * message and checks candidate file names against the disk. Both get their numbers from
 * LineNumberOf, and no state is kept between calls.
 */
#include "debugger/phperrorparser.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {
const QString kOnLine = QStringLiteral(" on line ");

QString stripMarkup(QString line)
{
    for (const char *tag : {"<b>", "</b>", "<br />"})
        line.remove(QLatin1String(tag));
    return line;
}

// The engine's HTML error table reads like the plain message afterwards.
QString cleanMessage(QString text)
{
    // Text before the first "</span> " is dropped; the tag itself goes in the loop below.
    const qsizetype span = text.indexOf(QLatin1String("</span> "));
    if (span >= 0)
        text = text.mid(span);
    for (const char *tag : {"</span> ", "<i>", "</i>", "</th>", "</tr>"})
        text.remove(QLatin1String(tag));
    return text;
}

// What makes two prints of one error the same: the text from the kind on,
// without the place at its end (the log writes "a.php:3" where the display
// writes "a.php on line 3").
QString identity(const QString &kind, const QString &message)
{
    static const QRegularExpression place(QStringLiteral("(:\\d+| on line \\d+)$"));
    const qsizetype at = message.indexOf(kind);
    QString text = (at < 0 ? message : message.mid(at)).simplified();
    return text.remove(place);
}
} // namespace

const QStringList &TPhpErrorParser::Kinds()
{
    // PHP 8 reports an undefined variable as a warning, so warnings and
    // deprecations are listed with the errors.
    static const QStringList kinds = {QStringLiteral("Fatal error"), QStringLiteral("Parse error"),
                                      QStringLiteral("Warning"), QStringLiteral("Notice"),
                                      QStringLiteral("Deprecated")};
    return kinds;
}

bool TPhpErrorParser::EndsTheScript(const QList<TPhpErrorRow> &rows)
{
    for (const TPhpErrorRow &row : rows)
        if (row.Kind == QLatin1String("Fatal error") || row.Kind == QLatin1String("Parse error"))
            return true;
    return false;
}

QString TPhpErrorParser::LineNumberOf(const QString &text)
{
    const qsizetype on = text.lastIndexOf(kOnLine);
    if (on >= 0) {
        qsizetype i = on + kOnLine.size();
        // Steps over tags in front of the number: in " on line <b>12</b>" i moves past "<b>" and
        // "12" is read.
        while (i < text.size() && !text.at(i).isDigit() && text.at(i) == QLatin1Char('<')) {
            const qsizetype close = text.indexOf(QLatin1Char('>'), i);
            if (close < 0)
                break;
            i = close + 1;
        }
        qsizetype end = i;
        while (end < text.size() && text.at(end).isDigit())
            ++end;
        if (end > i)
            return text.mid(i, end - i);
    }
    // The fallback turns "a.php:17" into "17". The search stops before index 0, so "7" alone gives
    // nothing, while "42" is found at index 1 and widened to both digits.
    qsizetype last = text.size() - 1;
    while (last >= 1 && !text.at(last).isDigit())
        --last;
    if (last < 1)
        return {};
    qsizetype first = last;
    while (first > 0 && text.at(first - 1).isDigit())
        --first;
    return text.mid(first, last - first + 1);
}

QList<TPhpErrorRow> TPhpErrorParser::Parse(const QStringList &lines, const QString &documentFile,
                                           const QHash<QString, QString> &copies)
{
    QStringList cleaned;
    cleaned.reserve(lines.size());
    for (const QString &raw : lines) {
        QString line = stripMarkup(raw);
        // Must come before the comparison below, or one error named by its copy and by its
        // document would count as two.
        for (auto it = copies.constBegin(); it != copies.constEnd(); ++it)
            line.replace(it.key(), it.value());
        cleaned << line;
    }
    QList<TPhpErrorRow> rows;
    QSet<QString> seen;
    for (const QString &kind : Kinds()) {
        for (const QString &line : cleaned) {
            if (!line.contains(kind))
                continue;
            TPhpErrorRow row;
            row.Kind = kind;
            row.Line = LineNumberOf(line);
            row.Message = cleanMessage(line);
            row.FileName = documentFile;
            // The identity starts with the kind, so a line that holds two kinds can give a row in
            // each pass.
            if (seen.contains(identity(kind, row.Message)))
                continue;
            seen.insert(identity(kind, row.Message));
            rows << row;
        }
    }
    return rows;
}

TPhpErrorPlace TPhpErrorParser::PlaceOf(const TPhpErrorRow &row)
{
    TPhpErrorPlace place;
    place.File = row.FileName;
    bool ok = false;
    const QString &text = row.Message;
    const qsizetype on = text.lastIndexOf(kOnLine);
    if (on >= 0) {
        // A file name may itself hold " in ": try each start, first one first.
        for (qsizetype in = text.indexOf(QLatin1String(" in ")); in >= 0 && in < on;
             in = text.indexOf(QLatin1String(" in "), in + 1)) {
            const QString file = text.mid(in + 4, on - in - 4);
            if (QFileInfo(file).isFile()) {
                place.File = file;
                break;
            }
        }
    }
    const int line = LineNumberOf(text).toInt(&ok);
    // toInt fails on empty text and on a number too big for int; the row's Line is tried then, and
    // gives 0 when it fails too.
    place.Line = ok ? line : row.Line.toInt();
    return place;
}
