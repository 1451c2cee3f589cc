/*
 * Drives the HTML and CSS completion providers directly, with plain strings in place of an editor.
 * A Prepare call takes the typed character and the text before the caret, answers whether a list
 * opens, and leaves Mode, Filter and Items behind. The tests then read the filtered rows or pass a
 * row number to Accept, which returns an edit: a column range, the replacement text and the place
 * of the caret. Row numbers count filtered entries, so they have to be looked up again after a new
 * Prepare or SetFilter. Dialect, Options and CssVersion are set before the Prepare call they are
 * to affect.
 */
#include "codeinsight/codeinsightcss.h"
#include "codeinsight/codeinsighthtml.h"
#include "qtprint.h"

#include <gtest/gtest.h>

// The markup provider's lists, filters and accepted texts without an editor: the text
// before the caret goes in, each accept is checked as the caret line it leaves ("|").

namespace {

// Passed in place of a typed character when the user asks for the list. It opens lists that no
// typed character would, such as the templates after "<p>some text".
constexpr QChar Shortcut(0);
// Stands for the list coming up by itself. After "<ar" style input it behaves like the shortcut,
// but in running text it opens nothing.
constexpr QChar AutoTrigger(1);

// Applies one accepted row to a line and returns the line with the caret marked again. The line
// must contain a "|", since its position is the caret column handed to Accept. The caller can take
// the raw edit through out to check SwallowChar or Reopen, which the returned text does not show.
QString acceptedHtml(TCodeInsight &provider, int row, QString line, QChar ch = QChar(),
                 TCodeInsightEdit *out = nullptr)
{
    const int caret = int(line.indexOf(QLatin1Char('|')));
    line.remove(caret, 1);
    const TCodeInsightEdit edit = provider.Accept(row, ch, line, caret);
    if (out)
        *out = edit;
    // Start and End are columns in the line without its mark, and End is the first column kept.
    // Text behind the caret can therefore be replaced too, as in "<div ti|t-le", where the rest of
    // the old name disappears.
    QString result = line.left(edit.Start) + edit.Text + line.mid(edit.End);
    // A caret in a later line of the inserted text cannot be marked by a column of this one, so
    // the result then has no "|".
    if (edit.CaretLine == 0) {
        // A negative Caret means directly behind the inserted text. Otherwise it counts from the
        // start of the line, not from Start.
        const int newCaret = edit.Caret >= 0 ? edit.Caret : edit.Start + int(edit.Text.size());
        result.insert(newCaret, QLatin1Char('|'));
    }
    return result;
}

// The filtered row whose entry text is text, -1 when none.
int rowOf(const TCodeInsight &provider, const QString &text)
{
    for (int row = 0; row < provider.FilteredCount(); ++row) {
        if (provider.FilteredItemText(row) == text)
            return row;
    }
    return -1;
}

// Collects what passes the current filter, in row order, so a test can compare the whole visible
// list at once.
QStringList filteredTexts(const TCodeInsight &provider)
{
    QStringList texts;
    for (int row = 0; row < provider.FilteredCount(); ++row)
        texts << provider.FilteredItemText(row);
    return texts;
}

} // namespace

