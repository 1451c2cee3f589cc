// The CSS lexer line by line: selectors, declarations, values judged against their
// property, numbers and units, strings, comments, at-rules and value functions, per CSS
// version, and the state a line hands to the next.

#include "cssjstestsupport.h"

#include "weblang/vmwebcsstables.h"
#include "weblang/vmwebtypes.h"

#include <gtest/gtest.h>

using cssjstest::tokens;

namespace {

// The token listing with the "Css" prefix of the kind names left out.
std::string css(int version, std::string_view line, uint32_t start = 0xFFFFFFFF,
                uint32_t *end = nullptr)
{
    // The default start stands for the beginning of a style sheet. Pass the word an earlier line
    // left in end to scan a line as its continuation.
    return cssjstest::shortTokens("css", "Css", line, version, start, end);
}

// Scans a line only for the state it leaves behind and drops the listing. Feeding each result into
// the next call replays a sheet of several lines, which is how the tests below reach the middle of
// a block, a value or a string.
uint32_t rangeAfter(int version, std::string_view line, uint32_t start = 0xFFFFFFFF)
{
    uint32_t end = 0;
    css(version, line, start, &end);
    return end;
}

struct Case
{
    int version;
    const char *line;
    const char *expected;
};

// Lines scanned from the start of a style sheet, or with inBlock inside "{".
template<size_t N>
void check(const Case (&cases)[N], bool inBlock = false)
{
    for (const Case &c : cases) {
        // The block is opened with the row's own version, and each row starts from a fresh word,
        // so no row depends on the one before it and rows can be added or moved freely.
        const uint32_t start = inBlock ? rangeAfter(c.version, "a {") : 0xFFFFFFFF;
        EXPECT_EQ(css(c.version, c.line, start), c.expected)
            << "CSS version " << c.version << ": " << c.line;
    }
}

} // namespace

// Pairs of rows scan the same text under two versions to pin down where a rule starts. "~" is an
// Error at CSS 2.1 and a Symbol at CSS 3, and "::" is one token at CSS 3 but an Error ":" followed
// by a Symbol ":" at CSS 2.1.
TEST(CssLexer, Selectors)
{
    // An unknown element name is SelectorUndef, while syntax the version does not have is Error,
    // and scanning goes on after both. In "a[href]" at CSS 1 the brackets are errors and href is
    // read as one more element name. In "li:nth-child(2n+1)" at CSS 2.1 the rejected pseudo-class
    // leaves its argument to be read as selector text, so 2 is an Error and n a SelectorUndef,
    // where CSS 3 sees the number 2n.
    const Case cases[] = {
        {scvCss21, "h1, .intro > p#main:first-child",
         "Selector:h1 Symbol:, Symbol:. SelectorClass:intro Symbol:> Selector:p Symbol:# "
         "SelectorId:main Symbol:: Special:first-child"},
        {scvCss1, "h1, .intro > p#main:first-child",
         "Selector:h1 Symbol:, Symbol:. SelectorClass:intro Error:> Selector:p Symbol:# "
         "SelectorId:main Symbol:: Error:first-child"},
        {scvCss21, "a ~ b", "Selector:a Error:~ Selector:b"},
        {scvCss3, "a ~ b", "Selector:a Symbol:~ Selector:b"},
        {scvCss3, "p::first-line", "Selector:p Symbol::: Special:first-line"},
        {scvCss21, "p::first-line", "Selector:p Error:: Symbol:: Special:first-line"},
        {scvCss21, "script { }", "SelectorUndef:script Symbol:{ Symbol:}"},
        {scvCss21, "html { }", "Selector:html Symbol:{ Symbol:}"},
        {scvCss21, "foo { }", "SelectorUndef:foo Symbol:{ Symbol:}"},
        // HTML5 elements are selectors at CSS 3 even for an HTML 4 page.
        {scvCss21, "figure { }", "SelectorUndef:figure Symbol:{ Symbol:}"},
        {scvCss3, "figure, main { }", "Selector:figure Symbol:, Selector:main Symbol:{ Symbol:}"},
        {scvCss3, "foo { }", "SelectorUndef:foo Symbol:{ Symbol:}"},
        {scvCss3, "from { } To { }", "Selector:from Symbol:{ Symbol:} Selector:To Symbol:{ Symbol:}"},
        {scvCss21, "from { }", "SelectorUndef:from Symbol:{ Symbol:}"},
        {scvCss21, "a[href] { }", "Selector:a Symbol:[ Val:href Symbol:] Symbol:{ Symbol:}"},
        {scvCss21, "a[rel~=next]", "Selector:a Symbol:[ Val:rel Symbol:~= ValString:next Symbol:]"},
        {scvCss21, "a[href^=\"#\"]",
         "Selector:a Symbol:[ Val:href Error:^= ValString:\"#\" Symbol:]"},
        {scvCss3, "a[href^=\"#\"]",
         "Selector:a Symbol:[ Val:href Symbol:^= ValString:\"#\" Symbol:]"},
        {scvCss1, "a[href]", "Selector:a Error:[ SelectorUndef:href Error:]"},
        {scvCss3, "li:nth-child(2n+1)",
         "Selector:li Symbol:: Special:nth-child Symbol:( ValNumber:2n Symbol:+ ValNumber:1 "
         "Symbol:)"},
        {scvCss21, "li:nth-child(2n+1)", "Selector:li Symbol:: Error:nth-child"
                                         " Error:( Error:2 SelectorUndef:n Symbol:+ Error:1 "
                                         "Error:)"},
        // Selector arguments and the pseudo-classes of later CSS 3 modules.
        {scvCss3, ".btn:not(.disabled):hover",
         "Symbol:. SelectorClass:btn Symbol:: Special:not Symbol:( Symbol:. "
         "SelectorClass:disabled Symbol:) Symbol:: Special:hover"},
        {scvCss3, "input::-moz-placeholder, a:focus-visible",
         "Selector:input Symbol::: Special:-moz-placeholder Symbol:, Selector:a Symbol:: "
         "Special:focus-visible"},
        {scvCss3, "<!-- p -->", "MLComment:<!-- Selector:p MLComment:-->"},
    };
    // These rows start outside a block, where a bare name is a selector. Run with inBlock, the
    // same names would be read as the start of a declaration.
    check(cases);
}

