#include "codeinsight/codeuseritemscan.h"

#include "codeinsight/codefilecontainer.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

TCodeUserItemScan::TCodeUserItemScan(const QString &todoPrefix1, const QString &todoPrefix2,
                                     const QString &bugPrefix1, const QString &bugPrefix2)
    : Kinds{MakeKind(todoPrefix1, todoPrefix2, QStringLiteral("todo")),
            MakeKind(bugPrefix1, bugPrefix2, QStringLiteral("bug"))}
{
    for (const Kind &kind : Kinds) {
        for (const QByteArray &word : kind.AsciiWords) {
            if (word.size() < 2) {
                AnyLine = true;
                continue;
            }
            const char letters[2] = {char(uchar(word[0]) | 0x20), char(uchar(word[1]) | 0x20)};
            const QByteArray pair(letters, 2);
            if (!Pairs.contains(pair))
                Pairs << pair;
        }
    }
}

QRegularExpression TCodeUserItemScan::Pattern(const QString &prefix1, const QString &prefix2,
                                              const QString &word)
{
    // A cleared marker finds nothing rather than every comment.
    auto marker = [](const QString &prefix) {
        return prefix.isEmpty() ? QStringLiteral("(?!)") : QRegularExpression::escape(prefix);
    };
    const QString text = QStringLiteral("// ?%1(.+)$|<!-- ?%2(.+)-->|\\*\\s*\\@%3\\s*(.+)$")
                             .arg(marker(prefix1), marker(prefix2), word);
    return QRegularExpression(text, QRegularExpression::CaseInsensitiveOption);
}

TCodeUserItemScan::Kind TCodeUserItemScan::MakeKind(const QString &prefix1,
                                                    const QString &prefix2,
                                                    const QString &word)
{
    Kind kind;
    kind.Pattern = Pattern(prefix1, prefix2, word);
    const QString upperWord = word.toUpper();
    kind.Words << upperWord;
    // A prefix holding the word is found through the word already.
    for (const QString &prefix : {prefix1, prefix2}) {
        const QString upper = prefix.toUpper();
        if (!upper.isEmpty() && !upper.contains(upperWord) && !kind.Words.contains(upper))
            kind.Words << upper;
    }
    for (const QString &word : std::as_const(kind.Words)) {
        bool ascii = true;
        for (const QChar c : word)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            kind.AsciiWords << word.toLatin1();
    }
    return kind;
}

bool TCodeUserItemScan::Match(const QRegularExpression &pattern, const QString &line,
                              QString &text, int &column)
{
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return false;
    for (int group = 1; group <= 3; ++group) {
        const qsizetype start = match.capturedStart(group);
        if (start > 0 && match.capturedLength(group) > 0) {
            text = match.captured(group);
            column = int(start) + 1;
            return true;
        }
    }
    return false;
}

namespace {

#ifdef __SSE2__
// Sixteen bytes of the text from at, the bytes past its end as NULs.
inline __m128i load16(const char *data, qsizetype size, qsizetype at)
{
    if (at + 16 <= size)
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
    alignas(16) char tail[16] = {};
    if (at < size)
        std::memcpy(tail, data + at, size_t(size - at));
    return _mm_load_si128(reinterpret_cast<const __m128i *>(tail));
}
#endif

// One look at a line's bytes answers the scan's first questions: whether the line is plain
// ASCII, holds a marker's first byte ("/", "<" or "*": every marker follows "//", "<!--" or
// "*"), and holds one of pairs (two lower-case bytes side by side, the case bit ignored as
// mayHoldUpper ignores it). Nearly every line of a project is looked at and nearly none
// holds a marker and a word, so the look goes sixteen bytes at a time, all at once.
struct TLineLook
{
    bool Ascii;
    bool Marker;
    bool Pair;
};

TLineLook lookAtLine(const QByteArray &line, const QByteArrayList &pairs)
{
    const char *data = line.constData();
    const qsizetype n = line.size();
    const qsizetype count = std::min<qsizetype>(pairs.size(), 8);
#ifdef __SSE2__
    __m128i firsts[8];
    __m128i seconds[8];
    for (qsizetype p = 0; p < count; ++p) {
        firsts[p] = _mm_set1_epi8(pairs[p][0]);
        seconds[p] = _mm_set1_epi8(pairs[p][1]);
    }
    const __m128i caseBit = _mm_set1_epi8(0x20);
    __m128i any = _mm_setzero_si128();
    __m128i marker = _mm_setzero_si128();
    __m128i found = _mm_setzero_si128();
    for (qsizetype i = 0; i < n; i += 16) {
        const __m128i v = load16(data, n, i);
        any = _mm_or_si128(any, v);
        marker =
            _mm_or_si128(marker, _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('/')),
                                              _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')),
                                                           _mm_cmpeq_epi8(v, _mm_set1_epi8('*')))));
        if (i + 1 < n) {
            const __m128i first = _mm_or_si128(v, caseBit);
            const __m128i second = _mm_or_si128(load16(data, n, i + 1), caseBit);
            for (qsizetype p = 0; p < count; ++p)
                found = _mm_or_si128(found, _mm_and_si128(_mm_cmpeq_epi8(first, firsts[p]),
                                                          _mm_cmpeq_epi8(second, seconds[p])));
        }
    }
    return {_mm_movemask_epi8(any) == 0, _mm_movemask_epi8(marker) != 0,
            _mm_movemask_epi8(found) != 0 || pairs.size() > count};
