/*
 * Drives the Edit menu, the editor's context menu and the gutter of a real main window, and checks
 * the text, caret, selection and menu states that result. A fixture builds the window in a
 * temporary folder and replaces the static dialog and browser hooks of TEditCommands with lambdas,
 * so that a test queues the answers beforehand and reads afterwards what was asked or opened. Main
 * window commands are looked up among the form's own actions, context menu commands through the
 * TEditCommands of the document active at that moment. Many tests are tables whose rows run on a
 * fresh document, often followed by an undo to prove that the command was one undo step.
 */
#include "app/ui/documenttabs.h"
#include "app/ui/editcommands.h"
#include "app/ui/editmenu.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "platform/ui/editorcontrol.h"

#include "apptesthelpers.h"
#include "scriptedprompts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// The hooks and the prompts are static while this object lives for one test only, so SetUp and
// TearDown must stay paired: a hook added in one has to be cleared in the other, or it would keep
// a dangling "this".
class EditMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the form exists, so that no document is ever created without the scripted
        // prompts in place.
        TMainChildForm::SetPrompts(&prompts);
        form = std::make_unique<TMainForm>(dir.path());
        form->Create({});
        form->show();
        QApplication::setActiveWindow(form.get());
        TEditCommands::ShowInformation = [this](const QString &text) { shown << text; };
        // Answers are used up in order, one for each question; an empty queue returns false, which
        // stands for a cancelled dialog.
        TEditCommands::AskText = [this](const QString &, const QString &, QString &text) {
            if (answers.isEmpty())
                return false;
            text = answers.takeFirst();
            return true;
        };
        // Records the colour the dialog would have started with and returns the prepared choice;
        // -1, the initial value, means cancelled.
        TEditCommands::AskColour = [this](int rgb) {
            seeded = rgb;
            return chosenColour;
        };
        TEditCommands::OpenUrl = [this](const QString &url) { opened << url; };
        TEditCommands::ShowOpenDialog = [this](const QString &name) { openDialog << name; };
    }
    void TearDown() override
    {
        // Tests leave modified documents behind. Answering No lets the window close without a
        // test's earlier answer, such as Cancel, holding it open.
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        if (form && form->isVisible())
            form->close();
        // The window and its documents go first, while the prompts and hooks they may still call
        // are in place; only then are the static pointers cleared.
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
        TEditCommands::ShowInformation = nullptr;
        TEditCommands::AskText = nullptr;
        TEditCommands::AskColour = nullptr;
        TEditCommands::OpenUrl = nullptr;
        TEditCommands::ShowOpenDialog = nullptr;
    }
    QAction *action(const char *name) const
    {
        // Looks only at the form's direct children. Names such as T5 are also known to the context
        // menu, so a deeper search could return an action of another owner.
        return form->findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    }
    // A new document holding text, its editor focused, caret at line:column.
    EditorControl *document(const QString &text, int line = 0, int column = 0)
    {
        // The new document becomes the active one, so commands(), popupItem() and key() refer to
        // it from here on. The events are processed at the end so that the focus change has taken
        // effect before a test types.
        TMainChildForm *doc = form->Documents->NewExecute();
        doc->EditMemo->setAllText(text);
        doc->EditMemo->setCaret(line, column);
        doc->EditMemo->setFocus();
        QApplication::processEvents();
        return doc->EditMemo;
    }
    // Files may load in the background: waits until count documents are open.
    void waitForDocuments(int count)
    {
        // The wait ends as soon as enough documents are open and its result is not used; the exact
        // comparison below then reports too few as well as too many. A failure there leaves only
        // this helper, not the calling test.
        testsupport::waitFor([&] { return form->Documents->count() >= count; });
        ASSERT_EQ(form->Documents->count(), count);
    }
    // Asked anew on each call, because the commands belong to a document: a pointer kept from
    // before document() would still act on the earlier one.
    TEditCommands *commands() const { return TEditCommands::Of(form->ActiveDocument()); }
    QAction *popupItem(const char *name) const
    {
        return commands()->Action(QLatin1String(name));
    }
    void key(int k, Qt::KeyboardModifiers modifiers)
    {
        // Sent straight to the active editor, wherever the focus is. Both plain typing and the
        // window's shortcuts are tested this way.
        QTest::keyClick(form->ActiveDocument()->EditMemo, Qt::Key(k), modifiers);
    }

    // Declared before form, so that the folder is destroyed after the window that works in it.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    QStringList shown;
    // Filled by a test before it triggers a command that asks for text.
    QStringList answers;
    QStringList opened;
    QStringList openDialog;
    int seeded = -1;
    int chosenColour = -1;
};

} // namespace

