#include "weblang/vmwebphpwordtable.h"

#include "weblang/vmwebkeywordtable.h"

namespace {

inline unsigned char upper(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
}

} // namespace

int VmWebPhpWordTable::hash(const char *word, int length)
{
    int h = 0;
    for (int i = 0; i < length && h <= MaxHash; ++i)
        h += VmWebHashValues[static_cast<unsigned char>(word[i])];
    return h;
}

int VmWebPhpWordTable::find(const char *word, int length, int phpVersion)
{
    return findHashed(word, length, hash(word, length), phpVersion);
}

int VmWebPhpWordTable::findHashed(const char *word, int length, int h, int phpVersion)
{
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
        while (i < length && upper(static_cast<unsigned char>(name[i])) ==
                                 upper(static_cast<unsigned char>(word[i])))
            ++i;
        if (i == length)
            return index;
    }
    return -1;
}