// A value word is judged against the property before it. Under color, red is Val and bold is
// ValUndef. Under the unknown colour, red is still Val and reddish a plain Symbol. Arial is a
// Symbol under font-family too, since family names are free, while the generic serif is Val.
TEST(CssLexer, DeclarationsAndValues)
{
    // Property names match without regard to case or escapes, so COLOR and co\lor both count as
    // color, but the listing keeps the spelling of the source. Names with a vendor prefix or a
    // leading "--" are accepted without being known. In "red !;" the word after "!" is missing, so
    // the ";" takes the Error and the "}" after it is a normal Symbol again.
    const Case cases[] = {
        {scvCss21, "a { color: red; }",
         "Selector:a Symbol:{ Prop:color Symbol:: Val:red Symbol:; Symbol:}"},
        {scvCss21, "a { COLOR: Red }", "Selector:a Symbol:{ Prop:COLOR Symbol:: Val:Red Symbol:}"},
        {scvCss21, "a { co\\lor: red }",
         "Selector:a Symbol:{ Prop:co\\lor Symbol:: Val:red Symbol:}"},
        {scvCss21, "a { colour: red }",
         "Selector:a Symbol:{ PropUndef:colour Symbol:: Val:red Symbol:}"},
        {scvCss21, "a { colour: reddish }",
         "Selector:a Symbol:{ PropUndef:colour Symbol:: Symbol:reddish Symbol:}"},
        {scvCss21, "a { color: bold }", "Selector:a Symbol:{ Prop:color Symbol:: ValUndef:bold Symbol:}"},
        {scvCss21, "a { font-family: Arial, serif }",
         "Selector:a Symbol:{ Prop:font-family Symbol:: Symbol:Arial Symbol:, Val:serif Symbol:}"},
        {scvCss21, "a { color: aliceblue }",
         "Selector:a Symbol:{ Prop:color Symbol:: ValUndef:aliceblue Symbol:}"},
        {scvCss3, "a { color: aliceblue }",
         "Selector:a Symbol:{ Prop:color Symbol:: Val:aliceblue Symbol:}"},
        {scvCss21, "a { opacity: 0.5 }",
         "Selector:a Symbol:{ PropUndef:opacity Symbol:: ValNumber:0.5 Symbol:}"},
        {scvCss3, "a { opacity: 0.5 }", "Selector:a Symbol:{ Prop:opacity Symbol:: ValNumber:0.5 Symbol:}"},
        {scvCss21, "a { color: red !important; }",
         "Selector:a Symbol:{ Prop:color Symbol:: Val:red Symbol:! Special:important Symbol:; "
         "Symbol:}"},
        {scvCss21, "a { color: red !; }",
         "Selector:a Symbol:{ Prop:color Symbol:: Val:red Symbol:! Error:; Symbol:}"},
        {scvCss21, "a { -moz-border-radius: 3px; mso-foo: x }",
         "Selector:a Symbol:{ Prop:-moz-border-radius Symbol:: ValNumber:3 Symbol:px Symbol:; "
         "Prop:mso-foo Symbol:: Val:x Symbol:}"},
        {scvCss3, ":root { --bs-blue: #0d6efd; }",
         "Symbol:: Special:root Symbol:{ Prop:--bs-blue Symbol:: Symbol:# ValNumber:0d6efd "
         "Symbol:; Symbol:}"},
        {scvCss21, "a { color: red; /* a */ }",
         "Selector:a Symbol:{ Prop:color Symbol:: Val:red Symbol:; Comment:/* a */ Symbol:}"},
        {scvCss21, "a { : red }", "Selector:a Symbol:{ Error:: Val:red Symbol:}"},
    };
    // The rows bring their own "a {", so they also check the step from selector to declaration and
    // the closing of the block.
    check(cases);
}

