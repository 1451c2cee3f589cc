#include "tools/searchrequiredtext.h"

#include <QList>

namespace {
struct TPiece
{
    QString text;
    bool caseless = false;
    bool lineBreak = false; // stands for a line feed or carriage return, not a text
};

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

bool isAsciiAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Reads a pattern's structure far enough to know which literal runs every match
// holds. Anything it does not know for certain makes it give up (failed).
class TPatternReader
{
public:
    explicit TPatternReader(const QString &pattern)
        : m_p(pattern)
        , m_n(pattern.size())
    {
    }

    bool failed = false;

    // The required pieces of the whole pattern.
    QList<TPiece> Read(bool caseless)
    {
        QList<TPiece> pieces = sequence(caseless);
        if (m_at != m_n)
            failed = true; // an unmatched ")"
        return failed ? QList<TPiece>() : pieces;
    }

private:
    enum AtomKind { Literal, Group, Other, OptionChange, LineBreak };
    struct TAtom
    {
        AtomKind kind = Other;
        QString text;         // Literal: one character (a surrogate pair whole)
        QList<TPiece> pieces; // Group: what its content requires
    };

    QChar at(qsizetype i) const { return i < m_n ? m_p.at(i) : QChar(); }

    // The items up to an unmatched ")" or the end; the pieces they all require,
    // none when the level holds an alternation. Option changes last to the end
    // of the level.
    QList<TPiece> sequence(bool caseless)
    {
        QList<TPiece> pieces;
        QString run;
        bool runCaseless = caseless;
        bool alternation = false;
        const auto endRun = [&] {
            if (!run.isEmpty())
                pieces << TPiece{run, runCaseless};
            run.clear();
        };
        while (m_at < m_n && !failed) {
            const QChar c = m_p.at(m_at);
            if (c == u')')
                break;
            if (c == u'|') {
                alternation = true;
                endRun();
                ++m_at;
                continue;
            }
            TAtom atom = readAtom(caseless);
            if (failed)
                break;
            if (atom.kind == OptionChange) {
                endRun();
                if (isQuantifierStart(at(m_at)))
                    failed = true;
                continue;
            }
            int min = 1;
            const bool quantified = readQuantifier(&min);
            if (failed)
                break;
            if (atom.kind == Literal && min > 0) {
                // A piece is compared one way: a change of case rule ends it.
                if (!run.isEmpty() && runCaseless != caseless)
                    endRun();
                runCaseless = caseless;
                run += atom.text;
                // What follows a repeated character need not follow its first.
                if (quantified)
                    endRun();
                continue;
            }
            endRun();
            if (atom.kind == Group && min > 0)
                pieces += atom.pieces;
            if (atom.kind == LineBreak && min > 0)
                pieces << TPiece{QString(), false, true};
        }
        endRun();
        return alternation ? QList<TPiece>() : pieces;
    }

    static bool isQuantifierStart(QChar c)
    {
        return c == u'?' || c == u'*' || c == u'+' || c == u'{';
    }

    // A quantifier after an atom, with its lazy or possessive mark; *min is the
    // fewest repeats. False when there is none. A "{" that is not exactly {n},
    // {n,} or {n,m} is given up on: whether it is literal depends on the library.
    bool readQuantifier(int *min)
    {
        const QChar c = at(m_at);
        if (c == u'?' || c == u'*') {
            *min = 0;
            ++m_at;
        } else if (c == u'+') {
            *min = 1;
            ++m_at;
        } else if (c == u'{') {
            qsizetype i = m_at + 1;
            const qsizetype first = i;
            while (isDigit(at(i)))
                ++i;
            if (i == first || i - first > 6) {
                failed = true;
                return false;
            }
            *min = m_p.mid(first, i - first).toInt();
            if (at(i) == u',') {
                ++i;
                while (isDigit(at(i)))
                    ++i;
            }
            if (at(i) != u'}') {
                failed = true;
                return false;
            }
            m_at = i + 1;
        } else {
            return false;
        }
        if (at(m_at) == u'?' || at(m_at) == u'+')
            ++m_at;
        if (isQuantifierStart(at(m_at)))
            failed = true;
        return true;
    }

    TAtom readAtom(bool &caseless)
    {
        TAtom atom;
        const QChar c = m_p.at(m_at);
        if (c == u'\\')
            return readEscape();
        if (c == u'[') {
            if (readClass())
                atom.kind = LineBreak;
            return atom;
        }
        if (c == u'(')
            return readGroup(caseless);
        if (c == u'.' || c == u'^' || c == u'$') {
            ++m_at;
            return atom;
        }
        if (isQuantifierStart(c)) {
            failed = true;
            return atom;
        }
        atom.kind = isLineBreak(c) ? LineBreak : Literal;
        atom.text = c;
        ++m_at;
        if (c.isHighSurrogate() && at(m_at).isLowSurrogate())
            atom.text += m_p.at(m_at++);
        return atom;
    }

