/*
 * Drives real document forms with synthetic key and mouse events to check that values written to a
 * settings store change how the text editor looks and behaves. The usual path is setValue on the
 * shared store, then actUpdate to push the values into EditMemo, then a look at the editor's state
 * or text. Some tests leave out actUpdate on purpose, to see a change of the store arrive by
 * itself. The correction and completion tests first write their list files into a temporary
 * settings folder, before the form that reads them is made.
 */
#include "base/programfolders.h"
#include "base/settingsstore.h"
#include "app/ui/autocomplete.h"
#include "app/ui/autocorrect.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editortoolbar.h"
#include "app/ui/highlightermenu.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "platform/ui/editorcontrol.h"

#include "apptesthelpers.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Sci = QsciScintillaBase;

// Both events are delivered synchronously, so the widget has handled press and release when this
// returns and the caller can check the text at once. The events can live on the stack because
// sendEvent does not take ownership of them.
void sendKey(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
             const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

// Types text as the keyboard would, "\n" as Enter.
void type(EditorControl *e, const QString &text)
{
    // ASCII characters get a real key code, so "a" arrives as Key_A with the text "a". Other
    // characters have no such code and arrive as Key_unknown, with only the text to say what was
    // typed. Shift is set for capitals alone, not for symbols.
    for (QChar c : text) {
        if (c == QLatin1Char('\n'))
            sendKey(e, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        else
            sendKey(e, c.unicode() < 128 ? QKeySequence(QString(c))[0].key() : Qt::Key_unknown,
                    c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    }
}

// Gives each test its own empty settings folder and its own store. Forms keep a pointer to that
// store, so they must go before it does.
class EditorPreferences : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SettingsFolder is a global, so the old value is kept and put back; otherwise later tests
        // would look into a temporary folder that has been deleted. The value ends with a slash.
        m_oldFolder = SettingsFolder;
        SettingsFolder = dir.path() + QLatin1Char('/');
    }
    void TearDown() override
    {
        // The forms are destroyed while SettingsFolder still names the temporary folder, so
        // nothing they do on the way out can reach the real one.
        forms.clear();
        SettingsFolder = m_oldFolder;
    }
    // The fixture owns the form; the returned pointer is good until TearDown. The form shares the
    // fixture's store, so a later setValue needs no second SetSettings. The form is not shown
    // here: tests that want a visible window call show themselves.
    TMainChildForm *makeForm()
    {
        auto *form = new TMainChildForm;
        form->SetSettings(&settings);
        form->resize(600, 400);
        forms.emplace_back(form);
        return form;
    }

    QTemporaryDir dir;
    TSettingsStore settings;
    // Declared after settings and dir, so it is also destroyed before them should the clear in
    // TearDown not have run.
    std::vector<std::unique_ptr<TMainChildForm>> forms;

private:
    QString m_oldFolder;
};

// Each editing preference, switched both ways, is read back from the editor.
TEST_F(EditorPreferences, OptionsFollowThePreferences)
{
    struct Case
    {
        const char *name;
        TBoolSetting key;
        // Answers in the sense of the preference, so the result can be compared directly with the
        // value that was set. Where the editor's own property has the opposite sense it is
        // negated, as with indentationsUseTabs for tabs to spaces.
        std::function<bool(EditorControl *)> readBack;
    };
    const Case cases[] = {
        {"tabs to spaces", Settings::chkTabsToSpaces_Checked,
         [](EditorControl *e) { return !e->indentationsUseTabs(); }},
        {"smart home", Settings::chkEditorSmartHome_Checked,
         [](EditorControl *e) {
             // Smart home is a matter of key binding: the command that goes to the first non-blank
             // character owns the Home key while the preference is on.
             return e->standardCommands()->find(QsciCommand::VCHome)->key() == Qt::Key_Home;
         }},
        {"smart end", Settings::chkEditorSmartEnd_Checked,
         [](EditorControl *e) { return e->smartEnd(); }},
        {"drag and drop", Settings::chkEditorDragDrop_Checked,
         [](EditorControl *e) { return e->dragDropEditing(); }},
        {"special characters", Settings::chkEditorShowSpecialChars_Checked,
         [](EditorControl *e) {
             // One preference drives two Scintilla settings, white space and line ends; it reads
             // as on only when both are shown.
             return e->SendScintilla(Sci::SCI_GETVIEWWS) != 0
                    && e->SendScintilla(Sci::SCI_GETVIEWEOL) != 0;
         }},
        {"auto indent", Settings::chkEditorAutoIndent_Checked,
         [](EditorControl *e) { return e->autoIndent(); }},
        {"group undo", Settings::chkEditorGroupUndo_Checked,
         [](EditorControl *e) { return e->groupUndo(); }},
        {"scroll past end of line", Settings::chkEditorEOL_Checked,
         [](EditorControl *e) {
             // The message returns a set of flags, so only the bit for moving the caret into
             // virtual space is tested.
             return (e->SendScintilla(Sci::SCI_GETVIRTUALSPACEOPTIONS) & Sci::SCVS_USERACCESSIBLE)
                    != 0;
         }},
        {"want tabs", Settings::chkEditorWantTabs_Checked,
         [](EditorControl *e) { return e->wantTabs(); }},
        {"gutter", Settings::chkEditorShowGutter_Checked,
         [](EditorControl *e) { return e->gutterVisible(); }},
    };
    TMainChildForm *form = makeForm();
    for (const Case &c : cases) {
        // Starting with true and coming back to it covers both switches, off and on again,
        // whatever the default is. Each preference is left on for the cases after it.
        for (bool on : {true, false, true}) {
            settings.setValue(c.key, on);
            form->actUpdate();
            EXPECT_EQ(c.readBack(form->EditMemo), on) << c.name << " " << on;
        }
    }
    // Home binds the plain command when smart home is off.
    settings.setValue(Settings::chkEditorSmartHome_Checked, false);
    // A key of 0 means that the command is unbound. Both commands are checked because Home must
    // change hands: if VCHome kept it as well, two commands would claim one key.
    form->actUpdate();
    EXPECT_EQ(form->EditMemo->standardCommands()->find(QsciCommand::Home)->key(), Qt::Key_Home);
    EXPECT_EQ(form->EditMemo->standardCommands()->find(QsciCommand::VCHome)->key(), 0);
}

// Sets values that are easy to tell apart before the form exists, applies them with a single
// actUpdate and reads each one back through the editor.
TEST_F(EditorPreferences, UpdateAppliesLooksAndLayout)
{
    settings.setValue(Settings::intEditorTabWidthUpDownSmall_Position, 7);
    settings.setValue(Settings::edtRightEdgeUpDown_Position, 80);
    // The lowest byte is red, so 0x102030 is red 0x30, green 0x20, blue 0x10, and the check below
    // expects QColor(0x30, 0x20, 0x10). By the same rule 0x00FFFF is yellow and 0x0000FF is red.
    settings.setValue(Settings::colEditorBackground_SelectedColor, 0x102030); // BGR
    settings.setValue(Settings::chkEditorActiveLine_Checked, true);
    settings.setValue(Settings::colEditorActiveLineColor_SelectedColor, 0x00FFFF);
    settings.setValue(Settings::colEditorEdgeColor_SelectedColor, 0x0000FF);
    settings.setValue(Settings::colEditorGutter_SelectedColor, 0xEEDDCC);
    settings.setValue(Settings::FontDialog1_Font,
                      TSettingsFont{QStringLiteral("DejaVu Sans Mono"), 14, 0, "fsBold"});
    settings.setValue(Settings::FontDialogGutter_Font,
                      TSettingsFont{QStringLiteral("DejaVu Sans Mono"), 7, 0xFF, QString()});
    // These are list positions, not Scintilla constants: entry 0 becomes the block caret while
    // inserting, entry 3 the line caret while overwriting. In the selection list entry 0 is column
    // selection and entry 2 the normal one.
    settings.setValue(Settings::selEditorInsertCaret_ItemIndex, 0);
    settings.setValue(Settings::selEditorOverwriteCaret_ItemIndex, 3);
    settings.setValue(Settings::cbSelectionMode_ItemIndex, 0);
    TMainChildForm *form = makeForm();
    form->actUpdate();
    EditorControl *e = form->EditMemo;

    EXPECT_EQ(e->tabWidth(), 7);
    EXPECT_EQ(e->rightEdge(), 80);
    EXPECT_EQ(e->edgeMode(), QsciScintilla::EdgeLine);
    EXPECT_EQ(e->backgroundColour(), QColor(0x30, 0x20, 0x10));
    EXPECT_EQ(e->paper(), QColor(0x30, 0x20, 0x10));
    EXPECT_EQ(e->activeLineColour(), QColor(Qt::yellow));
    EXPECT_EQ(e->edgeColor(), QColor(Qt::red));
    EXPECT_EQ(e->gutterColour(), QColor(0xCC, 0xDD, 0xEE));
    EXPECT_EQ(e->font().pointSize(), 14);
    EXPECT_TRUE(e->font().bold());
    EXPECT_EQ(e->gutterFont().pointSize(), 7);
    EXPECT_EQ(e->selectMode(), EditorControl::ColumnSelection);
    // SendScintilla returns a long, so the constant is cast to give EXPECT_EQ two values of the
    // same type.
    EXPECT_EQ(e->SendScintilla(Sci::SCI_GETCARETSTYLE), long(Sci::CARETSTYLE_BLOCK));
    // Insert toggles overwrite: the caret changes shape with it.
    sendKey(e, Qt::Key_Insert);
    ASSERT_TRUE(e->overwriteMode());
    EXPECT_EQ(e->SendScintilla(Sci::SCI_GETCARETSTYLE), long(Sci::CARETSTYLE_LINE));

    // Switched off again, the active line loses its colour; the edge goes with 0.
    settings.setValue(Settings::chkEditorActiveLine_Checked, false);
    settings.setValue(Settings::edtRightEdgeUpDown_Position, 0);
    settings.setValue(Settings::cbSelectionMode_ItemIndex, 2);
    form->actUpdate();
    // An invalid QColor stands for "no colour", which is different from black or from the
    // background colour.
    EXPECT_FALSE(e->activeLineColour().isValid());
    EXPECT_EQ(e->edgeMode(), QsciScintilla::EdgeNone);
    EXPECT_EQ(e->selectMode(), EditorControl::NormalSelection);
    // Normal mode again: plain caret moves do not select.
    e->setAllText(QStringLiteral("abc"));
    e->setCaret(0, 0);
    // In column mode a caret move could extend the selection, so a plain Right that selects
    // nothing shows that the mode has really been left, not just that selectMode reports it.
    sendKey(e, Qt::Key_Right);
    EXPECT_FALSE(e->hasSelection());
}

// A change of the store reaches open documents without being asked.
TEST_F(EditorPreferences, ChangedPreferencesReachOpenDocuments)
{
    TMainChildForm *form = makeForm();
    settings.setValue(Settings::intEditorTabWidthUpDownSmall_Position, 3);
    settings.setValue(Settings::chkEditorShowSpecialChars_Checked, true);
    // No actUpdate here: running the event loop is all that the test does to let the change
    // arrive.
    QApplication::processEvents();
    EXPECT_EQ(form->EditMemo->tabWidth(), 3);
    EXPECT_TRUE(form->EditMemo->showSpecialChars());
}

// Only the editor's own preferences start an update.
TEST_F(EditorPreferences, OtherSettingsLeaveTheEditorAlone)
{
    TMainChildForm *form = makeForm();
    // The width of 9 is put into the editor only, never into the store, so it serves as a
    // tell-tale: an update would overwrite it with the stored width.
    form->EditMemo->setTabWidth(9);
    // The value is inverted rather than set to a constant, so that the store sees a real change
    // whatever the default is.
    settings.setValue(Settings::chkFilesystemShowFile_Checked,
                      !settings.value(Settings::chkFilesystemShowFile_Checked));
    QApplication::processEvents();
    EXPECT_EQ(form->EditMemo->tabWidth(), 9);
    settings.setValue(Settings::chkEditorSmartEnd_Checked, false);
    QApplication::processEvents();
    // The counterpart: an editor preference does start an update, and the 9 gives way to 4, the
    // width the store holds when none has been set. Without this step the first half would also
    // pass if updates never ran.
    EXPECT_EQ(form->EditMemo->tabWidth(), 4);
}

// A stock lexer's styles follow the editor font and background too.
TEST_F(EditorPreferences, StockLexerFollowsFontAndBackground)
{
    TMainChildForm *form = makeForm();
    form->EditorToolbar->PopupEditorHighlighters->Choose(THighlighterMenu::hmPython);
    // Fetched before the preferences change and used after it, so the test also needs the update
    // to restyle this same lexer instead of putting another in its place.
    QsciLexer *lexer = form->EditMemo->lexer();
    ASSERT_NE(lexer, nullptr);
    ASSERT_EQ(form->EditMemo->highlighterLexer(), nullptr); // a stock lexer
    settings.setValue(Settings::FontDialog1_Font,
                      TSettingsFont{QStringLiteral("DejaVu Sans Mono"), 17, 0, QString()});
    settings.setValue(Settings::colEditorBackground_SelectedColor, 0xF0F0F0);
    form->actUpdate();
    // Style 0 stands in for the rest. The grey has three equal bytes, so byte order plays no part
    // in this check.
    EXPECT_EQ(lexer->font(0).pointSize(), 17);
    EXPECT_EQ(lexer->paper(0), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(form->EditMemo->backgroundColour(), QColor(0xF0, 0xF0, 0xF0));
}

TEST_F(EditorPreferences, EditingBehaviour)
{
    TMainChildForm *form = makeForm();
    EditorControl *e = form->EditMemo;
    form->show();

    // Group undo on: typing is one undo step; off: one step per character.
    for (bool group : {true, false}) {
        // The preference is applied before the text is cleared and typed, because it decides how
        // the coming keystrokes are grouped. After "abc" one undo leaves nothing when grouped and
        // "ab" when not.
        settings.setValue(Settings::chkEditorGroupUndo_Checked, group);
        form->actUpdate();
        e->setAllText(QString());
        type(e, QStringLiteral("abc"));
        e->undo();
        EXPECT_EQ(e->allText(), group ? QString() : QStringLiteral("ab")) << group;
    }

    // Smart end: first behind the text, then behind the trailing blanks.
    e->setAllText(QStringLiteral("code   "));
    e->setCaret(0, 0);
    sendKey(e, Qt::Key_End);
    EXPECT_EQ(e->caretColumn(), 4);
    sendKey(e, Qt::Key_End);
    EXPECT_EQ(e->caretColumn(), 7);
    sendKey(e, Qt::Key_End);
    EXPECT_EQ(e->caretColumn(), 4);

    // Without wanted tabs, Tab leaves the editor's text alone.
    settings.setValue(Settings::chkEditorWantTabs_Checked, false);
    form->actUpdate();
    e->setAllText(QStringLiteral("x"));
    sendKey(e, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    EXPECT_EQ(e->allText(), QStringLiteral("x"));
    settings.setValue(Settings::chkEditorWantTabs_Checked, true);
    form->actUpdate();
    e->setCaret(0, 1);
    sendKey(e, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    // Only a difference is asked for, since whether a tab character or blanks are inserted depends
    // on other preferences.
    EXPECT_NE(e->allText(), QStringLiteral("x"));
}

TEST_F(EditorPreferences, BracketIndentation)
{
    settings.setValue(Settings::chkTabsToSpaces_Checked, true);
    settings.setValue(Settings::intEditorTabWidthUpDownSmall_Position, 4);
    TMainChildForm *form = makeForm();
    form->actUpdate();
    EditorControl *e = form->EditMemo;
    e->setIndentationWidth(0); // the tab width

    // Enter between "{" and "}": three lines, the caret one tab stop deeper in the
    // middle.
    e->setAllText(QStringLiteral("  if (x) {}"));
    // Column 10 lies between the braces: two blanks, "if (x) " and "{" come before it. The
    // indentation of 2 grows to the next tab stop, column 4, and not to 2 + 4 = 6, while the
    // closing brace returns to column 2.
    e->setCaret(0, 10);
    type(e, QStringLiteral("\n"));
    EXPECT_EQ(e->allText(), QStringLiteral("  if (x) {\n    \n  }"));
    EXPECT_EQ(e->caretLine(), 1);
    EXPECT_EQ(e->caretColumn(), 4);
    // One undo removes the indentation and the extra line together.
    e->undo();
    // The text had two line breaks after Enter. One is left because the Enter itself is an undo
    // step of its own.
    EXPECT_EQ(e->allText().count(QLatin1Char('\n')), 1);

    // Behind a "{" at the end of a line: one step deeper.
    e->setAllText(QStringLiteral("function f() {"));
    e->setCaret(0, 14);
    type(e, QStringLiteral("\nx"));
    EXPECT_EQ(e->allText(), QStringLiteral("function f() {\n    x"));

    // Off: only the editor's own auto indentation.
    settings.setValue(Settings::chkEditorAutoIndentBracket_Checked, false);
    e->setAllText(QStringLiteral("  a {"));
    e->setCaret(0, 5);
    type(e, QStringLiteral("\n"));
    EXPECT_EQ(e->allText(), QStringLiteral("  a {\n  "));
}

TEST_F(EditorPreferences, AutoCorrectionWhileTyping)
{
    apptest::writeFile(dir.filePath("AutoCorrect.dat"),
                       "teh\tthe\r\nrecieve\treceive\r\n(c)\t\xC2\xA9\r\n");
    TMainChildForm *form = makeForm();
    form->actUpdate();
    EditorControl *e = form->EditMemo;
    ASSERT_EQ(form->acrAutoCorrect->List().Entries().size(), 3u);

    // A word is corrected when the character that ends it is typed: blank, full stop or line
    // break. The replacement takes over the case pattern, so "Teh" gives "The" and "TEH" gives
    // "THE". "tehx" stays because only whole words count.
    type(e, QStringLiteral("teh Teh TEH tehx, recieve.\n(c) "));
    EXPECT_EQ(e->allText(), QString::fromUtf8("the The THE tehx, receive.\n\xC2\xA9 "));
    EXPECT_EQ(e->caretLine(), 1);
    // The line shows two characters but the column is 3: columns count UTF-8 bytes, two for the
    // sign and one for the blank.
    EXPECT_EQ(e->caretColumn(), 3); // behind "© "

    // Case kept as typed without "maintain case"; exact case only without "ignore case".
    settings.setValue(Settings::chkEditorAutoCorrectMaintainCase_Checked, false);
    form->actUpdate();
    e->setAllText(QString());
    // Case is still ignored when looking the word up, so "Teh" is found, but the replacement now
    // comes out as it stands in the list.
    type(e, QStringLiteral("Teh "));
    EXPECT_EQ(e->allText(), QStringLiteral("the "));
    settings.setValue(Settings::chkEditorAutoCorrectIgnoreCase_Checked, false);
    form->actUpdate();
    e->setAllText(QString());
    // With an exact match required, "Teh" is no longer found and only the second word changes.
    type(e, QStringLiteral("Teh teh "));
    EXPECT_EQ(e->allText(), QStringLiteral("Teh the "));

    // Disabled: nothing changes.
    settings.setValue(Settings::chkEditorAutoCorrectEnabled_Checked, false);
    form->actUpdate();
    e->setAllText(QString());
    type(e, QStringLiteral("teh "));
    EXPECT_EQ(e->allText(), QStringLiteral("teh "));
}

// With "correct on mouse down", clicking away finishes the word behind the caret.
TEST_F(EditorPreferences, AutoCorrectionOnMouseDown)
{
    apptest::writeFile(dir.filePath("AutoCorrect.dat"), "teh\tthe\n");
    TMainChildForm *form = makeForm();
    form->show();
    EditorControl *e = form->EditMemo;
    for (bool onMouseDown : {false, true}) {
        settings.setValue(Settings::chkEditorAutoCorrectCorrectOnMouseDown_Checked, onMouseDown);
        form->actUpdate();
        e->setAllText(QString());
        // Nothing is typed behind the word, so it is still uncorrected when the mouse goes down;
        // the two rounds differ only in what the click does.
        type(e, QStringLiteral("teh"));
        QMouseEvent click(QEvent::MouseButtonPress, QPointF(200, 100), QPointF(200, 100),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // A scroll area gets its mouse events through the viewport, so the click goes there and
        // not to the editor itself. The point lies well away from the short word.
        QApplication::sendEvent(e->viewport(), &click);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(200, 100), QPointF(200, 100),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        // The button is let go so that the next round does not start in the middle of a drag.
        QApplication::sendEvent(e->viewport(), &release);
        EXPECT_EQ(e->allText(), onMouseDown ? QStringLiteral("the") : QStringLiteral("teh"));
    }
}

TEST_F(EditorPreferences, AutoCorrectAllKeepsTheCaret)
{
    apptest::writeFile(dir.filePath("AutoCorrect.dat"), "teh\tthe\nadn\tand\n");
    TMainChildForm *form = makeForm();
    form->actUpdate();
    EditorControl *e = form->EditMemo;
    // Brackets, commas and line ends bound a word, so four words change. "tehadn" contains both
    // wrong forms but is one word and stays. Wrong and right forms have equal length, so the caret
    // keeps its column as well as its line.
    e->setAllText(QStringLiteral("teh cat adn\n(teh) dog, adn tehadn"));
    e->setCaret(1, 3);
    form->actAutoCorrectAll();
    EXPECT_EQ(e->allText(), QStringLiteral("the cat and\n(the) dog, and tehadn"));
    EXPECT_EQ(e->caretLine(), 1);
    EXPECT_EQ(e->caretColumn(), 3);
    // One undo takes back all four replacements, so they have to form a single step.
    e->undo();
    EXPECT_EQ(e->allText(), QStringLiteral("teh cat adn\n(teh) dog, adn tehadn"));
}

TEST_F(EditorPreferences, AutoCompletionExpandsAtTheCaretMark)
{
    // The character references are carriage return and line feed, written this way because plain
    // line breaks in an XML attribute would be read as blanks. The bar marks where the caret goes
    // and is not inserted.
    apptest::writeFile(dir.filePath("autocomplete.xml"),
                       "<autocomplete>"
                       "<item name=\"fe\" result=\"foreach ($a as $v) {&#13;&#10;    |&#13;&#10;}\"/>"
                       "<item name=\"&lt;b&gt;\" result=\"&lt;b&gt;|&lt;/b&gt;\"/>"
                       "<item name=\"nm\" result=\"no mark\"/>"
                       "</autocomplete>");
    TMainChildForm *form = makeForm();
    form->actUpdate();
    EditorControl *e = form->EditMemo;
    ASSERT_EQ(form->AutoComplete->Shortcut(), QKeySequence(QStringLiteral("Ctrl+J")));

    // Lines after the first take the indentation of the caret line.
    e->setAllText(QStringLiteral("  fe"));
    e->setCaret(0, 4);
    sendKey(e, Qt::Key_J, Qt::ControlModifier);
    // The caret line is indented by 2, which is added to the template's own 4 blanks: the caret
    // lands in column 6. The closing brace has none of its own and gets just the 2.
    EXPECT_EQ(e->allText(), QStringLiteral("  foreach ($a as $v) {\n      \n  }"));
    EXPECT_EQ(e->caretLine(), 1);
    EXPECT_EQ(e->caretColumn(), 6);

    // A name made of symbols, typed right after other text.
    e->setAllText(QStringLiteral("x=<b>"));
    e->setCaret(0, 5);
    // Called directly instead of through the shortcut, since the return value tells whether a name
    // was found. Here "<b>" must be recognised as the end of "x=<b>", and the caret stops at 2 + 3
    // = 5, between the tags.
    EXPECT_TRUE(form->AutoComplete->Execute());
    EXPECT_EQ(e->allText(), QStringLiteral("x=<b></b>"));
    EXPECT_EQ(e->caretColumn(), 5);

    // No mark: the caret ends behind the text. Unknown names change nothing.
    e->setAllText(QStringLiteral("nm"));
    e->setCaret(0, 2);
    EXPECT_TRUE(form->AutoComplete->Execute());
    EXPECT_EQ(e->caretColumn(), 7);
    e->setAllText(QStringLiteral("zz"));
    e->setCaret(0, 2);
    EXPECT_FALSE(form->AutoComplete->Execute());
    EXPECT_EQ(e->allText(), QStringLiteral("zz"));
}

// The main window's preference application reaches every open document, with the
// lists read again from the settings folder.
TEST_F(EditorPreferences, MainWindowAppliesChangesToEveryDocument)
{
    TMainForm main(dir.path() + QLatin1Char('/'));
    // The documents take their store from here, so it has to be set before the first NewExecute.
    main.Documents->SetSettings(&settings);
    TMainChildForm *a = main.Documents->NewExecute();
    TMainChildForm *b = main.Documents->NewExecute();
    // Neither list file exists yet. The empty lists prove that the entries found later come from
    // actSetChanges and not from the start.
    EXPECT_TRUE(a->acrAutoCorrect->List().Entries().empty());
    EXPECT_TRUE(main.AutoCompleteLoad.isEmpty());

    apptest::writeFile(dir.filePath("AutoCorrect.dat"), "teh\tthe\n");
    apptest::writeFile(dir.filePath("autocomplete.xml"),
                       "<autocomplete><item name=\"x\" result=\"y\"/></autocomplete>");
    main.actSetChanges();
    for (TMainChildForm *form : {a, b}) {
        EXPECT_EQ(form->acrAutoCorrect->List().Entries().size(), 1u);
        // The list is kept as flat lines: a heading in brackets with the item's name, followed by
        // its result text.
        EXPECT_EQ(form->AutoComplete->AutoCompleteList(), QStringList({"[x | ]", "y"}));
    }
    EXPECT_EQ(main.AutoCompleteLoad, QStringList({"[x | ]", "y"}));
}

// Loading the settings again also reads the portable corrections and puts the caret
// at the start of an unmodified text.
TEST_F(EditorPreferences, LoadSettingsResetsTheEditor)
{
    QTemporaryDir program;
    // The fixture looks after SettingsFolder only, so this second global is saved and restored by
    // the test itself.
    const QString oldProgram = ProgramFolder;
    ProgramFolder = program.path() + QLatin1Char('/');
    QDir(program.path()).mkpath(QStringLiteral("User"));
    apptest::writeFile(program.filePath("User/AutoCorrect.dat"), "adn\tand\n");
    TMainChildForm *form = makeForm();
    form->EditMemo->setAllText(QStringLiteral("some text"));
    form->EditMemo->setSelectionPositions(2, 6);
    // The flag, like the selection above, is set so that the reset has something to undo.
    form->EditMemo->setModifiedFlag(true);
    form->actLoadSettings();
    // Put back before the checks, right after the one call that needs it. The list checked last
    // can come only from the program folder, as no correction file was written to the settings
    // folder.
    ProgramFolder = oldProgram;
    EXPECT_FALSE(form->EditMemo->modified());
    EXPECT_FALSE(form->EditMemo->hasSelection());
    EXPECT_EQ(form->EditMemo->caretColumn(), 0);
    EXPECT_EQ(form->acrAutoCorrect->List().Lines(), QStringList({"adn\tand"}));
}

} // namespace
