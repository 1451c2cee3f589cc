#pragma once

// Word tables of the markup lexer: tags, attributes and entities with their dialect
// masks. The data is generated (scripts/gen-weblang-tables.py) into
// vmwebmltables_data.cpp; the indexes are fixed because the tag index + 1 is kept in the
// range word and handed to other modules.

#include <cstdint>
#include <string_view>

struct TVmWebMLTag
{
    std::string_view name;
    // Bits 0..12: defined in that markup dialect; 29 processing-instruction tag;
    // 30 not a CSS type selector; 31 empty element.
    uint32_t mask;
};

struct TVmWebMLEntity
{
    std::string_view name;
    uint16_t mask; // bits 0..12: defined in that markup dialect
};

// A set of tags by index.
struct TVmWebMLTagSet
{
    uint64_t w[3];
    bool contains(int tag) const { return (w[tag >> 6] >> (tag & 63)) & 1u; }
};

namespace vmweb {
constexpr uint32_t TagEmpty = 1u << 31;
constexpr uint32_t TagNotCssSelector = 1u << 30;
constexpr uint32_t TagPI = 1u << 29;
// Dialects with attribute sets: 0..9 (the XSLT and XML dialects have none).
constexpr int AttrDialects = 10;

extern const TVmWebMLTag MLTags[];
extern const int MLTagCount;
extern const std::string_view MLAttrNames[];
extern const int MLAttrCount;
// Per attribute and dialect 0..9: index into MLTagSets of the tags it is defined on.
extern const uint16_t MLAttrSets[][AttrDialects];
extern const TVmWebMLTagSet MLTagSets[];
extern const int MLTagSetCount;
extern const TVmWebMLEntity MLEntities[];
extern const int MLEntityCount;

constexpr int TagScript = 105;
constexpr int TagStyle = 116;
extern const int AttrLanguage; // index of "language"
} // namespace vmweb
