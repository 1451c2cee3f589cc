// The background checks in the real main window: the first PHP error on the gutter and
// the status bar, the web errors in the "Syntax Check" window and the comments in the
// "File Todo" and "File Bug" windows, each reached from the View menu.
#include "app/services/services.h"
#include "app/ui/dockpanels.h"
#include "app/ui/documenttabs.h"
#include "app/ui/errorhint.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/syntaxchecker.h"
#include "codeinsight/ui/codeinsightservices.h"
#include "codeinsight/ui/editorcodemanager.h"
#include "codeinsight/ui/registercodeinsightpart.h"
#include "codeinsight/ui/syntaxcheckpanel.h"
#include "debugger/ui/registerdebuggerpart.h"
#include "panels/api/ipanelservices.h"
#include "panels/ui/registerpanelspart.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/ui/registerweblangpart.h"

#include "qtprint.h"
#include "tests/app/openwritten.h"
#include "tests/app/scriptedprompts.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class SyntaxCheckWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        const QString data = dir.filePath("Data");
        ASSERT_TRUE(QDir().mkpath(data));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/data/xmlPhp.xml"),
                                QDir(data).filePath("xmlPhp.xml")));
        form = std::make_unique<TMainForm>(dir.path());
        RegisterWebLangPart(*form);
        RegisterCodeInsightPart(*form);
        RegisterDebuggerPart(*form);
        RegisterPanelsPart(*form);
        form->Create({});
        // The listener is not wanted here; the interpreter commands are.
        form->Settings().setValue(Settings::chkxDebugServer_Checked, false);
        form->show();
        auto *insight = static_cast<TCodeInsightServices *>(Services().CodeInsight);
        ASSERT_NE(insight, nullptr);
        manager = &insight->Manager();
        // The shortest pause the preferences offer.
        form->Settings().setValue(Settings::cb_realtimesyntaxcheck_timer_ItemIndex, 0);
        Services().Panels->SetCompletionOptions();
        ASSERT_EQ(checker().Settings().Interval, 500);
        ASSERT_TRUE(checker().Settings().PhpSyntaxCheck);
    }
    void TearDown() override
    {
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form->Documents->CloseAll();
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
    }
    TSyntaxChecker &checker() { return manager->Manager().SyntaxCheck(); }
    TMainChildForm *open(const QString &name, const QByteArray &content)
    {
        TMainChildForm *child = openWritten(*form, dir.filePath(name), content);
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        child->EditMemo->setFocus();
        EXPECT_TRUE(testsupport::waitFor(
            [&] { return manager->Manager().CurrentEditor() == child->EditMemo; }));
        return child;
    }
    // Waits for the check of the text as it stands now.
    void waitForCheck()
    {
        ASSERT_TRUE(testsupport::waitFor([&] { return checker().SyntaxTimer().isActive(); }));
        ASSERT_TRUE(testsupport::waitFor(
            [&] { return !checker().SyntaxTimer().isActive() && !checker().IsChecking(); }));
    }
    // Shows a dock through its View > Tool Panels item.
    QDockWidget *showDock(const char *item, const char *dock)
    {
        auto *action = form->findChild<QAction *>(item);
        EXPECT_TRUE(action && action->isEnabled()) << item;
        if (action && !action->isChecked())
            action->trigger();
        auto *d = form->findChild<QDockWidget *>(dock);
        EXPECT_TRUE(d && d->isVisible()) << dock;
        return d;
    }
    QTreeWidget *list(const char *name) { return form->findChild<QTreeWidget *>(name); }
    static QStringList row(QTreeWidget *tree, int i)
    {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        QStringList texts;
        for (int c = 0; item && c < tree->columnCount(); ++c)
            texts << item->text(c);
        return texts;
    }
    static void doubleClick(QTreeWidget *tree, int i)
    {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        tree->setCurrentItem(item);
        const QRect r = tree->visualItemRect(item);
        // A double-click is a click and a second press.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    TEditorCodeManager *manager = nullptr;
};

