/*
 * Encodes characters as named HTML entities, decodes them again, and reduces markup to plain text.
 * One table feeds two hashes, one by character for encoding and one by name for decoding, each
 * built on first use and then shared. The two directions differ on purpose for a few dashes and
 * quotes, which are encoded but not decoded. HtmlToPlainText uses neither hash and has its own
 * short list of replacements.
 */
#include "base/htmltext.h"

#include <QHash>

namespace {

const THtmlEntity kEntities[] = {
    {0x00AE, "reg"},    {0x00A9, "copy"},   {0x00C0, "Agrave"}, {0x00C1, "Aacute"},
    {0x00C2, "Acirc"},  {0x00C3, "Atilde"}, {0x00C4, "Auml"},   {0x00C5, "Aring"},
    {0x00C6, "AElig"},  {0x00C7, "Ccedil"}, {0x00C8, "Egrave"}, {0x00C9, "Eacute"},
    {0x00CA, "Ecirc"},  {0x00CB, "Euml"},   {0x00CC, "Igrave"}, {0x00CD, "Iacute"},
    {0x00CE, "Icirc"},  {0x00CF, "Iuml"},   {0x00D0, "ETH"},    {0x00D1, "Ntilde"},
    {0x00D2, "Ograve"}, {0x00D3, "Oacute"}, {0x00D4, "Ocirc"},  {0x00D5, "Otilde"},
    {0x00D6, "Ouml"},   {0x00D8, "Oslash"}, {0x00D9, "Ugrave"}, {0x00DA, "Uacute"},
    {0x00DB, "Ucirc"},  {0x00DC, "Uuml"},   {0x00DD, "Yacute"}, {0x00DE, "THORN"},
    {0x00DF, "szlig"},  {0x00E0, "agrave"}, {0x00E1, "aacute"}, {0x00E2, "acirc"},
    {0x00E3, "atilde"}, {0x00E4, "auml"},   {0x00E5, "aring"},  {0x00E6, "aelig"},
    {0x00E7, "ccedil"}, {0x00E8, "egrave"}, {0x00E9, "eacute"}, {0x00EA, "ecirc"},
    {0x00EB, "euml"},   {0x00EC, "igrave"}, {0x00ED, "iacute"}, {0x00EE, "icirc"},
    {0x00EF, "iuml"},   {0x00F0, "eth"},    {0x00F1, "ntilde"}, {0x00F2, "ograve"},
    {0x00F3, "oacute"}, {0x00F4, "ocirc"},  {0x00F5, "otilde"}, {0x00F6, "ouml"},
    {0x00F8, "oslash"}, {0x00F9, "ugrave"}, {0x00FA, "uacute"}, {0x00FB, "ucirc"},
    {0x00FC, "uuml"},   {0x00FD, "yacute"}, {0x00FE, "thorn"},  {0x00FF, "yuml"},
    {0x20AC, "euro"},   {0x2013, "ndash"},  {0x2014, "mdash"},  {0x201C, "ldquo"},
    {0x201D, "rdquo"},  {0x00A3, "pound"},  {0x00B0, "deg"},    {0x00BB, "raquo"},
    {0x00AB, "laquo"},  {0x203A, "rsaquo"}, {0x2039, "lsaquo"}, {0x00B1, "plusmn"},
    {0x00BC, "frac14"}, {0x00BD, "frac12"}, {0x00BE, "frac34"}, {0x00F7, "divide"},
    {0x00A7, "sect"},   {0x00AC, "not"},    {0x00AF, "macr"},   {0x00A1, "iexcl"},
    {0x00BF, "iquest"}, {0x2122, "trade"},
};

// Names that byName leaves out. A dash typed as a character thus becomes "&ndash;" and stays so
// when the text is decoded.
bool keptEncoded(const char *name)
{
    const QLatin1String n(name);
    return n == QLatin1String("ndash") || n == QLatin1String("mdash") ||
           n == QLatin1String("ldquo") || n == QLatin1String("rdquo");
}

const QHash<char16_t, const char *> &byChar()
{
    static const QHash<char16_t, const char *> map = [] {
        QHash<char16_t, const char *> m;
        for (const THtmlEntity &e : kEntities)
            m.insert(e.Char, e.Name);
        return m;
    }();
    return map;
}

const QHash<QString, char16_t> &byName()
{
    static const QHash<QString, char16_t> map = [] {
        QHash<QString, char16_t> m;
        // The table has no row for "&", because the encoder treats it separately; the decoder
        // needs it added here.
        m.insert(QStringLiteral("amp"), u'&');
        for (const THtmlEntity &e : kEntities)
            if (!keptEncoded(e.Name))
                m.insert(QLatin1String(e.Name), e.Char);
        return m;
    }();
    return map;
}

} // namespace

