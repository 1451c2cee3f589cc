#include "app/ui/mainform.h"

#include "app/settings/docklayoutfile.h"
#include "app/shortcuttable.h"
#include "app/ui/dockpanels.h"
#include "app/ui/toolbars.h"
#include "base/programfolders.h"

#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// The panels of the first start's group plus two that start hidden; the other
// docks of the program get no panel, as in a build without their parts.
const QStringList kRegistered = {
    "frmDockCodeExplorer", "frmCodeInspector", "frmDockFileBrowser",
    "frmDockProjects",     "frmDockFTP_1",     "frmDockTemplates",
    "frmDockCodeSnippets", "frmDockHelp_1",    "frmDockTodo_1",
};
const QStringList kDefaultGroup = kRegistered.mid(0, 7);

struct RecordingReporter : IFileProblemReporter
{
    QStringList damaged;
    void reportDamagedFiles(const QList<TDamagedFile> &files) override
    {
        for (const TDamagedFile &f : files)
            damaged << QFileInfo(f.Path).fileName();
    }
};

std::unique_ptr<TMainForm> openWindow(const QString &folder,
                                      IFileProblemReporter *reporter = nullptr)
{
    auto form = std::make_unique<TMainForm>(folder);
    if (reporter)
        form->Persistence().Reporter = reporter;
    for (const QString &name : kRegistered)
        form->AddDockPanel(name, name + " panel", new QLabel(name));
    form->Create({});
    form->show();
    QTest::qWait(20); // the first showing settles
    return form;
}

QDockWidget *dock(TMainForm &form, const char *name)
{
    QDockWidget *d = form.DockPanels().Dock(QLatin1String(name));
    EXPECT_NE(d, nullptr) << name;
    return d;
}

QAction *item(TMainForm &form, const char *name)
{
    return form.DockPanels().ToolPanelsMenu()->findChild<QAction *>(QLatin1String(name));
}

// The default arrangement: the seven panels as tabs of the right area, 300
// pixels wide, the code explorer in front, every other dock hidden.
void expectDefaultLayout(TMainForm &form)
{
    QDockWidget *explorer = dock(form, "frmDockCodeExplorer");
    EXPECT_EQ(form.dockWidgetArea(explorer), Qt::RightDockWidgetArea);
    EXPECT_FALSE(explorer->isFloating());
    EXPECT_TRUE(explorer->isVisible());
    // The width is applied once the first showing has laid the window out, which a
    // loaded machine can take a while to do.
    testsupport::waitFor([&] { return std::abs(explorer->width() - 300) <= 8; });
    EXPECT_NEAR(explorer->width(), 300, 8);
    const QList<QDockWidget *> tabs = form.tabifiedDockWidgets(explorer);
    for (const QString &name : kDefaultGroup.mid(1)) {
        QDockWidget *d = form.DockPanels().Dock(name);
        EXPECT_TRUE(tabs.contains(d)) << name.toStdString();
        EXPECT_FALSE(d->isHidden()) << name.toStdString();
    }
    for (QDockWidget *d : form.DockPanels().Docks()) {
        if (!kDefaultGroup.contains(d->objectName())) {
            EXPECT_TRUE(d->isHidden()) << d->objectName().toStdString();
        }
    }
}
} // namespace

TEST(DockPanels, FirstStartShowsTheDefaultGroupAndTheMenuFollows)
{
    QTemporaryDir dir;
    auto form = openWindow(dir.path());
    expectDefaultLayout(*form);
    // Every known dock exists under its layout name, "_1" kept.
    for (const char *name : {"frmDockDB_1", "frmDockFTP_1", "frmDockHelp_1", "frmDockInlineBug_1",
                             "frmXdebugEventLog"})
        EXPECT_EQ(dock(*form, name)->objectName(), QLatin1String(name));
    EXPECT_EQ(dock(*form, "frmDockHelp_1")->windowTitle(), "frmDockHelp_1 panel");

    // A dock without its panel stays hidden and cannot be shown from the menu.
    QMenu *menu = form->DockPanels().ToolPanelsMenu();
    EXPECT_EQ(menu->title(), "Tool &Panels");
    EXPECT_FALSE(item(*form, "itemTabDB")->isEnabled());
    EXPECT_FALSE(item(*form, "MenuItemViewDatabase")->isEnabled());
    EXPECT_FALSE(item(*form, "MenuItemViewXdebugWatches")->isEnabled());
    EXPECT_TRUE(item(*form, "MenuItemViewPHPManual")->isEnabled());

    emit menu->aboutToShow();
    EXPECT_TRUE(item(*form, "itemTabDocumentTreeview")->isChecked());
    EXPECT_TRUE(item(*form, "itemTabFileBrowser")->isChecked()); // a tab behind the explorer
    EXPECT_FALSE(item(*form, "MenuItemViewPHPManual")->isChecked());

    item(*form, "MenuItemViewPHPManual")->trigger();
    EXPECT_TRUE(dock(*form, "frmDockHelp_1")->isVisible());
    dock(*form, "frmDockFileBrowser")->close(); // its own close button
    emit menu->aboutToShow();
    EXPECT_TRUE(item(*form, "MenuItemViewPHPManual")->isChecked());
    EXPECT_FALSE(item(*form, "itemTabFileBrowser")->isChecked());
    item(*form, "itemTabFileBrowser")->trigger();
    EXPECT_FALSE(dock(*form, "frmDockFileBrowser")->isHidden());
    form->close();
}

