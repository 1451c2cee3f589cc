/*
 * Lays out HTML with tags and text on lines of their own where a break does not show, and formats
 * the script and style blocks inside it. Beautify() loops over GetToken(), which switches between
 * GetTag() and GetContent() and hands out the body of script, style and raw elements in one piece.
 * GetTag() notes open elements with their indentation level in m_tags, and the end tag brings that
 * level back. The readers share m_position, and Beautify() sets m_contentMode and m_lastTokenType
 * to steer the next read. With HTML formatting off, FormatEmbedded() changes only script and style
 * bodies.
 */
#include "tools/htmlbeautifier.h"

#include "tools/cssbeautifier.h"
#include "tools/jsbeautifier.h"

#include <cctype>
#include <cstring>

namespace {

bool htmlIsSpace(char c)
{
    return c == '\n' || c == '\r' || c == '\t' || c == ' ';
}

// GetTag() keeps no record in m_tags for these names, since no end tag is expected to bring a
// level back.
bool htmlIsSingleTag(const QByteArray &name)
{
    static const char *const names[] = {"br",       "input", "link",    "meta", "!doctype",
                                        "basefont", "base",  "area",    "hr",   "wbr",
                                        "param",    "img",   "isindex", "?xml", "embed"};
    for (const char *n : names) {
        if (name == n)
            return true;
    }
    return false;
}

// Elements that start and end a line of their own where a browser lays them out, and
// what is never rendered: white space next to them shows as nothing, so a line break may
// go there. Any other element (span, a, b, img, a custom one...) flows with its text.
bool htmlIsBlockName(const QByteArray &name)
{
    static const char *const names[] = {
        "address", "article",  "aside",    "blockquote", "body",    "br",        "caption",
        "col",     "colgroup", "dd",       "details",    "dialog",  "dir",       "div",
        "dl",      "dt",       "fieldset", "figcaption", "figure",  "footer",    "form",
        "frame",   "frameset", "h1",       "h2",         "h3",      "h4",        "h5",
        "h6",      "head",     "header",   "hgroup",     "hr",      "html",      "legend",
        "li",      "link",     "main",     "menu",       "meta",    "nav",       "noscript",
        "ol",      "optgroup", "option",   "p",          "pre",     "script",    "section",
        "style",   "summary",  "table",    "tbody",      "td",      "template",  "tfoot",
        "th",      "thead",    "title",    "tr",         "ul",      "base",      "!doctype",
        "?xml",    "center",   "basefont", "isindex",    "listing", "plaintext", "xmp"};
    // GetTag() passes the name of an end tag with its slash, so "/div" is looked up as "div".
    const QByteArray bare = name.startsWith('/') ? name.mid(1) : name;
    for (const char *n : names) {
        if (bare == n)
            return true;
    }
    return false;
}

// Elements whose content is copied as it stands: a browser reads it as text (textarea,
// xmp, iframe, noembed, noframes, plaintext to the end) or shows its white space (pre,
// listing).
bool htmlIsRawElement(const QByteArray &name)
{
    static const char *const names[] = {"pre",    "textarea", "listing",  "xmp",
                                        "iframe", "noembed",  "noframes", "plaintext"};
    for (const char *n : names) {
        if (name == n)
            return true;
    }
    return false;
}

// What ends a tag's name: white space, "/" or ">".
bool htmlEndsTagName(char c)
{
    return c != '\0' && std::strchr("\t\n\f\r />", c);
}

// Whether "</" + name at i of the lower-case text is an end tag: the name is followed by
// white space, "/" or ">".
bool htmlEndTagAt(const QByteArray &lower, qsizetype i, const QByteArray &name)
{
    // The terminator must lie inside the text, so an end tag cut off by the end of the input is
    // not recognised. For "</script>" at 0 it is the byte at 8.
    const qsizetype after = i + 2 + name.size();
    return after < lower.size() && lower.at(i) == '<' && lower.at(i + 1) == '/' &&
           lower.mid(i + 2, name.size()) == name && htmlEndsTagName(lower.at(after));
}

// Whether "<" + name at i is a start tag ("<script>" and "<script " but not "<scripts").
bool htmlStartTagAt(const QByteArray &lower, qsizetype i, const QByteArray &name)
{
    const qsizetype after = i + 1 + name.size();
    return after < lower.size() && lower.at(i) == '<' && lower.mid(i + 1, name.size()) == name &&
           htmlEndsTagName(lower.at(after));
}

// Where the content of a raw text element that starts at from ends: the "<" of its end
// tag, or the text's size.
qsizetype htmlRawTextEnd(const QByteArray &lower, qsizetype from, const QByteArray &name)
{
    if (name == "plaintext")
        return lower.size();
    for (qsizetype i = lower.indexOf("</", from); i >= 0; i = lower.indexOf("</", i + 2)) {
        if (htmlEndTagAt(lower, i, name))
            return i;
    }
    return lower.size();
}

// Where the script data that starts at from ends, read through the HTML tokenizer's
// script data states: after "<!--" the data is escaped, and a "<script" there makes it
// double escaped, where "</script>" ends nothing but that inner script; "-->" returns to
// plain data. The "<" of the end tag, or the text's size.
qsizetype htmlScriptDataEnd(const QByteArray &lower, qsizetype from)
{
    enum { Data, Escaped, EscapedDash, EscapedDashDash, Double, DoubleDash, DoubleDashDash };
    const QByteArray script("script");
    int state = Data;
    qsizetype i = from;
    while (i < lower.size()) {
        const char c = lower.at(i);
        switch (state) {
        case Data:
            if (c != '<')
                break;
            if (htmlEndTagAt(lower, i, script))
                return i;
            if (lower.mid(i, 4) == "<!--") {
                // The two dashes of "<!--" already count, so "<!-->" returns to plain data at
                // once.
                state = EscapedDashDash;
                i += 4;
                continue;
            }
            break;
        case Escaped:
        case EscapedDash:
        case EscapedDashDash:
            if (c == '<') {
                if (htmlEndTagAt(lower, i, script))
                    return i;
                if (htmlStartTagAt(lower, i, script)) {
                    state = Double;
                    // Passes "<script" and the byte that ended the name: 2 + 6 = 8 bytes.
                    i += 2 + script.size();
                    continue;
                }
                state = Escaped;
            } else if (c == '-') {
                state = state == Escaped ? EscapedDash : EscapedDashDash;
            } else {
                state = c == '>' && state == EscapedDashDash ? Data : Escaped;
            }
            break;
        default: // double escaped
            if (c == '<') {
                state = Double;
                if (htmlEndTagAt(lower, i, script)) {
                    state = Escaped;
                    // An inner "</script" with its terminator is 3 + 6 = 9 bytes; it takes a
                    // further end tag to close the element itself.
                    i += 3 + script.size();
                    continue;
                }
            } else if (c == '-') {
                state = state == Double ? DoubleDash : DoubleDashDash;
            } else {
                state = c == '>' && state == DoubleDashDash ? Data : Double;
            }
            break;
        }
        ++i;
    }
    return lower.size();
}

// Whether a script's text holds what makes a browser read it through the escaped states
// ("<!--" and a "<script" after it): it is not reformatted then.
bool htmlScriptIsEscaped(const QByteArray &text)
{
    const QByteArray lower = text.toLower();
    const qsizetype comment = lower.indexOf("<!--");
    return comment >= 0 && lower.indexOf("<script", comment) >= 0;
}

// GetTag() writes an extra line break before these tags, which leaves an empty line above them
// once there is output.
bool htmlIsExtraLiner(const QByteArray &name)
{
    return name == "head" || name == "body" || name == "/html";
}

bool htmlIsWhiteItem(const QByteArray &item)
{
    // A line break is not white here, so trimming in PrintNewLine() stops at it and empty lines
    // survive.
    if (item.isEmpty() || item == "\n")
        return false;
    for (const char c : item) {
        if (c != ' ' && c != '\t')
            return false;
    }
    return true;
}

// The value of the type attribute of a start tag, lower case; empty without one.
QByteArray htmlTypeAttribute(const QByteArray &tag)
{
    const QByteArray lower = tag.toLower();
    qsizetype at = 0;
    while ((at = lower.indexOf("type", at)) >= 0) {
        // Only a "type" after white space is taken as the attribute name; the one in "data-type"
        // has a "-" before it and is passed over.
        const bool wordStart = at > 0 && htmlIsSpace(lower.at(at - 1));
        qsizetype i = at + 4;
        at = i;
        if (!wordStart)
            continue;
        while (i < lower.size() && htmlIsSpace(lower.at(i)))
            ++i;
        if (i >= lower.size() || lower.at(i) != '=')
            continue;
        ++i;
        while (i < lower.size() && htmlIsSpace(lower.at(i)))
            ++i;
        if (i >= lower.size())
            return {};
        const char quote = lower.at(i);
        if (quote == '"' || quote == '\'') {
            const qsizetype end = lower.indexOf(quote, i + 1);
            return lower.mid(i + 1, (end < 0 ? lower.size() : end) - i - 1).trimmed();
        }
        qsizetype end = i;
        while (end < lower.size() && !htmlIsSpace(lower.at(end)) && lower.at(end) != '>')
            ++end;
        return lower.mid(i, end - i);
    }
    return {};
}

bool htmlScriptIsJavaScript(const QByteArray &tag)
{
    // A start tag without a type counts as JavaScript; a type not listed, such as
    // "application/json", keeps the text as it is.
    const QByteArray type = htmlTypeAttribute(tag);
    return type.isEmpty() || type == "text/javascript" || type == "application/javascript" ||
           type == "module" || type == "text/ecmascript" || type == "application/ecmascript" ||
           type == "application/x-javascript" || type == "text/jscript";
}

bool htmlStyleIsCss(const QByteArray &tag)
{
    const QByteArray type = htmlTypeAttribute(tag);
    return type.isEmpty() || type == "text/css";
}

} // namespace

