/*
 * Assembles the markup for positioned divisions and inline frames, and the script text of a
 * window.open call, by joining strings without keeping any state. Values that land in HTML
 * attributes pass through EscapeAttributeValue, while those inside the script call pass through
 * JavaScriptString, except for the feature texts, which are joined as given.
 */
#include "authoring/positionedelements.h"

#include "authoring/attributeescaper.h"
#include "authoring/outputenclosure.h"

#include <utility>

namespace {

QString positionedAttribute(const char *name, const QString &value)
{
    // An empty value drops the whole attribute. Otherwise the result ends in a blank, so that
    // calls can be chained without separators.
    if (value.isEmpty())
        return {};
    return QLatin1String(name) + QLatin1String("=\"") + EscapeAttributeValue(value) +
           QLatin1String("\" ");
}

} // namespace

const char *const TPositionedElements::LayerPositions[4] = {"static", "relative", "absolute",
                                                            "fixed"};

// Each entry after the first carries its own leading comma, so WindowOpen can join the slots
// without a separator.
const char *const TPositionedElements::WindowFeatures[8] = {
    "toolbar",     ",menubar",   ",status",   ",directories",
    ",scrollbars", ",resizable", ",location", ",copyhistory"};

QString TPositionedElements::CssLength(const QString &value)
{
    // The conversion is used only as a test; the typed digits are kept. " 12 " becomes "12px",
    // while "50%" and an empty value fail it and come back unchanged.
    bool number = false;
    value.trimmed().toDouble(&number);
    return number ? value.trimmed() + QLatin1String("px") : value;
}

QString TPositionedElements::Layer(const TLayer &l, const QString &content)
{
    QString style = QLatin1String("position: ") + l.Position + QLatin1String("; ");
    const std::pair<const char *, const QString *> lengths[] = {
        {"top:", &l.Top}, {"left:", &l.Left}, {"width:", &l.Width}, {"height:", &l.Height}};
    // An empty length leaves its property out of the style, rather than writing one without a
    // value.
    for (const auto &[name, value] : lengths)
        if (!value->isEmpty())
            style += QLatin1String(name) + CssLength(*value) + QLatin1String("; ");
    if (!l.ZIndex.isEmpty())
        style += QLatin1String("z-index:") + l.ZIndex + QLatin1Char(';');
    // The id is written also when empty.
    const QString start = QLatin1String("<div id=\"") + EscapeAttributeValue(l.Id) +
                          QLatin1String("\" style=\"") + EscapeAttributeValue(style.trimmed()) +
                          QLatin1String("\">");
    // Only the start tag goes through the options, so its attribute quotes become \" while content
    // and the closing tag stay as they are.
    TOutputOptions options;
    options.EscapeDoubleQuotes = l.Escape;
    return ApplyOutputOptions(start, options) + content + QLatin1String("</div>");
}

QString TPositionedElements::IFrame(const QString &url, const QString &width, const QString &height)
{
    const QString start = QLatin1String("<iframe ") + positionedAttribute("src", url) +
                          positionedAttribute("width", width) +
                          positionedAttribute("height", height);
    // Trimming removes the blank left by the last attribute, or the one after the tag name when
    // all three are empty.
    return start.trimmed() + QLatin1String("></iframe>");
}

QString TPositionedElements::JavaScriptString(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\'':
            out += QLatin1String("\\'");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        // U+2028 and U+2029 count as line terminators in JavaScript, and before ES2019 a raw one
        // inside a string literal was a syntax error.
        case 0x2028:
            out += QLatin1String("\\u2028");
            break;
        case 0x2029:
            out += QLatin1String("\\u2029");
            break;
        case '/':
            // "</script>" inside the string would end an enclosing script element.
            out += i > 0 && text.at(i - 1) == QLatin1Char('<') ? QLatin1String("\\/")
                                                               : QLatin1String("/");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString TPositionedElements::WindowOpen(const QString &url, const QString &name,
                                        const QString (&features)[8], const QString &width,
                                        const QString &height)
{
    QString windowName = name;
    // Replaced before the escaping, so "my win" is written as "my_win".
    windowName.replace(QLatin1Char(' '), QLatin1Char('_'));
    QString text = QLatin1String("window.open(\"") + JavaScriptString(url) +
                   QLatin1String("\", \"") + JavaScriptString(windowName) + QLatin1String("\",\"");
    for (const QString &feature : features)
        text += feature;
    // The comma before height continues the feature list: "toolbar" and ",status" with height 200
    // and width 300 give "toolbar,status,height=200,width=300".
    return text + QLatin1String(",height=") + JavaScriptString(height) + QLatin1String(",width=") +
           JavaScriptString(width) + QLatin1String("\")");
}