// The menu's items, their keys and their states with and without a document.
TEST_F(EditMenu, ItemsKeysAndStates)
{
    struct Item
    {
        const char *name;
        const char *caption;
        const char *key;
    };
    // Captions are compared exactly, with their ampersands and even the trailing blank of "Delete
    // End of Line ". Keys are compared in Qt's portable form, so the result does not depend on the
    // platform or language; an empty key means the item must show no shortcut.
    const Item items[] = {
        {"MenuItemEditUndo", "&Undo", "Ctrl+Z"},
        {"MenuItemEditRedo", "&Redo", "Ctrl+Y"},
        {"MenuItemEditCut", "&Cut", "Ctrl+X"},
        {"MenuItemEditCopy", "C&opy", "Ctrl+C"},
        {"MenuItemEditPaste", "&Paste", ""},
        {"MenuItemEditSelectAll", "&Select All", "Ctrl+A"},
        {"MenuItemEditWordwrap", "Wordwrap", "Ctrl+R"},
        {"MenuItemEditGoToLine", "Go to Line...", "Ctrl+Shift+G"},
        {"MenuItemEditDuplicateLine", "Duplicate Line", ""},
        {"MenuItemEditDeleteLine", "Delete Line", ""},
        {"MenuItemEditDeleteEOL", "Delete End of Line ", ""},
        {"MenuItemEditRemoveEmptyLines", "Remove Empty Lines", ""},
        {"MenuItemAutoCorrect", "Auto Correct", ""},
        {"MenuItemEditCapFirstLetterSel", "Capitalize", ""},
        {"MenuItemEditSelectBrace", "Select Tag", ""},
        {"btnCount", "Count...", ""},
        {"T3", "Bookmark 3", "Ctrl+Shift+3"},
        {"G7", "Bookmark 7", "Ctrl+7"},
        {"ItemUndo", "Undo", ""},
        {"btn_bookmark_next", "Next Bookmark", ""},
    };
    for (const Item &i : items) {
        QAction *a = action(i.name);
        ASSERT_NE(a, nullptr) << i.name;
        EXPECT_EQ(a->text(), QLatin1String(i.caption)) << i.name;
        EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText), QLatin1String(i.key))
            << i.name;
        EXPECT_FALSE(a->isEnabled()) << i.name; // no document yet
    }
    QMenu *edit = form->findChild<QMenu *>(QStringLiteral("MenuItemEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->title(), "E&dit");
    QToolBar *clip = form->findChild<QToolBar *>(QStringLiteral("ToolbarClipboard"));
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->actions().contains(action("ItemPaste")));
    QToolBar *marks = form->findChild<QToolBar *>(QStringLiteral("ToolbarBookmarks"));
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->actions().size(), 4);
    EXPECT_EQ(marks->actions().at(0)->text(), "  Toggle  ");

    EditorControl *e = document("abc");
    EXPECT_TRUE(action("MenuItemEditDuplicateLine")->isEnabled());
    EXPECT_TRUE(action("T0")->isEnabled());
    EXPECT_FALSE(action("MenuItemEditCut")->isEnabled()); // nothing selected
    e->selectAll(true);
    EXPECT_TRUE(action("MenuItemEditCut")->isEnabled());
    // Filling the document with setAllText must not count as an edit that can be undone.
    EXPECT_FALSE(action("MenuItemEditUndo")->isEnabled());
    // Everything is selected, so the typed x replaces "abc"; a single undo has to bring the whole
    // text back.
    key(Qt::Key_X, Qt::NoModifier);
    EXPECT_TRUE(action("MenuItemEditUndo")->isEnabled());
    action("MenuItemEditUndo")->trigger();
    EXPECT_EQ(e->allText(), "abc");
    EXPECT_TRUE(action("MenuItemEditRedo")->isEnabled());
    // An undo that leaves the text modified offers Redo at once too.
    e->setCaret(0, 3);
    key(Qt::Key_X, Qt::NoModifier);
    // Moving the caret between the two keys splits the typing into two undo steps, "abcx" and then
    // "yabcx". The first undo takes back only the y, so the text still differs from "abc" while
    // Redo must already be on.
    e->setCaret(0, 0);
    key(Qt::Key_Y, Qt::NoModifier);
    action("MenuItemEditUndo")->trigger();
    EXPECT_EQ(e->allText(), "abcx");
    EXPECT_TRUE(action("MenuItemEditRedo")->isEnabled());
    action("MenuItemEditRedo")->trigger();
    EXPECT_EQ(e->allText(), "yabcx");
    action("MenuItemEditUndo")->trigger();
    action("MenuItemEditUndo")->trigger();
    action("MenuItemEditWordwrap")->trigger();
    EXPECT_TRUE(e->wordWrap());
    EXPECT_TRUE(action("MenuItemEditWordwrap")->isChecked());
    // Switches off by key what the menu switched on, which shows that both reach the same toggle.
    key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(e->wordWrap());
}

