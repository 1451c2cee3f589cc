/*
 * Drives the commands that make new documents through a real main form and checks what each new
 * document holds: highlighter, kind, text, caret and modified state. The fixture builds a fresh
 * form per test with scripted answers to prompts, and hands out the live templates and settings
 * that the commands read when they fill a document. Tests change those first, then run a command
 * and look at the form's active document. Dialogs block their caller, so the code that operates a
 * dialog is queued before the call that opens it. Settings, services and the SQL dialect are
 * reached through shared state, so a test that changes something outliving the form puts it back.
 */
#include "app/services/services.h"
#include "app/settings/settingspersistence.h"
#include "app/ui/dlgedittemplates.h"
#include "app/ui/dlgnewfile.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "app/ui/newdocumenttree.h"
#include "app/ui/newfilecommands.h"
#include "app/ui/sqllexer.h"
#include "base/documenttext.h"
#include "base/settingsstore.h"
#include "platform/ui/editorcontrol.h"
#include "projects/api/iprojectservices.h"

#include "scriptedprompts.h"
#include "tests/projects/fakeprojectservices.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

class NewFiles : public ::testing::Test
{
protected:
    // The prompts go in before the form exists, and the "save changes?" question is answered No
    // throughout, so closing the modified documents the tests leave behind needs no user. A failed
    // assertion here skips the test's body, but TearDown still runs.
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form = std::make_unique<TMainForm>(dir.path());
        form->Create({});
        commands = form->findChild<TNewFileCommands *>();
        ASSERT_NE(commands, nullptr);
        // templates() and settings() dereference AppSettings without a check, so this must hold
        // before their first use below.
        ASSERT_NE(AppSettings, nullptr);
        // The File menu's Python runs the template, the toolbar's does not.
        templates()["python_default.txt"] = "# [$filename]";
        templates()["sql_default.txt"] = "-- sql";
        settings().setValue(Settings::cb_intelligent_highlighter_Checked, false);
    }
    void TearDown() override
    {
        // The form goes first because closing its documents can still ask the prompts. The pointer
        // is cleared afterwards, since the prompts object dies with the fixture while the pointer
        // set in TMainChildForm would stay.
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
    }
    // A reference into the live state, not a copy: what a test writes here is what the next new
    // document is filled from.
    static QMap<QString, QString> &templates() { return AppSettings->State.Templates; }
    static TSettingsStore &settings() { return AppSettings->Store; }
    QStringList names() const
    {
        QStringList list;
        for (TMainChildForm *f : form->Documents->Documents())
            list << f->GetShortFileName();
        return list;
    }
    // Runs f on the next modal dialog once it is shown.
    static void onModal(std::function<void(QWidget *)> f)
    {
        // The zero timer fires only when an event loop runs, which is the loop of the dialog
        // opened next. Call this before the blocking call, never after it. The function f has to
        // get the dialog closed, or the blocking call does not return. A failed assertion inside f
        // leaves only f, not the test.
        QTimer::singleShot(0, [f] {
            QWidget *modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            f(modal);
        });
    }

    // Members are destroyed in reverse order, so the folder and the prompts declared ahead of the
    // form outlive it even if TearDown has not reset it.
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    // Found as a child of the form and owned by it, so it is dangling once the form is reset.
    TNewFileCommands *commands = nullptr;
};

// The kind is a dynamic property on the document. Where the property was not set, the invalid
// variant turns into an empty string, so a document without a kind compares equal to "".
QString kindOf(TMainChildForm *f)
{
    return f->property("NewDocumentKind").toString();
}

} // namespace

