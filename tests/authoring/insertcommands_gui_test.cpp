/*
 * Drives the insert commands of the real main window, built on a temporary folder, and compares
 * the resulting text, selection and caret with literal or computed values. Most tests share one
 * fixture, which builds the window, opens documents from disk and replaces the questions,
 * messages, colour choices and browser calls of the commands with recorders and prepared replies.
 * A typical test sets the text, selects or places the caret, triggers an action by its object name
 * and reads the editor back. The two phpDocumentor tests build their own window because they
 * register further parts. Prompts and replies hang on static members, so they are set before a
 * window is used and cleared after it is gone.
 */
#include "app/services/services.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "authoring/insertcommandtables.h"
#include "authoring/ui/authoringcommands.h"
#include "authoring/ui/dlgcolors.h"
#include "authoring/ui/registerauthoringpart.h"
#include "base/settingsstore.h"
#include "codeinsight/ui/registercodeinsightpart.h"
#include "platform/ui/editorcontrol.h"
#include "tools/ui/registertoolspart.h"
#include "weblang/api/iweblanguageservices.h"
#include "weblang/ui/registerweblangpart.h"

#include "tests/app/scriptedprompts.h"
#include "tests/codeinsight/qtprint.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

// The insert commands driven from the real main window's menus and toolbars: every
// table row with and without a selection, then the commands with algorithms of
// their own.
namespace {

// The commands reach the outside through static hooks on TAuthoringCommands. The fixture points
// them at its own members, so each test starts with empty lists and can prepare replies before it
// triggers a command.
class InsertCommandsWindow : public ::testing::Test
{
protected:
    // A failed ASSERT in here makes googletest skip the test body but still run TearDown, which is
    // why TearDown has to cope with a window that was not built yet.
    void SetUp() override
    {
        // The prompts go in before the window exists, so no document window can ask a real
        // question. The static pointer refers to a member of this fixture and must not outlive it.
        TMainChildForm::SetPrompts(&prompts);
        // The indentation text the skeletons put inside their blocks.
        ASSERT_TRUE(QDir().mkpath(dir.filePath("Data")));
        // Two blanks are written and the file is closed before the main form receives the folder.
        // The same two blanks are assumed by contextOf and by the literal skeletons, so a change
        // here has to be made there too.
        QFile tab(dir.filePath("Data/tab.dat"));
        ASSERT_TRUE(tab.open(QIODevice::WriteOnly));
        tab.write("  ");
        tab.close();
        form = std::make_unique<TMainForm>(dir.path());
        // The parts are registered on the form before Create, the order all window set-ups here
        // follow.
        RegisterWebLangPart(*form);
        RegisterAuthoringPart(*form);
        form->Create({});
        form->show();
        // Qt matches shortcuts against the active window, so the form is made active explicitly
        // and not left to the window system.
        QApplication::setActiveWindow(form.get());
        commands = form->findChild<TAuthoringCommands *>(QStringLiteral("AuthoringCommands"));
        ASSERT_NE(commands, nullptr);
        // Replies are used up from the front, one for each question. An empty list returns false,
        // which stands for a cancelled box and leaves the text argument untouched.
        TAuthoringCommands::AskText = [this](const QString &, const QString &, QString &text) {
            if (answers.isEmpty())
                return false;
            text = answers.takeFirst();
            return true;
        };
        // Both colour hooks hand back the same member. An invalid QColor, the state it starts in,
        // means that the user cancelled.
        TAuthoringCommands::AskSystemColour = [this](const QColor &) { return chosen; };
        TAuthoringCommands::PickScreenColour = [this] { return chosen; };
        TAuthoringCommands::ShowInformation = [this](const QString &, const QString &text) {
            shown << text;
        };
        TAuthoringCommands::OpenUrl = [this](const QString &url) { opened << url; };
    }
    // The order matters: documents close while the scripted answers are still in place, then the
    // form goes, and only then are the static pointers and hooks that refer to this fixture
    // cleared.
    void TearDown() override
    {
        // The tests leave their documents modified, so the question about saving is answered with
        // No for however many documents are closed.
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        if (form)
            form->Documents->CloseAll();
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
        TAuthoringCommands::AskText = nullptr;
        TAuthoringCommands::AskSystemColour = nullptr;
        TAuthoringCommands::PickScreenColour = nullptr;
        TAuthoringCommands::ShowInformation = nullptr;
        TAuthoringCommands::OpenUrl = nullptr;
    }

    // A document of the file name (its extension picks the highlighter) holding
    // text with Unix line breaks.
    EditorControl *open(const QString &name, const QByteArray &text)
    {
        // The file is written and closed before the form opens it, so the whole text is on disk by
        // then. A second call with the same name overwrites the first file.
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        form->OpenFile(path);
        // Waiting for the path, and not just for an active document, matters when another document
        // is open already: the editor taken below would otherwise belong to the old one. The
        // checks are EXPECT because the fatal googletest macros need a function returning void.
        EXPECT_TRUE(testsupport::waitFor([&] {
            return form->ActiveDocument() && form->ActiveDocument()->GetFileName() == path;
        }));
        EditorControl *e = form->ActiveDocument()->EditMemo;
        e->setFocus();
        e->styleAll();
        return e;
    }
    // The search is limited to the form's direct children, so an action owned by a menu or by a
    // document window is not picked up. The result is null when there is no such action.
    QAction *action(const char *name) const
    {
        return form->findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    }
    // Runs the command from its menu item (or toolbar button): it must be there.
    void click(const char *name)
    {
        // The ASSERTs in this helper end only the helper. The calling test goes on, and its next
        // text comparison then fails as well.
        QAction *a = action(name);
        ASSERT_NE(a, nullptr) << name;
        bool placed = false;
        // An action counts as placed when a menu or toolbar holds it, or when it sits on a widget
        // whose parent is a toolbar, such as a button with the action as its default. The null
        // test guards the call to parent(), since qobject_cast accepts null but a member call does
        // not.
        for (QObject *o : a->associatedObjects())
            placed = placed || qobject_cast<QMenu *>(o) || qobject_cast<QToolBar *>(o) ||
                     (o && qobject_cast<QToolBar *>(o->parent()));
        ASSERT_TRUE(placed) << name << " is in no menu or toolbar";
        // QAction::trigger does nothing on a disabled action, so this check reports the real cause
        // in place of a puzzling text difference.
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }
    // Lines and columns count from 0 and the end is exclusive: 0, 2, 0, 5 on "x abc y" selects
    // "abc". Columns count bytes of UTF-8, which shows as soon as the line holds non-ASCII
    // letters.
    static void select(EditorControl *e, int line, int from, int toLine, int to)
    {
        e->setSelectionPositions(e->positionAt(line, from), e->positionAt(toLine, to));
    }
    // The highlighter shows the caret's language as active once the caret rests;
    // till then its tokens read as inactive.
    static void waitUntilActive(EditorControl *e, int line, int column)
    {
        // The point holds the column as x and the line as y, the reverse of this helper's own
        // parameter order. Commands that look at the token under the caret depend on this wait.
        EXPECT_TRUE(testsupport::waitFor([&] {
            return Services().WebLanguage->AttributeNameAt(e, QPoint(column, line)) !=
                   QLatin1String("Global: Inactive");
        }));
    }
    QString settingsText(TTextSetting key) { return form->Settings().value(key); }

