#include "app/ui/mainform.h"

#include "app/services/services.h"
#include "app/ui/dockpanels.h"

#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

// The window drives its life from its own events: the settings are restored
// at the first showing before the show steps, and an agreed close runs the
// closing steps after the settings are written.
TEST(MainForm, ShowAndCloseRunTheLifeInOrder)
{
    QTemporaryDir dir;
    std::vector<TMainFormStep> steps;
    auto form = std::make_unique<TMainForm>(dir.path());
    for (TMainFormStep s :
         {TMainFormStep::RestoreSettings, TMainFormStep::ShowCodeLibrary,
          TMainFormStep::SaveSettings, TMainFormStep::CloseStateFiles, TMainFormStep::DestroyEnd})
        form->Core().AddStepHandler(s, [&steps, s] { steps.push_back(s); });
    form->Create({});
    EXPECT_EQ(form->windowTitle(), "Velmora 8 Portable");
    EXPECT_EQ(form->size(), QSize(989, 591));
    EXPECT_EQ(form->centralWidget(), form->OpstartPanel);
    EXPECT_TRUE(QFileInfo(dir.filePath("User")).isDir());
    EXPECT_EQ(MainForm, form.get());

    form->show();
    EXPECT_EQ(steps, (std::vector{TMainFormStep::RestoreSettings, TMainFormStep::ShowCodeLibrary}));
    form->hide();
    form->show(); // a later showing restores nothing
    EXPECT_EQ(steps.size(), 2u);

    bool refuse = true;
    form->Core().AddCloseQuery([&refuse] { return !refuse; });
    EXPECT_FALSE(form->close());
    EXPECT_EQ(steps.size(), 2u);
    refuse = false;
    int closed = 0;
    QObject::connect(form.get(), &TMainForm::Closed, [&closed] { ++closed; });
    EXPECT_TRUE(form->close());
    EXPECT_EQ(closed, 1);
    form.reset();
    EXPECT_EQ(steps, (std::vector{TMainFormStep::RestoreSettings, TMainFormStep::ShowCodeLibrary,
                                  TMainFormStep::SaveSettings, TMainFormStep::CloseStateFiles,
                                  TMainFormStep::DestroyEnd}));
    EXPECT_EQ(MainForm, nullptr);
}

// The host API: parts find menus, commands, toolbars and docks by name and
// share them; a command's key runs its work; the parts' objects go after the
// windows and the services, last registered first.
TEST(MainForm, HostSharesNamedCommandsAndReleasesPartsLast)
{
    QTemporaryDir dir;
    auto form = std::make_unique<TMainForm>(dir.path());
    IMainWindowHost &host = *form;

    QMenu *tools = host.Menu("mnuTools", "&Tools");
    EXPECT_EQ(host.Menu("mnuTools"), tools);
    EXPECT_EQ(tools->title(), "&Tools");
    int runs = 0;
    QAction *run = host.AddAction("mnuTools", "actRun", "&Run", QKeySequence("F9"), [&runs] {
        ++runs;
    });
    EXPECT_EQ(host.Action("actRun"), run);
    EXPECT_TRUE(tools->actions().contains(run));
    host.AddToolbarButton("tbDebug", run);
    QToolBar *debug = host.Toolbar("tbDebug");
    EXPECT_TRUE(debug->actions().contains(run));
    EXPECT_EQ(form->findChildren<QToolBar *>("tbDebug").size(), 1);

    auto *panel = new QWidget;
    QDockWidget *dock = host.AddDockPanel("dpCodeExplorer_1", "Code Explorer", panel);
    EXPECT_EQ(dock->objectName(), "dpCodeExplorer_1");
    EXPECT_EQ(dock->widget(), panel);
    QAction *item =
        form->DockPanels().ToolPanelsMenu()->findChild<QAction *>("dpCodeExplorer_1");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());

    host.AddPreferencePage("Debugger", [](QWidget *parent) { return new QWidget(parent); });
    ASSERT_EQ(form->PreferencePages().size(), 1);
    EXPECT_EQ(form->PreferencePages().front().first, "Debugger");

    form->Create({});
    form->show();
    QApplication::setActiveWindow(form.get());
    QTest::keyClick(form.get(), Qt::Key_F9);
    EXPECT_EQ(runs, 1);

    // Each kept part records what it still sees when it goes.
    std::vector<std::string> gone;
    struct Part
    {
        Part(std::string name, std::vector<std::string> *gone, QWidget *panel)
            : name(std::move(name)), gone(gone), panel(panel)
        {
        }
        ~Part() { gone->push_back(name + (panel ? " sees its panel" : "")); }
        std::string name;
        std::vector<std::string> *gone;
        QPointer<QWidget> panel;
    };
    host.Keep(std::make_shared<Part>("first", &gone, panel));
    host.Keep(std::make_shared<Part>("second", &gone, panel));
    host.Services().Debugger = reinterpret_cast<IDebuggerServices *>(&gone);
    form.reset();
    EXPECT_EQ(gone, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(Services().Debugger, nullptr);
}

// A command asked for by name is the window's own action of that name, whoever
// made it, as long as it is there: one gone, moved away or renamed is not given
// out again, and the first of two of a name is the one found.
TEST(MainForm, CommandsByNameFollowTheWindowsActions)
{
    QTemporaryDir dir;
    TMainForm form(dir.path());
    IMainWindowHost &host = form;

    QAction *made = host.Action("actMade");
    EXPECT_EQ(made->parent(), &form);
    EXPECT_EQ(host.Action("actMade"), made);

    // Made by a part itself, named after it was made.
    auto *own = new QAction(&form);
    own->setObjectName("actOwn");
    auto *second = new QAction(&form);
    second->setObjectName("actOwn");
    EXPECT_EQ(host.Action("actOwn"), own);

    delete own;
    EXPECT_EQ(host.Action("actOwn"), second);

    second->setParent(nullptr);
    QAction *fresh = host.Action("actOwn");
    EXPECT_NE(fresh, second);
    EXPECT_EQ(fresh->parent(), &form);
    delete second;

    made->setObjectName("actRenamed");
    QAction *again = host.Action("actMade");
    EXPECT_NE(again, made);
    EXPECT_EQ(again->objectName(), "actMade");
    EXPECT_EQ(form.findChild<QAction *>("actMade", Qt::FindDirectChildrenOnly), again);
    EXPECT_EQ(host.Action("actRenamed"), made);
    own = new QAction(&form);
    own->setObjectName("actNamedLater");
    EXPECT_EQ(host.Action("actOwn"), fresh);
    own->setObjectName("actNamedAgain");
    EXPECT_EQ(host.Action("actNamedAgain"), own);
}
