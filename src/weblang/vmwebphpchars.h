#pragma once

#include "weblang/vmwebinstance.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Character classes of the PHP lexer. Lines end in a NUL, so look-ahead needs no
// bounds: every test below is false for the NUL.

namespace vmwebphp {

inline bool isBlank(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}
inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
inline bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool isIdentStart(char c)
{
    return isLetter(c) || c == '_' || static_cast<unsigned char>(c) >= 127;
}
inline bool isIdentChar(char c)
{
    return isIdentStart(c) || isDigit(c);
}
inline bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline bool isOctalDigit(char c)
{
    return c >= '0' && c <= '7';
}
inline char toLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

inline bool isBinaryDigit(char c)
{
    return c == '0' || c == '1';
}

// End of the number that starts at pos (a digit, or a "." before a digit): "0x" and
// hex digits, or digits with an optional fraction and exponent. ok is false when a
// part that needs a digit has none ("1.", "0x", "1e"); the end is then where the
// scan stopped.
//
// With `modern` (PHP 7.4 and later) the prefixes "0x", "0b" and "0o" may be written in
// either case, a "_" may stand between two digits of any part ("1_000", "0xFF_FF", but
// not "0x_FF" or "1_"), and a fraction may be empty ("1." and "1.e3" are numbers).
inline int numberEnd(const char *line, int pos, bool &ok, bool modern = false)
{
    ok = true;
    // One or more digits of a class; a "_" joins two of them only in modern numbers.
    auto run = [&](bool (*isD)(char)) {
        if (!isD(line[pos]))
            return ok = false;
        ++pos;
        for (;;) {
            if (isD(line[pos]))
                ++pos;
            else if (modern && line[pos] == '_' && isD(line[pos + 1]))
                pos += 2;
            else
                return true;
        }
    };
    if (line[pos] == '0') {
        const char p = modern ? toLower(line[pos + 1]) : line[pos + 1];
        bool (*prefixed)(char) = nullptr;
        if (p == 'x')
            prefixed = isHexDigit;
        else if (modern && p == 'b')
            prefixed = isBinaryDigit;
        else if (modern && p == 'o')
            prefixed = isOctalDigit;
        if (prefixed) {
            pos += 2;
            run(prefixed);
            return pos;
        }
    }
    if (line[pos] == '.') {
        ++pos;
        run(isDigit);
    } else {
        run(isDigit);
        if (line[pos] == '.') {
            ++pos;
            if (!run(isDigit)) {
                if (!modern)
                    return pos;
                ok = true;
            }
        }
    }
    if (ok && (line[pos] == 'e' || line[pos] == 'E')) {
        ++pos;
        if (line[pos] == '+' || line[pos] == '-')
            ++pos;
        run(isDigit);
    }
    return pos;
}

// Passes the bytes of comment or string text up to the first that the scan must look at
// closer: the line's NUL or one of Stops. 16 bytes at a time where the processor compares
// that many at once: the line's buffer may be read that far past any place up to its NUL
// (TVmWebLineText::Padding), and a block that holds no stop ends before the NUL.
template <char... Stops> inline void skipTo(const char *line, int &run)
{
    int at = run; // in a register: stores through run could alias the line
#ifdef __SSE2__
    static_assert(TVmWebLineText::Padding >= 16);
    for (;;) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + at));
        __m128i hits = _mm_cmpeq_epi8(block, _mm_setzero_si128());
        ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(block, _mm_set1_epi8(Stops)))), ...);
        if (const unsigned mask = unsigned(_mm_movemask_epi8(hits))) {
            run = at + __builtin_ctz(mask);
            return;
        }
        at += 16;
    }
#else
    for (;;) {
        const char c = line[at];
        if (c == 0 || ((c == Stops) || ...))
            break;
        ++at;
    }
    run = at;
#endif
}

} // namespace vmwebphp
