/*
 * Drives the completion providers directly: a test fills the provider's entries, sets the filter
 * typed so far, then reads the filtered list or takes the edit that Accept returns. PHP and script
 * tests build their items through a small owner that must outlive the provider, since the
 * provider's lists hold raw pointers to them. Filter, mode, options and declaration context stay
 * in a provider between calls, so tests that reuse one set them again before the next check. The
 * last test skips the lists and checks how the text before the caret is split into a typed name
 * and a chain.
 */
#include "codeinsight/codeinsight.h"
#include "codeinsight/codeinsightcss.h"
#include "codeinsight/codeinsightjs.h"
#include "codeinsight/codeinsightphp.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/codejsitembuilder.h"
#include "codeinsight/codephpitembuilder.h"
#include "qtprint.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The providers' filters, preselection and accepted texts, without an editor: each accept
// is checked as the caret line it leaves.

namespace {

// Items made for one test and freed with it.
class Items
{
public:
    // The loop runs before the members are destroyed, so manager is still alive when the items go
    // back to it.
    ~Items()
    {
        for (TCodeItem *item : made)
            manager.FreeItem(item);
    }
    // Parameters are hung on the item's own chain and are not recorded in made; the list holds
    // just the item itself.
    TCodeItem *add(const char *name, uint8_t kind, std::vector<const char *> params = {})
    {
        TCodeItem *item = manager.AllocItem(name, kind, true, nullptr);
        for (const char *p : params) {
            TCodeItem *param = manager.AllocItem(p, cikParam, true, nullptr);
            // Appending keeps the order of params, which the tests rely on when they compare a
            // signature such as "render($text, $Point_x)".
            AppendCodeItemChain(item->Function.FirstParam, param);
        }
        made << item;
        return item;
    }

