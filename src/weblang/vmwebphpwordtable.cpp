#include "weblang/vmwebphpwordtable.h"

#include <array>

namespace {

constexpr std::array<quint8, 256> makeHashValues()
{
    std::array<quint8, 256> t{};
    for (int c = 'A'; c <= 'Z'; ++c) {
        t[c] = quint8(c - 'A' + 1);
        t[c - 'A' + 'a'] = quint8(c - 'A' + 1);
    }
    for (int c = '0'; c <= '9'; ++c)
        t[c] = quint8(c - '0' + 27);
    t['_'] = 37;
    t['-'] = 38;
    t[':'] = 39;
    return t;
}

constexpr std::array<quint8, 256> hashValues = makeHashValues();

inline unsigned char upper(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
}

} // namespace

int VmWebPhpWordTable::hash(const char *word, int length)
{
    int h = 0;
    for (int i = 0; i < length && h <= MaxHash; ++i)
        h += hashValues[static_cast<unsigned char>(word[i])];
    return h;
}

int VmWebPhpWordTable::find(const char *word, int length, int phpVersion)
{
    const int h = hash(word, length);
    if (h > MaxHash)
        return -1;
    const quint32 versionMask = 1u << (VersionBit + phpVersion);
    for (int b = bucketStart[h]; b < bucketStart[h + 1]; ++b) {
        const int index = bucketEntries[b];
        // Cheap tests first: version and length, then the bytes.
        if (!(masks[index] & versionMask) || lengths[index] != length)
            continue;
        const char *name = names[index];
        int i = 0;
        while (i < length
               && upper(static_cast<unsigned char>(name[i]))
                      == upper(static_cast<unsigned char>(word[i])))
            ++i;
        if (i == length)
            return index;
    }
    return -1;
}