namespace {
// The title of the tab in front of the group that holds dock's tab, read from
// the group's tab bar once laid out (a tab behind is moved off the window, so
// its geometry tells nothing); empty when no shown bar holds it.
QString frontTabOfGroup(TMainForm &form, const QDockWidget *dock)
{
    QApplication::processEvents();
    for (QTabBar *bar : form.findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (bar->isHidden())
            continue;
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == dock->windowTitle())
                return bar->tabText(bar->currentIndex());
    }
    return {};
}
} // namespace

// Choosing a panel tabbed behind another brings its tab forward; choosing the
// panel in front closes it, as its item's check mark says.
TEST(DockPanels, ItemBringsATabBehindForward)
{
    QTemporaryDir dir;
    auto form = openWindow(dir.path());
    struct Case
    {
        const char *item;
        const char *dock;
    };
    const Case cases[] = {
        {"itemTabFileBrowser", "frmDockFileBrowser"},
        {"itemTabTemplate", "frmDockTemplates"},
        {"itemTabDocumentTreeview", "frmDockCodeExplorer"},
        {"itemTabSnippets", "frmDockCodeSnippets"},
    };
    QMenu *menu = form->DockPanels().ToolPanelsMenu();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        QDockWidget *d = dock(*form, c.dock);
        ASSERT_NE(frontTabOfGroup(*form, d), d->windowTitle()) << "starts behind another";
        emit menu->aboutToShow();
        EXPECT_TRUE(item(*form, c.item)->isChecked());
        item(*form, c.item)->trigger();
        EXPECT_TRUE(testsupport::waitFor([&] {
            return frontTabOfGroup(*form, d) == d->windowTitle();
        })) << "in front: "
            << frontTabOfGroup(*form, d).toStdString();
        EXPECT_FALSE(d->isHidden());
        EXPECT_TRUE(item(*form, c.item)->isChecked());
        EXPECT_TRUE(form->DockPanels().InFront(d));
        // The explorer goes behind again for the next case.
        if (QDockWidget *fileBrowser = dock(*form, "frmDockFileBrowser"); d != fileBrowser)
            form->DockPanels().BringToFront(fileBrowser);
    }

    // In front, the item closes the panel.
    QDockWidget *fileBrowser = dock(*form, "frmDockFileBrowser");
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return frontTabOfGroup(*form, fileBrowser) == fileBrowser->windowTitle(); }));
    item(*form, "itemTabFileBrowser")->trigger();
    EXPECT_TRUE(fileBrowser->isHidden());
    form->close();
}

