/*
 * Drives the snippet and template panels inside a real main window, from the XML files in a
 * temporary user folder to the text in an editor. The fixture writes both files, registers the
 * tools part, creates the window and finds the two frames, which are instances of the same class.
 * Tests then focus a node and fire actions, signals, keys or drops, while scripted prompts stand
 * in for the message, input and file boxes. Because the files are read at creation and written
 * when the window is destroyed, tests of saving call destroy() and create() themselves, in that
 * order around any change to a file.
 */
#include "app/api/documenthost.h"
#include "app/services/services.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "app/ui/newfilecommands.h"
#include "base/programfolders.h"
#include "base/settingsstore.h"
#include "platform/ui/editorcontrol.h"
#include "tools/codetemplatefile.h"
#include "tools/codetemplatemodel.h"
#include "tools/codetemplatetype.h"
#include "tools/ui/codetemplateprompts.h"
#include "tools/ui/frmcodetemplateedit.h"
#include "tools/ui/frmcodetemplatepreview.h"
#include "tools/ui/frmcodetemplates.h"
#include "tools/ui/registertoolspart.h"

#include "apptesthelpers.h"
#include "scriptedanswers.h"
#include "tests/app/scriptedprompts.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Answers the panels' questions from scripts and keeps what they showed.
struct ScriptedTemplatePrompts : ICodeTemplatePrompts
{
    // Unscripted confirmations are answered with yes; a test that wants a refusal has to queue
    // false.
    testsupport::ScriptedAnswers<bool> confirm{{}, true, {}};
    testsupport::ScriptedAnswers<QString> openName;
    testsupport::ScriptedAnswers<QString> saveName;
    testsupport::ScriptedAnswers<QString> input; // null: keep the initial text
    QStringList errors;
    QStringList warnings;
    // Checked by each question: the window that asks must be showing.
    std::function<void()> onInput;

    // The hook runs before the answer is taken, so it sees the windows as they are while the
    // question is open. The box always reports OK; a cancelled input cannot be scripted here.
    bool InputQuery(const QString &, const QString &prompt, QString &value) override
    {
        if (onInput)
            onInput();
        const QString a = input.answer(prompt);
        if (!a.isNull())
            value = a;
        return true;
    }
    bool Confirm(const QString &q) override { return confirm.answer(q); }
    void ShowError(const QString &text) override { errors << text; }
    void ShowWarning(const QString &text) override { warnings << text; }
    QString OpenFileName() override { return openName.answer(QStringLiteral("open")); }
    QString SaveFileName() override { return saveName.answer(QStringLiteral("save")); }
};

// The tree most tests start from: the folder "HTML" with "bold" and the empty folder "Sub", then
// the items "plain" and "lines". In "lines" the &#13; is a character reference, so the carriage
// return survives XML line-end handling and the loaded text has CR LF between "é1" and "€".
const QByteArray kSnippets = R"(<?xml version="1.0" encoding="UTF-8"?>
<codeTemplates><childs>
  <node name="HTML" isFolder="True" hlType=""><data/><childs>
    <node name="bold" isFolder="False" hlType="HTML">
      <data>&lt;b&gt;[[cursor]]&lt;/b&gt;</data><childs/></node>
    <node name="Sub" isFolder="True" hlType=""><data/><childs/></node>
  </childs></node>
  <node name="plain" isFolder="False" hlType="PHP"><data>/*x*/</data><childs/></node>
  <node name="lines" isFolder="False" hlType="PHP"><data>é1&#13;
€[[cursor]]2</data><childs/></node>
</childs></codeTemplates>
)";

// One item for each way a language can resolve: "php" differs in case from the registered "PHP",
// "Cobol" is not registered, and the last has no language.
const QByteArray kTemplates = R"(<?xml version="1.0" encoding="UTF-8"?>
<codeTemplates><childs>
  <node name="php class" isFolder="False" hlType="php"><data>&lt;?php&#13;
class [[cursor]]&#13;
</data><childs/></node>
  <node name="nowhere" isFolder="False" hlType="Cobol"><data>x</data><childs/></node>
  <node name="none" isFolder="False" hlType=""><data>y</data><childs/></node>
</childs></codeTemplates>
)";