TEST_F(SyntaxCheckWindow, FirstPhpErrorMarksItsLineUntilTheTextIsMended)
{
    TMainChildForm *child = open("a.php", "<?php\necho 1;\n$a = ;\n$b = ;\n");
    TErrorHint *hint = TErrorHint::Of(child);
    ASSERT_TRUE(hint);
    ASSERT_TRUE(testsupport::waitFor([&] { return hint->ErrorLine() == 3; }));
    EXPECT_TRUE(child->EditMemo->hasMark(TErrorHint::kErrorMark, 2));
    auto *label = form->statusBar()->findChild<QLabel *>("lblSyntaxError");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Error");
    EXPECT_TRUE(label->toolTip().startsWith("Line 3 :: syntax error"))
        << label->toolTip().toStdString();
    // A click on the label leads there.
    child->EditMemo->setCaret(0, 0);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(child->EditMemo->caretLine(), 2);
    EXPECT_TRUE(hint->Hint()->isVisible());

    // Mending the line removes the mark; the check after the pause finds nothing.
    child->EditMemo->setLineText(2, "$a = 1;");
    child->EditMemo->setLineText(3, "$b = 2;");
    waitForCheck();
    EXPECT_EQ(hint->ErrorLine(), 0);
    EXPECT_FALSE(child->EditMemo->hasMark(TErrorHint::kErrorMark, 2));
    EXPECT_EQ(label->text(), "");
}

// The checker takes the whole text and splits it itself: the error is on its line
// whatever breaks the file uses.
TEST_F(SyntaxCheckWindow, ThePhpErrorIsOnItsLineWhateverTheLineBreaks)
{
    const struct
    {
        const char *name;
        QByteArray text;
        int line;
    } files[] = {
        {"lf.php", "<?php\necho 1;\n\n$a = ;\n", 4},
        {"crlf.php", "<?php\r\necho 1;\r\n\r\n$a = ;\r\n", 4},
        {"cr.php", "<?php\recho 1;\r\r$a = ;\r", 4},
        {"mixed.php", "<?php\r\necho 1;\r$a = ;", 3},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        TMainChildForm *child = open(file.name, file.text);
        TErrorHint *hint = TErrorHint::Of(child);
        ASSERT_TRUE(hint);
        const int line = file.line;
        EXPECT_TRUE(testsupport::waitFor([&] { return hint->ErrorLine() == line; }))
            << hint->ErrorLine() << " != " << line;
    }
}

// A large file's text is taken a part at a time, the window's other events between two
// parts: the error is still found on its line, and a mended text is checked again.
TEST_F(SyntaxCheckWindow, TheTextIsTakenAPartAtATime)
{
    manager->TextPartBytes = 8;
    const auto whole = checker().OnGetInput;
    int calls = 0;
    int parts = 0;
    bool posted = false;
    bool eventBetween = false;
    checker().OnGetInput = [&](TSyntaxCheckInput &input) {
        if (++calls == 2)
            eventBetween = posted;
        const bool got = whole(input);
        if (input.Partial && ++parts == 1)
            QTimer::singleShot(0, form.get(), [&] { posted = true; });
        return got;
    };
    const auto restore = qScopeGuard([&] { checker().OnGetInput = whole; });
    TMainChildForm *child = open("parts.php", "<?php\necho 1;\n\n$a = ;\n");
    TErrorHint *hint = TErrorHint::Of(child);
    ASSERT_TRUE(hint);
    EXPECT_TRUE(testsupport::waitFor([&] { return hint->ErrorLine() == 4; })) << hint->ErrorLine();
    EXPECT_GE(parts, 2); // 23 bytes: two parts before the last
    EXPECT_TRUE(eventBetween);
    child->EditMemo->setLineText(3, "$a = 1;");
    waitForCheck();
    EXPECT_EQ(hint->ErrorLine(), 0);
}

