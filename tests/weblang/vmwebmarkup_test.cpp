// The markup lexer, dialect by dialect.

#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Configure = std::function<void(TVmWebBase &)>;

// "Kind(text)" per token, lines separated by " | ".
std::string lex(std::string_view adapterName, std::string_view text, const Configure &cfg = {})
{
    // Each call builds its own engine and adapter, so options and scan state from one case cannot
    // reach the next.
    TVmWebEngine engine;
    auto a = vmWebCreateAdapter(adapterName);
    a->SetEngine(&engine);
    // An empty function tests false and is skipped, since calling it would throw. The options are
    // set before the first line is scanned, so they hold from the first token on.
    if (cfg)
        cfg(*a);
    // Reset once, before the loop and not within it: the range word carries an open comment, value
    // or PHP block from one line into the next.
    a->ResetRange();
    std::string out;
    size_t pos = 0;
    int n = 0;
    // The body runs at least once, so an empty text is scanned as one empty line, and a text
    // ending in a line break gets an empty last line.
    for (;;) {
        size_t eol = text.find('\n', pos);
        const std::string_view line = text.substr(pos, eol == text.npos ? text.npos : eol - pos);
        // The bar goes in front of each line after the first, and the token that follows brings
        // its own space, so the lines a and b give "MLText(a) | MLText(b)".
        if (n > 0)
            out += " |";
        a->SetLine(line, n++);
        // SetLine has already scanned the first token, so it is read before Next is called;
        // calling Next first would lose it.
        while (!a->GetEol()) {
            out += ' ';
            out += vmWebTokenKindName(a->GetTokenKind());
            // Text from the line as given: positions are byte offsets into it.
            out += '(' + std::string(line.substr(a->GetTokenPos(), a->GetTokenLen())) + ')';
            a->Next();
        }
        if (eol == text.npos)
            break;
        pos = eol + 1;
    }
    // Drops the space that leads the first token. An empty string is returned as it is, because
    // substr(1) would throw on it.
    return out.empty() ? out : out.substr(1);
}

Configure htmlVersion(TVmWebHtmlVersion v)
{
    // The cast is unchecked, so this works only with adapters that are a TVmWebHtmlSyn. The
    // version is captured by value, because the function is called after htmlVersion has returned.
    return [v](TVmWebBase &a) { static_cast<TVmWebHtmlSyn &>(a).Options()->SetHtmlVersion(v); };
}

struct MarkupCase
{
    const char *adapter;
    // Left empty where the adapter's defaults are wanted; otherwise applied to the new adapter
    // before scanning.
    Configure cfg;
    const char *text;
    const char *tokens;
};

void run(const std::vector<MarkupCase> &cases)
{
    for (const MarkupCase &c : cases)
        EXPECT_EQ(lex(c.adapter, c.text, c.cfg), c.tokens) << c.adapter << ": " << c.text;
}

const Configure strict = htmlVersion(shvHtml401Strict);

} // namespace

// The error token covers what was read up to the point of failure: "&#x;" is wrong as a whole,
// while in XHTML "&#X41;" fails at the X, so "&#" is the error and "X41;" goes on as text. In
// plain text "{" stands alone and "}" does not, which splits "x{y}" into "x", "{" and "y}".
TEST(WebMarkup, TextEntitiesAndStrayCharacters)
{
    run({
        {"html", {}, "a &amp; b", "MLText(a) MLWhitespace( ) MLEscape(&amp;) MLWhitespace( ) "
                                  "MLText(b)"},
        {"html", {}, "&#65;&#x41;&#X41;", "MLEscape(&#65;) MLEscape(&#x41;) MLEscape(&#X41;)"},
        // In XML dialects the hexadecimal marker is lower case only.
        {"xhtml", {}, "&#X41;", "MLError(&#) MLText(X41;)"},
        {"html", {}, "&#x; &#;", "MLError(&#x;) MLWhitespace( ) MLError(&#;)"},
        {"html", {}, "&amp x", "MLError(&amp) MLWhitespace( ) MLText(x)"},
        {"html", {}, "& x", "MLError(&) MLWhitespace( ) MLText(x)"},
        {"html", {}, "&bogus;", "MLError(&bogus;)"},
        {"html", {}, "a>b", "MLText(a) MLError(>) MLText(b)"},
        {"html", {}, "< b", "MLError(<) MLWhitespace( ) MLText(b)"},
        {"html", {}, "<!x>", "MLError(<!) MLText(x) MLError(>)"},
        {"html", {}, "x{y}", "MLText(x) MLText({) MLText(y})"},
    });
}