// Duplicating puts the copy below and the caret at the start of the copy, whatever column it was
// in. The case commands change the letters but leave the caret where it was.
TEST_F(EditMenu, DuplicateLineAndCase)
{
    struct Case
    {
        const char *text;
        int line;
        const char *expected;
        int caretLine;
    };
    const Case cases[] = {
        {"abc", 0, "abc\nabc", 1},
        {"one\ntwo\nthree", 1, "one\ntwo\ntwo\nthree", 2},
        {"one\ntwo", 1, "one\ntwo\ntwo", 2},
        {"", 0, "\n", 1},
    };
    for (const Case &c : cases) {
        EditorControl *e = document(QString::fromUtf8(c.text), c.line, 1);
        // The command inserts a line end in the document's own mode. Fixing the mode keeps the
        // expected "\n" right on platforms whose default is different.
        e->setEolMode(QsciScintilla::EolUnix);
        action("MenuItemEditDuplicateLine")->trigger();
        EXPECT_EQ(e->allText(), QString::fromUtf8(c.expected)) << c.text;
        EXPECT_EQ(e->caretLine(), c.caretLine) << c.text;
        EXPECT_EQ(e->caretColumn(), 0) << c.text;
        e->undo();
        EXPECT_EQ(e->allText(), QString::fromUtf8(c.text)) << "one undo step";
    }

    EditorControl *e = document(QString::fromUtf8("école øl straße\nhello WORLD"), 1, 3);
    // Capitalizing also lowers the rest of a word: "WORLD" becomes "World".
    action("MenuItemEditCapFirstLetterAll")->trigger();
    EXPECT_EQ(e->allText(), QString::fromUtf8("École Øl Straße\nHello World"));
    EXPECT_EQ(e->caretLine(), 1);
    EXPECT_EQ(e->caretColumn(), 3);
    // Selects the first line only. Its length is taken in UTF-8 bytes, since é, ø and ß take two
    // bytes each and a count of characters would stop short.
    e->setSelectionPositions(0, e->positionAt(0, int(e->lineUtf8(0).size())));
    action("MenuItemEditCaseSelUppercase")->trigger();
    // The ß stays as it is. QString::toUpper would turn it into "SS", which changes the length of
    // the text.
    EXPECT_EQ(e->lineText(0), QString::fromUtf8("ÉCOLE ØL STRAßE"));
    e->setCaret(1, 0);
    action("MenuItemEditCaseSelLowercase")->trigger(); // nothing selected: nothing happens
    EXPECT_EQ(e->lineText(1), "Hello World");
    action("MenuItemEditCaseLowercase")->trigger();
    EXPECT_EQ(e->allText(), QString::fromUtf8("école øl straße\nhello world"));
    e->undo();
    EXPECT_EQ(e->lineText(1), "Hello World");
}

