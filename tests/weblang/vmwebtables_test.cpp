// The markup word tables and their hash-bucket dispatch.

#include "weblang/vmwebengine.h"
#include "weblang/vmwebmltables.h"

#include "testsupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The keyword hash written out again from its definition.
int wordHash(std::string_view w)
{
    // The hash is a plain sum: letters count 1 to 26 whatever their case, digits 27 to 36, and
    // bytes outside the listed set add nothing. Order does not matter, so "dl" and "ld" both give
    // 4 + 12 = 16 and share a bucket.
    int h = 0;
    for (unsigned char c : w) {
        if (c >= 'A' && c <= 'Z')
            h += c - 'A' + 1;
        else if (c >= 'a' && c <= 'z')
            h += c - 'a' + 1;
        else if (c >= '0' && c <= '9')
            h += c - '0' + 27;
        else if (c == '_')
            h += 37;
        else if (c == '-')
            h += 38;
        else if (c == ':')
            h += 39;
    }
    return h;
}

struct TableFacts
{
    // Slots from hash 0 up to the largest hash, the empty ones included.
    int entries;
    int nonEmpty;
};

TableFacts recompute(const std::vector<std::string_view> &words)
{
    int maxH = 0;
    std::set<int> used;
    for (auto w : words) {
        maxH = std::max(maxH, wordHash(w));
        used.insert(wordHash(w));
    }
    // Slot 0 counts too, hence the extra one: words hashing to 3 and 7 need 8 entries, of which 2
    // are in use.
    return {maxH + 1, int(used.size())};
}

// Every word sits in the bucket of its hash, buckets ascend, nothing is listed twice.
void expectBucketsHold(const TVmWebKeywordTable &t, const std::vector<std::string_view> &words)
{
    int listed = 0;
    // The bucket entries are indexes into the word list, so the caller must pass the words in
    // table order. The hash check ties each index to its bucket, and the sum over the buckets is
    // then held against the number of words.
    for (int h = 0; h <= t.maxHash(); ++h) {
        const std::vector<int> b = t.bucket(h);
        EXPECT_TRUE(std::is_sorted(b.begin(), b.end())) << h;
        for (int i : b)
            EXPECT_EQ(wordHash(words[i]), h) << words[i];
        listed += int(b.size());
    }
    EXPECT_EQ(listed, int(words.size()));
}

} // namespace

TEST(WebTables, HashValuesFollowTheRule)
{
    // All byte values are tried, those above 127 too. They may turn negative as char, but wordHash
    // reads them back as unsigned char.
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(VmWebHashValues[c], wordHash(std::string(1, char(c)))) << c;
    // The second argument is the length. Upper and lower case weigh the same, so the sum is 153.
    EXPECT_EQ(TVmWebKeywordTable::hash("Ab_-:9", 6), 1 + 2 + 37 + 38 + 39 + 36);
}

TEST(WebTables, CountsAndDispatchBoundsMatchTheWordLists)
{
    TVmWebEngine e;
    std::vector<std::string_view> tags, attrs, ents;
    // The words are collected in table order, because the buckets refer to them by position.
    for (int i = 0; i < vmweb::MLTagCount; ++i)
        tags.push_back(vmweb::MLTags[i].name);
    for (int i = 0; i < vmweb::MLAttrCount; ++i)
        attrs.push_back(vmweb::MLAttrNames[i]);
    for (int i = 0; i < vmweb::MLEntityCount; ++i)
        ents.push_back(vmweb::MLEntities[i].name);

    struct Case
    {
        const char *name;
        // The references point into the engine and the local vectors, which must both outlive the
        // loop below.
        const TVmWebKeywordTable &table;
        const std::vector<std::string_view> &words;
        int count;
    } cases[] = {
        {"tags", e.MLTagTable(), tags, 142},
        {"attributes", e.MLAttrTable(), attrs, 300},
        // Every named reference of the HTML standard, plus none beyond it (the HTML 4.01,
        // XHTML and WML names are all among them).
        {"entities", e.MLEntityTable(), ents, 2125},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The literal count guards the word list itself, while the next check holds the table
        // built from it to the same number. A word added to or dropped from a list needs its count
        // changed here.
        EXPECT_EQ(int(c.words.size()), c.count);
        EXPECT_EQ(c.table.wordCount(), c.count);
        const TableFacts f = recompute(c.words);
        EXPECT_EQ(c.table.dispatchEntries(), f.entries);
        EXPECT_EQ(c.table.nonEmptyBuckets(), f.nonEmpty);
        expectBucketsHold(c.table, c.words);
    }
    // The tag table keeps the published dispatch size; HTML5's longer attribute names
    // ("shadowrootcustomelementregistry") widen the attribute one.
    EXPECT_EQ(e.MLTagTable().dispatchEntries(), 129);
    // With 129 entries the largest tag hash is 128, and 52 slots stay empty.
    EXPECT_EQ(e.MLTagTable().nonEmptyBuckets(), 77);
    // The long name above sums to 424, which makes 425 entries.
    EXPECT_EQ(e.MLAttrTable().dispatchEntries(), 425);
    EXPECT_EQ(e.MLAttrTable().nonEmptyBuckets(), 133);
}

