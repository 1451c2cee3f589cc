/*
 * Turns a text to find into either a literal lookup or a compiled expression, finds its hits in
 * one line, and builds the text that replaces a hit. The constructor settles which way is used and
 * whether the search is valid; the rest is const and reads that state. Searching goes through
 * findFirst, called directly by FindFirst and by way of scan for FindAll, whose list FindLast
 * uses. A hit carries offsets into the caller's line plus the match, and Replacement needs both to
 * fill in groups.
 */
#include "tools/searchmatcher.h"

// m_valid stays false until the pattern has compiled, so after an early return findFirst finds
// nothing and ErrorText holds the reason.
TSearchMatcher::TSearchMatcher(const QString &text, int method, bool caseSensitive, bool wholeWords)
    : m_method(method)
    , m_wholeWords(wholeWords && method == PlainText)
{
    QString pattern;
    switch (method) {
    case PlainText:
        pattern = QRegularExpression::escape(text);
        // A non-empty m_literal is what makes findFirst bypass the expression. An empty text
        // leaves it empty, so the empty pattern runs instead and gives hits of length 0.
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
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!caseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    m_re = QRegularExpression(pattern, options);
    m_valid = m_re.isValid();
    if (!m_valid) {
        m_errorOffset = m_re.patternErrorOffset();
        m_error = QStringLiteral("%1 at position %2").arg(m_re.errorString()).arg(m_errorOffset);
        return;
    }
    // FromPattern requires a valid pattern, so this must follow the check above.
    if (m_literal.isEmpty())
        m_required = TSearchRequiredText::FromPattern(pattern, caseSensitive);
    // Lines are searched one at a time, without their line breaks.
    const bool textBreak = method != RegularExpression && (text.contains(QLatin1Char('\n')) ||
                                                          text.contains(QLatin1Char('\r')));
    // An expression is refused only if every hit needs the break: "a\nb" is, "a\n?b" is not.
    // m_errorOffset stays -1 here, as no single position is at fault.
    if (textBreak || m_required.lineBreak) {
        m_valid = false;
        m_error = QStringLiteral("The text to find holds a line break, but the search looks "
                                 "within one line at a time");
        return;
    }
    m_re.optimize();
}

QString TSearchMatcher::WildcardToRegularExpression(const QString &pattern)
{
    // "*.h" becomes ".*\.h". Since "?" may also stand for nothing, "a?" finds a lone "a".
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
    // The underscore (95) is left out, so it joins words. Above 126 only the three listed codes
    // delimit; a no-break space (160), for one, counts as part of a word.
    const ushort u = c.unicode();
    return u <= 47 || (u >= 58 && u <= 64) || (u >= 91 && u <= 94) || u == 96 ||
           (u >= 123 && u <= 126) || u == 167 || u == 176 || u == 180;
}

bool TSearchMatcher::isWholeWord(QStringView line, qsizetype offset, qsizetype length) const
{
    // Neighbours are taken from the whole line, so a search range that starts or stops inside a
    // word makes no word edge there. "cat" fails in "cats" and passes in "cat,".
    const bool startOk = offset == 0 || IsWordDelimiter(line.at(offset - 1));
    const qsizetype end = offset + length;
    const bool endOk = end >= line.size() || IsWordDelimiter(line.at(end));
    return startOk && endOk;
}

QString TSearchMatcher::RepairedUtf16(QStringView line)
{
    QString out = line.toString();
    QChar *p = out.data();
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Steps over both halves of a proper pair; otherwise the next round would take the low
        // half for a lone one.
        if (p[i].isHighSurrogate() && i + 1 < n && p[i + 1].isLowSurrogate())
            ++i;
        else if (p[i].isSurrogate())
            p[i] = QChar::ReplacementCharacter;
    }
    return out;
}

bool TSearchMatcher::FindFirst(QStringView line, qsizetype from, qsizetype to, Hit *hit) const
{
    // Set even when nothing is found, unlike the offset, length and match.
    hit->line = line;
    const QString repaired = repairFor(line);
    return findFirst(line, from, to, &hit->offset, &hit->length, &hit->match,
                     repaired.isNull() ? nullptr : &repaired);
}

