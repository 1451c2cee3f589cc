// The engine core: range-word accessors, label checksum, line loading, language switches,
// the attribute list and the adapter registry.

#include "linebyline.h"

#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// An engine with one HTML adapter whose scan record is current.
struct Fixture
{
    TVmWebEngine engine;
    TVmWebHtmlSyn html;
    Fixture()
    {
        html.SetEngine(&engine);
        engine.setCurrentInstance(&html.instance());
    }
    uint32_t &range() { return html.instance().Range; }
};

} // namespace

TEST(WebEngine, RangeFieldWritesTouchOnlyTheirBits)
{
    struct Case
    {
        uint32_t before;
        int len;
        int pos;
        uint32_t value;
        uint32_t after;
    } cases[] = {
        {0x00000000, 3, 29, 5, 0xA0000000},
        {0xFFFFFFFF, 3, 29, 0, 0x1FFFFFFF},
        {0xFFFFFFFF, 12, 17, 0, 0xE001FFFF},      // clears exactly bits 17..28
        {0x00000000, 4, 13, 0x1F, 0x0001E000},     // higher value bits dropped
        {0x12345678, 8, 0, 0xAB, 0x123456AB},
        {0x00000000, 32, 0, 0xDEADBEEF, 0xDEADBEEF},
    };
    Fixture f;
    for (const Case &c : cases) {
        f.range() = c.before;
        f.engine.WriteRangeField(c.len, c.pos, c.value);
        EXPECT_EQ(f.range(), c.after) << std::hex << c.before << " " << c.len << "@" << c.pos;
        EXPECT_EQ(f.engine.ReadRangeField(c.len, c.pos), c.value & ((c.len == 32) ? ~0u : ((1u << c.len) - 1)));
    }
    f.range() = 0;
    f.engine.WriteRangeBit(31, true);
    f.engine.WriteRangeBit(0, true);
    EXPECT_EQ(f.range(), 0x80000001u);
    EXPECT_TRUE(f.engine.ReadRangeBit(31));
    EXPECT_FALSE(f.engine.ReadRangeBit(30));
    f.engine.WriteRangeBit(31, false);
    EXPECT_EQ(f.range(), 0x00000001u);
}

TEST(WebEngine, PhpRangeSevenLivesInBit26)
{
    Fixture f;
    f.range() = 0x60000000 | (3u << 23) | (5u << 20) | 0x7u << 17;
    f.engine.WritePhpRange(7);
    EXPECT_EQ(f.engine.ReadPhpRange(), 7);
    EXPECT_EQ(f.engine.ReadRangeField(3, 23), 3u); // untouched
    EXPECT_EQ(f.engine.ReadRangeField(3, 17), 7u);

    // Leaving the heredoc keeps bits 20..22 (part of the old label) but clears 17..19.
    f.engine.WritePhpRange(1);
    EXPECT_EQ(f.engine.ReadPhpRange(), 1);
    EXPECT_FALSE(f.engine.ReadRangeBit(26));
    EXPECT_EQ(f.engine.ReadRangeField(3, 20), 5u);
    EXPECT_EQ(f.engine.ReadRangeField(3, 17), 0u);
    EXPECT_EQ(f.engine.ReadRangeField(3, 29), 3u);
}

TEST(WebEngine, LabelCrc8)
{
    EXPECT_EQ(TVmWebEngine::LabelCrc8(""), 0);
    EXPECT_EQ(TVmWebEngine::LabelCrc8("abc"), 0xE2);
    EXPECT_EQ(TVmWebEngine::LabelCrc8("A"), 199);
    // The register starts at the length modulo 256: 256 characters start from 0.
    const std::string label(256, 'x');
    uint8_t v = 0;
    for (unsigned char b : label)
        v = TVmWebEngine::Crc8Table[v ^ b];
    EXPECT_EQ(TVmWebEngine::LabelCrc8(label), v);
    const uint8_t first[] = {0, 7, 14, 9, 28};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(TVmWebEngine::Crc8Table[i], first[i]);
}

TEST(WebEngine, SetLineBlanksNulsAndTakesTheLanguageFromTheRange)
{
    Fixture f;
    TVmWebInstance &I = f.html.instance();
    f.range() = 0x20000000 | 0x1234;
    f.engine.SetLine(std::string_view("a\0b", 3), 7);
    EXPECT_EQ(I.LineText, "a b");
    EXPECT_EQ(I.Line[3], '\0');
    EXPECT_EQ(I.LineNumber, 7);
    EXPECT_EQ(I.Run, 0);
    EXPECT_EQ(I.CurLanguage, swlCss);
    EXPECT_EQ(I.PrevLanguage, swlCss);
    EXPECT_EQ(I.VendorPropId, -1);
    EXPECT_EQ(f.range(), 0x20001234u); // no state bits cleared

    // A PHP range word keeps its PHP bits, so a comment spanning lines continues.
    f.range() = 0x60000000 | (2u << 23) | 0x55;
    f.engine.SetLine("x", 0);
    EXPECT_EQ(I.CurLanguage, swlPhpML);
    EXPECT_EQ(f.range(), 0x61000055u);
    EXPECT_EQ(I.DefaultCommentAttri, f.engine.PhpCommentAttri);
}

