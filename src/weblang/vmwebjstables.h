#pragma once

// The JavaScript word table: keywords, literals, contextual words and the reserved words
// of the third edition. Written by scripts/weblang/gen-css-js-tables.py into
// vmwebjstables.cpp; the index is the token id of an EsKey token.

#include <cstdint>
#include <string_view>

namespace vmwebjs {

constexpr int KeywordCount = 68;
extern const std::string_view KeywordNames[KeywordCount];

enum KeywordFlag : uint8_t {
    KwReserved = 1, // a keyword of the language today (else scanned as a name)
    KwOperand = 2,  // ends an operand: a "/" after it divides
    // Contextual words: a keyword only where a name, "#", "[", "{", "*", a quote or the
    // line end follows ("let x", "get [k]()", "from 'm'"), and also "(" with KwBeforeParen
    // ("async (x) =>"); a name elsewhere ("function get(", "(set)", "{of: 1}").
    KwBeforeName = 4,
    KwBeforeParen = 8,
    KwNotBeforeAssign = 16, // a name before ":" or an assignment only ("{await: 1}")
};
extern const uint8_t KeywordFlags[KeywordCount];

} // namespace vmwebjs
