// The "Code Libraries" panel in the real main window: shown from View > Tool Panels,
// searched into "Search results (n)", and inserting into an open document through the
// insertion channel, per library and level.
#include "app/api/services.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "authoring/ui/registerauthoringpart.h"
#include "codeinsight/ui/codeinsightservices.h"
#include "codeinsight/ui/codeparamhint.h"
#include "codeinsight/ui/editorcodemanager.h"
#include "codeinsight/ui/registercodeinsightpart.h"
#include "panels/ui/frmcodelibrary.h"
#include "panels/ui/phpmanualcommands.h"
#include "panels/ui/registerpanelspart.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/ui/registerweblangpart.h"

#include "tests/app/scriptedprompts.h"
#include "testsupport.h"

#include <Qsci/qscilexercsharp.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexerruby.h>
#include <Qsci/qscilexersql.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {
// The fixture owns a temporary program folder and the window built on it; panel and tree are only
// borrowed from that window. Both stay null until the panel has been made, so a test calls
// showPanel() before it searches or picks a library.
class CodeLibWindow : public ::testing::Test
{
protected:
    // The folder is filled and the two static hooks are set before startWindow(), so that a
    // message or prompt raised while the window starts already lands in this fixture.
    void SetUp() override
    {
        // The program folder carries the shipped libraries as an installed program does.
        const QString libraries = programDir.filePath(QStringLiteral("Data/Libraries"));
        // QFile::copy does not create folders, so the target path has to exist before the first
        // copy.
        ASSERT_TRUE(QDir().mkpath(libraries));
        const QDir shipped(QStringLiteral(VELMORA_SOURCE_DIR "/data/Libraries"));
        // Each test works on its own copies, which lets MissingAndEmptyLibrariesWarn rename,
        // remove and overwrite libraries without touching the source tree.
        for (const QString &name : shipped.entryList({QStringLiteral("*.xml")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(shipped.filePath(name), libraries + u'/' + name));
        // The built-in PHP definitions, for the parameter hint after an insertion.
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/data/xmlPhp.xml"),
                                programDir.filePath(QStringLiteral("Data/xmlPhp.xml"))));
        // The hook is static and captures this, so TearDown() has to clear it before the fixture
        // goes away.
        TfrmCodeLibrary::ShowMessage = [this](const QString &text) { messages << text; };
        TMainChildForm::SetPrompts(&prompts);
        startWindow();
    }
    // Also called a second time within a test to imitate a restart on the same program folder. The
    // caller must reset form first, because make_unique would otherwise build the new window while
    // the old one still exists.
    void startWindow()
    {
        form = std::make_unique<TMainForm>(programDir.path());
        // The parts the program registers that the panel works with, in its order.
        RegisterWebLangPart(*form);
        RegisterCodeInsightPart(*form);
        RegisterAuthoringPart(*form);
        RegisterPanelsPart(*form);
        form->Create({});
        form->show();
        takePanel();
    }
    // The panel where it is made.
    void takePanel()
    {
        // findChild gives null while the panel has not been made, and tree then becomes null too.
        // Call this again after anything that may create the panel or replace the window.
        panel = form->findChild<TfrmCodeLibrary *>();
        tree = panel ? panel->Tree() : nullptr;
    }
    void TearDown() override
    {
        // The answer is set before CloseAll(), so documents changed by an insertion are dropped
        // without saving and no prompt waits for a user.
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form->Documents->CloseAll();
        // The window goes while the hooks are still in place, so whatever it asks or reports on
        // its way out still reaches the fixture. From here panel and tree point to nothing usable.
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
        TfrmCodeLibrary::ShowMessage = nullptr;
    }
    QAction *action(const char *name) { return form->findChild<QAction *>(QLatin1String(name)); }
    // The menu item toggles, so this works only while the panel is hidden; triggering it on a
    // shown panel would hide it. A failed ASSERT leaves just this helper, not the calling test.
    void showPanel()
    {
        QAction *item = action("itemTabCodeLib");
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        takePanel();
        ASSERT_NE(panel, nullptr);
        // Waiting for rows lets the callers use the model's first index straight away.
        ASSERT_TRUE(testsupport::waitFor([&] { return panel->Model()->rowCount() > 0; }));
    }
    // Types text into the search box; Enter searches at once while no node is
    // focused, otherwise the search waits for the filter's delay.
    void search(const QString &text)
    {
        QLineEdit *box = panel->SearchBox();
        box->clear();
        // Dropping the current node is what makes the Enter below search at once; with a node
        // still focused the key would leave the search to the timer.
        tree->setCurrentIndex(QModelIndex());
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        auto *filter = panel->findChild<QTimer *>(QStringLiteral("CodeLibFilter"));
        ASSERT_NE(filter, nullptr);
        // With text, Enter has already run the search and the timer is stopped. With an empty text
        // the timer is still running from the clearing of the box, and the results go away only
        // when it fires.
        EXPECT_EQ(filter->isActive(), text.isEmpty());
        ASSERT_TRUE(testsupport::waitFor([&] { return !filter->isActive(); }));
        EXPECT_EQ(panel->SearchResults() == nullptr, text.isEmpty());
    }
    // Gives an empty list both when there is no results node and when that node has no children.
    QStringList resultValues() const
    {
        QStringList values;
        if (QStandardItem *results = panel->SearchResults())
            for (int row = 0; row < results->rowCount(); ++row)
                values << results->child(row)->text();
        return values;
    }
    // Focuses the search result with that value.
    QModelIndex focusResult(const QString &value)
    {
        // ASSERT macros need a function returning void, so a missing results node is reported with
        // EXPECT and the loop condition guards against the null pointer.
        QStandardItem *results = panel->SearchResults();
        EXPECT_NE(results, nullptr);
        for (int row = 0; results && row < results->rowCount(); ++row)
            if (results->child(row)->text() == value) {
                const QModelIndex index = results->child(row)->index();
                // Making the node current is what lets a later Enter in the tree, or the pop-up
                // menu, act on it.
                tree->setCurrentIndex(index);
                return index;
            }
        // The invalid index returned after this failure lets a caller stop with its own check on
        // isValid().
        ADD_FAILURE() << "no result " << value.toStdString();
        return {};
    }
    // A PHP document holding text, with sel selected.
    EditorControl *openDocument(const QString &text, const QString &sel)
    {
        const QString path = workDir.filePath(QStringLiteral("page.php"));
        testsupport::writeFile(path, text.toUtf8());
        form->OpenFile(path);
        EXPECT_TRUE(testsupport::waitFor([&] { return form->ActiveDocument() != nullptr; }));
        // The EXPECT above does not end the function, so a document that never opened is turned
        // into a null return for the caller to assert on.
        if (!form->ActiveDocument())
            return nullptr;
        EditorControl *editor = form->ActiveDocument()->EditMemo;
        // Editor positions count UTF-8 bytes, so the search runs over the encoded text rather than
        // the QString. In "<?php X ?>" the selection "X" gives start 6 and end 7. The first
        // occurrence counts, and sel must occur in text, since indexOf returns -1 otherwise.
        const long start = long(text.toUtf8().indexOf(sel.toUtf8()));
        editor->setSelectionPositions(start, start + long(sel.toUtf8().size()));
        return editor;
    }
    // A double click as the mouse makes it: the first press picks the node.
    void doubleClick(const QModelIndex &index)
    {
        // The row has to be scrolled into view first, as visualRect() is relative to the viewport
        // and a click outside it would not hit the node.
        tree->scrollTo(index);
        const QPoint at = tree->visualRect(index).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    }
    // A combo box signals no change when the index is already the current one, so choosing the
    // same library twice in a row does not load it again through that signal.
    void chooseLibrary(int index) { panel->Selector()->setCurrentIndex(index); }

