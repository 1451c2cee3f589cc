// The JavaScript lexer line by line: keywords, strings, comments, numbers, operators,
// regular-expression literals and the choice between a regular expression and a
// division, across lines and inside script elements.

#include "cssjstestsupport.h"

#include "weblang/vmwebadapters.h"
#include "weblang/vmwebbase.h"
#include "weblang/vmwebengine.h"

#include <gtest/gtest.h>

using cssjstest::tokens;

namespace {

// The token listing with the "Es" prefix of the kind names left out.
std::string js(std::string_view line, uint32_t start = 0xFFFFFFFF, uint32_t *end = nullptr)
{
    return cssjstest::shortTokens("js", "Es", line, -1, start, end);
}

struct Case
{
    const char *line;
    const char *expected;
};

} // namespace

TEST(JsLexer, RegularExpressionOrDivision)
{
    const Case cases[] = {
        {"a = b / c / d", "Identifier:a Symbol:= Identifier:b Symbol:/ Identifier:c Symbol:/ "
                          "Identifier:d"},
        {"a = /b+/g", "Identifier:a Symbol:= Symbol:/ String:b+ Symbol:/ String:g"},
        {"x = a[0] / 2 / 3", "Identifier:x Symbol:= Identifier:a Symbol:[ Number:0 Symbol:] "
                             "Symbol:/ Number:2 Symbol:/ Number:3"},
        {"x = f(a) / 2 / 3", "Identifier:x Symbol:= Identifier:f Symbol:( Identifier:a Symbol:) "
                             "Symbol:/ Number:2 Symbol:/ Number:3"},
        {"if (x) /re/.test(s)", "Key:if Symbol:( Identifier:x Symbol:) Symbol:/ String:re "
                                "Symbol:/ Symbol:. Identifier:test Symbol:( Identifier:s Symbol:)"},
        {"while (f(a) / 2) /x/g", "Key:while Symbol:( Identifier:f Symbol:( Identifier:a "
                                  "Symbol:) Symbol:/ Number:2 Symbol:) Symbol:/ String:x "
                                  "Symbol:/ String:g"},
        {"return /re/", "Key:return Symbol:/ String:re Symbol:/"},
        {"x /= 2", "Identifier:x Symbol:/= Number:2"},
        {"this / 2 / true", "Key:this Symbol:/ Number:2 Symbol:/ Key:true"},
        {"'a' / 2, 3 / 4", "String:'a' Symbol:/ Number:2 Symbol:, Number:3 Symbol:/ Number:4"},
        {"i++ / 2", "Identifier:i Symbol:++ Symbol:/ Number:2"},
        {"a.default / 2", "Identifier:a Symbol:. Identifier:default Symbol:/ Number:2"},
        {"x = /a/ / 2", "Identifier:x Symbol:= Symbol:/ String:a Symbol:/ Symbol:/ Number:2"},
        {"/a(b/", "Symbol:/ Error:a(b Symbol:/"},
        {"/[a-z/]+/", "Symbol:/ String:[a-z/]+ Symbol:/"},
        {"/a{2,3}/", "Symbol:/ String:a{2,3} Symbol:/"},
        {"/a{x}/", "Symbol:/ Error:a{x} Symbol:/"},
        {"/\\x4/", "Symbol:/ Error:\\x4 Symbol:/"},
        {"/\\x41\\u0041\\cA/gimsuy", "Symbol:/ String:\\x41\\u0041\\cA Symbol:/ String:gimsuy"},
        {"x = /abc", "Identifier:x Symbol:= Symbol:/ Error:abc"},
        {"x = /", "Identifier:x Symbol:= Error:/"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(js(c.line), c.expected) << c.line;
}

TEST(JsLexer, WordsNumbersAndSymbols)
{
    const Case cases[] = {
        {"function Function FUNCTION $this _a1", "Key:function Identifier:Function "
                                                 "Identifier:FUNCTION Identifier:$this "
                                                 "Identifier:_a1"},
        {"synchronized goto volatile", "Key:synchronized Key:goto Key:volatile"},
        {"0x 0x1F 1.5e-3 1. 1e .5", "Error:0x Number:0x1F Number:1.5e-3 Error:1. Error:1e "
                                    "Number:.5"},
        {"a >>>= b", "Identifier:a Symbol:>> Symbol:>= Identifier:b"},
        {"a !== b === c != d", "Identifier:a Symbol:!== Identifier:b Symbol:=== Identifier:c "
                               "Symbol:!= Identifier:d"},
        {"a <<= b << c <= d", "Identifier:a Symbol:<<= Identifier:b Symbol:<< Identifier:c "
                              "Symbol:<= Identifier:d"},
        {"a && b || c ? d : e", "Identifier:a Symbol:&& Identifier:b Symbol:|| Identifier:c "
                                "Symbol:? Identifier:d Symbol:: Identifier:e"},
        {"a # b @ c `d`", "Identifier:a Error:# Identifier:b Error:@ Identifier:c Error:` "
                          "Identifier:d Error:`"},
        {"x = 'a\\'b' + \"c\\\\\"", "Identifier:x Symbol:= String:'a\\'b' Symbol:+ "
                                  "String:\"c\\\\\""},
        {"x = 'abc", "Identifier:x Symbol:= Error:'abc"},
        {"'", "Error:'"},
        {"a // b", "Identifier:a Comment:// b"},
        {"a /* b */ c", "Identifier:a Comment:/* b */ Identifier:c"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(js(c.line), c.expected) << c.line;
}

TEST(JsLexer, StateAcrossLines)
{
    uint32_t r = 0;
    js("x = 'abc\\", 0xFFFFFFFF, &r);
    EXPECT_EQ(js("def' / 2", r), "String:def' Symbol:/ Number:2");
    js("a = b /* c", 0xFFFFFFFF, &r);
    EXPECT_EQ(js("d */ / e", r), "Comment:d */ Symbol:/ Identifier:e");
    // The operand flag crosses the line end: "/" starting a line after "a" divides.
    js("x = a", 0xFFFFFFFF, &r);
    EXPECT_EQ(js("/ 2", r), "Symbol:/ Number:2");
    js("return", 0xFFFFFFFF, &r);
    EXPECT_EQ(js("/re/", r), "Symbol:/ String:re Symbol:/");
    // So does the head of an if statement.
    js("if (a &&", 0xFFFFFFFF, &r);
    EXPECT_EQ(js("b) /re/", r), "Identifier:b Symbol:) Symbol:/ String:re Symbol:/");
    // A line comment and an unterminated string end with their line.
    js("a // b", 0xFFFFFFFF, &r);
    EXPECT_EQ(js("c", r), "Identifier:c");
    js("x = 'abc", 0xFFFFFFFF, &r);
    EXPECT_EQ(js("d'", r), "Identifier:d Error:'");
}

TEST(JsLexer, EmbeddedInMarkup)
{
    EXPECT_EQ(tokens("html", "<script>var s = 'a</script>'; x</script><b>"),
              "MLTag:< MLTagName:script MLTag:> EsKey:var EsIdentifier:s EsSymbol:= "
              "EsString:'a</script>' EsSymbol:; EsIdentifier:x MLTag:</ MLTagName:script MLTag:> "
              "MLTag:< MLTagName:b MLTag:>");
    // A quote right before "</script" is a lone quote: the element ends there.
    EXPECT_EQ(tokens("html", "<script>s = '</script>"),
              "MLTag:< MLTagName:script MLTag:> EsIdentifier:s EsSymbol:= EsError:' MLTag:</ "
              "MLTagName:script MLTag:>");
    EXPECT_EQ(tokens("html", "<script>// comment </script>"),
              "MLTag:< MLTagName:script MLTag:> EsComment:// comment  MLTag:</ "
              "MLTagName:script MLTag:>");
    EXPECT_EQ(tokens("html", "<script>//</script>"),
              "MLTag:< MLTagName:script MLTag:> EsComment:// MLTag:</ MLTagName:script MLTag:>");
    EXPECT_EQ(tokens("html", "<script>/* a </script>"),
              "MLTag:< MLTagName:script MLTag:> EsComment:/* a  MLTag:</ MLTagName:script "
              "MLTag:>");
    // A script of its own never ends at "</script".
    EXPECT_EQ(tokens("js", "a</script>"),
              "EsIdentifier:a EsSymbol:< EsSymbol:/ EsError:script>");
}

TEST(JsLexer, SymbolIds)
{
    TVmWebEngine engine;
    auto a = vmWebCreateAdapter("js");
    a->SetEngine(&engine);
    a->ResetRange();
    const std::string line = "x = /r/ / (a[0]) + {b: c, d};";
    a->SetLine(line, 0);
    std::string ids;
    while (!a->GetEol()) {
        if (a->GetTokenKind() == EsSymbol)
            ids += std::to_string(a->GetEsSymbolId()) + ' ';
        a->Next();
    }
    EXPECT_EQ(ids, "8 0 1 2 37 35 36 38 18 33 43 41 34 40 ");
}
