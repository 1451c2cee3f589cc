// The texts the font, style-sheet, selector, layer, iFrame and window dialogs
// build from their fields, without a screen.
#include "authoring/cssselectorblocks.h"
#include "authoring/fontelement.h"
#include "authoring/positionedelements.h"
#include "authoring/stylesheetrules.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct StyleTextCase
{
    const char *name;
    std::function<QString()> build;
    // Kept as a bare pointer, which is enough for the string literals used here; text from a
    // temporary string would be gone before the comparison.
    const char *expected;
};

// EXPECT lets the remaining rows run after a mismatch, and the row's name says which one failed.
// Both sides are compared as std::string, so the contents count, not the pointers.
void checkStyleTexts(const std::vector<StyleTextCase> &cases)
{
    for (const StyleTextCase &c : cases)
        EXPECT_EQ(c.build().toStdString(), std::string(c.expected)) << c.name;
}

// Starts from default fields with the text Hello and lets the row change what it is about, so an
// expected text shows the effect of those fields alone. The row may replace the text too, as the
// escape row does.
TFontElement::TFields fontFields(const std::function<void(TFontElement::TFields &)> &set)
{
    TFontElement::TFields f;
    f.Text = QStringLiteral("Hello");
    set(f);
    return f;
}

} // namespace

TEST(FontElementText, ParagraphPhrasesAndSpan)
{
    using F = TFontElement::TFields;
    // Wraps a setter into the build function of a row. The setter is captured by copy because the
    // parameter is gone once this lambda returns, long before the row is run.
    auto font = [](std::function<void(F &)> set) {
        return [set] { return TFontElement::Build(fontFields(set)); };
    };
    checkStyleTexts({
        {"only a text: empty style, no span", font([](F &) {}), "<p style=\"\">Hello</p>"},
        {"font, size and colour in that order", font([](F &f) {
             // Set in the reverse of the written order, so the row proves that the builder fixes
             // the order and not the sequence of assignments.
             f.Colour = "#FF0000";
             f.Size = "12pt";
             f.Font = "Arial";
         }),
         "<p style=\"font-family:Arial; font-size:12pt; color:#FF0000;\">Hello</p>"},
        {"extra declarations follow", font([](F &f) {
             // The extra text is appended after the builder's own declarations with a blank
             // between, and brings its own semicolon.
             f.Font = "Arial";
             f.Style = "margin:0;";
         }),
         "<p style=\"font-family:Arial; margin:0;\">Hello</p>"},
        {"attributes in the dialog's order", font([](F &f) {
             // Also assigned backwards: class comes out first and title last. The direction is
             // written in the case it was given.
             f.Title = "t";
             f.Language = "en";
             f.Direction = "LTR";
             f.TabIndex = "2";
             f.AccessKey = "k";
             f.Id = "i";
             f.Class = "c";
         }),
         "<p style=\"\" class=\"c\" id=\"i\" accesskey=\"k\" tabindex=\"2\" dir=\"LTR\" "
         "lang=\"en\" title=\"t\">Hello</p>"},
        {"the last checked phrase is outermost; Bold and Strong nest", font([](F &f) {
             // Nesting follows the builder's own order: Underline is assigned last here, yet its
             // ins element lies inside code. Bold and Strong both give a strong element, and
             // neither swallows the other.
             f.Bold = true;
             f.Strong = true;
             f.Code = true;
             f.Underline = true;
         }),
         "<p style=\"\"><code><strong><ins><strong>Hello</strong></ins></strong></code></p>"},
        {"only Hidden gives a span, inside the paragraph", font([](F &f) { f.Hidden = true; }),
         "<p style=\"\"><span style=\"visibility:hidden;\">Hello</span></p>"},
        {"span around the phrases", font([](F &f) {
             // The span goes around the phrase elements, so the hidden style covers them as well
             // as the text.
             f.Hidden = true;
             f.Italic = true;
         }),
         "<p style=\"\"><span style=\"visibility:hidden;\"><em>Hello</em></span></p>"},
        {"condensed spacing is negative", font([](F &f) {
             // The points are typed without a sign; the condensed choice supplies the minus, so 2
             // becomes -2pt, while the expanded row below turns 3 into 3pt.
             f.Spacing = TFontElement::SpacingCondensed;
             f.SpacingPoints = "2";
         }),
         "<p style=\"\"><span style=\"letter-spacing: -2pt;\">Hello</span></p>"},
        {"normal spacing writes nothing",
         font([](F &f) { f.Spacing = TFontElement::SpacingNormal; }), "<p style=\"\">Hello</p>"},
        {"span styles in order", font([](F &f) {
             // Four span styles from five fields, assigned out of order: the spacing mode and its
             // points join into one declaration, and font-variant leads although SmallCaps is set
             // last.
             f.Position = "super";
             f.Spacing = TFontElement::SpacingExpanded;
             f.SpacingPoints = "3";
             f.AllCaps = true;
             f.SmallCaps = true;
         }),
         "<p style=\"\"><span style=\"font-variant: small-caps; text-transform: uppercase; "
         "vertical-align:super; letter-spacing: 3pt;\">Hello</span></p>"},
        {"escape: start tags only, the text stays", font([](F &f) {
             // The quotes in the tags of both the paragraph and the span get a backslash, while
             // those in the typed text stay bare.
             f.Text = "say \"hi\"";
             f.Font = "Arial";
             f.Id = "x";
             f.Hidden = true;
             f.Escape = true;
         }),
         "<p style=\\\"font-family:Arial;\\\" id=\\\"x\\\"><span "
         "style=\\\"visibility:hidden;\\\">say \"hi\"</span></p>"},
    });
}