// Each toolbar item, chooser entry and start-page entry makes its kind of
// document: highlighter, kind, starting text, modified state.
TEST_F(NewFiles, EachCommandCreatesItsKind)
{
    struct Row
    {
        const char *item;
        const char *chooser; // the chooser's entry running it, or null
        const char *highlighter;
        const char *kind;
        // Null leaves the starting text unchecked, as for PHP.
        const char *text;
        bool modified;
    };
    const Row rows[] = {
        {"btn_newfile_php", "PHP", "PHP", "php", nullptr, true},
        {"btn_newfile_css", "CSS", "CSS", "css", "", true},
        {"btn_newfile_xml", "XML", "XML", "xml", "", true},
        {"btn_newfile_js", "JavaScript", "JavaScript", "js", "", true},
        {"btn_newfile_vb", "VBScript", "VBScript", "vbs", "", true},
        {"btn_newfile_sql", "SQL", "SQL", "sql", "-- sql", true},
        {"btn_newfile_perl", "Perl", "Perl", "pl", "", true},
        {"btn_newfile_java", "Java", "Java", "java", "", true},
        {"btn_newfile_csharp", "C#", "C#", "c", "", true},
        {"btn_newfile_python", "Python", "Python", "", "", false},
        {"btn_newfile_ruby", "Ruby", "Ruby", "", "", false},
        {"btn_newfile_smarty", "Smarty", "Smarty", "", "", false},
        {"btn_newfile_none", "Text", "Blank", "", "", false},
        {"btn_newfile_multi", nullptr, "Intelligent highlighting", "", "", false},
    };
    // A row with a chooser entry makes two documents, one by the action and one by the entry. The
    // entry has to give the same highlighter and kind as the action.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.item);
        QAction *action = commands->Action(r.item);
        ASSERT_NE(action, nullptr);
        action->trigger();
        TMainChildForm *doc = form->ActiveDocument();
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->Highlighter, r.highlighter);
        EXPECT_EQ(kindOf(doc), r.kind);
        if (r.text) {
            EXPECT_EQ(doc->EditMemo->allText(), r.text);
        }
        EXPECT_EQ(doc->Modified(), r.modified);
        if (r.chooser) {
            TMainChildForm *chosen = commands->NewFromChooserEntry(r.chooser);
            ASSERT_NE(chosen, nullptr);
            EXPECT_EQ(chosen->Highlighter, r.highlighter);
            EXPECT_EQ(kindOf(chosen), r.kind);
        }
    }
    // The File menu's Python fills in its template and stays unmodified.
    QMenu *fileNew = form->menuBar()->findChild<QMenu *>("MenuItemFileNew");
    ASSERT_NE(fileNew, nullptr);
    fileNew->findChild<QAction *>("MenuItemFileNewPython")->trigger();
    // The expected text is built from the document's own name because the rows above have already
    // used up a good many "Untitled" numbers. The template "# [$filename]" then gives "# " and
    // that name.
    const QString name = form->ActiveDocument()->GetShortFileName();
    EXPECT_EQ(form->ActiveDocument()->EditMemo->allText(), "# " + name);
    EXPECT_FALSE(form->ActiveDocument()->Modified());
    fileNew->findChild<QAction *>("MenuItemFileNewMulti")->trigger();
    EXPECT_EQ(form->ActiveDocument()->Highlighter, "Intelligent highlighting");
    // File > New holds Smarty before Text, as the toolbar's New does.
    QStringList captions;
    for (QAction *a : fileNew->actions())
        captions << a->text();
    // Smarty has to stand directly before Text, with no separator between. If Smarty were missing,
    // indexOf gives -1 and the left side 0, which does not match a Text entry further down; if
    // both were missing, 0 is compared with -1 and fails too.
    EXPECT_EQ(captions.indexOf("Smarty") + 1, captions.indexOf("&Text"))
        << captions.join('|').toStdString();
    fileNew->findChild<QAction *>("MenuItemFileNewSmarty")->trigger();
    EXPECT_EQ(form->ActiveDocument()->Highlighter, "Smarty");
    EXPECT_EQ(kindOf(form->ActiveDocument()), "");
    EXPECT_FALSE(form->ActiveDocument()->Modified());
    // A name that is no entry of the chooser gives null.
    EXPECT_EQ(commands->NewFromChooserEntry("Nothing"), nullptr);

    // The toolbar's New button makes a PHP document.
    const int before = form->Documents->count();
    commands->NewButton()->defaultAction()->trigger();
    EXPECT_EQ(form->Documents->count(), before + 1);
    EXPECT_EQ(kindOf(form->ActiveDocument()), "php");
}