// The line is copied and looked at 16, 8 or 4 bytes at a time, its end again in part: a NUL
// or a byte above ASCII is found wherever it stands, in short and long lines alike.
// A reader that skips whitespace passes the blanks of PHP code (bytes 1..32) without a
// token, several bytes at a time: the token after them, or the line's end, is found
// wherever it stands, at the start of a line and within it.
TEST(WebEngine, PassedBlanksEndWhereverTheTokenAfterThemStands)
{
    Fixture f;
    TVmWebInstance &I = f.html.instance();
    const uint32_t phpCode = (uint32_t(swlPhpML) << vmweb::LanguageShift) | (1u << 23);
    const std::string blanks = std::string(" \t\x01 \x20\x1f", 6);
    const struct
    {
        const char *after;
        uint8_t kind; // of the token after the blanks
    } ends[] = {{"", VmWebEol}, {"!", PhpSymbol}, {"\xc3\xa9", PhpIdentifier}, {"1", PhpNumber}};
    for (size_t k = 0; k <= 40; ++k) {
        std::string run;
        for (size_t i = 0; i < k; ++i)
            run += blanks[i % blanks.size()];
        for (const auto &end : ends) {
            SCOPED_TRACE(testing::Message() << k << " blanks, then \"" << end.after << "\"");
            const std::string indented = run + end.after;
            f.range() = phpCode;
            f.html.SetLine(indented, 0, true);
            EXPECT_EQ(I.TokenKind, end.kind);
            EXPECT_EQ(I.TokenStart, int(k));
            if (k == 0)
                continue; // the bytes after would be part of the name below

            const std::string inside = "$a" + run + end.after;
            f.range() = phpCode;
            f.html.SetLine(inside, 0, true);
            f.html.Next(); // the variable's name
            f.engine.setCurrentInstance(&I);
            f.engine.PhpPassBlanks();
            f.engine.Next();
            EXPECT_EQ(I.TokenKind, end.kind);
            EXPECT_EQ(I.TokenStart, int(2 + k));
        }
    }
}

TEST(WebEngine, SetLineFindsNulsAndHighBytesAtEveryPlace)
{
    Fixture f;
    TVmWebInstance &I = f.html.instance();
    for (size_t n = 1; n <= 40; ++n) {
        for (size_t at = 0; at < n; ++at) {
            SCOPED_TRACE(testing::Message() << "length " << n << ", byte " << at);
            std::string line(n, 'x');
            std::string expected = line;
            line[at] = '\0';
            expected[at] = ' ';
            f.range() = 0;
            f.engine.SetLine(line, 0);
            EXPECT_EQ(I.LineText, expected);
            EXPECT_EQ(I.Line[n], '\0');

            line[at] = '\xc3';
            expected[at] = 'a';
            f.engine.SetLine(line, 0, true);
            EXPECT_EQ(I.LineText, expected);
            f.engine.SetLine(line, 0, false);
            EXPECT_EQ(I.LineText, line);
        }
    }
    // Lines shorter and longer than the one before, in the buffer a line leaves behind:
    // nothing of an earlier line shows, and a NUL ends each.
    const size_t lengths[] = {40, 3, 0, 17, 200, 8, 9, 7, 1, 64};
    char fill = 'A';
    for (const size_t n : lengths) {
        SCOPED_TRACE(testing::Message() << "length " << n);
        std::string line(n, fill++);
        if (n > 2)
            line[n / 2] = '\0';
        std::string expected = line;
        std::replace(expected.begin(), expected.end(), '\0', ' ');
        f.range() = 0;
        f.engine.SetLine(line, 0, true);
        EXPECT_EQ(I.LineText, expected);
        EXPECT_EQ(I.LineText.size(), n);
        EXPECT_EQ(I.Line[n], '\0');
    }
    // A part of its own line, as a caller may hand it back.
    f.engine.SetLine("0123456789abcdefghij", 0);
    f.engine.SetLine(std::string_view(I.LineText).substr(3), 0);
    EXPECT_EQ(I.LineText, "3456789abcdefghij");
    EXPECT_EQ(I.Line, I.LineText.c_str());
}

TEST(WebEngine, NulInsideTagIsScannedAsBlank)
{
    const std::string withNul("<b\0class=x>", 11);
    EXPECT_EQ(weblangtest::describeLine("html", withNul),
              weblangtest::describeLine("html", "<b class=x>"));
}

TEST(WebEngine, ImmediateSwitchRecordsPreviousLanguageAndClearsStateBits)
{
    Fixture f;
    TVmWebInstance &I = f.html.instance();
    f.range() = 0x0001FFFF | (1u << 27);
    f.engine.SetLine("abc", 0);
    f.engine.SetHighlighterType(swlEs, true, false, true);
    EXPECT_EQ(I.CurLanguage, swlEs);
    EXPECT_EQ(I.PrevLanguage, swlML);
    EXPECT_TRUE(I.Switched);
    EXPECT_TRUE(I.AtEnd);
    EXPECT_EQ(f.range(), 0x40000000u | (1u << 27)); // bits 0..16 cleared, PHP bits kept
    EXPECT_EQ(I.DefaultStringAttri, f.engine.EsStringAttri);

    // Into PHP with reset: bits 17..28 cleared, host bits kept.
    f.range() = 0x0001FFFF | 0x1FFE0000;
    f.engine.SetLine("abc", 0);
    f.engine.SetHighlighterType(swlPhpML, true, false, false);
    EXPECT_EQ(f.range(), 0x6001FFFFu);
}

