/*
 * Converts line breaks and splits or joins strings, with each function working on its arguments
 * alone.
 */
#include "tools/formattertext.h"

namespace FormatterText {

QByteArray NormalizeLineBreaks(const QByteArray &text)
{
    if (!text.contains('\r'))
        return text;
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\r') {
            // Writes the line feed at the CR and skips an LF right after it, so "a\r\n\rb" becomes
            // "a\n\nb".
            out.append('\n');
            if (i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
        } else {
            out.append(c);
        }
    }
    return out;
}

// Expects text with line feeds only: a CR LF already present would turn into CR CR LF when
// lineBreak is "\r\n".
QByteArray ApplyLineBreaks(const QByteArray &text, const QByteArray &lineBreak)
{
    if (lineBreak == "\n" || !text.contains('\n'))
        return text;
    QByteArray out = text;
    out.replace('\n', lineBreak);
    return out;
}

} // namespace FormatterText

QString Implode(const QStringList &list, const QString &separator)
{
    (void)separator;
    return list.join(QString());
}

QStringList Explode(const QString &text, const QString &delimiter)
{
    QStringList parts;
    if (delimiter.isEmpty()) {
        for (const QChar c : text)
            parts.append(QString(c));
        return parts;
    }
    qsizetype from = 0;
    for (;;) {
        const qsizetype hit = text.indexOf(delimiter, from);
        if (hit < 0)
            break;
        parts.append(text.mid(from, hit - from));
        from = hit + delimiter.size();
    }
    // The rest is added even when it is empty: "a,b," cut at "," gives "a", "b" and "", and an
    // empty text gives one empty string.
    parts.append(text.mid(from));
    return parts;
}

bool InArray(const QString &text, const QStringList &array)
{
    return array.contains(text, Qt::CaseSensitive);
}