    // Members are destroyed in reverse order, so the window declared below goes before the prompts
    // and the folders it uses.
    QTemporaryDir programDir;
    QTemporaryDir workDir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    TfrmCodeLibrary *panel = nullptr;
    QTreeView *tree = nullptr;
    QStringList messages;
};
} // namespace

// Follows one panel from its first showing to closing the dock. The steps build on each other: the
// text typed, the library chosen and the results left by one step are the starting point of the
// next.
TEST_F(CodeLibWindow, ToolPanelsItemShowsThePhpLibraryAndSearchFillsTheResults)
{
    auto *dock = form->findChild<QDockWidget *>(QStringLiteral("frmDockCodeLibraries"));
    ASSERT_NE(dock, nullptr);
    EXPECT_FALSE(dock->isVisible());
    EXPECT_EQ(panel, nullptr) << "nothing is made or read before the panel shows";
    showPanel();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(panel->Selector()->currentText(), QStringLiteral("PHP"));
    EXPECT_EQ(panel->Selector()->count(), 13);
    EXPECT_TRUE(tree->isExpanded(panel->Model()->index(0, 0)));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // Typing waits for the pause before searching.
    QTest::keyClicks(panel->SearchBox(), QStringLiteral("STR_R"));
    // Checked with no event loop turn in between, so a search that ran on each key press would
    // already show up here.
    EXPECT_EQ(panel->SearchResults(), nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return panel->SearchResults() != nullptr; }));
    QStandardItem *results = panel->SearchResults();
    EXPECT_EQ(results->text(), QStringLiteral("Search results"));
    // The count is kept apart from the caption, under its own role: with 12 result rows the node's
    // text is "Search results" and this role holds "(12)".
    EXPECT_EQ(results->data(TfrmCodeLibrary::StaticTextRole).toString(),
              QStringLiteral("(%1)").arg(results->rowCount()));
    EXPECT_TRUE(tree->isExpanded(results->index()));
    const QStringList values = resultValues();
    EXPECT_TRUE(values.contains(QStringLiteral("str_replace")));
    EXPECT_TRUE(values.contains(QStringLiteral("str_repeat")));
    for (const QString &v : values)
        EXPECT_TRUE(v.contains(QStringLiteral("str_r"), Qt::CaseInsensitive)) << v.toStdString();
    // Turning the list into a set drops duplicates, so equal sizes prove that no value is listed
    // twice.
    EXPECT_EQ(QSet<QString>(values.begin(), values.end()).size(), values.size());
    // The library itself is hidden while results show.
    EXPECT_TRUE(tree->isRowHidden(0, QModelIndex()));

    // Another library with the text still there shows its results at once.
    search(QStringLiteral("tab"));
    // No wait follows, because a change of library must run the search for "tab" itself instead of
    // starting the timer.
    chooseLibrary(3);
    EXPECT_EQ(panel->Library().Index(), 3);
    EXPECT_TRUE(resultValues().contains(QStringLiteral("table"))) << "HTML finds tags too";
    EXPECT_TRUE(resultValues().contains(QStringLiteral("tabindex")));

    // Clicking into the box opens the library's first node again.
    const QModelIndex first = panel->Model()->index(0, 0);
    // Collapsed by hand first, so that the expansion checked below can only come from the click.
    tree->collapse(first);
    QTest::mouseClick(panel->SearchBox(), Qt::LeftButton);
    EXPECT_TRUE(tree->isExpanded(first));
    // With a node focused, Enter leaves the search to the pause.
    auto *filter = panel->findChild<QTimer *>(QStringLiteral("CodeLibFilter"));
    tree->setCurrentIndex(panel->SearchResults()->child(0)->index());
    // The box now reads "tabl", which "table" contains and "tabindex" does not. That difference
    // tells the old results from the new ones before and after the timer fires.
    QTest::keyClicks(panel->SearchBox(), QStringLiteral("l"));
    QTest::keyClick(panel->SearchBox(), Qt::Key_Return);
    EXPECT_TRUE(filter->isActive());
    EXPECT_TRUE(resultValues().contains(QStringLiteral("tabindex"))) << "the old results";
    ASSERT_TRUE(testsupport::waitFor([&] { return !filter->isActive(); }));
    EXPECT_TRUE(resultValues().contains(QStringLiteral("table")));
    EXPECT_FALSE(resultValues().contains(QStringLiteral("tabindex")));

    // Clearing the text shows the library again.
    search(QString());
    EXPECT_EQ(panel->SearchResults(), nullptr);
    EXPECT_FALSE(tree->isRowHidden(0, QModelIndex()));

    // Closing the dock unchecks the item; the item shows it again.
    dock->close();
    EXPECT_FALSE(action("itemTabCodeLib")->isChecked());
}