// In a plain declaration a number and its unit are two tokens, so 12px lists as ValNumber:12 and
// Symbol:px. The sign and the unit are judged against the property: -3px fits margin but not
// width, a bare 12 is ValUndef under width, and 0 needs no unit. An unknown unit spoils the whole
// token at CSS 2.1, Error:12qq, but gives two ValUndef tokens at CSS 1.
TEST(CssLexer, NumbersAndUnits)
{
    // A colour is "#" plus its digits as a second token. Two digits make the "#" an Error; eight
    // are good at CSS 3, but at CSS 2.1 only the digits are marked, as ValUndef. The same marking
    // falls on #fff under width, where the form is right and the property wrong. A "/" is accepted
    // in font and grid-area and is an Error in width.
    const Case cases[] = {
        {scvCss21, "width: 12px", "Prop:width Symbol:: ValNumber:12 Symbol:px"},
        // Today's layout properties and units.
        {scvCss3, "display: flex", "Prop:display Symbol:: Val:flex"},
        {scvCss3, "gap: 1rem", "Prop:gap Symbol:: ValNumber:1 Symbol:rem"},
        {scvCss3, "grid-template-columns: 1fr 2fr",
         "Prop:grid-template-columns Symbol:: ValNumber:1 Symbol:fr ValNumber:2 Symbol:fr"},
        {scvCss3, "justify-content: space-between",
         "Prop:justify-content Symbol:: Val:space-between"},
        {scvCss3, "height: 100dvh", "Prop:height Symbol:: ValNumber:100 Symbol:dvh"},
        {scvCss3, "color: unset", "Prop:color Symbol:: Val:unset"},
        {scvCss3, "box-shadow: inset 0 0 red",
         "Prop:box-shadow Symbol:: Val:inset ValNumber:0 ValNumber:0 Val:red"},
        {scvCss3, "marquee-style: scroll", "PropUndef:marquee-style Symbol:: Val:scroll"},
        {scvCss21, "display: flex", "Prop:display Symbol:: ValUndef:flex"},
        {scvCss21, "gap: 1rem", "PropUndef:gap Symbol:: ValNumber:1 Symbol:rem"},
        {scvCss21, "width: 12", "Prop:width Symbol:: ValUndef:12"},
        {scvCss21, "width: 0", "Prop:width Symbol:: ValNumber:0"},
        {scvCss21, "z-index: -3", "Prop:z-index Symbol:: ValNumber:-3"},
        {scvCss21, "width: -3px", "Prop:width Symbol:: ValUndef:-3 Symbol:px"},
        {scvCss21, "margin: -3px", "Prop:margin Symbol:: ValNumber:-3 Symbol:px"},
        {scvCss21, "font-weight: 700", "Prop:font-weight Symbol:: ValNumber:700"},
        {scvCss21, "font-weight: 750", "Prop:font-weight Symbol:: ValUndef:750"},
        {scvCss21, "font: 12px/1.5 serif",
         "Prop:font Symbol:: ValNumber:12 Symbol:px Symbol:/ ValNumber:1.5 Val:serif"},
        {scvCss21, "font: large/2 serif", "Prop:font Symbol:: Val:large Symbol:/ ValNumber:2 Val:serif"},
        {scvCss21, "width: 12px/3", "Prop:width Symbol:: ValNumber:12 Symbol:px Error:/ ValNumber:3"},
        {scvCss21, "width: 12qq", "Prop:width Symbol:: Error:12qq"},
        {scvCss1, "width: 12qq", "Prop:width Symbol:: ValUndef:12 ValUndef:qq"},
        {scvCss21, "width: 50%", "Prop:width Symbol:: ValNumber:50 Symbol:%"},
        {scvCss21, "width: 1.", "Prop:width Symbol:: Error:1."},
        {scvCss21, "color: #fff", "Prop:color Symbol:: Symbol:# ValNumber:fff"},
        {scvCss21, "color: #a0b1c2", "Prop:color Symbol:: Symbol:# ValNumber:a0b1c2"},
        {scvCss21, "width: #fff", "Prop:width Symbol:: Symbol:# ValUndef:fff"},
        {scvCss21, "color: #ff", "Prop:color Symbol:: Error:# ValUndef:ff"},
        {scvCss3, "color: #0d6efd80", "Prop:color Symbol:: Symbol:# ValNumber:0d6efd80"},
        {scvCss21, "color: #0d6efd80", "Prop:color Symbol:: Symbol:# ValUndef:0d6efd80"},
        {scvCss3, "height: 100vmin", "Prop:height Symbol:: ValNumber:100 Symbol:vmin"},
        {scvCss3, "grid-area: 1 / 2", "Prop:grid-area Symbol:: ValNumber:1 Symbol:/ ValNumber:2"},
    };
    // The rows hold bare declarations, so they need the block opened for them; at the top of a
    // sheet width would be taken for a selector.
    check(cases, true);
}

TEST(CssLexer, Strings)
{
    // A quoted word is not the keyword it spells: 'red' under color is ValUndef.
    const Case cases[] = {
        {scvCss21, "content: \"a\\\"b\"", "Prop:content Symbol:: ValString:\"a\\\"b\""},
        {scvCss21, "content: 'abc", "Prop:content Symbol:: Error:'abc"},
        {scvCss21, "content: 'abc\\", "Prop:content Symbol:: ValString:'abc\\"},
        {scvCss1, "content: 'abc\\", "PropUndef:content Symbol:: Error:'abc\\"},
        {scvCss21, "color: 'red'", "Prop:color Symbol:: ValUndef:'red'"},
    };
    check(cases, true);
    // A string continued with "\" goes on in the next line.
    const uint32_t open = rangeAfter(scvCss21, "a { content: 'abc\\");
    // The second line has no opening quote, so only the word in open can tell that def belongs to
    // a string. After the closing quote the scan is back in the declaration: ";" ends it and color
    // is read as a new property.
    EXPECT_EQ(css(scvCss21, "def'; color: red }", open),
              "ValString:def' Symbol:; Prop:color Symbol:: Val:red Symbol:}");
}

