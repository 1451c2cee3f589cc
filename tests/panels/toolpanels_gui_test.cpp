// Every tool panel in the window the program builds, with every part registered in the
// program's order: each View > Tool Panels item shows and hides its dock, and a command of
// each panel runs from its menu, key or button there.
#include "app/ui/dockpanels.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editcommands.h"
#include "app/ui/editortoolbar.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "authoring/ui/registerauthoringpart.h"
#include "base/settingsstore.h"
#include "codeinsight/ui/registercodeinsightpart.h"
#include "debugger/ui/registerdebuggerpart.h"
#include "panels/ui/dlgapplication.h"
#include "panels/ui/dlgdbedit.h"
#include "panels/ui/filebrowsermodel.h"
#include "panels/ui/frmcodelibrary.h"
#include "panels/ui/frmdockdatabaseconnections.h"
#include "panels/ui/frmdockfilebrowser.h"
#include "panels/ui/phpmanualcommands.h"
#include "panels/ui/registerpanelspart.h"
#include "platform/ui/editorcontrol.h"
#include "projects/ui/registerprojectspart.h"
#include "remotefs/ui/registerremotefspart.h"
#include "tools/ui/registertoolspart.h"
#include "weblang/ui/registerweblangpart.h"

#include "tests/app/scriptedprompts.h"
#include "tests/support/everypart.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace {

class ToolPanelsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shipped libraries, as an installed program has them.
        const QString libraries = programDir.filePath(QStringLiteral("Data/Libraries"));
        ASSERT_TRUE(QDir().mkpath(libraries));
        const QDir shipped(QStringLiteral(VELMORA_SOURCE_DIR "/data/Libraries"));
        for (const QString &name : shipped.entryList({QStringLiteral("*.xml")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(shipped.filePath(name), libraries + u'/' + name));
        // The built-in PHP definitions that declaration lookups read.
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/data/xmlPhp.xml"),
                                programDir.filePath(QStringLiteral("Data/xmlPhp.xml"))));
        TMainChildForm::SetPrompts(&prompts);
        TEditCommands::OpenUrl = [this](const QString &url) { opened << url; };
        TfrmCodeLibrary::ShowMessage = [this](const QString &text) { messages << text; };
        TPhpManualCommands::OpenUrl = [this](const QUrl &url) {
            opened << url.toString();
            return true;
        };
        TfrmDockFileBrowser::AskText = [this](const QString &, const QString &, const QString &) {
            asked << QStringLiteral("text");
            return std::optional<QString>();
        };
        form = std::make_unique<TMainForm>(programDir.path());
        // As the program registers its parts.
        testsupport::RegisterEveryPart(*form);
        form->Create({});
        // The debugger's listener on a port of its own, not the default one.
        form->Settings().setValue(Settings::up_xdebug_listenport_Position, 0);
        form->show();
    }
    void TearDown() override
    {
        if (form) {
            prompts.saveChanges.always(IDocumentPrompts::Answer::No);
            form->Documents->CloseAll();
            form.reset();
        }
        TMainChildForm::SetPrompts(nullptr);
        TEditCommands::OpenUrl = nullptr;
        TfrmCodeLibrary::ShowMessage = nullptr;
        TfrmDockDatabaseConnections::RunEditDialog = nullptr;
        TPhpManualCommands::OpenUrl = nullptr;
        TfrmDockFileBrowser::AskText = nullptr;
    }

    QAction *action(const char *name) const
    {
        return form->findChild<QAction *>(QLatin1String(name));
    }
    QDockWidget *dock(const char *name) const
    {
        return form->findChild<QDockWidget *>(QLatin1String(name));
    }
    TMainChildForm *open(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        testsupport::writeFile(path, text);
        form->OpenFile(path);
        EXPECT_TRUE(testsupport::waitFor([&] { return form->IsDocumentOpen(path); }));
        return form->ActiveDocument();
    }
    // Runs open, rejects the modal dialog it shows and gives the dialog's class.
    static QString rejectModal(const std::function<void()> &open)
    {
        QString shown;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&shown] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            shown = QString::fromLatin1(modal->metaObject()->className());
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        poll.start();
        open();
        poll.stop();
        return shown;
    }

    QTemporaryDir programDir;
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    QStringList opened;
    QStringList messages;
    QStringList asked;
};

} // namespace