TEST(WebTables, OrderAndSampleIndexes)
{
    // Strictly less, so a repeated name fails just as a misplaced one does.
    for (int i = 1; i < vmweb::MLTagCount; ++i)
        EXPECT_LT(vmweb::MLTags[i - 1].name, vmweb::MLTags[i].name);
    for (int i = 1; i < vmweb::MLAttrCount; ++i)
        EXPECT_LT(vmweb::MLAttrNames[i - 1], vmweb::MLAttrNames[i]);
    // The named constants are positions in the sorted tables, so a word inserted ahead of one
    // shifts it and the constant has to follow.
    EXPECT_EQ(vmweb::MLTags[vmweb::TagScript].name, "script");
    EXPECT_EQ(vmweb::MLTags[vmweb::TagStyle].name, "style");
    EXPECT_EQ(vmweb::MLTags[0].name, "a");
    EXPECT_EQ(vmweb::MLTags[141].name, "xml");
    EXPECT_EQ(vmweb::MLAttrNames[0], "abbr");
    EXPECT_EQ(vmweb::MLAttrNames[299], "xmlns");
    EXPECT_EQ(vmweb::MLAttrNames[vmweb::AttrLanguage], "language");

    // Entities: case-blind order, lower case first where two names differ only in case.
    auto index = [](std::string_view n) {
        // The match is exact in case, which keeps "amp" and "AMP" apart.
        for (int i = 0; i < vmweb::MLEntityCount; ++i) {
            if (vmweb::MLEntities[i].name == n)
                return i;
        }
        return -1;
    };
    EXPECT_EQ(index("aacute") + 1, index("Aacute"));
    EXPECT_LT(index("amp"), index("AMP"));
    EXPECT_EQ(vmweb::MLEntities[0].name, "aacute");
    for (int i = 1; i < vmweb::MLEntityCount; ++i) {
        // The length is passed along because a string view need not end in a null character.
        const QString a = QString::fromLatin1(vmweb::MLEntities[i - 1].name.data(),
                                              qsizetype(vmweb::MLEntities[i - 1].name.size()));
        const QString b = QString::fromLatin1(vmweb::MLEntities[i].name.data(),
                                              qsizetype(vmweb::MLEntities[i].name.size()));
        // Equality is allowed here, since "aacute" and "Aacute" compare equal once case is
        // ignored.
        EXPECT_LE(a.compare(b, Qt::CaseInsensitive), 0) << a.toStdString();
    }
}

