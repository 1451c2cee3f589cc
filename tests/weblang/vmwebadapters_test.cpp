// Highlighter adapters and their options.

#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"

#include <gtest/gtest.h>

// Every row is checked twice: first as created, when the adapter treats all languages as active,
// and then after its active-highlighter switch, when the set narrows to its own language.
TEST(WebAdapters, ClassFacts)
{
    struct Case
    {
        const char *name;
        // The range word a scan starts from. Bits 29 to 31 hold the language, so 0x20000000 is
        // language 1 and 0x40000000 is language 2; 0x60800000 is language 3 with PHP range 1 in
        // bits 23 to 25.
        uint32_t reset;
        int base;
        // A mask with one bit per language: CSS has bit 1, so its value is 2, and plain PHP has
        // bit 3, so 8.
        TVmWebLanguages own;
        bool php, css, es;
        int dialect;
        bool xml;
        const char *language;
    } cases[] = {
        {"xhtml", 0, 0, 1, true, true, true, 5, true, "HTML/XHTML/XML"},
        {"smarty", 0, 0, 1, false, true, true, 5, true, "Smarty"},
        {"wml", 0, 0, 1, true, false, false, 9, true, "TVmWeb: WML (+PHP)"},
        {"xslt", 0, 0, 1, true, false, false, 11, true, "TVmWeb: XSLT (+PHP)"},
        {"xml", 0, 0, 1, true, false, false, 12, true, "XML"},
        {"css", 0x20000000, 1, 2, false, false, false, 0, true, "CSS"},
        {"js", 0x40000000, 2, 4, false, false, false, 0, true, "JavaScript"},
        {"phpcli", 0, 3, 1, true, false, false, 0, true, "PHP"},
        {"phpplain", 0x60800000, 0, 8, false, false, false, 0, true, "PHP (Plain)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto a = vmWebCreateAdapter(c.name);
        const TVmWebInstance &I = a->instance();
        EXPECT_EQ(a->resetRange(), c.reset);
        EXPECT_EQ(I.BaseLanguage, c.base);
        EXPECT_EQ(I.Options.PhpEmbeded, c.php);
        EXPECT_EQ(I.Options.CssEmbeded, c.css);
        EXPECT_EQ(I.Options.EsEmbeded, c.es);
        EXPECT_EQ(I.Options.MLVersion, c.dialect);
        EXPECT_EQ(I.Options.XmlMode, c.xml);
        EXPECT_EQ(a->GetLanguageName(), c.language);
        EXPECT_EQ(a->activeLanguages(), swlAllLanguages);
        // The switch comes after the check of the full set because it changes that set. No
        // ResetRange is called, so the last check also shows that the current range already equals
        // the reset word.
        a->SetActiveHighlighterSwitch(true);
        EXPECT_EQ(a->activeLanguages(), c.own);
        EXPECT_EQ(a->GetRange(), c.reset);
    }
    TVmWebXmlSyn xml;
    // With short open tags on, "<?xml" would open PHP, so the XML adapter has them off although
    // PHP embedding is on.
    EXPECT_FALSE(xml.Options()->PhpShortOpenTag());
    EXPECT_EQ(TVmWebSmartySyn().Options()->SmartyLDelim(), "{");
    EXPECT_TRUE(TVmWebCssSyn().instance().Options.AllowASPTags);
}

// HTML 4.01 turns XmlMode off and XHTML turns it on whatever the HTML 5 flag says; with shvHtml5
// the flag decides. One adapter serves all rows, so a row also shows that nothing sticks from the
// row before.
TEST(WebAdapters, DialectRuleDerivesXmlMode)
{
    TVmWebHtmlSyn h;
    struct Case
    {
        TVmWebHtmlVersion v;
        bool html5Xml;
        bool xml;
    } cases[] = {
        {shvHtml401Strict, true, false},       {shvHtml401Frameset, true, false},
        {shvHtml5, true, true},                {shvHtml5, false, false},
        {shvXHtml10Strict, false, true},       {shvXHtml10Frameset, true, true},
    };
    for (const Case &c : cases) {
        // Either setter has to derive XmlMode again. In the fourth row the version is shvHtml5
        // already, so the flag's change from true to false alone takes XmlMode from true to false.
        h.Options()->SetHtml5XmlMode(c.html5Xml);
        h.Options()->SetHtmlVersion(c.v);
        EXPECT_EQ(h.instance().Options.MLVersion, c.v);
        EXPECT_EQ(h.instance().Options.XmlMode, c.xml) << int(c.v) << c.html5Xml;
        EXPECT_EQ(h.instance().CaseFold == TVmWebEngine::IdentityFoldTable, c.xml);
    }
    TVmWebWmlSyn w;
    w.Options()->SetWmlVersion(swvWml11);
    EXPECT_EQ(w.instance().Options.MLVersion, 7);
    TVmWebXsltSyn x;
    x.Options()->SetXsltVersion(swvXslt10);
    EXPECT_EQ(x.instance().Options.MLVersion, 10);
}

TEST(WebAdapters, EngineOptionsRule)
{
    TVmWebEngine engine;
    TVmWebHtmlSyn h;
    h.SetEngine(&engine);
    int changes = 0;
    h.addChangeListener([&] { ++changes; });

    engine.Options()->SetHtmlVersion(shvHtml401Strict);
    engine.Options()->SetPhpAspTags(true);
    EXPECT_EQ(h.Options()->HtmlVersion(), shvXHtml10Transitional); // not following yet
    h.Options()->SetUseEngineOptions(true);
    EXPECT_EQ(h.Options()->HtmlVersion(), shvHtml401Strict);
    EXPECT_TRUE(h.Options()->PhpAspTags());
    // Following the engine also renews what is derived from the version: XmlMode goes off and
    // names are folded to upper case.
    EXPECT_FALSE(h.instance().Options.XmlMode);
    EXPECT_EQ(h.instance().CaseFold, TVmWebEngine::UpperFoldTable);

    // While it follows the engine its own setters change nothing...
    h.Options()->SetHtmlVersion(shvHtml5);
    h.Options()->SetPhpVersion(spvPhp4);
    EXPECT_EQ(h.Options()->HtmlVersion(), shvHtml401Strict);
    EXPECT_EQ(h.Options()->PhpVersion(), spvPhp8);
    // ...except the embedding switches, which stay the adapter's own.
    h.Options()->SetCssEmbeded(false);
    EXPECT_FALSE(h.Options()->CssEmbeded());

    // Earlier steps may have raised the counter too, so the check compares with a snapshot and
    // asks for at least one more call, not for an exact number.
    const int before = changes;
    engine.Options()->SetHtmlVersion(shvXHtml10Strict);
    EXPECT_EQ(h.Options()->HtmlVersion(), shvXHtml10Strict);
    EXPECT_TRUE(h.instance().Options.XmlMode);
    EXPECT_GT(changes, before);

    // Detached from the engine, the adapter's options are its own again.
    h.SetEngine(nullptr);
    h.Options()->SetHtmlVersion(shvHtml5);
    EXPECT_EQ(h.Options()->HtmlVersion(), shvHtml5);
}

TEST(WebAdapters, SmartyDelimitersAndAssign)
{
    TVmWebSmartySyn s;
    // A closing delimiter that does not start with "}" gets one put in front, so "-}" becomes
    // "}-}", while "}}" is kept. The opening one is treated alike with "{".
    s.Options()->SetSmartyRDelim("-}");
    EXPECT_EQ(s.Options()->SmartyRDelim(), "}-}");
    s.Options()->SetSmartyRDelim("}}");
    EXPECT_EQ(s.Options()->SmartyRDelim(), "}}");
    s.Options()->SetSmartyLDelim("{{");
    EXPECT_EQ(s.Options()->SmartyLDelim(), "{{");
    s.Options()->SetSmartyLDelim("<");
    EXPECT_EQ(s.Options()->SmartyLDelim(), "{<");

    TVmWebHtmlSyn a;
    TVmWebHtmlSyn b;
    a.Options()->SetHtmlVersion(shvHtml401Frameset);
    a.Options()->SetPhpAspTags(true);
    a.Options()->SetEsEmbeded(false);
    // These two are switched off in the source as well, so finding them still on in the target
    // proves that AssignTo leaves them out.
    a.Options()->SetAllowASPTags(false);
    a.Options()->SetHtml5XmlMode(false);
    a.Options()->AssignTo(*b.Options());
    EXPECT_EQ(b.Options()->HtmlVersion(), shvHtml401Frameset);
    EXPECT_TRUE(b.Options()->PhpAspTags());
    EXPECT_FALSE(b.Options()->EsEmbeded());
    EXPECT_TRUE(b.Options()->AllowASPTags()); // not copied
    EXPECT_TRUE(b.Options()->Html5XmlMode()); // not copied
}

TEST(WebAdapters, TokenQueries)
{
    TVmWebEngine engine;
    TVmWebHtmlSyn h;
    h.SetEngine(&engine);
    // The language is taken from the range word when a line is set, so the range has to be reset
    // first. SetLine also scans the first token, which is "</" here.
    h.ResetRange();
    h.SetLine("</table> x<b", 0);
    EXPECT_EQ(h.GetCharBeforeToken(), '\0');
    h.Next(); // "table"
    EXPECT_EQ(h.GetTokenKind(), MLTagName);
    // A name in a closing tag has kind -1, plain text has kind 1 and no tag id, and an adapter
    // without an engine answers 0.
    EXPECT_EQ(h.GetTagKind(), -1);
    EXPECT_EQ(h.GetTagId(), h.instance().TokenId);
    EXPECT_GE(h.GetTagId(), 0);
    EXPECT_EQ(h.GetCharBeforeToken(), '/');
    EXPECT_EQ(h.GetCharAfterToken(), '>');
    h.Next(); // ">"
    h.Next(); // " "
    h.Next(); // "x"
    EXPECT_EQ(h.GetTagKind(), 1);
    EXPECT_EQ(h.GetTagId(), -1);
    h.Next(); // "<"
    EXPECT_EQ(h.GetCharAfterToken(), 'b');
    h.Next(); // "b", the last token
    EXPECT_EQ(h.GetCharAfterToken(), '\0');
    EXPECT_EQ(h.GetPhpKeywordId(), -1);
    EXPECT_EQ(h.GetActiveLanguage(), swlML);

    TVmWebHtmlSyn detached;
    EXPECT_EQ(detached.GetPhpRange(), 1);
    EXPECT_EQ(detached.GetMLRange(), 0);
    EXPECT_EQ(detached.GetTagKind(), 0);
    EXPECT_EQ(detached.GetTokenAttribute(), nullptr);
    EXPECT_EQ(detached.GetDefaultAttribute(0), nullptr);
}

TEST(WebAdapters, AttributesOfActiveAndInactiveLanguages)
{
    TVmWebEngine engine;
    TVmWebHtmlSyn h;
    h.SetEngine(&engine);
    h.ResetRange();
    // Collects the attribute pointer of each token, to be compared by identity with the engine's
    // members. The range stays as the line left it, so callers reset it before the next use.
    auto attrs = [&](std::string_view line) {
        std::vector<TVmWebAttribute *> out;
        h.SetLine(line, 0);
        while (!h.GetEol()) {
            out.push_back(h.GetTokenAttribute());
            h.Next();
        }
        return out;
    };
    // "<?" is shown with the PHP marker, "x" with the PHP identifier attribute.
    std::vector<TVmWebAttribute *> v = attrs("a<?x?>");
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], engine.MLTextAttri);
    EXPECT_EQ(v[1], engine.SpecialAttri()->attribute(swsaPhpMarker));
    EXPECT_EQ(v[2], engine.PhpIdentifierAttri);

    h.SetActiveHighlighterSwitch(true); // only markup is coloured now
    h.ResetRange();
    v = attrs("a<?x?>");
    EXPECT_EQ(v[0], engine.MLTextAttri);
    EXPECT_EQ(v[1], engine.SpecialAttri()->attribute(swsaPhpMarker)); // inactive option
    EXPECT_EQ(v[2], engine.InactiveAttri);
    engine.SpecialAttri()->SetInactiveOptions(0);
    h.ResetRange();
    v = attrs("a<?x?>");
    EXPECT_EQ(v[1], engine.InactiveAttri);

    // Default attributes follow the language being scanned; a disabled CSS adapter
    // reports CSS whitespace.
    TVmWebCssSyn css;
    css.SetEngine(&engine);
    css.ResetRange();
    css.SetLine("p", 0);
    EXPECT_EQ(css.GetDefaultAttribute(0), engine.CssCommentAttri);
    EXPECT_EQ(css.GetDefaultAttribute(3), engine.CssValStringAttri);
    // Lets the shared engine scan for the other adapter in between, so the answers for css have to
    // come from its own state.
    h.SetLine("x", 0);
    css.SetEnabled(false);
    EXPECT_EQ(css.GetDefaultAttribute(4), engine.CssWhitespaceAttri);
    EXPECT_EQ(css.GetDefaultAttribute(1), nullptr);
}

