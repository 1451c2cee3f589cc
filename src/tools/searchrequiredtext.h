#pragma once

#include <QByteArray>
#include <QString>

// A piece of text that every hit of a regular expression holds, read from the
// pattern: a file, or a line, without it holds no hit and is passed over before
// the expression runs. Only what is plainly certain is taken: nothing inside an
// alternation, an optional or repeated-zero item, a lookaround or a construct
// the reading does not know; when in doubt there is no piece.
struct TSearchRequiredText
{
    // Empty when no piece is known.
    QString text;
    // Compared without regard to case: then the piece is ASCII without the
    // letters the expression also matches outside ASCII (k and s match U+212A
    // and U+017F), so that comparing bytes without regard to ASCII case is exact.
    bool caseless = false;
    // The piece in UTF-8, in lower case when caseless.
    QByteArray utf8;
    // Every hit holds a line feed or a carriage return ("a\nb", "x[\r\n]+y"): no hit
    // lies within one line.
    bool lineBreak = false;

    bool IsEmpty() const { return text.isEmpty(); }
    bool IsAscii() const;

    // The longest such piece of pattern, read as QRegularExpression reads it
    // (PCRE2 in UTF mode); caseSensitive false is CaseInsensitiveOption. The
    // pattern must be valid.
    static TSearchRequiredText FromPattern(const QString &pattern, bool caseSensitive);
};