TEST(FontElementText, SizesBecomeCssSizes)
{
    // Sizes 1 to 7 map to CSS keywords, and signed sizes count from 3: +1 gives 4, large, and -1
    // gives 2, small. The result stops at the ends of the scale, so -4, which would be -1, becomes
    // x-small. Unsigned numbers outside the scale, such as 0 and 8, and texts with a unit or
    // keyword pass unchanged.
    const std::pair<const char *, const char *> sizes[] = {
        {"1", "x-small"},    {"3", "medium"}, {"7", "xxx-large"}, {"+1", "large"},
        {"+4", "xxx-large"}, {"-1", "small"}, {"-4", "x-small"},  {"+0", "medium"},
        {"8", "8"},          {"0", "0"},      {"12pt", "12pt"},   {"1.2em", "1.2em"},
        {"small", "small"}};
    for (const auto &[typed, css] : sizes)
        EXPECT_EQ(TFontElement::CssFontSize(QLatin1String(typed)).toStdString(), css) << typed;
}

TEST(FontElementText, ColourTextIsUpperCaseHex)
{
    EXPECT_EQ(TFontElement::ColourText(0xFF0000), "#FF0000");
    // 0x00a0b is the number 0xA0B, three hex digits, so this checks the padding to six as well as
    // the capitals.
    EXPECT_EQ(TFontElement::ColourText(0x00a0b), "#000A0B");
    EXPECT_EQ(TFontElement::ColourText(0xFF8000), "#FF8000");
}

TEST(StyleSheetRuleText, LinkImportAndMedia)
{
    using R = TStyleSheetRules;
    // Line breaks are handed to MediaRule by the caller; the rows below use this one and a plain
    // line feed to show that it writes whichever it is given.
    const QString crlf = QStringLiteral("\r\n");
    checkStyleTexts({
        {"link in HTML 4.01", [] { return R::Link("main.css", false, false); },
         "<link href=\"main.css\" rel=\"stylesheet\" type=\"text/css\">"},
        {"link in XHTML", [] { return R::Link("main.css", true, false); },
         "<link href=\"main.css\" rel=\"stylesheet\" type=\"text/css\" />"},
        {"link with an empty file keeps href", [] { return R::Link("", false, false); },
         "<link href=\"\" rel=\"stylesheet\" type=\"text/css\">"},
        {"escaped link", [] { return R::Link("a.css", true, true); },
         "<link href=\\\"a.css\\\" rel=\\\"stylesheet\\\" type=\\\"text/css\\\" />"},
        {"import without media", [] { return R::ImportRule("a.css", {}, false); },
         "@import url(\"a.css\");"},
        {"import with print and screen",
         [] {
             // Types are joined with a comma and a blank and set off from the address by one
             // blank; with an empty list that blank is left out too, as the row above shows.
             return R::ImportRule("a.css", {"print", "screen"}, false);
         },
         "@import url(\"a.css\") print, screen;"},
        {"import escaped", [] { return R::ImportRule("a.css", {"tv"}, true); },
         "@import url(\\\"a.css\\\") tv;"},
        {"a quote or backslash in the file stays inside the CSS string",
         [] { return R::ImportRule("a\"b\\c.css", {}, false); },
         "@import url(\"a\\\"b\\\\c.css\");"},
        {"media without types", [crlf] { return R::MediaRule({}, crlf); }, "@media{\r\n\r\n}"},
        {"media with screen", [crlf] { return R::MediaRule({"screen"}, crlf); },
         "@media screen{\r\n\r\n}"},
        {"media with two types, document line breaks",
         [] {
             // The line break is written twice, once after the opening brace and once after the
             // empty line meant for the rules.
             return R::MediaRule({"print", "tv"}, "\n");
         },
         "@media print, tv{\n\n}"},
    });
    // Pins the number of types and both ends of the list, so an entry added, dropped or moved to
    // an end shows up here.
    EXPECT_EQ(R::MediaTypes().size(), 10);
    EXPECT_EQ(R::MediaTypes().first(), "all");
    EXPECT_EQ(R::MediaTypes().last(), "tv");
}