TEST(WebAdapters, LanguagesAtColumn)
{
    TVmWebEngine engine;
    TVmWebHtmlSyn h;
    h.SetEngine(&engine);
    const std::string line = "<style>p</style><?php $x ?>";
    // PHP is reported with the bits of its three host languages together, although the code here
    // stands in markup.
    const TVmWebLanguages php = (1u << swlPhpML) | (1u << swlPhpCss) | (1u << swlPhpEs);
    struct Case
    {
        // A column names the boundary before that character: "p" is character 8, "</style>" takes
        // 9 to 16 and "<?php" starts at 17, so 19 lies inside the opening marker.
        int column; // 1-based
        TVmWebLanguages langs;
    } cases[] = {
        {1, 1u << swlML}, {3, 1u << swlML}, {7, 1u << swlML},
        {8, 1u << swlCss}, // the boundary after ">" belongs to CSS
        {9, 1u << swlCss}, // and the one before "</style" too
        {10, 1u << swlML}, {17, 1u << swlML}, // before "<?": still markup
        {19, php}, {25, php},
    };
    for (const Case &c : cases)
        EXPECT_EQ(h.GetLanguagesAtPos(0, line, 0, c.column), c.langs) << c.column;
    EXPECT_EQ(h.GetLanguagesAtPos(0x20000000, "a", 0, 1), 1u << swlCss);
}