// Returns the position just after "?>", or the size of the text when the block stays open. A "?>"
// inside a string or a block comment does not count: for "<?= '?>' ?>" from 0 the scan jumps over
// the quoted part at 4 to 7 and returns 11.
qsizetype PhpBlockEnd(const QByteArray &text, qsizetype start)
{
    const qsizetype size = text.size();
    qsizetype i = start + 2;
    while (i < size) {
        const char c = text.at(i);
        if (c == '?' && i + 1 < size && text.at(i + 1) == '>')
            return i + 2;
        if (c == '\'' || c == '"' || c == '`') {
            ++i;
            while (i < size && text.at(i) != c)
                i += text.at(i) == '\\' ? 2 : 1;
            i = qMin(i + 1, size);
        } else if (c == '/' && i + 1 < size && text.at(i + 1) == '*') {
            const qsizetype end = text.indexOf("*/", i + 2);
            i = end < 0 ? size : end + 2;
        } else if (c == '#' || (c == '/' && i + 1 < size && text.at(i + 1) == '/')) {
            // A line comment ends at the line break or at "?>".
            while (i < size && text.at(i) != '\n' &&
                   !(text.at(i) == '?' && i + 1 < size && text.at(i + 1) == '>'))
                ++i;
        } else {
            ++i;
        }
    }
    return size;
}