    // The length of an escape at i that stands for a line feed or a carriage return
    // ("\n", "\r", "\x0a", "\x{d}", "\012", "\cJ"), 0 for any other.
    qsizetype lineBreakEscape(qsizetype i) const
    {
        if (at(i) != u'\\')
            return 0;
        const QChar e = at(i + 1);
        if (e == u'n' || e == u'r')
            return 2;
        const auto codeIsBreak = [](const QString &digits, int base) {
            bool ok = false;
            const uint code = digits.toUInt(&ok, base);
            return ok && (code == 10 || code == 13);
        };
        if (e == u'x' && at(i + 2) == u'{') {
            const qsizetype close = m_p.indexOf(u'}', i + 3);
            return close > 0 && codeIsBreak(m_p.mid(i + 3, close - i - 3), 16) ? close + 1 - i : 0;
        }
        if (e == u'x')
            return codeIsBreak(m_p.mid(i + 2, 2), 16) ? 4 : 0;
        if (e == u'0' && isDigit(at(i + 2)) && isDigit(at(i + 3)))
            return codeIsBreak(m_p.mid(i + 1, 3), 8) ? 4 : 0;
        if (e == u'c' && (at(i + 2) == u'J' || at(i + 2) == u'M' || at(i + 2) == u'j' ||
                          at(i + 2) == u'm'))
            return 3;
        return 0;
    }

    TAtom readEscape()
    {
        TAtom atom;
        const QChar e = at(m_at + 1);
        if (m_at + 1 >= m_n) {
            failed = true;
            return atom;
        }
        if (const qsizetype length = lineBreakEscape(m_at)) {
            m_at += length;
            atom.kind = LineBreak;
            return atom;
        }
        m_at += 2;
        if (!isAsciiAlnum(e)) {
            // Past a backslash everything but an ASCII letter or digit is itself.
            atom.kind = Literal;
            atom.text = e;
            if (e.isHighSurrogate() && at(m_at).isLowSurrogate())
                atom.text += m_p.at(m_at++);
            return atom;
        }
        // One character of a class, or a place: no literal. Everything else
        // (code points, back-references, properties, \Q...\E) is given up on.
        if (!QStringView(u"dDwWsShHvVRXbBAZzGK").contains(e) || (e == u'N' && at(m_at) == u'{'))
            failed = true;
        return atom;
    }

    // A character class, up to its "]"; a "[" inside it other than a POSIX
    // class name is given up on. True when it matches a line feed or a carriage return
    // and nothing else ("[\r\n]").
    bool readClass()
    {
        ++m_at;
        const bool negated = at(m_at) == u'^';
        if (negated)
            ++m_at;
        bool onlyBreaks = !negated;
        if (at(m_at) == u']') {
            onlyBreaks = false;
            ++m_at;
        }
        while (m_at < m_n && m_p.at(m_at) != u']') {
            const QChar c = m_p.at(m_at);
            if (const qsizetype length = lineBreakEscape(m_at)) {
                m_at += length;
                continue;
            }
            if (isLineBreak(c)) {
                ++m_at;
                continue;
            }
            onlyBreaks = false;
            if (c == u'\\') {
                const QChar e = at(m_at + 1);
                if (e == u'Q' || e == u'E') {
                    failed = true;
                    return false;
                }
                m_at += 2;
                continue;
            }
            if (c == u'[') {
                const QChar kind = at(m_at + 1);
                if (kind != u':') {
                    failed = true;
                    return false;
                }
                qsizetype i = m_at + 2;
                if (at(i) == u'^')
                    ++i;
                while (at(i).isLetter() && at(i).unicode() < 128)
                    ++i;
                if (at(i) != u':' || at(i + 1) != u']') {
                    failed = true;
                    return false;
                }
                m_at = i + 2;
                continue;
            }
            ++m_at;
        }
        if (m_at >= m_n) {
            failed = true;
            return false;
        }
        ++m_at;
        return onlyBreaks;
    }

