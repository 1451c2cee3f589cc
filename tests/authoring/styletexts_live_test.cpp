// The dialogs' texts as outside programs read them: Python's html.parser gets
// every typed attribute value back, HTML Tidy and xmllint accept the elements in
// a page of their dialect, css-tree parses the rules, selector blocks and styles
// and finds each declaration matching its property's syntax, acorn parses the
// window.open call.
#include "authoring/attributeescaper.h"
#include "authoring/cssselectorblocks.h"
#include "authoring/elementbuilder.h"
#include "authoring/fontelement.h"
#include "authoring/positionedelements.h"
#include "authoring/stylesheetrules.h"
#include "testsupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Both paths are put together at compile time from VELMORA_SOURCE_DIR, so the scripts and the npm
// packages are found from whatever directory the test runs in. The oracle path ends in a slash
// because script names are appended to it directly; this one has none, and the lookup of css-tree
// adds its own.
const QString kStylePeersNpm = QStringLiteral(VELMORA_SOURCE_DIR "/build/npm");
const QString kStylePeersOracle = QStringLiteral(VELMORA_SOURCE_DIR "/tests/authoring/oracle/");

// Values a user may type that break markup unless escaped. (A character
// reference typed in a field is kept as one, so it reads back decoded.)
const char *const kStyleTypedValues[] = {"say \"hi\"", "a&b",      "x<y>z",
                                         "it's",       "Ünï cödé", "a & b; c"};

// Turns a helper program's output into JSON. A failed run is recorded with EXPECT because ASSERT
// can't leave a function that returns a value. Output that isn't JSON gives a null document whose
// array() is empty, so the size check in the calling test is what stops it.
QJsonDocument stylePeerJson(const testsupport::ProcessResult &r)
{
    EXPECT_TRUE(r.finished && r.exitCode == 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out);
}

// Every kind of element the dialogs write, in one page's body.
QStringList styleBodyElements()
{
    // The same elements go into the HTML and the XHTML page, so they must suit both dialects, and
    // the ids (f1 and box) must differ because they share a page.
    TFontElement::TFields font;
    font.Text = QStringLiteral("Text <i>as typed</i>");
    font.Font = QStringLiteral("\"Times New Roman\", serif");
    font.Size = QStringLiteral("+2");
    font.Colour = QStringLiteral("#FF0000");
    font.Class = QStringLiteral("c");
    font.Id = QStringLiteral("f1");
    font.Direction = QStringLiteral("ltr");
    font.Language = QStringLiteral("en");
    font.Title = QStringLiteral("a \"title\"");
    font.Bold = true;
    font.Code = true;
    font.Hidden = true;
    font.Spacing = TFontElement::SpacingCondensed;
    font.SpacingPoints = QStringLiteral("2");
    // Position and the four measures keep their defaults, so the layer's style also covers what an
    // untouched dialog writes.
    TPositionedElements::TLayer layer;
    layer.Id = QStringLiteral("box");
    layer.ZIndex = QStringLiteral("3");
    return {TFontElement::Build(font), TPositionedElements::Layer(layer, QStringLiteral("word")),
            TPositionedElements::IFrame(QStringLiteral("p.php?a=1&b=2"), QStringLiteral("400"),
                                        QStringLiteral("300"))};
}

} // namespace