// A reference is valid when the dialect knows its name in that exact case: HTML 5 has "&AMP;" but
// not "&Amp;", and the html adapter has neither. The xml row takes a made-up name as valid, while
// the xslt row rejects even "&amp;".
TEST(WebMarkup, EntitiesPerDialect)
{
    const Configure html5 = htmlVersion(shvHtml5);
    run({
        {"html", {}, "&apos;", "MLError(&apos;)"},
        {"xhtml", {}, "&apos;", "MLEscape(&apos;)"},
        {"html5", {}, "&apos;", "MLEscape(&apos;)"},
        {"html", {}, "&frac12;", "MLEscape(&frac12;)"},
        {"xhtml", {}, "&frac12;", "MLEscape(&frac12;)"},
        // Every named reference of the HTML standard is known in HTML5.
        {"html5", {}, "&frac12;&NotNestedGreaterGreater;",
         "MLEscape(&frac12;) MLEscape(&NotNestedGreaterGreater;)"},
        {"wml", {}, "&euro;&nbsp;", "MLError(&euro;) MLEscape(&nbsp;)"},
        {"html", {}, "&AMP;&Amp;", "MLError(&AMP;) MLError(&Amp;)"},
        {"html5", {}, "&AMP;&Amp;", "MLEscape(&AMP;) MLError(&Amp;)"},
        {"xml", {}, "&anything;", "MLEscape(&anything;)"},
        {"xslt", {}, "&amp;", "MLError(&amp;)"},
    });
}

// An unknown name changes only the token of the name; the brackets around it stay MLTag. The last
// row depends on b being a known tag: the name comes out undefined because the two bytes after it
// belong to the same name.
TEST(WebMarkup, TagsPerDialect)
{
    run({
        {"html5", {}, "<article>", "MLTag(<) MLTagName(article) MLTag(>)"},
        {"xhtml", {}, "<article>", "MLTag(<) MLTagNameUndef(article) MLTag(>)"},
        {"html", {}, "<u>", "MLTag(<) MLTagName(u) MLTag(>)"},
        {"html", strict, "<u>", "MLTag(<) MLTagNameUndef(u) MLTag(>)"},
        {"html5", {}, "<u>", "MLTag(<) MLTagName(u) MLTag(>)"},
        {"wml", {}, "<u>", "MLTag(<) MLTagName(u) MLTag(>)"},
        // Capitals are the same tag in HTML, an unknown one in XHTML.
        {"html", {}, "<TABLE>", "MLTag(<) MLTagName(TABLE) MLTag(>)"},
        {"xhtml", {}, "<TABLE>", "MLTag(<) MLTagNameUndef(TABLE) MLTag(>)"},
        {"xslt", {}, "<xsl:template>", "MLTag(<) MLTagNameUndef(xsl:template) MLTag(>)"},
        {"xml", {}, "<Any:Thing a='1'/>",
         "MLTag(<) MLTagName(Any:Thing) MLWhitespace( ) MLTagKey(a) MLSymbol(=) "
         "MLTagKeyValueQuoted('1') MLTag(/>)"},
        // A character above 0x7F scans as a letter and continues the name.
        {"html", {}, "<b\xC3\xA9>", "MLTag(<) MLTagNameUndef(b\xC3\xA9) MLTag(>)"},
    });
}

// Whether a slash or a bare end is right depends on dialect and element. In XHTML "/>" is one
// token after br but an error and ">" after p, and a br without the slash puts the error on its
// ">". In the html adapter the slash itself is the error. A closing tag for br marks the tag name,
// and an attribute in a closing tag marks the attribute.
TEST(WebMarkup, EmptyElementsAndTagEnds)
{
    run({
        {"html", {}, "<br/>", "MLTag(<) MLTagName(br) MLError(/) MLTag(>)"},
        {"xhtml", {}, "<br/>", "MLTag(<) MLTagName(br) MLTag(/>)"},
        {"xhtml", {}, "<p/>", "MLTag(<) MLTagName(p) MLError(/) MLTag(>)"},
        {"xhtml", {}, "<br>", "MLTag(<) MLTagName(br) MLError(>)"},
        {"html", {}, "<br>", "MLTag(<) MLTagName(br) MLTag(>)"},
        {"html", {}, "</br>", "MLTag(</) MLError(br) MLTag(>)"},
        {"xhtml", {}, "</br >", "MLTag(</) MLError(br) MLWhitespace( ) MLTag(>)"},
        {"html", {}, "</b x>", "MLTag(</) MLTagName(b) MLWhitespace( ) MLError(x) MLTag(>)"},
        {"html", {}, "<frame>", "MLTag(<) MLTagNameUndef(frame) MLTag(>)"},
        {"html", htmlVersion(shvHtml401Frameset), "<frame>",
         "MLTag(<) MLTagName(frame) MLTag(>)"},
    });
}

