#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

#include "tools/searchrequiredtext.h"

// One compiled search: the text to find with its method and switches, matched
// against one line at a time. Every method runs on one regular-expression
// dialect, QRegularExpression (PCRE2):
// - UTF mode with Unicode properties: \w, \d, \b, [[:alpha:]] and the case
//   switch know every script's letters and digits, as plain text does;
// - the case switch off means CaseInsensitiveOption;
// - each line is matched alone: ^ and $ stand at its ends and no hit crosses a
//   line break; a text to find that holds one (or an expression every hit of
//   which must) is refused with a message rather than finding nothing;
// - wildcards: "*" is ".*", "?" is ".?", everything else literal;
// - plain text is literal; only plain text honours whole words;
// - a replacement takes $0-$99, ${name}, \0-\9, \n, \t, \\ and $$; with plain
//   text and wildcards the replacement is taken literally.
class TSearchMatcher
{
public:
    enum Method { PlainText = 0, Wildcards = 1, RegularExpression = 2 };

    // One hit: offset and length in UTF-16 units of the line, and the match
    // itself (groups and all) for the replacement.
    struct Hit
    {
        qsizetype offset = 0;
        qsizetype length = 0;
        QRegularExpressionMatch match;
        // The searched line: a replacement takes its groups from here, since the
        // match may have looked at a repaired copy.
        QStringView line;
    };

    TSearchMatcher(const QString &text, int method, bool caseSensitive, bool wholeWords);

    // False for an invalid pattern or an unknown method; ErrorText says why.
    bool IsValid() const { return m_valid; }
    // "missing closing parenthesis at position 4", empty when valid.
    QString ErrorText() const { return m_error; }
    // Position in the pattern of the error (0-based), -1 when valid.
    qsizetype ErrorOffset() const { return m_errorOffset; }

    // The hits of a line, left to right, not overlapping: each search goes on
    // after the previous hit, one character after a hit of length 0.
    // The line must outlive the hits (their matches look into it).
    QList<Hit> FindAll(QStringView line, qsizetype from = 0, qsizetype to = -1) const;
    // The offset and length of each hit FindAll finds, without the matches:
    // enough where no replacement is made, and cheaper.
    template <typename F> void ForEachPlace(QStringView line, F &&place) const
    {
        scan(line, 0, -1, nullptr, place);
    }
    // The first hit at or after from, ending at or before to (-1: the line's end).
    bool FindFirst(QStringView line, qsizetype from, qsizetype to, Hit *hit) const;
    // The last hit that ends at or before to.
    bool FindLast(QStringView line, qsizetype to, Hit *hit) const;
    // The text a plain-text search with the case switch on looks for, empty for
    // the other searches: it can be looked for in a file's bytes first.
    const QString &Literal() const { return m_literal; }
    // The same in UTF-8.
    const QByteArray &LiteralUtf8() const { return m_literalUtf8; }
    // For the searches without such a text: a piece every hit holds, when the
    // pattern tells one plainly (empty otherwise).
    const TSearchRequiredText &Required() const { return m_required; }
    // Whether a hit must be a whole word (plain text only).
    bool WholeWords() const { return m_wholeWords; }
    // The text that replaces the hit.
    QString Replacement(const Hit &hit, const QString &replaceText) const;

    // The delimiters of a whole word in plain text: codes 0-47, 58-64, 91-94,
    // 96, 123-126, 167, 176 and 180.
    static bool IsWordDelimiter(QChar c);
    // The wildcard pattern as a regular expression.
    static QString WildcardToRegularExpression(const QString &pattern);
    // Expands a replacement template against a match (regular expressions); the
    // groups are taken from line at the match's places when one is given.
    static QString ExpandReplacement(const QRegularExpressionMatch &match,
                                     const QString &replaceText, QStringView line = {});
    // The line with each lone surrogate made U+FFFD, one unit for one, so that
    // every place in it stays: the expression engine finds nothing in a line that
    // is not well-formed UTF-16.
    static QString RepairedUtf16(QStringView line);

private:
    bool isWholeWord(QStringView line, qsizetype offset, qsizetype length) const;
    // FindFirst; the match is left out when match is null. An expression looks at
    // repaired instead of line when it is not null (the same line, well formed).
    bool findFirst(QStringView line, qsizetype from, qsizetype to, qsizetype *offset,
                   qsizetype *length, QRegularExpressionMatch *match,
                   const QString *repaired) const;
    // The repaired copy an expression needs for line, empty when it needs none.
    QString repairFor(QStringView line) const
    {
        return m_literal.isEmpty() && !line.isValidUtf16() ? RepairedUtf16(line) : QString();
    }
    // Calls found(offset, length) for each hit, left to right, not overlapping:
    // each search goes on after the previous hit, one character after a hit of
    // length 0. match holds the hit's match during the call, when given.
    template <typename F>
    void scan(QStringView line, qsizetype from, qsizetype to, QRegularExpressionMatch *match,
              F &&found) const
    {
        const qsizetype end = to < 0 ? line.size() : to;
        const QString repaired = repairFor(line);
        qsizetype at = from;
        qsizetype offset = 0;
        qsizetype length = 0;
        while (at <= end && findFirst(line, at, end, &offset, &length, match,
                                      repaired.isNull() ? nullptr : &repaired)) {
            at = offset + length;
            if (length == 0) {
                // An empty hit moves on by one character, a surrogate pair whole.
                ++at;
                if (at < line.size() && line.at(at - 1).isHighSurrogate() &&
                    line.at(at).isLowSurrogate())
                    ++at;
            }
            found(offset, length);
        }
    }

    QRegularExpression m_re;
    // Plain text with the case switch on is found without the expression.
    QString m_literal;
    QByteArray m_literalUtf8;
    TSearchRequiredText m_required;
    int m_method;
    bool m_wholeWords;
    bool m_valid = false;
    QString m_error;
    qsizetype m_errorOffset = -1;
};