// The start-up choices of a new document name File > New items.
TEST_F(NewFiles, StartupNewDocumentItems)
{
    // The settings object reaches the main form's commands through this callback, so it must be
    // set before the calls below.
    ASSERT_TRUE(AppSettings->OnNewFile);
    // The names are those of menu items, except the last, which is a toolbar item: the callback
    // takes both. Python made this way has the kind "py", while the toolbar's Python in the test
    // above has none.
    const std::pair<const char *, const char *> rows[] = {
        {"MenuItemFileNewCSS", "css"},   {"MenuItemFileNewXML", "xml"},
        {"MenuItemFileNewJS", "js"},     {"MenuItemFileNewVB", "vbs"},
        {"MenuItemFileNewSQL", "sql"},   {"MenuItemFileNewPerl", "pl"},
        {"MenuItemFileNewJava", "java"}, {"MenuItemFileNewCSharp", "c"},
        {"MenuItemFileNewPython", "py"}, {"MenuItemFileNewRuby", "rb"},
        {"MenuItemFileNewEmpty", ""},    {"btn_newfile_html", "html"},
    };
    // Counts the documents expected so far. Each row has to add exactly one, so the twelve rows
    // use up the names "Untitled 1" to "Untitled 12".
    int count = 0;
    for (const auto &[item, kind] : rows) {
        AppSettings->OnNewFile(item);
        ASSERT_EQ(form->Documents->count(), ++count) << item;
        EXPECT_EQ(kindOf(form->ActiveDocument()), kind) << item;
    }
    // HTML is the last row, so its document is still the active one.
    EXPECT_EQ(form->ActiveDocument()->Highlighter, "HTML");
    AppSettings->OnNewFile("MenuItemFileNewPython");
    // The thirteenth document of this form, so "# [$filename]" becomes "# Untitled 13".
    EXPECT_EQ(form->ActiveDocument()->EditMemo->allText(), "# Untitled 13");
    AppSettings->OnNewFile("NoSuchItem");
    // An unknown item name adds nothing: the count stays at the 12 rows plus the one Python
    // document.
    EXPECT_EQ(form->Documents->count(), 13);
}

// The chooser starts on its first entry, "Ok" follows the selection, Enter and
// a double-click choose, "Edit Templates..." runs the templates dialog and
// cancels.
TEST_F(NewFiles, Chooser)
{
    {
        Tdlg_newfile dialog;
        EXPECT_EQ(dialog.windowTitle(), "New File");
        EXPECT_EQ(dialog.List()->count(), 14);
        EXPECT_EQ(dialog.List()->currentItem()->text(), "PHP");
        EXPECT_TRUE(dialog.OkButton()->isEnabled());
        // Clearing the selection leaves the list's current item in place, so this shows that "Ok"
        // goes by the selection and not by the current item.
        dialog.List()->clearSelection();
        EXPECT_FALSE(dialog.OkButton()->isEnabled());
    }

    onModal([](QWidget *modal) {
        auto *dialog = qobject_cast<Tdlg_newfile *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->List()->setCurrentRow(2); // CSS
        // The key goes to the list, not to the dialog, because the list has the focus when a user
        // picks an entry and presses Enter.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(dialog->List(), &enter);
    });
    TMainChildForm *css = commands->btn_new_fileClick();
    ASSERT_NE(css, nullptr);
    EXPECT_EQ(kindOf(css), "css");

    onModal([](QWidget *modal) {
        auto *dialog = qobject_cast<Tdlg_newfile *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->List()->setCurrentRow(10); // Python
        // The signal stands in for a real double-click, so the test does not depend on where the
        // row is drawn.
        emit dialog->List()->itemDoubleClicked(dialog->List()->currentItem());
    });
    TMainChildForm *python = commands->btn_new_fileClick();
    ASSERT_NE(python, nullptr);
    EXPECT_EQ(python->Highlighter, "Python");
    EXPECT_EQ(python->EditMemo->allText(), ""); // no template from the chooser

    // Cancelling the chooser gives null rather than a document.
    onModal([](QWidget *modal) { modal->findChild<QPushButton *>("btnCancel")->click(); });
    EXPECT_EQ(commands->btn_new_fileClick(), nullptr);

    bool templatesShown = false;
    // Two dialogs are nested here. The inner step is queued before the click, because the click
    // blocks in the templates dialog's own loop; there the timer fires and finds that dialog as
    // the active modal one. Closing it ends the chooser as well, with no further click, and no
    // document is made.
    onModal([&templatesShown](QWidget *chooser) {
        onModal([&templatesShown](QWidget *modal) {
            templatesShown = qobject_cast<Tdlg_EditTemplates *>(modal) != nullptr;
            modal->close();
        });
        chooser->findChild<QPushButton *>("btnEditTemplates")->click();
    });
    const int count = form->Documents->count();
    EXPECT_EQ(commands->btn_new_fileClick(), nullptr);
    EXPECT_TRUE(templatesShown);
    EXPECT_EQ(form->Documents->count(), count);
}