TEST(StyleTextPeers, HtmlParserReadsTheTypedValuesBack)
{
    // Five fragments per typed value go into one array: font element, HTML link, XHTML link,
    // iframe, layer. The checking loop below walks the answer in this same order with one running
    // index, so a fragment added here needs its expectation at the same place there.
    QJsonArray fragments;
    for (const char *typed : kStyleTypedValues) {
        const QString v = QString::fromUtf8(typed);
        TFontElement::TFields font;
        font.Text = QStringLiteral("t");
        font.Font = v;
        font.Id = v;
        font.Title = v;
        fragments << TFontElement::Build(font) << TStyleSheetRules::Link(v, false, false)
                  << TStyleSheetRules::Link(v, true, false) << TPositionedElements::IFrame(v, v, v);
        TPositionedElements::TLayer layer;
        layer.Id = v;
        layer.Position = v;
        fragments << TPositionedElements::Layer(layer, QStringLiteral("x"));
    }
    // The answer has one entry per fragment: a list of start tags, where entry 1 of a tag is its
    // list of name and value pairs.
    const QJsonArray parsed =
        stylePeerJson(testsupport::run(QStringLiteral("python3"),
                                       {kStylePeersOracle + QStringLiteral("attributes.py")}, 30000,
                                       QJsonDocument(fragments).toJson()))
            .array();
    // With a different count the running index would pair answers with the wrong values, so the
    // test ends here.
    ASSERT_EQ(parsed.size(), fragments.size());
    int at = 0;
    for (const char *typed : kStyleTypedValues) {
        const QString v = QString::fromUtf8(typed);
        SCOPED_TRACE(typed);
        // Each fragment: its first start tag's attributes, in order.
        auto attributes = [&](int i) {
            // QJsonArray::at() and toArray() give empty results for what is absent, so a fragment
            // parsed without a tag becomes an empty string and fails the comparison instead of
            // crashing.
            QStringList out;
            for (const QJsonValue &pair : parsed.at(i).toArray().at(0).toArray().at(1).toArray())
                out << pair.toArray().at(0).toString() + QLatin1Char('=') +
                           pair.toArray().at(1).toString();
            // One joined string checks names, values, order and number of attributes at once: an
            // attribute that broke out of its quotes would appear as an extra part between the
            // bars.
            return out.join(QLatin1Char('|')).toStdString();
        };
        const auto joined = [](const QStringList &l) {
            return l.join(QLatin1Char('|')).toStdString();
        };
        // The macro evaluates at++ once, so the index moves on by one fragment per expectation.
        // The style is compared as attribute text, not parsed as CSS, so a semicolon inside the
        // typed value does no harm here.
        EXPECT_EQ(attributes(at++),
                  joined({"style=font-family:" + v + ";", "id=" + v, "title=" + v}));
        // One expected text serves both links, since html.parser doesn't report the closing slash
        // of the XHTML form as an attribute.
        const std::string link = joined({"href=" + v, "rel=stylesheet", "type=text/css"});
        EXPECT_EQ(attributes(at++), link);
        EXPECT_EQ(attributes(at++), link);
        EXPECT_EQ(attributes(at++), joined({"src=" + v, "width=" + v, "height=" + v}));
        // The 100px measures are the layer's defaults; z-index is missing because its field was
        // left empty.
        EXPECT_EQ(attributes(at++),
                  joined({"id=" + v, "style=position: " + v +
                                         "; top:100px; left:100px; width:100px; height:100px;"}));
    }
}

// Whatever a field holds, html.parser reads it back from the written attribute: quotes,
// angle brackets, ampersands, braces, a PHP tag left open, Smarty look-alikes outside a
// template, fragment marks, runs of blanks and non-ASCII text. (A complete PHP tag is the
// server's and passes as it stands.)
TEST(StyleTextPeers, HostileValuesReadBackAsTyped)
{
    // The value &amp without a semicolon would be decoded to a plain ampersand, so it reads back
    // as typed only if its own ampersand was escaped. The \x sequences are UTF-8 bytes: fromUtf8
    // decodes them and toStdString writes them again, which makes the comparison below byte for
    // byte.
    const char *const values[] = {"say \"hi\"",
                                  "a<b>c",
                                  "a&b",
                                  "{a:\"x\"}",
                                  "a<?b\" onclick=\"alert(1)",
                                  "<?php echo \"x\";",
                                  "{$x|default:\"a\"}",
                                  "{* c \" *}",
                                  "my pic#1.png",
                                  "  two  blanks  ",
                                  "Zo\xc3\xab \xe6\x97\xa5\xe6\x9c\xac",
                                  "'single' `back`",
                                  "&amp",
                                  "-->\"><script>x</script>"};
    QJsonArray fragments;
    for (const char *typed : values) {
        // The title after the value is a marker: if a quote in the typed text ended the attribute
        // early, title would no longer be the second and last attribute.
        TElementBuilder input(QStringLiteral("input"));
        input.Attr(QStringLiteral("value"), QString::fromUtf8(typed))
            .Attr(QStringLiteral("title"), QStringLiteral("t"));
        fragments << input.Empty(true);
    }
    const QJsonArray parsed =
        stylePeerJson(testsupport::run(QStringLiteral("python3"),
                                       {kStylePeersOracle + QStringLiteral("attributes.py")}, 30000,
                                       QJsonDocument(fragments).toJson()))
            .array();
    ASSERT_EQ(parsed.size(), fragments.size());
    for (qsizetype i = 0; i < parsed.size(); ++i) {
        const QJsonArray tags = parsed.at(i).toArray();
        // A second tag would mean that typed markup, such as the script element in the last value,
        // had got out of the attribute.
        ASSERT_EQ(tags.size(), 1) << fragments.at(i).toString().toStdString();
        const QJsonArray attributes = tags.at(0).toArray().at(1).toArray();
        // An onclick that got out of its value would be counted as a third attribute.
        ASSERT_EQ(attributes.size(), 2) << fragments.at(i).toString().toStdString();
        EXPECT_EQ(attributes.at(0).toArray().at(1).toString().toStdString(), values[i]);
        EXPECT_EQ(attributes.at(1).toArray().at(1).toString().toStdString(), "t");
    }
}

