/*
 * Covers the two lists that change text while typing. The correction list is filled from
 * tab-separated lines or a file, then answers for one typed word or a whole text. The completion
 * list converts between items and editable lines, reads its items from XML, and expands a chosen
 * result with its caret position.
 */
#include "app/document/autocompletelist.h"
#include "app/document/autocorrectlist.h"

#include "apptesthelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(AutoCorrectList, CorrectionFollowsTheCaseRules)
{
    TAutoCorrectList list;
    // A line needs a tab with text before it, so two of these five are dropped and three entries
    // remain.
    list.SetLines({"teh\tthe", "Velmora\tVelmora 8", "no tab here", "\tempty original",
                   "a\tb\tc"});
    ASSERT_EQ(list.Entries().size(), 3u);
    EXPECT_EQ(list.Entries()[2].Original, "a\tb"); // split at the last tab
    struct Case
    {
        const char *typed;
        bool ignoreCase;
        bool maintainCase;
        const char *expected;
    };
    // With maintainCase the replacement copies the typed capitals: "TEH" gives "THE". An empty
    // result means no correction, as for "Teh" when case counts.
    const Case cases[] = {
        {"teh", true, true, "the"},         {"Teh", true, true, "The"},
        {"TEH", true, true, "THE"},         {"Teh", true, false, "the"},
        {"Teh", false, true, ""},           {"velmora", true, true, "Velmora 8"},
        {"Velmora", false, false, "Velmora 8"}, {"tehx", true, true, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(list.CorrectionFor(c.typed, {c.ignoreCase, c.maintainCase}), c.expected)
            << c.typed << " " << c.ignoreCase << c.maintainCase;
}

TEST(AutoCorrectList, ReadsTheFileAndKeepsEntriesWhenItIsMissing)
{
    QTemporaryDir dir;
    // The byte order mark and the CRLF ends must not reach the entries, or the first original
    // would never match a typed "teh".
    apptest::writeFile(dir.filePath("AutoCorrect.dat"), "\xEF\xBB\xBFteh\tthe\r\nl\xC3\xA9\t\xC3\xA8\r\n");
    TAutoCorrectList list;
    ASSERT_TRUE(list.LoadFromFile(dir.filePath("AutoCorrect.dat")));
    EXPECT_EQ(list.Lines(), QStringList({"teh\tthe", QString::fromUtf8("l\xC3\xA9\t\xC3\xA8")}));
    // A failed load returns false before touching the list, so both earlier entries survive.
    EXPECT_FALSE(list.LoadFromFile(dir.filePath("missing.dat")));
    EXPECT_EQ(list.Entries().size(), 2u);
}

TEST(AutoCorrectList, CorrectTextTakesWholeRunsOrWords)
{
    TAutoCorrectList list;
    list.SetLines({"teh\tthe", "(c)\t(C)"});
    // "(c)" matches as a whole run between blanks and "teh" as a word inside brackets; "x(c)" and
    // "tehteh" are neither, so they stay.
    EXPECT_EQ(list.CorrectText("teh, (teh) tehteh (c) x(c)\n\tteh", {}),
              "the, (the) tehteh (C) x(c)\n\tthe");
}

TEST(AutoCompleteList, LinesRoundTrip)
{
    const QList<TAutoCompleteList::Item> items = {
        {"fo", "for (;;) {\r\n|\r\n}"}, {"wh", "while (|)"}, {"empty", ""}};
    const QStringList lines = TAutoCompleteList::BuildLines(items);
    // A blank line separates items, and an empty result still takes one line. Parsing joins lines
    // with a plain "\n", so the "\r\n" of the first item does not come back.
    EXPECT_EQ(lines, QStringList({"[fo | ]", "for (;;) {", "|", "}", "", "[wh | ]", "while (|)",
                                  "", "[empty | ]", ""}));
    const QList<TAutoCompleteList::Item> back = TAutoCompleteList::ParseLines(lines);
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[0].Result, "for (;;) {\n|\n}");
    EXPECT_EQ(back[1], (TAutoCompleteList::Item{"wh", "while (|)"}));
    EXPECT_EQ(back[2].Result, "");
}

TEST(AutoCompleteList, LoadsTheXmlFile)
{
    QTemporaryDir dir;
    apptest::writeFile(dir.filePath("autocomplete.xml"),
                       "<?xml version=\"1.0\"?><autocomplete><item name=\"a\" result=\"x|y\"/>"
                       "<other/><item name=\"b\" result=\"z\"/></autocomplete>");
    EXPECT_EQ(TAutoCompleteList::LoadLines(dir.path()),
              QStringList({"[a | ]", "x|y", "", "[b | ]", "z"}));
    apptest::writeFile(dir.filePath("autocomplete.xml"), "<autocomplete><item");
    EXPECT_TRUE(TAutoCompleteList::LoadLines(dir.path()).isEmpty());
    EXPECT_TRUE(TAutoCompleteList::LoadLines(QString()).isEmpty());
}

TEST(AutoCompleteList, ExpandPlacesTheCaret)
{
    qsizetype caret = -1;
    // Only the first "|" marks the caret, here at 4, and the indent goes in after each line break.
    // Without a mark the caret lands at the end.
    EXPECT_EQ(TAutoCompleteList::Expand("if (|) {\n}", "\t", &caret), "if () {\n\t}");
    EXPECT_EQ(caret, 4);
    EXPECT_EQ(TAutoCompleteList::Expand("a|b|c", "", &caret), "ab|c");
    EXPECT_EQ(caret, 1);
    EXPECT_EQ(TAutoCompleteList::Expand("abc", "", &caret), "abc");
    EXPECT_EQ(caret, 3);
}

} // namespace