// An attribute is looked up for the tag it stands in, and its value is judged apart from it: an
// unknown key can have a good value, as in bogus=1, and a known key a wrong one, as with
// accesskey=k under XML rules. When a value is missing the error falls on the next token, so the
// ">" is wrong after "href=" and, in XHTML, after a bare "checked".
TEST(WebMarkup, AttributesPerDialect)
{
    run({
        {"html", {}, "<script language=x>",
         "MLTag(<) MLTagName(script) MLWhitespace( ) MLTagKey(language) MLSymbol(=) "
         "MLTagKeyValue(x) MLTag(>)"},
        {"html", strict, "<b language=x>",
         "MLTag(<) MLTagName(b) MLWhitespace( ) MLTagKeyUndef(language) MLSymbol(=) "
         "MLTagKeyValue(x) MLTag(>)"},
        {"html", {}, "<p bogus=1 runat=server>",
         "MLTag(<) MLTagName(p) MLWhitespace( ) MLTagKeyUndef(bogus) MLSymbol(=) "
         "MLTagKeyValue(1) MLWhitespace( ) MLTagKey(runat) MLSymbol(=) MLTagKeyValue(server) "
         "MLTag(>)"},
        {"html", [](TVmWebBase &a) { a.Options()->SetAllowASPTags(false); }, "<p runat=s>",
         "MLTag(<) MLTagName(p) MLWhitespace( ) MLTagKeyUndef(runat) MLSymbol(=) "
         "MLTagKeyValue(s) MLTag(>)"},
        // Every attribute of an unknown tag is accepted.
        {"html", {}, "<zz any=1>",
         "MLTag(<) MLTagNameUndef(zz) MLWhitespace( ) MLTagKey(any) MLSymbol(=) "
         "MLTagKeyValue(1) MLTag(>)"},
        // HTML5 is read with XML rules unless Html5XmlMode is switched off.
        {"html5", {}, "<div accesskey=k>",
         "MLTag(<) MLTagName(div) MLWhitespace( ) MLTagKey(accesskey) MLSymbol(=) "
         "MLError(k) MLTag(>)"},
        {"html5", [](TVmWebBase &a) { a.Options()->SetHtml5XmlMode(false); },
         "<div accesskey=k><br>",
         "MLTag(<) MLTagName(div) MLWhitespace( ) MLTagKey(accesskey) MLSymbol(=) "
         "MLTagKeyValue(k) MLTag(>) MLTag(<) MLTagName(br) MLTag(>)"},
        // HTML 5 takes the slash of XML on a void element, not on any other.
        {"html5", [](TVmWebBase &a) { a.Options()->SetHtml5XmlMode(false); },
         "<meta a=\"b\" /><br/><div/>",
         "MLTag(<) MLTagName(meta) MLWhitespace( ) MLTagKeyUndef(a) MLSymbol(=) "
         "MLTagKeyValueQuoted(\"b\") MLWhitespace( ) MLTag(/>) MLTag(<) MLTagName(br) MLTag(/>) "
         "MLTag(<) MLTagName(div) MLError(/) MLTag(>)"},
        {"html", {}, "<br/>", "MLTag(<) MLTagName(br) MLError(/) MLTag(>)"},
        // The RDFa attributes of HTML+RDFa (Open Graph's "property") and WAI-ARIA's role,
        // states and properties are known on every HTML 5 element, not in HTML 4.01.
        {"html5", [](TVmWebBase &a) { a.Options()->SetHtml5XmlMode(false); },
         "<meta property=\"og:title\" content=\"x\">",
         "MLTag(<) MLTagName(meta) MLWhitespace( ) MLTagKey(property) MLSymbol(=) "
         "MLTagKeyValueQuoted(\"og:title\") MLWhitespace( ) MLTagKey(content) MLSymbol(=) "
         "MLTagKeyValueQuoted(\"x\") MLTag(>)"},
        {"html5", [](TVmWebBase &a) { a.Options()->SetHtml5XmlMode(false); },
         "<div vocab=v typeof=t about=a resource=r prefix=p datatype=d rev=r rel=l inlist "
         "role=tab aria-selected=true aria-controls=c>",
         "MLTag(<) MLTagName(div) MLWhitespace( ) MLTagKey(vocab) MLSymbol(=) MLTagKeyValue(v) "
         "MLWhitespace( ) MLTagKey(typeof) MLSymbol(=) MLTagKeyValue(t) MLWhitespace( ) "
         "MLTagKey(about) MLSymbol(=) MLTagKeyValue(a) MLWhitespace( ) MLTagKey(resource) "
         "MLSymbol(=) MLTagKeyValue(r) MLWhitespace( ) MLTagKey(prefix) MLSymbol(=) "
         "MLTagKeyValue(p) MLWhitespace( ) MLTagKey(datatype) MLSymbol(=) MLTagKeyValue(d) "
         "MLWhitespace( ) MLTagKey(rev) MLSymbol(=) MLTagKeyValue(r) MLWhitespace( ) "
         "MLTagKey(rel) MLSymbol(=) MLTagKeyValue(l) MLWhitespace( ) MLTagKey(inlist) "
         "MLWhitespace( ) MLTagKey(role) MLSymbol(=) MLTagKeyValue(tab) MLWhitespace( ) "
         "MLTagKey(aria-selected) MLSymbol(=) MLTagKeyValue(true) MLWhitespace( ) "
         "MLTagKey(aria-controls) MLSymbol(=) MLTagKeyValue(c) MLTag(>)"},
        {"html", {}, "<meta property=\"og:title\">",
         "MLTag(<) MLTagName(meta) MLWhitespace( ) MLTagKeyUndef(property) MLSymbol(=) "
         "MLTagKeyValueQuoted(\"og:title\") MLTag(>)"},
        {"xhtml", {}, "<div accesskey=\"k\">",
         "MLTag(<) MLTagName(div) MLWhitespace( ) MLTagKeyUndef(accesskey) MLSymbol(=) "
         "MLTagKeyValueQuoted(\"k\") MLTag(>)"},
        // XML dialects want quoted values and no bare attributes.
        {"xhtml", {}, "<input value=x checked>",
         "MLTag(<) MLTagName(input) MLWhitespace( ) MLTagKey(value) MLSymbol(=) "
         "MLError(x) MLWhitespace( ) MLTagKey(checked) MLError(>)"},
        {"html", {}, "<input checked>",
         "MLTag(<) MLTagName(input) MLWhitespace( ) MLTagKey(checked) MLTag(>)"},
        {"html", {}, "<a href=>", "MLTag(<) MLTagName(a) MLWhitespace( ) MLTagKey(href) "
                                  "MLSymbol(=) MLError(>)"},
        {"html", {}, "<a href=x/y>",
         "MLTag(<) MLTagName(a) MLWhitespace( ) MLTagKey(href) MLSymbol(=) "
         "MLTagKeyValue(x/y) MLTag(>)"},
        {"html", {}, "<a %>", "MLTag(<) MLTagName(a) MLWhitespace( ) MLError(%) MLTag(>)"},
        // A name hashing beyond every attribute is unknown without a bucket being tried.
        {"html", {}, "<a zzzzzzzzzzzzzzzzzzzzzzzzzzzz=1>",
         "MLTag(<) MLTagName(a) MLWhitespace( ) MLTagKeyUndef(zzzzzzzzzzzzzzzzzzzzzzzzzzzz) "
         "MLSymbol(=) MLTagKeyValue(1) MLTag(>)"},
    });
}