#else
    uchar any = 0;
    bool marker = false;
    bool found = false;
    for (qsizetype i = 0; i < n; ++i) {
        any |= uchar(data[i]);
        marker = marker || data[i] == '/' || data[i] == '<' || data[i] == '*';
        if (i + 1 < n) {
            for (const QByteArray &pair : pairs)
                found = found ||
                        (char(data[i] | 0x20) == pair[0] && char(data[i + 1] | 0x20) == pair[1]);
        }
    }
    return {any < 0x80, marker, found || pairs.size() > count};
#endif
}

// Whether the line may hold upperWord in either ASCII case: whether two bytes side by side
// match its first two in either case (more bytes than the letters pass, never fewer). The
// places are then compared by containsUpper.
bool mayHoldUpper(const QByteArray &line, const QByteArray &upperWord)
{
    if (upperWord.size() < 2)
        return true;
    const char *data = line.constData();
    const qsizetype n = line.size();
    const char a = char(uchar(upperWord[0]) | 0x20);
    const char b = char(uchar(upperWord[1]) | 0x20);
#ifdef __SSE2__
    const __m128i caseBit = _mm_set1_epi8(0x20);
    __m128i found = _mm_setzero_si128();
    for (qsizetype i = 0; i + 1 < n; i += 16) {
        const __m128i first = _mm_or_si128(load16(data, n, i), caseBit);
        const __m128i second = _mm_or_si128(load16(data, n, i + 1), caseBit);
        found = _mm_or_si128(found, _mm_and_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8(a)),
                                                  _mm_cmpeq_epi8(second, _mm_set1_epi8(b))));
    }
    return _mm_movemask_epi8(found) != 0;
#else
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (char(data[i] | 0x20) == a && char(data[i + 1] | 0x20) == b)
            return true;
    }
    return false;
#endif
}

char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 32) : c;
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// upperWord in line regardless of ASCII case; both are ASCII. Nearly every line of a
// project is tested and nearly none holds the word: the places of its first letter, in
// either case, are found by memchr and only those compared.
bool containsUpper(const QByteArray &line, const QByteArray &upperWord)
{
    const qsizetype n = upperWord.size();
    if (n == 0)
        return true;
    const qsizetype starts = line.size() - n + 1; // the places a match may begin
    if (starts <= 0)
        return false;
    const char *data = line.constData();
    const char upper = upperWord[0];
    const char lower = lowerAscii(upper);
    auto find = [&](char c, qsizetype from) {
        const void *at = std::memchr(data + from, c, size_t(starts - from));
        return at ? static_cast<const char *>(at) - data : starts;
    };
    qsizetype nextUpper = find(upper, 0);
    qsizetype nextLower = lower == upper ? starts : find(lower, 0);
    for (;;) {
        const qsizetype at = std::min(nextUpper, nextLower);
        if (at >= starts)
            return false;
        qsizetype i = 1;
        while (i < n && upperAscii(data[at + i]) == upperWord[i])
            ++i;
        if (i == n)
            return true;
        if (at == nextUpper)
            nextUpper = at + 1 < starts ? find(upper, at + 1) : starts;
        else
            nextLower = at + 1 < starts ? find(lower, at + 1) : starts;
    }
}

} // namespace

