/*
 * Drives a real main form in a temporary folder through the actions of its File menu. One test
 * creates, exports and closes a document while checking which commands are enabled; the other
 * opens the file dialog and looks for cut texts in its list. Both install the scripted prompts
 * before the form is built, and take them out after the form is destroyed but before the prompts
 * object goes out of scope.
 */
#include "app/ui/documenttabs.h"
#include "app/ui/filemenu.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "platform/ui/editorcontrol.h"

#include "modalanswer.h"
#include "scriptedprompts.h"
#include "testsupport.h"
#include "wholetext.h"

#include <QAction>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

// The File menu's commands reach the documents and follow whether any is
// open; the exports write the document's text in each format.
TEST(FileMenu, CommandsWorkOnTheDocuments)
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    auto form = std::make_unique<TMainForm>(dir.path());
    form->Create({});
    TFileMenu *menu = form->findChild<TFileMenu *>();
    ASSERT_NE(menu, nullptr);
    // Stops the test here if the action is missing, since the next line dereferences it.
    ASSERT_NE(menu->Action("MenuItemFileSaveAll"), nullptr);
    EXPECT_FALSE(menu->Action("MenuItemFileSaveAll")->isEnabled());

    menu->Action("MenuItemFileNewPHP")->trigger();
    ASSERT_EQ(form->Documents->count(), 1);
    EXPECT_FALSE(menu->Action("MenuItemFileSaveAll")->isEnabled()); // needs two documents
    EXPECT_TRUE(menu->Action("MenuItemFileSaveAs")->isEnabled());
    TMainChildForm *doc = form->ActiveDocument();
    // The "<" inside the string is what the HTML case below looks for in its escaped form, "a &lt;
    // b".
    doc->EditMemo->setAllText("<?php echo \"a < b\"; ?>\n");

    struct Case
    {
        TFileMenu::ExportKind kind;
        const char *file;
        const char *expected;
    };
    // The HTML row checks the document's own text; the RTF and LaTeX rows check just a marker that
    // a file of that format contains.
    const Case cases[] = {
        {TFileMenu::ExportKind::Html, "x.html", "a &lt; b"},
        {TFileMenu::ExportKind::Rtf, "x.rtf", "{\\rtf1"},
        {TFileMenu::ExportKind::Latex, "x.tex", "\\begin{document}"},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(c.file);
        EXPECT_TRUE(TFileMenu::ExportDocument(doc, c.kind, path));
        EXPECT_TRUE(testsupport::readFile(path).contains(c.expected)) << c.file;
    }
    // The folder "missing" was never created, so the file cannot be written and the export has to
    // report false.
    EXPECT_FALSE(TFileMenu::ExportDocument(doc, TFileMenu::ExportKind::Html,
                                           dir.filePath("missing/x.html")));

    // Has to be set before Close is triggered: the document holds text that was never saved, and
    // No lets it close without saving.
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    EXPECT_FALSE(menu->Action("MenuItemFileCloseAll")->isEnabled()); // needs two documents
    menu->Action("MenuItemFileClose")->trigger();
    EXPECT_EQ(form->Documents->count(), 0);
    EXPECT_FALSE(menu->Action("MenuItemFileClose")->isEnabled());
    // Destroyed by hand so that the form is gone before the prompts are taken out.
    form.reset();
    TMainChildForm::SetPrompts(nullptr);
}

// File > Open...: the file list's Size, Type and Date columns read whole ("534 bytes" and
// "PHP script" were cut to fit texts like "128.88 GB").
TEST(FileMenu, OpenDialogColumnsReadWhole)
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    auto form = std::make_unique<TMainForm>(dir.path());
    form->Create({});
    form->show();
    const QString folder = dir.filePath("site");
    // The 6 bytes of "<?php\n" plus 528 make 534, the size whose text "534 bytes" has to fit its
    // column.
    testsupport::writeFile(folder + "/page.php", QByteArray(528, 'x').prepend("<?php\n"));
    // Declared outside the callback so that its findings can be checked after the dialog has
    // closed.
    QStringList cut;
    bool listed = false;
    // Must exist before the action is triggered below: the dialog is modal, so the callback does
    // its work while trigger() has not yet returned.
    testsupport::ModalAnswer<QFileDialog> answer([&](QFileDialog *dialog) {
        dialog->setDirectory(folder);
        auto *view = dialog->findChild<QTreeView *>("treeView");
        ASSERT_NE(view, nullptr);
        // The row of the file, once its size and type are known.
        const auto row = [view] {
            // Searched anew on each call, because the file model fills in the background and rows
            // can appear or move; -1 means the file is not listed yet.
            const QAbstractItemModel *model = view->model();
            for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
                if (model->index(r, 0, view->rootIndex()).data() == "page.php")
                    return r;
            return -1;
        };
        listed = testsupport::waitFor([&] {
            const int r = row();
            // Column 2 is the type; column 0 is the name, 1 the size and 3 the date.
            return r >= 0 &&
                   !view->model()->index(r, 2, view->rootIndex()).data().toString().isEmpty();
        });
        // The columns take their width as the rows come.
        testsupport::waitFor(
            [&] {
                // The result of this wait is ignored on purpose: if texts are still cut after the
                // time limit, the measurement below collects them for the failure message.
                return testsupport::CutCells(view, {1, 2, 3}, view->rootIndex()).isEmpty();
            },
            5000);
        cut = testsupport::CutCells(view, {1, 2, 3}, view->rootIndex());
        cut << testsupport::CutHeaderTexts(view->header());
        // Ends the modal loop without choosing a file, so trigger() can return.
        dialog->reject();
    });
    form->findChild<TFileMenu *>()->Action("MenuItemFileOpen")->trigger();
    // Together with listed, this keeps the test from passing on an empty cut list when the dialog
    // never appeared or the file never showed up.
    EXPECT_EQ(answer.count, 1);
    EXPECT_TRUE(listed);
    // Compared as one joined string so that a failure prints the texts that were cut.
    EXPECT_EQ(cut.join(QLatin1Char('\n')).toStdString(), "");
    form.reset();
    TMainChildForm::SetPrompts(nullptr);
}