// With ASP tags allowed the prefix is enough and the name after it is not looked up, so "asp:x"
// counts as known. The prefix follows the dialect's case rule: "ASP:x" is undefined in XHTML,
// where case matters.
TEST(WebMarkup, AspTagPrefix)
{
    const Configure noAsp = [](TVmWebBase &a) { a.Options()->SetAllowASPTags(false); };
    run({
        {"html", {}, "<asp:Label>", "MLTag(<) MLTagName(asp:Label) MLTag(>)"},
        {"html", noAsp, "<asp:Label>", "MLTag(<) MLTagNameUndef(asp:Label) MLTag(>)"},
        {"xhtml", {}, "<ASP:x>", "MLTag(<) MLTagNameUndef(ASP:x) MLTag(>)"},
        {"xhtml", {}, "<asp:x>", "MLTag(<) MLTagName(asp:x) MLTag(>)"},
    });
}

// A comment ends at the first ">" after a second "--", so "<!-- a -- b >" is complete, while the
// ">" of "<b>" comes before that "--" and stays inside. PHP within a comment splits it in two, and
// the comment goes on after "?>".
TEST(WebMarkup, CommentsAcrossLines)
{
    run({
        {"html", {}, "<!-- a -- b > c", "MLComment(<!-- a -- b >) MLWhitespace( ) MLText(c)"},
        {"html", {}, "<!--a-->b", "MLComment(<!--a-->) MLText(b)"},
        {"html", {}, "<!--\nmiddle\nend -->x",
         "MLComment(<!--) | MLComment(middle) | MLComment(end -->) MLText(x)"},
        {"html", {}, "<!-- x <?php 1 ?> y -->",
         "MLComment(<!-- x ) MLTag(<?) PhpKey(php) PhpWhitespace( ) PhpNumber(1) "
         "PhpWhitespace( ) MLTag(?>) MLComment( y -->)"},
        {"html", {}, "<!-- a <b> -->", "MLComment(<!-- a <b> -->)"},
    });
}