// Owns the window, its temporary folder and the scripted prompts. The prompts and the test hooks
// are static pointers or functions of the form classes, so they must be installed before the
// window exists and cleared only after it is gone.
class TemplatePanels : public ::testing::Test
{
protected:
    // The prompts and both files have to be in place before create(), because creating the window
    // already reads the files. Unsaved documents are answered with No, so closing them neither
    // blocks nor saves.
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&documentPrompts);
        documentPrompts.saveChanges.always(IDocumentPrompts::Answer::No);
        TfrmCodeTemplates::SetPrompts(&prompts);
        QDir(dir.path()).mkpath(QStringLiteral("User"));
        apptest::writeFile(userFile("codeSnippets.xml"), kSnippets);
        apptest::writeFile(userFile("codeTemplates.xml"), kTemplates);
        create();
    }
    // The window goes first, while the prompts are still installed, since closing documents may
    // ask about changes. The hooks are cleared last because a test's lambdas refer to its local
    // variables, which no longer exist by now.
    void TearDown() override
    {
        destroy();
        TfrmCodeTemplates::SetPrompts(nullptr);
        TMainChildForm::SetPrompts(nullptr);
        TfrmCodeTemplateEdit::OnShown = nullptr;
        TfrmCodeTemplatePreview::OnExpanded = nullptr;
    }
    // The tools part is registered before Create. Both frame pointers are looked up again each
    // time, as the old frames went with the previous window. A failed assertion here leaves only
    // this function: from SetUp it also skips the test body, but a test that calls create() itself
    // goes on.
    void create()
    {
        form = std::make_unique<TMainForm>(dir.path());
        RegisterToolsPart(*form);
        form->Create({});
        form->show();
        snippets = form->findChild<TfrmCodeTemplates *>(QStringLiteral("frmCodeSnippets"));
        templates = form->findChild<TfrmCodeTemplates *>(QStringLiteral("frmCodeTemplates"));
        ASSERT_NE(snippets, nullptr);
        ASSERT_NE(templates, nullptr);
    }
    // Does nothing when no window exists, so TearDown may follow a test that has already called
    // it. After it the two frame pointers must not be used until create() has run again.
    void destroy()
    {
        if (form)
            form->Documents->CloseAll();
        form.reset();
    }
    // Gives the path inside the temporary folder's "User" directory, where the window looks for
    // both files.
    QString userFile(const char *name) const
    {
        return dir.filePath(QStringLiteral("User/") + QLatin1String(name));
    }
    // The node of a path of names in a frame ("HTML/bold").
    static QModelIndex node(TfrmCodeTemplates *frame, const QString &path)
    {
        QModelIndex at;
        // Walks down one name per level, starting at the root. Among siblings of the same name the
        // last one wins, as the loop does not stop at a match. A name that is not found fails the
        // test but gives an invalid index, so the next name would be searched at the root again.
        for (const QString &name : path.split(QLatin1Char('/'))) {
            QModelIndex found;
            for (int row = 0; row < frame->Model()->rowCount(at); ++row)
                if (frame->Model()->Record(frame->Model()->index(row, 0, at))->Name == name)
                    found = frame->Model()->index(row, 0, at);
            EXPECT_TRUE(found.isValid()) << path.toStdString();
            at = found;
        }
        return at;
    }
    // Lists one level only, in row order; the default parent is the root.
    static QStringList names(TfrmCodeTemplates *frame, const QModelIndex &parent = {})
    {
        QStringList list;
        for (int row = 0; row < frame->Model()->rowCount(parent); ++row)
            list << frame->Model()->Record(frame->Model()->index(row, 0, parent))->Name;
        return list;
    }
    // Looks through all children of the window and returns the first with that object name. The
    // check is not fatal, so a wrong name is reported just before the caller uses the null
    // pointer.
    QAction *action(const char *name) const
    {
        auto *a = form->findChild<QAction *>(QLatin1String(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    // A new plain document holding text, active.
    EditorControl *newDocument(const QString &text)
    {
        TMainChildForm *doc =
            form->findChild<TNewFileCommands *>()->NewFile(QStringLiteral("btn_newfile_none"));
        EXPECT_NE(doc, nullptr);
        doc->EditMemo->setAllText(text);
        return doc->EditMemo;
    }
    // Positions count from the start of the document; the callers use plain ASCII text, where
    // characters and bytes agree.
    static void select(EditorControl *editor, int from, int to)
    {
        editor->setSelectionPositions(from, to);
    }
    // Scintilla's own position, in bytes from the start of the document, not a line and column.
    static long caret(EditorControl *editor)
    {
        return editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    }

    // Declared ahead of the window, as are the prompts: members are destroyed in reverse order, so
    // the folder and the prompts outlive it.
    QTemporaryDir dir;
    ScriptedPrompts documentPrompts;
    ScriptedTemplatePrompts prompts;
    std::unique_ptr<TMainForm> form;
    TfrmCodeTemplates *snippets = nullptr;
    TfrmCodeTemplates *templates = nullptr;
};

} // namespace

// The two panels are docks of the window with their View items, toolbars and
// context menus; the window's creation read both files and registered the
// twelve languages.
TEST_F(TemplatePanels, PanelsAreReachableFromTheWindow)
{
    const std::pair<const char *, const char *> docks[] = {
        {"frmDockCodeSnippets", "itemTabSnippets"},
        {"frmDockTemplates", "itemTabTemplate"},
    };
    for (const auto &[dockName, itemName] : docks) {
        auto *dock = form->findChild<QDockWidget *>(QLatin1String(dockName));
        ASSERT_NE(dock, nullptr) << dockName;
        // The action is triggered below only after it is known to be enabled, because triggering a
        // disabled QAction has no effect.
        QAction *item = action(itemName);
        ASSERT_TRUE(item->isEnabled()) << itemName;
        // Its own close button: the snippets item only ever shows its panel.
        if (item->isChecked())
            dock->close();
        EXPECT_FALSE(dock->isVisible());
        item->trigger();
        EXPECT_TRUE(dock->isVisible()) << dockName;
        // The dock must hold a frame, not just exist under the right name.
        EXPECT_NE(dock->findChild<TfrmCodeTemplates *>(), nullptr);
    }
    EXPECT_EQ(form->findChild<QDockWidget *>("frmDockCodeSnippets")->windowTitle(),
              QStringLiteral("Code Snippets"));
    EXPECT_EQ(form->findChild<QDockWidget *>("frmDockTemplates")->windowTitle(),
              QStringLiteral("Templates"));

    EXPECT_EQ(names(snippets), QStringList({"HTML", "plain", "lines"}));
    EXPECT_EQ(names(templates), QStringList({"php class", "nowhere", "none"}));

    QStringList languages;
    for (const TCodeTemplateHLType &l : TCodeTemplateType::GetLanguages()) {
        languages << l.Name;
        // Each registered language needs both a highlighter and a callback for new documents; the
        // test of opening templates depends on the second.
        EXPECT_TRUE(l.Highlighter && l.OnNewDocument) << l.Name.toStdString();
    }
    // The order counts too: the item editor's type box is expected to start at "PHP".
    EXPECT_EQ(languages, QStringList({"PHP", "HTML", "CSS", "XML", "JavaScript", "VBScript", "SQL",
                                      "PERL", "Java", "Ruby", "Python", "C#"}));

    // Hidden actions and separators are left out, so the lists compare just what a user could
    // pick.
    const auto captions = [](const QList<QAction *> &actions) {
        QStringList list;
        for (QAction *a : actions)
            if (a->isVisible() && !a->isSeparator())
                list << a->text();
        return list;
    };
    EXPECT_EQ(captions(snippets->popCodeTemplates->actions()),
              QStringList({"Insert", "Edit", "New folder", "New snippet", "Import / Export",
                           "Rename", "Delete"}));
    EXPECT_EQ(captions(templates->popCodeTemplates->actions()),
              QStringList({"New document", "Edit", "Add folder", "Add item", "Import / Export",
                           "Rename", "Delete"}));
    EXPECT_EQ(captions(snippets->popImportExport->actions()),
              QStringList({"Import to selected...", "Export selected...", "Load from file...",
                           "Save to file..."}));
    auto *snippetBar = form->findChild<QToolBar *>("tbSnippets");
    auto *templateBar = form->findChild<QToolBar *>("tbTemplates");
    ASSERT_TRUE(snippetBar && templateBar);
    EXPECT_EQ(snippetBar->windowTitle(), QStringLiteral("Snippets"));
    EXPECT_EQ(templateBar->windowTitle(), QStringLiteral("Templates"));
    EXPECT_EQ(captions(snippetBar->actions()), QStringList({"Insert", "New folder", "New snippet",
                                                            "Edit", "Delete", "Import/export"}));
    EXPECT_EQ(captions(templateBar->actions()), QStringList({"Insert", "Add folder", "Add template",
                                                             "Edit", "Delete", "Import/export"}));
    // Asked relative to the frame, so the answer reflects the toolbar's own hidden state and not
    // whether the dock around it happens to be showing.
    EXPECT_FALSE(snippets->ToolBar->isVisibleTo(snippets));
}

// What each focus enables; "Add folder" on an item does nothing.
TEST_F(TemplatePanels, ActionsFollowTheFocusedNode)
{
    struct Case
    {
        const char *focus; // "" for none
        // add covers both new folder and new item, import needs a focused folder, and any covers
        // export, edit, delete and rename, which need some node. On the item "plain" only the last
        // group is enabled.
        bool add, import, any;
    };
    const Case cases[] = {
        {"", true, false, false},
        {"HTML", true, true, true},
        {"plain", false, false, true},
    };
    for (const Case &c : cases) {
        // An empty path stands for no focus and is turned into an invalid index here, because
        // node() would look for a child with an empty name and fail.
        snippets->SetFocusedNode(*c.focus ? node(snippets, QLatin1String(c.focus)) : QModelIndex());
        EXPECT_EQ(snippets->acCTAddFolder->isEnabled(), c.add) << c.focus;
        EXPECT_EQ(snippets->acCTAddItem->isEnabled(), c.add) << c.focus;
        EXPECT_EQ(snippets->acCTImport->isEnabled(), c.import) << c.focus;
        for (QAction *a :
             {snippets->acCTExport, snippets->acCTEdit, snippets->acCTRemove, snippets->acCTRename})
            EXPECT_EQ(a->isEnabled(), c.any) << c.focus << " " << a->text().toStdString();
    }
    // "Rename" edits the caption in place; the new caption is the name.
    QTreeView *tree = snippets->VST();
    snippets->SetFocusedNode(node(snippets, QStringLiteral("lines")));
    form->activateWindow();
    // Key events and the in-place editor depend on focus, so the window has to be active before
    // the tree takes it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    tree->setFocus();
    snippets->acCTRename->trigger();
    // While a node is being edited, indexWidget returns the editor that the view opened for it; it
    // is null before that.
    ASSERT_TRUE(testsupport::waitFor([&] { return tree->indexWidget(snippets->FocusedNode()); }));
    auto *caption = qobject_cast<QLineEdit *>(tree->indexWidget(snippets->FocusedNode()));
    ASSERT_NE(caption, nullptr);
    caption->setText(QStringLiteral("more lines"));
    int activated = 0;
    QObject::connect(snippets, &TfrmCodeTemplates::NodeActivated, [&] { ++activated; });
    QTest::keyClick(caption, Qt::Key_Return);
    // Waited for rather than checked at once, since the new name may reach the model only after
    // events have been processed.
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return snippets->GetSelectedTemplate()->Name == QStringLiteral("more lines"); }));
    // The Enter that ends the editing is no command of the tree.
    EXPECT_EQ(activated, 0);
    // The same key with no editor open does count as a command, which shows that the zero above
    // was not just a signal that is never sent.
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(activated, 1);
    // Puts the old name back, as the lookups below still search for "lines".
    snippets->Model()->setData(snippets->FocusedNode(), QStringLiteral("lines"), Qt::EditRole);

    // A right click focuses the node under the mouse, or none.
    emit tree->customContextMenuRequested(
        tree->visualRect(node(snippets, QStringLiteral("plain"))).center());
    EXPECT_EQ(snippets->GetSelectedTemplate()->Name, QStringLiteral("plain"));
    EXPECT_TRUE(snippets->popCodeTemplates->isVisible());
    snippets->popCodeTemplates->close();
    // A point two pixels above the bottom of the viewport, below the last row as long as the small
    // tree does not fill the view. No node is there, so the focus is cleared.
    emit tree->customContextMenuRequested(QPoint(5, tree->viewport()->height() - 2));
    EXPECT_EQ(snippets->GetSelectedTemplate(), nullptr);
    snippets->popCodeTemplates->close();

    // A middle click selects too.
    QTest::mouseClick(tree->viewport(), Qt::MiddleButton, Qt::NoModifier,
                      tree->visualRect(node(snippets, QStringLiteral("lines"))).center());
    EXPECT_EQ(snippets->GetSelectedTemplate()->Name, QStringLiteral("lines"));

    // Typing finds a node anywhere, in collapsed folders too.
    tree->setFocus();
    // The focus is on "lines" and "bold" sits inside the folder "HTML", so the search must go both
    // beyond the current node and below the top level.
    QTest::keyClicks(tree, QStringLiteral("bo"));
    ASSERT_NE(snippets->GetSelectedTemplate(), nullptr);
    EXPECT_EQ(snippets->GetSelectedTemplate()->Name, QStringLiteral("bold"));
    // Waits until the view's typing interval has run out, so that "LI" starts a new search. Typed
    // sooner, the letters would be added to "bo" and match nothing. The capitals also show that
    // case is ignored.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(tree, QStringLiteral("LI"));
    EXPECT_EQ(snippets->GetSelectedTemplate()->Name, QStringLiteral("lines"));

    snippets->SetFocusedNode(node(snippets, QStringLiteral("plain")));
    // Called directly because the action is disabled on an item; triggering it would not reach the
    // method's own check of the focused node.
    snippets->AddFolder();
    EXPECT_EQ(names(snippets), QStringList({"HTML", "plain", "lines"}));
    snippets->SetFocusedNode(node(snippets, QStringLiteral("HTML")));
    snippets->AddFolder();
    EXPECT_EQ(names(snippets, node(snippets, QStringLiteral("HTML"))),
              QStringList({"bold", "Sub", "New folder"}));
    // Delete asks first; No keeps the node.
    prompts.confirm.then({false, true});
    snippets->SetFocusedNode(node(snippets, QStringLiteral("plain")));
    snippets->acCTRemove->trigger();
    // The first scripted answer was No, so "plain" is still there and still focused for the second
    // try.
    EXPECT_EQ(names(snippets), QStringList({"HTML", "plain", "lines"}));
    snippets->acCTRemove->trigger();
    EXPECT_EQ(names(snippets), QStringList({"HTML", "lines"}));
    EXPECT_EQ(prompts.confirm.asked, QStringList({"Are your sure?", "Are your sure?"}));
}