// Indent and Unindent shift every line the selection touches (the context menu's, the
// caret line without one) by one level and change nothing else: a selection within one line is
// never replaced, and the selection stays on the text it held. In the texts "[" is the selection's
// anchor and "|" the caret.
TEST_F(EditMenu, IndentAndUnindentShiftTheTouchedLines)
{
    struct Case
    {
        bool indent;
        const char *text;
        const char *expected;
    };
    // A selection that ends at the very start of a line does not touch that line, so "three" stays
    // put, while the empty line in between does get its four blanks. Unindenting takes what there
    // is, up to one level: "  two" loses two blanks, and "\t fo" loses the tab, which already
    // reaches column 4, but keeps the blank after it. A bare caret at a line start moves along
    // with the text, whereas a selection starting there takes in the new blanks.
    const Case cases[] = {
        {true, "a\n[foo bar|\nb", "a\n[    foo bar|\nb"}, // the whole line
        {true, "x = [abc|;\ny", "    x = [abc|;\ny"},     // within a line
        {true, "x = |abc[;", "    x = |abc[;"},           // backwards
        {true, "[one\ntwo\nthr|ee\nfour", "[    one\n    two\n    thr|ee\nfour"},
        {true, "o|ne\ntw[o", "    o|ne\n    tw[o"},
        {true, "[one\n\ntwo\n|three", "[    one\n    \n    two\n|three"}, // ends at a start
        {true, "ab|c\nd", "    ab|c\nd"},                                 // no selection
        {true, "|abc", "    |abc"},
        {false, "a\n[    foo bar|\nb", "a\n[foo bar|\nb"},
        {false, "    x = [abc|;", "x = [abc|;"},
        {false, "[        one\n  two\nthree\n\t fo|ur", "[    one\ntwo\nthree\n fo|ur"},
        {false, "        ab|c", "    ab|c"},
        {false, "  |  abc", "|abc"}, // a caret inside the indentation
        {false, "[abc|\n  d", "[abc|\n  d"},
    };
    // Turns the marks into positions in the text without them. The later mark was counted with the
    // earlier one before it, so it is reduced by one: "x = |abc[;" has the caret at 4 and the
    // anchor at 8, which becomes 7. Without "[" the anchor equals the caret. These are character
    // indexes used as byte positions, so the texts in the table must stay ASCII.
    const auto place = [](QString text, long *anchor, long *caret) {
        const qsizetype a = text.indexOf('[');
        const qsizetype c = text.indexOf('|');
        *anchor = long(a >= 0 ? a : c);
        *caret = long(c);
        if (a >= 0)
            (a < c ? *caret : *anchor) -= 1;
        text.remove('[');
        text.remove('|');
        return text;
    };
    // The reverse of place: writes the editor's anchor and caret back into the text as marks. The
    // later mark is inserted first, because inserting the earlier one would shift the position of
    // the other. It works on UTF-8 bytes, which is what Scintilla's positions count.
    const auto shown = [](EditorControl *e) {
        const long anchor = e->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
        const long caret = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        QByteArray text = e->allText().toUtf8();
        const bool marked = anchor != caret;
        if (marked && anchor > caret)
            text.insert(int(anchor), '[');
        text.insert(int(caret), '|');
        if (marked && anchor < caret)
            text.insert(int(anchor), '[');
        return QString::fromUtf8(text);
    };
    // The Edit menu's items and the editor's context menu's.
    const struct
    {
        const char *indent;
        const char *unindent;
        bool popup;
    } ways[] = {{"btn_indent", "btn_unindent", false},
                {"btn_indent_popup", "btn_unindent_popup", true}};
    for (const auto &way : ways) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(way.indent) + " " + c.text);
            long anchor = 0;
            long caret = 0;
            const QString text = place(QString::fromUtf8(c.text), &anchor, &caret);
            EditorControl *e = document(text);
            // The expected texts are written for blanks and a level of four. Should the defaults
            // change, the test stops here rather than failing row after row.
            ASSERT_TRUE(e->tabsToSpaces());
            ASSERT_EQ(e->tabWidth(), 4);
            e->setSelectionPositions(anchor, caret);
            const char *name = c.indent ? way.indent : way.unindent;
            QAction *a = way.popup ? popupItem(name) : action(name);
            ASSERT_NE(a, nullptr);
            if (!way.popup && anchor == caret) {
                // The Edit menu's items ask for a selection; the context menu's do not.
                EXPECT_FALSE(a->isEnabled());
                // Rows with only a caret are therefore run through the context menu alone.
                continue;
            }
            ASSERT_TRUE(a->isEnabled());
            a->trigger();
            EXPECT_EQ(shown(e).toStdString(), c.expected);
            e->undo();
            EXPECT_EQ(e->allText(), text) << "one undo step";
        }
    }

    // With tabs the level is a tab; a tab counts as the columns it reaches.
    EditorControl *e = document(QStringLiteral("a\n b"));
    // Indenting makes the second line a tab and a blank. The first unindent takes the tab, the
    // second the lone blank, while "a" has nothing left to lose and stays.
    e->setTabsToSpaces(false);
    e->selectAll();
    action("btn_indent")->trigger();
    EXPECT_EQ(e->allText(), QStringLiteral("\ta\n\t b"));
    action("btn_unindent")->trigger();
    action("btn_unindent")->trigger();
    EXPECT_EQ(e->allText(), QStringLiteral("a\nb"));
}

