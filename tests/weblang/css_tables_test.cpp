// The CSS and JavaScript word tables: sizes, order, hashed dispatch bounds, version
// marks, and the generated value-to-property relations.

#include "weblang/vmwebcsstables.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmwebjstables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

// Linear search that returns the first match, or -1 when the name is absent. Many checks below use
// the result directly as an array index, so a name passed there has to exist in its table; only
// the rows that expect -1 or assert on the index first can cope with a missing one.
int indexOf(const std::string_view *names, int count, std::string_view name)
{
    for (int i = 0; i < count; ++i) {
        if (names[i] == name)
            return i;
    }
    return -1;
}

int prop(std::string_view name)
{
    return indexOf(vmwebcss::PropertyNames, vmwebcss::PropertyCount, name);
}

int value(std::string_view name)
{
    return indexOf(vmwebcss::ValueNames, vmwebcss::ValueCount, name);
}

// Collects the names of the properties that accept a value in one CSS version, 0 for CSS 1, 1 for
// 2.1 and 2 for 3, by asking valueAllowed about each property in turn. Being a set, the result
// compares equal to the expected names whatever their table order.
std::set<std::string> propertiesOf(std::string_view v, int version)
{
    std::set<std::string> out;
    const int vi = value(v);
    for (int p = 0; p < vmwebcss::PropertyCount; ++p) {
        if (vmwebcss::valueAllowed(vi, p, version))
            out.insert(std::string(vmwebcss::PropertyNames[p]));
    }
    return out;
}

// Sort key of the word tables: "column-span" becomes "columnspan".
std::string dashless(std::string_view s)
{
    std::string out;
    for (char c : s) {
        if (c != '-')
            out += c;
    }
    return out;
}

} // namespace

TEST(CssTables, SizesOrderAndDispatch)
{
    TVmWebEngine engine;
    // Pairs a table held by the engine with the generated name array it is compared to. The table
    // is held by reference, so the engine is declared first and outlives the rows.
    struct Table
    {
        const TVmWebKeywordTable &table;
        const std::string_view *names;
        int count;
    };
    const Table tables[] = {
        {engine.CssPropertyTable(), vmwebcss::PropertyNames, vmwebcss::PropertyCount},
        {engine.CssValueTable(), vmwebcss::ValueNames, vmwebcss::ValueCount},
        {engine.CssSpecialTable(), vmwebcss::SpecialNames, vmwebcss::SpecialCount},
    };
    for (const Table &t : tables) {
        EXPECT_EQ(t.table.wordCount(), t.count);
        int maxHash = 0;
        for (int i = 0; i < t.count; ++i) {
            const std::string_view n = t.names[i];
            maxHash = std::max(maxHash, TVmWebKeywordTable::hash(n.data(), int(n.size())));
        }
        // The dispatch array is indexed by hash, with one entry for each value from 0 to the
        // largest hash among the words, hence the plus one.
        EXPECT_EQ(t.table.dispatchEntries(), maxHash + 1);
        // Alphabetical with "-" left out ("fullwidth" and "full-width" tie), no duplicates.
        for (int i = 1; i < t.count; ++i) {
            // Less-or-equal, because names that differ only in their dashes give the same key; the
            // check after it tells such a tie from a real duplicate.
            EXPECT_LE(dashless(t.names[i - 1]), dashless(t.names[i])) << t.names[i];
            EXPECT_NE(t.names[i - 1], t.names[i]);
        }
    }
    EXPECT_EQ(vmwebcss::PropertyNames[0], "accent-color");
    EXPECT_EQ(vmwebcss::PropertyNames[vmwebcss::PropertyCount - 1], "zoom");
    // Plain byte order would put "column-span" first, since "-" sorts before "s". With dashes left
    // out, "columns" is a prefix of "columnspan" and comes first.
    EXPECT_LT(prop("columns"), prop("column-span"));
    // The property id shares nine bits of the range word with the vendor mark (511).
    EXPECT_LE(vmwebcss::PropertyCount, 510);
    // RelationBytes * 8 is a number of bits, and the property count has to stay strictly below it,
    // so adding properties can call for a larger RelationBytes.
    EXPECT_LT(vmwebcss::PropertyCount, vmwebcss::RelationBytes * 8);
}