// What the templates dialog hands back is what the next new document uses,
// whichever way the dialog was closed.
TEST_F(NewFiles, TemplatesDialogSavesForTheNextDocument)
{
    templates()["php_default.txt"] = "<?php\n[$cursor]\n?>";
    onModal([](QWidget *modal) {
        auto *dialog = qobject_cast<Tdlg_EditTemplates *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Edit Default Templates");
        EXPECT_EQ(dialog->Editor(0)->allText(), "<?php\n[$cursor]\n?>");
        // Editor 0 holds the PHP template and editor 1 the HTML one. Both are changed, so the test
        // sees that the edits of a language survive switching to another.
        dialog->Editor(0)->setAllText("<?php // by [$username] of [$company]\n");
        dialog->SelectLanguage(1);
        EXPECT_EQ(dialog->CurrentLanguage(), 1);
        // Bold type in the tree marks the language being edited, so it has to move from the first
        // item to the second.
        EXPECT_TRUE(dialog->Tree()->topLevelItem(1)->font(0).bold());
        EXPECT_FALSE(dialog->Tree()->topLevelItem(0)->font(0).bold());
        dialog->Editor(1)->setAllText("<p title=\"[$username]\">[$cursor]</p>");
        // With this set, a new HTML document starts from the user's template instead of the
        // built-in start.
        dialog->findChild<QCheckBox *>("chkTemplateDisableHTML")->setChecked(true);
        // The quotes in the name show where values are escaped: PHP text takes them as they are,
        // HTML text gets "&quot;".
        dialog->findChild<QLineEdit *>("edtUserName")->setText("Ann \"A\"");
        dialog->findChild<QLineEdit *>("edtUserCompany")->setText("Acme");
        // Escape is the way out that would normally discard changes; here the edits must be kept
        // all the same.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dialog, &esc);
    });
    commands->EditTemplates();
    EXPECT_TRUE(settings().value(Settings::chkTemplateDisableHTML_Checked));
    EXPECT_EQ(settings().value(Settings::UserName), "Ann \"A\"");

    commands->NewFile("btn_newfile_php");
    EXPECT_EQ(form->ActiveDocument()->EditMemo->allText(), "<?php // by Ann \"A\" of Acme\n");
    commands->NewFile("btn_newfile_html");
    EXPECT_EQ(form->ActiveDocument()->EditMemo->allText(), "<p title=\"Ann &quot;A&quot;\"></p>");
    // The caret lands where "[$cursor]" stood, counted after the other placeholders are filled in:
    // 10 characters for <p title=", 17 for the escaped name and 2 for the closing quote and
    // bracket make 29.
    EXPECT_EQ(form->ActiveDocument()->EditMemo->caretColumn(), 29);
}

