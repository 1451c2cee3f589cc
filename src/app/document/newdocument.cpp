/*
 * Produces the starting text of a new document, either from a template or from a built-in HTML
 * skeleton. For a template, ExpandPlaceholders fills in the values first and TakeCursor then
 * removes the cursor mark and reports its offset; the other order would leave that offset wrong
 * once values change the length. BuiltInHtmlStart needs neither step and gives the caret as a line
 * number. HTML versions are passed around as the engine's numbers, which HtmlVersionOfListIndex
 * derives from a list position.
 */
#include "newdocument.h"

#include "base/htmltext.h"

#include <QList>
#include <QStringList>

#include <utility>

namespace NewDocument {

namespace {

const QString kCursor = QStringLiteral("[$cursor]");

bool isXhtml(int version)
{
    return version >= 4 && version <= 6;
}

using TRange = std::pair<qsizetype, qsizetype>; // [first, last)

// The position just past close. Without one it is the end of the text, so an unfinished comment or
// PHP block ends the scan instead of being read as markup.
qsizetype endAfter(const QString &t, qsizetype from, QLatin1String close)
{
    const qsizetype j = t.indexOf(close, from);
    return j < 0 ? t.size() : j + close.size();
}

// Where attribute values stand in markup text: quoted and unquoted values of
// start tags. Comments, declarations and PHP blocks are passed over.
QList<TRange> attributeValues(const QString &t)
{
    // Filled from left to right without overlaps, which replaceIn depends on. For <a href="x"> the
    // quote stands at 8 and the range is [9, 10), without the quotes.
    QList<TRange> ranges;
    const qsizetype n = t.size();
    // Looking ahead past the end gives a null character, so a "<" that is the last character falls
    // through to the plain step.
    const auto at = [&](qsizetype i) { return i < n ? t.at(i) : QChar(); };
    qsizetype i = 0;
    while (i < n) {
        if (t.at(i) != u'<') {
            ++i;
            continue;
        }
        if (t.mid(i, 4) == QLatin1String("<!--")) {
            i = endAfter(t, i + 4, QLatin1String("-->"));
        } else if (at(i + 1) == u'?') {
            i = endAfter(t, i + 2, QLatin1String("?>"));
        } else if (at(i + 1) == u'!') {
            i = endAfter(t, i + 2, QLatin1String(">"));
        } else if (at(i + 1).isLetter()) {
            i += 2;
            while (i < n && t.at(i) != u'>') {
                const QChar c = t.at(i);
                if (c == u'"' || c == u'\'') {
                    const qsizetype close = t.indexOf(c, i + 1);
                    // An unclosed quote makes the rest of the text its value.
                    const qsizetype end = close < 0 ? n : close;
                    ranges.append({i + 1, end});
                    i = end + 1;
                } else if (c == u'<' && at(i + 1) == u'?') {
                    // Skipped as a block, so that a ">" or a quote in PHP code does not end the
                    // tag or open a value.
                    i = endAfter(t, i + 2, QLatin1String("?>"));
                } else if (c == u'=') {
                    ++i;
                    while (i < n && t.at(i).isSpace())
                        ++i;
                    // A quoted value is left to the quote branch on the next round; only an
                    // unquoted one is recorded here, up to a space or ">".
                    if (i < n && t.at(i) != u'"' && t.at(i) != u'\'' && t.at(i) != u'>') {
                        const qsizetype start = i;
                        while (i < n && !t.at(i).isSpace() && t.at(i) != u'>')
                            ++i;
                        ranges.append({start, i});
                    }
                } else {
                    ++i;
                }
            }
        } else {
            ++i;
        }
    }
    return ranges;
}

// Every occurrence of name replaced by value, escaped where it stands inside
// an attribute value.
QString replaceIn(const QString &text, QLatin1String name, const QString &value, bool markup)
{
    if (!text.contains(name))
        return text;
    // Outside markup no character needs escaping, so the value goes in as it is.
    if (!markup)
        return QString(text).replace(name, value);
    const QList<TRange> ranges = attributeValues(text);
    const QString escaped = EscapeHtmlAttribute(value);
    QString out;
    qsizetype from = 0;
    qsizetype r = 0;
    // The search runs over the original text and out is built apart, so the ranges stay valid and
    // an inserted value is not searched again in this pass.
    for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, from)) {
        // Occurrences and ranges both ascend, so r only moves forward. Ranges that end at or
        // before the occurrence cannot contain it or a later one.
        while (r < ranges.size() && ranges.at(r).second <= at)
            ++r;
        const bool inside = r < ranges.size() && ranges.at(r).first <= at;
        out += QStringView(text).mid(from, at - from);
        out += inside ? escaped : value;
        from = at + name.size();
    }
    out += QStringView(text).mid(from);
    return out;
}

} // namespace

