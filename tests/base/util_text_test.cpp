#include "base/datetexts.h"
#include "base/htmlcolors.h"
#include "base/htmltext.h"
#include "base/pathtext.h"
#include "base/tagcase.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(TagCase, OnlyTagsChange)
{
    struct Case
    {
        QString in;
        QString upper;
    };
    const Case cases[] = {
        {"", ""},
        {"no tags here", "no tags here"},
        {"<p class=\"note\">Hello <b>world</b></p>", "<P CLASS=\"NOTE\">Hello <B>world</B></P>"},
        {"<!-- Keep Me --><br>", "<!-- Keep Me --><BR>"},
        {"<b>x<i", "<B>x<i"},
        {"<!-- open <b>", "<!-- open <b>"},
        {"<!-->a<b>", "<!-->a<B>"},
        {"<a title=\"1>0\">", "<A TITLE=\"1>0\">"},
        {"if (a<b) x>y", "if (a<B) X>y"},
        {"<?php echo $x; ?>", "<?PHP ECHO $X; ?>"},
        {"<é class=ü>", "<é CLASS=ü>"},
        {"<!---->x<y>", "<!---->x<Y>"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(UpperCaseHtmlTags(c.in), c.upper) << c.in.toStdString();
        EXPECT_EQ(UpperCaseHtmlTags(c.in).size(), c.in.size());
    }
    EXPECT_EQ(LowerCaseHtmlTags("<P CLASS=\"NOTE\">Hello <B>WORLD</B></P>"),
              "<p class=\"note\">Hello <b>WORLD</b></p>");
    EXPECT_EQ(LowerCaseHtmlTags("<!-- KEEP --><BR>"), "<!-- KEEP --><br>");
}

TEST(DateTexts, PartsAndSuffix)
{
    const QLocale en(QLocale::English, QLocale::UnitedKingdom);
    const QDateTime afternoon(QDate(2026, 3, 5), QTime(14, 5, 9));
    const QDateTime morning(QDate(2026, 3, 5), QTime(9, 30, 0));
    EXPECT_EQ(DayMonthYearText(afternoon, en), "5 March 2026");
    EXPECT_EQ(LongDateText(afternoon, en), "Thursday, 5 March 2026");
    EXPECT_EQ(MonthYearText(afternoon, en), "March 2026");
    EXPECT_EQ(DateText(afternoon, en), en.toString(afternoon.date(), QLocale::ShortFormat));
    EXPECT_EQ(TimeText(afternoon, en), "14:05:09 PM");
    EXPECT_EQ(TimeText(morning, en), "09:30:00 AM");
    EXPECT_EQ(TimeText(QDateTime(QDate(2026, 1, 1), QTime(12, 0)), en), "12:00:00 PM");
    EXPECT_EQ(DateTimeText(afternoon, en), DateText(afternoon, en) + " 14:05:09");
    EXPECT_EQ(FormatTimeSpan(1.5, en), "1d 12:00:00");
    EXPECT_EQ(FormatTimeSpan(0.0, en), "0d 00:00:00");
    EXPECT_EQ(FormatTimeSpan(3.25, en), "3d 06:00:00");
}

TEST(HtmlColors, NamesAndHex)
{
    struct Case
    {
        const char *text;
        quint32 color;
    };
    const Case cases[] = {
        {"red", 0x0000FF},        {"blue", 0xFF0000},      {"aqua", 0xFFFF00},
        {"Red", kNoColor},        {"#ff0000", 0x0000FF},   {"#FF0000", 0x0000FF},
        {"#1", 0x010000},         {"#123456", 0x563412},   {"#zz0000", kNoColor},
        {"#", kNoColor},          {"123456", kNoColor},    {"", kNoColor},
        {"#123456789", kNoColor}, {"#FF123456", 0x563412},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HtmlToColor(c.text), c.color) << c.text;

    EXPECT_EQ(ColorToHtml(0xFF0000), "blue");
    EXPECT_EQ(ColorToHtml(0x000000), "black");
    EXPECT_EQ(ColorToHtml(0x563412), "#123456");
    EXPECT_EQ(ColorToHtml(0x010000), "#000001");
    EXPECT_EQ(ColorToHtml(kNoColor), "");
    for (const char *name :
         {"black", "silver", "gray", "white", "maroon", "red", "purple", "fuchsia", "green", "lime",
          "olive", "yellow", "navy", "blue", "teal", "aqua"})
        EXPECT_EQ(ColorToHtml(HtmlToColor(name)), name);
}

TEST(HtmlText, PlainText)
{
    struct Case
    {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {"x <b>bold</b> &amp; <unterminated", "x bold & "},
        {"a > b", " b"},
        {"&QUOT;q&quot; &Copy; a&nbsp;b", "\"q\" (c) a b"},
        {"1&#151;2", "1--2"},
        {"four    blanks", "four  blanks"},
        {"x<a<b>y>z", "xz"},
        {"<a<b>c", ""},
        {"&lt;tag&gt;", "<tag>"},
        {"no markup", "no markup"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HtmlToPlainText(c.in), c.out) << c.in.toStdString();
}

TEST(PathText, SmallHelpers)
{
    EXPECT_EQ(CopyUpTo("index.php(12)", "("), "index.php");
    EXPECT_EQ(CopyUpTo("index.php", "("), "");
    EXPECT_EQ(CopyUpTo("(x", "("), "");
    EXPECT_EQ(CountWords("   two    words   "), 2);
    EXPECT_EQ(CountWords(""), 0);
    EXPECT_EQ(CountWords("tab\tis\tno\tblank"), 1);
    EXPECT_TRUE(GetTempFolder().endsWith('/'));
    QTemporaryDir dir;
    EXPECT_EQ(GetLongPath(dir.path() + "/./"), QDir(dir.path()).canonicalPath());
    EXPECT_EQ(GetLongPath(dir.filePath("missing")), "");
    EXPECT_EQ(GetShortPath("/some/path"), "/some/path");
}