// One document is reused for all cases and put back to the same text and selection each round, so
// a failing case does not shift the next one.
TEST_F(CodeLibWindow, InsertsPerLibraryAndLevelIntoTheDocument)
{
    showPanel();
    struct Case
    {
        int library;
        const char *search;
        const char *value;
        bool doubleClick;     // otherwise Enter in the tree
        const char *expected; // the document after inserting around the selected "X"
    };
    // The rows cover the different shapes of insertion. A function or attribute wraps the
    // selection, as in str_replace(X) and colspan="X"; a Smarty block puts it between its two
    // tags; plain words such as tbody, SELECT or lambda take its place, and so does font-size,
    // which gains a colon.
    const Case cases[] = {
        {0, "Str_Replace", "str_replace", false, "<?php str_replace(X) ?>"},
        {1, "@param", "@param", true, "<?php @param X ?>"},
        {2, "{if}", "{if}", true, "<?php {if}X{/if} ?>"},
        {2, "comment", "comment", false, "<?php {* X *} ?>"},
        {3, "tbody", "tbody", true, "<?php tbody ?>"},
        {3, "colspan", "colspan", false, "<?php colspan=\"X\" ?>"},
        {4, "font-size", "font-size", false, "<?php font-size: ?>"},
        {5, "parseInt", "parseInt", false, "<?php parseInt(X) ?>"},
        {7, "SELECT", "SELECT", false, "<?php SELECT ?>"},
        {11, "lambda", "lambda", true, "<?php lambda ?>"},
    };
    EditorControl *editor = openDocument(QStringLiteral("<?php X ?>"), QStringLiteral("X"));
    ASSERT_NE(editor, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        editor->setAllText(QStringLiteral("<?php X ?>"));
        // Replacing the whole text loses the selection, so it is set again: the five characters of
        // "<?php" and a space put X at 6 to 7.
        editor->setSelectionPositions(6, 7);
        chooseLibrary(c.library);
        search(QString::fromUtf8(c.search));
        const QModelIndex index = focusResult(QString::fromUtf8(c.value));
        ASSERT_TRUE(index.isValid());
        if (c.doubleClick) {
            doubleClick(index);
        } else {
            QTest::keyClick(tree, Qt::Key_Return);
        }
        EXPECT_EQ(editor->allText(), QString::fromUtf8(c.expected));
    }
    // The HTML tag's node is left collapsed after the double click.
    chooseLibrary(3);
    search(QStringLiteral("table"));
    const QModelIndex table = focusResult(QStringLiteral("table"));
    ASSERT_TRUE(table.isValid());
    doubleClick(table);
    // An absence is being checked, so events still queued after the double click get time to run;
    // a late expansion would otherwise be missed.
    QTest::qWait(20);
    EXPECT_FALSE(tree->isExpanded(table));
    // The loop left the document at "<?php lambda ?>", so "table" can only have come from this
    // double click.
    EXPECT_TRUE(editor->allText().contains(QStringLiteral("table")));
}

