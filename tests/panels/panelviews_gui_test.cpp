// The "Web" toolbar and the Edit menu's matching-tag and bookmark commands in the real
// window: each runs the active document's own command, and nothing without a document.

#include "app/services/services.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editcommands.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "panels/ui/dlgpreferences.h"
#include "panels/ui/panelservices.h"
#include "panels/ui/registerpanelspart.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/ui/registerweblangpart.h"

#include "tests/app/scriptedprompts.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Gives each test its own temporary folder, scripted answers to prompts and a real main window
// with the web language and panels parts. Addresses the program would open go into opened instead
// of a browser, so a test reads there what was searched.
class PanelViewsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The prompts and the OpenUrl hook are static and point into this fixture, so TearDown has
        // to reset them before the fixture is gone.
        TMainChildForm::SetPrompts(&prompts);
        TEditCommands::OpenUrl = [this](const QString &url) { opened << url; };
        makeWindow();
    }
    void TearDown() override
    {
        // The window closes while the hooks are still set, since closing documents may ask about
        // unsaved changes.
        closeWindow();
        TEditCommands::OpenUrl = nullptr;
        TMainChildForm::SetPrompts(nullptr);
    }
    void makeWindow()
    {
        // The parts are registered after construction and before Create. The folder is the same at
        // each call, so a second window in one test starts from what the first left there.
        form = std::make_unique<TMainForm>(dir.path());
        RegisterWebLangPart(*form);
        RegisterPanelsPart(*form);
        form->Create({});
        form->show();
        // Qt matches a window's shortcuts only while that window is active, which the Ctrl+M test
        // depends on.
        QApplication::setActiveWindow(form.get());
    }
    void closeWindow()
    {
        // Answering No lets documents with unsaved changes close without a dialog that would wait
        // for a user.
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form->Documents->CloseAll();
        // Pointers to actions, buttons and editors of this window dangle from here on; look them
        // up again after makeWindow.
        form.reset();
    }
    EditorControl *open(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        testsupport::writeFile(path, text);
        form->OpenFile(path);
        // Waits for this very path, not just for some document, because another one may already be
        // active, as in the bookmarks test.
        EXPECT_TRUE(testsupport::waitFor([&] {
            return form->ActiveDocument() && form->ActiveDocument()->GetDocumentPath() == path;
        }));
        EditorControl *editor = form->ActiveDocument()->EditMemo;
        editor->setFocus();
        return editor;
    }
    // The caret offset bytes into the first place of needle.
    static void caretAt(EditorControl *editor, const QByteArray &needle, int offset = 0)
    {
        // Scintilla positions count UTF-8 bytes, so the search runs over the encoded text. An
        // index into the QString would fall one short after each "é", which takes two bytes.
        const qsizetype at = editor->text().toUtf8().indexOf(needle);
        // A fatal assertion in a helper leaves only the helper; the calling test carries on with
        // the caret where it was.
        ASSERT_GE(at, 0) << needle.constData();
        editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, long(at + offset));
    }
    static long caret(EditorControl *editor)
    {
        return editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    }
    QAction *action(const char *name) const
    {
        return form->findChild<QAction *>(QLatin1String(name));
    }
    QToolButton *webButton() const
    {
        // Asks the toolbar for the button it made for the action. The result is null if the bar is
        // missing or the action's widget is not a tool button.
        auto *bar = form->findChild<QToolBar *>(QStringLiteral("ToolbarWebSearch"));
        return bar ? qobject_cast<QToolButton *>(bar->widgetForAction(action("btnWebSearch")))
                   : nullptr;
    }
    QString checkedEngine() const
    {
        // Looks the button up afresh, so it also works after the window is remade. It gives the
        // first checked caption, or an empty string if nothing is checked.
        for (QAction *item : webButton()->menu()->actions())
            if (item->isChecked())
                return item->text();
        return {};
    }

    // Members are destroyed in reverse order, so the folder and the prompts, declared before form,
    // outlive the window that uses them.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    QStringList opened;
};