TEST_F(ToolPanelsWindow, EveryPanelItemShowsAndHidesItsDock)
{
    struct Item
    {
        const char *item;
        const char *dock;
    };
    // The panels of the tool-panel part and those of the parts they work with.
    const Item items[] = {
        {"itemTabDocumentTreeview", "frmDockCodeExplorer"},
        {"itemTabCodeLib", "frmDockCodeLibraries"},
        {"itemTabDB", "frmDockDatabaseConnections"},
        {"MenuItemViewToDo", "frmDockTodo_1"},
        {"MenuItemViewBug", "frmDockBug_1"},
        {"MenuItemViewInsideToDo", "frmDockInlineTodo_1"},
        {"MenuItemViewInsideBug", "frmDockInlineBug_1"},
        {"itemTabCodeInspector", "frmCodeInspector"},
        {"itemTabProject", "frmDockProjects"},
        {"itemTabTemplate", "frmDockTemplates"},
        {"itemTabFileBrowser", "frmDockFileBrowser"},
        {"MenuItemFileBrowserSnapshots", "frmDockFileSnapShots_1"},
        {"MenuItemViewPHPManual", "frmDockHelp_1"},
        {"MenuItemViewDatabase", "frmDockDB_1"},
    };
    for (const Item &i : items) {
        SCOPED_TRACE(i.item);
        QAction *item = action(i.item);
        QDockWidget *panel = dock(i.dock);
        ASSERT_NE(item, nullptr);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(item->isEnabled());
        // A panel tabbed behind another comes forward first; in front, its item
        // closes it.
        if (panel->isVisible() && !form->DockPanels().InFront(panel)) {
            item->trigger();
            EXPECT_TRUE(form->DockPanels().InFront(panel));
        }
        if (panel->isVisible())
            item->trigger();
        ASSERT_FALSE(panel->isVisible());
        EXPECT_FALSE(item->isChecked());
        item->trigger();
        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(item->isChecked());
        item->trigger();
        EXPECT_FALSE(panel->isVisible());
        EXPECT_FALSE(item->isChecked());
    }
}

TEST_F(ToolPanelsWindow, ACommandOfEachPanelRunsFromTheWindow)
{
    TMainChildForm *doc = open(QStringLiteral("page.php"),
                               "<?php\nfunction velmoraTarget($a) {\n    return $a;\n}\n"
                               "velmoraTarget(1);\n");
    ASSERT_NE(doc, nullptr);
    EditorControl *editor = doc->EditMemo;

    // Code explorer glue: Go to Declaration from the Edit menu jumps to the function.
    editor->setCaret(4, 3);
    ASSERT_TRUE(testsupport::waitFor([&] {
        action("btnGotoDeclaration")->trigger();
        return editor->caretLine() == 1;
    }));

    // Web search: the word at the caret goes to the checked engine.
    editor->setCaret(4, 3);
    ASSERT_TRUE(action("btnWebSearch")->isEnabled());
    action("btnWebSearch")->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().contains(QStringLiteral("velmoraTarget"))) << opened.first().toStdString();

    // Code library: the panel fills when first shown.
    action("itemTabCodeLib")->trigger();
    auto *library = form->findChild<TfrmCodeLibrary *>();
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(testsupport::waitFor([&] { return library->Model()->rowCount() > 0; }));

    // Todo manager: its insert button adds a row.
    action("MenuItemViewToDo")->trigger();
    auto *todo = form->findChild<QTableView *>(QStringLiteral("TodoManager"));
    ASSERT_NE(todo, nullptr);
    const int rows = todo->model()->rowCount();
    action("actTodoInsert")->trigger();
    EXPECT_EQ(todo->model()->rowCount(), rows + 1);

    // Database connections: "New database..." opens the connection dialog; Cancel adds nothing.
    action("itemTabDB")->trigger();
    int asked = 0;
    TfrmDockDatabaseConnections::RunEditDialog = [&asked](Tdlg_db_edit &) {
        ++asked;
        return false;
    };
    action("btnNewDB")->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QFile::exists(programDir.filePath(QStringLiteral("database.xml"))));

    // File browser: a folder chosen in its tree shows its files; with a file selected,
    // "Open" opens it as a document.
    action("itemTabFileBrowser")->trigger();
    auto *browser = form->findChild<TfrmDockFileBrowser *>();
    ASSERT_NE(browser, nullptr);
    testsupport::writeFile(dir.filePath(QStringLiteral("listed.html")), "<p>listed</p>\n");
    browser->SelectFolder(dir.path());
    ASSERT_TRUE(testsupport::waitFor([&] { return browser->ListFolder() == dir.path(); }));
    ASSERT_TRUE(testsupport::waitFor([&] {
        const QModelIndex file = browser->ListModel()->index(dir.filePath("listed.html"));
        if (!file.isValid())
            return false;
        browser->FileList()->setCurrentIndex(file);
        return browser->SelectedFiles() == QStringList{dir.filePath("listed.html")};
    }));
    action("btn_filebrowser_open")->trigger();
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return form->IsDocumentOpen(dir.filePath(QStringLiteral("listed.html"))); }));
    form->Documents->setCurrentWidget(doc);

    // PHP manual: with no manual set, F1's lookup goes to the online function search.
    opened.clear();
    editor->setCaret(4, 3);
    action("MenuItemHelpSearchPHP")->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().contains(QStringLiteral("velmoraTarget")))
        << opened.first().toStdString();

    // Application manager and About box: each opens its dialog from its menu.
    EXPECT_EQ(rejectModal([&] { action("btn_application_manager")->trigger(); }),
              QStringLiteral("Tdlg_application"));
    QAction *about = nullptr;
    for (QAction *a : form->findChildren<QAction *>())
        if (a->text().remove(u'&') == QStringLiteral("About..."))
            about = a;
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(rejectModal([&] { about->trigger(); }).isEmpty());
}