    TCodeItemManager manager;
    QList<TCodeItem *> made;
};

// The line after accepting entry row of provider with the caret at caret ("|" in line).
QString accepted(TCodeInsight &provider, int row, QString line, QChar ch = QChar())
{
    // line must contain a "|". It is taken out before Accept sees the text, so caret is a column
    // of the plain line: "$n = str|;" gives 8.
    const int caret = int(line.indexOf(QLatin1Char('|')));
    line.remove(caret, 1);
    const TCodeInsightEdit edit = provider.Accept(row, ch, line, caret);
    // Start and End are columns of the line before the edit. For "str|xyz($s)" with the whole word
    // replaced, columns 0 to 6 give way to "strlen" and "($s)" stays. AppendAtLineEnd goes behind
    // whatever followed the caret.
    QString result = line.left(edit.Start) + edit.Text + line.mid(edit.End)
                     + edit.AppendAtLineEnd;
    // A negative Caret means the end of the inserted text. Otherwise it is a column of the
    // finished line, counted from the line's start and not from Start.
    const int newCaret = edit.Caret >= 0 ? edit.Caret : edit.Start + int(edit.Text.size());
    result.insert(newCaret, QLatin1Char('|'));
    return result;
}

TEST(CompletionFilter, PlainEntriesMatchPrefixesWithoutCaseAndPreselectTheExactOne)
{
    struct Row
    {
        QStringList entries;
        QString filter;
        QList<int> expected;
        int selected;
    };
    // "di" has no exact entry, so the first match is selected; "div" also matches "divide", but
    // the exact entry at 1 wins. An empty filter and one without a match both leave the index list
    // empty, and the selection tells them apart: 0 against -1.
    const std::vector<Row> rows = {
        {{"dir", "div", "DIV"}, "di", {0, 1, 2}, 0},
        {{"divide", "div"}, "div", {0, 1}, 1},
        {{"a", "b"}, "", {}, 0},
        {{"a", "b"}, "x", {}, -1},
        {{"color/dialog~[color]"}, "COL", {0}, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.filter.toStdString());
        TCodeInsight provider(1);
        provider.Items = row.entries;
        provider.SetFilter(row.filter);
        EXPECT_EQ(provider.FilteredIndexes, row.expected);
        EXPECT_EQ(provider.SelectedIndex, row.selected);
    }
    TCodeInsight provider(0);
    // An entry may hold two parts around "~": the text to write and the text to show. The filter
    // goes by the first, as "[color]" does not begin with "c".
    provider.Items = {"color/dialog~[color]"};
    provider.SetFilter("c");
    EXPECT_EQ(provider.FilteredItemDisplay(0), "[color]");
    EXPECT_EQ(provider.FilteredItemText(0), "color/dialog");
}

TEST(CompletionFilter, PhpPrefixesWithDollarListOnlyVariablesAndMembersListProperties)
{
    Items items;
    TCodeInsightPhp php;
    php.AllItems = {items.add("name", cikVariable), items.add("nap", cikParam),
                    items.add("natsort", cikFunction), items.add("Other", cikClass)};
    // Reads FilteredItems at the moment of the call, so it has to follow the SetFilter it checks.
    auto names = [&] {
        QStringList n;
        for (const TCodeItem *i : std::as_const(php.FilteredItems))
            n << QString::fromUtf8(i->Name);
        return n;
    };
    // Parameters count as variables here. "natsort" begins with the same letters but is a
    // function, so the "$" keeps it out.
    php.SetFilter("$NA");
    EXPECT_EQ(names(), QStringList({"name", "nap"}));
    php.SetFilter("$$na");
    EXPECT_EQ(names(), QStringList({"name", "nap"}));
    php.SetFilter("na");
    EXPECT_EQ(names(), QStringList{"natsort"});
    // A property is typed without "$" after "->", so in this mode the bare prefix finds variables
    // as well as functions.
    php.Mode = TCodeInsight::ModePhpMember;
    php.SetFilter("na");
    EXPECT_EQ(names(), QStringList({"name", "nap", "natsort"}));
    // With the option off, several matches without an exact one select nothing. "nap" is exact and
    // is still selected, at row 0 of the filtered list although it is entry 1 of AllItems.
    php.Options &= ~(1u << ccoSelectFirstIfNoMatch);
    php.SetFilter("na");
    EXPECT_EQ(php.SelectedIndex, -1);
    php.SetFilter("nap");
    EXPECT_EQ(names(), QStringList{"nap"});
    EXPECT_EQ(php.SelectedIndex, 0);
}

TEST(CompletionAccept, PhpFunctionsGetTheirParenthesesByWhatFollows)
{
    Items items;
    TCodeInsightPhp php;
    php.AllItems = {items.add("strlen", cikFunction, {"string $string"}),
                    items.add("time", cikFunction)};
    struct Row
    {
        const char *line;
        // Index into AllItems: 0 takes a parameter, 1 takes none.
        int item;
        bool replaceWord;
        bool parenTyped;
        const char *expected;
    };
    // A function with parameters gets the caret between its brackets, one without gets it behind
    // them. A "(" after the word, or after the rest of a replaced word, is reused. If "xyz" is
    // kept, the next character is "x", so a "(" is written but no ")".
    const std::vector<Row> rows = {
        {"str|", 0, true, false, "strlen(|)"},
        {"$n = str|;", 0, true, false, "$n = strlen(|);"},
        {"tim|", 1, true, false, "time()|"},
        {"str|($s)", 0, true, false, "strlen|($s)"},
        {"str|xyz($s)", 0, true, false, "strlen|($s)"},
        {"str|xyz($s)", 0, false, false, "strlen(|xyz($s)"},
        {"str|", 0, true, true, "strlen|"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        // The provider is shared by the rows, and a row may have cleared a bit that the next one
        // needs.
        php.Options = DefaultCompletionOptions;
        if (!row.replaceWord)
            php.Options &= ~(1u << ccoReplaceKeyword);
        const QString line = QString::fromUtf8(row.line);
        // The filter is the last blank-separated piece before the caret: "$n = str|;" gives "str".
        php.SetFilter(line.left(line.indexOf('|')).section(' ', -1));
        // Replaces the list SetFilter has just built, so that row 0 is the wanted item whatever
        // else matched. The order matters.
        php.FilteredItems = {php.AllItems.at(row.item)};
        // This call is more than a question: the provider notes the "(" and the next Accept leaves
        // the brackets out. The accepts further down write them again, so the note does not last.
        if (row.parenTyped)
            php.IsWordBreakChar(QLatin1Char('('));
        EXPECT_EQ(accepted(php, 0, line), QString::fromUtf8(row.expected));
    }
    // With the closing brace switch the line gets its ")" at the end.
    php.Options = DefaultCompletionOptions | (1u << ccoPhpAddClosingBraceAtEnd);
    php.SetFilter("str");
    php.FilteredItems = {php.AllItems.at(0)};
    EXPECT_EQ(accepted(php, 0, "if (str| {"), "if (strlen(|) {)");
    EXPECT_EQ(accepted(php, 0, "if (str|$s {"), "if (strlen(|$s {)");
}

// A doc comment names a function: it is written without a call's brackets, at the line's end
// neither, whatever the switches ask of code.
TEST(CompletionAccept, PhpFunctionsInDocCommentsAreNamesOnly)
{
    Items items;
    TCodeInsightPhp php;
    php.AllItems = {items.add("file", cikFunction, {"string $filename"})};
    php.DeclarationContext = 1;
    for (const char *line : {" * @see fil|", " * @return fil| the lines", " * fil|"}) {
        SCOPED_TRACE(line);
        php.Options = DefaultCompletionOptions | (1u << ccoPhpAddClosingBraceAtEnd);
        const QString text = QString::fromUtf8(line);
        php.SetFilter(QStringLiteral("fil"));
        php.FilteredItems = php.AllItems;
        // The item has a parameter, so in code the same accept would write "file(|)".
        EXPECT_EQ(accepted(php, 0, text), QString(text).replace("fil|", "file|"));
    }
}

TEST(CompletionAccept, PhpVariablesKeepTheirDollarsAndNonAsciiNamesGoWhole)
{
    Items items;
    TCodeInsightPhp php;
    php.AllItems = {items.add("name", cikVariable), items.add("größe", cikVariable)};
    php.SetFilter("$$na");
    EXPECT_EQ(accepted(php, 0, "echo $$na|;"), "echo $$name|;");
    // The letters after the caret belong to the word although they are not ASCII. Ending the word
    // at "ö" would leave "$größeöße".
    php.SetFilter("$gr");
    EXPECT_EQ(accepted(php, 0, "$gr|öße = 1;"), "$größe| = 1;");
    php.SetFilter("$größ");
    EXPECT_EQ(accepted(php, 0, "$größ|"), "$größe|");
    // After "->" a property is written without "$".
    php.Mode = TCodeInsight::ModePhpMember;
    php.SetFilter("na");
    EXPECT_EQ(accepted(php, 0, "$this->na|"), "$this->name|");
}

TEST(CompletionAccept, MethodStubsTakeTheDocumentsLineBreaksAndOnlyABlankLine)
{
    Items items;
    TCodeInsightPhp php;
    // The stub drops the type from "string $text" and turns "Point::x" into the valid variable
    // name "$Point_x".
    TCodeItem *method = items.add("render", cikFunction, {"string $text", "Point::x"});
    method->Flags = cifPublic | cifAbstract;
    php.AllItems = {method};
    php.DeclarationContext = 3;
    php.LineBreak = "\r\n";
    php.SetFilter("ren");
    QChar none;
    TCodeInsightEdit edit = php.Accept(0, none, "\tren", 4);
    // The tab before the typed word is repeated on the body line and before "}". CaretLine counts
    // from 0 within the text, so 1 is the body line, and TabAtCaret asks for one more indent
    // there.
    EXPECT_EQ(edit.Text, "public function render($text, $Point_x) {\r\n\t\r\n\t}\r\n");
    EXPECT_EQ(edit.CaretLine, 1);
    EXPECT_TRUE(edit.TabAtCaret);
    // In an interface the declaration ends with ";" and keeps abstract.
    php.DeclarationContext = 4;
    EXPECT_EQ(accepted(php, 0, "  ren|"), "  abstract public function render($text, $Point_x);|");
    // With other text on the line it is an ordinary call.
    php.DeclarationContext = 3;
    EXPECT_EQ(accepted(php, 0, "x = ren|"), "x = render(|)");
}

// In a class body, a stub of a parent class's method calls the parent's; one of an
// interface's method, or of an abstract one, has nothing to call and an empty body.
TEST(CompletionAccept, MethodStubsCallTheParentOnlyWhereItHasABody)
{
    Items items;
    // Builds an owner and puts a method into its function list. OwnerClass is set by hand, as it
    // leads from the method back to its owner. kind must be a class or an interface, or
    // Class.Members is not the container the cast expects.
    auto member = [&](const char *owner, uint8_t kind, const char *name, TCodeItemFlags flags) {
        auto *body = static_cast<TCodePhpContainer *>(items.add(owner, kind)->Class.Members);
        TCodeItem *f =
            items.manager.AllocItem(name, cikFunction, false, body->NeedList(cplFunctions));
        f->Function.OwnerClass = body;
        f->Flags = flags;
        return f;
    };
    TCodeInsightPhp php;
    // "count" has no abstract flag, so its owner's kind alone shows that it has no body; "area"
    // has the flag while its owner is a class.
    php.AllItems = {member("Sized", cikInterface, "count", cifPublic),
                    member("Shape", cikClass, "area", cifPublic | cifAbstract),
                    member("Base", cikClass, "draw", cifProtected)};
    php.DeclarationContext = 3;
    const char *const expected[] = {
        "\tpublic function count() {\n\t\n\t}\n",
        "\tpublic function area() {\n\t\n\t}\n",
        "\tprotected function draw() {\n\t\tparent::draw();\n\t}\n",
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        php.SetFilter(QString());
        php.FilteredItems = {php.AllItems.at(i)};
        QChar none;
        // No word is typed, so the edit just adds at column 1, and the tab put before edit.Text
        // completes the line.
        const TCodeInsightEdit edit = php.Accept(0, none, "\t", 1);
        EXPECT_EQ("\t" + edit.Text, QString::fromUtf8(expected[i]));
    }
}

TEST(CompletionFilter, ScriptNamesMatchWithTheirCaseAndDigitsEndAWord)
{
    Items items;
    TCodeInsightJs js;
    js.AllItems = {items.add("getElementById", cikJsFunction, {"elementId"}),
                   items.add("getelementbyid", cikJsVariable), items.add("h1", cikJsVariable),
                   items.add("height", cikJsVariable)};
    js.SetFilter("getE");
    ASSERT_EQ(js.FilteredItems.size(), 1);
    // The escape ends before "g" because that is no hex digit; a name beginning with a to f would
    // be swallowed into it.
    EXPECT_EQ(js.FilteredItemDisplay(0), QStringLiteral("function \x1bgetElementById(elementId)"));
    EXPECT_EQ(accepted(js, 0, "document.getE|"), "document.getElementById(|)");
    js.SetFilter("h");
    QChar digit('1');
    EXPECT_EQ(js.ClassifyChar(digit), 1);
    QChar dot('.');
    js.SetFilter("heigh");
    // The dot that accepts the entry is already part of Text. SwallowChar keeps the caller from
    // typing it again, which would give "x.height..", and Reopen asks for the next list.
    const TCodeInsightEdit edit = js.Accept(0, dot, "x.heigh", 7);
    EXPECT_EQ(edit.Text, "height.");
    EXPECT_TRUE(edit.SwallowChar);
    EXPECT_TRUE(edit.Reopen);
}

TEST(CompletionCss, PropertiesOpenTheirValuesWhichLeadWithImportantAndColours)
{
    TCodeInsightCss css;
    // The ";" closes the margin declaration, so "backg" starts a new property and is already the
    // filter when the call returns.
    ASSERT_TRUE(css.PrepareDeclaration(QChar(0), "{ margin: 0; backg"));
    EXPECT_FALSE(css.ValueMode);
    ASSERT_GT(css.FilteredCount(), 1);
    EXPECT_EQ(css.FilteredItemDisplay(0), "background:");
    css.SetFilter("background-colo");
    ASSERT_EQ(css.FilteredCount(), 1);
    // Column 19 is the end of the line: 4 for "a { " and 15 for the typed name. The temporary
    // lives until the whole statement is done, so the reference to its character stays valid
    // during the call.
    TCodeInsightEdit edit = css.Accept(0, *std::make_unique<QChar>(), "a { background-colo", 19);
    EXPECT_EQ(edit.Text, "background-color: ;");
    // The name has 16 characters and ": " two, which puts the caret at 22, just before the ";".
    EXPECT_EQ(edit.Caret, 4 + 18);
    EXPECT_TRUE(edit.Reopen);
    // Before a ":" that is there already, only the name is written and the caret passes it.
    EXPECT_EQ(accepted(css, 0, "a { background-colo|: red"), "a { background-color: |red");

    ASSERT_TRUE(css.PrepareDeclaration(QChar(0), "{background-color: "));
    EXPECT_TRUE(css.ValueMode);
    ASSERT_GT(css.Count(), 3);
    EXPECT_EQ(css.Items.mid(0, 2), QStringList({"!important", "color/dialog~[color]"}));
    EXPECT_EQ(css.FilteredItemDisplay(1), "[color]");
    EXPECT_TRUE(css.Items.contains("transparent"));
    // Comes after PrepareDeclaration, which fills Items. The file's colours go ahead of
    // "!important".
    css.InsertFileColours({"#fff", "#000"});
    EXPECT_EQ(css.Items.mid(0, 3), QStringList({"#000", "#fff", "!important"}));
    QChar semicolon(';');
    EXPECT_EQ(css.ClassifyChar(semicolon), 2);
    // "#" must not end a word, or a colour such as "#fff" could not be typed against the list.
    EXPECT_FALSE(css.IsWordBreakChar(QLatin1Char('#')));
    // A property the tables do not know has no values.
    ASSERT_TRUE(css.PrepareDeclaration(QChar(0), "{ nonsense: "));
    EXPECT_EQ(css.Count(), 0);
    // Only the shortcut and the pause open a property list; a blank after ":" opens values.
    EXPECT_FALSE(css.PrepareDeclaration(QLatin1Char('a'), "{ colo"));
    EXPECT_TRUE(css.PrepareDeclaration(QLatin1Char(' '), "{ color: "));
}

TEST(CompletionContext, TheTypedNameAndTheChainBeforeItAreFound)
{
    // The name reaches back to the blank and takes both dollars along, in the form SetFilter
    // expects.
    EXPECT_EQ(TCodePhpItemBuilder::IdentifierBefore("$x = $$na"), "$$na");
    EXPECT_EQ(TCodePhpItemBuilder::IdentifierBefore("echo größe"), "größe");
    EXPECT_EQ(TCodePhpItemBuilder::IdentifierBefore("$this->"), "");
    // The script chain is read from the tokens before the caret, as the page's lexer gives
    // them: a literal or "new" starts it with an instance (marked "*").
    struct Row
    {
        const char *before;
        QStringList chain;
    };
    // The name after the last dot is still being typed and is not part of the chain; without a dot
    // the chain is empty. Indexes and call arguments are skipped, so "a[0].b" gives "a", and the
    // dot in "f(1.5)." is part of a number. A "/" after an operand divides, while at the start it
    // opens a regular expression.
    const std::vector<Row> rows = {
        {"document.getE", {"document"}},
        {"x = window.document.body.", {"window", "document", "body"}},
        {"document.getElementById('a').sty", {"document", "getElementById"}},
        {"a[0].b", {"a"}},
        {"plain", {}},
        {"'abc'.", {"*String"}},
        {"x = [1, 2].jo", {"*Array"}},
        {"/x+/g.te", {"*RegExp"}},
        {"new Date().", {"*Date"}},
        {"f(1.5).", {"f"}},
        {"var s = 'a' + 'b'.", {"*String"}},
        // Not a chain: "." after a number's own dot, a division, an operator.
        {"a / b.", {"b"}},
        {"a + .", {}},
    };
    for (const Row &row : rows) {
        // The tag takes the lexer from page text into script; without it the row would not be read
        // as code.
        const QByteArray line = "<script>" + QByteArray(row.before);
        // The position counts bytes from 1 and lies just past the last one: "plain" makes a line
        // of 13 bytes and passes 14.
        const TCodeCompletionChainRef chain =
            TCodeInsightJs::BuildScope(QByteArrayList{line}, int(line.size()) + 1, 1, false);
        QStringList names;
        for (int i = 0; i < chain->Count(); ++i)
            names << QString::fromUtf8((chain->Element(i).Made ? "*" : "") + chain->Name(i));
        EXPECT_EQ(names, row.chain) << row.before;
    }
}

} // namespace