TEST_F(CodeLibWindow, WithoutADocumentNothingIsWrittenAndThePhpManualIsAsked)
{
    showPanel();
    // The manual's lookup command of the window; with no manual configured it
    // opens the online manual's search, caught here.
    QStringList looked;
    QAction *lookup = form->findChild<QAction *>(QStringLiteral("actLookup"));
    ASSERT_NE(lookup, nullptr);
    QObject::connect(lookup, &QAction::triggered, form.get(),
                     [&] { looked << lookup->data().toString(); });
    QList<QUrl> online;
    // Returning true reports the address as opened, while the test just collects it and no browser
    // starts.
    TPhpManualCommands::OpenUrl = [&online](const QUrl &url) {
        online << url;
        return true;
    };
    // The guard puts the static hook back even when an ASSERT below leaves the test early; the
    // lambda refers to a local list that would be gone by then.
    const auto restoreOpen = qScopeGuard([] { TPhpManualCommands::OpenUrl = nullptr; });
    search(QStringLiteral("str_replace"));
    focusResult(QStringLiteral("str_replace"));
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(looked, QStringList{QStringLiteral("str_replace")});

    // The pop-up: "Insert" needs a document; the manual item names the function.
    emit tree->customContextMenuRequested(tree->visualRect(tree->currentIndex()).center());
    QAction *insert = panel->Popup()->findChild<QAction *>(QStringLiteral("CodeLibInsert"));
    QAction *manual = panel->Popup()->findChild<QAction *>(QStringLiteral("CodeLibPhpManual"));
    ASSERT_TRUE(insert && manual);
    EXPECT_FALSE(insert->isEnabled());
    EXPECT_TRUE(manual->isVisible());
    // The menu gives the caption an access key as it opens.
    EXPECT_EQ(manual->text().remove(QLatin1Char('&')), QStringLiteral("str_replace » PHP Manual"));
    manual->trigger();
    EXPECT_EQ(looked.size(), 2);
    // The same address is expected twice: once from Enter in the tree and once from the menu item,
    // matching the two entries in looked.
    EXPECT_EQ(online, QList<QUrl>(2, QUrl(QStringLiteral(
                                          "https://www.php.net/search.php?pattern=str_replace"))));
    panel->Popup()->close();

    // Other libraries write nothing without a document and ask nothing.
    chooseLibrary(4);
    search(QStringLiteral("font-size"));
    focusResult(QStringLiteral("font-size"));
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(looked.size(), 2);
    emit tree->customContextMenuRequested(QPoint(1, 1));
    // The action found at the first opening is checked again, which relies on the menu keeping its
    // items and only changing their visibility.
    EXPECT_FALSE(manual->isVisible()) << "only the PHP library looks up";
    panel->Popup()->close();
}

