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

// The end (one past) of a Smarty tag starting at i, or -1. A brace followed by a
// blank or anything but a variable, a closing slash, a comment star, a config
// hash or a name is plain text, as Smarty itself reads it.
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
    int depth = 0;
    for (qsizetype j = i; j < v.size(); ++j) {
        const QChar c = v.at(j);
        if (c == u'\n' || c == u'\r')
            return -1;
        if (c == u'{')
            ++depth;
        else if (c == u'}' && --depth == 0)
            return j + 1;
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

QString EscapeAttributeValue(const QString &value, bool smartyTags)
{
    QString out;
    out.reserve(value.size() + value.size() / 8);
    qsizetype i = 0;
    while (i < value.size()) {
        qsizetype end = phpTagEnd(value, i);
        if (end < 0 && smartyTags)
            end = smartyTagEnd(value, i);
        if (end > i) {
            out += QStringView(value).mid(i, end - i);
            i = end;
            continue;
        }
        const QChar c = value.at(i);
        if (c == u'"')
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
