#include "weblang/vmwebphpwordtable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using T = VmWebPhpWordTable;

constexpr int Php4 = 0;
constexpr int Php5 = 1;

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
        for (int i = s.from; i < s.to; ++i)
            n += T::existsIn(i, Php4) == s.in4 && T::existsIn(i, Php5) == s.in5;
        EXPECT_EQ(n, s.expected) << "range " << s.from << ".." << s.to << " php4=" << s.in4
                                 << " php5=" << s.in5;
    }
    for (int i = 0; i < T::WordCount; ++i) {
        EXPECT_EQ(T::isKeyword(i), i < T::KeywordCount) << T::names[i];
        EXPECT_EQ(T::isFunction(i), i >= T::KeywordCount) << T::names[i];
        EXPECT_EQ(int(std::strlen(T::names[i])), int(T::lengths[i])) << T::names[i];
        EXPECT_TRUE(T::existsIn(i, Php4) || T::existsIn(i, Php5)) << T::names[i];
    }
}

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
        const int index = find(word, Php5);
        ASSERT_GE(index, 0) << word;
        EXPECT_EQ(T::keywordFlag(index), flag) << word;
    }
    int flagged = 0;
    for (int i = 0; i < T::WordCount; ++i)
        flagged += T::keywordFlag(i) != 0;
    EXPECT_EQ(flagged, 8) << "only the eight name-introducing keywords carry a flag";
}

TEST(PhpWordTable, LookupHonoursVersionCaseAndOrder)
{
    struct Case
    {
        const char *word;
        int version;
        int expected;
    };
    const Case cases[] = {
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
    EXPECT_GT(find("array_combine", Php5), T::KeywordCount);
}

TEST(PhpWordTable, EveryEntryIsFoundAtItsOwnIndexUnlessAKeywordShadowsIt)
{
    // The nine words that are both keyword and function resolve to the keyword.
    int shadowed = 0;
    for (int i = 0; i < T::WordCount; ++i) {
        const int version = T::existsIn(i, Php5) ? Php5 : Php4;
        const int got = T::find(T::names[i], T::lengths[i], version);
        if (got != i) {
            if (std::strchr(T::names[i], '-'))
                continue; // a word with "-" is never scanned as one identifier
            EXPECT_LT(got, T::KeywordCount) << T::names[i];
            EXPECT_STREQ(T::names[got], T::names[i]);
            ++shadowed;
        }
        EXPECT_LE(T::hash(T::names[i], T::lengths[i]), T::MaxHash);
    }
    EXPECT_EQ(shadowed, 9);
}

} // namespace
