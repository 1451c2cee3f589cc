// The project's to-do list in the window the program builds, with every part and the real
// code manager: a project made in the wizard during the session, over a generated folder of
// thousands of PHP files, lists its comments the first time its panel is opened after the
// parse.
#include "app/services/services.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/ui/codeinsightservices.h"
#include "codeinsight/ui/editorcodemanager.h"
#include "projects/ui/frmeditproject.h"
#include "projects/ui/frmprojectconfiguration.h"
#include "projects/ui/frmprojecttodobug.h"
#include "projects/ui/frmprojectwizard.h"

#include "modalanswer.h"
#include "tests/app/scriptedprompts.h"
#include "tests/codeinsight/codemanageridle.h"
#include "tests/support/everypart.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Folders of small PHP files; every third file holds a to-do comment.
int writeGeneratedProject(const QString &root, int folders, int perFolder)
{
    int comments = 0;
    for (int f = 0; f < folders; ++f) {
        for (int i = 0; i < perFolder; ++i) {
            const int n = f * perFolder + i;
            QByteArray text = "<?php\nnamespace App\\Part" + QByteArray::number(f) + ";\n\n";
            if (n % 3 == 0) {
                text += "// TODO: finish item " + QByteArray::number(n) + "\n";
                ++comments;
            }
            text += "class Item" + QByteArray::number(n) +
                    "\n{\n    public function value() { return " + QByteArray::number(n) +
                    "; }\n}\n";
            testsupport::writeFile(QStringLiteral("%1/part%2/item%3.php").arg(root).arg(f).arg(n),
                                   text);
        }
    }
    return comments;
}

class ProjectTodoWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form = std::make_unique<TMainForm>(programDir.path());
        testsupport::RegisterEveryPart(*form);
        form->Create({});
        form->Settings().setValue(Settings::chkxDebugServer_Checked, false);
        form->show();
        insight = static_cast<TCodeInsightServices *>(Services().CodeInsight);
        ASSERT_NE(insight, nullptr);
    }
    void TearDown() override
    {
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
    }
    QAction *action(const char *name) const
    {
        return form->findChild<QAction *>(QLatin1String(name));
    }
    TCodeManager &codeManager() const { return insight->Manager().Manager(); }

    QTemporaryDir programDir;
    QTemporaryDir projectDir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    TCodeInsightServices *insight = nullptr;
};

} // namespace

// Project > Project Manager > New: the wizard makes the project over its root folder, the
// manager opens it; once the parse is over, View > Tool Panels > Project Todo lists a row
// per commented file from its first showing.
TEST_F(ProjectTodoWindow, AProjectMadeInTheWizardListsItsCommentsWhenThePanelFirstShows)
{
    const QString root = projectDir.filePath(QStringLiteral("shop"));
    const int comments = writeGeneratedProject(root, 40, 50);

    testsupport::ModalAnswer<TfrmProjectWizard> wizard([root](TfrmProjectWizard *w) {
        w->eTitle->setText(QStringLiteral("Shop"));
        w->eProjectRoot->setText(root);
        while (w->currentId() != w->pageIds().constLast())
            w->next();
        w->accept();
    });
    testsupport::ModalAnswer<TfrmEditProject> editor([](TfrmEditProject *e) { e->accept(); });
    // The manager stays open after New; its "Open project" loads the new row.
    testsupport::ModalAnswer<TfrmProjectConfiguration> manager([](TfrmProjectConfiguration *d) {
        d->btnNew->click();
        d->lbProjects->setCurrentRow(d->lbProjects->count() - 1);
        d->btnOpenProject->click();
    });
    action("btnProjectManager")->trigger();
    ASSERT_EQ(wizard.count, 1);
    ASSERT_EQ(editor.count, 1);

    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            TCodeManager &m = codeManager();
            return m.QueueOrder().size() >= 2000 && CodeManagerIdle(m);
        },
        120000));
    // Idle, as the user found it: the status bar's "Parsing..." has gone.
    auto *parsing = form->findChild<QLabel *>(QStringLiteral("ParsingLabel"));
    ASSERT_NE(parsing, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return parsing->text().isEmpty(); }));

    action("MenuItemViewProjectToDo")->trigger();
    auto *todo = form->findChild<TfrmProjectTodoBug *>();
    ASSERT_NE(todo, nullptr);
    ASSERT_TRUE(todo->isVisible());
    // Its rows as it shows, not after a pause in which it tells there are none.
    EXPECT_EQ(todo->vst->topLevelItemCount(), comments);
    auto *empty = todo->vst->viewport()->findChild<QLabel *>(QStringLiteral("lblEmptyList"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(testsupport::waitFor([&] { return !empty->isVisible(); }));
    // A row per commented file, its comment under it.
    QTreeWidgetItem *first = todo->vst->topLevelItem(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(0), QDir(root).filePath(QStringLiteral("part0/item0.php")));
    ASSERT_EQ(first->childCount(), 1);
    EXPECT_EQ(first->child(0)->text(0).trimmed(), QStringLiteral("finish item 0"));
    EXPECT_EQ(first->child(0)->text(2), QStringLiteral("4"));
}