// m_lower has the same length as m_input, so a position found in one can be used in the other.
THtmlBeautifier::THtmlBeautifier(const QByteArray &input, const THtmlBeautifyOptions &options)
    : m_input(input)
    , m_lower(input.toLower())
    , m_options(options)
{
    m_indentString = QByteArray(qMax(options.IndentSize, 1), options.IndentChar);
    // Seeds the chain of open elements with a root record. No parent is stored for it, so the walk
    // in RetrieveTag() reaches an empty value there and stops.
    m_tags.insert("\x1fparent", "parent\x1f"
                                "1");
    m_tags.insert("parent\x1f"
                  "count",
                  "1");
}

bool THtmlBeautifier::phpAt(qsizetype position) const
{
    return m_input.mid(position, 2) == "<?" && m_lower.mid(position, 5) != "<?xml";
}

QByteArray THtmlBeautifier::indentText(int level) const
{
    return m_indentString.repeated(qMax(level, 0));
}

// Works on the list it is given: the whole output, or the pieces of one tag that GetTag() is
// wrapping. With ignore false, blanks and indentation at the end go first, so they do not trail on
// the line before; with ignore true they stay.
void THtmlBeautifier::PrintNewLine(bool ignore, QByteArrayList &list)
{
    m_lineLength = 0;
    if (list.isEmpty())
        return;
    if (!ignore) {
        while (!list.isEmpty() && htmlIsWhiteItem(list.last()))
            list.removeLast();
    }
    list.append(QByteArrayLiteral("\n"));
    for (int i = 0; i < m_indentLevel; ++i)
        list.append(m_indentString);
}