// After "@" the name is Special if the version knows the rule and Error if not, and after an
// unknown name the rest is read as selector text. At CSS 1 "@media print {" therefore gives
// SelectorUndef:print, and at CSS 2.1 "@font-face" falls apart into font, "-" and face.
TEST(CssLexer, AtRules)
{
    // Inside a condition the feature names are Val, not Prop, and a number keeps its unit, so
    // 576px is one token here but two in a declaration. The rows with several "}" check the depth:
    // in the nested @supports row the first closes b, the second @media and the third @supports.
    // With nothing left to close, a further "}" is an Error.
    const Case cases[] = {
        {scvCss21, "@import url(a.css) screen, print;",
         "Symbol:@ Special:import Val:url Symbol:( ValString:a.css Symbol:) Val:screen Symbol:, "
         "Val:print Symbol:;"},
        {scvCss21, "@import 'a.css' foo;",
         "Symbol:@ Special:import ValString:'a.css' ValUndef:foo Symbol:;"},
        {scvCss21, "@media print { p { color: red } }",
         "Symbol:@ Special:media Val:print Symbol:{ Selector:p Symbol:{ Prop:color Symbol:: "
         "Val:red Symbol:} Symbol:}"},
        {scvCss21, "@media print, screen {",
         "Symbol:@ Special:media Val:print Symbol:, Val:screen Symbol:{"},
        {scvCss1, "@media print {", "Symbol:@ Error:media SelectorUndef:print Symbol:{"},
        {scvCss21, "@font-face {", "Symbol:@ Error:font Error:- SelectorUndef:face Symbol:{"},
        {scvCss3, "@font-face { font-family: x }",
         "Symbol:@ Special:font-face Symbol:{ Prop:font-family Symbol:: Symbol:x Symbol:}"},
        {scvCss21, "@page :first { margin: 1in }",
         "Symbol:@ Special:page Symbol:: Special:first Symbol:{ Prop:margin Symbol:: "
         "ValNumber:1 Symbol:in Symbol:}"},
        {scvCss21, "@page :foo {", "Symbol:@ Special:page Symbol:: Error:foo Symbol:{"},
        {scvCss21, "@charset \"UTF-8\";", "Symbol:@ Special:charset ValString:\"UTF-8\" Symbol:;"},
        {scvCss1, "@charset \"UTF-8\";",
         "Symbol:@ Error:charset Error:\" SelectorUndef:UTF-8 Error:\" Error:;"},
        // Media queries and the block at-rules of CSS 3.
        {scvCss3, "@media (min-width: 576px) and (max-width: 767.98px) {",
         "Symbol:@ Special:media Symbol:( Val:min-width Symbol:: ValNumber:576px Symbol:) "
         "Val:and Symbol:( Val:max-width Symbol:: ValNumber:767.98px Symbol:) Symbol:{"},
        {scvCss3, "@keyframes spin { from { opacity: 0 } 50% { opacity: .5 } }",
         "Symbol:@ Special:keyframes Val:spin Symbol:{ Selector:from Symbol:{ "
         "Prop:opacity Symbol:: ValNumber:0 Symbol:} ValNumber:50% Symbol:{ Prop:opacity "
         "Symbol:: ValNumber:.5 Symbol:} Symbol:}"},
        {scvCss3, "@-ms-viewport { width: device-width; }",
         "Symbol:@ Special:-ms-viewport Symbol:{ Prop:width Symbol:: ValUndef:device-width "
         "Symbol:; Symbol:}"},
        // A ratio in a condition; conditional rules nested in others close one by one.
        {scvCss3, "@supports (aspect-ratio: 16 / 9) {",
         "Symbol:@ Special:supports Symbol:( Val:aspect-ratio Symbol:: ValNumber:16 Symbol:/ "
         "ValNumber:9 Symbol:) Symbol:{"},
        {scvCss3, "@supports (display:flex) { @media (min-width:10px) { b { flex: 5px 0 0 } } }",
         "Symbol:@ Special:supports Symbol:( Val:display Symbol:: Val:flex Symbol:) Symbol:{ "
         "Symbol:@ Special:media Symbol:( Val:min-width Symbol:: ValNumber:10px Symbol:) "
         "Symbol:{ Selector:b Symbol:{ Prop:flex Symbol:: ValNumber:5 Symbol:px ValNumber:0 "
         "ValNumber:0 Symbol:} Symbol:} Symbol:}"},
        {scvCss3, "@supports selector(a > b) and (color: #fff) {",
         "Symbol:@ Special:supports Val:selector Symbol:( Val:a Symbol:> Val:b Symbol:) Val:and "
         "Symbol:( Val:color Symbol:: Symbol:# Val:fff Symbol:) Symbol:{"},
        // One "}" too many is still an error.
        {scvCss3, "@media print { } }",
         "Symbol:@ Special:media Val:print Symbol:{ Symbol:} Error:}"},
    };
    // Run from the start of a sheet, since the rows that hold declarations open their blocks
    // themselves.
    check(cases);
}