// The split button: disabled without a document; a click searches the word at the caret
// with the checked engine; choosing an engine checks it and searches at once, and later
// clicks keep it until the window is made anew.
TEST_F(PanelViewsWindow, WebButtonSearchesWithTheCheckedEngine)
{
    QToolButton *button = webButton();
    ASSERT_NE(button, nullptr);
    // In this mode the main part of the button runs the action and only the arrow opens the menu.
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(action("btnWebSearch")->text(), "  Web  ");
    EXPECT_EQ(action("btnWebSearch")->toolTip(), "Search the Web");
    QStringList captions;
    for (QAction *item : button->menu()->actions())
        if (!item->isSeparator())
            captions << item->text();
    EXPECT_EQ(captions, QStringList({"PHP", "Google", "Bing", "Yahoo!", "Altavista", "Wikipedia",
                                     "Koders", "Configure Web Search..."}));
    EXPECT_EQ(checkedEngine(), "PHP");
    EXPECT_FALSE(button->isEnabled());
    // Without a document a choice is kept and searches nothing.
    action("btnWebSearch")->trigger();
    action("btn_websearch_google")->trigger();
    EXPECT_EQ(checkedEngine(), "Google");
    // Puts the choice back to PHP, which the first click below expects.
    action("btn_websearch_php")->trigger();
    EXPECT_TRUE(opened.isEmpty());

    TSettingsStore &settings = form->Settings();
    // The address is changed while the window is already up, so one read only at start-up would
    // fail the check further down.
    settings.setValue(Settings::edt_onlinesearch_wikipedia_Text, "https://wiki.test/w?search=");
    EditorControl *editor = open("page.php", "<?php\n$s = str_replace('é', 'a b&c#d', $s);\n");
    EXPECT_TRUE(button->isEnabled());
    // The caret stands inside the word, after "str", yet the whole of str_replace must be
    // searched.
    caretAt(editor, "str_replace", 3);
    // The click lands 4 pixels from the left edge, clear of the arrow part, which would open the
    // menu instead of searching.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    EXPECT_EQ(opened, QStringList({"https://www.php.net/search.php?pattern=str_replace"}));

    opened.clear();
    action("btn_websearch_wikipedia")->trigger();
    EXPECT_EQ(checkedEngine(), "Wikipedia");
    EXPECT_EQ(opened, QStringList({"https://wiki.test/w?search=str_replace"}));

    // A selection goes as it stands, encoded so that blanks, "&", "#" and non-ASCII
    // letters stay part of the query.
    opened.clear();
    const QByteArray text = editor->text().toUtf8();
    // Byte positions again: the "é" earlier on the line counts as two. The selection is the 7
    // bytes of "a b&c#d".
    const long from = long(text.indexOf("a b&c"));
    editor->setSelectionPositions(from, from + long(QByteArray("a b&c#d").size()));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), "https://wiki.test/w?search=a%20b%26c%23d");
    // The added 1 steps over the opening quote. The letter is the two bytes C3 A9, hence the
    // selection to e + 2 and %C3%A9 in the address.
    const long e = long(text.indexOf("'é'")) + 1;
    editor->setSelectionPositions(e, e + 2);
    action("btnWebSearch")->trigger();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.last(), "https://wiki.test/w?search=%C3%A9");
    EXPECT_EQ(QUrl(opened.last()).query(QUrl::FullyDecoded), "search=é");

    // Every engine takes its address from its preference; "PHP" has its own.
    struct Engine
    {
        const char *item;
        TTextSetting preference;
    };
    // Item and preference names do not always agree: btn_websearch_live goes with the Bing
    // preference. Wikipedia is left out because its preference was checked above.
    const Engine engines[] = {
        {"btn_websearch_google", Settings::edt_onlinesearch_google_Text},
        {"btn_websearch_live", Settings::edt_onlinesearch_bing_Text},
        {"btn_websearch_yahoo", Settings::edt_onlinesearch_yahoo_Text},
        {"btn_websearch_altavista", Settings::edt_onlinesearch_altavista_Text},
        {"btn_websearch_koders", Settings::edt_onlinesearch_koders_Text},
    };
    // Selects just the "a" of "a b&c#d", so each query ends in one plain letter.
    editor->setSelectionPositions(from, from + 1);
    for (const Engine &engine : engines) {
        opened.clear();
        // The address contains the item's own name, so an engine that read another's preference
        // would be caught.
        settings.setValue(engine.preference,
                          QStringLiteral("https://%1.test/?q=").arg(QLatin1String(engine.item)));
        action(engine.item)->trigger();
        EXPECT_EQ(
            opened,
            QStringList(QStringLiteral("https://%1.test/?q=a").arg(QLatin1String(engine.item))))
            << engine.item;
    }

    // No document: the button is off again and the engines search nothing.
    opened.clear();
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    form->Documents->CloseAll();
    EXPECT_FALSE(button->isEnabled());
    action("btn_websearch_php")->trigger();
    EXPECT_TRUE(opened.isEmpty());

    // The choice is not kept: a new window starts with "PHP".
    action("btn_websearch_wikipedia")->trigger();
    // Confirms the choice moved away from PHP; otherwise finding PHP in the new window would prove
    // nothing.
    EXPECT_EQ(checkedEngine(), "Wikipedia");
    closeWindow();
    makeWindow();
    EXPECT_EQ(checkedEngine(), "PHP");
}