// A panel added with a maker is made when its dock first shows (its tab brought
// forward, or the dock shown from the menu) or when the part asks for it, once; a
// start that shows it not does without it. Made late, its commands take what the
// start gave the window's others: the icon of the command table and the user's key.
TEST(DockPanels, DeferredPanelsAreMadeOnFirstNeed)
{
    QTemporaryDir dir;
    QMap<QString, int> made;
    // The window with three panels made by makers that count their runs.
    const auto create = [&dir, &made] {
        auto form = std::make_unique<TMainForm>(dir.path());
        for (const QString &name : kRegistered) {
            if (name != "frmDockTemplates" && name != "frmDockHelp_1" &&
                name != "frmDockCodeSnippets") {
                form->AddDockPanel(name, name + " panel", new QLabel(name));
                continue;
            }
            form->AddDockPanel(name, name + " panel", [&made, name]() -> QWidget * {
                ++made[name];
                auto *panel = new QLabel(name);
                auto *insert = new QAction(QStringLiteral("Insert"), panel);
                insert->setObjectName(name == "frmDockTemplates" ? QStringLiteral("actTodoInsert")
                                                                 : QStringLiteral("actBugInsert"));
                panel->addAction(insert);
                return panel;
            });
        }
        form->Create({});
        return form;
    };
    auto form = create();
    // The user's own key for a command of a panel not made yet.
    const QKeySequence key(QStringLiteral("Ctrl+Alt+F9"));
    const QString command = TShortcutTable::CommandOf(QStringLiteral("actTodoInsert"));
    form->Toolbars().SetCommandKey(command, key);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QCoreApplication::processEvents();

    QDockWidget *templates = dock(*form, "frmDockTemplates");
    QDockWidget *help = dock(*form, "frmDockHelp_1");
    // A tab behind another and a hidden dock: neither made, both offered.
    EXPECT_EQ(made.value("frmDockTemplates"), 0);
    EXPECT_EQ(made.value("frmDockHelp_1"), 0);
    EXPECT_EQ(templates->widget(), nullptr);
    EXPECT_TRUE(item(*form, "itemTabTemplate")->isEnabled());
    EXPECT_TRUE(item(*form, "MenuItemViewPHPManual")->isEnabled());

    // Its tab clicked: made.
    QDockWidget *snippets = dock(*form, "frmDockCodeSnippets");
    EXPECT_EQ(made.value("frmDockCodeSnippets"), 0);
    QTabBar *tabs = nullptr;
    int tab = -1;
    for (QTabBar *bar : form->findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly))
        for (int i = 0; i < bar->count(); ++i)
            if (!bar->isHidden() && bar->tabText(i) == snippets->windowTitle()) {
                tabs = bar;
                tab = i;
            }
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    EXPECT_EQ(made.value("frmDockCodeSnippets"), 1);
    EXPECT_NE(snippets->widget(), nullptr);
    EXPECT_TRUE(snippets->isVisible());

    // Brought forward: made, in its dock, with the table's icon and the user's key.
    item(*form, "itemTabTemplate")->trigger();
    EXPECT_EQ(made.value("frmDockTemplates"), 1);
    auto *panel = qobject_cast<QLabel *>(templates->widget());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text(), "frmDockTemplates");
    QAction *insert = panel->findChild<QAction *>(QStringLiteral("actTodoInsert"));
    ASSERT_NE(insert, nullptr);
    EXPECT_TRUE(testsupport::waitFor([&] { return !insert->icon().isNull(); }));
    EXPECT_EQ(insert->shortcut(), key);
    // Hidden and shown again: the same panel.
    form->DockPanels().BringToFront(dock(*form, "frmDockFileBrowser"));
    item(*form, "itemTabTemplate")->trigger();
    EXPECT_EQ(made.value("frmDockTemplates"), 1);
    EXPECT_EQ(templates->widget(), panel);

    // Asked for while hidden: made there, and not again when the dock shows.
    form->MakeDockPanel(help);
    EXPECT_EQ(made.value("frmDockHelp_1"), 1);
    EXPECT_NE(help->widget(), nullptr);
    EXPECT_TRUE(help->isHidden());
    form->MakeDockPanel(help);
    item(*form, "MenuItemViewPHPManual")->trigger();
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(made.value("frmDockHelp_1"), 1);
    // The code explorer in front again, and the manual shown: so they come back.
    form->DockPanels().BringToFront(dock(*form, "frmDockCodeExplorer"));
    form->close();
    form.reset();

    // A layout that shows a deferred panel makes it at the start; one behind a tab
    // waits for its tab.
    made.clear();
    form = create();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(testsupport::waitFor([&] { return made.value("frmDockHelp_1") == 1; }));
    EXPECT_NE(dock(*form, "frmDockHelp_1")->widget(), nullptr);
    EXPECT_EQ(made.value("frmDockTemplates"), 0);
    EXPECT_EQ(made.value("frmDockCodeSnippets"), 0);
    form->close();
}