// File > New > Edit Templates...: Escape in a template's editor closes the dialog as in
// any other dialog, except while the editor's list of placeholders is open: that goes
// first.
TEST_F(NewFiles, EscapeInATemplateClosesTheDialog)
{
    // Both start at the value that fails the checks below, so a step that never ran or stopped
    // early cannot pass.
    bool listClosedFirst = false;
    bool stillOpen = true;
    onModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<Tdlg_EditTemplates *>(modal);
        ASSERT_NE(dialog, nullptr);
        EditorControl *php = dialog->Editor(0);
        EXPECT_EQ(dialog->focusWidget(), php);
        // "[$c" begins both "[$company]" and "[$cursor]", so the list has more than one entry to
        // offer. The caret at column 3 is right behind the typed part.
        php->setAllText("[$c");
        php->setCaret(0, 3);
        QTest::keyClick(php, Qt::Key_Space, Qt::ControlModifier);
        EXPECT_TRUE(php->isListActive());
        QTest::keyClick(php, Qt::Key_Escape);
        listClosedFirst = !php->isListActive() && dialog->isVisible();
        QTest::keyClick(php, Qt::Key_Escape);
        stillOpen = dialog->isVisible();
        // Without this a dialog that ignored Escape would keep its loop running, and trigger()
        // below would never return.
        if (stillOpen)
            dialog->reject();
    });
    commands->Action("btnEditTemplates")->trigger();
    EXPECT_TRUE(listClosedFirst);
    EXPECT_FALSE(stillOpen);
}

// Ctrl+Space lists the placeholders that continue what is typed; choosing one
// replaces the typed part. The PHP panel's labels insert themselves.
TEST_F(NewFiles, TemplateParameters)
{
    EXPECT_EQ(Tdlg_EditTemplates::ParametersFor("[$c"), (QStringList{"[$company]", "[$cursor]"}));
    // Nothing typed yet matches all ten placeholders.
    EXPECT_EQ(Tdlg_EditTemplates::ParametersFor("").size(), 10);
    EXPECT_TRUE(Tdlg_EditTemplates::ParametersFor("[$x").isEmpty());

    Tdlg_EditTemplates dialog(TTemplateSet{});
    EditorControl *css = dialog.Editor(2);
    dialog.SelectLanguage(2);
    css->setAllText("a { } /* [$ye");
    // Column 13 is the end of the text: 9 characters up to the blank, then the 4 typed ones,
    // "[$ye". Those 4 are replaced by the whole placeholder, and the text before them stays.
    css->setCaret(0, 13);
    dialog.InsertParameter("[$year]");
    EXPECT_EQ(css->allText(), "a { } /* [$year]");
    QKeyEvent ctrlSpace(QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier);
    QApplication::sendEvent(css, &ctrlSpace);
    EXPECT_EQ(css->allText(), "a { } /* [$year]"); // the key only opens the list
    EXPECT_TRUE(css->isListActive());
    // Closes the list, so that the next part starts without one left open.
    css->SendScintilla(QsciScintilla::SCI_AUTOCCANCEL);

    // Tab completes from the list, in place of what was typed.
    css->setAllText("x [$fi");
    css->setCaret(0, 6);
    QApplication::sendEvent(css, &ctrlSpace);
    // Tab completes only while the list is open, so the check for the completed text means
    // something only if this holds.
    ASSERT_TRUE(css->isListActive());
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(css, &tab);
    EXPECT_EQ(css->allText(), "x [$filename]");

    // The label inserts into the editor of the current language, so PHP has to be selected before
    // its link is activated. The link's target is the placeholder itself.
    dialog.SelectLanguage(0);
    auto *label = dialog.findChild<QLabel *>("lblParameter4");
    ASSERT_NE(label, nullptr);
    emit label->linkActivated("[$filename]");
    EXPECT_EQ(dialog.Editor(0)->allText(), "[$filename]");
}