// The arguments of rgb() need commas at CSS 2.1, so in "255 0 0" the second and third numbers are
// errors. CSS 3 also takes them separated by blanks, with one "/" before the alpha value; a second
// "/" is an Error, and the number after it is read normally again. Without its "(", rgb is no
// colour and becomes ValUndef.
TEST(CssLexer, ValueFunctions)
{
    // Two number styles meet here. In rgb(), hsl() and rect() the unit is a token of its own, as
    // in "ValNumber:10 Symbol:px", while in transforms, calc() and gradients it stays with the
    // number, as in "ValNumber:45deg". Nested calls have to come back to the outer one: after the
    // ")" of var(--c) the comma and .5 are still arguments of rgba(). Blanks around a plain URL
    // are left out of its token, and in an empty url() the ")" is the Error.
    const Case cases[] = {
        {scvCss21, "color: rgb(255, 0, 0)",
         "Prop:color Symbol:: Val:rgb Symbol:( ValNumber:255 Symbol:, ValNumber:0 Symbol:, "
         "ValNumber:0 Symbol:)"},
        {scvCss21, "color: rgb(255 0 0)",
         "Prop:color Symbol:: Val:rgb Symbol:( ValNumber:255 Error:0 Error:0 Symbol:)"},
        // The space-separated colour syntax of CSS 3.
        {scvCss3, "color: rgb(0 0 0 / 50%)",
         "Prop:color Symbol:: Val:rgb Symbol:( ValNumber:0 ValNumber:0 ValNumber:0 Symbol:/ "
         "ValNumber:50 Symbol:% Symbol:)"},
        {scvCss3, "color: hsl(120deg 100% 50%)",
         "Prop:color Symbol:: Val:hsl Symbol:( ValNumber:120 Symbol:deg ValNumber:100 Symbol:% "
         "ValNumber:50 Symbol:% Symbol:)"},
        {scvCss3, "color: rgb(none 0 0)",
         "Prop:color Symbol:: Val:rgb Symbol:( Val:none ValNumber:0 ValNumber:0 Symbol:)"},
        {scvCss3, "color: rgb(0 0 0 / / 1)",
         "Prop:color Symbol:: Val:rgb Symbol:( ValNumber:0 ValNumber:0 ValNumber:0 Symbol:/ "
         "Error:/ ValNumber:1 Symbol:)"},
        {scvCss21, "color: rgb(100%, 0%, 0%)",
         "Prop:color Symbol:: Val:rgb Symbol:( ValNumber:100 Symbol:% Symbol:, ValNumber:0 "
         "Symbol:% Symbol:, ValNumber:0 Symbol:% Symbol:)"},
        {scvCss3, "color: rgba(0, 0, 0, 0.5)",
         "Prop:color Symbol:: Val:rgba Symbol:( ValNumber:0 Symbol:, ValNumber:0 Symbol:, "
         "ValNumber:0 Symbol:, ValNumber:0.5 Symbol:)"},
        {scvCss21, "color: rgba(0, 0, 0, 0.5)",
         "Prop:color Symbol:: ValUndef:rgba Symbol:( ValNumber:0 Symbol:, ValNumber:0 Symbol:, "
         "ValNumber:0 Symbol:, Error:0.5 Symbol:)"},
        {scvCss21, "color: rgb", "Prop:color Symbol:: ValUndef:rgb"},
        {scvCss21, "background: url( img.png )",
         "Prop:background Symbol:: Val:url Symbol:( ValString:img.png Symbol:)"},
        {scvCss21, "background: url(\"a b.png\") no-repeat",
         "Prop:background Symbol:: Val:url Symbol:( ValString:\"a b.png\" Symbol:) Val:no-repeat"},
        {scvCss21, "background: url()", "Prop:background Symbol:: Val:url Symbol:( Error:)"},
        // A data URL is one plain URL, commas and semicolons included.
        {scvCss21, "background: url(data:image/png;base64,iVBOR/w0=) no-repeat",
         "Prop:background Symbol:: Val:url Symbol:( ValString:data:image/png;base64,iVBOR/w0= "
         "Symbol:) Val:no-repeat"},
        {scvCss3, "background: url(data:image/svg+xml,%3Csvg%3E) , url(b.png)",
         "Prop:background Symbol:: Val:url Symbol:( ValString:data:image/svg+xml,%3Csvg%3E "
         "Symbol:) Symbol:, Val:url Symbol:( ValString:b.png Symbol:)"},
        {scvCss21, "clip: rect(0, 10px, 20px, auto)",
         "Prop:clip Symbol:: Val:rect Symbol:( ValNumber:0 Symbol:, ValNumber:10 Symbol:px "
         "Symbol:, ValNumber:20 Symbol:px Symbol:, Val:auto Symbol:)"},
        {scvCss21, "clip: rect(1px 2px)",
         "Prop:clip Symbol:: Val:rect Symbol:( ValNumber:1 Symbol:px Error:2 Error:px Symbol:)"},
        {scvCss3, "transform: rotate(+5deg)",
         "Prop:transform Symbol:: Val:rotate Symbol:( ValNumber:+5deg Symbol:)"},
        // Negative numbers, calc() operators and nested functions of CSS 3.
        {scvCss3, "transform: rotate(-5deg)",
         "Prop:transform Symbol:: Val:rotate Symbol:( ValNumber:-5deg Symbol:)"},
        {scvCss3, "transform: translate(-50%, -50%)",
         "Prop:transform Symbol:: Val:translate Symbol:( ValNumber:-50% Symbol:, ValNumber:-50% "
         "Symbol:)"},
        {scvCss3, "width: calc(100% - 2 * var(--gap))",
         "Prop:width Symbol:: Val:calc Symbol:( ValNumber:100% Symbol:- ValNumber:2 Symbol:* "
         "Val:var Symbol:( Val:--gap Symbol:) Symbol:)"},
        {scvCss3, "color: rgba(var(--c), .5)",
         "Prop:color Symbol:: Val:rgba Symbol:( Val:var Symbol:( Val:--c Symbol:) Symbol:, "
         "ValNumber:.5 Symbol:)"},
        {scvCss3, "background: linear-gradient(45deg, #fff 25%, transparent)",
         "Prop:background Symbol:: Val:linear-gradient Symbol:( ValNumber:45deg Symbol:, "
         "Symbol:# ValNumber:fff ValNumber:25% Symbol:, Val:transparent Symbol:)"},
        {scvCss21, "width: calc(1px)",
         "Prop:width Symbol:: ValUndef:calc Symbol:( ValNumber:1px Symbol:)"},
    };
    // Started in a block, so each name before the ":" is a property whose functions can be judged.
    check(cases, true);
}

// Every property id lives in the range word, so a line that starts inside a value is
// judged against the same property whatever the engine scanned before.
TEST(CssLexer, PropertyOfAContinuedValueComesFromTheRangeWord)
{
    // Both words are taken just after the colon, so the property is the only thing in which the
    // two lines differ.
    const uint32_t zIndex = rangeAfter(scvCss21, "a { z-index:");
    const uint32_t width = rangeAfter(scvCss21, "a { width:");
    // Both ids are past what the eight low bits of the word hold.
    for (std::string_view p : {"width", "z-index"}) {
        int id = 0;
        // The search ends only on a match, so both names have to stay in PropertyNames.
        while (vmwebcss::PropertyNames[id] != p)
            ++id;
        // The limit applies to the index plus one, so 253 is the lowest index that passes.
        // Properties further down the table are used on purpose, as a small number would not show
        // whether the wider field works.
        EXPECT_GE(id + 1, 254) << p;
    }
    // The later checks rest on this: with equal words the same text could not be judged in two
    // ways.
    EXPECT_NE(zIndex, width);
    // From here the two words are used in turn on the same engine setup. The result has to follow
    // the word passed in: -3 is a number under z-index and ValUndef under width.
    EXPECT_EQ(css(scvCss21, "-3 }", zIndex), "ValNumber:-3 Symbol:}");
    EXPECT_EQ(css(scvCss21, "-3 }", width), "ValUndef:-3 Symbol:}");
    EXPECT_EQ(css(scvCss21, "auto }", width), "Val:auto Symbol:}");
    // auto fits both properties, so it must be accepted under either word; thin in the next check
    // is a value that width does not take.
    EXPECT_EQ(css(scvCss21, "auto }", zIndex), "Val:auto Symbol:}");
    EXPECT_EQ(css(scvCss21, "thin }", width), "ValUndef:thin Symbol:}");
    // A comment across lines returns to the range it interrupted.
    const uint32_t comment = rangeAfter(scvCss21, "a { color: /* x", width);
    EXPECT_EQ(css(scvCss21, "y */ red }", comment), "Comment:y */ ValUndef:red Symbol:}");
}

