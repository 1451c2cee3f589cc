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

struct JsCase
{
    const char *line;
    const char *expected;
};

} // namespace

TEST(JsLexer, RegularExpressionOrDivision)
{
    const JsCase cases[] = {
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
        // A brace that starts no quantifier is a character of its own.
        {"/a{x}/", "Symbol:/ String:a{x} Symbol:/"},
        {"/\\${/", "Symbol:/ String:\\${ Symbol:/"},
        {"(/{{/, /#{/, /}}/, /a{2/, /a{2,/)",
         "Symbol:( Symbol:/ String:{{ Symbol:/ Symbol:, Symbol:/ String:#{ Symbol:/ Symbol:, "
         "Symbol:/ String:}} Symbol:/ Symbol:, Symbol:/ String:a{2 Symbol:/ Symbol:, Symbol:/ "
         "String:a{2, Symbol:/ Symbol:)"},
        // After a token that cannot end an operand a regular expression starts, whatever
        // its first character; after an operand "/=" divides and assigns.
        {"s.split( /=/ )", "Identifier:s Symbol:. Identifier:split Symbol:( Symbol:/ String:= "
                           "Symbol:/ Symbol:)"},
        {"x = /=>/g", "Identifier:x Symbol:= Symbol:/ String:=> Symbol:/ String:g"},
        {"typeof /=/", "Key:typeof Symbol:/ String:= Symbol:/"},
        {"case /=a/:", "Key:case Symbol:/ String:=a Symbol:/ Symbol::"},
        {"a ? /=/ : [/=/, !/=/]", "Identifier:a Symbol:? Symbol:/ String:= Symbol:/ Symbol:: "
                                  "Symbol:[ Symbol:/ String:= Symbol:/ Symbol:, Symbol:! "
                                  "Symbol:/ String:= Symbol:/ Symbol:]"},
        {"} /=/.test(s)", "Symbol:} Symbol:/ String:= Symbol:/ Symbol:. Identifier:test "
                          "Symbol:( Identifier:s Symbol:)"},
        {"a[0] /= f(x) /= 2", "Identifier:a Symbol:[ Number:0 Symbol:] Symbol:/= Identifier:f "
                              "Symbol:( Identifier:x Symbol:) Symbol:/= Number:2"},
        // Without two hexadecimal digits "\x" is the letter x, as browsers read a pattern
        // without the "u" flag.
        {"/\\x4/", "Symbol:/ String:\\x4 Symbol:/"},
        {"/\\\\(?:[ntvfa\\\\\"]|[0-7]{1,3}|\\x[a-fA-F\\d]{1,2}|)/",
         "Symbol:/ String:\\\\(?:[ntvfa\\\\\"]|[0-7]{1,3}|\\x[a-fA-F\\d]{1,2}|) Symbol:/"},
        {"/\\x41\\u0041\\cA/gimsuy", "Symbol:/ String:\\x41\\u0041\\cA Symbol:/ String:gimsuy"},
        {"x = /abc", "Identifier:x Symbol:= Symbol:/ Error:abc"},
        {"x = /", "Identifier:x Symbol:= Error:/"},
    };
    for (const JsCase &c : cases)
        EXPECT_EQ(js(c.line), c.expected) << c.line;
}