TEST_F(SyntaxCheckWindow, WebErrorsListedWithTheirPositionAndDoubleClickSelectsTheToken)
{
    QDockWidget *dock = showDock("MenuItemViewSyntaxCheck", "frmVmWebSyntaxCheck");
    ASSERT_TRUE(dock);
    EXPECT_EQ(dock->windowTitle(), "Syntax Check");
    QTreeWidget *errors = list("VmWebSyntaxCheckList");
    ASSERT_TRUE(errors);
    struct Case
    {
        const char *file;
        QByteArray text;
        QStringList row;
        int line; // 0-based, where the caret lands
        const char *selected;
    } cases[] = {
        {"b.html",
         "<html>\n<body>\n<p>   <foo>x</p>\n</body>\n</html>\n",
         {"HTML", "Ln 3 : Col 8", "Invalid tag \"foo\""},
         2,
         "foo"},
        {"c.css",
         "p {\n  color: red;\n  colr: blue;\n}\n",
         {"CSS", "Ln 3 : Col 3", "Invalid property \"colr\""},
         2,
         "colr"},
        {"d.html",
         "<p>caf\xc3\xa9 <span wrong=\"1\">x</span></p>\n",
         {"HTML", "Ln 1 : Col 15", "Invalid attribute \"wrong\""},
         0,
         "wrong"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        TMainChildForm *child = open(c.file, c.text);
        ASSERT_TRUE(testsupport::waitFor([&] { return row(errors, 0) == c.row; }))
            << row(errors, 0).join(" | ").toStdString();
        EXPECT_EQ(errors->topLevelItemCount(), 1);
        doubleClick(errors, 0);
        EXPECT_EQ(child->EditMemo->selectedText(), c.selected);
        EXPECT_EQ(child->EditMemo->caretLine(), c.line);
        ASSERT_TRUE(testsupport::waitFor([&] { return child->EditMemo->hasFocus(); }));
    }
    // A clean document empties the list.
    open("e.html", "<p>fine</p>\n");
    ASSERT_TRUE(testsupport::waitFor([&] { return errors->topLevelItemCount() == 0; }));
    // The item hides the window again, once it is in front of its tab group.
    if (!form->DockPanels().InFront(dock))
        form->findChild<QAction *>("MenuItemViewSyntaxCheck")->trigger();
    form->findChild<QAction *>("MenuItemViewSyntaxCheck")->trigger();
    EXPECT_FALSE(dock->isVisible());
}

// Another document's rows go the moment it is left, not at the next document's check.
TEST_F(SyntaxCheckWindow, SwitchingDocumentsLeavesNoRowsOfTheLastOne)
{
    ASSERT_TRUE(showDock("MenuItemViewSyntaxCheck", "frmVmWebSyntaxCheck"));
    QTreeWidget *errors = list("VmWebSyntaxCheckList");
    ASSERT_TRUE(errors);
    open("b.html", "<p><foo>x</p>\n");
    ASSERT_TRUE(testsupport::waitFor([&] { return errors->topLevelItemCount() == 1; }));
    open("c.css", "p {\n  colr: blue;\n}\n");
    EXPECT_EQ(errors->topLevelItemCount(), 0) << row(errors, 0).join(" | ").toStdString();
    ASSERT_TRUE(testsupport::waitFor([&] { return row(errors, 0).value(0) == "CSS"; }));
}

TEST_F(SyntaxCheckWindow, CommentsFillFileTodoAndFileBugAndLeadTheCaretThere)
{
    showDock("MenuItemViewInsideToDo", "frmDockInlineTodo_1");
    showDock("MenuItemViewInsideBug", "frmDockInlineBug_1");
    QTreeWidget *todo = list("vstTodoItems");
    QTreeWidget *bug = list("vstBugItems");
    ASSERT_TRUE(todo && bug);
    TMainChildForm *child =
        open("f.php", "<?php\n// TODO: write tests\n$a = 1; // BUG: off by one\n"
                      "/**\n * @todo   document it\n */\n");
    ASSERT_TRUE(testsupport::waitFor([&] { return todo->topLevelItemCount() == 2; }));
    EXPECT_EQ(row(todo, 0), QStringList({"Ln 2 : Col 9", "write tests"}));
    EXPECT_EQ(row(todo, 1), QStringList({"Ln 5 : Col 12", "document it"}));
    ASSERT_EQ(bug->topLevelItemCount(), 1);
    EXPECT_EQ(row(bug, 0), QStringList({"Ln 3 : Col 16", "off by one"}));

    // Selecting a row selects the comment's text; a double-click also hands over the focus.
    todo->setFocus();
    todo->setCurrentItem(todo->topLevelItem(1));
    EXPECT_EQ(child->EditMemo->selectedText(), "document it");
    EXPECT_EQ(child->EditMemo->caretLine(), 4);
    EXPECT_TRUE(todo->hasFocus());
    doubleClick(bug, 0);
    EXPECT_EQ(child->EditMemo->selectedText(), " off by one");
    ASSERT_TRUE(testsupport::waitFor([&] { return child->EditMemo->hasFocus(); }));

    // The lists follow the text.
    child->EditMemo->setLineText(1, "// done");
    ASSERT_TRUE(testsupport::waitFor([&] { return todo->topLevelItemCount() == 1; }));
    EXPECT_EQ(row(todo, 0)[1], "document it");
    // Closing the document empties them.
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    form->Documents->CloseAll();
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return todo->topLevelItemCount() == 0 && bug->topLevelItemCount() == 0; }));
}