    // Members are destroyed in reverse order, so the folder and the prompts outlive the form that
    // uses them.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    TAuthoringCommands *commands = nullptr;
    // Replies for AskText, in the order the questions will come.
    QStringList answers;
    QStringList shown;
    QStringList opened;
    // Invalid until a test sets it, so a colour command run without preparation behaves as
    // cancelled.
    QColor chosen;
};

TInsertContext contextOf(EditorControl *e, bool xhtml)
{
    // Rebuilds the context a command works with, so that the table test can expand a row's texts
    // by itself. The line break follows the document's own mode, since a multi-line row would
    // otherwise differ on a system with other line ends.
    TInsertContext c;
    c.LineBreak = e->eolMode() == QsciScintilla::EolWindows ? "\r\n"
                  : e->eolMode() == QsciScintilla::EolMac   ? "\r"
                                                            : "\n";
    c.Indentation = "  ";
    c.Xhtml = xhtml;
    return c;
}

} // namespace

// Every fixed-text row: with "abc" selected and with the caret in front of it, the
// text, the selection and the caret are what the row's way of writing makes of
// its texts, and one Undo restores the document.
TEST_F(InsertCommandsWindow, EveryTableRowFromItsMenuItem)
{
    // HTML 4.01 Transitional: empty elements end with ">".
    form->Settings().setValue(Settings::cbVersionHTML2_ItemIndex, 2);
    // With index 2 a line break comes out as "<br>", which is why the expected texts are expanded
    // with xhtml false.
    action("aSetHighlighterVersion")->trigger();
    EditorControl *e = open("rows.php", "x abc y");
    const bool xhtml = false;
    const TInsertContext c = contextOf(e, xhtml);
    // The document window's own updates at every caret move (its command states,
    // the status bar) are not what is tried here, and cost most of the time.
    const QSignalBlocker quiet(e);
    // Counts the rows really tried, so that an empty table or a filter that skips too much cannot
    // pass unnoticed.
    int rows = 0;
    for (const TInsertCommandTable *table : InsertCommandTables::All()) {
        for (const TInsertCommand &row : *table) {
            // Rows of the Run kind have no fixed text to compare. Rows with character 3 in their
            // opening text are left out too, so the expected text can be put together from the two
            // expanded strings alone.
            if (row.Way == TInsertWay::Run || QByteArray(row.Open).contains('\x03'))
                continue;
            ++rows;
            // The portable form spells keys the same on all platforms, so the table's strings can
            // be compared directly.
            EXPECT_EQ(action(row.Name)->shortcut().toString(QKeySequence::PortableText),
                      QLatin1String(row.Shortcut))
                << row.Name;
            // The sizes of these arrays are added to editor positions further down. Scintilla
            // counts positions in bytes, so the texts are converted to UTF-8 first.
            const QByteArray o = ExpandInsertText(row.Open, c).toUtf8();
            const QByteArray cl = ExpandInsertText(row.Close, c).toUtf8();
            for (const bool selected : {true, false}) {
                SCOPED_TRACE(std::string(row.Name) + (selected ? " selection" : " caret"));
                // Each run starts from fresh text. Columns 2 to 5 hold "abc", and the caret run
                // stands at 2, directly in front of it.
                e->setText("x abc y");
                if (selected)
                    select(e, 0, 2, 0, 5);
                else
                    e->setCaret(0, 2);
                click(row.Name);
                const QByteArray now = e->text().toUtf8();
                QByteArray expected;
                long anchor = 0;
                long caret = 0;
                switch (row.Way) {
                // The opening text goes in front of the selection and the closing text behind it.
                // With "<b>" and "</b>" the result is "x <b>abc</b> y", the anchor at 2 + 3 + 3 =
                // 8 and the caret at 5. Without a selection both are at 5, between the two texts.
                case TInsertWay::Wrap:
                    expected =
                        "x " + o + (selected ? "abc" : "") + cl + (selected ? " y" : "abc y");
                    anchor = selected ? 2 + o.size() + 3 : 2 + o.size();
                    caret = 2 + o.size();
                    break;
                // Only the opening text is written and the selection survives behind it, so the
                // positions are the same as for Wrap while the closing text plays no part.
                case TInsertWay::Insert:
                    expected = "x " + o + "abc y";
                    anchor = selected ? 2 + o.size() + 3 : 2 + o.size();
                    caret = 2 + o.size();
                    break;
                // The selected text is replaced, and anchor and caret meet behind the new text.
                // Without a selection nothing is lost and "abc" stays to the right.
                case TInsertWay::Replace:
                case TInsertWay::Channel:
                    expected = "x " + o + (selected ? " y" : "abc y");
                    anchor = caret = 2 + o.size();
                    break;
                // Cannot be reached, since such rows are skipped above. The case only completes
                // the switch over the enumeration.
                case TInsertWay::Run:
                    break;
                }
                // EXPECT lets the loop go on after a bad row, and the trace names the row and the
                // run, so one pass reports all rows that differ.
                EXPECT_EQ(now, expected);
                EXPECT_EQ(e->SendScintilla(QsciScintillaBase::SCI_GETANCHOR), anchor);
                EXPECT_EQ(e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), caret);
                // A wrap writes on both sides of the selection, yet a single undo has to take back
                // both, so the command must group its edits.
                e->undo();
                EXPECT_EQ(e->text(), "x abc y") << "one undo step";
            }
        }
    }
    // A lower bound and not an exact count, so rows can be added without touching the test.
    EXPECT_GT(rows, 300);
}

