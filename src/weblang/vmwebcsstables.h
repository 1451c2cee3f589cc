#pragma once

// The CSS vocabulary of the web lexer: properties, value keywords with their
// relation to the properties per CSS version, and special keywords (pseudo-classes,
// at-rules, media types, units). Constant data, written by
// scripts/weblang/gen-css-js-tables.py into vmwebcsstables.cpp. Code insight reads
// the same tables for CSS completion.

#include <cstdint>
#include <string_view>

namespace vmwebcss {

constexpr int PropertyCount = 508;
constexpr int ValueCount = 1217;
constexpr int SpecialCount = 109;
constexpr int RelationBytes = 64;

// Property flag bits; the number-kind mask of the lexer uses the same layout.
enum PropertyFlag : uint32_t {
    FlagCss1 = 1u << 0,
    FlagCss21 = 1u << 1,
    FlagCss3 = 1u << 2,
    FlagList = 1u << 16,        // "," separates list items
    FlagWeightNumber = 1u << 17, // 100, 200 ... 900
    FlagColor = 1u << 18,        // "#" with 3 or 6 hex digits
    FlagString = 1u << 19,
    FlagAnyIdent = 1u << 20,     // unknown words are symbols, not undefined values
    FlagNegInteger = 1u << 21,
    FlagInteger = 1u << 22,
    FlagNegNumber = 1u << 23,
    FlagNumber = 1u << 24,
    FlagNegPercent = 1u << 25,
    FlagPercent = 1u << 26,
    FlagNegLength = 1u << 27,
    FlagLength = 1u << 28,
    FlagTime = 1u << 29,
    FlagFrequency = 1u << 30,
    FlagAngle = 1u << 31,
};

// Special keyword flag bits (besides the version bits 0..2 and the unit kinds 27..31).
enum SpecialFlag : uint32_t {
    SpecialFunctional = 1u << 10, // pseudo-class with an argument list
    SpecialPage = 1u << 11,       // page pseudo-class
    SpecialAtRule = 1u << 12,
    SpecialMedia = 1u << 13,
    SpecialPseudo = 1u << 14,
    SpecialUnitMask = 0xF8000000u,
};

// Sorted alphabetically with "-" left out; the index is the property index (id - 1).
extern const std::string_view PropertyNames[PropertyCount];
extern const uint32_t PropertyFlags[PropertyCount];
// The same at CSS 3, with what css-tree's syntax of the property reaches added.
extern const uint32_t PropertyFlags3[PropertyCount];

// The flags of property index p at a CSS version (0 CSS 1, 1 CSS 2.1, 2 CSS 3).
inline uint32_t propertyFlags(int p, int version)
{
    return version >= 2 ? PropertyFlags3[p] : PropertyFlags[p];
}

extern const std::string_view ValueNames[ValueCount];
// Per value and CSS version (0 CSS 1, 1 CSS 2.1, 2 CSS 3) a bit set: bit p
// (byte p / 8, bit p % 8) = the value goes with property index p; the last bit =
// the value names a function. The sets only grow from one version to the next.
extern const uint8_t ValueRelations[ValueCount][3][RelationBytes];

extern const std::string_view SpecialNames[SpecialCount];
extern const uint32_t SpecialFlags[SpecialCount];

inline bool valueAllowed(int value, int property, int version)
{
    return (ValueRelations[value][version][property >> 3] >> (property & 7)) & 1u;
}

inline bool valueIsFunction(int value)
{
    return ValueRelations[value][0][RelationBytes - 1] & 0x80u;
}

} // namespace vmwebcss
