#pragma once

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

// End of the number that starts at pos (a digit, or a "." before a digit): "0x" and
// hex digits, or digits with an optional fraction and exponent. ok is false when a
// part that needs a digit has none ("1.", "0x", "1e"); the end is then where the
// scan stopped.
inline int numberEnd(const char *line, int pos, bool &ok)
{
    ok = true;
    auto digits = [&] {
        if (!isDigit(line[pos]))
            return ok = false;
        while (isDigit(line[pos]))
            ++pos;
        return true;
    };
    if (line[pos] == '0' && line[pos + 1] == 'x') {
        pos += 2;
        if (!isHexDigit(line[pos])) {
            ok = false;
            return pos;
        }
        while (isHexDigit(line[pos]))
            ++pos;
        return pos;
    }
    if (line[pos] == '.') {
        ++pos;
        digits();
    } else {
        digits();
        if (line[pos] == '.') {
            ++pos;
            if (!digits())
                return pos;
        }
    }
    if (ok && (line[pos] == 'e' || line[pos] == 'E')) {
        ++pos;
        if (line[pos] == '+' || line[pos] == '-')
            ++pos;
        digits();
    }
    return pos;
}

} // namespace vmwebphp