// The keyword must end where the name ends: "DOCTYPEx" turns "<!" into an error and the name into
// text. An open quote is an error on its line, but the declaration itself goes on, so b on the
// next line is still a key. In "]]]>" the first bracket is text, because the end mark is the last
// "]]>".
TEST(WebMarkup, DoctypeAndCdata)
{
    run({
        {"html", {}, "<!DOCTYPE html PUBLIC \"-//W3C//DTD\">",
         "MLTag(<!) MLTagName(DOCTYPE) MLWhitespace( ) MLTagKey(html) MLWhitespace( ) "
         "MLTagKey(PUBLIC) MLWhitespace( ) MLTagKeyValueQuoted(\"-//W3C//DTD\") MLTag(>)"},
        {"xhtml", {}, "<!doctype x>",
         "MLTag(<!) MLTagName(doctype) MLWhitespace( ) MLTagKey(x) MLTag(>)"},
        {"html", {}, "<!DOCTYPEx>", "MLError(<!) MLText(DOCTYPEx) MLError(>)"},
        // A quoted identifier left open ends in an error and does not continue.
        {"html", {}, "<!DOCTYPE a \"open\nb>",
         "MLTag(<!) MLTagName(DOCTYPE) MLWhitespace( ) MLTagKey(a) MLWhitespace( ) "
         "MLError(\"open) | MLTagKey(b) MLTag(>)"},
        {"html", {}, "<!DOCTYPE a \"\n>", "MLTag(<!) MLTagName(DOCTYPE) MLWhitespace( ) "
                                          "MLTagKey(a) MLWhitespace( ) MLError(\") | MLTag(>)"},
        {"xhtml", {}, "<![CDATA[ x<y ]]>z",
         "MLTag(<![CDATA[) MLWhitespace( ) MLText(x<y) MLWhitespace( ) MLTag(]]>) MLText(z)"},
        {"xhtml", {}, "<![CDATA[a\n]]]>",
         "MLTag(<![CDATA[) MLText(a) | MLText(]) MLTag(]]>)"},
        {"html", {}, "<![CDATA[", "MLError(<!) MLText([CDATA[)"},
    });
}

// Two readings compete for "<?xml" in XHTML: PHP when short open tags are on, an XML declaration
// when they are off. The name b after "<?" is an error there, and so is xml without the question
// mark.
TEST(WebMarkup, ProcessingInstructionTag)
{
    // The xml row needs no such setting, since that adapter has short open tags off from the
    // start.
    const Configure noShort = [](TVmWebBase &a) { a.Options()->SetPhpShortOpenTag(false); };
    run({
        {"xml", {}, "<?xml version=\"1.0\"?>",
         "MLTag(<?) MLTagName(xml) MLWhitespace( ) MLTagKey(version) MLSymbol(=) "
         "MLTagKeyValueQuoted(\"1.0\") MLTag(?>)"},
        {"xhtml", noShort, "<?xml version=\"1.0\"?>",
         "MLTag(<?) MLTagName(xml) MLWhitespace( ) MLTagKey(version) MLSymbol(=) "
         "MLTagKeyValueQuoted(\"1.0\") MLTag(?>)"},
        {"xhtml", noShort, "<xml>", "MLTag(<) MLError(xml) MLError(>)"},
        {"xhtml", noShort, "<?b>", "MLTag(<?) MLError(b) MLTag(>)"},
        // With short open tags "<?xml" opens PHP in an HTML page.
        {"xhtml", {}, "<?xml ?>", "MLTag(<?) PhpIdentifier(xml) PhpWhitespace( ) MLTag(?>)"},
        {"html", noShort, "<?xml?>", "MLError(<) MLText(?xml?) MLError(>)"},
    });
}

