/*
 * Rewrites the ASCII letters between "<" and ">" in one forward pass over a copy of the text,
 * leaving comments and the text between tags alone. Attribute values change too: upper-casing <a
 * id="x">b</a> gives <A ID="X">b</A>.
 */
#include "base/tagcase.h"

namespace {

QString convertTags(const QString &text, bool upper)
{
    QString out = text; // same length: change in place
    qsizetype p = 0;
    const qsizetype n = text.size();
    while (p < n) {
        const qsizetype l = text.indexOf(QLatin1Char('<'), p);
        if (l < 0)
            break;
        // Tested before the search for ">", since a comment may hold that character before its
        // real end.
        if (QStringView(text).mid(l, 4) == QLatin1String("<!--")) {
            // Searched from the "<" itself so that "<!-->" is a whole comment.
            const qsizetype e = text.indexOf(QLatin1String("-->"), l);
            if (e < 0)
                break;
            p = e + 3;
            continue;
        }
        const qsizetype e = text.indexOf(QLatin1Char('>'), l);
        if (e < 0)
            break;
        for (qsizetype i = l; i <= e; ++i) {
            const char16_t c = out[i].unicode();
            if (upper && c >= 'a' && c <= 'z')
                out[i] = QChar(char16_t(c - 32));
            else if (!upper && c >= 'A' && c <= 'Z')
                out[i] = QChar(char16_t(c + 32));
        }
        p = e + 1;
    }
    return out;
}

} // namespace

QString UpperCaseHtmlTags(const QString &text)
{
    return convertTags(text, true);
}

QString LowerCaseHtmlTags(const QString &text)
{
    return convertTags(text, false);
}