// In a Smarty template the same values, and Smarty's own tags among them, go through
// the real engine (Debian's Smarty 4 renders the written element) and html.parser then
// reads the attribute as the engine's output of what was typed: tags replaced, every
// other character as typed. $a is "A", $id "I", $base "B".
TEST(StyleTextPeers, SmartyTemplateValuesRenderAsTyped)
{
    // The builder gets typed; rendered is what html.parser must read after Smarty has run. They
    // differ where the text holds a complete tag: {$base}/p?i={$id}&n=1 becomes B/p?i=I&n=1.
    // Braces that complete no tag come back unchanged, as in {$a|default:"x}" onclick="y, where
    // the closing brace lies inside a quoted string.
    const struct
    {
        const char *typed;
        const char *rendered;
    } values[] = {
        {"say \"hi\"", "say \"hi\""},
        {"a<b>c&d", "a<b>c&d"},
        {"&amp", "&amp"},
        {"-->\"><script>x</script>", "-->\"><script>x</script>"},
        {"a<?b\" onclick=\"alert(1)", "a<?b\" onclick=\"alert(1)"},
        {"<?php echo \"x\"; ?>", "<?php echo \"x\"; ?>"},
        {"my pic#1.png", "my pic#1.png"},
        {"  two  blanks  ", "  two  blanks  "},
        {"Zo\xc3\xab \xe6\x97\xa5\xe6\x9c\xac", "Zo\xc3\xab \xe6\x97\xa5\xe6\x9c\xac"},
        {"{$a}\" onclick=\"alert(1)", "A\" onclick=\"alert(1)"},
        {"{$a|default:\"z\"}", "A"},
        {"{$a|replace:\"A\":\"}\"}", "}"},
        {"{$base}/p?i={$id}&n=1", "B/p?i=I&n=1"},
        {"{if $a == \"A\"}yes{else}no{/if}", "yes"},
        {"{* a \"note\" *}x", "x"},
        {"{$a|default:\"x}\" onclick=\"y", "{$a|default:\"x}\" onclick=\"y"},
        {"{a:\"x\"}", "{a:\"x\"}"},
        {"{\"x\"", "{\"x\""},
        {"{ \"x\" }", "{ \"x\" }"},
        {"{* open \"", "{* open \""},
        {"x{", "x{"},
    };
    QJsonArray templates;
    {
        // The builder isn't handed this object; it has to be alive while the elements are built,
        // and the inner block ends it after the last one. The test before this one builds its
        // elements without it.
        const TTemplateTags smarty(true);
        for (const auto &v : values) {
            TElementBuilder input(QStringLiteral("input"));
            input.Attr(QStringLiteral("value"), QString::fromUtf8(v.typed))
                .Attr(QStringLiteral("title"), QStringLiteral("t"));
            templates << input.Empty(true);
        }
    }
    // First of two stages: the templates go through the engine, and what it returns, not the
    // templates, is given to html.parser. The -d option switches Xdebug off for this run.
    const QJsonArray rendered =
        stylePeerJson(testsupport::run(QStringLiteral("php"),
                                       {QStringLiteral("-d"), QStringLiteral("xdebug.mode=off"),
                                        kStylePeersOracle + QStringLiteral("smarty-render.php")},
                                       60000, QJsonDocument(templates).toJson()))
            .array();
    // Entries are matched by index through both stages, so a lost rendering has to stop the test
    // before the second stage starts.
    ASSERT_EQ(rendered.size(), templates.size());
    const QJsonArray parsed =
        stylePeerJson(testsupport::run(QStringLiteral("/usr/bin/python3"),
                                       {kStylePeersOracle + QStringLiteral("attributes.py")}, 30000,
                                       QJsonDocument(rendered).toJson()))
            .array();
    ASSERT_EQ(parsed.size(), templates.size());
    for (qsizetype i = 0; i < parsed.size(); ++i) {
        // The trace shows the element before and after rendering, which tells whether a wrong
        // value was already written that way or arose in the engine.
        SCOPED_TRACE(templates.at(i).toString().toStdString() + " rendered " +
                     rendered.at(i).toString().toStdString());
        const QJsonArray tags = parsed.at(i).toArray();
        ASSERT_EQ(tags.size(), 1);
        const QJsonArray attributes = tags.at(0).toArray().at(1).toArray();
        ASSERT_EQ(attributes.size(), 2);
        EXPECT_EQ(attributes.at(0).toArray().at(1).toString().toStdString(), values[i].rendered);
        EXPECT_EQ(attributes.at(1).toArray().at(1).toString().toStdString(), "t");
    }
}

