#include "codeinsight/codeuseritemscan.h"

#include "codeinsight/codefilecontainer.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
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
            QByteArray head = word.left(4);
            for (char &c : head)
                c = char(uchar(c) | 0x20);
            if (!Heads.contains(head))
                Heads << head;
        }
    }
    Finder = std::make_shared<const THeadFinder>(Heads);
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
    kind.AllAscii = kind.AsciiWords.size() == kind.Words.size();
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

} // namespace

namespace {

std::atomic<bool> WideSteps{true};

} // namespace

void TCodeUserItemScan::SetWideSteps(bool allowed)
{
    WideSteps = allowed;
}

// Where the heads of the words (their first bytes, lower-case) begin among sixteen bytes,
// the case bit of the bytes ignored as mayHoldUpper ignores it: more places than the words
// pass, never fewer.
class TCodeUserItemScan::THeadFinder
{
public:
    explicit THeadFinder(const QByteArrayList &heads)
        : Count(std::min<qsizetype>(heads.size(), 8))
        , Overflow(heads.size() > 8)
    {
#ifdef __SSE2__
        for (qsizetype h = 0; h < Count; ++h) {
            Length[h] = std::min<qsizetype>(heads[h].size(), 4);
            for (qsizetype j = 0; j < Length[h]; ++j)
                Bytes[h][j] = _mm_set1_epi8(heads[h][j]);
        }
#endif
        Heads = heads;
    }

#ifdef __SSE2__
    // The places from at where a head begins, as a lane mask.
    __m128i Find(const char *data, qsizetype n, qsizetype at) const
    {
        const __m128i caseBit = _mm_set1_epi8(0x20);
        __m128i bytes[4];
        for (int j = 0; j < 4; ++j)
            bytes[j] = _mm_or_si128(load16(data, n, at + j), caseBit);
        __m128i found = _mm_setzero_si128();
        for (qsizetype h = 0; h < Count; ++h) {
            __m128i match = _mm_cmpeq_epi8(bytes[0], Bytes[h][0]);
            for (qsizetype j = 1; j < Length[h]; ++j)
                match = _mm_and_si128(match, _mm_cmpeq_epi8(bytes[j], Bytes[h][j]));
            found = _mm_or_si128(found, match);
        }
        return found;
    }

    // Whether the first two bytes of a head begin among the sixteen bytes from a place,
    // given those and the sixteen from the next place: a look for a third of Find's work
    // that spares it where it would find nothing.
    bool MayFind(__m128i bytes, __m128i next) const
    {
        const __m128i caseBit = _mm_set1_epi8(0x20);
        bytes = _mm_or_si128(bytes, caseBit);
        next = _mm_or_si128(next, caseBit);
        __m128i found = _mm_setzero_si128();
        for (qsizetype h = 0; h < Count; ++h) {
            found = _mm_or_si128(found, _mm_and_si128(_mm_cmpeq_epi8(bytes, Bytes[h][0]),
                                                      _mm_cmpeq_epi8(next, Bytes[h][1])));
        }
        return _mm_movemask_epi8(found) != 0;
    }

    // The first place from at, in steps of a stretch, where the stretch holds a byte above
    // ASCII or begins a head, as Find tells it; the last place whose stretch and the three
    // bytes after it are inside the text if none does. Nearly every stretch of a project
    // holds neither and is passed here, thirty-two bytes at a time where the processor has
    // the instructions for it. Two bytes of a head ("to", "bu") are in nearly every
    // stretch, so the heads are compared whole.
    qsizetype Skip(const char *data, qsizetype n, qsizetype at) const
    {
#if defined(__x86_64__) && defined(__GNUC__)
        if (Avx2)
            return SkipAvx2(data, n, at);
#endif
        const __m128i caseBit = _mm_set1_epi8(0x20);
        for (; at + 19 <= n; at += 16) {
            __m128i bytes[4];
            for (int j = 0; j < 4; ++j)
                bytes[j] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at + j));
            __m128i found = bytes[0];
            for (int j = 0; j < 4; ++j)
                bytes[j] = _mm_or_si128(bytes[j], caseBit);
            for (qsizetype h = 0; h < Count; ++h) {
                __m128i match = _mm_and_si128(_mm_cmpeq_epi8(bytes[0], Bytes[h][0]),
                                              _mm_cmpeq_epi8(bytes[1], Bytes[h][1]));
                for (int j = 2; j < 4; ++j) {
                    if (j < Length[h])
                        match = _mm_and_si128(match, _mm_cmpeq_epi8(bytes[j], Bytes[h][j]));
                }
                found = _mm_or_si128(found, match);
            }
            if (_mm_movemask_epi8(found) != 0)
                break;
        }
        return at;
    }