TEST(CssTables, VersionMarks)
{
    int counts[3] = {};
    for (int p = 0; p < vmwebcss::PropertyCount; ++p) {
        // The low three bits say in which versions a property exists, bit 0 for CSS 1 up to bit 2
        // for CSS 3. A property never disappears again, which leaves 7 (since CSS 1), 6 (since
        // 2.1) and 4 (CSS 3 only); a 5 or a 3 would have a gap or an end.
        const uint32_t v = vmwebcss::PropertyFlags[p] & 7u;
        ASSERT_TRUE(v == 7u || v == 6u || v == 4u) << vmwebcss::PropertyNames[p];
        ++counts[v == 7u ? 0 : (v == 6u ? 1 : 2)];
    }
    EXPECT_EQ(counts[0], 53);
    EXPECT_EQ(counts[1], 62);
    // Today's layout, alignment and logical properties are CSS 3; drafts no browser
    // shipped are not properties at all.
    for (const char *name : {"flex", "gap", "grid-template-columns", "aspect-ratio",
                             "margin-inline-start", "user-select", "border-radius"})
        EXPECT_EQ(vmwebcss::PropertyFlags[prop(name)] & 7u, 4u) << name;
    for (const char *name : {"marquee-style", "grid-columns", "nav-index", "target-new"})
        EXPECT_EQ(prop(name), -1) << name;
    EXPECT_TRUE(vmwebcss::PropertyFlags[prop("gap")] & vmwebcss::FlagLength);
    EXPECT_TRUE(vmwebcss::PropertyFlags[prop("grid-template-columns")] & vmwebcss::FlagLength);
    EXPECT_TRUE(vmwebcss::PropertyFlags[prop("accent-color")] & vmwebcss::FlagColor);
    EXPECT_TRUE(vmwebcss::PropertyFlags[prop("will-change")] & vmwebcss::FlagList);
    EXPECT_TRUE(vmwebcss::PropertyFlags[prop("color")] & vmwebcss::FlagColor);
    EXPECT_TRUE(vmwebcss::PropertyFlags[prop("font-family")] & vmwebcss::FlagAnyIdent);
    // Compares the whole upper half of the word, unlike the single-flag checks before it, so a
    // further flag there, such as one for lengths, would fail too.
    EXPECT_EQ(vmwebcss::PropertyFlags[prop("z-index")] & 0xFFFF0000u,
              vmwebcss::FlagNegInteger | vmwebcss::FlagInteger);
    const int px = indexOf(vmwebcss::SpecialNames, vmwebcss::SpecialCount, "px");
    EXPECT_EQ(vmwebcss::SpecialFlags[px], vmwebcss::FlagNegLength | vmwebcss::FlagLength);
    for (const char *unit : {"fr", "vmin", "dvh", "cqw", "rlh"}) {
        const int i = indexOf(vmwebcss::SpecialNames, vmwebcss::SpecialCount, unit);
        // Stops before an index of -1 could read ahead of the array.
        ASSERT_GE(i, 0) << unit;
        EXPECT_EQ(vmwebcss::SpecialFlags[i], vmwebcss::FlagNegLength | vmwebcss::FlagLength);
    }
    const int lang = indexOf(vmwebcss::SpecialNames, vmwebcss::SpecialCount, "lang");
    EXPECT_TRUE(vmwebcss::SpecialFlags[lang] & vmwebcss::SpecialFunctional);
}

