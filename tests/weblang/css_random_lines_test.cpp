// Random lines built from CSS and JavaScript fragments (a fixed seed, so failures
// repeat): the lexers always move on, never crash, and every line rescans from the range
// word stored for the line before to the tokens of one pass over the whole text, in CSS
// 1, 2.1 and 3, JavaScript, and HTML with embedded style and script.

#include "cssjstestsupport.h"
#include "linebyline.h"

#include "weblang/vmwebbase.h"
#include "weblang/vmweboptions.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::string randomText(unsigned seed)
{
    static const char *const fragments[] = {
        "url(", "rgb(", "rgba(", "rect(", "hsl(", "calc(", "var(--x", "@media ", "@import ",
        "@page ", "@charset ", "@font-face", "@keyframes ", "<style>", "</style>",
        "<script>", "</script>", "/*", "*/", "//", "'", "\"", "!important", "#fff", "-5px",
        "::", ":not(", ":nth-child(", "[a^=", "{", "}", "\\", "/re/g", "if (", "0x", "1e",
        ".5", "color:", "width:", "z-index:", "font:", " / ", "<!--", "-->",
    };
    static const char alphabet[] = "abcdefxyz0123456789 \t-_.#:;,{}()[]<>/*+!'\"\\@%=~^$|?&n`";
    std::mt19937 rng(seed);
    std::string text;
    for (int line = 0; line < 300; ++line) {
        const int len = int(rng() % 70);
        std::string s;
        while (int(s.size()) < len) {
            if (rng() % 10 < 3)
                s += fragments[rng() % (sizeof fragments / sizeof *fragments)];
            else
                s += alphabet[rng() % (sizeof alphabet - 1)];
        }
        text += s + '\n';
    }
    return text;
}

} // namespace

TEST(CssJsRandomLines, RescanFromTheRangeWord)
{
    for (unsigned seed = 1; seed <= 4; ++seed) {
        const std::string text = randomText(seed);
        for (int version : {0, 1, 2}) {
            const weblangtest::AdapterSetup setup = [version](TVmWebBase &a) {
                a.Options()->SetCssVersion(TVmWebCssVersion(version));
            };
            EXPECT_EQ(weblangtest::checkLineByLine("css", text, setup), "")
                << "seed " << seed << " CSS version " << version;
            EXPECT_EQ(weblangtest::checkLineByLine("html", text, setup), "")
                << "seed " << seed << " CSS version " << version;
        }
        EXPECT_EQ(weblangtest::checkLineByLine("js", text), "") << "seed " << seed;
    }
}

// Every token but the end of the line consumes something, so a line of n bytes never
// gives more than n tokens.
TEST(CssJsRandomLines, EveryTokenMovesOn)
{
    const std::string text = randomText(99);
    for (const char *adapter : {"css", "js", "html"}) {
        const weblangtest::Scan s = weblangtest::scanText(adapter, text);
        for (const weblangtest::Token &t : s.tokens)
            ASSERT_LT(t.start, t.end) << adapter << " line " << t.line + 1 << ": "
                                      << weblangtest::splitLines(text)[size_t(t.line)];
    }
}