TEST(StyleTextPeers, PagesPassTidyAndXmllint)
{
    // The directory and both pages in it are removed when this object goes out of scope, also when
    // an ASSERT leaves the test early.
    QTemporaryDir dir;
    // HTML 4.01 Transitional: the iframe element is not in Strict.
    QString html =
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                       "\"http://www.w3.org/TR/html4/loose.dtd\">\n<html><head><title>t</title>\n");
    html += TStyleSheetRules::Link(QStringLiteral("a&b.css"), false, false) + "\n</head><body>\n";
    html += styleBodyElements().join(QLatin1Char('\n')) + "\n</body></html>\n";
    const QString htmlPath = dir.filePath(QStringLiteral("page.html"));
    QFile htmlFile(htmlPath);
    ASSERT_TRUE(htmlFile.open(QIODevice::WriteOnly));
    htmlFile.write(html.toUtf8());
    // Closing writes out the buffered bytes; tidy is another process and could otherwise read an
    // incomplete page.
    htmlFile.close();
    // With -e tidy reports errors and warnings without printing a corrected page, and -q drops the
    // general remarks, so a page without complaints should give no output.
    const testsupport::ProcessResult tidy =
        testsupport::run(QStringLiteral("tidy"), {"-q", "-e", "-utf8", htmlPath});
    ASSERT_TRUE(tidy.finished);
    // Both streams must be empty, so a mere warning fails the test too.
    EXPECT_EQ((tidy.err + tidy.out).toStdString(), "") << html.toStdString();

    QString xhtml =
        QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
                       "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title>\n");
    // The second argument is true here, which closes the link with a slash; an XML parser would
    // reject the page with the unclosed HTML form.
    xhtml += TStyleSheetRules::Link(QStringLiteral("a&b.css"), true, false) + "\n</head><body>\n";
    xhtml += styleBodyElements().join(QLatin1Char('\n')) + "\n</body></html>\n";
    const QString xhtmlPath = dir.filePath(QStringLiteral("page.xhtml"));
    QFile xhtmlFile(xhtmlPath);
    ASSERT_TRUE(xhtmlFile.open(QIODevice::WriteOnly));
    xhtmlFile.write(xhtml.toUtf8());
    xhtmlFile.close();
    // No validation option is given, so xmllint checks that the page is well-formed XML, not that
    // it follows the DTD. The dialect is left to the tidy run below.
    const testsupport::ProcessResult xmllint =
        testsupport::run(QStringLiteral("xmllint"), {"--noout", xhtmlPath});
    EXPECT_TRUE(xmllint.finished && xmllint.exitCode == 0) << xmllint.err.toStdString();
    // Checked besides the exit code because xmllint can print a warning and still exit with 0.
    EXPECT_EQ(xmllint.err.toStdString(), "");
    const testsupport::ProcessResult tidyX =
        testsupport::run(QStringLiteral("tidy"), {"-q", "-e", "-utf8", "-asxhtml", xhtmlPath});
    EXPECT_EQ((tidyX.err + tidyX.out).toStdString(), "") << xhtml.toStdString();
}