// The start page lists every language; SQL dialects make SQL documents with
// the dialect set; the folder makes nothing; the popup names the entry.
TEST_F(NewFiles, StartPageTree)
{
    TNewDocumentTree *tree = commands->NewDocumentTree();
    ASSERT_NE(tree, nullptr);
    QStringList top;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        top << tree->topLevelItem(i)->text(0);
    EXPECT_EQ(top, (QStringList{"PHP", "HTML", "CSS", "Smarty", "XML", "JavaScript", "VBScript",
                                "SQL", "Perl", "Java", "C#", "Python", "Ruby", "No syntax"}));
    QStringList dialectsSet;
    // The form outlives this function's locals, and the recorder below holds a reference to one of
    // them, so the original function is kept to be put back before the test ends.
    const auto setDialect = form->Documents->SetSqlDialect;
    form->Documents->SetSqlDialect = [&dialectsSet](TMainChildForm *, const QString &d) {
        dialectsSet << d;
    };

    QTreeWidgetItem *sql = tree->topLevelItem(7);
    tree->setCurrentItem(sql);
    // Opening the popup is what brings the action's caption and enabled state in line with the
    // current item, so it comes before each look at the action.
    tree->PopupNewDocumentPopup();
    EXPECT_EQ(tree->CreateAction()->text(), "Create a New File");
    EXPECT_FALSE(tree->CreateAction()->isEnabled());
    // The folder is refused here too, although this call goes past the disabled action.
    tree->actNewDocumentTreeRun();
    EXPECT_EQ(form->Documents->count(), 0);

    // The second dialect under SQL is MySQL. The entry makes an ordinary SQL document and then
    // hands the dialect's name to SetSqlDialect, which the recorder catches.
    tree->setCurrentItem(sql->child(1));
    tree->PopupNewDocumentPopup();
    EXPECT_EQ(tree->CreateAction()->text(), "Create a New MySQL File");
    tree->CreateAction()->trigger();
    ASSERT_EQ(form->Documents->count(), 1);
    EXPECT_EQ(form->ActiveDocument()->Highlighter, "SQL");
    EXPECT_EQ(dialectsSet, QStringList{"MySQL"});
    // Without the recorder the entry sets the shared dialect of the SQL documents.
    form->Documents->SetSqlDialect = setDialect;
    tree->setCurrentItem(sql->child(6));
    tree->actNewDocumentTreeRun();
    ASSERT_EQ(form->Documents->count(), 2);
    EXPECT_EQ(form->ActiveDocument()->Highlighter, "SQL");
    EXPECT_EQ(TSqlLexer::Dialect(), TSqlLexer::sqlOracle);
    // The dialect is shared by the whole process, so Oracle would carry over into the tests that
    // run after this one.
    TSqlLexer::SetDialect(TSqlLexer::sqlStandard);

    // The last entry, "No syntax", goes by the name "Blank" as a highlighter.
    tree->setCurrentItem(tree->topLevelItem(13));
    emit tree->itemDoubleClicked(tree->currentItem(), 0);
    EXPECT_EQ(form->ActiveDocument()->Highlighter, "Blank");
    tree->setCurrentItem(tree->topLevelItem(3));
    tree->actNewDocumentTreeRun();
    EXPECT_EQ(form->ActiveDocument()->Highlighter, "Smarty");
}

// Duplicate copies the text and caret into a new Untitled window, which keeps
// the source's highlighter (a CSS copy is no mixed PHP page) and gets the
// default file format.
TEST_F(NewFiles, DuplicateCopiesTheDocument)
{
    EXPECT_FALSE(commands->Action("btn_duplicate")->isEnabled());
    TMainChildForm *source = commands->NewFile("btn_newfile_css");
    source->EditMemo->setAllText("a { color: red; }\nb { }\n");
    source->EditMemo->setCaret(1, 2);
    // Encoding, BOM and line break are all set away from the defaults, so that a copy which took
    // them over would be noticed below.
    source->Encoding = 2;
    source->WithBOM = true;
    source->LineBreak = 1;
    EXPECT_TRUE(commands->Action("btn_duplicate")->isEnabled());
    commands->Action("btn_duplicate")->trigger();
    TMainChildForm *copy = form->ActiveDocument();
    ASSERT_NE(copy, source);
    EXPECT_EQ(copy->GetShortFileName(), "Untitled 2");
    EXPECT_EQ(copy->EditMemo->allText(), "a { color: red; }\nb { }\n");
    EXPECT_EQ(copy->EditMemo->caretLine(), 1);
    EXPECT_EQ(copy->EditMemo->caretColumn(), 2);
    EXPECT_EQ(copy->Highlighter, source->Highlighter);
    EXPECT_NE(copy->Highlighter, "PHP");
    // The copy is a new document: it takes the defaults of new documents.
    EXPECT_EQ(copy->Encoding, encUtf8);
    EXPECT_FALSE(copy->WithBOM);
    EXPECT_EQ(copy->LineBreak, lbUnix);
    EXPECT_TRUE(copy->Modified());
    EXPECT_EQ(names(), (QStringList{"Untitled 1", "Untitled 2"}));
}