// A missing file and a file without entries are told apart: the first warns and leaves the tree as
// it was, the second reports "error" and empties it.
TEST_F(CodeLibWindow, MissingAndEmptyLibrariesWarn)
{
    const QString libraries = programDir.filePath(QStringLiteral("Data/Libraries/"));
    const QString php = libraries + QStringLiteral("codelib_php.xml");
    ASSERT_TRUE(QFile::rename(php, php + QStringLiteral(".away")));
    // Triggered directly, because showPanel() waits for rows that cannot come while the PHP file
    // is away.
    action("itemTabCodeLib")->trigger();
    EXPECT_EQ(messages, QStringList{QStringLiteral("The code library was not initiated!")});
    takePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Model()->rowCount(), 0);
    // Shown again once the file is back, the panel reads it.
    ASSERT_TRUE(QFile::rename(php + QStringLiteral(".away"), php));
    // This trigger hides the panel, as it was still shown. The showPanel() below then brings it
    // back, and that new showing is what reads the restored file.
    action("itemTabCodeLib")->trigger();
    EXPECT_FALSE(action("itemTabCodeLib")->isChecked());
    messages.clear();
    showPanel();
    EXPECT_TRUE(messages.isEmpty());

    const int rows = panel->Model()->rowCount();
    ASSERT_TRUE(QFile::remove(libraries + QStringLiteral("codelib_ruby.xml")));
    // Entry 12 is Ruby, whose file was just removed; the row count taken before shows that the PHP
    // tree is still there.
    chooseLibrary(12);
    EXPECT_EQ(messages, QStringList{QStringLiteral("The code library was not initiated!")});
    EXPECT_EQ(panel->Model()->rowCount(), rows) << "the tree keeps what it showed";
    EXPECT_TRUE(tree->isEnabled());

    testsupport::writeFile(libraries + QStringLiteral("codelib_java.xml"), "<codelibrary/>");
    chooseLibrary(9);
    // Only the last message is compared, since the list still holds the one about the Ruby file.
    EXPECT_EQ(messages.last(), QStringLiteral("error"));
    EXPECT_EQ(panel->Model()->rowCount(), 0);
}

TEST_F(CodeLibWindow, AnInsertedPhpCallShowsItsParameters)
{
    showPanel();
    EditorControl *editor = openDocument(QStringLiteral("<?php\n$a = X;\n"), QStringLiteral("X"));
    ASSERT_NE(editor, nullptr);
    // The cast down from the service interface holds because RegisterCodeInsightPart() ran in
    // startWindow() and supplies this class.
    auto *insight = static_cast<TCodeInsightServices *>(form->Services().CodeInsight);
    ASSERT_NE(insight, nullptr);
    // The code insight manager takes up the new editor with some delay. Inserting before it has
    // done so would test the hint against no editor or another one.
    ASSERT_TRUE(testsupport::waitFor([&] { return insight->Manager().CurrentEditor() == editor; }));
    search(QStringLiteral("str_replace"));
    focusResult(QStringLiteral("str_replace"));
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(editor->allText(), QStringLiteral("<?php\n$a = str_replace(X);\n"));
    TCodeParamHint &hint = insight->Manager().ParamHint();
    ASSERT_TRUE(testsupport::waitFor([&] { return hint.isVisible(); }));
    // Only the start of the first line is compared, so the wording of the parameters after the
    // bracket may change freely.
    EXPECT_TRUE(hint.PlainLines().value(0).startsWith(QStringLiteral("str_replace(")))
        << hint.PlainLines().join('\n').toStdString();
}

