#include "weblang/vmwebkeywordtable.h"

namespace {
constexpr uint8_t hv(unsigned c)
{
    if (c >= 'A' && c <= 'Z')
        return uint8_t(c - 'A' + 1);
    if (c >= 'a' && c <= 'z')
        return uint8_t(c - 'a' + 1);
    if (c >= '0' && c <= '9')
        return uint8_t(c - '0' + 27);
    if (c == '_')
        return 37;
    if (c == '-')
        return 38;
    if (c == ':')
        return 39;
    return 0;
}

struct HashValues
{
    uint8_t v[256];
    constexpr HashValues()
        : v()
    {
        for (unsigned c = 0; c < 256; ++c)
            v[c] = hv(c);
    }
};
constexpr HashValues kHashValues;
} // namespace

const uint8_t VmWebHashValues[256] = {
#define R(n) kHashValues.v[n], kHashValues.v[n + 1], kHashValues.v[n + 2], kHashValues.v[n + 3]
#define R16(n) R(n), R(n + 4), R(n + 8), R(n + 12)
    R16(0), R16(16), R16(32), R16(48), R16(64), R16(80), R16(96), R16(112),
    R16(128), R16(144), R16(160), R16(176), R16(192), R16(208), R16(224), R16(240),
#undef R16
#undef R
};

void TVmWebKeywordTable::build(const std::string_view *words, int count)
{
    m_count = count;
    int maxH = 0;
    std::vector<int> hashes(count);
    for (int i = 0; i < count; ++i) {
        hashes[i] = hash(words[i].data(), int(words[i].size()));
        if (hashes[i] > maxH)
            maxH = hashes[i];
    }
    m_offsets.assign(maxH + 2, 0);
    for (int i = 0; i < count; ++i)
        ++m_offsets[hashes[i] + 1];
    for (int h = 1; h < maxH + 2; ++h)
        m_offsets[h] += m_offsets[h - 1];
    m_indexes.assign(count, 0);
    std::vector<uint32_t> fill(m_offsets.begin(), m_offsets.end() - 1);
    for (int i = 0; i < count; ++i) // ascending index order inside each bucket
        m_indexes[fill[hashes[i]]++] = uint16_t(i);
}

int TVmWebKeywordTable::nonEmptyBuckets() const
{
    int n = 0;
    for (size_t h = 0; h + 1 < m_offsets.size(); ++h) {
        if (m_offsets[h + 1] > m_offsets[h])
            ++n;
    }
    return n;
}

std::vector<int> TVmWebKeywordTable::bucket(int h) const
{
    std::vector<int> out;
    if (h < 0 || h > maxHash())
        return out;
    for (uint32_t i = m_offsets[h]; i < m_offsets[h + 1]; ++i)
        out.push_back(m_indexes[i]);
    return out;
}