// Ctrl+Shift+digit toggles, Ctrl+digit goes; Next and Previous by distance.
TEST_F(EditMenu, Bookmarks)
{
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << QStringLiteral("line %1 text").arg(i);
    EditorControl *e = document(lines.join('\n'), 5, 2);
    key(Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(e->bookmarkLine(3), 5);
    // The column is kept by the commands beside the editor's line mark, so that going to a
    // bookmark returns to the place and not just to the line: from 10:0 back to 5:2.
    EXPECT_EQ(commands()->BookmarkColumn(3), 2);
    e->setCaret(20, 4);
    key(Qt::Key_4, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(e->bookmarkLine(4), 20);
    e->setCaret(10, 0);
    key(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(e->caretLine(), 5);
    EXPECT_EQ(e->caretColumn(), 2);
    key(Qt::Key_9, Qt::ControlModifier); // not set: the caret stays
    EXPECT_EQ(e->caretLine(), 5);

    struct Step
    {
        int line;
        const char *command;
        int expectedLine;
    };
    const Step steps[] = {
        {10, "btnBookmarkNext", 20},     {10, "btnBookmarkPrev", 5},
        {5, "btnBookmarkNext", 5}, // the bookmark stands right of the caret on its line
        {25, "btn_bookmark_next", 5},    {25, "btn_bookmark_prev", 20},
        {2, "btn_bookmark_prev", 20},    {6, "btnBookmarkNext", 20},
    };
    for (const Step &s : steps) {
        e->setCaret(s.line, 0);
        action(s.command)->trigger();
        EXPECT_EQ(e->caretLine(), s.expectedLine) << s.line << " " << s.command;
    }

    // Toggling on its own line clears; on another line moves it.
    e->setCaret(20, 0);
    // The line alone decides: bookmark 4 was set at column 4, yet toggling it at column 0 clears
    // it.
    key(Qt::Key_4, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(e->bookmarkLine(4), -1);
    e->setCaret(8, 0);
    action("T3")->trigger();
    EXPECT_EQ(e->bookmarkLine(3), 8);

    // The submenus check (Toggle) or show (Go to) the set ones.
    for (const char *name : {"btnBookmarksToggle", "btn_bookmark_goto"}) {
        QMenu *menu = form->findChild<QMenu *>(QLatin1String(name));
        ASSERT_NE(menu, nullptr) << name;
        // The states are brought up to date only when the menu is about to show, so the signal is
        // sent by hand in place of opening it.
        emit menu->aboutToShow();
        const bool toggle = QByteArray(name) == "btnBookmarksToggle";
        for (int n = 0; n < 10; ++n) {
            // Relies on the first ten actions of both submenus being the digits 0 to 9 in order.
            const bool state = toggle ? menu->actions().at(n)->isChecked()
                                      : menu->actions().at(n)->isVisible();
            EXPECT_EQ(state, n == 3) << name << " " << n;
        }
    }
    popupItem("btnClearBookmarks")->trigger();
    EXPECT_EQ(e->bookmarkLine(3), -1);
}

// Each of the ten bookmarks has a gutter mark of its own: set on ten lines from the
// menu, the ten marks look different from each other, and the mark moves with its
// bookmark.
TEST_F(EditMenu, TenBookmarksAreDrawnApart)
{
    QStringList lines;
    for (int i = 0; i < 12; ++i)
        lines << QStringLiteral("line %1").arg(i);
    EditorControl *e = document(lines.join('\n'));
    for (int n = 0; n < 10; ++n) {
        e->setCaret(n, 0);
        action(qPrintable(QStringLiteral("T%1").arg(n)))->trigger();
        ASSERT_EQ(e->bookmarkLine(n), n);
    }
    // Margin 0 holds the line numbers and margin 1 the marks, so the width of the first is where
    // the marks begin.
    const int numbers = int(e->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0L));
    const int marks = int(e->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, 1L));
    const int height = int(e->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0L));
    ASSERT_GT(marks, 0);
    // The mark of a line, as the gutter shows it.
    const auto markOf = [&](int line) {
        const QImage shown = e->viewport()->grab().toImage();
        return shown.copy(numbers, line * height, marks, height);
    };
    QList<QImage> drawn;
    for (int n = 0; n < 10; ++n)
        drawn << markOf(n);
    const QImage none = markOf(11);
    for (int n = 0; n < 10; ++n) {
        EXPECT_NE(drawn[n], none) << "bookmark " << n << " shows";
        // Compares each pair once, 45 in all, pixel by pixel.
        for (int m = 0; m < n; ++m)
            EXPECT_NE(drawn[n], drawn[m]) << "bookmarks " << m << " and " << n;
    }
    e->setCaret(11, 0);
    action("T7")->trigger();
    EXPECT_EQ(markOf(11), drawn[7]);
    EXPECT_EQ(markOf(7), none);
}

// The report opens with the document's path, followed by the figures for the whole text and then
// those for the selection, with "\r\n" between the lines whatever the document uses.
TEST_F(EditMenu, Count)
{
    struct Case
    {
        const char *text;
        int selectBytes;
        const char *expected;
    };
    // An empty document still has one line. The selection is given in bytes: 6 cover "école",
    // whose é takes two, and the report must count them as 5 characters.
    const Case cases[] = {
        {"", 0, "Total number of lines: 1\r\nTotal number of words: 0\r\n"
                "Total number of characters: 0\r\n\r\nSelected number of words: 0\r\n"
                "Selected number of characters: 0"},
        {"école\tdeux\ntrois", 6, "Total number of lines: 2\r\nTotal number of words: 3\r\n"
                                  "Total number of characters: 17\r\n\r\n"
                                  "Selected number of words: 1\r\n"
                                  "Selected number of characters: 5"},
    };
    for (const Case &c : cases) {
        EditorControl *e = document(QString::fromUtf8(c.text));
        e->setSelectionPositions(0, c.selectBytes);
        shown.clear();
        action("btnCount")->trigger();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].endsWith(QString::fromUtf8(c.expected))) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].startsWith(form->ActiveDocument()->GetDocumentPath() + "\r\n\r\n"));
    }
}