// A bold tag around a cursor marker wraps the selected word, the caret after
// the word; one undo gives the text back.
TEST_F(TemplatePanels, SnippetWrapsTheSelectionAsOneUndoStep)
{
    EditorControl *editor = newDocument(QStringLiteral("hello world!"));
    // Positions 6 to 11 hold "world".
    select(editor, 6, 11);
    snippets->SetFocusedNode(node(snippets, QStringLiteral("HTML/bold")));
    action("frmCodeSnippetsInsert")->trigger();
    EXPECT_EQ(editor->allText(), QStringLiteral("hello <b>world</b>!"));
    // The caret is 6 for "hello ", 3 for "<b>" and 5 for "world", which makes 14, just before
    // "</b>".
    EXPECT_EQ(caret(editor), 14);
    EXPECT_FALSE(editor->hasSelection());
    // A single undo must bring back the text, so removing the selection and inserting the snippet
    // have to form one step.
    editor->undo();
    EXPECT_EQ(editor->allText(), QStringLiteral("hello world!"));
}

// Without a cursor marker the selection goes before the snippet and the caret
// after the selection.
TEST_F(TemplatePanels, SnippetWithoutCursorPutsTheSelectionFirst)
{
    EditorControl *editor = newDocument(QStringLiteral("a sel b"));
    select(editor, 2, 5);
    snippets->SetFocusedNode(node(snippets, QStringLiteral("plain")));
    emit snippets->NodeActivated(); // the double click
    EXPECT_EQ(editor->allText(), QStringLiteral("a sel/*x*/ b"));
    EXPECT_EQ(caret(editor), 5);
}