// The name has to match a whole element name, in any letter case. "di" and "divx" fail although
// "div" closes, and unknown, empty or non-ASCII names count as not closing, just like the empty
// elements br, img, input and wbr.
TEST(CodeInsightHtml, TagNeedsClosing)
{
    struct Case
    {
        const char *name;
        bool closes;
    };
    const Case cases[] = {
        {"div", true},  {"DIV", true},    {"Script", true}, {"p", true},    {"br", false},
        {"IMG", false}, {"input", false}, {"wbr", false},   {"foo", false}, {"", false},
        {"di", false},  {"divx", false},  {"déf", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TCodeInsightHtml::TagNeedsClosing(QString::fromUtf8(c.name)), c.closes) << c.name;
}

// The return value and the prepared state are checked apart, because a call can refuse to open the
// list and still set Mode and Filter. That happens for "<input type="ch" when the letter h was
// typed: the answer is false, yet the filter is "ch" and checkbox is the first entry.
TEST(CodeInsightHtml, TheTextBeforeTheCaretChoosesTheListAndItsFilter)
{
    struct Case
    {
        const char *before;
        QChar typed;
        bool shown;
        int mode; // -1: no list at all
        const char *filter;
        const char *firstEntry; // the first filtered entry, "" for any
    };
    // The text may span lines: the "ti" row finds its div two lines further up. The filter keeps
    // the case that was typed, while matching ignores it, so "AR" still finds area.
    const Case cases[] = {
        {"<", QLatin1Char('<'), true, TCodeInsight::ModeTags, "", "/p"},
        {"<ar", Shortcut, true, TCodeInsight::ModeTags, "ar", "area"},
        {"<p>text <AR", AutoTrigger, true, TCodeInsight::ModeTags, "AR", "area"},
        {"</", QLatin1Char('/'), true, TCodeInsight::ModeClosingTags, "", "p"},
        {"</ab", Shortcut, true, TCodeInsight::ModeClosingTags, "ab", "abbr"},
        {"<div cl", AutoTrigger, true, TCodeInsight::ModeAttributes, "cl", "class"},
        {"<div ", QLatin1Char(' '), true, TCodeInsight::ModeAttributes, "", ""},
        {"<div\n    data-x=\"1\"\n    ti", Shortcut, true, TCodeInsight::ModeAttributes, "ti",
         "title"},
        {"<a href='x' ", QLatin1Char(' '), true, TCodeInsight::ModeAttributes, "", ""},
        {"<a href ", Shortcut, true, TCodeInsight::ModeAttributes, "", ""},
        // A tag the tables do not know has no attributes.
        {"<blink-x ", QLatin1Char(' '), false, TCodeInsight::ModeAttributes, "", ""},
        {"<p>&am", Shortcut, true, TCodeInsight::ModeEntities, "am", "amacr"},
        {"<p>&AMP", Shortcut, true, TCodeInsight::ModeEntities, "AMP", "amp"},
        {"a &", QLatin1Char('&'), true, TCodeInsight::ModeEntities, "", ""},
        // A complete entity before the caret offers what the shortcut offers in text.
        {"<p>&amp;", Shortcut, true, TCodeInsight::ModeTagsAndTemplates, "", "</p>"},
        {"<p>", Shortcut, true, TCodeInsight::ModeTagsAndTemplates, "", "</p>"},
        {"<p>some text", Shortcut, true, TCodeInsight::ModeTagsAndTemplates, "", "</p>"},
        {"<p>some text", AutoTrigger, false, -1, "", ""},
        {"<p>", QLatin1Char('>'), false, -1, "", ""},
        {"<!-- <di", Shortcut, false, -1, "", ""},
        {"<!-- x --> <di", Shortcut, true, TCodeInsight::ModeTags, "di", "dialog"},
        {"<!DOCTYPE ht", Shortcut, false, -1, "", ""},
        {"<input type=\"ch", Shortcut, true, TCodeInsight::ModeAttributeValues, "ch", "checkbox"},
        {"<input type=\"ch", QLatin1Char('h'), false, TCodeInsight::ModeAttributeValues, "ch",
         "checkbox"},
        {"<input type=che", Shortcut, true, TCodeInsight::ModeAttributeValues, "che", "checkbox"},
        {"<input type=\"text\" ", QLatin1Char(' '), true, TCodeInsight::ModeAttributes, "", ""},
    };
    for (const Case &c : cases) {
        TCodeInsightHtml html;
        // Attribute values come from this callback and not from the provider's tables, so it must
        // be in place before PrepareMarkup runs. For other tags and attributes it adds nothing.
        html.OnGetAttribValues = [](const QString &tag, const QString &attribute,
                                    QStringList &values) {
            if (tag == QLatin1String("input") && attribute == QLatin1String("type"))
                values << "text"
                       << "checkbox";
        };
        // The last argument names the tags still open, and its first entry is the one offered
        // first. With p before div the lists start with "/p", "p" or "</p>", depending on the
        // mode.
        const bool shown = html.PrepareMarkup(c.typed, QString::fromUtf8(c.before), {"p", "div"});
        const QString where = QString::fromUtf8(c.before);
        EXPECT_EQ(shown, c.shown) << where.toStdString();
        if (c.mode < 0)
            continue;
        EXPECT_EQ(html.Mode, c.mode) << where.toStdString();
        EXPECT_EQ(html.Filter, QString::fromUtf8(c.filter)) << where.toStdString();
        // Rows without an expected entry skip this, as their list may have no row 0 to read.
        if (*c.firstEntry) {
            EXPECT_EQ(html.FilteredItemText(0), QString::fromUtf8(c.firstEntry))
                << where.toStdString();
        }
    }
}

// One provider is asked three times with the same text, so the last call also shows that a refusal
// does not block a later request.
TEST(CodeInsightHtml, TheTriggerOptionsDecideWhetherATypedCharacterOpensTheList)
{
    struct Case
    {
        const char *before;
        QChar typed;
        TCodeCompletionOption option;
    };
    const Case cases[] = {
        {"<", QLatin1Char('<'), ccoHtmlTriggerTagOpen},
        {"</", QLatin1Char('/'), ccoHtmlTriggerTagClose},
        {"x &", QLatin1Char('&'), ccoHtmlTriggerSpecialEntity},
    };
    for (const Case &c : cases) {
        TCodeInsightHtml html;
        EXPECT_TRUE(html.PrepareMarkup(c.typed, QString::fromUtf8(c.before), {})) << c.before;
        // Options is a bit set in which the enum value is the bit number, so this switches off one
        // trigger and leaves the other defaults on.
        html.Options = DefaultCompletionOptions & ~(1u << c.option);
        EXPECT_FALSE(html.PrepareMarkup(c.typed, QString::fromUtf8(c.before), {})) << c.before;
        // The shortcut asks regardless.
        EXPECT_TRUE(html.PrepareMarkup(Shortcut, QString::fromUtf8(c.before), {})) << c.before;
    }
}

// The same provider serves the whole test, and each change of Dialect is followed by a new
// PrepareMarkup before Items is read.
TEST(CodeInsightHtml, ListsFollowTheDocumentsDialect)
{
    TCodeInsightHtml html;
    html.Dialect = 3; // HTML 5
    html.PrepareMarkup(Shortcut, "<", {});
    EXPECT_TRUE(html.Items.contains("article"));
    EXPECT_FALSE(html.Items.contains("applet"));
    // Processing-instruction tags are never offered.
    EXPECT_FALSE(html.Items.contains("xml"));
    html.Dialect = 1; // HTML 4.01 Transitional
    html.PrepareMarkup(Shortcut, "<", {});
    EXPECT_FALSE(html.Items.contains("article"));
    EXPECT_TRUE(html.Items.contains("applet"));
    // Empty elements have no closing tag.
    html.PrepareMarkup(Shortcut, "</", {});
    // No tag was passed as open, yet the closing list still offers elements that can be closed.
    EXPECT_TRUE(html.Items.contains("div"));
    EXPECT_FALSE(html.Items.contains("br"));
    // Attributes are those of the tag in the dialect.
    html.Dialect = 3;
    html.PrepareMarkup(Shortcut, "<input ", {});
    EXPECT_TRUE(html.Items.contains("placeholder"));
    // For an attribute list the context is the tag's id plus one, so it must not be compared with
    // a bare TagId.
    EXPECT_EQ(html.ContextId, TCodeInsightHtml::TagId("input") + 1);
    html.Dialect = 0;
    html.PrepareMarkup(Shortcut, "<input ", {});
    EXPECT_FALSE(html.Items.contains("placeholder"));
    EXPECT_TRUE(html.Items.contains("name"));
}

// What stands behind the caret counts as well as the entry. "&am|;" becomes "&amp|;" without a
// second semicolon, and "<p|>" gets neither another ">" nor a closing tag. XmlMode adds the slash
// to empty elements unless it is already there.
TEST(CodeInsightHtml, AcceptedEntriesCompleteTheirMarkup)
{
    struct Case
    {
        const char *entry;
        const char *line; // the caret line, "|" the caret
        QChar ch;         // the accepting character, none for Enter
        bool xmlMode;
        bool autoClose;
        const char *result;
        // True when the edit already contains the accepting character, so the caller must not
        // insert it again. A blank is not swallowed: "<p|></p>" becomes "<p |></p>" once it is
        // typed.
        bool swallowed;
    };
    const QChar none;
    const QChar blank(' ');
    const Case cases[] = {
        {"amp", "&am|", none, false, true, "&amp;|", false},
        {"amp", "&am|;", none, false, true, "&amp|;", false},
        {"amp", "&am|", QLatin1Char(';'), false, true, "&amp;|", true},
        {"p", "<|", none, false, true, "<p>|</p>", false},
        // A typed blank starts the attribute area of the opening tag.
        {"p", "<|", blank, false, true, "<p|></p>", false},
        {"p", "<|", none, false, false, "<p>|", false},
        {"p", "<|>", none, false, true, "<p|>", false},
        {"br", "<|", none, false, true, "<br>|", false},
        {"br", "<|", none, true, true, "<br />|", false},
        {"br", "<|", blank, true, true, "<br|/>", false},
        {"br", "<|/>", none, true, true, "<br|/>", false},
        {"br", "<|", QLatin1Char('>'), false, true, "<br>|", true},
        // The entry of a tag still open closes it.
        {"/div", "<|", none, false, true, "</div>|", false},
        {"div", "</d|", none, false, true, "</div>|", false},
        {"div", "</|", QLatin1Char('>'), false, true, "</div>|", true},
        {"div", "</d|>", none, false, true, "</div|>", false},
        {"class", "<div |", none, false, true, "<div class=\"|\"", false},
        {"class", "<div |", QLatin1Char('='), false, true, "<div class=\"|\"", true},
        {"class", "<div |=\"a\"", none, false, true, "<div class|=\"a\"", false},
        {"title", "<div ti|t-le", none, false, true, "<div title=\"|\"", false},
    };
    for (const Case &c : cases) {
        TCodeInsightHtml html;
        html.XmlMode = c.xmlMode;
        // With the option cleared, accepting p writes the opening tag alone.
        html.Options = c.autoClose ? DefaultCompletionOptions
                                   : DefaultCompletionOptions & ~(1u << ccoHtmlAutoCompleteTags);
        const QString line = QString::fromUtf8(c.line);
        // The text before the mark also supplies the filter, and the open div is what puts "/div"
        // into the list after "<".
        html.PrepareMarkup(Shortcut, line.left(line.indexOf('|')), {"div"});
        const int row = rowOf(html, QString::fromUtf8(c.entry));
        // Row -1 must not reach Accept, so a missing entry ends the test here.
        ASSERT_GE(row, 0) << c.line << " " << c.entry;
        TCodeInsightEdit edit;
        EXPECT_EQ(acceptedHtml(html, row, line, c.ch, &edit), QString::fromUtf8(c.result))
            << c.line << " " << c.entry;
        EXPECT_EQ(edit.SwallowChar, c.swallowed) << c.line << " " << c.entry;
    }
}

// Enter writes the empty quotes and sets Reopen, so that the list of values can follow. A typed
// quote accepts without asking again, and is swallowed because the edit has written it. Without
// AttributeQuotes the caret ends right behind the equals sign.
TEST(CodeInsightHtml, AnAttributeAcceptedByEnterAsksForItsValues)
{
    TCodeInsightHtml html;
    html.PrepareMarkup(Shortcut, "<div ", {});
    TCodeInsightEdit edit;
    acceptedHtml(html, rowOf(html, "id"), "<div |", QChar(), &edit);
    EXPECT_TRUE(edit.Reopen);
    acceptedHtml(html, rowOf(html, "id"), "<div |", QLatin1Char('"'), &edit);
    EXPECT_FALSE(edit.Reopen);
    EXPECT_TRUE(edit.SwallowChar);
    html.AttributeQuotes = false;
    EXPECT_EQ(acceptedHtml(html, rowOf(html, "id"), "<div |"), "<div id=|");
}

TEST(CodeInsightHtml, TemplatesUseTheDocumentsLineBreaksAndPlaceTheCaretInside)
{
    struct Case
    {
        int index;
        const char *lineBreak;
        const char *text;
        int caretLine;
        int caret; // in the caret's line
    };
    // Columns on the first line include the text already there. "<b>" takes 3 columns and "<? "
    // another 3, which gives 6. For the comment template it is 3 plus the 5 of "<!-- ", so 8,
    // between its two blanks.
    const Case cases[] = {
        {0, "\n", "<?php\n\n\n\n?>", 2, 0},
        {0, "\r\n", "<?php\r\n\r\n\r\n\r\n?>", 2, 0},
        {1, "\n", "<? ; ?>", 0, 6},
        {2, "\n", "<?= ; ?>", 0, 7},
        {3, "\n", "<script type=\"text/php\">\n\n\n\n</script>", 2, 0},
        {4, "\r", "<script type=\"text/javascript\">\r\r\r\r</script>", 2, 0},
        {5, "\n", "<style type=\"text/css\">\n\n\n\n</style>", 2, 0},
        {6, "\n", "<!--  -->", 0, 8},
    };
    for (const Case &c : cases) {
        TCodeInsightHtml html;
        html.LineBreak = QString::fromLatin1(c.lineBreak);
        ASSERT_TRUE(html.PrepareMarkup(Shortcut, "<b>", {"b"}));
        // The tag still open comes first, then the templates.
        ASSERT_EQ(html.FilteredItemText(0), "</b>");
        EXPECT_EQ(html.FilteredItemHint(0), "Missing close tag");
        EXPECT_EQ(html.FilteredItemImage(0), cciHtmlCloseTag);
        // Row 0 belongs to the open tag, so template 0 is in row 1.
        const int row = 1 + c.index;
        EXPECT_EQ(html.FilteredItemImage(row), cciHtmlTemplate);
        // The list shows a template on one line even when the text it inserts has several.
        EXPECT_FALSE(html.FilteredItemDisplay(row).contains('\n'));
        QChar ch;
        const TCodeInsightEdit edit = html.Accept(row, ch, "<b>", 3);
        EXPECT_EQ(edit.Text, QString::fromLatin1(c.text)) << c.index;
        EXPECT_EQ(edit.CaretLine, c.caretLine) << c.index;
        EXPECT_EQ(edit.Caret, c.caret) << c.index;
    }
}

// The answer depends on the list and on what has been typed so far. A slash closes the list right
// after "<" but accepts after "<d". A hyphen accepts in the tag list, yet filters in the attribute
// list, where it can be part of a name.
TEST(CodeInsightHtml, KeysTypedIntoTheListAcceptCloseOrFilter)
{
    struct Case
    {
        const char *before;
        char key;
        int answer; // 0 filter, 1 accept, 2 close
    };
    const Case cases[] = {
        {"&a", '#', 2},  {"&a", ';', 1},  {"&a", 'm', 0},  {"<", ' ', 1},          {"<", '!', 2},
        {"<", '/', 2},   {"<", '?', 2},   {"<d", '/', 1},  {"<d", '>', 1},         {"<d", '-', 1},
        {"</", '>', 1},  {"<a ", '"', 1}, {"<a ", '=', 1}, {"<a ", '/', 2},        {"<a ", '>', 2},
        {"<a ", '-', 0}, {"<a ", ':', 0}, {"<b>", 'x', 2}, {"<a href=\"", '-', 0},
    };
    for (const Case &c : cases) {
        TCodeInsightHtml html;
        html.PrepareMarkup(Shortcut, QString::fromUtf8(c.before), {});
        QChar key = QLatin1Char(c.key);
        EXPECT_EQ(html.ClassifyChar(key), c.answer) << c.before << " " << c.key;
    }
}

TEST(CodeInsightHtml, EntriesShowAsTheMarkupTheyWrite)
{
    TCodeInsightHtml html;
    html.PrepareMarkup(Shortcut, "<", {"div"});
    EXPECT_EQ(html.FilteredItemDisplay(0), "</div>");
    EXPECT_EQ(html.FilteredItemHint(0), "Missing close tag");
    // SetFilter narrows the prepared list without a new PrepareMarkup. It moves the rows, so they
    // are looked up by text afterwards.
    html.SetFilter("p");
    EXPECT_EQ(html.FilteredItemDisplay(rowOf(html, "p")), "<p></p>");
    const QString hint = html.FilteredItemHint(rowOf(html, "p"));
    EXPECT_TRUE(hint.startsWith("Attributes: ")) << hint.toStdString();
    // The separators on both sides make sure that a whole name is found and not a part of a longer
    // one.
    EXPECT_TRUE(hint.contains(", class, ")) << hint.toStdString();
    html.SetFilter("br");
    EXPECT_EQ(html.FilteredItemDisplay(rowOf(html, "br")), "<br>");
    // The display text follows XmlMode at once, without preparing the list again.
    html.XmlMode = true;
    EXPECT_EQ(html.FilteredItemDisplay(rowOf(html, "br")), "<br />");
    html.PrepareMarkup(Shortcut, "&nbs", {});
    EXPECT_EQ(filteredTexts(html), QStringList{"nbsp"});
    EXPECT_EQ(html.FilteredItemDisplay(0), "&nbsp;");
    EXPECT_EQ(html.FilteredItemImage(0), cciHtmlSpecialEntity);
    html.PrepareMarkup(Shortcut, "<div tabi", {});
    EXPECT_EQ(html.FilteredItemDisplay(0), "tabindex = \"\"");
    EXPECT_EQ(html.FilteredItemImage(0), cciHtmlAttribute);
}

TEST(CodeInsightCss, SelectorsOfferElementsAndTheDocumentsClassesAndIds)
{
    TCodeInsightCss css;
    ASSERT_TRUE(css.PrepareSelector(QChar(0), "di", {}, {}));
    EXPECT_EQ(css.Mode, TCodeInsight::ModeCssSelectors);
    EXPECT_TRUE(filteredTexts(css).contains("div"));
    EXPECT_EQ(css.FilteredItemDisplay(0), css.FilteredItemText(0)); // no ":" after selectors
    EXPECT_EQ(css.FilteredItemImage(0), cciHtmlOpenTag);
    // Elements of the document head are no selectors.
    ASSERT_TRUE(css.PrepareSelector(QChar(0), "", {}, {}));
    EXPECT_FALSE(css.Items.contains("title"));
    EXPECT_FALSE(css.Items.contains("head"));
    EXPECT_TRUE(css.Items.contains("body"));
    ASSERT_TRUE(css.PrepareSelector(QChar(0), "div.", {"menu", "Main", "menu"}, {"top"}));
    // A class used twice in the document is listed once, and the entries come in sorted order and
    // not in that of the document.
    EXPECT_EQ(css.Items, QStringList({"Main", "menu"}));
    ASSERT_TRUE(css.PrepareSelector(QChar(0), "ul > li#t", {"menu"}, {"top", "bottom"}));
    // The "#" selects the ids, and the "t" behind it is the filter, which drops bottom.
    EXPECT_EQ(filteredTexts(css), QStringList{"top"});
    EXPECT_EQ(acceptedHtml(css, 0, "ul > li#t| {"), "ul > li#top| {");
    // Pseudo-classes and the typed characters that ask for nothing.
    EXPECT_FALSE(css.PrepareSelector(QChar(0), "a:ho", {}, {}));
    EXPECT_FALSE(css.PrepareSelector(QLatin1Char('.'), "div.", {"menu"}, {}));
    // A dot asks for classes, and a document without them gives no list.
    EXPECT_FALSE(css.PrepareSelector(QChar(0), "div.", {}, {}));
}

// The version picks the properties on offer: border-radius is there for 2 and missing for 0, while
// color stays.
TEST(CodeInsightCss, PropertiesFollowTheCssVersion)
{
    TCodeInsightCss css;
    css.CssVersion = 2;
    ASSERT_TRUE(css.PrepareDeclaration(QChar(0), "{ border-ra"));
    EXPECT_TRUE(filteredTexts(css).contains("border-radius"));
    css.CssVersion = 0;
    ASSERT_TRUE(css.PrepareDeclaration(QChar(0), "{ "));
    EXPECT_FALSE(css.Items.contains("border-radius"));
    EXPECT_TRUE(css.Items.contains("color"));
}

// The mark counts only behind a value of the declaration it stands in. "{ col!" has no colon yet
// and "{ color: !" has no value. In the last case the value b belongs to a declaration the
// semicolon has ended, so it does not help the second mark.
TEST(CodeInsightCss, AnExclamationMarkAfterAValueStartsImportant)
{
    const std::pair<const char *, bool> cases[] = {
        {"{ color: red !", true},   {"{ color: red!", true}, {"{ color: !", false},
        {"{ color: red", false},    {"{ col!", false},       {"{ a: b; color: red !", true},
        {"{ a: b !; color: !", false},
    };
    for (const auto &[declaration, important] : cases)
        EXPECT_EQ(TCodeInsightCss::ImportantAfter(declaration), important) << declaration;
}