// The edge cases the commands are known by, with their literal texts.
TEST_F(InsertCommandsWindow, SkeletonsAndMarkupMode)
{
    EditorControl *e = open("skel.php", "");
    struct Case
    {
        const char *command;
        const char *before; // "|" the caret, "[...]" the selection
        const char *after;
    };
    // Where a skeleton shows two blanks on its inner line, they come from the indentation file;
    // btnJavaScriptFunction leaves that line empty. Only the "before" texts are parsed for
    // markers, so an "after" text may hold real brackets, as in $_SERVER["HTTPS"].
    const Case cases[] = {
        {"itemPHPCS_1", "|", "if (|) {\n  \n}"},
        {"ItemPHPClass", "[Foo]", "class [Foo]{\n  \n}"},
        {"ItemPHPFunction", "[init]", "function [init](){\n  \n}"},
        {"btnJavaScriptFunction", "[init]", "function [init](){\n\n}"},
        {"btnListNumbered", "|", "<ol>\n  <li>|</li>\n</ol>"},
        {"btnCss", "|", "<style type=\"text/css\">\n<!--\n  |\n-->\n</style>"},
        {"SpTBXItem331", "[main.css]", "@import url([main.css]);"},
        {"btn_smarty_custom_func_1", "|", "{assign var=\"|\" value=\"\"}"},
        {"btn_smarty_class_met_12", "[x]", "display([x])"},
        {"btn_smarty_class_met_35", "|", "unregister_postfilter(|)"},
        {"btn_smarty_built_in_func_14", "[t]",
         "{config_load file=\"\" section=\"\" scope=\"\" "
         "global=\"\"}[t]"},
        {"SpTBXItem333", "|", "history.forward();|"},
        {"btnJavaScriptMsgPrompt", "|", "prompt(\"|\", \"\")"},
        {"btn_item_php_servervariables20", "[x]", "$_SERVER[\"HTTPS\"]|"},
        {"SpTBXItem429", "|", "<!DOCTYPE HTML>|"},
        {"btnExtJSConnect", "[a]",
         "<script type=\"text/javascript\" src=\"https://ajax.googleapis.com/ajax/libs/ext-core/"
         "3.1.0/ext-core-debug.js\"></script>[a]"},
    };
    // Turns a marked text into editor state. A specification holds either "|" or a pair of
    // brackets, never both, so the index of one marker is not shifted by removing the other.
    auto place = [e](const QString &spec) {
        QString t = spec;
        const int caret = t.indexOf('|');
        const int open = t.indexOf('[');
        t.remove('|');
        t.remove('[');
        // The closing bracket is looked up after the opening one is gone, so its index is already
        // the end of the selection in the bare text. For "[Foo]" the opening index is 0, the text
        // becomes "Foo]" and the closing index is 3.
        const int close = t.indexOf(']');
        t.remove(']');
        e->setText(t);
        // Character indexes are turned into byte offsets by measuring the UTF-8 text to their
        // left.
        if (open >= 0)
            e->setSelectionPositions(e->positionAt(0, 0) + t.left(close).toUtf8().size(),
                                     t.left(open).toUtf8().size());
        else
            e->setCaret(0, 0), e->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                                                long(t.left(caret).toUtf8().size()));
    };
    // The reverse of place: reads text and positions from the editor and writes the markers back
    // in. Within this test the name hides the fixture's list of messages.
    auto shown = [e] {
        QString t = e->text();
        const long a = e->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
        const long c = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        QByteArray b = t.toUtf8();
        // Equal positions mean a bare caret. Otherwise the higher marker goes in first, because
        // inserting "[" first would shift the place of "]" by one. The picture does not tell which
        // end holds the caret.
        if (a == c)
            b.insert(c, '|');
        else
            b.insert(std::max(a, c), ']').insert(std::min(a, c), '[');
        return QString::fromUtf8(b);
    };
    // The expected texts use "\n", so the mode is fixed and not left to the platform.
    e->setEolMode(QsciScintilla::EolUnix);
    for (const Case &c : cases) {
        place(QString::fromUtf8(c.before));
        click(c.command);
        EXPECT_EQ(shown(), QString::fromUtf8(c.after)) << c.command;
    }

    // The markup mode is read when the command runs.
    for (const auto &[index, br, robots] :
         {std::tuple{2, "<br>", ">"}, std::tuple{5, "<br />", " />"},
          std::tuple{0, "<br />", " />"}}) {
        // The same window and the same actions are used for all three indexes, so a markup mode
        // remembered from an earlier run would show up in the second round.
        form->Settings().setValue(Settings::cbVersionHTML2_ItemIndex, index);
        action("aSetHighlighterVersion")->trigger();
        e->setText("");
        // The second command writes where the first left the caret, so both texts stand in one
        // line. Index 5 gives "<br /><meta name="robots" content="nofollow" />".
        click("ItemBR");
        click("btnRobotsNofollow");
        EXPECT_EQ(e->text(),
                  QString::fromLatin1(br) + "<meta name=\"robots\" content=\"nofollow\"" + robots)
            << index;
    }
}

// The commands' keys reach them while the editor has the focus.
TEST_F(InsertCommandsWindow, KeysWithTheEditorFocused)
{
    // The case for Shift+Return expects "<br>" without a slash, which needs this index.
    form->Settings().setValue(Settings::cbVersionHTML2_ItemIndex, 2);
    action("aSetHighlighterVersion")->trigger();
    EditorControl *e = open("keys.php", "");
    e->setEolMode(QsciScintilla::EolUnix);
    QApplication::setActiveWindow(form.get());
    e->setFocus();
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *text;
    };
    const Case cases[] = {
        {Qt::Key_B, Qt::ControlModifier, "<strong></strong>"},
        {Qt::Key_I, Qt::ControlModifier, "<em></em>"},
        {Qt::Key_U, Qt::ControlModifier, "<ins></ins>"},
        {Qt::Key_Return, Qt::ShiftModifier, "<br>"},
        {Qt::Key_L, Qt::ControlModifier, "//"},
    };
    // Scintilla has meanings of its own for some of these keys by default, such as cutting the
    // line on Ctrl+L. The resulting text therefore shows whether the command or the editor got the
    // key.
    for (const Case &c : cases) {
        e->setText("");
        QTest::keyClick(e, c.key, c.modifiers);
        EXPECT_EQ(e->text(), QString::fromLatin1(c.text)) << c.text;
    }
    e->setText("<?php\n//a\n?>");
    e->styleAll();
    // Column 1 lies between the two slashes, inside the comment. The command works on the comment
    // at the caret, so the test waits until the highlighter reports the token as active.
    e->setCaret(1, 1);
    waitUntilActive(e, 1, 1);
    QTest::keyClick(e, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(e->text(), "<?php\na\n?>");
}