// The context menu opens on the editor's context request, shows the main
// window's keys and follows the editor's state.
TEST_F(EditMenu, PopupShowsKeysAndStates)
{
    EditorControl *e = document("some text");
    TEditCommands *c = commands();
    ASSERT_NE(c, nullptr);
    // Sends the signal a right click would cause, so no mouse position or focus is involved.
    emit e->customContextMenuRequested(QPoint(5, 5));
    QApplication::processEvents();
    EXPECT_TRUE(c->EditPopup->isVisible());
    c->EditPopup->hide();
    struct Shown
    {
        const char *item;
        const char *key;
    };
    const Shown keys[] = {{"EditPopupUndo", "Ctrl+Z"}, {"EditPopupCopy", "Ctrl+C"},
                          {"itemWordwrap", "Ctrl+R"},  {"T5", "Ctrl+Shift+5"},
                          {"G0", "Ctrl+0"},            {"EditPopupPaste", ""}};
    for (const Shown &k : keys)
        EXPECT_EQ(popupItem(k.item)->shortcut().toString(QKeySequence::PortableText),
                  QLatin1String(k.key))
            << k.item;
    // Nothing is selected and the caret is not on a colour, so Cut is off and the colour item is
    // hidden.
    EXPECT_FALSE(popupItem("EditPopupCut")->isEnabled());
    EXPECT_FALSE(popupItem("btnEditColor")->isVisible());
    // No part of this window adds the notes, phpDocumentor or breakpoints.
    for (const char *name : {"btnTodoPHP", "btnBugHTML", "miToggleBreakpoint"})
        EXPECT_FALSE(popupItem(name)->isVisible()) << name;
    EXPECT_FALSE(c->EditPopup->findChild<QMenu *>(QStringLiteral("btn_phpdocumentor"))
                     ->menuAction()
                     ->isVisible());

    popupItem("itemWordwrap")->trigger();
    EXPECT_TRUE(e->wordWrap());
    // The context menu changed the editor, and the Edit menu catches up when it is about to show.
    emit form->findChild<QMenu *>(QStringLiteral("MenuItemEdit"))->aboutToShow();
    EXPECT_TRUE(action("MenuItemEditWordwrap")->isChecked());
    popupItem("itemGutter")->setChecked(false);
    // QAction::setChecked does not emit triggered, so the signal is sent separately, with the new
    // state as its argument.
    emit popupItem("itemGutter")->triggered(false);
    EXPECT_FALSE(e->gutterVisible());
    popupItem("Edit_Keylock")->setChecked(true);
    emit popupItem("Edit_Keylock")->triggered(true);
    key(Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(e->allText(), "some text");
    // Only the signal is sent, without unchecking the item first; that is enough to lift the lock,
    // and the next key is typed again.
    emit popupItem("Edit_Keylock")->triggered(false);
    key(Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(e->allText(), "asome text");
}

TEST_F(EditMenu, PopupTextCommands)
{
    struct Case
    {
        const char *item;
        const char *text;
        int line, column;
        const char *expected;
        int caretColumn;
    };
    // Removing "//" moves a caret behind it two columns left, from 10 to 8, and one between the
    // slashes to where they began, from 1 to 0; the slashes inside the address stay. Lines of
    // blanks and tabs count as empty. A caret column of -1 is not checked.
    const Case cases[] = {
        {"EditUnComment1", "  // $u = 'http://x';", 0, 10, "   $u = 'http://x';", 8},
        {"EditUnComment1", "$u = 'http://x';", 0, 3, "$u = 'http://x';", 3},
        {"EditUnComment1", "//a", 0, 1, "a", 0},
        {"btnRemoveEmptyLines", "a\n\t\t\n\nb\n   ", 3, 0, "a\nb", -1},
        {"btnConvertCharsToCode", "a & é", 0, 1, "a &amp; &eacute;", 1},
        {"CaseUpperAll", "søren", 0, 2, "SØREN", 2},
    };
    for (const Case &c : cases) {
        EditorControl *e = document(QString::fromUtf8(c.text), c.line, c.column);
        popupItem(c.item)->trigger();
        EXPECT_EQ(e->allText(), QString::fromUtf8(c.expected)) << c.item << " " << c.text;
        if (c.caretColumn >= 0) {
            EXPECT_EQ(e->caretColumn(), c.caretColumn) << c.item << " " << c.text;
        }
        e->undo();
        EXPECT_EQ(e->allText(), QString::fromUtf8(c.text)) << "one undo step";
    }

    // A selection: every line concerned, from the start of its first line; only a
    // "//" that opens a line after its indentation goes, never one after code.
    EditorControl *e = document("a //x\n  //b\n//c = 'http://q'");
    // The selection starts exactly at the "//" of "a //x". It must stay nevertheless, because what
    // precedes it on the line counts, not just the selected part.
    e->setSelectionPositions(e->positionAt(0, 2), e->positionAt(2, 5));
    popupItem("EditUnComment1")->trigger();
    EXPECT_EQ(e->allText(), "a //x\n  b\nc = 'http://q'");
}

TEST_F(EditMenu, GoToLineAndColour)
{
    EditorControl *e = document("1\n2\n3\n4\n5\n6", 1, 1);
    struct Case
    {
        const char *answer; // nullptr: cancelled
        int line;
    };
    // The rows build on each other, as the caret stays where the last one left it. Answers count
    // from 1: "5" goes to line index 4. Text that is no number and an empty answer change nothing,
    // "99" stops at the last of the six lines, and a cancelled question keeps that line.
    const Case cases[] = {{"5", 4}, {"x5", 4}, {"", 4}, {"99", 5}, {nullptr, 5}, {"1", 0}};
    for (const Case &c : cases) {
        answers.clear();
        if (c.answer)
            answers << QLatin1String(c.answer);
        action("MenuItemEditGoToLine")->trigger();
        EXPECT_EQ(e->caretLine(), c.line) << (c.answer ? c.answer : "cancel");
        EXPECT_EQ(e->caretColumn(), 0);
    }

    e = document("a { color: #f0c; }", 0, 13);
    // Whether the colour item is visible is decided as the menu opens, by the text at the caret;
    // column 13 lies inside "#f0c".
    emit commands()->EditPopup->aboutToShow();
    EXPECT_TRUE(popupItem("btnEditColor")->isVisible());
    chosenColour = 0x0000FF;
    popupItem("btnEditColor")->trigger();
    // The short form is widened by doubling its digits, f0c to FF00CC, with red in the highest
    // byte. The choice is written back as six capital digits, so 0x0000FF gives "#0000FF".
    EXPECT_EQ(seeded, 0xFF00CC);
    EXPECT_EQ(e->allText(), "a { color: #0000FF; }");
    e->setCaret(0, 14);
    chosenColour = -1; // cancelled: nothing changes
    popupItem("btnEditColor")->trigger();
    EXPECT_EQ(e->allText(), "a { color: #0000FF; }");
    e = document("width: 12px", 0, 8);
    emit commands()->EditPopup->aboutToShow();
    EXPECT_FALSE(popupItem("btnEditColor")->isVisible());
}

TEST_F(EditMenu, OpenFileAtCursorAndWebSearch)
{
    QDir(dir.path()).mkpath("site/inc");
    QDir(dir.path()).mkpath("cwd/inc");
    // The same relative path exists beside the page and in the current directory. The one in the
    // page's own folder must win.
    apptest::writeFile(dir.filePath("site/inc/a.php"), "site");
    apptest::writeFile(dir.filePath("site/page.php"), "include 'inc/a.php'; x  y");
    apptest::writeFile(dir.filePath("cwd/inc/a.php"), "cwd");
    const QString oldCwd = QDir::currentPath();
    // The current directory belongs to the whole process, so the old one is kept and put back once
    // the file lookups are done.
    QDir::setCurrent(dir.filePath("cwd"));
    form->OpenFile(dir.filePath("site/page.php"));
    waitForDocuments(1);
    TMainChildForm *page = form->ActiveDocument();
    ASSERT_NE(page, nullptr);
    page->EditMemo->setCaret(0, 12);
    popupItem("EditPopupOpenInclude")->trigger();
    waitForDocuments(2);
    EXPECT_EQ(form->ActiveDocument()->GetFileName(), dir.filePath("site/inc/a.php"));
    form->ActivateDocument(page);
    page->EditMemo->setCaret(0, 22); // between two blanks: nothing
    const int count = form->Documents->count();
    popupItem("EditPopupOpenInclude")->trigger();
    EXPECT_EQ(form->Documents->count(), count);
    EXPECT_TRUE(openDialog.isEmpty());
    page->EditMemo->setCaret(0, 21); // "x": no such file anywhere
    popupItem("EditPopupOpenInclude")->trigger();
    // A name that leads to no file is handed to the open dialog instead of being dropped.
    EXPECT_EQ(openDialog, QStringList{"x"});
    QDir::setCurrent(oldCwd);

    EditorControl *e = document("find a&b c#d here");
    // Selects "a&b c#d". The characters must be percent-encoded, since a bare "&" would start
    // another query parameter and "#" a fragment.
    e->setSelectionPositions(5, 12);
    popupItem("btn_popup_onlinesearch_google")->trigger();
    // With the selection gone the search takes the word at the caret, "find".
    e->setCaret(0, 1);
    popupItem("btn_popup_onlinesearch_wikipedia")->trigger();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], "https://www.google.com/search?hl=us&q=a%26b%20c%23d");
    EXPECT_EQ(opened[1], "https://en.wikipedia.org/wiki/find");
}