// For example, list position 1 is version 0 (HTML 4.01 Strict) and position 4 is version 4 (XHTML
// 1.0 Strict). A position outside the list counts as HTML 5.
int HtmlVersionOfListIndex(int index)
{
    // The list starts with HTML 5; the engine numbers HTML5 3.
    static const int versions[] = {3, 0, 1, 2, 4, 5, 6};
    return index >= 0 && index < 7 ? versions[index] : 3;
}

QString ExpandPlaceholders(const QString &text, const TTemplateValues &v, TTemplateSyntax syntax)
{
    const QDate date = v.now.date();
    const QTime time = v.now.time();
    const std::pair<const char *, QString> table[] = {
        {"[$username]", v.userName},
        {"[$email]", v.email},
        {"[$company]", v.company},
        {"[$project]", v.project},
        {"[$filename]", v.fileName},
        {"[$year]", QString::number(date.year())},
        {"[$month]", QString::number(date.month())},
        {"[$day]", QString::number(date.day())},
        {"[$time]", QString::number(time.hour()) + u':' + QString::number(time.minute())},
    };
    const bool markup = syntax == TTemplateSyntax::Markup;
    QString out = text;
    // Each pass changes lengths, so replaceIn works out the attribute ranges afresh for each name.
    // The cursor mark is not in the table and survives for TakeCursor.
    for (const auto &[name, value] : table)
        out = replaceIn(out, QLatin1String(name), value, markup);
    return out;
}

QString TakeCursor(const QString &text, qsizetype *caret)
{
    // The first mark sets the caret. Nothing before it is removed, so its offset also holds in the
    // returned text; further marks are just deleted. Without a mark the caret is 0.
    const qsizetype first = text.indexOf(kCursor);
    if (caret)
        *caret = first < 0 ? 0 : first;
    QString out = text;
    out.remove(kCursor);
    return out;
}

QString HtmlDoctype(int version)
{
    switch (version) {
    case 0:
        return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
                              "\"http://www.w3.org/TR/html4/strict.dtd\">");
    case 1:
        return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                              "\"http://www.w3.org/TR/html4/loose.dtd\">");
    case 2:
        return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\" "
                              "\"http://www.w3.org/TR/html4/frameset.dtd\">");
    case 4:
        return QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                              "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">");
    case 5:
        return QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                              "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">");
    case 6:
        return QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Frameset//EN\" "
                              "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd\">");
    // Version 3 and unknown numbers end here.
    default:
        return QStringLiteral("<!DOCTYPE HTML>");
    }
}

TBuiltInStart BuiltInHtmlStart(int version, const QString &userName, const QString &documentName)
{
    const QString tab = QStringLiteral("\t");
    // Version 3 closes its empty elements with " />" like XHTML, but takes the other branch below
    // and gets a plain html root.
    const bool xml = isXhtml(version) || version == 3;
    const QString close = xml ? QStringLiteral(" />") : QStringLiteral(">");
    const QString contentType =
        tab + QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html\"") + close;
    // The user name lands in a quoted attribute and the document name in element text, so each is
    // escaped before it is joined in.
    const QString author = tab + QStringLiteral("<meta name=\"author\" content=\"") +
                           EscapeHtmlAttribute(userName) + u'"' + close;
    const QString title =
        tab + QStringLiteral("<title>") + documentName.toHtmlEscaped() + QStringLiteral("</title>");

    QStringList lines;
    TBuiltInStart start;
    if (version == 3) {
        lines << QStringLiteral("<!DOCTYPE HTML>") << QStringLiteral("<html>")
              << QStringLiteral("<head>") << contentType << author << QString() << title
              << QStringLiteral("</head>") << QString() << QStringLiteral("<body>") << QString()
              << QString() << QString() << QStringLiteral("</body>") << QStringLiteral("</html>");
        // Counted from 0, this is the middle of the three empty lines in the body. A line added
        // above it must raise the number.
        start.caretLine = 11;
    } else {
        const QString root = isXhtml(version)
                                 ? QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                                                  "xml:lang=\"en\" lang=\"en\">")
                                 : QStringLiteral("<html>");
        lines << HtmlDoctype(version) << root << QString() << QStringLiteral("<head>")
              << contentType << author << QString() << title << QStringLiteral("</head>")
              << QString() << QStringLiteral("<body>") << QString() << QString() << QString()
              << QStringLiteral("</body>") << QStringLiteral("</html>");
        // One more than for version 3, because an empty line follows the root element here.
        start.caretLine = 12;
    }
    start.text = lines.join(u'\n');
    return start;
}

} // namespace NewDocument