// Collapses a run of white space to one blank, or to a line break with indentation once the line
// has reached MaxLineLength; words are not split. Blanks at the start and the end are dropped, and
// Beautify() finds out about them from the input itself. For "a  b <" the result is "a b".
THtmlBeautifier::TToken THtmlBeautifier::GetContent()
{
    QByteArray content;
    bool space = false;
    const qsizetype size = m_input.size();
    // The size is tested first, so at() is not called at the end of the input. Text that starts at
    // a "<" gives an empty token, which only switches the mode.
    while (m_position >= size || m_input.at(m_position) != '<') {
        if (m_position >= size) {
            if (content.isEmpty())
                return {{}, TK_EOF};
            return {content, TK_CONTENT};
        }
        const char c = m_input.at(m_position++);
        ++m_lineLength;
        if (htmlIsSpace(c)) {
            if (!content.isEmpty())
                space = true;
            --m_lineLength;
            continue;
        }
        if (space) {
            if (m_lineLength >= m_options.MaxLineLength) {
                content.append('\n');
                content.append(indentText(m_indentLevel));
                m_lineLength = 0;
            } else {
                content.append(' ');
                ++m_lineLength;
            }
            space = false;
        }
        content.append(c);
    }
    return {content, TK_CONTENT};
}

// Returns the position after the ">" of a tag that starts at position, or -1. The "<b" in the
// value "a<b" is no tag, because a quote follows the name instead of white space, "/" or ">".
qsizetype THtmlBeautifier::nestedTagEnd(qsizetype position) const
{
    const qsizetype size = m_input.size();
    if (m_input.at(position) != '<' || position + 1 >= size ||
        !std::isalpha(static_cast<unsigned char>(m_input.at(position + 1))))
        return -1;
    qsizetype end = position + 1;
    while (end < size && (std::isalnum(static_cast<unsigned char>(m_input.at(end))) ||
                          std::strchr(":_.-", m_input.at(end))))
        ++end;
    if (end >= size ||
        !(htmlIsSpace(m_input.at(end)) || m_input.at(end) == '/' || m_input.at(end) == '>'))
        return -1;
    char quote = 0;
    while (end < size && (quote || m_input.at(end) != '>')) {
        const char q = m_input.at(end);
        if (quote && q == quote)
            quote = 0;
        else if (!quote && (q == '"' || q == '\''))
            quote = q;
        ++end;
    }
    return end < size ? end + 1 : -1;
}

QByteArray THtmlBeautifier::GetUnformatted(const QByteArray &delimiter, const QByteArray &tagSoFar)
{
    // GetTag() stops at the first ">", so a short "<!-- a -->" is already complete, while "<!-- a
    // > b -->" still needs its rest.
    if (!tagSoFar.isEmpty() && tagSoFar.toLower().contains(delimiter))
        return {};
    QByteArray content;
    bool space = true;
    const qsizetype size = m_input.size();
    // A quoted attribute value is copied byte for byte: a line break in a title or a value
    // is part of it. So are the values of the tags inside a link.
    char quote = delimiter.size() == 1 ? delimiter.front() : 0;
    // Tells markup inside a link from its text, so that the apostrophe in "don't" does not open a
    // quoted value.
    bool inTag = false;
    do {
        if (m_position >= size)
            return content;
        if (phpAt(m_position)) {
            const qsizetype end = PhpBlockEnd(m_input, m_position);
            const QByteArray php = m_input.mid(m_position, end - m_position);
            content.append(php);
            const qsizetype lastBreak = php.lastIndexOf('\n');
            m_lineLength =
                lastBreak < 0 ? m_lineLength + int(php.size()) : int(php.size() - lastBreak - 1);
            m_position = end;
            space = true;
            continue;
        }
        // A tag of a template language inside an attribute value ("<x:label name="a" />")
        // is copied as it stands, its own quotes included.
        const qsizetype nestedEnd = delimiter.size() == 1 ? nestedTagEnd(m_position) : -1;
        if (nestedEnd > 0) {
            const qsizetype end = nestedEnd;
            const QByteArray nested = m_input.mid(m_position, end - m_position);
            content.append(nested);
            m_lineLength += int(nested.size());
            m_position = end;
            space = true;
            continue;
        }
        if (quote) {
            const char c = m_input.at(m_position++);
            content.append(c);
            m_lineLength = c == '\n' ? 0 : m_lineLength + 1;
            // When the delimiter is itself a quote, quote stays set, and the loop condition, which
            // continue jumps to, ends the read at the closing one.
            if (c == quote && delimiter.size() > 1)
                quote = 0;
            space = true;
            continue;
        }
        const char c = m_input.at(m_position++);
        if (delimiter == "</a>") {
            if (inTag && (c == '"' || c == '\''))
                quote = c;
            else if (c == '>')
                inTag = false;
            else if (c == '<' && m_position < size &&
                     std::isalpha(static_cast<unsigned char>(m_input.at(m_position))))
                inTag = true;
        }
        if (htmlIsSpace(c)) {
            // space is false right after a written line break, so the old indentation of the next
            // line and further empty lines are dropped in favour of the new indentation.
            if (!space) {
                continue;
            }
            if (c == '\n' || c == '\r') {
                content.append('\n');
                content.append(indentText(m_indentLevel));
                space = false;
                m_lineLength = 0;
                continue;
            }
        }
        content.append(c);
        ++m_lineLength;
        space = true;
        // The delimiter matches without regard to case ("</A>" ends a link too).
    } while (content.size() < delimiter.size() ||
             content.right(delimiter.size()).toLower() != delimiter);
    return content;
}