// The open quote is remembered across a line break and across PHP code, so the value resumes with
// the same quote: in title='<?php echo 1 ?>x' the first piece is the single quote alone and the
// last is x with its closing quote. A "<" that opens no PHP stays in the value, as in "x<b".
TEST(WebMarkup, ValuesAcrossLinesAndAroundPhp)
{
    run({
        {"html", {}, "<a title=\"one\ntwo\">",
         "MLTag(<) MLTagName(a) MLWhitespace( ) MLTagKey(title) MLSymbol(=) "
         "MLTagKeyValueQuoted(\"one) | MLTagKeyValueQuoted(two\") MLTag(>)"},
        {"html", {}, "<a title='<?php echo 1 ?>x'>",
         "MLTag(<) MLTagName(a) MLWhitespace( ) MLTagKey(title) MLSymbol(=) "
         "MLTagKeyValueQuoted(') MLTag(<?) PhpKey(php) PhpWhitespace( ) PhpKey(echo) "
         "PhpWhitespace( ) PhpNumber(1) PhpWhitespace( ) MLTag(?>) "
         "MLTagKeyValueQuoted(x') MLTag(>)"},
        {"html", {}, "<a title=\"a<?=1?>b\">",
         "MLTag(<) MLTagName(a) MLWhitespace( ) MLTagKey(title) MLSymbol(=) "
         "MLTagKeyValueQuoted(\"a) MLTag(<?) PhpKey(=) PhpNumber(1) MLTag(?>) "
         "MLTagKeyValueQuoted(b\") MLTag(>)"},
        {"html", {}, "<a title=\"x<b\">",
         "MLTag(<) MLTagName(a) MLWhitespace( ) MLTagKey(title) MLSymbol(=) "
         "MLTagKeyValueQuoted(\"x<b\") MLTag(>)"},
    });
}

// The ">" of the opening tag hands the text over to another lexer, and the closing tag hands it
// back. With everything embedded, a script goes to PHP when its language value is php and to
// JavaScript in the other rows. A "<style/>" hands nothing over: the x after it is markup text.
TEST(WebMarkup, StyleAndScriptHandOver)
{
    // With JavaScript embedding off there is nothing to hand over to, so the content stays markup
    // text.
    const Configure noEs = [](TVmWebBase &a) { a.Options()->SetEsEmbeded(false); };
    // Without PHP the same script falls back to JavaScript, where "$a" is one identifier; in PHP
    // it is a key "$" and a variable.
    const Configure noPhp = [](TVmWebBase &a) { a.Options()->SetPhpEmbeded(false); };
    run({
        {"html", {}, "<style>p{}</style>x",
         "MLTag(<) MLTagName(style) MLTag(>) CssSelector(p) CssSymbol({) CssSymbol(}) "
         "MLTag(</) MLTagName(style) MLTag(>) MLText(x)"},
        {"html", {}, "<script>a</SCRIPT>",
         "MLTag(<) MLTagName(script) MLTag(>) EsIdentifier(a) MLTag(</) MLTagName(SCRIPT) "
         "MLTag(>)"},
        {"html", noEs, "<script>a</script>",
         "MLTag(<) MLTagName(script) MLTag(>) MLText(a) MLTag(</) MLTagName(script) MLTag(>)"},
        {"html", {}, "<script language=\"PHP\">$a</script>",
         "MLTag(<) MLTagName(script) MLWhitespace( ) MLTagKey(language) MLSymbol(=) "
         "MLTagKeyValueQuoted(\"PHP\") MLTag(>) PhpKey($) PhpVariable(a) MLTag(</) "
         "MLTagName(script) MLTag(>)"},
        {"html", {}, "<script language=php>$a</script>",
         "MLTag(<) MLTagName(script) MLWhitespace( ) MLTagKey(language) MLSymbol(=) "
         "MLTagKeyValue(php) MLTag(>) PhpKey($) PhpVariable(a) MLTag(</) MLTagName(script) "
         "MLTag(>)"},
        {"html", noPhp, "<script language=php>$a</script>",
         "MLTag(<) MLTagName(script) MLWhitespace( ) MLTagKey(language) MLSymbol(=) "
         "MLTagKeyValue(php) MLTag(>) EsIdentifier($a) MLTag(</) MLTagName(script) MLTag(>)"},
        // The script language seen on one tag does not carry over to the next script.
        {"html", {}, "<script language=js></script><b title=php><script>x</script>",
         "MLTag(<) MLTagName(script) MLWhitespace( ) MLTagKey(language) MLSymbol(=) "
         "MLTagKeyValue(js) MLTag(>) MLTag(</) MLTagName(script) MLTag(>) MLTag(<) "
         "MLTagName(b) MLWhitespace( ) MLTagKey(title) MLSymbol(=) MLTagKeyValue(php) "
         "MLTag(>) MLTag(<) MLTagName(script) MLTag(>) EsIdentifier(x) MLTag(</) "
         "MLTagName(script) MLTag(>)"},
        // XML has no style or script elements.
        {"xml", {}, "<style>p{}</style>",
         "MLTag(<) MLTagName(style) MLTag(>) MLText(p) MLText({) MLText(}) MLTag(</) "
         "MLTagName(style) MLTag(>)"},
        {"html", {}, "<style/>x", "MLTag(<) MLTagName(style) MLError(/) MLTag(>) MLText(x)"},
    });
}