TEST(WebEngine, DeferredSwitchWaitsForNextAndScansAtOnce)
{
    Fixture f;
    TVmWebInstance &I = f.html.instance();
    f.range() = 0;
    f.engine.SetLine("ab", 0);
    f.engine.SetHighlighterType(swlCss, true, true, true);
    EXPECT_EQ(I.CurLanguage, swlML); // nothing changes until the next Next
    EXPECT_EQ(f.range(), 0u);
    f.engine.Next();
    EXPECT_EQ(I.CurLanguage, swlCss);
    EXPECT_TRUE(I.Switched);
    EXPECT_EQ(I.TokenStart, 0);
    EXPECT_GT(I.Run, 0);
    EXPECT_EQ(f.range() >> 29, 1u);

    // SetLine drops a pending switch.
    f.range() = 0;
    f.engine.SetLine("ab", 0);
    f.engine.SetHighlighterType(swlEs, true, true, false);
    f.engine.SetLine("ab", 1);
    f.engine.Next();
    EXPECT_EQ(I.CurLanguage, swlML);
}

TEST(WebEngine, AttributeListIsSortedByNameAndComplete)
{
    TVmWebEngine e;
    ASSERT_EQ(e.attributeCount(), 58);
    for (int i = 1; i < e.attributeCount(); ++i) {
        EXPECT_LT(QString::fromStdString(e.attribute(i - 1)->name())
                      .compare(QString::fromStdString(e.attribute(i)->name()),
                               Qt::CaseInsensitive),
                  0);
    }
    EXPECT_EQ(e.attribute(0)->name(), "Css: Class selector");
    EXPECT_EQ(e.attribute(58), nullptr);
    EXPECT_EQ(e.attribute(-1), nullptr);
    EXPECT_THROW(e.RegisterAttribute(new TVmWebAttribute("ml: comment")),
                 std::invalid_argument);

    // The token-kind table.
    EXPECT_EQ(e.kindAttribute(MLTagName), e.MLTagNameAttri);
    EXPECT_EQ(e.kindAttribute(CssWhitespace), e.CssWhitespaceAttri);
    EXPECT_EQ(e.kindAttribute(EsKey), e.EsKeyAttri);
    EXPECT_EQ(e.kindAttribute(PhpError), e.PhpErrorAttri);
    EXPECT_EQ(e.kindAttribute(VmWebEol), nullptr);
    for (int k = 0; k < VmWebEol; ++k)
        EXPECT_NE(e.kindAttribute(k), nullptr) << k;

    // Defaults recorded for scheme resets.
    EXPECT_EQ(e.MLErrorAttri->style(), TVmWebAttribute::Bold | TVmWebAttribute::Underline);
    EXPECT_EQ(e.MLErrorAttri->defaultStyle(), e.MLErrorAttri->style());
    EXPECT_EQ(e.PhpStringSpecialAttri->background(), TVmWebColor::fromRgb(0xEAEAEA));
    EXPECT_EQ(e.SpecialAttri()->attribute(1)->name(), "Special: Php marker");
    EXPECT_EQ(e.SpecialAttri()->attribute(4), nullptr);

    const std::vector<std::string> here = e.PhpHereDocList();
    ASSERT_EQ(here.size(), 18u);
    EXPECT_TRUE(std::is_sorted(here.begin(), here.end()));
    EXPECT_EQ(here[0], "CONTENT");
}

TEST(WebEngine, AttributeAndOptionChangesReachEveryAdapter)
{
    auto engine = std::make_unique<TVmWebEngine>();
    TVmWebHtmlSyn a;
    TVmWebCssSyn b;
    a.SetEngine(engine.get());
    b.SetEngine(engine.get());
    int na = 0, nb = 0;
    a.addChangeListener([&] { ++na; });
    b.addChangeListener([&] { ++nb; });
    engine->MLTagAttri->setForeground(TVmWebColor::fromRgb(0x123456));
    EXPECT_EQ(na, 1);
    EXPECT_EQ(nb, 1);
    engine->Options()->SetPhpVersion(spvPhp4);
    EXPECT_EQ(na, 2);
    engine->SpecialAttri()->SetOptions(0);
    EXPECT_EQ(nb, 3);

    // Destroying the engine detaches its adapters; they then scan nothing.
    engine.reset();
    EXPECT_EQ(a.Engine(), nullptr);
    EXPECT_EQ(b.Engine(), nullptr);
    a.SetLine("<b>text</b>", 0);
    EXPECT_TRUE(a.GetEol());
    EXPECT_EQ(a.GetAttribCount(), 0);
}