// The relations come from the CSS 2.1 grammar and css-tree's syntax data; these rows are
// the ones the lexer's behaviour is described by.
TEST(CssTables, GeneratedRelations)
{
    using S = std::set<std::string>;
    // The parentheses around the set keep the commas inside its braces from splitting the macro's
    // arguments.
    EXPECT_EQ(propertiesOf("bold", 0), (S{"font", "font-weight"}));
    EXPECT_EQ(propertiesOf("bold", 2), (S{"font", "font-weight"}));
    EXPECT_EQ(propertiesOf("serif", 0), (S{"font", "font-family"}));
    EXPECT_EQ(propertiesOf("large", 1), (S{"font", "font-size"}));
    EXPECT_EQ(propertiesOf("underline", 1), (S{"text-decoration"}));
    EXPECT_TRUE(propertiesOf("underline", 2).count("text-decoration-line"));
    EXPECT_EQ(propertiesOf("red", 0),
              (S{"background", "background-color", "border", "border-bottom", "border-color",
                 "border-left", "border-right", "border-top", "color"}));
    EXPECT_TRUE(propertiesOf("red", 1).count("outline-color"));
    EXPECT_TRUE(propertiesOf("red", 2).count("box-shadow"));
    // This row and the next belong together: an empty set alone would not tell a value barred by
    // its version from one that no property accepts.
    EXPECT_TRUE(propertiesOf("aliceblue", 1).empty());
    EXPECT_TRUE(propertiesOf("aliceblue", 2).count("color"));
    EXPECT_EQ(propertiesOf("url", 0),
              (S{"background", "background-image", "list-style", "list-style-image"}));
    EXPECT_TRUE(propertiesOf("url", 1).count("cursor"));
    EXPECT_EQ(propertiesOf("rect", 1), (S{"clip"}));
    EXPECT_EQ(propertiesOf("counter", 1), (S{"content"}));
    EXPECT_TRUE(propertiesOf("inherit", 0).empty());
    // All properties of CSS 2.1 accept it: the 53 and 62 counted in VersionMarks make 115, so
    // these numbers change together.
    EXPECT_EQ(propertiesOf("inherit", 1).size(), 115u);
    EXPECT_TRUE(propertiesOf("translate", 2).count("transform"));
    EXPECT_TRUE(propertiesOf("unset", 1).empty());
    EXPECT_TRUE(propertiesOf("unset", 2).count("flex"));
    EXPECT_TRUE(propertiesOf("space-between", 2).count("justify-content"));
    EXPECT_TRUE(propertiesOf("sticky", 2).count("position"));
    // The sets only grow, and name only properties of their version.
    for (int v = 0; v < vmwebcss::ValueCount; ++v) {
        // Tries each value, property and version. Assertions end the test at the first bad
        // relation instead of reporting what could be thousands.
        for (int p = 0; p < vmwebcss::PropertyCount; ++p) {
            for (int ver = 0; ver < 3; ++ver) {
                if (!vmwebcss::valueAllowed(v, p, ver))
                    continue;
                ASSERT_TRUE(vmwebcss::PropertyFlags[p] & (1u << ver))
                    << vmwebcss::ValueNames[v] << " " << vmwebcss::PropertyNames[p];
                // Version 2 is the last, so there is no later one to compare with. Checking
                // neighbours is enough: allowed in 0 requires 1, and 1 in turn requires 2.
                if (ver < 2) {
                    ASSERT_TRUE(vmwebcss::valueAllowed(v, p, ver + 1))
                        << vmwebcss::ValueNames[v] << " " << vmwebcss::PropertyNames[p];
                }
            }
        }
    }
    int functions = 0;
    for (int v = 0; v < vmwebcss::ValueCount; ++v)
        functions += vmwebcss::valueIsFunction(v);
    EXPECT_EQ(functions, 43);
    EXPECT_TRUE(vmwebcss::valueIsFunction(value("rgba")));
    // Names that are keywords as well as functions need no "(".
    EXPECT_FALSE(vmwebcss::valueIsFunction(value("inset")));
    EXPECT_TRUE(propertiesOf("inset", 2).count("box-shadow"));
    EXPECT_FALSE(vmwebcss::valueIsFunction(value("red")));
}

TEST(JsTables, KeywordTable)
{
    TVmWebEngine engine;
    EXPECT_EQ(engine.EsKeywordTable().wordCount(), 68);
    EXPECT_EQ(engine.EsKeywordTable().dispatchEntries(), 161);
    // These three pin positions in the list, so a word inserted or removed before one of them
    // shifts it and fails here.
    EXPECT_EQ(vmwebjs::KeywordNames[11], "function");
    EXPECT_EQ(vmwebjs::KeywordNames[40], "goto");
    EXPECT_EQ(vmwebjs::KeywordNames[54], "synchronized");
    // Any start above the smallest hash will do. The result means that no keyword hashes to 0
    // through 14.
    int low = 1000;
    for (const std::string_view w : vmwebjs::KeywordNames)
        low = std::min(low, TVmWebKeywordTable::hash(w.data(), int(w.size())));
    EXPECT_EQ(low, 15);
}