TEST(CssSelectorBlockText, OpeningAndClosingTexts)
{
    using B = TCssSelectorBlocks;
    // The bar marks the point between the two halves, where the enclosed text belongs. A row
    // starting with the bar, as for Plain, therefore has an empty Open.
    auto both = [](const B::TBlock &b) { return b.Open + QLatin1Char('|') + b.Close; };
    // Indentation differs by kind: Simple, Contextual and Plain take it as an argument, Child and
    // Sibling write two blanks of their own, and Pseudo writes none.
    checkStyleTexts({
        {"simple with an empty indentation", [&] { return both(B::Simple("h1", "\n", "")); },
         "h1 {\n|\n}"},
        {"simple with a tab", [&] { return both(B::Simple("h1", "\r\n", "\t")); },
         "h1 {\r\n\t|\r\n}"},
        {"contextual", [&] { return both(B::Contextual("div", "p", "\n", "\t")); },
         "div p {\n\t|\n}"},
        {"child indents two blanks", [&] { return both(B::Child("ul", "li", "\n")); },
         "ul > li {\n  |\n}"},
        {"sibling indents two blanks", [&] { return both(B::Sibling("h1", "p", "\n")); },
         "h1 + p {\n  |\n}"},
        {"pseudo joins selector and entry, no indentation",
         [&] { return both(B::Pseudo("a.nav", ":hover", "\n")); }, "a.nav:hover {\n|\n}"},
        {"plain: the whole block closes", [&] { return both(B::Plain("\n", "\t")); }, "| {\n\t\n}"},
        {"class with id", [] { return B::ClassSelector("p", "intro", true); }, "p#intro"},
        {"class", [] { return B::ClassSelector("p", "intro", false); }, "p.intro"},
        {"class without element", [] { return B::ClassSelector("", "intro", false); }, ".intro"},
        {"class without name", [] { return B::ClassSelector("p", "", true); }, "p"},
        {"switch to id", [] { return B::SwitchClassMark("a.nav", true); }, "a#nav"},
        {"switch to class", [] { return B::SwitchClassMark("a#nav", false); }, "a.nav"},
        {"nothing to switch", [] { return B::SwitchClassMark("a", true); }, "a"},
    });
    EXPECT_EQ(B::Elements().size(), 44);
    // The list holds whole selectors, not just element names: its second entry already carries a
    // pseudo-class.
    EXPECT_EQ(B::Elements().at(1), "a:hover");
    EXPECT_EQ(B::Elements().last(), "var");
    EXPECT_EQ(B::PseudoEntries().size(), 10);
}