// Finds the end in the lower-case copy and cuts from the input. m_position stops on the "<" of the
// end tag, which GetTag() reads next.
QByteArray THtmlBeautifier::GetScript(const QByteArray &element)
{
    const qsizetype end = element == "script" ? htmlScriptDataEnd(m_lower, m_position)
                                              : htmlRawTextEnd(m_lower, m_position, element);
    const QByteArray content = m_input.mid(m_position, end - m_position);
    m_position = end;
    return content;
}

// Stores three things for the nth open element of a name: the count n, the indentation level and
// the record that encloses it; the key that starts with \x1f holds the innermost record. A first
// "div" at level 0 gives the record "div", 1 with level 0 and becomes the parent of what follows.
// It has to run before Beautify() calls Indent(), so that the level is that of the tag itself.
void THtmlBeautifier::RecordTag(const QByteArray &name)
{
    const QByteArray counter = name + "\x1f"
                                      "count";
    const int count = m_tags.value(counter).toInt() + 1;
    m_tags.insert(counter, QByteArray::number(count));
    const QByteArray record = name + '\x1f' + QByteArray::number(count);
    m_tags.insert(record, QByteArray::number(m_indentLevel));
    m_tags.insert(record + "\x1f"
                           "parent",
                  m_tags.value("\x1fparent"));
    m_tags.insert("\x1fparent", record);
}

// Closes the latest element of this name. An end tag without a counted start tag changes nothing.
// Otherwise the chain is walked from the innermost record outwards, which lets unclosed elements
// in between fall away: with "<ul><li>" at levels 0 and 1, "</ul>" passes li and sets level 0.
void THtmlBeautifier::RetrieveTag(const QByteArray &name)
{
    const QByteArray counter = name + "\x1f"
                                      "count";
    if (!m_tags.contains(counter))
        return;
    const int count = m_tags.value(counter).toInt();
    const QByteArray record = name + '\x1f' + QByteArray::number(count);
    const QByteArray parentKey = record + "\x1f"
                                          "parent";
    QByteArray temp = m_tags.value("\x1fparent");
    while (!temp.isEmpty() && temp != record)
        temp = m_tags.value(temp + "\x1f"
                                   "parent");
    // A record left over from an element that an outer end tag passed is not in the chain any
    // more; it is removed below without touching the level.
    if (temp == record) {
        m_indentLevel = m_tags.value(record).toInt();
        const QByteArray parent = m_tags.value(parentKey);
        if (parent.isEmpty())
            m_tags.remove("\x1fparent");
        else
            m_tags.insert("\x1fparent", parent);
    }
    m_tags.remove(record);
    m_tags.remove(parentKey);
    if (count == 1)
        m_tags.remove(counter);
    else
        m_tags.insert(counter, QByteArray::number(count - 1));
}

