/*
 * Builds the texts that bring a style sheet into a page: a link element, an import rule and an
 * empty media block. Each builder joins fixed parts with its arguments, trims the result and adds
 * the closing characters. The joined media list ends in a comma, which the two rule builders take
 * out again once the closing character is on.
 */
#include "authoring/stylesheetrules.h"

#include "authoring/attributeescaper.h"
#include "authoring/outputenclosure.h"

namespace {

QString styleSheetEscapeQuotes(const QString &text, bool escape)
{
    TOutputOptions options;
    options.EscapeDoubleQuotes = escape;
    return ApplyOutputOptions(text, options);
}

// Leaves ", " after the last type too: "screen" and "print" give "screen, print, ". An empty list
// gives an empty text.
QString mediaList(const QStringList &media)
{
    QString list;
    for (const QString &type : media)
        list += type + QLatin1String(", ");
    return list;
}

} // namespace

const QStringList &TStyleSheetRules::MediaTypes()
{
    static const QStringList types = {"all",   "aural",      "braille", "embossed", "handheld",
                                      "print", "projection", "screen",  "tty",      "tv"};
    return types;
}

// The space after a hexadecimal escape ends it; without it a following "b" would be read as one
// more digit.
QString TStyleSheetRules::CssString(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        // A line break cannot stand in a CSS string; its hexadecimal escape can.
        if (c == QLatin1Char('\n'))
            out += QLatin1String("\\a ");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\d ");
        else
            out += c;
    }
    return out;
}

QString TStyleSheetRules::Link(const QString &file, bool xhtml, bool escape)
{
    QString text = QLatin1String("<link href=\"") + EscapeAttributeValue(file) +
                   QLatin1String("\" rel=\"stylesheet\" type=\"text/css\"");
    text = text.trimmed() + (xhtml ? QLatin1String(" />") : QLatin1String(">"));
    return styleSheetEscapeQuotes(text, escape);
}

QString TStyleSheetRules::ImportRule(const QString &file, const QStringList &media, bool escape)
{
    QString text = QLatin1String("@import url(\"") + CssString(file) + QLatin1String("\") ") +
                   mediaList(media);
    // "print, " is trimmed to "print,", closed as "print,;" and turned into "print;". Without
    // media types the semicolon follows the bracket directly.
    text = text.trimmed() + QLatin1Char(';');
    text.replace(QLatin1String(",;"), QLatin1String(";"));
    return styleSheetEscapeQuotes(text, escape);
}

QString TStyleSheetRules::MediaRule(const QStringList &media, const QString &lineBreak)
{
    QString text = QLatin1String("@media ") + mediaList(media);
    text = text.trimmed() + QLatin1Char('{') + lineBreak + lineBreak + QLatin1Char('}');
    text.replace(QLatin1String(",{"), QLatin1String("{"));
    return text;
}