// The Edit menu's "Go to Declaration" is there only for a document: it clicks the
// active document's own jump item, which lands in the file that declares the word.
TEST_F(ToolPanelsWindow, GoToDeclarationFollowsTheOpenDocuments)
{
    QAction *go = action("btnGotoDeclaration");
    ASSERT_NE(go, nullptr);
    auto *edit = form->findChild<QMenu *>(QStringLiteral("MenuItemEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->actions().contains(go));
    EXPECT_FALSE(go->isEnabled());

    TMainChildForm *lib = open(QStringLiteral("lib.php"),
                               "<?php\n\n\nfunction velmoraDeclared($a) {\n    return $a;\n}\n");
    TMainChildForm *page = open(QStringLiteral("page.php"), "<?php\nvelmoraDeclared(2);\n");
    ASSERT_NE(lib, nullptr);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(go->isEnabled());
    ASSERT_TRUE(testsupport::waitFor([&] {
        form->Documents->setCurrentWidget(page);
        page->EditMemo->setCaret(1, 4);
        go->trigger();
        return form->ActiveDocument() == lib && lib->EditMemo->caretLine() == 3;
    })) << (form->ActiveDocument() ? form->ActiveDocument()->GetFileName().toStdString() : "");

    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    form->Documents->CloseAll();
    ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->Documents().isEmpty(); }));
    EXPECT_FALSE(go->isEnabled());
}

// "Project files..." of a document's editor toolbar runs the projects' command: the
// "Go to File" list under the caption "Project Files".
TEST_F(ToolPanelsWindow, EditorToolbarProjectFilesShowsTheList)
{
    TMainChildForm *page = open(QStringLiteral("page.php"), "<?php\n");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->EditorToolbar, nullptr);
    QString title;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&title] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            title = QString::fromLatin1(dialog->metaObject()->className()) + u' ' +
                    dialog->windowTitle();
            dialog->reject();
        }
    });
    poll.start();
    page->EditorToolbar->TBXButton1->click();
    poll.stop();
    EXPECT_EQ(title, QStringLiteral("TfrmOpenProjectFile Project Files"));
}

// Every menu of the window with every part reads right: no caption is an object
// name, no two items of one menu share a caption, and Exit ends the File menu.
TEST_F(ToolPanelsWindow, MenusReadRight)
{
    QSet<QString> names;
    for (QObject *o : form->findChildren<QObject *>())
        if (!o->objectName().isEmpty())
            names.insert(o->objectName());
    QStringList faults;
    std::function<void(QMenu *, const QString &)> walk = [&](QMenu *menu, const QString &path) {
        QMap<QString, int> seen;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            const QString caption = QString(a->text()).remove(QLatin1Char('&'));
            const QString where = path + QStringLiteral(" > ") + caption;
            if (caption.isEmpty() || names.contains(caption))
                faults << where + QStringLiteral(" (object name or empty)");
            if (++seen[caption] == 2)
                faults << where + QStringLiteral(" (twice)");
            if (a->menu())
                walk(a->menu(), where);
        }
    };
    for (QAction *a : form->menuBar()->actions()) {
        const QString caption = QString(a->text()).remove(QLatin1Char('&'));
        if (names.contains(caption))
            faults << caption + QStringLiteral(" (menu named by its object name)");
        if (a->menu())
            walk(a->menu(), caption);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();

    QMenu *file = form->findChild<QMenu *>(QStringLiteral("MenuItemFile"));
    ASSERT_NE(file, nullptr);
    ASSERT_FALSE(file->actions().isEmpty());
    QStringList fileItems;
    for (QAction *a : file->actions())
        fileItems << a->objectName() + QLatin1Char('=') + a->text();
    EXPECT_EQ(file->actions().last()->objectName(), "MenuItemFileExit")
        << fileItems.join(QLatin1String(", ")).toStdString();
    // "Configure..." of the debugger lives in the Debug menu.
    QMenu *debug = form->findChild<QMenu *>(QStringLiteral("MenuItemDebug"));
    ASSERT_NE(debug, nullptr);
    EXPECT_TRUE(debug->actions().contains(form->findChild<QAction *>("btnDebugConfigure")));
}