// Reads one tag, rebuilds it with single blanks between its attributes, and sets m_tagType,
// m_tagIsBlock and the state for script, style and raw bodies. Links, plain comments and CDATA
// sections are read on to their own end, so they come out as one token. A tag cut off by the end
// of the input is returned as far as it goes.
THtmlBeautifier::TToken THtmlBeautifier::GetTag()
{
    const qsizetype size = m_input.size();
    if (phpAt(m_position)) {
        const qsizetype end = PhpBlockEnd(m_input, m_position);
        const QByteArray php = m_input.mid(m_position, end - m_position);
        m_position = end;
        m_tagType = SINGLE;
        m_tagIsBlock = false;
        return {php, TK_TAG_SINGLE};
    }
    QByteArrayList content;
    bool space = false;
    char c = 0;
    do {
        if (m_position >= size) {
            if (content.isEmpty())
                return {{}, TK_EOF};
            break;
        }
        QByteArray piece;
        if (!content.isEmpty() && phpAt(m_position)) {
            const qsizetype end = PhpBlockEnd(m_input, m_position);
            piece = m_input.mid(m_position, end - m_position);
            m_position = end;
            // The piece has no single character of its own; a "=" left in c from the step before
            // would otherwise clear space below.
            c = 0;
            m_lineLength += int(piece.size());
        } else {
            c = m_input.at(m_position++);
            ++m_lineLength;
            if (htmlIsSpace(c)) {
                space = true;
                --m_lineLength;
                continue;
            }
            piece = QByteArray(1, c);
            // In a tag that starts with "<!" a quote is ordinary text: the apostrophe in "<!--
            // don't -->" opens no value.
            if ((c == '\'' || c == '"') && !(content.size() > 1 && content.at(1) == "!")) {
                piece += GetUnformatted(QByteArray(1, c));
                // Puts a blank after a quoted value even if the source has none, as in a="1"b="2".
                space = true;
            }
        }
        // Together with the test for a last "=" below, this closes up a = "b" to a="b".
        if (c == '=')
            space = false;
        if (!content.isEmpty() && content.last() != "=" && c != '>' && space) {
            if (m_lineLength >= m_options.MaxLineLength) {
                PrintNewLine(false, content);
                m_lineLength = 0;
            } else {
                content.append(QByteArrayLiteral(" "));
                ++m_lineLength;
            }
            space = false;
        }
        content.append(piece);
    } while (c != '>');

    const QByteArray tag = content.join();
    qsizetype nameEnd = 1;
    while (nameEnd < tag.size() && !htmlIsSpace(tag.at(nameEnd)) && tag.at(nameEnd) != '>')
        ++nameEnd;
    const QByteArray name = tag.mid(1, nameEnd - 1).toLower();
    m_tagIsBlock = htmlIsBlockName(name);
    QByteArray extra;
    if (tag.endsWith("/>") || htmlIsSingleTag(name)) {
        m_tagType = SINGLE;
    } else if (name == "script") {
        RecordTag(name);
        m_scriptIsCode = htmlScriptIsJavaScript(tag);
        m_tagType = SCRIPT;
    } else if (name == "style") {
        RecordTag(name);
        m_scriptIsCode = htmlStyleIsCss(tag);
        m_tagType = STYLE;
    } else if (name == "a") {
        // Reads on through the link's text to "</a>", so Beautify() gets the link as one token and
        // puts no line break inside it.
        extra = GetUnformatted("</a>", tag);
        m_tagType = SINGLE;
    } else if (name.startsWith('!')) {
        if (name.contains("[if")) {
            if (tag.contains("!IE"))
                extra = GetUnformatted("-->", tag);
            // Not recorded in m_tags, so the matching "[endif" takes the level back itself with
            // Unindent() instead of RetrieveTag().
            m_tagType = START;
        } else if (name.contains("[endif")) {
            m_tagType = END;
            Unindent();
        } else if (name.contains("[cdata[")) {
            extra = GetUnformatted("]]>", tag);
            m_tagType = SINGLE;
        } else {
            extra = GetUnformatted("-->", tag);
            m_tagType = SINGLE;
        }
    } else {
        if (name.startsWith('/')) {
            // Restores the level before Beautify() breaks the line, so the end tag lines up with
            // its start tag.
            RetrieveTag(name.mid(1));
            m_tagType = END;
        } else {
            RecordTag(name);
            m_tagType = START;
            if (htmlIsRawElement(name))
                m_rawElement = name;
        }
        if (htmlIsExtraLiner(name))
            PrintNewLine(true, m_output);
    }
    // Indexed by m_tagType, so the order has to follow its values.
    static const TTokenType types[] = {TK_TAG_SINGLE, TK_TAG_SCRIPT, TK_TAG_STYLE, TK_TAG_START,
                                       TK_TAG_END};
    return {tag + extra, types[m_tagType]};
}