// The text takes the document's line breaks and the caret lands on the
// marker's line and column whatever the characters' widths.
TEST_F(TemplatePanels, SnippetCaretByLineAndColumnInAnLfDocument)
{
    EditorControl *editor = newDocument(QStringLiteral("ü"));
    editor->setCaret(0, 2); // after the two bytes of ü
    snippets->SetFocusedNode(node(snippets, QStringLiteral("lines")));
    action("frmCodeSnippetsInsert")->trigger();
    // The snippet holds CR LF but the document uses LF, so the break is converted on insertion. A
    // caret taken as a character count from the stored text would be off by the removed carriage
    // return.
    EXPECT_EQ(editor->allText(), QStringLiteral("üé1\n€2"));
    EXPECT_FALSE(editor->text().contains(QLatin1Char('\r')));
    EXPECT_EQ(editor->caretLine(), 1);
    // Columns are byte counts: the marker follows "€" on the second line, which takes three bytes
    // in UTF-8.
    EXPECT_EQ(editor->caretColumn(), 3); // after the three bytes of €
    // A folder inserts nothing.
    snippets->SetFocusedNode(node(snippets, QStringLiteral("HTML")));
    // The action is triggered with a folder focused, and the text must be the same as before.
    action("frmCodeSnippetsInsert")->trigger();
    EXPECT_EQ(editor->allText(), QStringLiteral("üé1\n€2"));
}