#endif

    // Whether a head begins at data[i] (n bytes in all).
    bool At(const char *data, qsizetype n, qsizetype i) const
    {
        for (const QByteArray &head : Heads) {
            qsizetype j = 0;
            while (j < head.size() && i + j < n && char(data[i + j] | 0x20) == head[j])
                ++j;
            if (j == head.size())
                return true;
        }
        return false;
    }

    qsizetype Count;
    bool Overflow; // more heads than Find looks for: every place may hold one

private:
#if defined(__x86_64__) && defined(__GNUC__)
    [[gnu::target("avx2")]] qsizetype SkipAvx2(const char *data, qsizetype n, qsizetype at) const
    {
        const __m256i caseBit = _mm256_set1_epi8(0x20);
        __m256i wide[8][4];
        for (qsizetype h = 0; h < Count; ++h) {
            for (int j = 0; j < 4; ++j)
                wide[h][j] = _mm256_broadcastsi128_si256(Bytes[h][j]);
        }
        for (; at + 35 <= n; at += 32) {
            __m256i bytes[4];
            for (int j = 0; j < 4; ++j)
                bytes[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + at + j));
            __m256i found = bytes[0];
            for (int j = 0; j < 4; ++j)
                bytes[j] = _mm256_or_si256(bytes[j], caseBit);
            for (qsizetype h = 0; h < Count; ++h) {
                __m256i match = _mm256_and_si256(_mm256_cmpeq_epi8(bytes[0], wide[h][0]),
                                                 _mm256_cmpeq_epi8(bytes[1], wide[h][1]));
                for (int j = 2; j < 4; ++j) {
                    if (j < Length[h])
                        match = _mm256_and_si256(match, _mm256_cmpeq_epi8(bytes[j], wide[h][j]));
                }
                found = _mm256_or_si256(found, match);
            }
            if (_mm256_movemask_epi8(found) != 0)
                break;
        }
        return at;
    }

    bool Avx2 = WideSteps && __builtin_cpu_supports("avx2");
#endif
    QByteArrayList Heads;
#ifdef __SSE2__
    qsizetype Length[8] = {};
    __m128i Bytes[8][4] = {};
#endif
};