// level indents the whole block: GetToken() passes the current level, FormatEmbedded() passes 0.
QByteArray THtmlBeautifier::formatScript(const QByteArray &text, int level) const
{
    TJsBeautifyOptions options;
    options.IndentSize = m_options.IndentSize;
    options.IndentChar = m_options.IndentChar;
    options.PreserveEmptyLines = true;
    options.InitialIndentationLevel = level;
    return JsBeautify(text, options);
}

QByteArray THtmlBeautifier::formatStyle(const QByteArray &text, int level) const
{
    return CssBeautify(text, m_options.IndentSize, m_options.IndentChar, level);
}

// Chooses the reader from the state the token before left. Script and style bodies come first,
// then raw elements; otherwise m_contentMode picks text or tag. A body that was formatted is
// returned as TK_CONTENT and gets a line of its own; one that is copied is returned as TK_RAW and
// printed with nothing added.
THtmlBeautifier::TToken THtmlBeautifier::GetToken()
{
    if (m_lastTokenType == TK_TAG_SCRIPT || m_lastTokenType == TK_TAG_STYLE) {
        const bool script = m_lastTokenType == TK_TAG_SCRIPT;
        const QByteArray text = GetScript(script ? "script" : "style");
        const bool format = script ? m_options.FormatJavaScript : m_options.FormatCss;
        // PHP inside a script is not JavaScript: the block stays as it is.
        if (!format || !m_scriptIsCode || text.contains("<?") ||
            (script && htmlScriptIsEscaped(text)))
            return {text, TK_RAW};
        return {script ? formatScript(text, m_indentLevel) : formatStyle(text, m_indentLevel),
                TK_CONTENT};
    }
    if (!m_rawElement.isEmpty()) {
        const QByteArray text = GetScript(m_rawElement);
        // Cleared so that only one token is read this way; the end tag comes next.
        m_rawElement.clear();
        return {text, TK_RAW};
    }
    if (m_contentMode)
        return GetContent();
    return GetTag();
}

// Copies the input in slices from pos and replaces only the bodies of script and style elements
// that may be formatted. Each round looks for the nearest opening tag, and every way through it
// moves pos forward or leaves the loop.
QByteArray THtmlBeautifier::FormatEmbedded()
{
    QByteArray out;
    const qsizetype size = m_input.size();
    qsizetype pos = 0;
    while (pos < size) {
        const qsizetype script = m_lower.indexOf("<script", pos);
        const qsizetype style = m_lower.indexOf("<style", pos);
        qsizetype php = m_input.indexOf("<?", pos);
        while (php >= 0 && !phpAt(php))
            php = m_input.indexOf("<?", php + 2);
        qsizetype open = -1;
        for (const qsizetype at : {script, style}) {
            if (at >= 0 && (open < 0 || at < open))
                open = at;
        }
        if (open < 0) {
            out.append(m_input.mid(pos));
            break;
        }
        // A PHP block that starts earlier is copied whole, so a "<script" written inside it is not
        // taken for a tag.
        if (php >= 0 && php < open) {
            const qsizetype end = PhpBlockEnd(m_input, php);
            out.append(m_input.mid(pos, end - pos));
            pos = end;
            continue;
        }
        const bool isScript = open == script;
        const qsizetype tagEnd = m_input.indexOf('>', open);
        if (tagEnd < 0) {
            out.append(m_input.mid(pos));
            break;
        }
        const QByteArray tag = m_input.mid(open, tagEnd + 1 - open);
        out.append(m_input.mid(pos, tagEnd + 1 - pos));
        const qsizetype close = isScript ? htmlScriptDataEnd(m_lower, tagEnd + 1)
                                         : htmlRawTextEnd(m_lower, tagEnd + 1, "style");
        const QByteArray body = m_input.mid(tagEnd + 1, close - tagEnd - 1);
        const bool format = isScript ? m_options.FormatJavaScript && htmlScriptIsJavaScript(tag) &&
                                           !htmlScriptIsEscaped(body)
                                     : m_options.FormatCss && htmlStyleIsCss(tag);
        if (format && !body.contains("<?") && !body.trimmed().isEmpty()) {
            const QByteArray formatted = isScript ? formatScript(body, 0) : formatStyle(body, 0);
            // The block keeps its own line breaks after the opening and before the closing tag.
            qsizetype lead = 0;
            while (lead < body.size() && htmlIsSpace(body.at(lead)))
                ++lead;
            out.append(body.left(lead).contains('\n') ? "\n" : "");
            out.append(formatted);
            qsizetype tail = body.size();
            while (tail > 0 && htmlIsSpace(body.at(tail - 1)))
                --tail;
            out.append(body.mid(tail).contains('\n') ? "\n" : "");
        } else {
            out.append(body);
        }
        pos = close;
    }
    return out;
}

