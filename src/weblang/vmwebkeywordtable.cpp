/*
 * Builds the word table by a counting sort: words are counted per hash, the counts become start
 * offsets, and the word indexes go into one flat array that lookups slice by hash.
 */
#include "weblang/vmwebkeywordtable.h"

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
    // Slot h + 1 counts hash h, so after the running sum bucket h spans m_offsets[h] to
    // m_offsets[h + 1]: hashes 1, 1, 3 give 0, 0, 2, 2, 3.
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