namespace {

// One look at a line's bytes answers the scan's first questions: whether the line is plain
// ASCII, holds a marker's first byte ("/", "<" or "*": every marker follows "//", "<!--" or
// "*"), and may hold one of the words. Nearly every line of a project is looked at and
// nearly none holds a marker and a word, so the look goes sixteen bytes at a time.
struct TLineLook
{
    bool Ascii;
    bool Marker;
    bool Head;
};

TLineLook lookAtLine(const QByteArray &line, const TCodeUserItemScan::THeadFinder &heads)
{
    const char *data = line.constData();
    const qsizetype n = line.size();
#ifdef __SSE2__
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
        if (i + 1 < n)
            found = _mm_or_si128(found, heads.Find(data, n, i));
    }
    return {_mm_movemask_epi8(any) == 0, _mm_movemask_epi8(marker) != 0,
            _mm_movemask_epi8(found) != 0 || heads.Overflow};
#else
    uchar any = 0;
    bool marker = false;
    bool found = false;
    for (qsizetype i = 0; i < n; ++i) {
        any |= uchar(data[i]);
        marker = marker || data[i] == '/' || data[i] == '<' || data[i] == '*';
        found = found || heads.At(data, n, i);
    }
    return {any < 0x80, marker, found};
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

// Whether the line holds one of the characters whose upper case holds ASCII letters: "ß"
// gives "SS", "ı" "I", "ſ" "S", "ŉ" "ʼN", "ǰ" "J̌", U+1E96-U+1E9A "H̱" to "Aʾ", the Latin
// ligatures U+FB00-U+FB06 "FF" to "ST". Every other character's upper case is no ASCII at
// all, so a line without these holds an ASCII word in its upper case where its bytes hold
// it in either case; bytes that are no UTF-8 decode to U+FFFD and leave the ASCII alone.
bool upperMayGiveAscii(const QByteArray &line)
{
    const auto *p = reinterpret_cast<const uchar *>(line.constData());
    const qsizetype n = line.size();
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (p[i] < 0xC3)
            continue;
        const uchar b = p[i + 1];
        const uchar c = i + 2 < n ? p[i + 2] : 0;
        switch (p[i]) {
        case 0xC3: // U+00DF
            if (b == 0x9F)
                return true;
            break;
        case 0xC4: // U+0131
            if (b == 0xB1)
                return true;
            break;
        case 0xC5: // U+0149, U+017F
            if (b == 0x89 || b == 0xBF)
                return true;
            break;
        case 0xC7: // U+01F0
            if (b == 0xB0)
                return true;
            break;
        case 0xE1: // U+1E96 to U+1E9A
            if (b == 0xBA && c >= 0x96 && c <= 0x9A)
                return true;
            break;
        case 0xEF: // U+FB00 to U+FB06
            if (b == 0xAC && c >= 0x80 && c <= 0x86)
                return true;
            break;
        default:
            break;
        }
    }
    return false;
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
    // Toupper of a non-ASCII character may give ASCII ones (U+017F gives "S"), so only
    // lines without such characters are tested in their bytes.
    if (ascii || (kind.AllAscii && !upperMayGiveAscii(line))) {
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

bool TCodeUserItemScan::UpperHolds(const QByteArray &line, const QByteArray &upperWord)
{
    if (upperMayGiveAscii(line))
        return QString::fromUtf8(line).toUpper().contains(QLatin1String(upperWord));
    return mayHoldUpper(line, upperWord) && containsUpper(line, upperWord);
}

void TCodeUserItemScan::ScanLine(const QByteArrayList &lines, int i,
                                 TCodeFileContainer *container) const
{
    const QByteArray &bytes = lines.at(i);
    const TLineLook look = lookAtLine(bytes, *Finder);
    if (!look.Marker || (look.Ascii && !look.Head && !AnyLine))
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
    const THeadFinder &heads = *Finder;
    if (AnyLine || heads.Overflow || lines.isEmpty()) {
        Scan(lines, container);
        return;
    }
    // The text is passed in long steps up to a byte above ASCII or the head of a word, and
    // then looked at sixteen bytes at a time; only the lines holding one are looked at
    // further, as Scan(lines) looks at every line.
    const char *data = text.data();
    const qsizetype n = text.size();
    int line = 0;
    qsizetype at = 0;
    while (at < n) {
        at = heads.Skip(data, n, at);
        // Whole loads while seventeen bytes are left, else with the bytes past the end as NULs.
        const bool inside = at + 17 <= n;
        const __m128i v = inside ? _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at))
                                 : load16(data, n, at);
        const __m128i next =
            inside ? _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at + 1))
                   : load16(data, n, at + 1);
        // the high bit of a byte above ASCII, or the head of a word: the line is looked at
        // whole by ScanLine
        const __m128i found =
            heads.MayFind(v, next) ? _mm_or_si128(v, heads.Find(data, n, at)) : v;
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