// The braces become MLTag and what stands between them is scanned as PHP, also within a quoted
// value, which resumes after the closing brace. The html row has the same text without a template
// language: "{" is a token of its own and "$x}" is plain text.
TEST(WebMarkup, SmartyDelimitersOpenTemplateCode)
{
    run({
        {"smarty", {}, "<b>{$x}</b>",
         "MLTag(<) MLTagName(b) MLTag(>) MLTag({) PhpKey($) PhpVariable(x) MLTag(}) MLTag(</) "
         "MLTagName(b) MLTag(>)"},
        {"smarty", {}, "<a href=\"{$u}\">",
         "MLTag(<) MLTagName(a) MLWhitespace( ) MLTagKey(href) MLSymbol(=) "
         "MLTagKeyValueQuoted(\") MLTag({) PhpKey($) PhpVariable(u) MLTag(}) "
         "MLTagKeyValueQuoted(\") MLTag(>)"},
        // PHP embedding is off in templates.
        {"smarty", {}, "<?php x ?>",
         "MLTag(<?) MLTagNameUndef(php) MLWhitespace( ) MLTagKey(x) MLWhitespace( ) "
         "MLError(?) MLError(>)"},
        {"html", {}, "{$x}", "MLText({) MLText($x})"},
    });
}

// HTML5's elements and attributes as the HTML standard has them today, with the data and
// accessibility attributes on every element; the older dialects keep their own sets.
TEST(WebMarkup, CurrentHtml5ElementsAndAttributes)
{
    // The html5 adapter starts in XML mode, hence the quoted values and the "/>" in these rows. A
    // data attribute needs at least one character after the hyphen, so "data-" alone is undefined.
    // The xhtml pair shows two rules: main is unknown there, so its attributes are accepted
    // unchecked, while on the known div the same ones are undefined.
    run({
        {"html5", {}, "<main role=\"main\">",
         "MLTag(<) MLTagName(main) MLWhitespace( ) MLTagKey(role) MLSymbol(=) "
         "MLTagKeyValueQuoted(\"main\") MLTag(>)"},
        {"html5", {}, "<picture><dialog open=\"\"><svg>",
         "MLTag(<) MLTagName(picture) MLTag(>) MLTag(<) MLTagName(dialog) MLWhitespace( ) "
         "MLTagKey(open) MLSymbol(=) MLTagKeyValueQuoted(\"\") MLTag(>) MLTag(<) "
         "MLTagName(svg) MLTag(>)"},
        {"html5", {}, "<img srcset=\"a.png 2x\" loading=\"lazy\"/>",
         "MLTag(<) MLTagName(img) MLWhitespace( ) MLTagKey(srcset) MLSymbol(=) "
         "MLTagKeyValueQuoted(\"a.png 2x\") MLWhitespace( ) MLTagKey(loading) MLSymbol(=) "
         "MLTagKeyValueQuoted(\"lazy\") MLTag(/>)"},
        {"html5", {}, "<div data-user-id=\"1\" aria-hidden=\"true\" data-=\"x\">",
         "MLTag(<) MLTagName(div) MLWhitespace( ) MLTagKey(data-user-id) MLSymbol(=) "
         "MLTagKeyValueQuoted(\"1\") MLWhitespace( ) MLTagKey(aria-hidden) MLSymbol(=) "
         "MLTagKeyValueQuoted(\"true\") MLWhitespace( ) MLTagKeyUndef(data-) MLSymbol(=) "
         "MLTagKeyValueQuoted(\"x\") MLTag(>)"},
        // What HTML 4.01 already deprecated stays undefined; obsolete elements are gone.
        {"html5", {}, "<script language=\"js\">",
         "MLTag(<) MLTagName(script) MLWhitespace( ) MLTagKeyUndef(language) MLSymbol(=) "
         "MLTagKeyValueQuoted(\"js\") MLTag(>)"},
        {"html5", {}, "<center><keygen/>",
         "MLTag(<) MLTagNameUndef(center) MLTag(>) MLTag(<) MLTagNameUndef(keygen) MLTag(/>)"},
        // The older dialects know none of it.
        {"xhtml", {}, "<main data-x=\"1\" role=\"main\">",
         "MLTag(<) MLTagNameUndef(main) MLWhitespace( ) MLTagKey(data-x) MLSymbol(=) "
         "MLTagKeyValueQuoted(\"1\") MLWhitespace( ) MLTagKey(role) MLSymbol(=) "
         "MLTagKeyValueQuoted(\"main\") MLTag(>)"},
        {"xhtml", {}, "<div data-x=\"1\" role=\"main\">",
         "MLTag(<) MLTagName(div) MLWhitespace( ) MLTagKeyUndef(data-x) MLSymbol(=) "
         "MLTagKeyValueQuoted(\"1\") MLWhitespace( ) MLTagKeyUndef(role) MLSymbol(=) "
         "MLTagKeyValueQuoted(\"main\") MLTag(>)"},
    });
}

