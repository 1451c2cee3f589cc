#pragma once

#include "weblang/vmwebchartable.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Hash value of every 8-bit character for keyword lookup: letters 1..26 (either case),
// digits 27..36, "_" 37, "-" 38, ":" 39, everything else 0.
inline constexpr std::array<uint8_t, 256> VmWebHashValues = vmWebCharTable<uint8_t>(
    [](unsigned c) -> unsigned {
        if (c >= 'A' && c <= 'Z')
            return c - 'A' + 1;
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 1;
        if (c >= '0' && c <= '9')
            return c - '0' + 27;
        return c == '_' ? 37 : c == '-' ? 38 : c == ':' ? 39 : 0;
    });

// Word lookup by hash buckets. The hash of a word is the plain sum of its characters'
// hash values; the dispatch has one entry per hash 0..H (H the largest hash of any word)
// and each entry lists the indexes of the words with that hash in ascending order.
// Built once when the engine is made; a lookup hashes, tests the bound and runs one
// bucket through the table's comparer.
class TVmWebKeywordTable
{
public:
    TVmWebKeywordTable() = default;
    void build(const std::string_view *words, int count);
    // The table a lambda builds, built on first use and kept for the process: every engine
    // copies the same one rather than hashing its word list again. Each call site passes a
    // lambda of its own, so each has a table of its own.
    template<class Build>
    static const TVmWebKeywordTable &once(Build &&build)
    {
        static const TVmWebKeywordTable table = [&] {
            TVmWebKeywordTable t;
            build(t);
            return t;
        }();
        return table;
    }

    static int hash(const char *p, int len)
    {
        int h = 0;
        for (int i = 0; i < len; ++i)
            h += VmWebHashValues[static_cast<unsigned char>(p[i])];
        return h;
    }

    int wordCount() const { return m_count; }
    int maxHash() const { return int(m_offsets.size()) - 2; }
    int dispatchEntries() const { return int(m_offsets.size()) - 1; }
    int nonEmptyBuckets() const;

    // Calls cmp(index) for each word of the bucket of p's hash in ascending index order;
    // gives the first index for which it is true, or -1 (also when the hash is beyond H).
    template<class Compare>
    int find(const char *p, int len, Compare &&cmp) const
    {
        const int h = hash(p, len);
        if (h > maxHash())
            return -1;
        for (uint32_t i = m_offsets[h]; i < m_offsets[h + 1]; ++i) {
            if (cmp(int(m_indexes[i])))
                return int(m_indexes[i]);
        }
        return -1;
    }

    // The indexes of one bucket, for tests and tools.
    std::vector<int> bucket(int h) const;

private:
    int m_count = 0;
    std::vector<uint32_t> m_offsets; // H + 2 entries
    std::vector<uint16_t> m_indexes;
};
