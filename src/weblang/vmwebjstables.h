#pragma once

// The JavaScript word table: keywords, literals and future reserved words. Written
// by scripts/weblang/gen-css-js-tables.py into vmwebjstables.cpp; the index is the
// token id of an EsKey token.

#include <string_view>

namespace vmwebjs {

constexpr int KeywordCount = 58;
extern const std::string_view KeywordNames[KeywordCount];

} // namespace vmwebjs