// A PHP template opens a new PHP document holding only its expansion; an
// unknown or empty language does nothing.
TEST_F(TemplatePanels, TemplateOpensANewDocumentOfItsLanguage)
{
    // The item's language is written "php", so opening it also relies on the language lookup
    // ignoring case.
    templates->SetFocusedNode(node(templates, QStringLiteral("php class")));
    emit templates->NodeActivated();
    TMainChildForm *doc = form->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(form->Documents->count(), 1);
    EXPECT_EQ(form->Services().SearchTemplates != nullptr, true);
    // The text's last line break went with the file.
    EXPECT_EQ(doc->EditMemo->allText(), QStringLiteral("<?php\nclass "));
    EXPECT_EQ(doc->EditMemo->caretLine(), 1);
    EXPECT_EQ(doc->EditMemo->caretColumn(), 6);
    EXPECT_EQ(doc->findChild<EditorControl *>(), doc->EditMemo);
    EXPECT_EQ(form->findChild<QDockWidget *>("frmDockTemplates") != nullptr, true);
    // The same through the toolbar's "Insert" and the menu's "New document".
    action("frmCodeTemplatesInsert")->trigger();
    action("frmCodeTemplatesNewDocument")->trigger();
    // One document from the activation and one from each action. The focus stayed on "php class",
    // so both actions opened the same template again.
    EXPECT_EQ(form->Documents->count(), 3);
    // "Cobol" has no registered language and the other item has none at all, so the count must
    // stay at three.
    for (const char *name : {"nowhere", "none"}) {
        templates->SetFocusedNode(node(templates, QLatin1String(name)));
        emit templates->NodeActivated();
        EXPECT_EQ(form->Documents->count(), 3) << name;
    }
}

TEST_F(TemplatePanels, TemplateDocumentHasThePhpHighlighter)
{
    // Set before the template is opened, so that the document is created with this setting already
    // off.
    form->Settings().setValue(Settings::cb_intelligent_highlighter_Checked, false);
    templates->SetFocusedNode(node(templates, QStringLiteral("php class")));
    emit templates->NodeActivated();
    ASSERT_NE(form->ActiveDocument(), nullptr);
    // Read through the host interface, which reports the registered name "PHP" and not the "php"
    // written in the template file.
    IHostDocument *doc = form->DocumentHost().ActiveDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Highlighter(), QStringLiteral("PHP"));
}

// Drags move nodes within the tree only onto folders, never into their own
// subtree.
TEST_F(TemplatePanels, DropsInsideTheTree)
{
    TCodeTemplateModel *model = snippets->Model();
    // mimeData returns a new object that the caller owns, as a drag would, so it is held by a
    // smart pointer.
    std::unique_ptr<QMimeData> html(model->mimeData({node(snippets, QStringLiteral("HTML"))}));
    const QModelIndex sub = node(snippets, QStringLiteral("HTML/Sub"));
    // Row and column -1 with a valid parent mean a drop onto that node itself. "Sub" lies inside
    // "HTML", so accepting the move would make the folder its own descendant.
    EXPECT_FALSE(model->canDropMimeData(html.get(), Qt::MoveAction, -1, -1, sub));
    EXPECT_FALSE(model->dropMimeData(html.get(), Qt::MoveAction, -1, -1, sub));
    EXPECT_EQ(names(snippets), QStringList({"HTML", "plain", "lines"}));
    // Onto an item refused, above or below it accepted.
    std::unique_ptr<QMimeData> bold(model->mimeData({node(snippets, QStringLiteral("HTML/bold"))}));
    EXPECT_FALSE(model->canDropMimeData(bold.get(), Qt::MoveAction, -1, -1,
                                        node(snippets, QStringLiteral("plain"))));
    // Row 2 under the root lies between "plain" and "lines". The node leaves "HTML" and takes that
    // place, which the next check shows.
    EXPECT_TRUE(model->dropMimeData(bold.get(), Qt::MoveAction, 2, 0, {}));
    EXPECT_EQ(names(snippets), QStringList({"HTML", "plain", "bold", "lines"}));
    // The view's own removal after a move finds nothing to remove.
    EXPECT_FALSE(model->removeRows(0, 1, {}));
}

