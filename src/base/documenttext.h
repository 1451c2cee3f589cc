#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Bytes of a document file to editor text and back: encoding and byte-order-mark
// detection, line-break styles, timestamp comments and trimming on save.
// Editor text always separates lines with "\n"; the style says what is written.

enum TDocumentEncoding {
    encUtf8 = 0,
    encUtf16LE = 1,
    encUtf16BE = 2,
    encAnsi = 3,
};

enum TLineBreakStyle {
    lbWindows = 0, // CR LF
    lbUnix = 1,    // LF
    lbMac = 2,     // CR
    lbUnicode = 3, // U+2028, only ever brought in by a loaded file
};

enum TTrimMode {
    trimBoth = 0,
    trimLeft = 1,
    trimRight = 2,
};

struct TTextLoadOptions
{
    bool detectEncoding = true;   // " Encoding Types  "
    int defaultEncoding = encUtf8;
    int defaultLineBreak = lbWindows;
    bool defaultWithBom = false;  // "Save with BOM"
    bool forceUtf8 = false;       // "Load as UTF-8"
    int codePage = 0;             // 0: the active code page
};

// A line whose break is not the document's style (0-based line number).
struct TLineBreakAt
{
    qsizetype line = 0;
    int style = lbWindows;
    friend bool operator==(const TLineBreakAt &, const TLineBreakAt &) = default;
};
using TLineBreaks = QList<TLineBreakAt>; // ascending by line

struct TDecodedText
{
    QString text;          // lines joined by "\n"; a final break leaves an empty last line
    int encoding = encAnsi;
    bool withBom = false;
    int lineBreak = lbWindows; // the most frequent break; the default when there is none
    TLineBreaks otherBreaks;   // lines that end in another break, kept as they were
    // Not text: NUL bytes outside UTF-16, or 8-bit text with control bytes that no
    // text file holds. Such a file opens only when the user says so.
    bool binary = false;
};

struct TEncodedText
{
    QByteArray bytes;
    bool lossless = true;   // false: a character has no byte in the ANSI code page
    qsizetype firstBad = -1; // index in the text of the first such character
};

namespace DocumentText {

// The UTF-8 test over at most 16384 bytes from `from`: true at the first well-formed
// multi-byte sequence (or a leading EF BB BF, which sets *withBom), false at the first
// malformed one and for pure 7-bit text.
bool IsUtf8(const QByteArray &data, qsizetype from = 0, bool *withBom = nullptr);

// UTF-8 when the UTF-8 test holds; UTF-16 with a mark for FF FE / FE FF; else ANSI.
int GuessEncoding(const QByteArray &data, qsizetype from = 0, bool *withBom = nullptr);

// Splits at CR LF, LF, CR and U+2028 into "\n"-separated text and tells the style:
// the most frequent break (on a tie the lower style number); *style is left as it is
// when there is no break. Lines ending in another break go to *others when given.
QString SplitLines(const QString &raw, int *style, TLineBreaks *others = nullptr);

// Decodes a whole file the way a document loads it.
TDecodedText Decode(const QByteArray &data, const TTextLoadOptions &options);

// Encodes "\n"-separated editor text. With detectEncoding off the text is written as
// ANSI without a mark whatever encoding is given. Lines listed in others end in
// their own break instead of lineBreak.
TEncodedText Encode(const QString &text, int encoding, bool withBom, int lineBreak,
                    bool detectEncoding = true, int codePage = 0,
                    const TLineBreaks &others = {});

// Replaces every timestamp comment of a line with `now`; the first match decides the
// form. Answers the line unchanged when there is none.
QString RefreshTimestamps(const QString &line, const QString &now);

// Removes characters up to and including the blank (code 32 and below).
QString TrimLine(const QString &line, int mode);

// The text written into timestamp comments: short date, a blank, long time.
QString TimestampText(const QDateTime &moment);

} // namespace DocumentText