TEST(JsLexer, WordsNumbersAndSymbols)
{
    const JsCase cases[] = {
        {"function Function FUNCTION $this _a1", "Key:function Identifier:Function "
                                                 "Identifier:FUNCTION Identifier:$this "
                                                 "Identifier:_a1"},
        {"0x 0x1F 1.5e-3 1. 1e .5", "Error:0x Number:0x1F Number:1.5e-3 Number:1. Error:1e "
                                    "Number:.5"},
        {"a >>>= b", "Identifier:a Symbol:>> Symbol:>= Identifier:b"},
        {"a !== b === c != d", "Identifier:a Symbol:!== Identifier:b Symbol:=== Identifier:c "
                               "Symbol:!= Identifier:d"},
        {"a <<= b << c <= d", "Identifier:a Symbol:<<= Identifier:b Symbol:<< Identifier:c "
                              "Symbol:<= Identifier:d"},
        {"a && b || c ? d : e", "Identifier:a Symbol:&& Identifier:b Symbol:|| Identifier:c "
                                "Symbol:? Identifier:d Symbol:: Identifier:e"},
        {"a # b @ c", "Identifier:a Error:# Identifier:b Error:@ Identifier:c"},
        {"x = 'a\\'b' + \"c\\\\\"", "Identifier:x Symbol:= String:'a\\'b' Symbol:+ "
                                  "String:\"c\\\\\""},
        {"x = 'abc", "Identifier:x Symbol:= Error:'abc"},
        {"'", "Error:'"},
        {"a // b", "Identifier:a Comment:// b"},
        {"a /* b */ c", "Identifier:a Comment:/* b */ Identifier:c"},
    };
    for (const JsCase &c : cases)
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

// The symbol ids of a line, each followed by a space.
static std::string symbolIds(const std::string &line)
{
    TVmWebEngine engine;
    auto a = vmWebCreateAdapter("js");
    a->SetEngine(&engine);
    a->ResetRange();
    a->SetLine(line, 0);
    std::string ids;
    while (!a->GetEol()) {
        if (a->GetTokenKind() == EsSymbol)
            ids += std::to_string(a->GetEsSymbolId()) + ' ';
        a->Next();
    }
    return ids;
}

TEST(JsLexer, SymbolIds)
{
    const std::pair<std::string, std::string> cases[] = {
        {"x = /r/ / (a[0]) + {b: c, d};", "8 0 1 2 37 35 36 38 18 33 43 41 34 40 "},
        // The later editions' symbols and the template's own braces.
        {"`${ {} }` ?. ?? ?\?= ** **= => ... &&= ||=", "58 33 34 59 49 50 51 52 53 54 55 56 57 "},
    };
    for (const auto &[line, ids] : cases)
        EXPECT_EQ(symbolIds(line), ids) << line;
}

TEST(JsLexer, WordsOfLaterEditions)
{
    const JsCase cases[] = {
        {"let const class async await yield of static get set null true false",
         "Key:let Key:const Key:class Key:async Key:await Key:yield Key:of Key:static Key:get "
         "Key:set Key:null Key:true Key:false"},
        {"import a from 'b'; export { a as c }", "Key:import Identifier:a Key:from String:'b' "
                                                 "Symbol:; Key:export Symbol:{ Identifier:a "
                                                 "Key:as Identifier:c Symbol:}"},
        // A contextual word before a property key's ":" or an assignment is a name.
        {"x = {get: f, set : g}; of = 1; let y", "Identifier:x Symbol:= Symbol:{ Identifier:get "
                                                 "Symbol:: Identifier:f Symbol:, Identifier:set "
                                                 "Symbol:: Identifier:g Symbol:} Symbol:; "
                                                 "Identifier:of Symbol:= Number:1 Symbol:; "
                                                 "Key:let Identifier:y"},
        // ... and so is one that no name follows.
        {"async x => f(async, of)", "Key:async Identifier:x Symbol:=> Identifier:f Symbol:( "
                                    "Identifier:async Symbol:, Identifier:of Symbol:)"},
        {"function get(set) {}", "Key:function Identifier:get Symbol:( Identifier:set "
                                 "Symbol:) Symbol:{ Symbol:}"},
        {"class A { static #n; get [k]() {} }", "Key:class Identifier:A Symbol:{ Key:static "
                                                "Identifier:#n Symbol:; Key:get Symbol:[ "
                                                "Identifier:k Symbol:] Symbol:( Symbol:) "
                                                "Symbol:{ Symbol:} Symbol:}"},
        // Reserved in the third edition only: plain names today.
        {"synchronized goto volatile int double", "Identifier:synchronized Identifier:goto "
                                                  "Identifier:volatile Identifier:int "
                                                  "Identifier:double"},
        // After a literal or a word that is mostly a name, "/" divides ...
        {"null / 2 / get", "Key:null Symbol:/ Number:2 Symbol:/ Key:get"},
        {"int / 2 / x", "Identifier:int Symbol:/ Number:2 Symbol:/ Identifier:x"},
        // ... after an operator word it opens a regular expression.
        {"yield /a/g", "Key:yield Symbol:/ String:a Symbol:/ String:g"},
        {"await /a/", "Key:await Symbol:/ String:a Symbol:/"},
        // A keyword after "?." or "." is a member name.
        {"a?.default / 2", "Identifier:a Symbol:?. Identifier:default Symbol:/ Number:2"},
        {"#priv in this.#x", "Identifier:#priv Key:in Key:this Symbol:. Identifier:#x"},
    };
    for (const JsCase &c : cases)
        EXPECT_EQ(js(c.line), c.expected) << c.line;
}

TEST(JsLexer, OperatorsAndNumbersOfLaterEditions)
{
    const JsCase cases[] = {
        {"a?.b ?? c ?\?= d ** e **= f", "Identifier:a Symbol:?. Identifier:b Symbol:?? "
                                       "Identifier:c Symbol:?\?= Identifier:d Symbol:** "
                                       "Identifier:e Symbol:**= Identifier:f"},
        {"(...x) => y &&= z ||= w", "Symbol:( Symbol:... Identifier:x Symbol:) Symbol:=> "
                                    "Identifier:y Symbol:&&= Identifier:z Symbol:||= "
                                    "Identifier:w"},
        // "?." before a digit is a conditional and a number.
        {"a?.5:1", "Identifier:a Symbol:? Number:.5 Symbol:: Number:1"},
        {"10n 0b1010 0o17 0xFFn 0B1 0O7", "Number:10n Number:0b1010 Number:0o17 Number:0xFFn "
                                          "Number:0B1 Number:0O7"},
        {"1_000_000 0.5e1_0 0x_1 1__0 1_", "Number:1_000_000 Number:0.5e1_0 Error:0x_1 "
                                           "Error:1__0 Error:1_"},
        {"0b2 0o8 1.5n 3in 1.x", "Error:0b2 Error:0o8 Error:1.5n Error:3in Error:1.x"},
        {"/a/dgimsuyv", "Symbol:/ String:a Symbol:/ String:dgimsuyv"},
    };
    for (const JsCase &c : cases)
        EXPECT_EQ(js(c.line), c.expected) << c.line;
}

TEST(JsLexer, TemplateLiterals)
{
    const JsCase cases[] = {
        {"x = `a${b}c` / 2", "Identifier:x Symbol:= String:`a Symbol:${ Identifier:b Symbol:} "
                             "String:c` Symbol:/ Number:2"},
        {"``", "String:``"},
        {"`${a}`", "String:` Symbol:${ Identifier:a Symbol:} String:`"},
        {"`\\` \\${a} $ {b}`", "String:`\\` \\${a} $ {b}`"},
        // Braces inside a substitution, a nested template and a regular expression.
        {"`a${ {b: 1}.b + `c${d}` }e`", "String:`a Symbol:${ Symbol:{ Identifier:b Symbol:: "
                                       "Number:1 Symbol:} Symbol:. Identifier:b Symbol:+ "
                                       "String:`c Symbol:${ Identifier:d Symbol:} String:` "
                                       "Symbol:} String:e`"},
        {"`${/}/.test(s)}`", "String:` Symbol:${ Symbol:/ String:} Symbol:/ Symbol:. "
                             "Identifier:test Symbol:( Identifier:s Symbol:) Symbol:} String:`"},
        // Outside any template "}" is an ordinary brace.
        {"} `a`", "Symbol:} String:`a`"},
    };
    for (const JsCase &c : cases)
        EXPECT_EQ(js(c.line), c.expected) << c.line;
}

TEST(JsLexer, TemplateLiteralsAcrossLines)
{
    uint32_t r = 0;
    // Template text goes on over line ends, empty lines included.
    js("x = `a", 0xFFFFFFFF, &r);
    EXPECT_EQ(js("", r, &r), "");
    EXPECT_EQ(js("b` / 2", r), "String:b` Symbol:/ Number:2");
    // A substitution open at the line end, with an arrow function's body inside it.
    js("h`<ul>${items.map(i => {", 0xFFFFFFFF, &r);
    EXPECT_EQ(js("return `<li>${i}</li>`;", r, &r),
              "Key:return String:`<li> Symbol:${ Identifier:i Symbol:} String:</li>` "
              "Symbol:;");
    EXPECT_EQ(js("})}</ul>`; y = a / 2", r, &r),
              "Symbol:} Symbol:) Symbol:} String:</ul>` Symbol:; Identifier:y Symbol:= "
              "Identifier:a Symbol:/ Number:2");
    EXPECT_EQ(r, 0x40000000u | (1u << 13));
}

TEST(JsLexer, InterpreterLineAndTemplatesInMarkup)
{
    EXPECT_EQ(js("#!/usr/bin/env node"), "Comment:#!/usr/bin/env node");
    // A template in a script element; "</script" inside it stays template text as in a
    // string, and the element ends at the next one.
    EXPECT_EQ(tokens("html", "<script>x = `a</script>`</script>"),
              "MLTag:< MLTagName:script MLTag:> EsIdentifier:x EsSymbol:= "
              "EsString:`a</script>` MLTag:</ MLTagName:script MLTag:>");
}
