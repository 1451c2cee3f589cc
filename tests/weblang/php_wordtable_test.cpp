/*
 * Pins down the PHP word table: which entries exist in which version, where they sit, and how a
 * lookup by text finds them. The tests read the table's static arrays directly and compare them
 * with the results of find, which gives an entry's index or -1. They depend on one layout: classic
 * keywords first, classic functions next, then the words appended for the newest version.
 * bucketFind is a plain second lookup over the hash buckets, and the real lookup has to agree with
 * it for names and near misses alike.
 */
#include "weblang/vmwebphpwordtable.h"
#include "weblang/vmwebtypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using T = VmWebPhpWordTable;

constexpr int Php4 = 0;
constexpr int Php5 = 1;
constexpr int Php8 = spvPhp8;

int find(const std::string &word, int version)
{
    return T::find(word.data(), int(word.size()), version);
}

TEST(PhpWordTable, VersionSplitsOfKeywordsAndFunctions)
{
    struct Split
    {
        int from, to;
        bool in4, in5;
        int expected;
    };
    // The keyword rows add up to 83, the index where functions begin, and the function rows to
    // 4318, which ends the classic words at 4401, one past zlib_get_coding_type.
    const Split splits[] = {
        {0, T::KeywordCount, true, true, 64},
        {0, T::KeywordCount, false, true, 17},
        {0, T::KeywordCount, true, false, 2},
        {T::KeywordCount, T::WordCount, true, true, 2736},
        {T::KeywordCount, T::WordCount, false, true, 1531},
        {T::KeywordCount, T::WordCount, true, false, 51},
    };
    for (const Split &s : splits) {
        int n = 0;
        // The function range runs on past the classic words, but an appended word exists in
        // neither PHP 4 nor PHP 5, and no row asks for that pair, so it adds nothing.
        for (int i = s.from; i < s.to; ++i)
            n += T::existsIn(i, Php4) == s.in4 && T::existsIn(i, Php5) == s.in5;
        EXPECT_EQ(n, s.expected) << "range " << s.from << ".." << s.to << " php4=" << s.in4
                                 << " php5=" << s.in5;
    }
    for (int i = 0; i < T::WordCount; ++i) {
        if (i < T::ClassicWordCount) {
            EXPECT_EQ(T::isKeyword(i), i < T::KeywordCount) << T::names[i];
            EXPECT_EQ(T::isFunction(i), i >= T::KeywordCount) << T::names[i];
            EXPECT_TRUE(T::existsIn(i, Php4) || T::existsIn(i, Php5)) << T::names[i];
        } else {
            // Appended words exist in the newest version only, keywords before functions.
            EXPECT_TRUE(T::existsIn(i, Php8) && !T::existsIn(i, Php4) && !T::existsIn(i, Php5))
                << T::names[i];
            EXPECT_TRUE(T::isKeyword(i) || T::isFunction(i)) << T::names[i];
            // The first appended word follows a classic function, so comparing it with its
            // predecessor would fail even when the appended words are in order.
            if (i > T::ClassicWordCount) {
                EXPECT_FALSE(T::isKeyword(i) && T::isFunction(i - 1)) << T::names[i];
            }
        }
        EXPECT_EQ(int(std::strlen(T::names[i])), int(T::lengths[i])) << T::names[i];
    }
}

// Reads the names by index instead of looking the words up, so an entry inserted too early shows
// here even if find still returned a matching index. The samples cover both sides of the keyword
// border, 82 and 83.
TEST(PhpWordTable, FixedIndexesThatOtherCodeComparesWith)
{
    const std::pair<const char *, int> fixed[] = {
        {"__CLASS__", 0},
        {"class", 17},
        {"extends", 39},
        {"function", 45},
        {"global", 46},
        {"implements", 48},
        {"instanceof", 51},
        {"interface", 54},
        {"new", 58},
        {"return", 71},
        {"xor", 82},
        {"__halt_compiler", 83},
        {"array_map", 150},
        {"date_create", 439},
        {"mysql_connect", 2243},
        {"preg_match", 3298},
        {"str_replace", 3876},
        {"strlen", 3940},
        {"zlib_get_coding_type", 4400},
    };
    for (const auto &[name, index] : fixed)
        EXPECT_STREQ(T::names[index], name);
}