// Comments: adding, the caret inside a comment deleting it, uncommenting.
TEST_F(InsertCommandsWindow, CommentCommands)
{
    EditorControl *e = open("c.php", "<?php\na\nb\n?>\n");
    e->setEolMode(QsciScintilla::EolUnix);
    select(e, 1, 0, 3, 0);
    click("btn_item_php_linecomment");
    EXPECT_EQ(e->text(), "<?php\n//a\n//b\n?>\n");
    // The text has just changed, so it is styled again before the second click has to recognise
    // "//b" as a comment. The caret at column 3 is the very end of that line.
    e->styleAll();
    e->setCaret(2, 3);
    click("btn_item_php_linecomment");
    EXPECT_EQ(e->text(), "<?php\n//a\n\n?>\n") << "the comment at the caret is deleted";
    // Uncomment: the caret's line comment loses its marker only.
    e->setText("<?php\n  $a = 1; # one\n  //$b = 'http://x';\n?>\n");
    // The "//" inside the quoted address must survive; only the marker at the start of the comment
    // may go. Column 6 is just behind "$b", within the comment.
    e->styleAll();
    e->setCaret(2, 6);
    waitUntilActive(e, 2, 6);
    click("btn_item_php_lineuncomment");
    EXPECT_EQ(e->lineText(2), "  $b = 'http://x';");
    // Column 14 falls inside "one". Only the "#" is removed, so the blanks on both sides of it
    // remain and the result has two in a row.
    e->setCaret(1, 14);
    waitUntilActive(e, 1, 14);
    click("btn_item_php_lineuncomment");
    EXPECT_EQ(e->lineText(1), "  $a = 1;  one");
    e->setCaret(1, 3);
    click("btn_item_php_lineuncomment");
    EXPECT_EQ(e->lineText(1), "  $a = 1;  one") << "no comment at the caret: no change";

    // Block comments with and without a selection.
    e->setText("<?php\n\tx();\n?>");
    e->setCaret(1, 1);
    click("btn_item_php_blockcomment");
    EXPECT_EQ(e->text(), "<?php\n\t/**\n\t * \n\t */x();\n?>");
    e->undo();
    // Here the selection starts at column 0 and takes in the whole line with its break, so the
    // block itself has no indentation and the line's tab moves behind the " * ".
    select(e, 1, 0, 2, 0);
    click("btn_item_php_blockcomment");
    EXPECT_EQ(e->text(), "<?php\n/**\n * \tx();\n */?>") << "the final break is not kept";
    e->undo();
    EXPECT_EQ(e->text(), "<?php\n\tx();\n?>");
    // Columns 1 to 5 hold "x();" without the tab or the break. This command writes a plain block
    // without a star on the inner line, and "?>" keeps its own line.
    select(e, 1, 1, 1, 5);
    click("SpTBXItem335");
    EXPECT_EQ(e->text(), "<?php\n\t/*\n\t x();\n\t */\n?>");

    // HTML comment and DocBlock.
    e->setText("a\nb\nc");
    // The selection ends with a break, and the closing "-->" uses that one and adds no second, so
    // no empty line appears.
    select(e, 0, 0, 2, 0);
    click("btn_item_HtmlComment");
    EXPECT_EQ(e->text(), "<!--\na\nb\n-->c");
    e->undo();
    EXPECT_EQ(e->text(), "a\nb\nc");
    select(e, 0, 0, 2, 0);
    click("TBXItem178");
    EXPECT_EQ(e->text(), "/**\n* a\n* b\n*/c");
    e->setText("");
    click("TBXItem178");
    EXPECT_EQ(e->text(), "/**\n*\n*\n*/");
    EXPECT_EQ(e->caretLine(), 1);
    EXPECT_EQ(e->caretColumn(), 1);
}

// Convert and Escape on a document: statements line up, quotes are escaped once.
TEST_F(InsertCommandsWindow, ConvertAndEscape)
{
    EditorControl *e = open("conv.php", "<p>\n</p>\nrest");
    e->setEolMode(QsciScintilla::EolUnix);
    // Two whole lines are converted. The break after the second is part of the selection and is
    // dropped, so "rest" ends up on the same line as the last statement.
    select(e, 0, 0, 2, 0);
    click("btnConvertToPHP1");
    EXPECT_EQ(e->text(), "print \"<p>\";\nprint \"</p>\";rest");
    e->setText("");
    // The output holds a backslash and the letter n, not a real line break. The caret at column 1
    // is directly behind the opening quote.
    click("btnConvertToPHP8");
    EXPECT_EQ(e->text(), "'\\n';");
    EXPECT_EQ(e->caretColumn(), 1);
    // The quotes around b are escaped already and those around c are not. The first round changes
    // only the latter, and the second must change nothing, or backslashes would pile up on
    // repeated use.
    e->setText("a \\\"b\\\" \"c\"");
    for (int i = 0; i < 2; ++i) {
        e->selectAll();
        click("btnEscapeDoubleQuotes");
        EXPECT_EQ(e->text(), "a \\\"b\\\" \\\"c\\\"") << "round " << i;
    }
    e->setText("");
    click("btnEscapeSingleQuotesExtended");
    EXPECT_EQ(e->text(), "") << "an empty selection stays alone";
}