bool TCodeUserItemScan::Worth(const QByteArray &line, bool ascii, const Kind &kind,
                              QString &decoded, QString &upper) const
{
    // Toupper of a non-ASCII character may give an ASCII one (U+017F gives "S"), so only
    // plain ASCII lines are tested in their bytes.
    if (ascii) {
        for (const QByteArray &word : kind.AsciiWords) {
            if (mayHoldUpper(line, word) && containsUpper(line, word))
                return true;
        }
        return false;
    }
    if (decoded.isNull())
        decoded = QString::fromUtf8(line);
    if (upper.isNull())
        upper = decoded.toUpper();
    for (const QString &word : kind.Words) {
        if (upper.contains(word))
            return true;
    }
    return false;
}

void TCodeUserItemScan::ScanLine(const QByteArrayList &lines, int i,
                                 TCodeFileContainer *container) const
{
    const QByteArray &bytes = lines.at(i);
    const TLineLook look = lookAtLine(bytes, Pairs);
    if (!look.Marker || (look.Ascii && !look.Pair && !AnyLine))
        return;
    QString line;
    QString upper; // of line, made once for both kinds
    for (int kind = 0; kind < 2; ++kind) {
        const Kind &k = Kinds[kind];
        if (!Worth(bytes, look.Ascii, k, line, upper))
            continue;
        if (line.isNull())
            line = QString::fromUtf8(bytes);
        QString text;
        int column = 0;
        if (!Match(k.Pattern, line, text, column) || text.isEmpty())
            continue;
        TProjectItemEntry entry;
        entry.Kind = kind;
        entry.X = column;
        entry.Y = i + 1;
        entry.Text = text.toUtf8();
        container->GetUserItems(true)->Add(entry);
    }
}

void TCodeUserItemScan::Scan(const QByteArrayList &lines, TCodeFileContainer *container) const
{
    for (int i = 0; i < lines.size(); ++i)
        ScanLine(lines, i, container);
}

void TCodeUserItemScan::Scan(QByteArrayView text, const QByteArrayList &lines,
                             TCodeFileContainer *container) const
{
#ifdef __SSE2__
    if (AnyLine || Pairs.size() > 8 || lines.isEmpty()) {
        Scan(lines, container);
        return;
    }
    // The text is looked at sixteen bytes at a time for a byte above ASCII or one of the
    // pairs; only the lines holding one are looked at further, as Scan(lines) looks at
    // every line.
    __m128i firsts[8];
    __m128i seconds[8];
    const qsizetype count = Pairs.size();
    for (qsizetype p = 0; p < count; ++p) {
        firsts[p] = _mm_set1_epi8(Pairs[p][0]);
        seconds[p] = _mm_set1_epi8(Pairs[p][1]);
    }
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const char *data = text.data();
    const qsizetype n = text.size();
    int line = 0;
    qsizetype at = 0;
    while (at < n) {
        const __m128i v = load16(data, n, at);
        const __m128i first = _mm_or_si128(v, caseBit);
        const __m128i second = _mm_or_si128(load16(data, n, at + 1), caseBit);
        __m128i found = v; // the high bit of a byte above ASCII
        for (qsizetype p = 0; p < count; ++p)
            found = _mm_or_si128(found, _mm_and_si128(_mm_cmpeq_epi8(first, firsts[p]),
                                                      _mm_cmpeq_epi8(second, seconds[p])));
        int mask = _mm_movemask_epi8(found);
        if (n - at < 16)
            mask &= (1 << (n - at)) - 1;
        if (mask == 0) {
            at += 16;
            continue;
        }
        const qsizetype hit = at + qsizetype(__builtin_ctz(unsigned(mask)));
        // The line the byte is in, or the line break before the next line.
        while (line < lines.size() &&
               lines.at(line).constData() - data + lines.at(line).size() <= hit)
            ++line;
        if (line >= lines.size())
            break;
        const qsizetype start = lines.at(line).constData() - data;
        if (start > hit) {
            at = hit + 1;
            continue;
        }
        ScanLine(lines, line, container);
        at = start + lines.at(line).size();
        ++line;
    }
#else
    Q_UNUSED(text);
    Scan(lines, container);
#endif
}