// Attributes HTML 4.01 deprecated that the HTML standard defines again are keys in HTML5;
// the ones it made obsolete stay undefined, and HTML 4.01 Strict keeps its own rule.
TEST(WebMarkup, Html5KeepsTheDeprecatedAttributesItDefinesAgain)
{
    // The undefined keys of a text, in order.
    auto undefinedKeys = [](std::string_view adapter, std::string_view text,
                            const Configure &cfg = {}) {
        std::string out;
        // Works on the printed tokens, so brackets, values and errors in the text are ignored.
        // That lets the HTML 5 rows leave values unquoted, which XML rules report as errors but
        // not as undefined keys.
        const std::string tokens = lex(adapter, text, cfg);
        for (size_t at = tokens.find("MLTagKeyUndef("); at != std::string::npos;
             at = tokens.find("MLTagKeyUndef(", at + 1)) {
            // 14 is the length of "MLTagKeyUndef(", so start is the first character of the name;
            // the name runs up to the next ")".
            const size_t start = at + 14;
            out += (out.empty() ? "" : " ") + tokens.substr(start, tokens.find(')', start) - start);
        }
        return out;
    };
    const struct
    {
        const char *adapter;
        Configure cfg;
        const char *text;
        // The names in the order they appear, joined with one space; empty when the dialect knows
        // every attribute in the text.
        const char *undefined;
    } cases[] = {
        {"html5", {}, "<a href=\"x\" target=\"_blank\">", ""},
        {"html5", {}, "<area target=t><base target=t><form target=t>", ""},
        {"html5", {}, "<iframe src=\"v\" width=\"1\" height=\"2\" name=\"n\">", ""},
        {"html5", {}, "<ol start=\"3\" type=\"a\"><li value=\"2\">", ""},
        {"html5",
         {},
         "<link target=t><iframe frameborder=0 scrolling=no><img border=0><ul type=disc>",
         "target frameborder scrolling border type"},
        {"html", strict, "<a target=\"_blank\"><ol start=\"3\">", "target start"},
    };
    // In HTML 5 the same key can be known on one tag and undefined on another: target is accepted
    // on a, area, base and form but not on link, and type on ol but not on ul.
    for (const auto &c : cases)
        EXPECT_EQ(undefinedKeys(c.adapter, c.text, c.cfg), c.undefined)
            << c.adapter << ": " << c.text;
}