// Each round reads one token, decides whether a line break may stand before it, prints it and sets
// up the next read.
QByteArray THtmlBeautifier::Beautify()
{
    if (!m_options.FormatHtml)
        return FormatEmbedded();
    // A line break goes only where white space stood or next to a block: anywhere else
    // it would show as a blank ("Disks</span>." must not read "Disks .").
    bool lastIsBlock = true;
    for (;;) {
        const bool scriptBody = m_lastTokenType == TK_TAG_SCRIPT || m_lastTokenType == TK_TAG_STYLE;
        // Has to be worked out before GetToken() moves m_position. White space may lie behind,
        // where GetContent() dropped it at the end of a text, or ahead, where it is about to be
        // dropped.
        m_spaceBefore =
            m_position == 0 || htmlIsSpace(m_input.at(m_position - 1)) ||
            (m_contentMode && m_position < m_input.size() && htmlIsSpace(m_input.at(m_position)));
        // GetToken() sets this only when it reads a tag, so a value left from before must not
        // count.
        m_tagIsBlock = false;
        const TToken token = GetToken();
        if (token.Type == TK_EOF)
            break;
        const bool isTag = token.Type != TK_CONTENT && token.Type != TK_RAW;
        const bool block = scriptBody || (isTag && m_tagIsBlock);
        const bool mayBreak = m_spaceBefore || lastIsBlock || block;
        switch (token.Type) {
        case TK_TAG_START:
        case TK_TAG_SCRIPT:
        case TK_TAG_STYLE:
            if (mayBreak)
                PrintNewLine(false, m_output);
            PrintToken(token.Text);
            // Comes after the line break, so the start tag keeps the outer level and its content
            // gets the deeper one.
            Indent();
            m_contentMode = true;
            break;
        case TK_TAG_END:
            // After raw text the end tag follows directly: a line break there would become part of
            // the content of a textarea or pre.
            if (!m_afterRaw && mayBreak)
                PrintNewLine(true, m_output);
            PrintToken(token.Text);
            m_contentMode = true;
            break;
        case TK_TAG_SINGLE:
            if (mayBreak)
                PrintNewLine(false, m_output);
            PrintToken(token.Text);
            m_contentMode = true;
            break;
        case TK_CONTENT:
            // GetContent() returns empty text between two adjacent tags; it only switches back to
            // reading a tag.
            if (!token.Text.isEmpty()) {
                if (mayBreak)
                    PrintNewLine(false, m_output);
                PrintToken(token.Text);
            }
            m_contentMode = false;
            break;
        case TK_RAW:
            PrintToken(token.Text);
            m_contentMode = false;
            break;
        case TK_EOF:
            break;
        }
        m_afterRaw = token.Type == TK_RAW;
        // Empty text between two tags stands for nothing.
        if (!(token.Type == TK_CONTENT && token.Text.isEmpty()))
            lastIsBlock = block;
        // Also set for empty text, which is what ends the script or style state in GetToken().
        m_lastTokenType = token.Type;
    }
    return m_output.join();
}

QByteArray HtmlBeautify(const QByteArray &text, const THtmlBeautifyOptions &options)
{
    THtmlBeautifier beautifier(text, options);
    return beautifier.Beautify();
}
