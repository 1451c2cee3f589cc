#pragma once

#include <array>
#include <cstdint>

// A 256-entry table of one value per 8-bit character, computed at compile time.
template<class T, class F>
constexpr std::array<T, 256> vmWebCharTable(F valueOf)
{
    std::array<T, 256> t{};
    for (unsigned c = 0; c < 256; ++c)
        t[c] = T(valueOf(c));
    return t;
}