// Calls tokens directly, so the listing keeps the "Css" prefix and shows where markup ends and the
// style sheet begins. The first argument names the language the scan starts in, and that decides
// whether "</style" ends the sheet.
TEST(CssLexer, EmbeddedInMarkup)
{
    // The tag after the end tag shows that the scan is really back in markup: "b" comes out as
    // MLTagName and not as a selector.
    EXPECT_EQ(tokens("html", "<style>p { color: red }</style><b>"),
              "MLTag:< MLTagName:style MLTag:> CssSelector:p CssSymbol:{ CssProp:color "
              "CssSymbol:: CssVal:red CssSymbol:} MLTag:</ MLTagName:style MLTag:> MLTag:< "
              "MLTagName:b MLTag:>");
    // HTML tag names ignore case, so STYLE closes what style opened.
    EXPECT_EQ(tokens("html", "<style>p{}</STYLE>"),
              "MLTag:< MLTagName:style MLTag:> CssSelector:p CssSymbol:{ CssSymbol:} MLTag:</ "
              "MLTagName:STYLE MLTag:>");
    // XHTML tells upper from lower case, so "</STYLE" does not end the sheet. Its characters are
    // scanned as CSS: "<" and "/" are errors, STYLE is an unknown selector, and ">" is the child
    // combinator.
    EXPECT_EQ(tokens("xhtml", "<style>p{}</STYLE>"),
              "MLTag:< MLTagName:style MLTag:> CssSelector:p CssSymbol:{ CssSymbol:} CssError:< "
              "CssError:/ CssSelectorUndef:STYLE CssSymbol:>");
    // The elements of inline SVG and MathML are type selectors of an HTML 5 page's styles.
    EXPECT_EQ(tokens("html5", "<style>svg clipPath,mrow{}</style>"),
              "MLTag:< MLTagName:style MLTag:> CssSelector:svg CssSelector:clipPath "
              "CssSymbol:, CssSelector:mrow CssSymbol:{ CssSymbol:} MLTag:</ MLTagName:style "
              "MLTag:>");
    // In a style sheet of its own "</style" is no end.
    EXPECT_EQ(tokens("css", "p{}</style>"),
              "CssSelector:p CssSymbol:{ CssSymbol:} CssError:< CssError:/ "
              "CssSelectorUndef:style CssSymbol:>");
}

// Today's style sheets in CSS 3: negative numbers inside multi-value properties, custom
// identifiers, "@namespace" with a url(), rect() with blanks and the html selector are
// all valid, so none of these lines shows an error or undefined token.
TEST(CssLexer, Css3ValuesOfTodaysStyleSheets)
{
    // These rows fix the whole listing, where the list after them only asks for the absence of
    // errors. The two versions of rect(0 0 0 0) show the difference: CSS 3 takes four numbers,
    // while CSS 2.1 accepts the first and marks the other three for their missing commas.
    const Case exact[] = {
        {scvCss3, "box-shadow: inset 0 -2px 0 0 #36c",
         "Prop:box-shadow Symbol:: Val:inset ValNumber:0 ValNumber:-2 Symbol:px ValNumber:0 "
         "ValNumber:0 Symbol:# ValNumber:36c"},
        {scvCss3, "outline-offset:-2px", "Prop:outline-offset Symbol:: ValNumber:-2 Symbol:px"},
        {scvCss3, "animation: my-slide 2s",
         "Prop:animation Symbol:: Symbol:my-slide ValNumber:2 Symbol:s"},
        {scvCss3, "clip: rect(0 0 0 0)",
         "Prop:clip Symbol:: Val:rect Symbol:( ValNumber:0 ValNumber:0 ValNumber:0 ValNumber:0 "
         "Symbol:)"},
        // The older versions keep their rules: commas in rect(), no negative offset.
        {scvCss21, "clip: rect(0 0 0 0)",
         "Prop:clip Symbol:: Val:rect Symbol:( ValNumber:0 Error:0 Error:0 Error:0 Symbol:)"},
        {scvCss21, "outline-offset:-2px", "PropUndef:outline-offset Symbol:: ValUndef:-2 Symbol:px"},
    };
    check(exact, true);

    // Lines that only have to come out without a complaint. How they are split into tokens is not
    // checked, so a change of token kinds passes here as long as none of them is an Error or an
    // undefined name.
    const struct
    {
        const char *line;
        // True for bare declarations, which need an open block before them; false for selectors
        // and at-rules, which belong at the top of a sheet.
        bool inBlock;
    } clean[] = {
        {"margin: -1px -.5em", true},
        {"text-shadow: -1px -1px 0 rgba(0,0,0,.5)", true},
        {"transform: translate(-50%, -50%) rotate(-45deg)", true},
        {"letter-spacing: -0.02em", true},
        {"animation-name: fade-in, slideUp", true},
        {"font-family: Roboto, -apple-system, sans-serif", true},
        {"grid-area: main", true},
        {"counter-reset: section 2", true},
        {"will-change: transform, opacity", true},
        {"transition: opacity .3s ease-in-out, -webkit-transform .3s", true},
        {"inset: -4px auto auto -4px", true},
        {"text-indent: -9999px", true},
        {"animation-delay: -0.32s", true},
        {"color: #cfc;; margin: 0", true},
        {"html, body { margin: 0 }", false},
        {"html[dir=rtl] > body", false},
        {".s::-webkit-scrollbar:vertical, .s::-webkit-scrollbar-thumb:horizontal", false},
        {"@namespace m url( http://www.w3.org/1998/Math/MathML );", false},
        {"@namespace url(http://www.w3.org/1999/xhtml);", false},
        {"@namespace svg \"http://www.w3.org/2000/svg\";", false},
        {"@keyframes my-slide { from { opacity: 0 } }", false},
        {".a { color: red; &:hover { color: blue } }", false},
        {".a { & > .b { margin: 0 } .c & { color: red } }", false},
        {"--a: {\"b\": 1}", true},
        {"grid-template-columns: [a] 1fr [b]", true},
        {"unicode-range: U+0000-00FF, U+4??", true},
        {"@import url(x.css) screen and (orientation: landscape);", false},
        {"width: 1.2e3px", true},
        {"@namespace svg url(http://www.w3.org/2000/svg);", false},
        {"svg|a, *|* { color: red }", false},
        {".\\31 0 { color: red }", false},
        {"@page :first { @top-center { content: \"x\" } }", false},
    };
    for (const auto &c : clean) {
        // The whole list runs at CSS 3, so the version is fixed here and not stored in the row.
        const uint32_t start = c.inBlock ? rangeAfter(scvCss3, "a {") : 0xFFFFFFFF;
        const std::string got = css(scvCss3, c.line, start);
        EXPECT_EQ(got.find("Error:"), std::string::npos) << c.line << "\n" << got;
        // Searching for the common ending catches SelectorUndef, PropUndef and ValUndef at once.
        // The colon ties the match to the end of a kind name.
        EXPECT_EQ(got.find("Undef:"), std::string::npos) << c.line << "\n" << got;
    }
}