// Floated, tabbed and hidden panels come back where they were after a restart;
// a saved layout never shows a dock whose panel is not registered.
TEST(DockPanels, LayoutSurvivesARestart)
{
    QTemporaryDir dir;
    QRect floated;
    {
        auto form = openWindow(dir.path());
        QDockWidget *help = dock(*form, "frmDockHelp_1");
        help->show();
        help->setFloating(true);
        help->setGeometry(120, 140, 420, 260);
        floated = help->geometry();
        dock(*form, "frmDockProjects")->hide();
        QDockWidget *todo = dock(*form, "frmDockTodo_1");
        todo->show();
        form->tabifyDockWidget(dock(*form, "frmDockCodeExplorer"), todo);
        // Shown by hand although nothing fills it: not shown after the restart.
        dock(*form, "frmXdebugWatches")->show();
        form->close();
    }
    ASSERT_TRUE(QFile::exists(SettingsFolder + "DockPanels.ini"));

    auto form = openWindow(dir.path());
    QDockWidget *help = dock(*form, "frmDockHelp_1");
    EXPECT_TRUE(help->isFloating());
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->size(), floated.size());
    EXPECT_TRUE(dock(*form, "frmDockProjects")->isHidden());
    EXPECT_TRUE(form->tabifiedDockWidgets(dock(*form, "frmDockCodeExplorer"))
                    .contains(dock(*form, "frmDockTodo_1")));
    EXPECT_FALSE(dock(*form, "frmDockTodo_1")->isHidden());
    EXPECT_TRUE(dock(*form, "frmXdebugWatches")->isHidden());
    emit form->DockPanels().ToolPanelsMenu()->aboutToShow();
    EXPECT_FALSE(item(*form, "itemTabProject")->isChecked());
    EXPECT_TRUE(item(*form, "MenuItemViewPHPManual")->isChecked());
    form->close();
}

// A damaged layout file gives the first start's arrangement, and is told and kept.
TEST(DockPanels, DamagedLayoutFileGivesTheDefault)
{
    const std::pair<const char *, QByteArray> cases[] = {
        {"not an INI file", QByteArray("\x01\x02garbage\x00\xff", 12)},
        {"value not base64", "[Layout]\nVersion=1\nState=***\n"},
        {"state of nothing",
         "[Layout]\nVersion=1\nState=" + QByteArray("junkjunk").toBase64() + "\n"},
        {"other version", "[Layout]\nVersion=7\nState=AAAA\n"},
        {"cut short", "[Layout]\nVersion=1\n"},
    };
    for (const auto &[what, content] : cases) {
        SCOPED_TRACE(what);
        QTemporaryDir dir;
        {
            auto form = openWindow(dir.path());
            dock(*form, "frmDockHelp_1")->show();
            dock(*form, "frmDockHelp_1")->setFloating(true);
            form->close();
        }
        QFile file(SettingsFolder + "DockPanels.ini");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        EXPECT_TRUE(TDockLayoutFile::Read(file.fileName()).isEmpty() ||
                    qstrcmp(what, "state of nothing") == 0);
        RecordingReporter reporter;
        auto form = openWindow(dir.path(), &reporter);
        expectDefaultLayout(*form);
        // Every damaged file is reported (and kept aside); another version's layout is
        // the program's own, left for the default one.
        EXPECT_EQ(reporter.damaged.contains("DockPanels.ini"), qstrcmp(what, "other version") != 0);
        EXPECT_EQ(QFile::exists(file.fileName() + ".bak"), qstrcmp(what, "other version") != 0);
        form->close();
    }
}

// "Layout Manager..." is offered where the companion program lies beside ours, and
// runs it; without the program the View menu does not show the item (run by other
// means, it says the program is missing).
TEST(DockPanels, LayoutManagerRunsTheCompanionOrWarns)
{
    QTemporaryDir dir;
    auto form = openWindow(dir.path());
    QStringList warnings;
    form->DockPanels().ShowWarning = [&warnings](const QString &text) { warnings << text; };
    QAction *manager = form->findChild<QAction *>("btnViewLayoutManager");
    ASSERT_NE(manager, nullptr);
    QMenu *view = form->findChild<QMenu *>("MenuItemView");
    ASSERT_NE(view, nullptr);
    emit view->aboutToShow();
    EXPECT_FALSE(manager->isVisible());
    manager->trigger();
    EXPECT_EQ(warnings, QStringList{"The Layout Manager could not found!"});

    const QString program = ProgramFolder + "LayoutManager";
    const QString marker = dir.filePath("ran");
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho \"$#\" > '" + marker.toUtf8() + "'\n");
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    emit view->aboutToShow();
    EXPECT_TRUE(manager->isVisible());
    manager->trigger();
    EXPECT_EQ(warnings.size(), 1);
    ASSERT_TRUE(
        testsupport::waitFor([&] { return testsupport::readFile(marker).trimmed() == "0"; }));
    form->close();
}