TEST(PositionedElementText, LayerFrameAndWindow)
{
    using P = TPositionedElements;
    // WindowOpen takes eight slots, and an empty one is left out of the feature list, so this
    // array yields toolbar alone. The sizes follow the features with height before width, although
    // width is the earlier argument: 400 and 300 come out as height=300,width=400.
    const QString features[8] = {"toolbar", "", "", "", "", "", "", ""};
    QString all[8];
    for (int i = 0; i < 8; ++i)
        all[i] = QLatin1String(P::WindowFeatures[i]);
    // Empty fields are treated differently by element: a layer keeps an empty id but drops empty
    // measures, an iframe drops its attributes altogether, and the window call keeps height= and
    // width= without a number.
    checkStyleTexts({
        {"layer defaults around a word", [] { return P::Layer({}, "word"); },
         "<div id=\"\" style=\"position: absolute; top:100px; left:100px; width:100px; "
         "height:100px;\">word</div>"},
        {"layer with z-index, typed units and empty fields",
         [] {
             // Top, Left, Width and Height start at 100px, so Left and Height have to be cleared
             // to disappear from the style. Typed units such as 2em and 50% are written as they
             // are.
             P::TLayer l;
             l.Id = "box";
             l.Position = "relative";
             l.Top = "2em";
             l.Left.clear();
             l.Width = "50%";
             l.Height.clear();
             l.ZIndex = "3";
             return P::Layer(l, "");
         },
         "<div id=\"box\" style=\"position: relative; top:2em; width:50%; z-index:3;\"></div>"},
        {"layer escaped: start tag only",
         [] {
             // Clearing the measures leaves just the default position, which keeps the expected
             // text short. The quotes in the content show that the backslashes stop at the start
             // tag.
             P::TLayer l;
             l.Escape = true;
             l.Top.clear();
             l.Left.clear();
             l.Width.clear();
             l.Height.clear();
             return P::Layer(l, "a \"b\"");
         },
         "<div id=\\\"\\\" style=\\\"position: absolute;\\\">a \"b\"</div>"},
        {"iframe", [] { return P::IFrame("page.html", "400", "300"); },
         "<iframe src=\"page.html\" width=\"400\" height=\"300\"></iframe>"},
        {"iframe without fields", [] { return P::IFrame("", "", ""); }, "<iframe></iframe>"},
        {"window with a two-word name and the toolbar only",
         [&] { return P::WindowOpen("http://x.org/", "my window", features, "400", "300"); },
         "window.open(\"http://x.org/\", \"my_window\",\"toolbar,height=300,width=400\")"},
        {"window with every option and empty sizes",
         [&] { return P::WindowOpen("a.html", "w", all, "", ""); },
         "window.open(\"a.html\", \"w\",\"toolbar,menubar,status,directories,scrollbars,"
         "resizable,location,copyhistory,height=,width=\")"},
        {"window strings escaped for JavaScript",
         [&] { return P::WindowOpen("a\"b\\c</script>", "it's", features, "1", "2"); },
         "window.open(\"a\\\"b\\\\c<\\/script>\", \"it\\'s\",\"toolbar,height=2,width=1\")"},
    });
}

// Attribute values go through the one attribute escaper; element content and
// embedded PHP stay as typed.
TEST(PositionedElementText, AttributeValuesAreEscaped)
{
    using P = TPositionedElements;
    checkStyleTexts({
        {"font family in quotes, id with & and <",
         [] {
             // The same characters are treated by place: in the font and id values the quotes,
             // ampersand and angle bracket become references, in the element's text they stay. The
             // PHP tag in the title is a complete one and goes through whole.
             TFontElement::TFields f;
             f.Text = "a < b & \"c\"";
             f.Font = "\"Times New Roman\", serif";
             f.Id = "a&b<c";
             f.Title = "<?php echo $t; ?>";
             return TFontElement::Build(f);
         },
         "<p style=\"font-family:&quot;Times New Roman&quot;, serif;\" id=\"a&amp;b&lt;c\" "
         "title=\"<?php echo $t; ?>\">a < b & \"c\"</p>"},
        {"a reference already written stays",
         [] { return TStyleSheetRules::Link("a.css?x=1&amp;y=2&z=3", false, false); },
         "<link href=\"a.css?x=1&amp;y=2&amp;z=3\" rel=\"stylesheet\" type=\"text/css\">"},
        {"escape option after the escaper: no backslash before &quot;",
         [] { return TStyleSheetRules::Link("a\"b.css", false, true); },
         "<link href=\\\"a&quot;b.css\\\" rel=\\\"stylesheet\\\" type=\\\"text/css\\\">"},
        {"layer id and style",
         [] {
             // The position is typed with a stray quote, which must become a reference inside the
             // style, before the semicolon the builder adds; otherwise it would end the attribute
             // there.
             P::TLayer l;
             l.Id = "x\"y";
             l.Position = "absolute\"";
             l.Top.clear();
             l.Left.clear();
             l.Width.clear();
             l.Height.clear();
             return P::Layer(l, "<b>kept</b>");
         },
         "<div id=\"x&quot;y\" style=\"position: absolute&quot;;\"><b>kept</b></div>"},
        {"iframe source with a query", [] { return P::IFrame("p.php?a=1&b=<2>", "", ""); },
         "<iframe src=\"p.php?a=1&amp;b=&lt;2&gt;\"></iframe>"},
    });
}