// Palette, Default, Custom, the picker and the colour dialog.
TEST_F(InsertCommandsWindow, ColourCommands)
{
    EditorControl *e = open("col.html", "");
    QMenu *palette = form->findChild<QMenu *>(QStringLiteral("HTMLColorPalette"));
    ASSERT_NE(palette, nullptr);
    // The palette entry is triggered through its own action, without opening the menu.
    palette->findChild<QAction *>(QStringLiteral("HTMLColorPalette_FF8000"))->trigger();
    EXPECT_EQ(e->text(), "#FF8000");
    EXPECT_FALSE(action("ClrDefault")->isChecked());
    // The button writes the current colour again. The caret stands behind the first value, so the
    // two stand side by side.
    click("bColorButton");
    EXPECT_EQ(e->text(), "#FF8000#FF8000");
    e->setText("");
    action("ClrDefault")->trigger();
    EXPECT_EQ(e->text(), "#000000");
    EXPECT_TRUE(action("ClrDefault")->isChecked());
    e->setText("");
    // Each part is written as two hexadecimal digits, so 1, 2, 3 becomes "010203" with its leading
    // zeros.
    chosen = QColor(1, 2, 3);
    action("btnColorsCustom")->trigger();
    EXPECT_EQ(e->text(), "#010203");
    chosen = QColor();
    action("btnColorsCustom")->trigger();
    EXPECT_EQ(e->text(), "#010203") << "cancelled";
    e->setText("");
    // The picked colour is written but does not become the palette colour: the dialog further down
    // is still seeded with #010203.
    chosen = QColor(0xAB, 0xCD, 0xEF);
    click("btn_item_colorpicker");
    // "More Colors..." (Format > Colors...) opens the part's own colour dialog, seeded
    // with the palette colour; the value field's text is written as it stands, a colour
    // picked there, typed as "#rrggbb" or typed by name alike. Cancel writes nothing.
    EXPECT_EQ(e->text(), "#ABCDEF");
    // The window must not be left minimized once a colour has been picked.
    EXPECT_FALSE(form->isMinimized());
    QMenu *formatMenu = nullptr;
    // The title is compared without its "&", which only marks the mnemonic letter.
    for (QObject *o : action("btn_item_morecolors")->associatedObjects())
        if (auto *m = qobject_cast<QMenu *>(o); m && m->title().remove('&') == "Format")
            formatMenu = m;
    EXPECT_NE(formatMenu, nullptr) << "Colors... stands in the Format menu";
    EXPECT_EQ(action("btn_item_morecolors")->text(), "Colors...");
    const struct
    {
        const char *typed; // nothing: the picker's colour is taken
        bool ok;
        const char *written;
    } moreColours[] = {
        {"#abcdef", true, "#abcdef"}, {"rebeccapurple", true, "rebeccapurple"},
        {" red ", true, "red"},       {nullptr, true, "#FEDCBA"},
        {"navy", false, ""},
    };
    // TearDown does not reset this static hook, so the test keeps the old value and puts it back
    // after the loop.
    const auto custom = Tdlg_colors::PickCustom;
    Tdlg_colors::PickCustom = [](QWidget *, QColor &colour) {
        colour = QColor(0xFE, 0xDC, 0xBA);
        return true;
    };
    for (const auto &c : moreColours) {
        SCOPED_TRACE(c.written);
        e->setText("");
        QString seeded;
        // The dialog is modal, so the click below returns only once it is closed. The timer is
        // started beforehand and fires inside the dialog's own event loop, where it fills in the
        // field and presses the button. References to locals are fine because the loop body is
        // still waiting at that point.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<Tdlg_colors *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            seeded = d->edtValue->text();
            if (c.typed) {
                // The seed is removed first, since typed keys would otherwise be added to it.
                d->edtValue->clear();
                QTest::keyClicks(d->edtValue, QLatin1String(c.typed));
            } else {
                d->findChild<QPushButton *>("btnCustom")->click();
            }
            d->findChild<QPushButton *>(c.ok ? "btnOk" : "btnCancel")->click();
        });
        click("btn_item_morecolors");
        // The seed is the same in each round, so a colour accepted in the dialog does not change
        // the palette colour either.
        EXPECT_EQ(seeded, "#010203") << "the palette colour seeds the dialog";
        EXPECT_EQ(e->text(), c.written);
    }
    Tdlg_colors::PickCustom = custom;
    // Without a screen to read (offscreen, Wayland) the picker says so and writes nothing.
    e->setText("#ABCDEF");
    TAuthoringCommands::PickScreenColour = nullptr;
    click("TBXItem94");
    EXPECT_EQ(e->text(), "#ABCDEF");
    // The fixture's list is read here. The size is asserted first because indexing an empty list
    // is not allowed; exactly one entry also shows that no earlier step in this test gave a
    // message.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("does not let programs read colours")) << shown[0].toStdString();
}