bool TSearchMatcher::findFirst(QStringView line, qsizetype from, qsizetype to, qsizetype *offset,
                               qsizetype *length, QRegularExpressionMatch *match,
                               const QString *repaired) const
{
    if (!m_valid)
        return false;
    const qsizetype end = to < 0 ? line.size() : to;
    qsizetype at = from;
    if (!m_literal.isEmpty()) {
        while (at <= end) {
            const qsizetype start = line.indexOf(m_literal, at);
            // Every literal hit has the same length, so once one ends past the limit all later
            // ones do too.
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
            // Moves one unit, not past the rejected text, because a whole word may overlap it:
            // "a-a" in "ba-a-a" fails at 1 and is found at 3.
            at = start + 1;
        }
        return false;
    }
    // The bound is inclusive so that an empty hit at the line's end is found. The line is passed
    // whole with a start offset, which keeps "^" and lookbehinds aware of the text before it.
    while (at <= end) {
        // The match keeps a share of the repaired copy, which may outlive this call.
        QRegularExpressionMatch m = repaired ? m_re.match(*repaired, at) : m_re.match(line, at);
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
    hit.line = line;
    // scan fills hit.match before each call, so the one Hit is complete when its copy is appended.
    scan(line, from, to, &hit.match, [&](qsizetype offset, qsizetype length) {
        hit.offset = offset;
        hit.length = length;
        hits << hit;
    });
    return hits;
}

bool TSearchMatcher::FindLast(QStringView line, qsizetype to, Hit *hit) const
{
    // Searching from the start keeps the result one of FindAll's hits: for "aa" in "aaaaa" it is
    // the one at 2, not the overlapping one at 3.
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
    return ExpandReplacement(hit.match, replaceText, hit.line);
}

QString TSearchMatcher::ExpandReplacement(const QRegularExpressionMatch &match,
                                          const QString &replaceText, QStringView line)
{
    // A group as the line holds it: a lone surrogate stays what it was.
    const auto group = [&match, line](const auto &which) {
        if (line.isNull())
            return match.captured(which);
        const qsizetype start = match.capturedStart(which);
        // A group that took no part in the match has start -1 and expands to nothing.
        return start < 0 ? QString() : line.mid(start, match.capturedLength(which)).toString();
    };
    QString out;
    const qsizetype n = replaceText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = replaceText.at(i);
        const QChar next = i + 1 < n ? replaceText.at(i + 1) : QChar();
        if (c == QLatin1Char('\\') && i + 1 < n) {
            // Takes one digit only: "\12" is group 1 followed by "2". isDigit also accepts other
            // scripts' digits, hence the ASCII test.
            if (next.isDigit() && next.unicode() < 128) {
                out += group(next.digitValue());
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
                // Only the backslash is copied; the next character gets its own round, so "\$1"
                // gives a backslash and then group 1.
                out += c;
            }
        } else if (c == QLatin1Char('$') && i + 1 < n) {
            if (next == QLatin1Char('$')) {
                out += QLatin1Char('$');
                ++i;
            } else if (next.isDigit() && next.unicode() < 128) {
                // Two digits when the pattern has that many groups.
                int groupIndex = next.digitValue();
                qsizetype used = 1;
                if (i + 2 < n && replaceText.at(i + 2).isDigit() &&
                    replaceText.at(i + 2).unicode() < 128) {
                    const int two = groupIndex * 10 + replaceText.at(i + 2).digitValue();
                    // lastCapturedIndex stops at the last group that matched, while captureCount
                    // also covers unmatched ones after it. With 3 groups "$12" is group 1 and then
                    // "2"; with 12 groups it is group 12.
                    if (two <= match.lastCapturedIndex() ||
                        two <= match.regularExpression().captureCount()) {
                        groupIndex = two;
                        used = 2;
                    }
                }
                out += group(groupIndex);
                i += used;
            } else if (next == QLatin1Char('{')) {
                const qsizetype close = replaceText.indexOf(QLatin1Char('}'), i + 2);
                // Without a closing brace the "$" is plain text, and the "{" and what follows are
                // read as usual.
                if (close < 0) {
                    out += c;
                    continue;
                }
                const QString name = replaceText.mid(i + 2, close - i - 2);
                bool isNumber = false;
                const int number = name.toInt(&isNumber);
                // The braces end the number, so "${1}0" is group 1 followed by "0".
                out += isNumber ? group(number) : group(name);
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
