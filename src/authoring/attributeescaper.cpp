#include "authoring/attributeescaper.h"

#include <QRegularExpression>

namespace {
// The end (one past) of a PHP tag starting at i, or -1 when none starts there.
qsizetype phpTagEnd(const QString &v, qsizetype i)
{
    if (!QStringView(v).mid(i).startsWith(u"<?"))
        return -1;
    const qsizetype close = v.indexOf(QLatin1String("?>"), i + 2);
    return close < 0 ? -1 : close + 2;
}

bool smartyTemplateTags = false;

// The end (one past) of a Smarty tag starting at i, or -1: a variable, a config
// variable, a comment, or a function's name (after "/" for a closing one) followed by
// a blank or the closing brace. Quoted strings inside a
// tag are Smarty's own (`{$a|default:"}"}`): braces there do not count, and a tag
// whose string never closes is not complete.
qsizetype smartyTagEnd(const QString &v, qsizetype i)
{
    if (v.at(i) != u'{' || i + 1 >= v.size())
        return -1;
    const QChar next = v.at(i + 1);
    if (!(next == u'$' || next == u'/' || next == u'*' || next == u'#' || next == u'_' ||
          next.isLetter()))
        return -1;
    if (next == u'*') {
        const qsizetype close = v.indexOf(QLatin1String("*}"), i + 2);
        return close < 0 ? -1 : close + 2;
    }
    // A function's name ends at a blank or the closing brace: "{a:1}" is none.
    if (next != u'$' && next != u'#') {
        qsizetype j = next == u'/' ? i + 2 : i + 1;
        const qsizetype nameStart = j;
        while (j < v.size() && (v.at(j).isLetterOrNumber() || v.at(j) == u'_'))
            ++j;
        if (j == nameStart || j >= v.size() ||
            !(v.at(j) == u'}' || v.at(j) == u' ' || v.at(j) == u'\t'))
            return -1;
    }
    int depth = 0;
    QChar quote;
    for (qsizetype j = i; j < v.size(); ++j) {
        const QChar c = v.at(j);
        if (c == u'\n' || c == u'\r')
            return -1;
        if (!quote.isNull()) {
            if (c == u'\\')
                ++j;
            else if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'{') {
            ++depth;
        } else if (c == u'}' && --depth == 0) {
            return j + 1;
        }
    }
    return -1;
}

bool startsCharacterReference(const QString &v, qsizetype i)
{
    static const QRegularExpression reference(
        QStringLiteral("&(?:[A-Za-z][A-Za-z0-9]*|#[0-9]+|#[xX][0-9A-Fa-f]+);"));
    return reference
        .match(v, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
        .hasMatch();
}
} // namespace

TTemplateTags::TTemplateTags(bool smarty)
    : m_outer(smartyTemplateTags)
{
    smartyTemplateTags = smarty;
}

TTemplateTags::~TTemplateTags()
{
    smartyTemplateTags = m_outer;
}

bool TTemplateTags::Smarty()
{
    return smartyTemplateTags;
}

QString EscapeAttributeValue(const QString &value)
{
    return EscapeAttributeValue(value, smartyTemplateTags);
}

QString EscapeAttributeValue(const QString &value, bool smartyTags)
{
    QString out;
    out.reserve(value.size() + value.size() / 8);
    qsizetype i = 0;
    while (i < value.size()) {
        // A Smarty template sends a PHP tag to the browser as text; only its own tags
        // are replaced before a browser reads the attribute.
        const qsizetype end = smartyTags ? smartyTagEnd(value, i) : phpTagEnd(value, i);
        if (end > i) {
            out += QStringView(value).mid(i, end - i);
            i = end;
            continue;
        }
        const QChar c = value.at(i);
        if (c == u'{' && smartyTags)
            out += QLatin1String("{ldelim}"); // a brace Smarty would read as a tag's start
        else if (c == u'"')
            out += QLatin1String("&quot;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else if (c == u'&' && !startsCharacterReference(value, i))
            out += QLatin1String("&amp;");
        else
            out += c;
        ++i;
    }
    return out;
}