// Transforms on the selection and the document; trimming; timestamps; inline
// todo and bug comments; the marker switch; the selection submenus.
TEST_F(InsertCommandsWindow, TransformsTimestampsAndSwitches)
{
    EditorControl *e = open("t.html", "");
    e->setEolMode(QsciScintilla::EolUnix);
    e->setText("<a href=\"x.html\">text</a> <!-- <b> -->\nλόγος <i>x</i>  \nend");
    e->setCaret(1, 4);
    // Tag names, attribute names and even attribute values change case, while the text between
    // tags and the tag inside the comment stay as they are. The caret keeps its line and column.
    click("btn_case_all_html_uppercase");
    EXPECT_EQ(e->text(), "<A HREF=\"X.HTML\">text</A> <!-- <b> -->\nλόγος <I>x</I>  \nend");
    EXPECT_EQ(e->caretLine(), 1);
    EXPECT_EQ(e->caretColumn(), 4);
    // Byte columns: the Greek word is ten bytes long.
    select(e, 1, 0, 1, 14);
    // Ten bytes of Greek, one blank and three bytes of "<I>" make 14, so the closing "</I>" lies
    // outside the selection and stays in upper case.
    click("btn_case_sel_html_lowercase");
    EXPECT_EQ(e->lineText(1), "λόγος <i>x</I>  ");
    e->setText("&lt; é");
    e->selectAll();
    click("btnSpecialCharToCodeSel");
    // The ampersand of the existing "&lt;" is encoded as well. That makes the way back exact:
    // decoding goes one level only and gives "&lt;", not "<".
    EXPECT_EQ(e->text(), "&amp;lt; &eacute;");
    e->selectAll();
    click("btnCodeToSpecialCharSel");
    EXPECT_EQ(e->text(), "&lt; é");
    e->setText("  a  \n\tb\t\n c");
    // The caret is at the end of the first line, behind two trailing blanks. Trimming shortens
    // that line from 5 columns to 3, and the caret has to move back with it.
    e->setCaret(0, 5);
    click("btn_trim_right");
    EXPECT_EQ(e->text(), "  a\n\tb\n c");
    EXPECT_EQ(e->caretLine(), 0);
    EXPECT_EQ(e->caretColumn(), 3);
    click("btn_trim_default");
    EXPECT_EQ(e->text(), "a\nb\nc");
    // All three lines were trimmed by one command, so a single undo has to restore them together.
    e->undo();
    EXPECT_EQ(e->text(), "  a\n\tb\n c");

    // Timestamps of forms 1 and 4 are refreshed on save.
    e->setText("");
    click("btnTimestampMode1");
    // Puts the second stamp on a line of its own, so each can be checked from the start of its
    // line.
    e->SendScintilla(QsciScintillaBase::SCI_NEWLINE);
    click("btnTimestampMode4");
    const QRegularExpression stamp1("^// <!-- Velmora :: Timestamp \\[(.+)\\] -->$");
    ASSERT_TRUE(stamp1.match(e->lineText(0)).hasMatch()) << e->lineText(0).toStdString();
    ASSERT_TRUE(e->lineText(1).startsWith("<!-- Velmora :: Timestamp -->"));
    ASSERT_TRUE(e->lineText(1).endsWith("<!-- /Timestamp -->"));
    // The word "old" replaces the real times, so a refresh is noticed even when saving happens
    // within the same second as the insertion.
    e->setText("// <!-- Velmora :: Timestamp [old] -->\n"
               "<!-- Velmora :: Timestamp -->old<!-- /Timestamp -->");
    form->Settings().setValue(Settings::btnTimestampOn_Checked, true);
    form->Action(QStringLiteral("MenuItemFileSave"))->trigger();
    // The saved file is read and not the editor, since the refreshed stamps have to reach the
    // disk.
    QFile saved(dir.filePath("t.html"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_FALSE(saved.readAll().contains("old"));

    // Inline todo and bug with the preferences' prefixes.
    form->Settings().setValue(Settings::edt_todo_php_prefix_Text, QStringLiteral("FIXME:"));
    e->setText("fix");
    e->selectAll();
    // The HTML comment uses the prefix set above even though the setting's name mentions PHP.
    click("aInlineTodoHTML");
    EXPECT_EQ(e->text(), "<!-- FIXME: fix -->");
    e->setText("");
    // Called on the command object directly and not through a menu. With no text selected the
    // comment ends in a blank, where typing goes on.
    commands->RunCommentCommand(IAuthoringServices::TCommentCommand::BugPhp);
    EXPECT_EQ(e->text(), "// BUG: ");

    // The selection submenus follow the selection.
    QMenu *cases = form->findChild<QMenu *>(QStringLiteral("Menu_JS"))
                       ->parentWidget()
                       ->findChild<QMenu *>(QStringLiteral("MenuTools"));
    ASSERT_NE(cases, nullptr);
    QMenu *convertCase = nullptr;
    for (QAction *a : cases->actions())
        if (a->menu() && a->menu()->title() == "Convert Case")
            convertCase = a->menu();
    ASSERT_NE(convertCase, nullptr);
    e->setText("abc");
    e->setCaret(0, 1);
    // The submenus are brought up to date when the menu is about to open. Emitting the signal by
    // hand does the same without showing a popup, and it has to be repeated after each change of
    // the selection.
    emit convertCase->aboutToShow();
    QAction *selectedText = nullptr;
    for (QAction *a : convertCase->actions())
        if (a->menu() && a->menu()->title() == "Selected Text")
            selectedText = a;
    ASSERT_NE(selectedText, nullptr);
    EXPECT_FALSE(selectedText->isEnabled());
    e->selectAll();
    emit convertCase->aboutToShow();
    EXPECT_TRUE(selectedText->isEnabled());
}

// The marker switch reaches every document window; every command needs a document.
TEST_F(InsertCommandsWindow, MarkerAndEnabling)
{
    open("a.html", "");
    open("b.html", "");
    // Each document window has its own configure action. The counter is connected to all of them,
    // so a count of 2 after one click means that both windows were told.
    int configured = 0;
    for (TMainChildForm *doc : form->findChildren<TMainChildForm *>())
        for (QAction *a : doc->findChildren<QAction *>(QStringLiteral("aWordmarkerConfigure")))
            QObject::connect(a, &QAction::triggered, [&configured] { ++configured; });
    QAction *marker = action("btnMarker");
    ASSERT_TRUE(marker->isChecked());
    click("btnMarker");
    EXPECT_FALSE(marker->isChecked());
    EXPECT_EQ(configured, 2);
    // The switch is stored in the settings as well as in the action's checked state.
    EXPECT_FALSE(form->Settings().value(Settings::btnMarker_Checked));

    EXPECT_TRUE(action("ItemBold")->isEnabled());
    form->Documents->CloseAll();
    // Runs what closing the documents has queued before the states are read.
    QApplication::processEvents();
    for (const char *name : {"ItemBold", "btnConvertToPHP1", "SpTBXItem370", "btn_trim_left"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    EXPECT_FALSE(form->findChild<QComboBox *>(QStringLiteral("FontBox"))->isEnabled());
    // Unlike the insert commands, the marker switch stays available without a document.
    EXPECT_TRUE(marker->isEnabled());
}

// File > New > Smarty opens a document with the Smarty highlighter; the Fonts box
// offers installed fonts only, "Times New Roman" first only where it is installed.
TEST_F(InsertCommandsWindow, NewSmartyDocumentAndFonts)
{
    // The File menu's own item, a child of its New submenu.
    QAction *smarty = form->findChild<QAction *>(QStringLiteral("btn_newfile_smarty"));
    ASSERT_NE(smarty, nullptr);
    // The parent check shows that this is the item made for the submenu and not an action of the
    // window.
    ASSERT_NE(qobject_cast<QMenu *>(smarty->parent()), nullptr);
    smarty->trigger();
    ASSERT_NE(form->ActiveDocument(), nullptr);
    EXPECT_EQ(form->ActiveDocument()->Highlighter, "Smarty");
    auto *fonts = form->findChild<QComboBox *>(QStringLiteral("FontBox"));
    ASSERT_NE(fonts, nullptr);
    const QStringList installed = QFontDatabase::families();
    for (int i = 0; i < fonts->count(); ++i)
        EXPECT_TRUE(installed.contains(fonts->itemText(i))) << fonts->itemText(i).toStdString();
    // The font's presence depends on the machine, so the test asks for either outcome as the
    // installed list demands.
    if (!installed.contains("Times New Roman"))
        EXPECT_NE(fonts->currentText(), "Times New Roman");
    else
        EXPECT_EQ(fonts->currentText(), "Times New Roman");
    EditorControl *e = form->ActiveDocument()->EditMemo;
    e->setText("x");
    e->selectAll();
    // Emitted by hand, as if the user had chosen the first entry. Its name takes the place of the
    // selected "x".
    emit fonts->textActivated(fonts->itemText(0));
    EXPECT_EQ(e->text(), fonts->itemText(0));
}

// History.go() asks for the address; a cancelled box writes nothing. The library
// pages open in the browser; the "Disable" boxes name the definitions' folder.
TEST_F(InsertCommandsWindow, JavaScriptQuestionsAndPages)
{
    EditorControl *e = open("j.html", "");
    // No reply is prepared, so AskText returns false, as for a cancelled box.
    click("SpTBXItem336");
    EXPECT_EQ(e->text(), "");
    // The apostrophe would end the single-quoted JavaScript string, so the command has to put a
    // backslash before it.
    answers << "https://example.com/it's";
    click("SpTBXItem336");
    EXPECT_EQ(e->text(), "history.go('https://example.com/it\\'s');");
    action("btnjQueryDoc")->trigger();
    // The hook only records the address, so no browser starts during the test.
    EXPECT_EQ(opened, QStringList{"https://api.jquery.com/"});
    action("btnDojoConfigure")->trigger();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("-xmlJavaScript-Dojo.xml")) << shown[0].toStdString();
    // The message shows the folder with a full stop behind it, which is why one is added to the
    // expected text.
    EXPECT_TRUE(shown[0].contains(dir.filePath("Data") + ".")) << shown[0].toStdString();
}

// The PHP toolbar's phpDocumentor submenus: the generators under their toolbar
// captions with the author from the preferences, the tags with and without the
// blank, and the DocBlock.
TEST(InsertCommandsDocumentation, ToolbarGeneratorsAndTags)
{
    // Built without the fixture, because the code insight part must be registered along with the
    // others. The prompts are declared before the form and so outlive it.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    const QString data = dir.filePath("Data");
    ASSERT_TRUE(QDir().mkpath(data));
    // The definition files come from the source tree and must lie in the data folder before the
    // form is built on it.
    for (const char *name : {"xmlPhp.xml", "html_attr.xml", "xmlJavaScript-base.xml"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/data/") + name,
                                QDir(data).filePath(name)));
    auto form = std::make_unique<TMainForm>(dir.path());
    RegisterWebLangPart(*form);
    RegisterCodeInsightPart(*form);
    RegisterAuthoringPart(*form);
    form->Create({});
    form->show();
    form->Settings().setValue(Settings::UserName, QStringLiteral("Ada Tester"));
    const QString path = dir.filePath("doc.php");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?php\nclass Shape\n{\n}\n");
    file.close();
    form->OpenFile(path);
    ASSERT_TRUE(testsupport::waitFor([&] { return form->ActiveDocument() != nullptr; }));
    EditorControl *e = form->ActiveDocument()->EditMemo;
    e->setCaret(1, 2);
    QMenu *toolbarMenu = form->findChild<QMenu *>(QStringLiteral("btn_toolbar_phpdoc"));
    ASSERT_NE(toolbarMenu, nullptr);
    QAction *classDoc =
        form->findChild<QAction *>(QStringLiteral("btn_toolbar_btnPhpdoc_extract_class"));
    ASSERT_NE(classDoc, nullptr);
    // Opening the submenu takes the last finished parse; the parse comes in its time.
    ASSERT_TRUE(testsupport::waitFor([&] {
        emit toolbarMenu->aboutToShow();
        return classDoc->isEnabled();
    }));
    // With a single document the generators for all opened files have nothing to add, so they stay
    // off.
    EXPECT_FALSE(form->findChild<QAction *>(
                         QStringLiteral("btn_toolbar_btnPhpdoc_extract_all_class_allfiles"))
                     ->isEnabled())
        << "one document open";
    classDoc->trigger();
    const QString text = e->text();
    EXPECT_TRUE(text.contains(" * @author Ada Tester")) << text.toStdString();
    EXPECT_TRUE(text.contains(" * @version $Id$")) << text.toStdString();
    // The year is taken from the clock and not written out, so the test holds in later years.
    EXPECT_TRUE(text.contains(QStringLiteral(" * @copyright %1").arg(QDate::currentDate().year())))
        << text.toStdString();

    // The tags: the PHP menu's (shown on the toolbar too) with a blank, the others without.
    QMenu *tags = form->findChild<QMenu *>(QStringLiteral("btn_toolbar_phpdoc_tags"));
    ASSERT_NE(tags, nullptr);
    QAction *param = nullptr;
    for (QAction *a : tags->actions())
        if (a->text() == "@param")
            param = a;
    ASSERT_NE(param, nullptr);
    e->setText("");
    param->trigger();
    EXPECT_EQ(e->text(), "@param ");
    e->setText("");
    // Restricted to the form's direct children, this finds the window's own action, which writes
    // the tag without a trailing blank.
    form->findChild<QAction *>(QStringLiteral("btn_phpdoc_param"), Qt::FindDirectChildrenOnly)
        ->trigger();
    EXPECT_EQ(e->text(), "@param");

    // With a selection every tag goes in front of it, the selection stays, and one Undo
    // takes the tag back: the PHP menu's items, its inline tags and the toolbar's.
    QMenu *phpTags = form->findChild<QMenu *>(QStringLiteral("btnPhpdocTags"));
    ASSERT_NE(phpTags, nullptr);
    QAction *inlineLink = nullptr;
    for (QAction *a : phpTags->findChildren<QAction *>())
        if (a->text() == "{@link}")
            inlineLink = a;
    ASSERT_NE(inlineLink, nullptr);
    const struct
    {
        QAction *item;
        const char *expected;
    } taggings[] = {
        {param, " * @param $size of it\n"},
        {inlineLink, " * {@link} $size of it\n"},
        {form->findChild<QAction *>(QStringLiteral("btn_phpdoc_return"),
                                    Qt::FindDirectChildrenOnly),
         " * @return$size of it\n"},
    };
    for (const auto &t : taggings) {
        ASSERT_NE(t.item, nullptr);
        SCOPED_TRACE(t.expected);
        e->setText(" * $size of it\n");
        // The text "$size of it" is 11 characters long and starts at column 3, so it ends at 14.
        e->setSelectionPositions(e->positionAt(0, 3), e->positionAt(0, 14));
        t.item->trigger();
        // The first two items bring their own blank, while the last does not, so its tag touches
        // the "$".
        EXPECT_EQ(e->text(), t.expected);
        EXPECT_EQ(e->selectedText(), "$size of it");
        e->undo();
        EXPECT_EQ(e->text(), " * $size of it\n");
    }

    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    form->Documents->CloseAll();
    // The states are renewed only when the submenu is about to open, so the signal is sent again
    // after the last document has gone.
    emit toolbarMenu->aboutToShow();
    EXPECT_FALSE(classDoc->isEnabled()) << "no document";
    form.reset();
    TMainChildForm::SetPrompts(nullptr);
}

// The phpDocumentor menus in their order: the PHP menu opens with the wizard; the
// PHP toolbar's submenu holds the wizard, the generators under its own captions
// and the tag submenu (the "@" tags, the inline tags and "Comment"), and only the
// wizard is on without a document; the hidden submenu's tags carry their "@".
TEST(InsertCommandsDocumentation, MenusInTheirOrder)
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    auto form = std::make_unique<TMainForm>(dir.path());
    RegisterWebLangPart(*form);
    RegisterCodeInsightPart(*form);
    RegisterToolsPart(*form);
    RegisterAuthoringPart(*form);
    form->Create({});
    form->show();
    // Separators become "-", so a list comparison covers their places as well as the captions.
    const auto texts = [](QMenu *menu) {
        QStringList list;
        for (QAction *a : menu->actions())
            list << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return list;
    };
    QMenu *php = form->findChild<QMenu *>(QStringLiteral("btnDocumentation"));
    ASSERT_NE(php, nullptr);
    EXPECT_EQ(texts(php).mid(0, 3), QStringList({"phpDocumentor...", "-", "Class Documentation"}));

    QMenu *toolbarMenu = form->findChild<QMenu *>(QStringLiteral("btn_toolbar_phpdoc"));
    ASSERT_NE(toolbarMenu, nullptr);
    emit toolbarMenu->aboutToShow();
    EXPECT_EQ(texts(toolbarMenu),
              QStringList({"phpDocumentor...", "-", "Add class documentation",
                           "Add function documentation", "Add simple function documentation",
                           "Add documentation to all classes in file",
                           "Add Documentation to all functions in file",
                           "Add simple documentation to all functions in file",
                           "Add documentation to all classes in all opened files",
                           "Add documentation to all functions in all opened files",
                           "Add simple documentation to all functions in all opened files", "-",
                           "phpDocumentor Tags"}));
    QStringList enabled;
    for (QAction *a : toolbarMenu->actions())
        if (!a->isSeparator() && a->isEnabled())
            enabled << a->text();
    // Without a document the PHP menu and its items are off, the wizard's too.
    EXPECT_EQ(enabled, QStringList{}) << "no document";
    // Opening a document alone does not renew the submenu: the command states are refreshed and
    // the opening signal is sent again before the item is checked.
    form->Documents->NewExecute();
    form->CommandStatesChanged();
    emit toolbarMenu->aboutToShow();
    EXPECT_TRUE(toolbarMenu->actions().value(0)->isEnabled()) << "a document";
    // The wizard's item runs the wizard's command (counted here in place of the wizard).
    int wizards = 0;
    QAction *wizard = form->Action(QStringLiteral("btnPhpdoc"));
    // Null for receiver and slot cuts all connections of this signal, so the real wizard cannot
    // open and block the test. The counter then shows that the submenu's item triggers this very
    // action.
    QObject::disconnect(wizard, &QAction::triggered, nullptr, nullptr);
    QObject::connect(wizard, &QAction::triggered, [&wizards] { ++wizards; });
    toolbarMenu->actions().value(0)->trigger();
    EXPECT_EQ(wizards, 1);

    QMenu *tags = form->findChild<QMenu *>(QStringLiteral("btn_toolbar_phpdoc_tags"));
    ASSERT_NE(tags, nullptr);
    const QStringList tagTexts = texts(tags);
    // Indexes 0 to 27 are the 28 "@" tags, followed by the inline tag submenu, a separator and
    // "Comment", which makes 31.
    ASSERT_EQ(tagTexts.size(), 31);
    EXPECT_EQ(tagTexts.value(0), "@abstract");
    EXPECT_EQ(tagTexts.value(27), "@version");
    EXPECT_EQ(tagTexts.mid(28), QStringList({"Inline Tags", "-", "Comment"}));

    QMenu *hidden = form->findChild<QMenu *>(QStringLiteral("ToolbarPHP_DocBlock and Tags"));
    ASSERT_NE(hidden, nullptr);
    const QStringList hiddenTexts = texts(hidden);
    // "DocBlock" and the same 28 tags make 29. Comparing against the toolbar's list keeps the two
    // menus in the same order.
    ASSERT_EQ(hiddenTexts.size(), 29);
    EXPECT_EQ(hiddenTexts.value(0), "DocBlock");
    EXPECT_EQ(hiddenTexts.mid(1), tagTexts.mid(0, 28));
    form.reset();
    TMainChildForm::SetPrompts(nullptr);
}

// The JavaScript menu wraps the selection in a noscript element and in an include
// call.
TEST_F(InsertCommandsWindow, JavaScriptMenuNoscriptAndLinkToFile)
{
    QMenu *js = form->findChild<QMenu *>(QStringLiteral("Menu_JS"));
    ASSERT_NE(js, nullptr);
    EditorControl *e = open("wraps.php", "x abc y");
    struct Case
    {
        const char *name;
        const char *caption;
        const char *expected;
    };
    const Case cases[] = {
        {"SpTBXItem319", "Noscript", "x <noscript>abc</noscript> y"},
        {"SpTBXItem321", "Link to File", "x include('abc'); y"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QAction *a = action(c.name);
        ASSERT_NE(a, nullptr);
        // The menu must hold the window's own action, so that the caption checked here and the
        // command run below belong together.
        EXPECT_TRUE(js->actions().contains(a));
        EXPECT_EQ(a->text(), c.caption);
        e->setText("x abc y");
        // Columns 2 to 5 select "abc", leaving a blank on each side to show that nothing outside
        // the selection is touched.
        select(e, 0, 2, 0, 5);
        click(c.name);
        EXPECT_EQ(e->text(), c.expected);
    }
}