// A snippet dragged onto the document's editor lands at the drop point; a
// folder or a template is refused.
TEST_F(TemplatePanels, SnippetDroppedOnTheEditor)
{
    EditorControl *editor = newDocument(QStringLiteral("ab"));
    editor->setCaret(0, 0);
    // The position between "a" and "b". It is turned into pixels below because drop events carry a
    // point and not a text position.
    const long at = editor->positionAt(0, 1);
    const QPoint point(
        int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, at)),
        int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, at)) + 2);
    // A drag entering the editor, then moving over it or dropped there, as the
    // window system delivers them; true when the last one was accepted.
    const auto dropOn = [&](TfrmCodeTemplates *frame, const QString &path, QEvent::Type type) {
        // The events only point to this data, so it has to live until the last one has been
        // delivered.
        std::unique_ptr<QMimeData> data(frame->Model()->mimeData({node(frame, path)}));
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(point, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        // Each event is set to ignored before it is sent, so an accepted one can only have been
        // accepted by the editor's handling.
        enter.ignore();
        QApplication::sendEvent(editor->viewport(), &enter);
        // A window system sends no move or drop to a target that refused the enter event, so the
        // sequence ends here.
        if (!enter.isAccepted())
            return false;
        if (type == QEvent::DragMove) {
            QDragMoveEvent move(point, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
            move.ignore();
            QApplication::sendEvent(editor->viewport(), &move);
            return move.isAccepted();
        }
        QDropEvent drop(QPointF(point), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        drop.ignore();
        QApplication::sendEvent(editor->viewport(), &drop);
        return drop.isAccepted();
    };
    // The folder and the template come first: one has no text to insert, and the other belongs to
    // the panel that opens documents.
    EXPECT_FALSE(dropOn(snippets, QStringLiteral("HTML"), QEvent::DragMove));
    EXPECT_FALSE(dropOn(templates, QStringLiteral("php class"), QEvent::DragMove));
    EXPECT_TRUE(dropOn(snippets, QStringLiteral("plain"), QEvent::DragMove));
    // The move above was accepted without changing the text; only this drop inserts, which is why
    // the snippet appears once.
    EXPECT_TRUE(dropOn(snippets, QStringLiteral("plain"), QEvent::Drop));
    EXPECT_EQ(editor->allText(), QStringLiteral("a/*x*/b"));
    EXPECT_FALSE(dropOn(snippets, QStringLiteral("HTML"), QEvent::Drop));
    EXPECT_EQ(editor->allText(), QStringLiteral("a/*x*/b"));
}

// "Load from file..." asks first; a file that cannot be read keeps the tree.
TEST_F(TemplatePanels, LoadFromFileAsksAndKeepsTheTreeOnABadFile)
{
    // Cut off in the middle of a tag, so it cannot be parsed as XML.
    const QString bad = dir.filePath("bad.xml");
    apptest::writeFile(bad, "<codeTemplates><childs><node name=\"x\"");
    prompts.confirm.then({false});
    snippets->acCTImportAll->trigger();
    EXPECT_EQ(prompts.confirm.asked,
              QStringList({"You are about to replace/delete your existing snippet structure. "
                           "Are you sure you want to continue?"}));
    // Refusing the confirmation must end the command before the file box opens.
    EXPECT_TRUE(prompts.openName.asked.isEmpty());

    prompts.confirm.then({true});
    prompts.openName.then({bad});
    snippets->acCTImportAll->trigger();
    EXPECT_EQ(prompts.errors, QStringList({"Invalid XML file!"}));
    EXPECT_EQ(names(snippets), QStringList({"HTML", "plain", "lines"}));

    // A good file replaces the tree.
    const QString good = dir.filePath("good.xml");
    // Exports a single node to get a valid file; loading it into the other panel then shows that
    // both share one format.
    snippets->SetFocusedNode(node(snippets, QStringLiteral("plain")));
    prompts.saveName.then({good});
    snippets->acCTExport->trigger();
    prompts.openName.then({good});
    templates->acCTImportAll->trigger();
    // The confirmation was not scripted and so got the default yes. The wording names templates
    // here and snippets above, although the code is the same class.
    EXPECT_EQ(prompts.confirm.asked.last(),
              QStringLiteral("You are about to replace/delete your existing template "
                             "structure. Are you sure you want to continue?"));
    // The three earlier templates are gone: loading replaces the tree and does not add to it.
    EXPECT_EQ(names(templates), QStringList({"plain"}));

    // "Save to file..." writes the whole tree.
    const QString all = dir.filePath("all.xml");
    prompts.saveName.then({all});
    snippets->acCTExportAll->trigger();
    // Counts the top-level nodes; "bold" and "Sub" are nested in "HTML" and so are not among the
    // three.
    EXPECT_EQ(TCodeTemplateFile::Load(all).size(), 3u);

    // Import to selected goes under the focused folder.
    snippets->SetFocusedNode(node(snippets, QStringLiteral("HTML/Sub")));
    // Two files are queued for the two triggers below: the good one is added under "Sub", and the
    // bad one only raises the second error.
    prompts.openName.then({good, bad});
    snippets->acCTImport->trigger();
    EXPECT_EQ(names(snippets, node(snippets, QStringLiteral("HTML/Sub"))), QStringList({"plain"}));
    snippets->acCTImport->trigger();
    EXPECT_EQ(prompts.errors.size(), 2);
}

// Destroying the window writes both files; a file that could not be read at
// start-up is kept aside first, and the user hears of it once, without a box.
TEST_F(TemplatePanels, FilesAreWrittenAtDestructionAndDamagedOnesKept)
{
    // The record's fields are name, text, folder flag and language. The invalid parent puts it at
    // the root, after the three existing nodes. It also makes the tree differ from its file,
    // without which the file would not be written.
    snippets->Model()->Append(
        {}, {QStringLiteral("added"), QStringLiteral("z"), false, QStringLiteral("CSS")});
    // Closed as the user closes it, then destroyed as the program ends.
    form->close();
    // The files are checked only after this, because closing the window does not yet destroy it.
    destroy();
    for (const char *name : {"codeSnippets.xml", "codeTemplates.xml"}) {
        // Runs the external xmllint, which must be installed, so the output is judged by a parser
        // other than the program's own.
        const testsupport::ProcessResult r = testsupport::run(
            QStringLiteral("xmllint"), {QStringLiteral("--noout"), userFile(name)});
        EXPECT_EQ(r.exitCode, 0) << name << r.err.constData();
    }
    const TCodeTemplateNodes saved = TCodeTemplateFile::Load(userFile("codeSnippets.xml"));
    // The three nodes from the start plus the added one; fatal because the last is read by index.
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_EQ(saved[3]->Data.Name, QStringLiteral("added"));
    EXPECT_EQ(TCodeTemplateFile::Load(userFile("codeTemplates.xml")).size(), 3u);

    const QByteArray damaged = "<codeTemplates><childs><node name=\"lost\"";
    apptest::writeFile(userFile("codeSnippets.xml"), damaged);
    // The damaged file was written while no window existed, so the earlier window's saving could
    // not overwrite it.
    create();
    // One unreadable file leaves its own panel empty and does not affect the other.
    EXPECT_TRUE(names(snippets).isEmpty());
    EXPECT_EQ(names(templates).size(), 3);
    // Told with the start's other damaged files, in the status bar.
    auto *told = form->statusBar()->findChild<QToolButton *>(QStringLiteral("btnDamagedSettings"));
    ASSERT_NE(told, nullptr);
    EXPECT_TRUE(told->toolTip().contains(userFile("codeSnippets.xml.bak")))
        << told->toolTip().toStdString();
    // Lets queued events run first, so that a warning posted for later would be counted as well.
    QApplication::processEvents();
    EXPECT_TRUE(prompts.warnings.isEmpty());
    // The copy is compared byte for byte with the damaged input, and again after the window is
    // destroyed, to show that saving at exit leaves it alone.
    EXPECT_EQ(testsupport::readFile(userFile("codeSnippets.xml.bak")), damaged);
    destroy();
    EXPECT_EQ(testsupport::readFile(userFile("codeSnippets.xml.bak")), damaged);
}

// Files nobody changed keep their bytes: the program does not write them back
// in its own layout at exit.
TEST_F(TemplatePanels, UntouchedFilesKeepTheirBytes)
{
    // The window from SetUp has to be gone before the file is replaced, so that nothing it does at
    // exit can touch the new bytes.
    destroy();
    // The comment, the indentation and the extra spaces between attributes carry no data, so
    // loading and saving the tree would lose them. Only a file that was not written at all can
    // still match.
    const QByteArray own =
        "<?xml version=\"1.0\"?>\n<!-- kept by hand -->\n<codeTemplates>\n  <childs>\n"
        "    <node name=\"hand\"   isFolder=\"False\" hlType=\"PHP\"><data>x</data><childs/>"
        "</node>\n  </childs>\n</codeTemplates>\n";
    apptest::writeFile(userFile("codeSnippets.xml"), own);
    create();
    EXPECT_EQ(names(snippets), QStringList({QStringLiteral("hand")}));
    destroy();
    EXPECT_EQ(testsupport::readFile(userFile("codeSnippets.xml")), own);
    create();
}

// The item editor: its fields, the marker menu and the preview, which asks
// its questions once it shows.
TEST_F(TemplatePanels, ItemEditorAndPreview)
{
    QStringList menu;
    bool previewVisibleWhenAsked = false;
    TfrmCodeTemplatePreview *shownPreview = nullptr;
    QString previewText;
    // Runs once the preview has its text. It must close the dialog, because the click that opened
    // it returns only afterwards and the item editor's script is waiting for that.
    TfrmCodeTemplatePreview::OnExpanded = [&](TfrmCodeTemplatePreview &p) {
        previewText = p.SynEdit->allText();
        EXPECT_EQ(p.SynEdit->caretLine(), 1);
        EXPECT_EQ(p.SynEdit->caretColumn(), 0);
        p.btnClose->click();
    };
    // Runs for every input question. For those from the marker menu the active modal window is the
    // item editor, so the cast gives null; the question asked last comes from the preview, and its
    // result is what remains for the checks.
    prompts.onInput = [&] {
        auto *p = qobject_cast<TfrmCodeTemplatePreview *>(QApplication::activeModalWidget());
        previewVisibleWhenAsked = p && p->isVisible();
        shownPreview = p;
    };
    // Set before the dialog opens, as the hook checks that its editor has picked up both values.
    form->Settings().setValue(Settings::intEditorTabWidthUpDownSmall_Position, 3);
    form->Settings().setValue(Settings::chkTabsToSpaces_Checked, false);
    // Acts as the user while the dialog is open: it fills in the fields, inserts two markers, runs
    // the preview and ends with OK. Without that last click the dialog would stay open and the
    // action that opened it would not return.
    TfrmCodeTemplateEdit::OnShown = [&](TfrmCodeTemplateEdit &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Item"));
        // The main window's editor settings.
        EXPECT_EQ(d.SynEdit->tabWidth(), 3);
        EXPECT_FALSE(d.SynEdit->tabsToSpaces());
        EXPECT_EQ(d.cbType->currentText(), QStringLiteral("PHP"));
        // One entry for each of the languages registered at start-up.
        EXPECT_EQ(d.cbType->count(), 12);
        d.eName->setText(QStringLiteral("greeting"));
        d.cbType->setCurrentIndex(d.cbType->findText(QStringLiteral("HTML")));
        d.SynEdit->setAllText(QStringLiteral("Hi "));
        // After "Hi ", so that the marker is inserted behind the text and not in front of it.
        d.SynEdit->setCaret(0, 3);
        d.btnAdvanced->click();
        EXPECT_TRUE(d.popInsert->isVisible());
        d.popInsert->close();
        for (QAction *a : d.popInsert->actions())
            if (!a->isSeparator())
                menu << a->text().remove(QLatin1Char('&')); // the shown menu keys each
        // The query entry asks for its prompt and default.
        prompts.input.then({QStringLiteral("Name"), QStringLiteral("you")});
        // Asks twice in the order queued above: first the prompt "Name", then the default "you".
        d.popInsert->findChild<QAction *>(QStringLiteral("marker_query"))->trigger();
        EXPECT_EQ(d.SynEdit->allText(), QStringLiteral("Hi [[query@Name|you]]"));
        d.SynEdit->insertAtCaret(QStringLiteral("\n"));
        d.popInsert->findChild<QAction *>(QStringLiteral("marker_cursor"))->trigger();
        prompts.input.then({QStringLiteral("Ann")});
        d.btnPreview->click();
        d.btnOK->click();
    };
    // With nothing focused, the new item goes to the root, where it is looked up below.
    snippets->SetFocusedNode({});
    action("acCTAddItem")->trigger(); // the first frame's: snippets' "New snippet"
    EXPECT_EQ(menu, QStringList({"Cut", "Copy", "Paste", "Cursor", "Date", "Time", "Date and Time",
                                 "Input user data"}));
    EXPECT_EQ(previewText, QStringLiteral("Hi Ann\n"));
    EXPECT_TRUE(previewVisibleWhenAsked);
    // Only compared with null, as the dialog itself has been closed by now.
    EXPECT_NE(shownPreview, nullptr);
    const QModelIndex added = node(snippets, QStringLiteral("greeting"));
    ASSERT_TRUE(added.isValid());
    const TCTNodeData *record = snippets->Model()->Record(added);
    // The item keeps the markers unexpanded; the preview's answer is not stored. The editor held a
    // bare LF, and the record gets CR LF.
    EXPECT_EQ(record->Data, QStringLiteral("Hi [[query@Name|you]]\r\n[[cursor]]"));
    EXPECT_EQ(record->HlType, QStringLiteral("HTML"));
    EXPECT_FALSE(record->IsFolder);

    // Edit with Cancel keeps the record; the caption is the name.
    TfrmCodeTemplateEdit::OnShown = [&](TfrmCodeTemplateEdit &d) {
        // An existing item shows its name as the title, where the new one had "Item". Its CR LF is
        // turned back into LF for the editor, as the next line checks.
        EXPECT_EQ(d.windowTitle(), QStringLiteral("greeting"));
        EXPECT_EQ(d.SynEdit->allText(), QStringLiteral("Hi [[query@Name|you]]\n[[cursor]]"));
        d.SynEdit->setAllText(QStringLiteral("changed"));
        d.btnCancel->click();
    };
    snippets->SetFocusedNode(added);
    snippets->acCTEdit->trigger();
    // The text was changed to "changed" before Cancel, so an equal record shows that the dialog
    // edits a copy until OK.
    EXPECT_EQ(snippets->Model()->Record(added)->Data,
              QStringLiteral("Hi [[query@Name|you]]\r\n[[cursor]]"));
}