TEST(PhpWordTable, KeywordFlagsTellWhatFollows)
{
    const std::pair<const char *, quint32> flags[] = {
        {"class", 1}, {"clone", 1},   {"function", 1},   {"instanceof", 1}, {"interface", 1},
        {"new", 1},   {"extends", 3}, {"implements", 3}, {"echo", 0},       {"return", 0},
    };
    for (const auto &[word, flag] : flags) {
        // A failed lookup must stop the test here, or -1 would go into keywordFlag as an index.
        const int index = find(word, Php5);
        ASSERT_GE(index, 0) << word;
        EXPECT_EQ(T::keywordFlag(index), flag) << word;
    }
    // Counting over the whole table catches a flag set on a word that the list above does not
    // name.
    int flagged = 0;
    for (int i = 0; i < T::WordCount; ++i)
        flagged += T::keywordFlag(i) != 0;
    EXPECT_EQ(flagged, 10) << "only the name-introducing keywords carry a flag: the eight "
                              "older ones, trait and enum";
    for (const char *word : {"trait", "enum"})
        EXPECT_EQ(T::keywordFlag(find(word, Php8)), 1u) << word;
}

TEST(PhpWordTable, LookupHonoursVersionCaseAndOrder)
{
    struct Case
    {
        const char *word;
        int version;
        int expected;
    };
    // The near misses of strlen, one letter short and one too long, show that the whole length
    // must match. cfunction and old_function are the two keywords that PHP 4 alone has, the 2 in
    // the split counts.
    const Case cases[] = {
        {"FUNCTION", Php8, 45},
        {"strlen", Php8, 3940},
        {"echo", Php8, 26},
        {"FUNCTION", Php5, 45},
        {"Function", Php4, 45},
        {"STRLEN", Php5, 3940},
        {"strlen", Php4, 3940},
        {"echo", Php5, 26}, // keyword wins over its function twin
        {"isset", Php4, 55},
        {"try", Php4, -1},
        {"try", Php5, 77},
        {"public", Php4, -1},
        {"clone", Php4, -1},
        {"cfunction", Php5, -1},
        {"cfunction", Php4, 16},
        {"old_function", Php5, -1},
        {"old_function", Php4, 61},
        {"aggregate", Php5, -1},
        {"aggregate", Php4, 89},
        {"array_combine", Php4, -1},
        {"strle", Php5, -1},
        {"strlenx", Php5, -1},
        {"", Php5, -1},
        {"my_own_function", Php5, -1},
        // Hash far past the table: never a word, whatever its letters.
        {"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", Php5, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(find(c.word, c.version), c.expected) << c.word << " php" << 4 + c.version;
    // The exact index is left open; a value above KeywordCount also rules out -1.
    EXPECT_GT(find("array_combine", Php5), T::KeywordCount);
}

TEST(PhpWordTable, EveryEntryIsFoundAtItsOwnIndexUnlessAKeywordShadowsIt)
{
    // The nine words that are both keyword and function resolve to the keyword.
    int shadowed = 0;
    for (int i = 0; i < T::WordCount; ++i) {
        // The lookup needs a version the entry exists in. PHP 5 is tried first, so PHP 4 is used
        // just for words PHP 5 lacks, and the newest version for the appended ones.
        const int version = T::existsIn(i, Php5) ? Php5 : T::existsIn(i, Php4) ? Php4 : Php8;
        const int got = T::find(T::names[i], T::lengths[i], version);
        // Apart from names with a hyphen, another index is accepted only when it is a keyword of
        // the same name: the function entry for echo gives 26.
        if (got != i) {
            if (std::strchr(T::names[i], '-'))
                continue; // a word with "-" is never scanned as one identifier
            EXPECT_TRUE(T::isKeyword(got)) << T::names[i];
            EXPECT_STREQ(T::names[got], T::names[i]);
            ++shadowed;
        }
        // A name that hashed above MaxHash would have no bucket, so the lookup could not reach it.
        EXPECT_LE(T::hash(T::names[i], T::lengths[i]), T::MaxHash);
    }
    EXPECT_EQ(shadowed, 9);
}

// The lookup as the table's buckets define it: the first entry of the word's hash bucket
// that exists in the version and names the word in either case.
int bucketFind(const std::string &word, int version)
{
    const int h = T::hash(word.data(), int(word.size()));
    // This has to come before the buckets are read: the loop uses bucketStart[h + 1], so the
    // largest usable h is MaxHash.
    if (h > T::MaxHash)
        return -1;
    // Folds ASCII letters only, 'a' (97) to 'A' (65); other bytes compare as they are, whatever
    // the locale.
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
    // A bucket is the half-open stretch between two neighbouring starts; equal starts mean it is
    // empty. The first match is returned, so a keyword has to precede its function twin.
    for (int b = T::bucketStart[h]; b < T::bucketStart[h + 1]; ++b) {
        const int index = T::bucketEntries[b];
        // Equal lengths keep names[index][i] inside the entry while the letters are compared
        // below.
        if (!T::existsIn(index, version) || size_t(T::lengths[index]) != word.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < word.size() && same; ++i)
            same = upper(T::names[index][i]) == upper(word[i]);
        if (same)
            return index;
    }
    return -1;
}

// Every name, and words of the same hash and length that are not names (its letters
// swapped or shifted), in every version: found as the buckets find them.
TEST(PhpWordTable, LookupByHashAndLengthFindsWhatTheBucketsHold)
{
    // For strlen this gives strlen, STRLEN, ntrles, tsrlen, and the name with a foreign byte added
    // at either end.
    auto variants = [](std::string name) {
        std::vector<std::string> words{name};
        std::string upper = name;
        for (char &c : upper)
            c = c >= 'a' && c <= 'z' ? char(c - 32) : c;
        words.push_back(upper);
        if (name.size() >= 2) {
            std::swap(name[0], name[name.size() - 1]);
            words.push_back(name); // same hash and length
            // Undoes the swap, so that the words built below start from the real name again.
            std::swap(name[0], name[name.size() - 1]);
            std::string shifted = name; // "b" one up, "a" one down: the same hash
            for (size_t i = 0; i + 1 < shifted.size(); ++i) {
                // Both letters lie strictly between a and z, so one step up and one down stay
                // within the lower-case letters and leave their sum unchanged. A name without such
                // a pair gets no shifted word.
                if (shifted[i] > 'a' && shifted[i] < 'z' && shifted[i + 1] > 'a'
                    && shifted[i + 1] < 'z') {
                    ++shifted[i];
                    --shifted[i + 1];
                    words.push_back(shifted);
                    break;
                }
            }
        }
        // These two are one byte longer than the name, and \xc3 is negative where char is signed,
        // so the hash also meets bytes outside ASCII.
        words.push_back(name + "\x7f");
        words.push_back("\xc3" + name);
        return words;
    };
    for (int i = 0; i < T::WordCount; ++i) {
        for (const std::string &word : variants(std::string(T::names[i], T::lengths[i]))) {
            // Asking in all three versions also covers names that a version lacks, where both
            // lookups must agree on -1 or on a twin.
            for (const int version : {Php4, Php5, Php8})
                ASSERT_EQ(find(word, version), bucketFind(word, version))
                    << word << " php" << 4 + version;
        }
    }
    // 300 does not fit in one byte and would be cut to 44, yet the word must still be rejected.
    const std::string longWord(300, 'a');
    EXPECT_EQ(find(longWord, Php8), -1);
}

TEST(PhpWordTable, NewestVersionHasTheWordsOfCurrentPhp)
{
    // Keywords of PHP 5.3 to 8.3, in the newest version only.
    for (const char *word : {"trait", "yield", "finally", "fn", "match", "enum", "readonly",
                             "insteadof", "goto", "callable", "__TRAIT__", "iterable", "void",
                             "mixed", "never"}) {
        // An index from ClassicWordCount on shows that the word was appended, not inserted among
        // the older ones, which would have moved their indexes.
        const int index = find(word, Php8);
        ASSERT_GE(index, T::ClassicWordCount) << word;
        EXPECT_TRUE(T::isKeyword(index)) << word;
        EXPECT_EQ(find(word, Php5), -1) << word;
    }
    // Older keywords that PHP still has keep their indexes; the ones it dropped are gone.
    for (const auto &[word, index] : std::initializer_list<std::pair<const char *, int>>{
             {"namespace", 57}, {"use", 79}, {"__DIR__", 1}, {"class", 17}, {"xor", 82}})
        EXPECT_EQ(find(word, Php8), index) << word;
    for (const char *word : {"exception", "php_user_filter", "cfunction", "old_function",
                             "boolean", "integer", "double", "real"})
        EXPECT_EQ(find(word, Php8), -1) << word;
    // __halt_compiler is a keyword now, and still the function entry for PHP 4 and 5.
    EXPECT_TRUE(T::isKeyword(find("__halt_compiler", Php8)));
    // Two entries share this name and the version picks one: the function at 83 for PHP 5, an
    // appended keyword for the newest.
    EXPECT_EQ(find("__halt_compiler", Php5), 83);

    // Functions of PHP 8.2: old entries gain the version, new ones are appended.
    for (const char *word : {"strlen", "array_map", "preg_match", "str_replace"}) {
        const int index = find(word, Php8);
        EXPECT_TRUE(index >= T::KeywordCount && index < T::ClassicWordCount) << word;
    }
    for (const char *word : {"str_contains", "array_is_list", "random_bytes", "password_hash",
                             "sodium_crypto_aead_xchacha20poly1305_ietf_decrypt"}) {
        const int index = find(word, Php8);
        ASSERT_GE(index, T::ClassicWordCount) << word;
        EXPECT_TRUE(T::isFunction(index)) << word;
        EXPECT_EQ(find(word, Php5), -1) << word;
    }
    // mysql_connect still has its entry at 2243, so -1 here comes from the version check and not
    // from a missing name.
    for (const char *word : {"mysql_connect", "ereg", "split", "create_function"})
        EXPECT_EQ(find(word, Php8), -1) << word << " was removed from PHP";
}

} // namespace
