#include "tools/searchmatcher.h"

TSearchMatcher::TSearchMatcher(const QString &text, int method, bool caseSensitive, bool wholeWords)
    : m_method(method)
    , m_wholeWords(wholeWords && method == PlainText)
{
    QString pattern;
    switch (method) {
    case PlainText:
        pattern = QRegularExpression::escape(text);
        if (caseSensitive) {
            m_literal = text;
            m_literalUtf8 = text.toUtf8();
        }
        break;
    case Wildcards:
        pattern = WildcardToRegularExpression(text);
        break;
    case RegularExpression:
        pattern = text;
        break;
    default:
        m_error = QStringLiteral("unknown search method %1").arg(method);
        return;
    }
    QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
    if (!caseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    m_re = QRegularExpression(pattern, options);
    m_valid = m_re.isValid();
    if (!m_valid) {
        m_errorOffset = m_re.patternErrorOffset();
        m_error = QStringLiteral("%1 at position %2").arg(m_re.errorString()).arg(m_errorOffset);
        return;
    }
    m_re.optimize();
}

QString TSearchMatcher::WildcardToRegularExpression(const QString &pattern)
{
    QString re;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            re += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            re += QLatin1String(".?");
        else
            re += QRegularExpression::escape(QString(c));
    }
    return re;
}

bool TSearchMatcher::IsWordDelimiter(QChar c)
{
    const ushort u = c.unicode();
    return u <= 47 || (u >= 58 && u <= 64) || (u >= 91 && u <= 94) || u == 96 ||
           (u >= 123 && u <= 126) || u == 167 || u == 176 || u == 180;
}

bool TSearchMatcher::isWholeWord(QStringView line, qsizetype offset, qsizetype length) const
{
    const bool startOk = offset == 0 || IsWordDelimiter(line.at(offset - 1));
    const qsizetype end = offset + length;
    const bool endOk = end >= line.size() || IsWordDelimiter(line.at(end));
    return startOk && endOk;
}

bool TSearchMatcher::FindFirst(QStringView line, qsizetype from, qsizetype to, Hit *hit) const
{
    return findFirst(line, from, to, &hit->offset, &hit->length, &hit->match);
}

bool TSearchMatcher::findFirst(QStringView line, qsizetype from, qsizetype to, qsizetype *offset,
                               qsizetype *length, QRegularExpressionMatch *match) const
{
    if (!m_valid)
        return false;
    const qsizetype end = to < 0 ? line.size() : to;
    qsizetype at = from;
    if (!m_literal.isEmpty()) {
        while (at <= end) {
            const qsizetype start = line.indexOf(m_literal, at);
            if (start < 0 || start + m_literal.size() > end)
                return false;
            if (!m_wholeWords || isWholeWord(line, start, m_literal.size())) {
                *offset = start;
                *length = m_literal.size();
                // Reset only when it holds a match: an empty one costs an allocation.
                if (match && match->hasMatch())
                    *match = QRegularExpressionMatch();
                return true;
            }
            at = start + 1;
        }
        return false;
    }
    while (at <= end) {
        QRegularExpressionMatch m = m_re.match(line, at);
        if (!m.hasMatch())
            return false;
        const qsizetype start = m.capturedStart(0);
        const qsizetype found = m.capturedLength(0);
        if (start + found > end)
            return false;
        if (!m_wholeWords || isWholeWord(line, start, found)) {
            *offset = start;
            *length = found;
            if (match)
                *match = m;
            return true;
        }
        // Not a whole word: passed over, the search goes on after its start.
        at = start + 1;
    }
    return false;
}

QList<TSearchMatcher::Hit> TSearchMatcher::FindAll(QStringView line, qsizetype from,
                                                   qsizetype to) const
{
    QList<Hit> hits;
    Hit hit;
    scan(line, from, to, &hit.match, [&](qsizetype offset, qsizetype length) {
        hit.offset = offset;
        hit.length = length;
        hits << hit;
    });
    return hits;
}

bool TSearchMatcher::FindLast(QStringView line, qsizetype to, Hit *hit) const
{
    const QList<Hit> hits = FindAll(line, 0, to);
    if (hits.isEmpty())
        return false;
    *hit = hits.last();
    return true;
}

QString TSearchMatcher::Replacement(const Hit &hit, const QString &replaceText) const
{
    if (m_method != RegularExpression)
        return replaceText;
    return ExpandReplacement(hit.match, replaceText);
}

QString TSearchMatcher::ExpandReplacement(const QRegularExpressionMatch &match,
                                          const QString &replaceText)
{
    QString out;
    const qsizetype n = replaceText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = replaceText.at(i);
        const QChar next = i + 1 < n ? replaceText.at(i + 1) : QChar();
        if (c == QLatin1Char('\\') && i + 1 < n) {
            if (next.isDigit() && next.unicode() < 128) {
                out += match.captured(next.digitValue());
                ++i;
            } else if (next == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
            } else if (next == QLatin1Char('t')) {
                out += QLatin1Char('\t');
                ++i;
            } else if (next == QLatin1Char('\\')) {
                out += QLatin1Char('\\');
                ++i;
            } else {
                out += c;
            }
        } else if (c == QLatin1Char('$') && i + 1 < n) {
            if (next == QLatin1Char('$')) {
                out += QLatin1Char('$');
                ++i;
            } else if (next.isDigit() && next.unicode() < 128) {
                // Two digits when the pattern has that many groups.
                int group = next.digitValue();
                qsizetype used = 1;
                if (i + 2 < n && replaceText.at(i + 2).isDigit() &&
                    replaceText.at(i + 2).unicode() < 128) {
                    const int two = group * 10 + replaceText.at(i + 2).digitValue();
                    if (two <= match.lastCapturedIndex() ||
                        two <= match.regularExpression().captureCount()) {
                        group = two;
                        used = 2;
                    }
                }
                out += match.captured(group);
                i += used;
            } else if (next == QLatin1Char('{')) {
                const qsizetype close = replaceText.indexOf(QLatin1Char('}'), i + 2);
                if (close < 0) {
                    out += c;
                    continue;
                }
                const QString name = replaceText.mid(i + 2, close - i - 2);
                bool isNumber = false;
                const int number = name.toInt(&isNumber);
                out += isNumber ? match.captured(number) : match.captured(name);
                i = close;
            } else {
                out += c;
            }
        } else {
            out += c;
        }
    }
    return out;
}