TEST(StyleTextPeers, CssAndScriptParse)
{
    ASSERT_TRUE(QDir(kStylePeersNpm + "/node_modules/css-tree").exists())
        << "run scripts/install-deps to install the npm packages";
    using B = TCssSelectorBlocks;
    // Items and names run in parallel: the peer's answer refers to an item by its index, and names
    // supplies the label for the failure message. Adding through the lambda keeps them in step.
    QJsonArray items;
    QStringList names;
    auto add = [&](const QString &name, const char *kind, const QString &text) {
        names << name;
        items << QJsonObject{{"kind", kind}, {"text", text}};
    };
    const QStringList &media = TStyleSheetRules::MediaTypes();
    add("import", "sheet", TStyleSheetRules::ImportRule("a b\"c\\.css", {}, false));
    add("import with media", "sheet",
        TStyleSheetRules::ImportRule("a.css", {"print", "screen", "tv"}, false));
    add("media", "sheet", TStyleSheetRules::MediaRule({}, "\r\n"));
    add("media with every type", "sheet", TStyleSheetRules::MediaRule(media, "\n"));
    // Puts a declaration between the two halves so that the peer sees a whole rule: Simple("h1",
    // "\n", "\t") becomes h1, a brace, an indented color: red; and the closing brace on its own
    // line.
    const auto block = [](const B::TBlock &b) { return b.Open + "color: red;" + b.Close; };
    add("simple", "sheet", block(B::Simple("h1", "\n", "\t")));
    add("class", "sheet", block(B::Simple(B::ClassSelector("p", "intro", true), "\n", "\t")));
    add("contextual", "sheet", block(B::Contextual("div", "em", "\n", "")));
    add("child", "sheet", block(B::Child("ul", "li", "\n")));
    add("sibling", "sheet", block(B::Sibling("h1", "p", "\n")));
    for (const QString &pseudo : B::PseudoEntries())
        add("pseudo " + pseudo, "sheet", block(B::Pseudo("a.nav", pseudo, "\n")));
    // Plain leaves Open empty and carries both braces in Close, so a selector, td, has to be put
    // in front to make a rule.
    const B::TBlock plain = B::Plain("\n", "\t");
    add("plain", "sheet", "td" + plain.Open + plain.Close);
    for (const QString &element : B::Elements())
        add("element " + element, "sheet", block(B::Simple(element, "\n", "")));
    // The styles the font and layer dialogs write, taken from their attributes.
    const char *const sizes[] = {"1", "2", "3", "4", "5", "6", "7", "+4", "+1", "-1", "-4", "12pt"};
    for (const char *size : sizes)
        add(QStringLiteral("font-size ") + size, "declarations",
            "font-size:" + TFontElement::CssFontSize(QLatin1String(size)) + ";");
    // These declarations are spelled out by hand, unlike the sizes above and the layers below, so
    // a changed declaration in the font element has to be changed here as well.
    add("font styles", "declarations",
        "font-family:Arial; font-size:large; color:#FF0000; font-variant: small-caps; "
        "text-transform: uppercase; text-transform: capitalize; visibility:hidden; "
        "vertical-align:super; letter-spacing: 3pt; letter-spacing: -2pt;");
    for (const char *position : TPositionedElements::LayerPositions) {
        TPositionedElements::TLayer layer;
        layer.Position = QLatin1String(position);
        layer.ZIndex = "10";
        const QString div = TPositionedElements::Layer(layer, {});
        // The 7 is the length of style=" including its quote, so the cut starts at the first
        // declaration and runs to the next quote. This relies on the layer being unescaped and its
        // style holding no quote.
        const int from = div.indexOf("style=\"") + 7;
        add(QStringLiteral("layer ") + position, "declarations",
            div.mid(from, div.indexOf('"', from) - from));
    }
    QString features[8];
    for (int i = 0; i < 8; ++i)
        features[i] = QLatin1String(TPositionedElements::WindowFeatures[i]);
    // The address holds a quote, a backslash, a line break and a closing script tag, so the call
    // parses only if the string literal escapes the quote and the line break.
    add("window.open", "script",
        TPositionedElements::WindowOpen("a\"b\\c\n</script>", "my 'w'", features, "1", "2"));
    add("window.open empty", "script", TPositionedElements::WindowOpen("", "", features, "", ""));

    const QJsonArray problems =
        stylePeerJson(testsupport::run(QStringLiteral("node"),
                                       {kStylePeersOracle + "stylecheck.cjs", kStylePeersNpm},
                                       60000, QJsonDocument(items).toJson()))
            .array();
    // The peer returns one list of problems per item, and an empty list means that the item
    // passed.
    ASSERT_EQ(problems.size(), items.size());
    for (int i = 0; i < items.size(); ++i)
        EXPECT_TRUE(problems.at(i).toArray().isEmpty())
            << names.at(i).toStdString() << ": "
            << QJsonDocument(problems.at(i).toArray()).toJson().toStdString() << "\n"
            << items.at(i).toObject().value("text").toString().toStdString();
}