// Without a document the item opens no dialog; with one it opens the preferences once, on "Search
// Engines".
TEST_F(PanelViewsWindow, ConfigureWebSearchOpensItsPreferencesPage)
{
    auto *panels = static_cast<TPanelServices *>(Services().Panels);
    ASSERT_NE(panels, nullptr);
    QStringList pages;
    // The zero timer puts the work off until the dialog's own event loop runs. There the current
    // page can be read, and reject ends the loop so that trigger returns.
    panels->OnPreferencesShown = [&pages](Tdlg_preferences &d) {
        QTimer::singleShot(0, &d, [&d, &pages] {
            pages << d.CurrentPage();
            d.reject();
        });
    };
    QAction *configure = action("btn_websearch_configure");
    ASSERT_NE(configure, nullptr);
    EXPECT_TRUE(webButton()->menu()->actions().contains(configure));
    configure->trigger();
    EXPECT_TRUE(pages.isEmpty());
    open("page.php", "<?php\necho 1;\n");
    configure->trigger();
    // Read without waiting, since the dialog has opened and closed inside trigger.
    EXPECT_EQ(pages, QStringList({"Search Engines"}));
    // The hook holds a reference to the local pages, so it must go before the test returns.
    panels->OnPreferencesShown = nullptr;
}

// Ctrl+M moves between the partners of a tag or a bracket; the Edit menu holds it.
TEST_F(PanelViewsWindow, MatchingTagKeyJumpsBetweenPartners)
{
    QAction *matching = action("MenuItemEditMatchingTag");
    ASSERT_NE(matching, nullptr);
    EXPECT_EQ(matching->text(), "Matching Tag");
    EXPECT_EQ(matching->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    auto *edit = form->findChild<QMenu *>(QStringLiteral("MenuItemEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->actions().contains(matching));
    matching->trigger(); // no document: nothing

    // The text is pure ASCII, so offsets found in page are also positions in the editor.
    const QByteArray page = "<html>\n<body>\n<div class=\"a\"><p>x</p>\n</div>\n"
                            "<?php if (f(1, [2])) { echo 3; } ?>\n</body>\n</html>\n";
    EditorControl *editor = open("page.php", page);
    struct Case
    {
        const char *start; // the caret offset bytes into the first place of start
        int offset;
        const char *partner; // lands within the first place of partner
        int partnerOffset;   // ... at or after this offset
    };
    // In "if (f(1, [2])) {" the first ") {" begins at the second closing parenthesis, the partner
    // of the one before f. Stopping at the inner one would fail the lower bound.
    const Case cases[] = {
        {"<div", 2, "</div>", 0},
        {"<p>", 1, "</p>", 0},
        {"(f(1", 0, ") {", 0},
        {"[2]", 0, "])", 0},
    };
    for (const Case &c : cases) {
        caretAt(editor, c.start, c.offset);
        const long before = caret(editor);
        // The way there uses the key and the way back the menu item, so both routes are tested.
        QTest::keyClick(editor, Qt::Key_M, Qt::ControlModifier);
        const long to = long(page.indexOf(c.partner)) + c.partnerOffset;
        const long after = caret(editor);
        EXPECT_GE(after, to) << c.start;
        // The caret may land anywhere from the partner's start to just past its end: for "</div>",
        // 0 to 6 bytes in.
        EXPECT_LE(after, long(page.indexOf(c.partner) + qstrlen(c.partner))) << c.start;
        // And back to where it came from.
        matching->trigger();
        const long back = caret(editor);
        // The return need not hit the same byte. From "<div" the caret began 2 bytes in, so coming
        // back to the "<" still passes.
        EXPECT_LE(std::abs(back - before), 2) << c.start;
    }
    // Jumping must leave the text alone; a key press typed into the document would show here.
    EXPECT_EQ(editor->text().toUtf8(), page);
}

TEST_F(PanelViewsWindow, ClearBookmarksEmptiesTheActiveDocumentsBookmarks)
{
    QAction *clear = action("MenuItemEditClearBookmarks");
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->text(), "Clear Bookmarks");
    clear->trigger(); // no document: nothing

    EditorControl *other = open("other.php", "<?php\n$a = 1;\n$b = 2;\n");
    other->setCaret(1, 0);
    // Sets bookmark 3 while other.php is still the active document; the last check looks for it
    // there.
    action("T3")->trigger();
    EditorControl *editor = open("page.php", "<?php\n$a = 1;\n$b = 2;\n$c = 3;\n");
    // Bookmark numbers run from 0 to 9; the first, the last and one between are set, each on its
    // own line.
    for (const auto &[number, line] : {std::pair{0, 1}, std::pair{5, 2}, std::pair{9, 3}}) {
        editor->setCaret(line, 0);
        // The temporary string lives until the end of this statement, long enough for action to
        // use its characters.
        action(qPrintable(QStringLiteral("T%1").arg(number)))->trigger();
        EXPECT_EQ(editor->bookmarkLine(number), line);
    }
    clear->trigger();
    // The value -1 means the number has no bookmark. All ten are checked, not just the three set.
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(editor->bookmarkLine(n), -1) << n;
    // Only the active document's.
    EXPECT_EQ(other->bookmarkLine(3), 1);
}

// Every panel of the "Tool Panels" menu: its check item shows and hides its dock and
// follows the dock's own close button; "Code Snippets" only ever shows its panel.
TEST_F(PanelViewsWindow, ToolPanelItemsFollowTheirDocks)
{
    struct Row
    {
        const char *item;
        const char *caption;
        const char *dock;
    };
    const Row rows[] = {
        {"itemTabDocumentTreeview", "Code Explorer", "frmDockCodeExplorer"},
        {"itemTabCodeLib", "Code Libraries", "frmDockCodeLibraries"},
        {"itemTabSnippets", "Code Snippets", "frmDockCodeSnippets"},
        {"itemTabTemplate", "Code Templates", "frmDockTemplates"},
        {"itemTabFileBrowser", "File Browser", "frmDockFileBrowser"},
        {"itemTabProject", "Project", "frmDockProjects"},
        {"itemTabDB", "Database Connections", "frmDockDatabaseConnections"},
        {"MenuItemViewPHPManual", "Manuals", "frmDockHelp_1"},
        {"MenuItemViewToDo", "Todo Manager", "frmDockTodo_1"},
        {"MenuItemViewBug", "Bug Manager", "frmDockBug_1"},
        {"MenuItemViewDatabase", "phpMyAdmin", "frmDockDB_1"},
        {"MenuItemFileBrowserSnapshots", "Snapshots", "frmDockFileSnapShots_1"},
    };
    auto *menu = form->findChild<QMenu *>(QStringLiteral("btnViewToolPanels"));
    ASSERT_NE(menu, nullptr);
    // A first pass over all the rows, so the second can count on each dock holding a widget.
    for (const Row &row : rows) {
        auto *dock = form->findChild<QDockWidget *>(QLatin1String(row.dock));
        ASSERT_NE(dock, nullptr) << row.dock;
        // A panel of its own where this window's parts bring none.
        if (!dock->widget())
            form->AddDockPanel(QLatin1String(row.dock), {}, new QLabel(QLatin1String(row.dock)));
    }
    // Searches only this menu's own actions, so an item of the same name elsewhere in the window
    // is not taken for it.
    const auto item = [menu](const char *name) -> QAction * {
        for (QAction *a : menu->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return nullptr;
    };
    for (const Row &row : rows) {
        auto *dock = form->findChild<QDockWidget *>(QLatin1String(row.dock));
        QAction *check = item(row.item);
        ASSERT_NE(check, nullptr) << row.item;
        EXPECT_EQ(check->text(), QLatin1String(row.caption));
        EXPECT_TRUE(check->isEnabled()) << row.item;
        EXPECT_TRUE(check->isCheckable()) << row.item;
        // Each row starts from a hidden dock, whatever state the window gave it.
        if (!dock->isHidden())
            dock->close();
        // Emitted by hand as Qt does when the menu opens, so anything refreshed at that moment is
        // up to date before the check is read.
        emit menu->aboutToShow();
        EXPECT_FALSE(check->isChecked()) << row.item;

        check->trigger();
        EXPECT_TRUE(dock->isVisible()) << row.item;
        emit menu->aboutToShow();
        EXPECT_TRUE(check->isChecked()) << row.item;

        // The second trigger hides the other docks but must leave Code Snippets shown. Qt flips a
        // checkable item on each trigger, so that item also has to get its check back.
        const bool showOnly = QLatin1String(row.item) == QLatin1String("itemTabSnippets");
        check->trigger();
        EXPECT_EQ(dock->isVisible(), showOnly) << row.item;
        emit menu->aboutToShow();
        EXPECT_EQ(check->isChecked(), showOnly) << row.item;

        // The dock's own close button leaves the item unchecked.
        if (!showOnly)
            check->trigger();
        // The dock is showing here in each row: Code Snippets stayed up, and a third trigger
        // brought the others back. No aboutToShow follows, so the item must lose its check at
        // once, not when the menu next opens.
        dock->close();
        EXPECT_FALSE(check->isChecked()) << row.item;
    }
}

// The item has to sit directly in the Tools menu, and it opens a modal dialog that is recognised
// by its object name.
TEST_F(PanelViewsWindow, ToolsMenuOpensTheToolbarCustomizer)
{
    auto *tools = form->findChild<QMenu *>(QStringLiteral("MenuTools"));
    ASSERT_NE(tools, nullptr);
    QAction *customizer = nullptr;
    for (QAction *a : tools->actions())
        if (a->objectName() == QLatin1String("btnCustomizer"))
            customizer = a;
    ASSERT_NE(customizer, nullptr);
    EXPECT_EQ(customizer->text(), "Customizer...");
    QString shown;
    // Queued before the trigger, which blocks while the dialog is up. The timer fires in the
    // dialog's event loop, notes its name and closes it. If no dialog appears, shown stays empty
    // and the last check fails.
    QTimer::singleShot(0, form.get(), [&shown] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            shown = modal->objectName();
            modal->close();
        }
    });
    customizer->trigger();
    EXPECT_EQ(shown, "SpTBXCustomizer1");
}

} // namespace