// Nested rules, custom properties holding blocks, namespaces, escapes, unicode ranges and
// exponents of CSS 3, token by token; the older versions keep their errors.
TEST(CssLexer, Css3NestingAndTodaysSyntax)
{
    // At CSS 2.1 the nested "&:hover {" opens no block: its "{" is an Error, so the first "}"
    // already closes .a and the last one has nothing left to close. At CSS 3 the same two braces
    // close the nested rule and then .a, and a declaration between them, like margin after
    // @top-center, is still inside the outer block.
    const Case cases[] = {
        {scvCss3, ".a { color: red; &:hover { color: blue } }",
         "Symbol:. SelectorClass:a Symbol:{ Prop:color Symbol:: Val:red Symbol:; Symbol:& "
         "Symbol:: Special:hover Symbol:{ Prop:color Symbol:: Val:blue Symbol:} Symbol:}"},
        {scvCss21, ".a { &:hover { color: blue } }",
         "Symbol:. SelectorClass:a Symbol:{ Error:& Error:: Symbol:hover Error:{ Val:color "
         "Error:: Val:blue Symbol:} Error:}"},
        {scvCss3, "@page :first { @top-center { content: \"x\" } margin: 0 }",
         "Symbol:@ Special:page Symbol:: Special:first Symbol:{ Symbol:@ Special:top-center "
         "Symbol:{ Prop:content Symbol:: ValString:\"x\" Symbol:} Prop:margin Symbol:: "
         "ValNumber:0 Symbol:}"},
        {scvCss3, ".x { --a: {\"b\": 1; c: 2}; color: red }",
         "Symbol:. SelectorClass:x Symbol:{ Prop:--a Symbol:: Symbol:{ ValString:\"b\" "
         "Symbol:: ValNumber:1 Symbol:; Val:c Symbol:: ValNumber:2 Symbol:} Symbol:; "
         "Prop:color Symbol:: Val:red Symbol:}"},
        {scvCss3, "svg|a, *|* { color: red }",
         "Selector:svg Symbol:| Selector:a Symbol:, Symbol:* Symbol:| Symbol:* Symbol:{ "
         "Prop:color Symbol:: Val:red Symbol:}"},
        {scvCss3, ".\\31 0 { color: red }",
         "Symbol:. SelectorClass:\\31 0 Symbol:{ Prop:color Symbol:: Val:red Symbol:}"},
        {scvCss3, "@import url(x.css) screen and (orientation: landscape);",
         "Symbol:@ Special:import Val:url Symbol:( ValString:x.css Symbol:) Val:screen Val:and "
         "Symbol:( Val:orientation Symbol:: Val:landscape Symbol:) Symbol:;"},
        // A nested rule may start with a type selector: a name that no ":" follows, or
        // whose "{" comes before any ";" or "}". A property's name keeps its colon.
        {scvCss3, ".a { p { color: blue } div > span { color: red } }",
         "Symbol:. SelectorClass:a Symbol:{ Selector:p Symbol:{ Prop:color Symbol:: Val:blue "
         "Symbol:} Selector:div Symbol:> Selector:span Symbol:{ Prop:color Symbol:: Val:red "
         "Symbol:} Symbol:}"},
        {scvCss3,
         ".b { a:hover { color: blue } ul li, ol { margin: 0 } font : 1px/2 serif; "
         "background: url(a;b) }",
         "Symbol:. SelectorClass:b Symbol:{ Selector:a Symbol:: Special:hover Symbol:{ "
         "Prop:color Symbol:: Val:blue Symbol:} Selector:ul Selector:li Symbol:, Selector:ol "
         "Symbol:{ Prop:margin Symbol:: ValNumber:0 Symbol:} Prop:font Symbol:: ValNumber:1 "
         "Symbol:px Symbol:/ ValNumber:2 Val:serif Symbol:; Prop:background Symbol:: Val:url "
         "Symbol:( ValString:a;b Symbol:) Symbol:}"},
        // The feature value blocks of @font-feature-values hold declarations of names the
        // author chose.
        {scvCss3, "@font-feature-values Font One { @styleset { nice: 2 } @swash { f: 1 } }",
         "Symbol:@ Special:font-feature-values Val:Font Val:One Symbol:{ Symbol:@ "
         "Special:styleset Symbol:{ Prop:nice Symbol:: ValNumber:2 Symbol:} Symbol:@ "
         "Special:swash Symbol:{ Prop:f Symbol:: ValNumber:1 Symbol:} Symbol:}"},
        // A declaration that only looked like a nested rule is still an error, and the
        // block goes on.
        {scvCss3, ".y { :foo; color: red }",
         "Symbol:. SelectorClass:y Symbol:{ Symbol:: Error:foo Error:; Prop:color Symbol:: "
         "Val:red Symbol:}"},
    };
    // In the "--a" row the braces belong to the value: the ";" inside them does not end the
    // declaration, and c is a Val and not a Prop. Only the ";" after the "}" ends it, and color is
    // then a property again.
    check(cases);
    // A unicode range is one ValNumber, its "?" wildcards and second bound included. An exponent
    // belongs to the number, so 1.2e3px splits into 1.2e3 and px. Square brackets name grid lines
    // and are accepted under grid-template-columns, while under color they are errors and the name
    // between them is ValUndef.
    const Case values[] = {
        {scvCss3, "unicode-range: U+0000-00FF, U+4??",
         "Prop:unicode-range Symbol:: ValNumber:U+0000-00FF Symbol:, ValNumber:U+4??"},
        {scvCss3, "width: 1.2e3px", "Prop:width Symbol:: ValNumber:1.2e3 Symbol:px"},
        {scvCss3, "grid-template-columns: [a] 1fr [b]",
         "Prop:grid-template-columns Symbol:: Symbol:[ Symbol:a Symbol:] ValNumber:1 Symbol:fr "
         "Symbol:[ Symbol:b Symbol:]"},
        {scvCss3, "color: [a]", "Prop:color Symbol:: Error:[ ValUndef:a Error:]"},
    };
    check(values, true);

    // A nested rule over several lines hands its depth to the next line, and the rule's
    // own "}" comes back to the top.
    uint32_t range = rangeAfter(scvCss3, ".a {");
    // The word now stands for two open blocks, .a and the nested rule. Each call must get the word
    // of the line before it, or the depth is lost.
    range = rangeAfter(scvCss3, "  &:hover {", range);
    // Every checked line is scanned twice from the same word: here for its listing, then by
    // rangeAfter for the state it leaves. So range may only move on after the check.
    EXPECT_EQ(css(scvCss3, "    color: blue }", range), "Prop:color Symbol:: Val:blue Symbol:}");
    range = rangeAfter(scvCss3, "    color: blue }", range);
    // margin is read as a property, which shows that the "}" of the line before closed only the
    // nested rule and left .a open.
    EXPECT_EQ(css(scvCss3, "  margin: 0 }", range), "Prop:margin Symbol:: ValNumber:0 Symbol:}");
    range = rangeAfter(scvCss3, "  margin: 0 }", range);
    // Both blocks are closed now, so p is a selector. Had one "}" been counted too few, it would
    // be read inside .a.
    EXPECT_EQ(css(scvCss3, "p { }", range), "Selector:p Symbol:{ Symbol:}");

    // A type selector list over several lines; a property's name alone on its line.
    range = rangeAfter(scvCss3, ".a {");
    // No "{" stands on this line, so ul is known for a selector only because no ":" follows it.
    // The trailing comma leaves the list open for the next line.
    EXPECT_EQ(css(scvCss3, "  ul li,", range), "Selector:ul Selector:li Symbol:,");
    range = rangeAfter(scvCss3, "  ul li,", range);
    // ol goes on with the list from the line above, and its "{" opens the nested block, whose "}"
    // leads back into .a.
    EXPECT_EQ(css(scvCss3, "  ol { margin: 0 }", range),
              "Selector:ol Symbol:{ Prop:margin Symbol:: ValNumber:0 Symbol:}");
    range = rangeAfter(scvCss3, "  ol { margin: 0 }", range);
    // The opposite case to "ul li,": again no ":" follows on the line, but color is a property's
    // name standing alone and must stay a Prop.
    EXPECT_EQ(css(scvCss3, "  color", range), "Prop:color");
    range = rangeAfter(scvCss3, "  color", range);
    // The colon comes a line later than its property. red is Val only if the word carried color
    // over the line break.
    EXPECT_EQ(css(scvCss3, "  : red }", range), "Symbol:: Val:red Symbol:}");

    // The names of a feature value block over several lines; after it a name is judged
    // again.
    range = rangeAfter(scvCss3, "@font-feature-values F {");
    // Two blocks are open after this line, the at-rule and the feature block in it, and the word
    // also has to say that names are free in the inner one.
    range = rangeAfter(scvCss3, "  @character-variant {", range);
    // one is no CSS property but counts as Prop here, because the author chooses the names in this
    // block. The lone second ";" is an empty declaration and no error.
    EXPECT_EQ(css(scvCss3, "    one: 1 2; ;", range),
              "Prop:one Symbol:: ValNumber:1 ValNumber:2 Symbol:; Symbol:;");
    range = rangeAfter(scvCss3, "    one: 1 2; ;", range);
    // The names are still free on the block's second line. The first "}" ends the feature block
    // and the second the at-rule.
    EXPECT_EQ(css(scvCss3, "    two: 3 } }", range),
              "Prop:two Symbol:: ValNumber:3 Symbol:} Symbol:}");
    range = rangeAfter(scvCss3, "    two: 3 } }", range);
    // The same name in an ordinary rule is PropUndef, so the free naming ended with its block and
    // did not leak into the rest of the sheet.
    EXPECT_EQ(css(scvCss3, "a { two: 3 }", range),
              "Selector:a Symbol:{ PropUndef:two Symbol:: ValNumber:3 Symbol:}");
}
