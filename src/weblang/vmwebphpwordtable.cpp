/*
 * Looks a word up in the PHP word table, ignoring ASCII case, and gives its index or -1. The hash
 * is a sum of per-byte values; findHashed joins it with the length into a key, probes a slot table
 * for that key and compares the word with the names listed there that carry the version's bit. The
 * slot table is built from the word table's buckets on the first lookup that passes the range
 * checks, and is only read after that.
 */
#include "weblang/vmwebphpwordtable.h"

#include "weblang/vmwebkeywordtable.h"

#include "weblang/vmwebchartable.h"

#include <map>
#include <memory>
#include <vector>

namespace {

inline unsigned char upper(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
}

// The words of the table once more, keyed by their hash and their length together: a lookup
// looks only at the words of its own length, where a bucket of one hash holds some fifteen
// words of every length. Within a key the words keep their bucket's order.
class TWordsByLength
{
public:
    static constexpr int Bits = 13;
    static constexpr quint32 Size = 1u << Bits;
    static constexpr int MaxLength = 255;

    struct TSlot
    {
        quint32 Key = 0; // 0: empty
        quint16 Start = 0;
        quint16 Count = 0;
    };

    [[gnu::noinline, gnu::cold]] TWordsByLength()
    {
        using T = VmWebPhpWordTable;
        size_t total = 0;
        for (int i = 0; i < T::WordCount; ++i)
            total += T::lengths[i];
        // All names share one buffer and lie in it without terminators, so Upper[i] may be read
        // for lengths[i] bytes and no further.
        UpperNames = std::make_unique<char[]>(total);
        size_t to = 0;
        for (int i = 0; i < T::WordCount; ++i) {
            Upper[i] = UpperNames.get() + to;
            for (int c = 0; c < T::lengths[i]; ++c)
                UpperNames[to++] = char(upper(static_cast<unsigned char>(T::names[i][c])));
        }
        std::map<quint32, std::vector<quint16>> groups;
        for (int h = 0; h <= T::MaxHash; ++h) {
            for (int b = T::bucketStart[h]; b < T::bucketStart[h + 1]; ++b) {
                const quint16 index = T::bucketEntries[b];
                if (T::lengths[index] > 0) // every name is, and no word is shorter
                    groups[key(h, T::lengths[index])].push_back(index);
            }
        }
        quint16 at = 0;
        for (const auto &[k, indexes] : groups) {
            quint32 s = slotOf(k);
            // Linear probing with wrap-around. findHashed has to step the same way, and at least
            // one slot must stay empty, or its search for an unknown key would not end.
            while (Slots[s].Key != 0)
                s = (s + 1) & (Size - 1);
            Slots[s] = {k, at, quint16(indexes.size())};
            for (const quint16 index : indexes)
                Entries[at++] = index;
        }
    }

    // The length takes the low 8 bits, hence MaxLength, and the added 1 keeps 0 free for empty
    // slots: hash 2 with length 3 gives 512 + 3 + 1 = 516.
    static quint32 key(int hash, int length) { return (quint32(hash) << 8 | quint32(length)) + 1; }
    static quint32 slotOf(quint32 key) { return (key * 0x9E3779B1u) >> (32 - Bits); }

    TSlot Slots[Size];
    quint16 Entries[VmWebPhpWordTable::WordCount] = {};
    // Each name in upper case, to be compared with a word upper-cased as it is read.
    const char *Upper[VmWebPhpWordTable::WordCount] = {};
    std::unique_ptr<char[]> UpperNames;
};

constexpr auto kUpper =
    vmWebCharTable<char>([](unsigned c) { return char(c >= 'a' && c <= 'z' ? c - 32 : c); });

// Word indexes and the Start and Count of a slot are stored as quint16.
static_assert(VmWebPhpWordTable::WordCount <= 0xFFFF);

const TWordsByLength &wordsByLength()
{
    static const TWordsByLength words;
    return words;
}

} // namespace

int VmWebPhpWordTable::hash(const char *word, int length)
{
    // Adding stops once the sum has passed MaxHash. Such a result is no full hash, but findHashed
    // turns it away before using it.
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
    if (h > MaxHash || length <= 0 || length > TWordsByLength::MaxLength)
        return -1;
    const TWordsByLength &words = wordsByLength();
    const quint32 key = TWordsByLength::key(h, length);
    quint32 s = TWordsByLength::slotOf(key);
    while (words.Slots[s].Key != key) {
        if (words.Slots[s].Key == 0)
            return -1;
        s = (s + 1) & (TWordsByLength::Size - 1);
    }
    const TWordsByLength::TSlot &slot = words.Slots[s];
    const quint32 versionMask = 1u << (VersionBit + phpVersion);
    for (int e = slot.Start; e < slot.Start + slot.Count; ++e) {
        const int index = words.Entries[e];
        // A name without the version's bit is passed over, so a later entry under the same key can
        // still match.
        if (!(masks[index] & versionMask))
            continue;
        const char *name = words.Upper[index];
        int i = 0;
        while (i < length && kUpper[static_cast<unsigned char>(word[i])] == name[i])
            ++i;
        if (i == length)
            return index;
    }
    return -1;
}
