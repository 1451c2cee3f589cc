/*
 * Splits text with one pattern that tries CR LF first, so that pair ends one line.
 */
#include "base/textlines.h"

#include <QRegularExpression>

QStringList SplitTextLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    // Removes one empty entry at most: "a\n\n" keeps "a" and an empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