// The lists are made when first shown; what the checks found before shows at once, and a
// document left meanwhile leaves nothing behind.
TEST_F(SyntaxCheckWindow, ListsMadeLaterShowWhatTheChecksFoundMeanwhile)
{
    // A dock whose list is made.
    const auto made = [&](const char *dock) {
        auto *d = form->findChild<QDockWidget *>(dock);
        return d && d->widget();
    };
    for (const char *dock : {"frmVmWebSyntaxCheck", "frmDockInlineTodo_1", "frmDockInlineBug_1"})
        EXPECT_FALSE(made(dock)) << dock;
    int reports = 0;
    const auto inner = checker().OnUserItemsCheck;
    checker().OnUserItemsCheck = [&](const TCodeUserItems &todo, const TCodeUserItems &bug) {
        inner(todo, bug);
        ++reports;
    };
    const auto restore = qScopeGuard([&] { checker().OnUserItemsCheck = inner; });

    open("b.html", "<p><foo>x</p>\n");
    ASSERT_TRUE(testsupport::waitFor([&] { return reports > 0; }));
    EXPECT_FALSE(made("frmVmWebSyntaxCheck"));
    showDock("MenuItemViewSyntaxCheck", "frmVmWebSyntaxCheck");
    QTreeWidget *errors = list("VmWebSyntaxCheckList");
    ASSERT_TRUE(errors);
    ASSERT_EQ(errors->topLevelItemCount(), 1);
    EXPECT_EQ(row(errors, 0).value(2), "Invalid tag \"foo\"");

    const int before = reports;
    TMainChildForm *child =
        open("f.php", "<?php\n// TODO: write tests\n$a = 1; // BUG: off by one\n");
    ASSERT_TRUE(testsupport::waitFor([&] { return reports > before; }));
    EXPECT_FALSE(made("frmDockInlineTodo_1"));
    showDock("MenuItemViewInsideToDo", "frmDockInlineTodo_1");
    QTreeWidget *todo = list("vstTodoItems");
    ASSERT_TRUE(todo);
    EXPECT_EQ(row(todo, 0), QStringList({"Ln 2 : Col 9", "write tests"}));
    // Its rows lead to the comment as those of a list made at the start.
    todo->setCurrentItem(todo->topLevelItem(0));
    EXPECT_EQ(child->EditMemo->selectedText(), " write tests");

    // The bug found in f.php goes with it, though no list showed it.
    EXPECT_FALSE(made("frmDockInlineBug_1"));
    open("g.php", "<?php\necho 1;\n");
    showDock("MenuItemViewInsideBug", "frmDockInlineBug_1");
    QTreeWidget *bug = list("vstBugItems");
    ASSERT_TRUE(bug);
    EXPECT_EQ(bug->topLevelItemCount(), 0) << row(bug, 0).join(" | ").toStdString();
    EXPECT_EQ(todo->topLevelItemCount(), 0);
}

TEST_F(SyntaxCheckWindow, MissingInterpreterIsToldOnceOnTheStatusBar)
{
    form->Settings().setValue(Settings::edtSyntaxCheckPHP_Text, dir.filePath("no/php"));
    Services().Panels->SetCompletionOptions();
    showDock("MenuItemViewInsideToDo", "frmDockInlineTodo_1");
    TMainChildForm *child = open("g.php", "<?php\n$a = ;\n// TODO: still found\n");
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return form->statusBar()->currentMessage().contains("cannot be found"); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return !checker().IsChecking(); }));
    EXPECT_EQ(list("vstTodoItems")->topLevelItemCount(), 1);
    EXPECT_EQ(TErrorHint::Of(child)->ErrorLine(), 0);
    form->statusBar()->clearMessage();
    child->EditMemo->setLineText(2, "// TODO: again");
    waitForCheck();
    EXPECT_EQ(form->statusBar()->currentMessage(), "");
}

// The window lists at most 100 errors and keeps every line and column as reported.
TEST(SyntaxCheckList, ListsTheFirstHundredErrorsWithTheirFullPositions)
{
    TfrmVmWebSyntaxCheck panel;
    TCodeSyntaxErrorItems errors;
    for (int i = 1; i <= 150; ++i)
        errors << TCodeSyntaxErrorItem{i == 1 ? 5000 : i, i == 1 ? 70000 : i, "CSS",
                                       QString("Invalid value \"v%1\"").arg(i)};
    panel.Fill(errors, true);
    QTreeWidget *list = panel.List();
    ASSERT_EQ(list->topLevelItemCount(), TfrmVmWebSyntaxCheck::MaxRows);
    EXPECT_EQ(list->topLevelItem(0)->text(1), "Ln 70000 : Col 5000");
    EXPECT_EQ(TfrmVmWebSyntaxCheck::LineOf(list->topLevelItem(0)), 70000);
    EXPECT_EQ(TfrmVmWebSyntaxCheck::ColumnOf(list->topLevelItem(0)), 5000);
    EXPECT_EQ(list->topLevelItem(99)->text(2), "Invalid value \"v100\"");
    // A document that lists no web errors (an XML or plain text one) empties it.
    panel.Fill(errors, false);
    EXPECT_EQ(list->topLevelItemCount(), 0);
}

} // namespace
