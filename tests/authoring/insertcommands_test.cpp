#include "authoring/codecommandtext.h"
#include "authoring/insertcommandtables.h"

#include "tests/codeinsight/qtprint.h"

#include <QSet>

#include <gtest/gtest.h>

// The insert command tables and the text algorithms of the commands that have
// their own: comments, conversion to PHP statements, escaping, DocBlocks.
namespace {

using UnitText = TCodeCommandText;

QString utf8Text(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(InsertCommandTables, NamesAreUniqueAndTextsComplete)
{
    QSet<QString> names;
    for (const TInsertCommandTable *table : InsertCommandTables::All()) {
        for (const TInsertCommand &row : *table) {
            const QString name = QLatin1String(row.Name);
            EXPECT_FALSE(names.contains(name)) << "two commands named " << row.Name;
            names.insert(name);
            // A command nobody reaches is a fault: a menu or a toolbar holds it (the
            // Colors button's palette menu holds the last two).
            EXPECT_TRUE(*row.Menu || *row.Toolbar || name == QLatin1String("ClrDefault") ||
                        name == QLatin1String("btnColorsCustom"))
                << row.Name;
            if (row.Way != TInsertWay::Run) {
                EXPECT_TRUE(*row.Open || *row.Close) << row.Name;
            }
        }
    }
}

TEST(InsertCommandTables, MarkersExpandFromTheContext)
{
    TInsertContext c;
    c.LineBreak = "\r\n";
    c.Indentation = "\t";
    c.Timestamp = "14.12.2026 07:20:00";
    c.TodoPrefix = "FIXME:";
    c.BugPrefix = "BUG!";
    struct Case
    {
        const char *text;
        bool xhtml;
        const char *expected;
    };
    const Case cases[] = {
        {"<ol>\n\x01<li>", false, "<ol>\r\n\t<li>"},
        {"<br\x02", false, "<br>"},
        {"<br\x02", true, "<br />"},
        {"[\x03]", false, "[14.12.2026 07:20:00]"},
        {"// \x04 ", false, "// FIXME: "},
        {"<!-- \x05 ", false, "<!-- BUG! "},
        {"{$title} é", false, "{$title} é"},
    };
    for (const Case &k : cases) {
        c.Xhtml = k.xhtml;
        EXPECT_EQ(ExpandInsertText(k.text, c), utf8Text(k.expected)) << k.text;
    }
}

TEST(InsertCommandText, MemoLinesDropOnlyTheFinalBreak)
{
    EXPECT_EQ(UnitText::MemoLines("a\r\nb"), QStringList({"a", "b"}));
    EXPECT_EQ(UnitText::MemoLines("a\nb\n"), QStringList({"a", "b"}));
    EXPECT_EQ(UnitText::MemoLines("a\n\nb\r"), QStringList({"a", "", "b"}));
    EXPECT_EQ(UnitText::MemoLines(""), QStringList());
    EXPECT_EQ(UnitText::LineIndentation("\t  x y"), "\t  ");
    EXPECT_EQ(UnitText::LineIndentation("   "), "   ");
    EXPECT_EQ(UnitText::IndentationAbove({"  a", "", ""}, 2), "  ");
    EXPECT_EQ(UnitText::IndentationAbove({"  a", " \t", ""}, 2), " \t");
}

TEST(InsertCommandText, Comments)
{
    // HTML comment: the final break of whole selected lines is not kept.
    EXPECT_EQ(UnitText::HtmlComment("a\nb", "\n"), "<!--\na\nb\n-->");
    EXPECT_EQ(UnitText::HtmlComment("a\nb\n", "\r\n"), "<!--\r\na\r\nb\r\n-->");
    // Line comments: every line, empty ones included; whole lines keep their break.
    EXPECT_EQ(UnitText::LineComment("a\nb", "//", "\n"), "//a\n//b");
    EXPECT_EQ(UnitText::LineComment("a\n\nb\n", "#", "\n"), "#a\n#\n#b\n");
    // Block comments.
    EXPECT_EQ(UnitText::BlockComment("a\n\nb", "\t", "/**", " * ", " */", "\n"),
              "/**\n\t * a\n\n\t * b\n\t */");
    EXPECT_EQ(UnitText::BlockComment("x();\n", "  ", "/*", " ", " */", "\n"), "/*\n   x();\n   */");
    EXPECT_EQ(UnitText::DocBlock("a\nb\n", "\n"), "/**\n* a\n* b\n*/");
    // Greek text survives every one of them.
    EXPECT_EQ(UnitText::LineComment("αβγ", "//", "\n"), utf8Text("//αβγ"));
    EXPECT_EQ(UnitText::DocBlock("λόγος", "\n"), utf8Text("/**\n* λόγος\n*/"));
}

TEST(InsertCommandText, ConvertLinesToPhpStatements)
{
    const UnitText::TConvertForm print = UnitText::ConvertFormOf("print \"", "\";");
    EXPECT_EQ(print.Prefix, "print ");
    EXPECT_EQ(print.Quote, QChar('"'));
    EXPECT_EQ(print.LineEscape, "");
    EXPECT_EQ(print.Terminator, ";");
    const UnitText::TConvertForm lf = UnitText::ConvertFormOf("'", "\\n';");
    EXPECT_EQ(lf.Prefix, "");
    EXPECT_EQ(lf.LineEscape, "\\n");
    EXPECT_EQ(lf.Terminator, ";");

    struct Case
    {
        const char *open;
        const char *close;
        const char *selected;
        const char *removeIndent;
        const char *before;
        const char *expected;
    };
    const Case cases[] = {
        {"print \"", "\";", "<p>\n</p>", "", "", "print \"<p>\";\nprint \"</p>\";"},
        // Whole lines: the final break goes; the later lines line up under the first.
        {"echo '", "';", "<b>\n  x\n", "  ", "  ", "echo '<b>';\n  echo 'x';"},
        // An empty line stays empty.
        {"\"", "\"", "a\n\nb", "", "", "\"a\"\n\n\"b\""},
        // The indentation goes only where it starts a line, never inside it.
        {"print '", "';", "  a  b\n  c", "  ", "", "print 'a  b';\nprint 'c';"},
        // The chosen quote, backslashes and (in double quotes) "$" are escaped.
        {"print \"", "\";", "<a href=\"$x\">\\", "", "", "print \"<a href=\\\"\\$x\\\">\\\\\";"},
        {"print '", "';", "it's \"ok\"", "", "", "print 'it\\'s \"ok\"';"},
        {"'", "\\t';", "αβ", "", "", "'αβ\\t';"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            UnitText::ConvertLines(utf8Text(c.selected),
                                   UnitText::ConvertFormOf(utf8Text(c.open), utf8Text(c.close)),
                                   utf8Text(c.removeIndent), utf8Text(c.before), "\n"),
            utf8Text(c.expected))
            << c.selected;
}

TEST(InsertCommandText, EscapingTwiceEqualsOnce)
{
    struct Case
    {
        const char *text;
        char quote;
        bool around;
        const char *expected;
    };
    const Case cases[] = {
        {"a \\\"b\\\" \"c\"", '"', false, "a \\\"b\\\" \\\"c\\\""},
        {"it's", '\'', false, "it\\'s"},
        {"say \"hi\"", '"', true, "\"say \\\"hi\\\"\""},
        {"l'été \"x\"", '\'', true, "'l\\'été \"x\"'"},
        {"", '"', true, ""},
    };
    for (const Case &c : cases) {
        const QString once = UnitText::EscapeQuotes(utf8Text(c.text), QLatin1Char(c.quote), false);
        EXPECT_EQ(UnitText::EscapeQuotes(once, QLatin1Char(c.quote), false), once) << c.text;
        EXPECT_EQ(UnitText::EscapeQuotes(utf8Text(c.text), QLatin1Char(c.quote), c.around),
                  utf8Text(c.expected))
            << c.text;
    }
}

TEST(InsertCommandText, ColourText)
{
    EXPECT_EQ(UnitText::ColourText(0xFF8000), "#FF8000");
    EXPECT_EQ(UnitText::ColourText(0x000000), "#000000");
    EXPECT_EQ(UnitText::ColourText(0x0a0b0c), "#0A0B0C");
}
