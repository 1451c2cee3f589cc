// Lines stitched at random from markup fragments: every adapter covers each line with
// contiguous non-empty tokens, and rescanning line by line matches one pass.

#include "linebyline.h"

#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Openers such as "<!--", "<script>" and "<?php " stand here without their closers, so a construct
// can stay open across lines and make the scan state matter. No fragment holds a line feed, so a
// built line stays one line until the test adds its own.
const char *const kFragments[] = {
    "<", ">", "</", "/>", "<!--", "-->", "--", "-", "<!DOCTYPE html", "\"", "'", "=", " ",
    "\t", "&", "&amp;", "&#", "&#x1F;", "&frac12", ";", "<![CDATA[", "]]>", "]", "<?php ",
    "<?", "?>", "<%", "%>", "{", "}", "{$x}", "{*", "*}", "<script>", "</script>",
    "<script language=php>", "<style>", "</style>", "<br", "<p", "<xml", "<?xml", "a",
    "href", "x:y", "\xC3\xA9", "<b class=", "</b >", "<!", "<!x", "/", "\\", "\r",
    "<SCRIPT language='PHP'>", "</SCRIPT >", "<a title=\"", "<<<EOT", "//", "/*", "*/",
};

std::string randomLine(std::mt19937 &rng)
{
    // Zero is a valid draw and gives an empty line, the one case where a line may have no tokens.
    std::uniform_int_distribution<int> count(0, 12);
    std::uniform_int_distribution<size_t> pick(0, std::size(kFragments) - 1);
    std::string s;
    for (int n = count(rng); n > 0; --n)
        s += kFragments[pick(rng)];
    return s;
}

} // namespace

TEST(WebRandomLines, TokensCoverEveryLineAndRescanAlike)
{
    // The seed is fixed, so a failing document comes back on the next run with the same standard
    // library.
    std::mt19937 rng(12345);
    for (int doc = 0; doc < 40; ++doc) {
        std::string text;
        for (int l = 0; l < 25; ++l)
            text += randomLine(rng) + '\n';
        for (std::string_view adapter : vmWebAdapterNames()) {
            const std::vector<std::string> lines = weblangtest::splitLines(text);
            const weblangtest::Scan s = weblangtest::scanText(adapter, text);
            ASSERT_EQ(s.ranges.size(), lines.size());
            int line = -1;
            int end = 0;
            for (const weblangtest::Token &t : s.tokens) {
                if (t.line != line) {
                    // A new line: the previous one must have been covered to its end.
                    if (line >= 0) {
                        EXPECT_EQ(end, int(lines[line].size())) << adapter << "\n" << text;
                    }
                    for (int skipped = line + 1; skipped < t.line; ++skipped)
                        EXPECT_TRUE(lines[skipped].empty()) << adapter << " line " << skipped;
                    line = t.line;
                    end = 0;
                }
                // Each token must start where the last one ended, so neither gap nor overlap
                // passes.
                EXPECT_EQ(t.start, end) << adapter << " line " << line << ": " << lines[line];
                EXPECT_GT(t.end, t.start) << adapter << " line " << line << ": " << lines[line];
                end = t.end;
            }
            // No later token closes the last line, so its end is checked here.
            if (line >= 0) {
                EXPECT_EQ(end, int(lines[line].size())) << adapter << "\n" << text;
            }
            EXPECT_EQ(weblangtest::checkLineByLine(adapter, text), "") << adapter << "\n"
                                                                        << text;
        }
    }
}
