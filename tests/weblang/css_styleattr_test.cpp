// CSS declarations inside markup style attribute values: the value is scanned as CSS
// (properties and values, no selectors) and markup takes over again at the closing quote,
// also when the value spans lines or holds a PHP block.

#include "cssjstestsupport.h"
#include "linebyline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using cssjstest::tokens;

namespace {

struct StyleAttrCase
{
    const char *adapter;
    const char *line;
    const char *expected;
};

TEST(CssStyleAttr, ValueIsScannedAsDeclarations)
{
    const std::vector<StyleAttrCase> cases = {
        {"html", "<p style=\"color: red; margin: 0\">x</p>",
         "MLTag:< MLTagName:p MLTagKey:style MLSymbol:= MLTagKeyValueQuoted:\" CssProp:color "
         "CssSymbol:: CssVal:red CssSymbol:; CssProp:margin CssSymbol:: CssValNumber:0 "
         "MLTagKeyValueQuoted:\" MLTag:> MLText:x MLTag:</ MLTagName:p MLTag:>"},
        // Single quotes; a double-quoted CSS string inside stays a string.
        {"html", "<p style='font-family: \"A b\"' id=x>",
         "MLTag:< MLTagName:p MLTagKey:style MLSymbol:= MLTagKeyValueQuoted:' "
         "CssProp:font-family CssSymbol:: CssValString:\"A b\" MLTagKeyValueQuoted:' "
         "MLTagKey:id MLSymbol:= MLTagKeyValue:x MLTag:>"},
        // An unknown property is marked undefined; the next attribute is markup again.
        {"html", "<b style=\"colr: red\" title=\"t\">",
         "MLTag:< MLTagName:b MLTagKey:style MLSymbol:= MLTagKeyValueQuoted:\" "
         "CssPropUndef:colr CssSymbol:: CssVal:red MLTagKeyValueQuoted:\" "
         "MLTagKey:title MLSymbol:= MLTagKeyValueQuoted:\"t\" MLTag:>"},
        // An empty value, and the attribute's own quote ending the value before a string.
        {"html", "<i style=\"\">",
         "MLTag:< MLTagName:i MLTagKey:style MLSymbol:= "
         "MLTagKeyValueQuoted:\" MLTagKeyValueQuoted:\" MLTag:>"},
        {"html", "<i style='content: 'x'>",
         "MLTag:< MLTagName:i MLTagKey:style MLSymbol:= MLTagKeyValueQuoted:' CssProp:content "
         "CssSymbol:: MLTagKeyValueQuoted:' MLTagKey:x MLError:' MLTag:>"},
        // Other attributes stay markup values; XML has no style attribute.
        {"html", "<p class=\"color: red\">",
         "MLTag:< MLTagName:p MLTagKey:class MLSymbol:= "
         "MLTagKeyValueQuoted:\"color: red\" MLTag:>"},
        {"xml", "<p style=\"color: red\">",
         "MLTag:< MLTagName:p MLTagKey:style MLSymbol:= "
         "MLTagKeyValueQuoted:\"color: red\" MLTag:>"},
    };
    for (const StyleAttrCase &c : cases)
        EXPECT_EQ(tokens(c.adapter, c.line), c.expected) << c.line;
}

TEST(CssStyleAttr, ValueSpansLinesAndPhpBlocks)
{
    uint32_t range = 0;
    EXPECT_EQ(tokens("html", "<p style=\"color: red;", -1, 0xFFFFFFFF, &range),
              "MLTag:< MLTagName:p MLTagKey:style MLSymbol:= MLTagKeyValueQuoted:\" "
              "CssProp:color CssSymbol:: CssVal:red CssSymbol:;");
    EXPECT_EQ(tokens("html", "  margin: 0\">x", -1, range),
              "CssProp:margin CssSymbol:: CssValNumber:0 MLTagKeyValueQuoted:\" MLTag:> "
              "MLText:x");

    const char *php = "<p style=\"color: <?php echo $c; ?>\">x";
    const std::string t = tokens("html", php);
    EXPECT_NE(t.find("MLTagKeyValueQuoted:\" CssProp:color CssSymbol::"), std::string::npos) << t;
    EXPECT_NE(t.find("PhpVariable:c"), std::string::npos) << t;
    EXPECT_NE(t.find("MLTagKeyValueQuoted:\" MLTag:> MLText:x"), std::string::npos) << t;

    for (const char *text :
         {"<p style=\"color: red;\n margin: 0\" id=a>x</p>\n<b>", "<p style='a: /* c\n */ b' x>\n",
          "<p style=\"color: <?php\n echo $c;\n ?>; top: 0\">x\n"})
        EXPECT_EQ(weblangtest::checkLineByLine("html", text), "") << text;
}

} // namespace