    TAtom readGroup(bool &caseless)
    {
        TAtom atom;
        ++m_at;
        bool inner = caseless;
        bool keep = true; // a lookaround's content belongs to no match
        if (at(m_at) == u'*') {
            failed = true; // verbs such as (*ACCEPT) end a match anywhere
            return atom;
        }
        if (at(m_at) == u'?') {
            const QChar k = at(m_at + 1);
            if (k == u':' || k == u'>' || k == u'|') {
                m_at += 2;
            } else if (k == u'=' || k == u'!') {
                m_at += 2;
                keep = false;
            } else if (k == u'<' && (at(m_at + 2) == u'=' || at(m_at + 2) == u'!')) {
                m_at += 3;
                keep = false;
            } else if (k == u'<' || k == u'\'' || (k == u'P' && at(m_at + 2) == u'<')) {
                // A named group: (?<name>...), (?'name'...), (?P<name>...)
                qsizetype i = m_at + (k == u'P' ? 3 : 2);
                const QChar close = k == u'\'' ? u'\'' : u'>';
                const qsizetype first = i;
                while (i < m_n && (isAsciiAlnum(m_p.at(i)) || m_p.at(i) == u'_'))
                    ++i;
                if (i == first || at(i) != close) {
                    failed = true;
                    return atom;
                }
                m_at = i + 1;
            } else {
                // Option letters: "(?i)" changes the rest of this level, "(?i:" a
                // group. Extended mode and anything unknown are given up on.
                qsizetype i = m_at + 1;
                bool on = true;
                bool changed = caseless;
                for (; i < m_n; ++i) {
                    const QChar o = m_p.at(i);
                    if (o == u'-' && on) {
                        on = false;
                    } else if (o == u'i') {
                        changed = on;
                    } else if (o != u'm' && o != u's' && o != u'n' && o != u'U' && o != u'J') {
                        break;
                    }
                }
                if (i == m_at + 1 || (at(i) != u')' && at(i) != u':')) {
                    failed = true;
                    return atom;
                }
                m_at = i + 1;
                if (m_p.at(i) == u')') {
                    caseless = changed;
                    atom.kind = OptionChange;
                    return atom;
                }
                inner = changed;
            }
        }
        QList<TPiece> pieces = sequence(inner);
        if (failed || at(m_at) != u')') {
            failed = true;
            return atom;
        }
        ++m_at;
        atom.kind = keep ? Group : Other;
        if (keep)
            atom.pieces = pieces;
        return atom;
    }

    const QString &m_p;
    const qsizetype m_n;
    qsizetype m_at = 0;
};

// The runs of a caseless piece that bytes compared without regard to ASCII
// case find exactly: ASCII, and without k and s, which the expression also
// matches as U+212A KELVIN SIGN and U+017F LATIN SMALL LETTER LONG S.
QList<TPiece> caselessRuns(const TPiece &piece)
{
    QList<TPiece> runs;
    QString run;
    for (const QChar c : piece.text) {
        const char16_t u = c.unicode();
        const bool safe = u < 128 && u != u'k' && u != u'K' && u != u's' && u != u'S';
        if (safe) {
            run += c;
        } else if (!run.isEmpty()) {
            runs << TPiece{run, true};
            run.clear();
        }
    }
    if (!run.isEmpty())
        runs << TPiece{run, true};
    return runs;
}
} // namespace

bool TSearchRequiredText::IsAscii() const
{
    for (const char b : utf8)
        if (static_cast<unsigned char>(b) >= 0x80)
            return false;
    return true;
}

TSearchRequiredText TSearchRequiredText::FromPattern(const QString &pattern, bool caseSensitive)
{
    TPatternReader reader(pattern);
    const QList<TPiece> pieces = reader.Read(!caseSensitive);
    TSearchRequiredText best;
    qsizetype bestSize = 0;
    for (const TPiece &piece : pieces)
        best.lineBreak = best.lineBreak || piece.lineBreak;
    const auto consider = [&](const TPiece &piece) {
        if (!QStringView(piece.text).isValidUtf16())
            return;
        const QByteArray utf8 =
            piece.caseless ? piece.text.toLatin1().toLower() : piece.text.toUtf8();
        // The longest in bytes; a case-sensitive one before a caseless one as long.
        if (utf8.size() > bestSize || (utf8.size() == bestSize && best.caseless)) {
            best.text = piece.text;
            best.caseless = piece.caseless;
            best.utf8 = utf8;
            bestSize = utf8.size();
        }
    };
    for (const TPiece &piece : pieces) {
        if (piece.lineBreak)
            continue;
        if (!piece.caseless) {
            consider(piece);
            continue;
        }
        for (const TPiece &run : caselessRuns(piece))
            consider(run);
    }
    return best;
}