// A double-click on a tab makes nothing; one on the bar beside the tabs makes
// a PHP document.
TEST_F(NewFiles, DoubleClickOnTheEmptyTabBar)
{
    commands->NewFile("btn_newfile_css");
    // The tabs need a real layout before their rectangles and the bar's width can be used as click
    // positions.
    form->show();
    QCoreApplication::processEvents();
    QTabBar *bar = form->Documents->tabBar();
    // The event is sent straight to the widget in its own coordinates, with the global position
    // worked out to match.
    const auto doubleClick = [](QWidget *w, QPoint at) {
        QMouseEvent e(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    doubleClick(bar, bar->tabRect(0).center());
    EXPECT_EQ(form->Documents->count(), 1);
    const QRect last = bar->tabRect(bar->count() - 1);
    // The click goes 10 pixels right of the last tab; without this room it could miss the bar's
    // empty part and the test would say nothing.
    ASSERT_LT(last.right() + 20, bar->width());
    doubleClick(bar, QPoint(last.right() + 10, last.center().y()));
    ASSERT_EQ(form->Documents->count(), 2);
    EXPECT_EQ(kindOf(form->ActiveDocument()), "php");
}

// The built-in HTML start follows the HTML version preference; the user's
// name goes into the author line.
TEST_F(NewFiles, HtmlStartByVersion)
{
    settings().setValue(Settings::UserName, "Ann & Co");
    // listIndex is the position in the HTML version list. The starts with the longer doctypes have
    // one line more than the first, 16 against 15, and the caret moves down by the same one line,
    // from 11 to 12. Caret lines count from 0.
    struct Row
    {
        int listIndex;
        const char *doctype;
        int lines;
        int caretLine;
    };
    const Row rows[] = {
        {0, "<!DOCTYPE HTML>", 15, 11},
        {2, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"", 16, 12},
        {4, "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"", 16, 12},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.listIndex);
        settings().setValue(Settings::cbVersionHTML2_ItemIndex, r.listIndex);
        TMainChildForm *doc = commands->NewFile("btn_newfile_html");
        const QStringList lines = doc->EditMemo->allText().split('\n');
        // Only the beginning is compared, because the longer doctypes go on with the address of
        // their DTD.
        EXPECT_TRUE(lines.first().startsWith(r.doctype));
        EXPECT_EQ(lines.size(), r.lines);
        EXPECT_EQ(doc->EditMemo->caretLine(), r.caretLine);
        EXPECT_TRUE(doc->EditMemo->allText().contains("content=\"Ann &amp; Co\""));
        EXPECT_EQ(kindOf(doc), "html");
    }
    // The header line before a user template follows the version too.
    settings().setValue(Settings::chkTemplateDisableHTML_Checked, true);
    // The version preference is still 4 from the last row, so the header expected below is that of
    // XHTML 1.0 Strict. The user's template adds nothing after it.
    settings().setValue(Settings::chkTemplateAddHeader_Checked, true);
    templates()["html_default.txt"] = "";
    TMainChildForm *doc = commands->NewFile("btn_newfile_html");
    EXPECT_EQ(doc->EditMemo->allText(),
              "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
              "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n");
}

// "[$project]" names the loaded project, "No project loaded" without one.
TEST_F(NewFiles, ProjectPlaceholder)
{
    templates()["none_default.txt"] = "[$project]";
    EXPECT_EQ(commands->NewFile("btn_newfile_none")->EditMemo->allText(), "No project loaded");
    FakeProjectServices projects;
    projects.project.name = QStringLiteral("shop");
    Services().Projects = &projects;
    // Declared after the fake, so it is destroyed before it: the shared pointer is cleared while
    // its target still lives, also when the test leaves early, and before TearDown closes the
    // form.
    struct Unset
    {
        ~Unset() { Services().Projects = nullptr; }
    } unset;
    // A project service that has no current project reads the same as having no service.
    EXPECT_EQ(commands->NewFile("btn_newfile_none")->EditMemo->allText(), "No project loaded");
    // Loading is played by pointing the current project at the fake's own one, named "shop".
    projects.current = &projects.project;
    EXPECT_EQ(commands->NewFile("btn_newfile_none")->EditMemo->allText(), "shop");
}
