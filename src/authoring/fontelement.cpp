/*
 * Writes a styled paragraph from the font choices. Build collects the paragraph's declarations and
 * attributes, wraps the text from the inside out in the checked phrase elements, and puts a span
 * around the result if any span style was chosen. Quote escaping is applied to the paragraph and
 * span start tags separately, before the text joins them, so quotes in the text itself stay as
 * typed.
 */
#include "authoring/fontelement.h"

#include "authoring/attributeescaper.h"
#include "authoring/outputenclosure.h"

#include <QStringList>

#include <utility>

#include <algorithm>

namespace {

QString fontAttribute(const char *name, const QString &value)
{
    if (value.isEmpty())
        return {};
    return QLatin1String(name) + QLatin1String("=\"") + EscapeAttributeValue(value) +
           QLatin1String("\" ");
}

QString fontEscapeQuotes(const QString &text, bool escape)
{
    TOutputOptions options;
    options.EscapeDoubleQuotes = escape;
    return ApplyOutputOptions(text, options);
}

} // namespace

QString TFontElement::CssFontSize(const QString &size)
{
    static const char *const keywords[] = {"x-small", "small",    "medium",   "large",
                                           "x-large", "xx-large", "xxx-large"};
    // The trimmed copy serves the parsing only; text that is not a usable number goes back with
    // its blanks untouched.
    const QString s = size.trimmed();
    bool number = false;
    int step = s.toInt(&number);
    if (!number || s.isEmpty())
        return size;
    // A signed size is relative to the font's normal size 3.
    if (s.startsWith(QLatin1Char('+')) || s.startsWith(QLatin1Char('-')))
        step = std::clamp(3 + step, 1, 7);
    else if (step < 1 || step > 7)
        return size;
    return QLatin1String(keywords[step - 1]);
}

QString TFontElement::ColourText(int rgb)
{
    // The mask drops any bits above the three colour bytes, which would otherwise lengthen the
    // number; 255 becomes "#0000FF".
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

QString TFontElement::Build(const TFields &f)
{
    QString style;
    if (!f.Font.isEmpty())
        style += QLatin1String("font-family:") + f.Font + QLatin1String("; ");
    if (!f.Size.isEmpty())
        style += QLatin1String("font-size:") + CssFontSize(f.Size) + QLatin1String("; ");
    if (!f.Colour.isEmpty())
        style += QLatin1String("color:") + f.Colour + QLatin1String("; ");
    // Free declarations come last, so in CSS they override an earlier choice of the same property.
    // No semicolon is added behind them.
    if (!f.Style.isEmpty())
        style += f.Style + QLatin1Char(' ');
    // The style attribute is always written, empty when nothing was chosen.
    QString start =
        QLatin1String("<p style=\"") + EscapeAttributeValue(style.trimmed()) + QLatin1String("\" ");
    start += fontAttribute("class", f.Class);
    start += fontAttribute("id", f.Id);
    start += fontAttribute("accesskey", f.AccessKey);
    start += fontAttribute("tabindex", f.TabIndex);
    start += fontAttribute("dir", f.Direction);
    start += fontAttribute("lang", f.Language);
    start += fontAttribute("title", f.Title);
    start = fontEscapeQuotes(start, f.Escape).trimmed();

    // The phrase elements and the span go inside the paragraph: a paragraph
    // inside them is not allowed in any HTML version, and browsers and HTML Tidy
    // break such an element apart.
    QString text = f.Text;
    // The first entry ends up innermost: bold and italic together put em around strong. Changing
    // the order changes the nesting.
    const std::pair<bool, const char *> phrases[] = {
        {f.Bold, "strong"},    {f.Italic, "em"},     {f.Underline, "ins"}, {f.Superscript, "sup"},
        {f.Subscript, "sub"},  {f.Strong, "strong"}, {f.Emphasis, "em"},   {f.Sample, "samp"},
        {f.Definition, "dfn"}, {f.Citation, "cite"}, {f.Variable, "var"},  {f.Keyboard, "kbd"},
        {f.Code, "code"}};
    for (const auto &[checked, name] : phrases)
        if (checked)
            text = QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), text);

    QString span;
    if (f.SmallCaps)
        span += QLatin1String("font-variant: small-caps; ");
    if (f.AllCaps)
        span += QLatin1String("text-transform: uppercase; ");
    if (f.Capitalize)
        span += QLatin1String("text-transform: capitalize; ");
    if (f.Hidden)
        span += QLatin1String("visibility:hidden; ");
    if (!f.Position.isEmpty())
        span += QLatin1String("vertical-align:") + f.Position + QLatin1String("; ");
    // Points count for these two choices only; condensed puts a minus in front, so "1" becomes
    // "-1pt".
    if (f.Spacing == SpacingExpanded)
        span += QLatin1String("letter-spacing: ") + f.SpacingPoints + QLatin1String("pt; ");
    else if (f.Spacing == SpacingCondensed)
        span += QLatin1String("letter-spacing: -") + f.SpacingPoints + QLatin1String("pt; ");
    const QString paragraphEnd = QStringLiteral("</p>");
    // Without a span style the span is left out altogether.
    if (span.isEmpty())
        return start + QLatin1Char('>') + text + paragraphEnd;
    const QString spanStart =
        fontEscapeQuotes(QLatin1String("<span style=\"") + EscapeAttributeValue(span.trimmed()) +
                             QLatin1String("\">"),
                         f.Escape);
    return start + QLatin1Char('>') + spanStart + text + QLatin1String("</span>") + paragraphEnd;
}