TEST_F(EditMenu, FindAndSelectBrackets)
{
    EditorControl *e = document("if (a[1] == f(b)) { x; }", 0, 3);
    ASSERT_TRUE(commands()->GotoMatchingBracket());
    // From the bracket at 3 the match is the one at 16, not 15, which closes the inner pair opened
    // at 13. A second call leads back.
    EXPECT_EQ(e->caretColumn(), 16);
    ASSERT_TRUE(commands()->GotoMatchingBracket());
    EXPECT_EQ(e->caretColumn(), 3);
    e->setCaret(0, 18);
    action("MenuItemEditSelectBrace")->trigger();
    // Both braces belong to the selection.
    EXPECT_EQ(e->selectedText(), "{ x; }");
    e->setCaret(0, 1);
    EXPECT_FALSE(commands()->GotoMatchingBracket());
    EXPECT_EQ(e->caretColumn(), 1);
}

// The gutter's mark area by its mode: bookmarks, line selection, the bookmark menu.
TEST_F(EditMenu, GutterClicks)
{
    TSettingsStore &s = form->Documents->Settings();
    // The five options act as one choice: a single one is set and the others are cleared, which
    // also ends the mode tested before.
    auto mode = [&s](TBoolSetting on) {
        for (TBoolSetting b : {Settings::rb_gutter_breakpoint_Checked,
                               Settings::rb_gutter_bookmark_manager_Checked,
                               Settings::rb_gutter_bookmark_Checked, Settings::rb_gutter_line_Checked,
                               Settings::rb_gutter_none_Checked})
            s.setValue(b, b.index == on.index);
    };
    QStringList lines;
    for (int i = 0; i < 20; ++i)
        lines << QStringLiteral("text of line %1").arg(i);
    EditorControl *e = document(lines.join('\n'));
    auto click = [e](int line) { emit e->marginClicked(1, line, Qt::NoModifier); };

    mode(Settings::rb_gutter_bookmark_Checked);
    e->setBookmark(0, 9);
    click(3);
    EXPECT_EQ(e->bookmarkLine(1), 3); // the lowest free number
    click(3);
    EXPECT_EQ(e->bookmarkLine(1), -1); // a bookmark there goes
    for (int n = 1; n < 10; ++n)
        e->setBookmark(n, 10 + n - 1);
    click(5); // all ten in use: nothing
    EXPECT_FALSE(e->hasMark(0, 5));
    for (int n = 0; n < 10; ++n)
        EXPECT_NE(e->bookmarkLine(n), 5);
    // Mark 11 lies outside the bookmark numbers 0 to 9, so this line carries a mark without having
    // a bookmark.
    e->addMark(11, 6);
    click(6); // another kind of mark: every mark of the line goes
    EXPECT_FALSE(e->hasMark(11, 6));

    mode(Settings::rb_gutter_line_Checked);
    click(4);
    EXPECT_EQ(e->selectedText(), "text of line 4");
    click(7); // a selection stays
    EXPECT_EQ(e->selectedText(), "text of line 4");

    mode(Settings::rb_gutter_bookmark_manager_Checked);
    // Drops the selection left by the line mode.
    e->setCaret(0, 0);
    click(2);
    TEditCommands *c = commands();
    EXPECT_TRUE(c->EditPopup->isVisible());
    // In this mode the click opens the same context menu cut down to its bookmark items. Hiding it
    // must bring the others back, or the next ordinary context menu would lack them.
    EXPECT_FALSE(popupItem("EditPopupCut")->isVisible());
    EXPECT_TRUE(popupItem("btnClearBookmarks")->isVisible());
    c->EditPopup->hide();
    EXPECT_TRUE(popupItem("EditPopupCut")->isVisible());

    mode(Settings::rb_gutter_none_Checked);
    // Frees a number first. With all ten in use a click would set nothing in bookmark mode either,
    // and the check below would prove nothing about this mode.
    e->clearBookmark(1);
    click(8);
    EXPECT_FALSE(e->hasMark(1, 8));
}