TEST_F(CodeLibWindow, APanelLeftShownIsFilledAtTheNextStart)
{
    showPanel();
    form->close();
    // Destroyed here, before startWindow(), so the two windows never exist side by side on the
    // same program folder.
    form.reset();
    startWindow();
    auto *dock = form->findChild<QDockWidget *>(QStringLiteral("frmDockCodeLibraries"));
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(action("itemTabCodeLib")->isChecked());
    // Made once the window has laid out the layout that shows it.
    ASSERT_TRUE(testsupport::waitFor([&] {
        // Looked up anew on each poll, because the panel of the new window does not exist at first
        // and the old pointer belonged to the destroyed one.
        takePanel();
        return panel && panel->Model()->rowCount() > 0;
    }));
    EXPECT_EQ(panel->Model()->item(0)->text(), QStringLiteral("PHP Functions"));
    EXPECT_TRUE(messages.isEmpty());
}

// The keyword libraries hold exactly the editor lexers' keyword lists.
TEST(CodeLibLexerWords, TheKeywordLibrariesFollowTheEditorLexers)
{
    // QScintilla returns a set as one string separated by spaces, or null if the lexer has no such
    // set; null ends up as an empty list here.
    auto words = [](const QsciLexer &lexer, int set) {
        return QString::fromLatin1(lexer.keywords(set)).split(u' ', Qt::SkipEmptyParts);
    };
    const QsciLexerSQL sql;
    QStringList sqlWords;
    // Two keyword sets are joined, and the tildes that mark abbreviations in them are removed
    // before upper-casing, so "acc~ept" becomes "ACCEPT".
    for (const QString &w : words(sql, 1) + words(sql, 4))
        sqlWords << QString(w).remove(u'~').toUpper();
    const struct
    {
        int library;
        QStringList expected;
        // The depth at which the keywords sit, counting the top nodes as 0. SQL has one more layer
        // of groups than the others, hence 3 instead of 2.
        int level;
    } cases[] = {
        {TCodeLibrary::VbScript, words(QsciLexerHTML(), 3), 2},
        {TCodeLibrary::Sql, sqlWords, 3},
        {TCodeLibrary::Perl, words(QsciLexerPerl(), 1), 2},
        {TCodeLibrary::Java, words(QsciLexerJava(), 1), 2},
        {TCodeLibrary::CSharp, words(QsciLexerCSharp(), 1), 2},
        {TCodeLibrary::Python, words(QsciLexerPython(), 1), 2},
        {TCodeLibrary::Ruby, words(QsciLexerRuby(), 1), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(TCodeLibrary::Caption(c.library).toStdString());
        TCodeLibrary library;
        ASSERT_EQ(library.Load(QStringLiteral(VELMORA_SOURCE_DIR "/data/Libraries"), c.library),
                  TCodeLibrary::LoadResult::Loaded);
        QSet<QString> shipped;
        // A stack of nodes still to visit, each with its depth, replaces recursion. The pointers
        // lead into library, which must not be loaded again during the walk.
        QList<std::pair<const TVirtualTreeNode *, int>> todo;
        for (const TVirtualTreeNode &n : library.Nodes())
            todo.append({&n, 0});
        while (!todo.isEmpty()) {
            // The pair is copied out of the list, so appending the children below cannot
            // invalidate node or level.
            const auto [node, level] = todo.takeLast();
            if (level == c.level)
                shipped.insert(node->Value);
            for (const TVirtualTreeNode &child : node->Children)
                todo.append({&child, level + 1});
        }
        // Guards the comparison below against passing for nothing: if the lexer gave no words and
        // the level held no nodes, two empty sets would be equal.
        ASSERT_GT(c.expected.size(), 10);
        // Comparing sets ignores order and repeats, but fails both for a word the library lacks
        // and for one the lexer does not know.
        EXPECT_EQ(shipped, QSet<QString>(c.expected.begin(), c.expected.end()));
    }
}
