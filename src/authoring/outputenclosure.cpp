/*
 * Builds the final form of a dialog's text: unchanged, with its double quotes escaped, or as a
 * quoted PHP literal. The tail is added after escaping, so its own backslash is not doubled.
 */
#include "authoring/outputenclosure.h"

namespace {
QString tailText(TOutputOptions::TTail tail)
{
    switch (tail) {
    case TOutputOptions::TTail::Tab:
        return QStringLiteral("\\t");
    case TOutputOptions::TTail::NewLine:
        return QStringLiteral("\\n");
    case TOutputOptions::TTail::CarriageReturn:
        return QStringLiteral("\\r");
    case TOutputOptions::TTail::None:
        break;
    }
    return {};
}

// Puts a backslash in front of every character of text found in special.
QString backslashed(const QString &text, QStringView special)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        // A single pass over the input never sees the backslashes it adds, so none of them is
        // escaped again.
        if (special.contains(c))
            out += u'\\';
        out += c;
    }
    return out;
}
} // namespace

QString ApplyOutputOptions(const QString &text, const TOutputOptions &options)
{
    using E = TOutputOptions::TEnclosure;
    switch (options.Enclosure) {
    case E::None:
        if (!options.EscapeDoubleQuotes)
            return text;
        return backslashed(text, u"\"");
    case E::SingleQuotes: {
        // The escape option's backslashes are part of what the literal prints.
        const QString escaped = options.EscapeDoubleQuotes ? backslashed(text, u"\"") : text;
        // With the option on, a"b first becomes a\"b; this second pass doubles that backslash,
        // giving 'a\\"b', which PHP prints as a\"b.
        return u'\'' + backslashed(escaped, u"\\'") + tailText(options.Tail) + u'\'';
    }
    case E::DoubleQuotes:
        return u'"' + backslashed(text, u"\\\"$") + tailText(options.Tail) + u'"';
    }
    return text;
}