// The rows are static, so the caller must not free them; count may be null.
const THtmlEntity *HtmlEntityTable(int *count)
{
    if (count)
        *count = int(std::size(kEntities));
    return kEntities;
}

QString TextToHtmlEntities(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const auto &map = byChar();
    for (QChar c : text) {
        // An ampersand is escaped even when it already starts an entity: "&reg;" becomes
        // "&amp;reg;", which the decoder turns back into "&reg;".
        if (c == QLatin1Char('&')) {
            out += QLatin1String("&amp;");
        } else if (const auto it = map.constFind(c.unicode()); it != map.cend()) {
            out += QLatin1Char('&') + QLatin1String(it.value()) + QLatin1Char(';');
        } else {
            out += c;
        }
    }
    return out;
}

QString HtmlEntitiesToText(const QString &text)
{
    // One pass: "&amp;reg;" gives "&reg;", never a second decoding into "®".
    QString out;
    out.reserve(text.size());
    const auto &map = byName();
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == QLatin1Char('&')) {
            const qsizetype semi = text.indexOf(QLatin1Char(';'), i + 1);
            // The name must have one to seven characters, enough for the longest in the table,
            // which have six. A semicolon further away belongs to other text.
            if (semi > i + 1 && semi - i <= 8) {
                const auto it = map.constFind(text.mid(i + 1, semi - i - 1));
                if (it != map.cend()) {
                    out += QChar(it.value());
                    i = semi + 1;
                    continue;
                }
            }
        }
        // An ampersand that starts no known entity is copied alone and the scan resumes right
        // after it. In "&x&reg;" the first one fails with the name "x&reg", but the second is
        // still decoded.
        out += text[i++];
    }
    return out;
}

QString HtmlToPlainText(const QString &input)
{
    QString text = input;
    text.replace(QLatin1String("&quot;"), QLatin1String("\""), Qt::CaseInsensitive);
    text.replace(QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive);
    text.replace(QLatin1String("&copy;"), QLatin1String("(c)"), Qt::CaseInsensitive);
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "), Qt::CaseInsensitive);
    text.replace(QLatin1String("&#151;"), QLatin1String("--"));
    // One pass over pairs, so four spaces leave two. It runs before the tags go, so spaces on both
    // sides of a tag both stay.
    text.replace(QLatin1String("  "), QLatin1String(" "));

    // Each turn removes the first ">" and what belongs to it, so the loop ends once none is left.
    for (;;) {
        const qsizetype l = text.indexOf(QLatin1Char('<'));
        const qsizetype r = text.indexOf(QLatin1Char('>'));
        if (r < 0) {
            // A "<" without a ">" is a tag cut off at the end: "a<b" leaves "a".
            if (l >= 0)
                text.truncate(l);
            break;
        }
        if (l >= 0 && l < r) {
            // With a second "<" before the ">", only the inner tag goes first: "<a<b>c>d" becomes
            // "<ac>d", then "d".
            const qsizetype inner = text.indexOf(QLatin1Char('<'), l + 1);
            const qsizetype from = inner >= 0 && inner < r ? inner : l;
            text.remove(from, r + 1 - from);
        } else {
            // A ">" with no "<" before it ends a tag cut off at the start, so "b>text" leaves
            // "text".
            text.remove(0, r + 1);
        }
    }
    // These come after the tag loop, or the text "&lt;b&gt;" would turn into a tag and be removed
    // instead of showing as "<b>".
    text.replace(QLatin1String("&lt;"), QLatin1String("<"), Qt::CaseInsensitive);
    text.replace(QLatin1String("&gt;"), QLatin1String(">"), Qt::CaseInsensitive);
    return text;
}

QString EscapeHtmlAttribute(const QString &text)
{
    QString out = text.toHtmlEscaped(); // & < > "
    // Must follow toHtmlEscaped, which would otherwise turn the "&" of "&#39;" into "&amp;".
    out.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return out;
}