TEST(WebTables, TellingMasks)
{
    auto tag = [](std::string_view n) {
        for (int i = 0; i < vmweb::MLTagCount; ++i) {
            if (vmweb::MLTags[i].name == n)
                return i;
        }
        return -1;
    };
    // Only the low 13 bits of the mask are compared. The name must be in the table, as a failed
    // lookup gives -1 and would index before its start.
    auto dialects = [&](std::string_view n) { return vmweb::MLTags[tag(n)].mask & 0x1FFFu; };
    EXPECT_EQ(dialects("article"), 1u << 3);
    // Bit n stands for dialect n: here bits 0 and 4 are clear and the other eight up to bit 9 are
    // set.
    EXPECT_EQ(dialects("u"), 0b1111101110u);
    EXPECT_EQ(dialects("main"), 1u << 3);
    EXPECT_EQ(dialects("svg"), 1u << 3);
    EXPECT_EQ(dialects("param"), 0b1110111u); // obsolete in HTML5
    EXPECT_EQ(tag("keygen"), -1);
    EXPECT_EQ(dialects("xml"), 0b1111110000u);
    EXPECT_TRUE(TVmWebEngine::MLTagIsPI(tag("xml")));
    EXPECT_TRUE(TVmWebEngine::MLTagIsEmpty(tag("frame")));
    EXPECT_EQ(dialects("frame"), (1u << 2) | (1u << 6));
    EXPECT_TRUE(TVmWebEngine::MLTagNotCssSelector(tag("head")));
    EXPECT_FALSE(TVmWebEngine::MLTagNotCssSelector(tag("div")));
    EXPECT_FALSE(TVmWebEngine::MLTagIsEmpty(tag("p")));

    auto attr = [](std::string_view n) {
        for (int i = 0; i < vmweb::MLAttrCount; ++i) {
            if (vmweb::MLAttrNames[i] == n)
                return i;
        }
        return -1;
    };
    // Dialects (0..9) in which an attribute is defined on a tag.
    auto on = [&](std::string_view a, std::string_view t) {
        unsigned m = 0;
        // Each dialect is asked in turn and its answer becomes one bit, so "language" on "script"
        // allowed in dialects 1, 2, 5 and 6 gives 0b1100110.
        for (int d = 0; d < vmweb::AttrDialects; ++d) {
            if (TVmWebEngine::MLAttrAllowed(attr(a), tag(t), d))
                m |= 1u << d;
        }
        return m;
    };
    EXPECT_EQ(on("language", "script"), 0b1100110u);
    EXPECT_EQ(on("href", "a"), 0b1111111111u);
    EXPECT_EQ(on("href", "link"), 0b1111111u);
    // Bits 7 to 9 are the WML dialects, so this attribute and tag pair exists in WML alone.
    EXPECT_EQ(on("href", "go"), 0b1110000000u);
    EXPECT_EQ(on("href", "div"), 0u);
    EXPECT_EQ(on("style", "p"), 0b1111111u);
    EXPECT_EQ(on("xml:lang", "p"), 0b1111110000u);
    EXPECT_EQ(on("accesskey", "div"), 1u << 3);
    EXPECT_EQ(on("srcset", "img"), 1u << 3);
    EXPECT_EQ(on("role", "span"), 1u << 3);
    EXPECT_EQ(on("align", "img"), 0b1111100110u); // deprecated since HTML 4.01
    EXPECT_EQ(on("accesskey", "a"), 0b1101111111u); // WML from 1.2 on
    EXPECT_EQ(on("columns", "table"), 0b1110000000u);
    EXPECT_EQ(on("runat", "div"), 0u); // not in the table; the lexer accepts it
    // Dialects end at 9, so 10 must be refused even for a pair that all ten allow.
    EXPECT_FALSE(TVmWebEngine::MLAttrAllowed(attr("href"), tag("a"), 10));

    auto ent = [](std::string_view n) {
        for (int i = 0; i < vmweb::MLEntityCount; ++i) {
            if (vmweb::MLEntities[i].name == n)
                return unsigned(vmweb::MLEntities[i].mask);
        }
        // An unknown name yields an empty mask instead of -1, so it reads as defined in no
        // dialect.
        return 0u;
    };
    EXPECT_EQ(ent("amp"), 0b1111111111u);
    EXPECT_EQ(ent("apos"), 0b1111111000u);
    EXPECT_EQ(ent("frac12"), 0b1111111u); // the HTML standard has it, so HTML5 too
    EXPECT_EQ(ent("euro"), 0b1111111u);
    EXPECT_EQ(ent("AMP"), 1u << 3);
    // The lookup heeds case: "amp" and "AMP" are entries of their own, and this mixed form matches
    // neither.
    EXPECT_EQ(ent("Amp"), 0u);
}

// The tables against the DTDs of w3c-sgml-lib and Python's html.entities.
TEST(WebTables, AgreeWithTheDtdsAndTheEntityList)
{
    const auto r = testsupport::run(
        QStringLiteral("python3"),
        {QStringLiteral(VELMORA_SOURCE_DIR "/scripts/check-weblang-dtd.py")}, 60000);
    // The exit code and output mean something only once the script has ended, so the test stops
    // here otherwise.
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("0 unexplained difference(s)"));
}
