#include "app/api/services.h"
#include "app/ui/dockpanels.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "authoring/ui/registerauthoringpart.h"
#include "base/programfolders.h"
#include "base/safefile.h"
#include "base/settingsstore.h"
#include "panels/api/ipanelservices.h"
#include "panels/filebrowsersnapshots.h"
#include "panels/ui/filebrowsericonprovider.h"
#include "panels/ui/filebrowsermodel.h"
#include "panels/ui/frmdockfilebrowser.h"
#include "panels/ui/frmdockfilesnapshots.h"
#include "panels/ui/registerpanelspart.h"
#include "platform/ui/editorcontrol.h"
#include "tools/ui/registertoolspart.h"

#include "modelchecker.h"
#include "tests/app/scriptedprompts.h"
#include "tests/support/everypart.h"
#include "tests/tools/toolcommandanswers.h"
#include "testsupport.h"

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

using testsupport::waitFor;
using testsupport::writeFile;

class FileBrowserWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        // The trash and the templates folder are the test's own.
        saved = {qgetenv("XDG_DATA_HOME"), qgetenv("XDG_CONFIG_HOME")};
        qputenv("XDG_DATA_HOME", dir.filePath("xdgdata").toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath("xdgconfig").toUtf8());
        QDir().mkpath(dir.filePath("xdgdata"));
        QDir().mkpath(dir.filePath("xdgconfig"));
        // A writable program folder keeps the settings inside it, the same on every start.
        QDir().mkpath(dir.filePath("program"));
        TfrmDockFileBrowser::AskText = [this](const QString &caption, const QString &prompt,
                                              const QString &text) -> std::optional<QString> {
            asked << caption + "|" + prompt + "|" + text;
            if (answers.isEmpty())
                return std::nullopt;
            return answers.takeFirst();
        };
        TfrmDockFileBrowser::ShowError = [this](const QString &text) { errors << text; };
        TfrmDockFileBrowser::Confirm = [this](const QString &text) {
            confirmed << text;
            return true;
        };
        startWindow();
    }
    void TearDown() override
    {
        closeWindow();
        EXPECT_TRUE(testsupport::ModelChecker::Failures().isEmpty())
            << testsupport::ModelChecker::Failures().join('\n').toStdString();
        TMainChildForm::SetPrompts(nullptr);
        TfrmDockFileBrowser::AskText = nullptr;
        TfrmDockFileBrowser::ShowError = nullptr;
        TfrmDockFileBrowser::Confirm = nullptr;
        qputenv("XDG_DATA_HOME", saved[0]);
        qputenv("XDG_CONFIG_HOME", saved[1]);
    }
    // The parts of the window: the panels and those they work with, or every part, as
    // the program has them (the code explorer in front of the browser's tab group).
    enum class Parts { Panels, WithTools, Every };
    void startWindow(Parts parts = Parts::Panels)
    {
        browser = nullptr;
        snapshots = nullptr;
        form = std::make_unique<TMainForm>(dir.filePath("program"));
        // The panels are made on first need: each is taken as it is made, and the
        // models the browser's views show are checked from then on, from "/" down:
        // only the rows they have read.
        QObject::connect(
            &form->DockPanels(), &TDockPanels::PanelMade, form.get(), [this](QDockWidget *made) {
                if (auto *panel = qobject_cast<TfrmDockFileBrowser *>(made->widget())) {
                    browser = panel;
                    checker.AttachLoadedShownBy(browser->FileDir());
                    checker.AttachLoadedShownBy(browser->FileList());
                } else if (auto *views = qobject_cast<TfrmDockFileSnapShots *>(made->widget())) {
                    snapshots = views;
                }
            });
        if (parts == Parts::Every) {
            testsupport::RegisterEveryPart(*form);
        } else {
            if (parts == Parts::WithTools)
                RegisterToolsPart(*form);
            RegisterAuthoringPart(*form);
            RegisterPanelsPart(*form);
        }
        form->Create({});
        // The debugger's listener on a port of its own, not the default one.
        if (parts == Parts::Every)
            form->Settings().setValue(Settings::up_xdebug_listenport_Position, 0);
        form->show();
    }
    void closeWindow()
    {
        if (!form)
            return;
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form->close();
        form.reset();
    }
    // Closes the window and drops every file it wrote: the next start is a first one.
    void forgetTheStarts()
    {
        closeWindow();
        QDir program(dir.filePath("program"));
        ASSERT_TRUE(program.removeRecursively());
        ASSERT_TRUE(program.mkpath("."));
    }
    QAction *item(const char *name) const
    {
        auto *action = form->findChild<QAction *>(QLatin1String(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    QDockWidget *dock(const char *name) const
    {
        return form->findChild<QDockWidget *>(QLatin1String(name));
    }
    // Shows the panel through its View > Tool Panels item, which also brings a dock
    // tabbed behind another forward.
    void showBrowser()
    {
        if (!form->DockPanels().InFront(dock("frmDockFileBrowser")))
            item("itemTabFileBrowser")->trigger();
        ASSERT_TRUE(waitFor([this] { return browser && browser->isVisible(); }));
    }
    void showSnapshots()
    {
        if (!form->DockPanels().InFront(dock("frmDockFileSnapShots_1")))
            item("MenuItemFileBrowserSnapshots")->trigger();
        ASSERT_TRUE(waitFor([this] { return snapshots && snapshots->isVisible(); }));
    }
    // Neither panel made: the docks are there, empty. Asked once the window has made
    // the panels its arrangement shows.
    bool nothingMade() const
    {
        QCoreApplication::processEvents();
        return !browser && !snapshots && !dock("frmDockFileBrowser")->widget() &&
               !dock("frmDockFileSnapShots_1")->widget();
    }
    // The names the file list shows, once they are exactly expected.
    bool listShows(QStringList expected)
    {
        expected.sort();
        return waitFor([&] { return listNames() == expected; });
    }
    QStringList listNames() const
    {
        QStringList names;
        const QModelIndex root = browser->FileList()->rootIndex();
        auto *model = browser->ListModel();
        for (int row = 0; row < model->rowCount(root); ++row)
            names << model->fileName(model->index(row, 0, root));
        names.sort();
        return names;
    }
    // Selects the named files of the list.
    void selectFiles(const QStringList &names)
    {
        QTreeView *list = browser->FileList();
        list->selectionModel()->clear();
        for (const QString &name : names) {
            const QModelIndex index =
                browser->ListModel()->index(QDir(browser->ListFolder()).filePath(name));
            ASSERT_TRUE(index.isValid()) << name.toStdString();
            list->selectionModel()->select(index,
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // Opens the inline rename of the named file of the list through the list's
    // pop-up, as the user does; null when no editor opened.
    QPointer<QLineEdit> openListRename(const QString &name)
    {
        QTreeView *list = browser->FileList();
        selectFiles({name});
        list->setCurrentIndex(
            browser->ListModel()->index(QDir(browser->ListFolder()).filePath(name)));
        QMenu *menu = browser->BuildMenu(list);
        QAction *rename = menuItem(menu, "Rename");
        EXPECT_NE(rename, nullptr);
        if (rename)
            rename->trigger();
        delete menu;
        for (QLineEdit *open : list->viewport()->findChildren<QLineEdit *>())
            if (open->isVisible())
                return open;
        return nullptr;
    }
    // The item of a pop-up menu (or of one of its sub-menus) by its caption.
    static QAction *menuItem(QMenu *menu, const QString &caption)
    {
        for (QAction *action : menu->actions()) {
            if (action->text() == caption)
                return action;
            if (action->menu())
                if (QAction *inner = menuItem(action->menu(), caption))
                    return inner;
        }
        return nullptr;
    }
    QString folder(const QString &name)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(path);
        return QDir(path).canonicalPath();
    }

    QTemporaryDir dir;
    QList<QByteArray> saved;
    testsupport::ModelChecker checker;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    TfrmDockFileBrowser *browser = nullptr;
    TfrmDockFileSnapShots *snapshots = nullptr;
    QStringList answers;
    QStringList asked;
    QStringList errors;
    QStringList confirmed;
};

// A tree that reads each folder's rows only when asked, as a file-system model does,
// with one planted fault at a time.
class LazyFolders : public QAbstractItemModel
{
public:
    enum class Fault { None, WrongParent, CountOffByOne, StaleAfterSort, RangePastEnd };

    explicit LazyFolders(int depth)
    {
        m_nodes.push_back({-1, 0, {}, false, QStringLiteral("root")});
        grow(0, depth);
    }
    Fault fault = Fault::None;
    int fetches = 0;

    int rowCount(const QModelIndex &parent) const override
    {
        if (parent.column() > 0)
            return 0;
        const Node &node = m_nodes[id(parent)];
        return node.loaded ? int(node.children.size()) : 0;
    }
    int columnCount(const QModelIndex &) const override { return 2; }
    bool hasChildren(const QModelIndex &parent) const override
    {
        return parent.column() <= 0 && !m_nodes[id(parent)].children.empty();
    }
    bool canFetchMore(const QModelIndex &parent) const override
    {
        return parent.column() <= 0 && !m_nodes[id(parent)].loaded;
    }
    void fetchMore(const QModelIndex &parent) override
    {
        Node &node = m_nodes[id(parent)];
        if (node.loaded || node.children.empty())
            return;
        ++fetches;
        beginInsertRows(parent, 0, int(node.children.size()) - 1);
        node.loaded = true;
        endInsertRows();
    }
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override
    {
        if (!hasIndex(row, column, parent))
            return {};
        return createIndex(row, column, quintptr(m_nodes[id(parent)].children[row]));
    }
    QModelIndex parent(const QModelIndex &child) const override
    {
        if (!child.isValid())
            return {};
        const int up = m_nodes[id(child)].parent;
        if (up == 0)
            return {};
        const bool wrong = fault == Fault::WrongParent && m_nodes[up].depth >= 2;
        return createIndex(rowOf(up), wrong ? 1 : 0, quintptr(up));
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        return index.column() == 0 ? m_nodes[id(index)].name : QStringLiteral("size");
    }
    // A file comes into a loaded folder, kept in name order.
    void Add(const QModelIndex &folder, const QString &name)
    {
        const int parent = id(folder);
        std::vector<int> &children = m_nodes[parent].children;
        int row = 0;
        while (row < int(children.size()) && m_nodes[children[row]].name < name)
            ++row;
        const int announced = fault == Fault::CountOffByOne ? row + 1 : row;
        beginInsertRows(folder, row, announced);
        m_nodes.push_back({parent, m_nodes[parent].depth + 1, {}, true, name});
        children.insert(children.begin() + row, int(m_nodes.size()) - 1);
        endInsertRows();
    }
    // Reverses a loaded folder's rows, as a click on the other sort order does.
    void Reverse(const QModelIndex &folder)
    {
        const QList<QPersistentModelIndex> parents{folder};
        emit layoutAboutToBeChanged(parents);
        std::vector<int> &children = m_nodes[id(folder)].children;
        const QModelIndexList before = persistentIndexList();
        std::reverse(children.begin(), children.end());
        if (fault != Fault::StaleAfterSort) {
            QModelIndexList after;
            for (const QModelIndex &index : before) {
                const QModelIndex up = parent(index);
                after << (id(up) == id(folder) ? createIndex(int(children.size()) - 1 - index.row(),
                                                             index.column(), index.internalId())
                                               : index);
            }
            changePersistentIndexList(before, after);
        }
        emit layoutChanged(parents);
    }
    // The names of a loaded folder change; the range is past its end when planted.
    void Touch(const QModelIndex &folder)
    {
        const QModelIndex last = index(rowCount(folder) - 1, 1, folder);
        const int past = fault == Fault::RangePastEnd ? 1 : 0;
        emit dataChanged(index(0, 0, folder), createIndex(last.row() + past, 1, last.internalId()));
    }

private:
    struct Node
    {
        int parent;
        int depth;
        std::vector<int> children;
        bool loaded;
        QString name;
    };
    int id(const QModelIndex &index) const { return index.isValid() ? int(index.internalId()) : 0; }
    int rowOf(int node) const
    {
        const std::vector<int> &siblings = m_nodes[m_nodes[node].parent].children;
        return int(std::find(siblings.begin(), siblings.end(), node) - siblings.begin());
    }
    void grow(int node, int depth)
    {
        if (m_nodes[node].depth >= depth)
            return;
        for (int i = 0; i < 4; ++i) {
            m_nodes.push_back({node,
                               m_nodes[node].depth + 1,
                               {},
                               false,
                               m_nodes[node].name + QStringLiteral("/%1").arg(i)});
            m_nodes[node].children.push_back(int(m_nodes.size()) - 1);
            grow(int(m_nodes.size()) - 1, depth);
        }
    }

    std::vector<Node> m_nodes;
};

} // namespace

// The checker of loaded rows reads only what a view has loaded, where Qt's tester would
// load every folder, and it reports each planted fault of a model that loads lazily:
// a wrong parent, an insertion that announces more rows than it makes, a re-sort that
// leaves the views' indexes on other items, a change past the last row.
TEST(LoadedRowsChecker, ReadsOnlyLoadedRowsAndFindsPlantedFaults)
{
    {
        LazyFolders model(5);
        {
            testsupport::ModelChecker everything(&model);
        }
        EXPECT_GT(model.fetches, 100);
    }
    struct Case
    {
        LazyFolders::Fault fault;
        const char *report;
    };
    for (const Case &planted :
         {Case{LazyFolders::Fault::None, ""},
          Case{LazyFolders::Fault::WrongParent, "parent() gives back the parent"},
          Case{LazyFolders::Fault::CountOffByOne, "the count changes by the rows announced"},
          Case{LazyFolders::Fault::StaleAfterSort,
               "a row shows the same item after a layout change"},
          Case{LazyFolders::Fault::RangePastEnd, "a changed range lies inside the counts"}}) {
        LazyFolders model(5);
        model.fault = planted.fault;
        testsupport::ModelChecker checker;
        checker.AttachLoaded(&model);
        EXPECT_EQ(model.fetches, 0);
        // What a view showing one folder three levels down loads.
        model.fetchMore(QModelIndex());
        QPersistentModelIndex folder = model.index(2, 0);
        for (int level = 0; level < 2; ++level) {
            model.fetchMore(folder);
            folder = model.index(1, 0, folder);
        }
        model.fetchMore(folder);
        const QPersistentModelIndex shown = model.index(3, 0, folder);
        model.Add(folder, "root/2/1/1/0a");
        model.Reverse(folder);
        if (planted.fault == LazyFolders::Fault::None)
            EXPECT_EQ(shown.data().toString(), "root/2/1/1/3");
        model.Touch(folder);
        EXPECT_EQ(model.fetches, 4);
        const QStringList failures = testsupport::ModelChecker::Failures();
        if (*planted.report == 0)
            EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        else
            EXPECT_TRUE(failures.filter(planted.report).size() > 0)
                << planted.report << ": " << failures.join('\n').toStdString();
    }
}

// Both panels are docks with their View > Tool Panels items, which show and hide them.
TEST_F(FileBrowserWindow, ToolPanelItemsToggleBothDocks)
{
    for (const auto &names : {std::pair{"itemTabFileBrowser", "frmDockFileBrowser"},
                              std::pair{"MenuItemFileBrowserSnapshots", "frmDockFileSnapShots_1"}}) {
        const char *itemName = names.first;
        const char *dockName = names.second;
        QAction *toggle = item(itemName);
        ASSERT_NE(toggle, nullptr);
        EXPECT_TRUE(toggle->isEnabled()) << itemName;
        const bool before = dock(dockName)->isVisible();
        toggle->trigger();
        EXPECT_TRUE(waitFor([&] { return dock(dockName)->isVisible() != before; })) << itemName;
        toggle->trigger();
        EXPECT_TRUE(waitFor([&] { return dock(dockName)->isVisible() == before; })) << itemName;
    }
    EXPECT_EQ(item("itemTabFileBrowser")->text(), "File Browser");
    EXPECT_EQ(item("MenuItemFileBrowserSnapshots")->text(), "Snapshots");
}

// A first start with a home folder of its own, with and without a desktop folder: shown
// through its View item, the tree holds the file system from "/" down with the home
// folder selected, and the list its files; so after Refresh and after a restart. The
// "Desktop" option selects the desktop folder where there is one.
TEST_F(FileBrowserWindow, FirstShowingHoldsTheFileSystemAndTheHomeFolder)
{
    const QByteArray savedHome = qgetenv("HOME");
    const std::unique_ptr<void, std::function<void(void *)>> restoreHome(
        this, [savedHome](void *) { qputenv("HOME", savedHome); });
    for (const bool withDesktop : {false, true}) {
        SCOPED_TRACE(withDesktop ? "with a desktop folder" : "without a desktop folder");
        forgetTheStarts();
        const QString home = folder(withDesktop ? "home2" : "home1");
        qputenv("HOME", home.toUtf8());
        writeFile(home + "/index.php", "<?php\n");
        writeFile(home + "/notes.bin", "x");
        QDir(home).mkpath(".cache");
        if (withDesktop)
            writeFile(home + "/Desktop/page.html", "<p>");
        const QString top = home.section('/', 1, 1);
        const auto treeTop = [this] {
            QStringList names;
            const QModelIndex root = browser->FileDir()->rootIndex();
            for (int row = 0; row < browser->DirModel()->rowCount(root); ++row)
                names << browser->DirModel()->index(row, 0, root).data().toString();
            return names;
        };
        const auto showsHome = [&] {
            EXPECT_EQ(browser->RootFolder(), "/");
            EXPECT_TRUE(waitFor([&] { return treeTop().contains(top); }))
                << treeTop().join(',').toStdString();
            EXPECT_EQ(browser->SelectedFolder(), home);
            EXPECT_EQ(browser->FileDir()->currentIndex(), browser->DirModel()->index(home));
            EXPECT_TRUE(listShows({"index.php"})) << listNames().join(',').toStdString();
        };
        startWindow(Parts::Every);
        ASSERT_NO_FATAL_FAILURE(showBrowser());
        showsHome();
        item("btn_filebrowser_refresh")->trigger();
        showsHome();
        closeWindow();
        startWindow(Parts::Every);
        ASSERT_NO_FATAL_FAILURE(showBrowser());
        showsHome();
        item("btn_filebrowser_options_desktop")->trigger();
        EXPECT_EQ(browser->RootFolder(), "/");
        EXPECT_EQ(browser->SelectedFolder(), withDesktop ? home + "/Desktop" : home);
        if (withDesktop)
            EXPECT_TRUE(listShows({"page.html"})) << listNames().join(',').toStdString();
        closeWindow();
    }
}

// "Web Files" keeps files whose whole name matches a mask of the filter text, in any case;
// "All Files" shows every file. Folders live in the tree only. The choice is stored and
// switching keeps the list's selection.
TEST_F(FileBrowserWindow, WebFilterMatchesWholeMasks)
{
    const QString web = folder("site");
    for (const char *name : {"index.php", "STYLE.CSS", "picture.png", "README", "a.h", "x.php.bak",
                             ".htaccess", "notes.txt"})
        writeFile(web + "/" + name, "x");
    QDir().mkpath(web + "/images");
    showBrowser();
    browser->SelectFolder(web);
    EXPECT_TRUE(listShows({"index.php", "STYLE.CSS", "notes.txt"}))
        << listNames().join(",").toStdString();

    selectFiles({"index.php"});
    item("btn_filebrowser_filter_all")->trigger();
    EXPECT_TRUE(listShows({"index.php", "STYLE.CSS", "picture.png", "README", "a.h", "x.php.bak",
                           ".htaccess", "notes.txt"}))
        << listNames().join(",").toStdString();
    EXPECT_FALSE(form->Settings().value(Settings::btn_filebrowser_filter_web_Checked));
    EXPECT_TRUE(form->Settings().value(Settings::btn_filebrowser_filter_all_Checked));
    EXPECT_EQ(browser->SelectedFiles(), QStringList{web + "/index.php"});

    // A changed filter text counts from the next choice of "Web Files".
    form->Settings().setValue(Settings::edtFilesystemFilter_Text, QString("*.png ; *.h"));
    item("btn_filebrowser_filter_web")->trigger();
    EXPECT_TRUE(listShows({"picture.png", "a.h"})) << listNames().join(",").toStdString();
    EXPECT_TRUE(item("btn_filebrowser_filter_web")->isChecked());
    EXPECT_TRUE(form->Settings().value(Settings::btn_filebrowser_filter_web_Checked));
}

// "Open or insert file" opens the selected files, and is enabled only while a file is
// selected; the insert items write each name, or full path, with a line break, as one
// step to undo.
TEST_F(FileBrowserWindow, OpensFilesAndInsertsTheirNames)
{
    const QString web = folder("open");
    for (const char *name : {"a.php", "b.html", "c.css"})
        writeFile(web + "/" + name, QByteArray("<?php // ") + name + "\n");
    showBrowser();
    browser->SelectFolder(web);
    ASSERT_TRUE(listShows({"a.php", "b.html", "c.css"}));
    QAction *open = item("btn_filebrowser_open");
    EXPECT_FALSE(open->isEnabled());
    // Nothing is open yet: the insert items do nothing.
    selectFiles({"a.php"});
    item("btn_filebrowser_insert_filename")->trigger();
    EXPECT_EQ(form->Documents->count(), 0);

    // Enter in the list opens the file, as the button does.
    browser->FileList()->setFocus();
    browser->FileList()->setCurrentIndex(browser->ListModel()->index(web + "/a.php"));
    QTest::keyClick(browser->FileList(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([this] { return form->Documents->count() == 1; }));
    EXPECT_EQ(form->ActiveDocument()->GetFileName(), web + "/a.php");

    selectFiles({"a.php", "b.html", "c.css"});
    EXPECT_TRUE(open->isEnabled());
    open->trigger();
    ASSERT_TRUE(waitFor([this] { return form->Documents->count() == 3; }));

    const QString target = dir.filePath("target.php");
    writeFile(target, "");
    form->OpenFile(target);
    ASSERT_TRUE(waitFor([this] { return form->Documents->count() == 4; }));
    EditorControl *editor = form->ActiveDocument()->EditMemo;
    item("btn_filebrowser_insert_filename")->trigger();
    EXPECT_EQ(editor->text(), "a.php\nb.html\nc.css\n");
    editor->undo();
    EXPECT_EQ(editor->text(), "");
    selectFiles({"b.html"});
    item("btn_filebrowser_insert_fullpath")->trigger();
    EXPECT_EQ(editor->text(), web + "/b.html\n");

    // A folder selected in the list is no file: the button stays off.
    selectFiles({});
    EXPECT_FALSE(open->isEnabled());
}

// A folder holding a pipe and files whose names do not tell their type is
// listed without opening any of them: the types come from the names, and a
// special file says what it is. The list follows the folder's changes.
TEST_F(FileBrowserWindow, SpecialFilesAreListedUnread)
{
    const QString web = folder("special");
    ASSERT_EQ(::mkfifo(QFile::encodeName(web + "/pipe").constData(), 0600), 0);
    writeFile(web + "/script", "#!/bin/sh\necho hi\n");
    writeFile(web + "/a.php", "<?php\n");
    showBrowser();
    item("btn_filebrowser_filter_all")->trigger();
    browser->SelectFolder(web);
    ASSERT_TRUE(listShows({"a.php", "pipe", "script"})) << listNames().join(",").toStdString();
    auto *model = browser->ListModel();
    const auto typeOf = [&](const QString &name) {
        return model->type(model->index(web + "/" + name));
    };
    EXPECT_TRUE(waitFor([&] { return typeOf("pipe") == "Pipe"; })) << typeOf("pipe").toStdString();
    // Read, the script's first line would make it a shell script.
    const QMimeDatabase mime;
    EXPECT_EQ(typeOf("script"), mime.mimeTypeForName("application/octet-stream").comment());
    EXPECT_EQ(typeOf("a.php"),
              mime.mimeTypeForFile("a.php", QMimeDatabase::MatchExtension).comment());
    for (const char *name : {"pipe", "script", "a.php"})
        model->data(model->index(web + "/" + QLatin1String(name)), Qt::DecorationRole);

    // Added, renamed, removed, re-sorted by type and reloaded.
    writeFile(web + "/b.css", "p{}\n");
    ASSERT_TRUE(listShows({"a.php", "b.css", "pipe", "script"}))
        << listNames().join(",").toStdString();
    ASSERT_TRUE(QFile::rename(web + "/script", web + "/run.sh"));
    ASSERT_TRUE(listShows({"a.php", "b.css", "pipe", "run.sh"}));
    ASSERT_TRUE(QFile::remove(web + "/pipe"));
    ASSERT_TRUE(listShows({"a.php", "b.css", "run.sh"}));
    browser->FileList()->sortByColumn(2, Qt::DescendingOrder);
    item("btn_filebrowser_refresh")->trigger();
    ASSERT_TRUE(listShows({"a.php", "b.css", "run.sh"}));
}

// The kernel's message file waits for the next message when read: its icon and
// type come without reading it (a read would never end here).
TEST(FileBrowserIconProvider, KernelMessagesAreNotRead)
{
    const QFileInfo kmsg(QStringLiteral("/proc/kmsg"));
    ASSERT_TRUE(kmsg.exists());
    struct Answer
    {
        std::mutex lock;
        std::condition_variable done;
        bool ready = false;
        QString type;
    };
    auto answer = std::make_shared<Answer>();
    // Asked on a thread of its own, so a read that blocks fails the test
    // instead of holding it.
    std::thread([answer, kmsg] {
        const TFileBrowserIconProvider provider;
        provider.icon(kmsg);
        const QString type = provider.type(kmsg);
        std::lock_guard lock(answer->lock);
        answer->type = type;
        answer->ready = true;
        answer->done.notify_all();
    }).detach();
    std::unique_lock lock(answer->lock);
    ASSERT_TRUE(
        answer->done.wait_for(lock, std::chrono::seconds(30), [&] { return answer->ready; }));
    EXPECT_FALSE(answer->type.isEmpty());
}

// "New File..." asks for a name in the folder selected in the tree; an existing name
// shows "File already exists!", a name that is no plain name is refused, and without a
// selected folder nothing is asked.
TEST_F(FileBrowserWindow, NewFileNeedsAFolderAndAPlainName)
{
    const QString base = folder("newfile");
    showBrowser();
    browser->SetRoot(base);
    ASSERT_TRUE(browser->SelectedFolder().isEmpty());
    answers = {"newfile.php"};
    item("btn_filebrowser_new_file")->trigger();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(QFile::exists(base + "/newfile.php"));

    const QString sub = folder("newfile/sub");
    browser->SelectFolder(sub);
    ASSERT_EQ(browser->SelectedFolder(), sub);
    answers = {"newfile.php"};
    item("btn_filebrowser_new_file")->trigger();
    EXPECT_EQ(asked, QStringList{"Create new file|Filename|newfile.php"});
    EXPECT_TRUE(QFileInfo(sub + "/newfile.php").isFile());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(listShows({"newfile.php"}));

    writeFile(sub + "/newfile.php", "kept");
    answers = {"newfile.php"};
    item("btn_filebrowser_new_file")->trigger();
    EXPECT_EQ(errors, QStringList{"File already exists!"});
    EXPECT_EQ(testsupport::readFile(sub + "/newfile.php"), "kept");

    for (const QString &bad : {QString("../escape.php"), QString("a/b.php"), QString("."),
                               QString(".."), QString::fromUtf8("nul\0.php", 8), QString()}) {
        errors.clear();
        answers = {bad};
        item("btn_filebrowser_new_file")->trigger();
        EXPECT_EQ(errors.size(), 1) << bad.toStdString();
    }
    EXPECT_FALSE(QFile::exists(base + "/escape.php"));
    EXPECT_EQ(QDir(sub).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"newfile.php"});
}

// "New Folder..." makes the folder and shows it in the list; an empty name, Cancel or an
// existing folder do nothing, and a name that is no plain name fails.
TEST_F(FileBrowserWindow, NewFolderShowsTheNewFolder)
{
    const QString base = folder("newfolder");
    const QString sub = folder("newfolder/sub");
    showBrowser();
    browser->SetRoot(base);
    answers = {"made"};
    item("btn_filebrowser_new_folder")->trigger();
    EXPECT_TRUE(asked.isEmpty());

    browser->SelectFolder(sub);
    answers = {""};
    item("btn_filebrowser_new_folder")->trigger();
    item("btn_filebrowser_new_folder")->trigger(); // cancelled
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.first(), "Create a new folder|Folder name:|");
    EXPECT_TRUE(QDir(sub).isEmpty());

    answers = {"made"};
    item("btn_filebrowser_new_folder")->trigger();
    EXPECT_TRUE(QFileInfo(sub + "/made").isDir());
    EXPECT_EQ(browser->SelectedFolder(), sub + "/made");
    EXPECT_EQ(browser->ListFolder(), sub + "/made");
    // Refresh reads the disk again and keeps the tree's expanded folders and selection.
    item("btn_filebrowser_refresh")->trigger();
    EXPECT_EQ(browser->SelectedFolder(), sub + "/made");
    EXPECT_TRUE(browser->FileDir()->isExpanded(browser->DirModel()->index(sub)));

    for (const QString &bad : {QString("x/y"), QString(".."), QString::fromUtf8("n\0", 2)}) {
        errors.clear();
        browser->SelectFolder(sub);
        answers = {bad};
        item("btn_filebrowser_new_folder")->trigger();
        EXPECT_EQ(errors, QStringList{"Unable to create a new folder"}) << bad.toStdString();
    }
    EXPECT_EQ(QDir(sub).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"made"});
}

// The list's pop-up renames in place, refusing names with "/" and names already taken,
// and moves the selected files to the desktop's trash after asking.
TEST_F(FileBrowserWindow, PopupRenamesAndMovesToTrash)
{
    const QString base = folder("popup");
    writeFile(base + "/old.php", "1");
    writeFile(base + "/taken.php", "2");
    showBrowser();
    browser->SelectFolder(base);
    ASSERT_TRUE(listShows({"old.php", "taken.php"}));

    const auto rename = [&](const QString &from, const QString &to) {
        selectFiles({from});
        browser->FileList()->setCurrentIndex(browser->ListModel()->index(base + "/" + from));
        QMenu *menu = browser->BuildMenu(browser->FileList());
        QAction *action = menuItem(menu, "Rename");
        ASSERT_NE(action, nullptr);
        action->trigger();
        delete menu;
        QLineEdit *editor = nullptr;
        for (QLineEdit *open : browser->FileList()->viewport()->findChildren<QLineEdit *>())
            if (open->isVisible())
                editor = open;
        ASSERT_NE(editor, nullptr);
        editor->setText(to);
        const QPointer<QLineEdit> open = editor;
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits and closes its editor from the event loop, as after a user's
        // Enter; the next rename comes once it has gone, as the user's next one would.
        ASSERT_TRUE(testsupport::waitFor([&] { return open.isNull(); }));
    };
    rename("old.php", "../out.php");
    rename("old.php", "taken.php");
    EXPECT_EQ(testsupport::readFile(base + "/taken.php"), "2");
    EXPECT_FALSE(QFile::exists(dir.filePath("out.php")));
    rename("old.php", "new.php");
    EXPECT_TRUE(listShows({"new.php", "taken.php"})) << listNames().join(",").toStdString();

    selectFiles({"taken.php"});
    QMenu *menu = browser->BuildMenu(browser->FileList());
    QAction *trash = menuItem(menu, "Move to Trash");
    ASSERT_NE(trash, nullptr);
    trash->trigger();
    delete menu;
    EXPECT_EQ(confirmed, QStringList{"Are you sure you wish to delete selected item(s)?"});
    EXPECT_FALSE(QFile::exists(base + "/taken.php"));
    EXPECT_EQ(testsupport::readFile(dir.filePath("xdgdata/Trash/files/taken.php")), "2");
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// A file deleted on disk under its open rename editor is refused with a message,
// never a modal box inside the editor's commit (the folder's watcher would delete
// the editor under it).
TEST_F(FileBrowserWindow, RenameOfAFileDeletedOnDisk)
{
    const QString base = folder("busy");
    writeFile(base + "/keep.php", "k");
    writeFile(base + "/gone.php", "g");
    showBrowser();
    browser->SelectFolder(base);
    ASSERT_TRUE(listShows({"gone.php", "keep.php"}));
    // Any modal box is a fault here; it is closed so that the test ends.
    QStringList boxes;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&boxes] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->reject();
        }
    });
    closer.start(20);

    QPointer<QLineEdit> editor = openListRename("gone.php");
    ASSERT_FALSE(editor.isNull());
    ASSERT_TRUE(QFile::remove(base + "/gone.php"));
    // Committed before the watcher has seen it go (no event loop in between).
    editor->setText("back.php");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(listShows({"keep.php"}));
    EXPECT_FALSE(QFile::exists(base + "/back.php"));
    closer.stop();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(waitFor([&] { return errors == QStringList{"\"gone.php\" is no longer there."}; }))
        << errors.join('|').toStdString();
}

// Without a selected file the list's pop-up is the "New" menu, which offers the files of
// the XDG templates folder; one copies into the folder the list shows, never over a file.
TEST_F(FileBrowserWindow, NewMenuOffersTheTemplatesFolder)
{
    const QString templates = folder("Templates");
    writeFile(templates + "/Web page.html", "<!DOCTYPE html>\n");
    writeFile(dir.filePath("xdgconfig/user-dirs.dirs"),
              "XDG_TEMPLATES_DIR=\"" + templates.toUtf8() + "\"\n");
    const QString base = folder("fromtemplate");
    showBrowser();
    browser->SelectFolder(base);
    QMenu *menu = browser->BuildMenu(browser->FileList());
    EXPECT_NE(menuItem(menu, "New Folder..."), nullptr);
    EXPECT_NE(menuItem(menu, "New File..."), nullptr);
    QAction *page = menuItem(menu, "Web page");
    ASSERT_NE(page, nullptr);
    page->trigger();
    EXPECT_EQ(testsupport::readFile(base + "/Web page.html"), "<!DOCTYPE html>\n");
    writeFile(base + "/Web page.html", "mine");
    page->trigger();
    delete menu;
    EXPECT_EQ(errors, QStringList{"File already exists!"});
    EXPECT_EQ(testsupport::readFile(base + "/Web page.html"), "mine");
}

// Options > Localhost is enabled only for an existing server folder and shows it.
TEST_F(FileBrowserWindow, LocalhostShowsTheServerFolder)
{
    const QString server = folder("www");
    writeFile(server + "/index.php", "<?php\n");
    showBrowser();
    QAction *localhost = item("btn_filebrowser_options_localhost");
    auto *options = browser->findChild<QMenu *>("FileBrowserOptions");
    ASSERT_NE(options, nullptr);
    form->Settings().setValue(Settings::edt_localserverpath_Text, dir.filePath("missing"));
    emit options->aboutToShow();
    EXPECT_FALSE(localhost->isEnabled());
    form->Settings().setValue(Settings::edt_localserverpath_Text, server);
    emit options->aboutToShow();
    EXPECT_TRUE(localhost->isEnabled());
    localhost->trigger();
    EXPECT_EQ(browser->ListFolder(), server);
    EXPECT_TRUE(listShows({"index.php"}));

    // The other roots: the home folder and each mounted volume, "/" first.
    item("btn_filebrowser_options_personal")->trigger();
    EXPECT_EQ(browser->RootFolder(), QDir::homePath());
    EXPECT_TRUE(browser->SelectedFolder().isEmpty());
    auto *drives = browser->findChild<QMenu *>("btn_filebrowser_options_drives");
    ASSERT_NE(drives, nullptr);
    ASSERT_FALSE(drives->actions().isEmpty());
    EXPECT_TRUE(drives->menuAction()->isEnabled());
    browser->SelectFolder(server);
    drives->actions().first()->trigger();
    EXPECT_EQ(browser->RootFolder(), "/");
    EXPECT_EQ(browser->ListFolder(), "/");
}

// The folder selected in the tree is remembered in "filebrowser.txt" and shown again at
// the next start; version control's "File Browser" target reads it.
TEST_F(FileBrowserWindow, RemembersTheSelectedFolderAcrossARestart)
{
    const QString kept = folder("kept/inner");
    writeFile(kept + "/page.php", "");
    showBrowser();
    browser->SelectFolder(kept);
    // The list's sort goes with its column layout.
    browser->FileList()->sortByColumn(3, Qt::DescendingOrder);
    EXPECT_EQ(form->Services().Panels->FileBrowserFolder(), kept);
    EXPECT_EQ(form->Settings().value(Settings::edt_filebrowser_lastdir_Text), kept);
    const QString stateFile = SettingsFolder + "filebrowser.txt";
    closeWindow();
    EXPECT_EQ(TSafeFile::readLines(stateFile).value(0), kept);

    // A stored column layout is checked at start: the browser is made then.
    startWindow();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->SelectedFolder(), kept);
    EXPECT_EQ(form->Services().Panels->FileBrowserFolder(), kept);
    showBrowser();
    EXPECT_EQ(browser->SelectedFolder(), kept);
    EXPECT_EQ(browser->ListFolder(), kept);
    EXPECT_EQ(browser->FileList()->header()->sortIndicatorSection(), 3);
    EXPECT_EQ(browser->FileList()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

// Snapshots: saving brings the file browser forward (never hides it) and keeps the tree's
// view under a name; deleting selects the entry now at its place, else the last; the
// names and views come back after a restart and restore the tree.
TEST_F(FileBrowserWindow, SnapshotsKeepNamedViewsOfTheTree)
{
    const QString base = folder("snap");
    const QString one = folder("snap/one/deep");
    const QString two = folder("snap/two");
    const QString three = folder("snap/three");
    showBrowser();
    showSnapshots();
    QAction *save = item("btnSaveFileSnapShot");
    QAction *load = item("btnLoadFileSnapShot");
    QAction *remove = item("btnDeleteFileSnapShot");
    QListWidget *list = snapshots->ListBoxViews();
    browser->SetRoot(base);
    dock("frmDockFileBrowser")->hide();
    for (const QString &selected : {one, two, three}) {
        browser->SelectFolder(selected);
        answers = {QFileInfo(selected).fileName()};
        EXPECT_TRUE(save->isEnabled());
        save->trigger();
        EXPECT_TRUE(dock("frmDockFileBrowser")->isVisible());
    }
    // Saving with the panel shown keeps it shown; a name saved again takes the new view.
    browser->FileDir()->collapseAll();
    browser->SelectFolder(one);
    answers = {"deep"};
    save->trigger();
    EXPECT_TRUE(dock("frmDockFileBrowser")->isVisible());
    EXPECT_EQ(asked.first(), "File Browser - Snapshot|Enter a name for the new snapshot|");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(QFile::exists(SettingsFolder + "filebrowsersnapshots_data.txt"));
    EXPECT_EQ(TSafeFile::readLines(SettingsFolder + "filebrowsersnapshots_content.txt"),
              (QStringList{"deep", "two", "three"}));

    closeWindow();
    startWindow();
    showSnapshots();
    list = snapshots->ListBoxViews();
    ASSERT_EQ(list->count(), 3);
    load = item("btnLoadFileSnapShot");
    remove = item("btnDeleteFileSnapShot");
    EXPECT_FALSE(load->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    dock("frmDockFileBrowser")->hide();
    list->setCurrentRow(0);
    EXPECT_TRUE(load->isEnabled());
    load->trigger();
    EXPECT_TRUE(dock("frmDockFileBrowser")->isVisible());
    EXPECT_EQ(browser->RootFolder(), base);
    EXPECT_EQ(browser->SelectedFolder(), one);
    EXPECT_TRUE(browser->FileDir()->isExpanded(browser->DirModel()->index(base + "/one")));
    list->setCurrentRow(2);
    load->trigger();
    EXPECT_EQ(browser->SelectedFolder(), three);

    // The middle one: the former third is selected; the last one: the new last one.
    list->setCurrentRow(1);
    remove->trigger();
    EXPECT_EQ(list->currentItem()->text(), "three");
    EXPECT_TRUE(list->currentItem()->isSelected());
    remove->trigger();
    EXPECT_EQ(list->currentItem()->text(), "deep");
    remove->trigger();
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(
        TSafeFile::readLines(SettingsFolder + "filebrowsersnapshots_content.txt").isEmpty());
}

// Snapshots stored without the browser's column layout: the start makes neither panel,
// the views it read show once their panel is made, and loading one makes the browser,
// brings it forward and shows that view.
TEST_F(FileBrowserWindow, StoredSnapshotsWaitForTheirPanelAndMakeTheBrowser)
{
    const QString base = folder("later");
    const QString inner = folder("later/a/b");
    folder("later/c");
    forgetTheStarts();
    ASSERT_TRUE(QDir().mkpath(SettingsFolder));
    TFileBrowserSnapshots stored;
    stored.Put("inner", TFileTreeView{base, {base + "/a"}, inner, base});
    stored.Put("top", TFileTreeView{base, {}, base + "/c", base});
    ASSERT_TRUE(stored.Save(SettingsFolder));
    ASSERT_FALSE(QFile::exists(SettingsFolder + "filelist_layout.dat"));

    startWindow(Parts::Every);
    EXPECT_TRUE(nothingMade());
    ASSERT_NO_FATAL_FAILURE(showSnapshots());
    EXPECT_EQ(dock("frmDockFileBrowser")->widget(), nullptr);
    QListWidget *list = snapshots->ListBoxViews();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "inner");
    list->setCurrentRow(0);
    item("btnLoadFileSnapShot")->trigger();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(waitFor([this] { return browser->isVisible(); }));
    EXPECT_TRUE(form->DockPanels().InFront(dock("frmDockFileBrowser")));
    EXPECT_EQ(browser->RootFolder(), base);
    EXPECT_EQ(browser->SelectedFolder(), inner);
    EXPECT_EQ(browser->ListFolder(), inner);
    EXPECT_TRUE(browser->FileDir()->isExpanded(browser->DirModel()->index(base + "/a")));
}

// A start that does not show the browser does not make it. Another part asking for its
// folder (version control's "File Browser" target) gets what the panel answers once
// shown: the remembered folder, else the home folder the tree starts at. The close then
// leaves the remembered folder as it was and writes no column layout.
TEST_F(FileBrowserWindow, BrowserNotMadeAnswersAsItWouldAndKeepsItsState)
{
    // The first start: nothing made, and nothing of the browser's written at close.
    forgetTheStarts();
    startWindow(Parts::Every);
    EXPECT_TRUE(nothingMade());
    EXPECT_EQ(form->Services().Panels->FileBrowserFolder(), QDir::homePath());
    EXPECT_TRUE(nothingMade());
    closeWindow();
    EXPECT_FALSE(QFile::exists(SettingsFolder + "filelist_layout.dat"));

    struct Case
    {
        const char *what;
        QString remembered;
        QString answer;
    };
    const QString kept = folder("remembered/inner");
    const Case cases[] = {
        {"a folder remembered", kept, kept},
        {"the remembered folder gone", dir.filePath("gone"), QDir::homePath()},
        {"nothing remembered", QString(), QDir::homePath()},
    };
    const QString stateFile = SettingsFolder + "filebrowser.txt";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList lines =
            c.remembered.isEmpty() ? QStringList() : QStringList{c.remembered};
        QString error;
        ASSERT_TRUE(TSafeFile::writeLines(stateFile, lines, TSafeFile::TextFormat::Utf16LEWithBom,
                                          TSafeFile::Access::Normal, &error))
            << error.toStdString();
        startWindow(Parts::Every);
        EXPECT_EQ(form->Services().Panels->FileBrowserFolder(), c.answer);
        EXPECT_TRUE(nothingMade());
        closeWindow();
        EXPECT_EQ(TSafeFile::readLines(stateFile), lines);
        EXPECT_FALSE(QFile::exists(SettingsFolder + "filelist_layout.dat"));

        // Shown, the panel gives the same answer; from then on its layout is kept.
        startWindow(Parts::Every);
        ASSERT_NO_FATAL_FAILURE(showBrowser());
        // Without a remembered folder the tree opens on the home folder.
        EXPECT_EQ(browser->SelectedFolder(), c.remembered == kept ? kept : QDir::homePath());
        EXPECT_EQ(form->Services().Panels->FileBrowserFolder(), c.answer);
        // Closed again, so that the next start does not show it.
        dock("frmDockFileBrowser")->close();
        closeWindow();
        EXPECT_TRUE(QFile::exists(SettingsFolder + "filelist_layout.dat"));
        ASSERT_TRUE(QFile::remove(SettingsFolder + "filelist_layout.dat"));
    }
}

// With the Subversion target "File Browser", the folder-wide commands work on the folder
// selected in the file browser.
TEST_F(FileBrowserWindow, SubversionTargetIsTheSelectedFolder)
{
    closeWindow();
    startWindow(Parts::WithTools);
    const QString stub = dir.filePath("stub/svn");
    writeFile(stub, "#!/bin/sh\ncat > /dev/null\nprintf '%s\\n' \"$@\" > \"$0.args\"\n");
    QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    form->Settings().setValue(Settings::edtSvnPath_Text, stub);
    form->Settings().setValue(Settings::rbSvnFile_Checked, false);
    form->Settings().setValue(Settings::rbSvnFileBrowser_Checked, true);
    const QString document = dir.filePath("doc.php");
    writeFile(document, "<?php\n");
    form->OpenFile(document);
    ASSERT_TRUE(waitFor([this] { return form->ActiveDocument() != nullptr; }));
    const QString target = folder("repository/trunk");
    showBrowser();
    browser->SelectFolder(target);

    toolstest::ToolDialogAnswers answers;
    item("btnSvnLog")->trigger();
    ASSERT_TRUE(waitFor([&] { return QFile::exists(stub + ".args"); }));
    ASSERT_TRUE(waitFor([&] {
        return testsupport::readFile(stub + ".args").endsWith(target.toUtf8() + "@\n");
    })) << testsupport::readFile(stub + ".args").toStdString();
    EXPECT_EQ(testsupport::readFile(stub + ".args"),
              "log\n--non-interactive\n" + target.toUtf8() + "@\n");
}

// The list sorted by name, descending: a file made with "New File..." waits at the end of
// the list for its place, and a file removed meanwhile must not shift the other rows: the
// list shows every file in order and an open rename lands on its own file.
TEST_F(FileBrowserWindow, DescendingListKeepsItsRowsWhenAFileGoesAfterANewOne)
{
    const QString base = folder("descending");
    for (const char *name : {"a.php", "b.php", "c.php", "d.php"})
        writeFile(base + "/" + name, "x");
    showBrowser();
    browser->SelectFolder(base);
    ASSERT_TRUE(listShows({"a.php", "b.php", "c.php", "d.php"}));
    QTreeView *list = browser->FileList();
    const auto shownInOrder = [&] {
        QStringList names;
        const QModelIndex root = list->rootIndex();
        auto *model = browser->ListModel();
        for (int row = 0; row < model->rowCount(root); ++row)
            names << model->fileName(model->index(row, 0, root));
        return names;
    };
    list->sortByColumn(0, Qt::DescendingOrder);
    ASSERT_TRUE(waitFor([&] {
        return shownInOrder() == QStringList({"d.php", "c.php", "b.php", "a.php"});
    })) << shownInOrder().join(",").toStdString();
    QPointer<QLineEdit> editor = openListRename("b.php");
    ASSERT_FALSE(editor.isNull());

    answers = {"e.php"};
    item("btn_filebrowser_new_file")->trigger();
    ASSERT_TRUE(listShows({"a.php", "b.php", "c.php", "d.php", "e.php"}));
    ASSERT_TRUE(QFile::remove(base + "/c.php"));
    ASSERT_TRUE(listShows({"a.php", "b.php", "d.php", "e.php"}));
    EXPECT_TRUE(waitFor([&] {
        return shownInOrder() == QStringList({"e.php", "d.php", "b.php", "a.php"});
    })) << shownInOrder().join(",").toStdString();

    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(browser->ListModel()->fileName(list->currentIndex()), "b.php");
    editor->setText("bb.php");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return editor.isNull(); }));
    EXPECT_TRUE(listShows({"a.php", "bb.php", "d.php", "e.php"}))
        << listNames().join(",").toStdString();
    EXPECT_TRUE(QFile::exists(base + "/d.php"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The folder changes on disk (files and folders made, renamed and removed by another
// thread) while the tree expands its folders, the list re-sorts and a rename is open
// in the list: both models keep their rules, and the rename lands on its file.
TEST_F(FileBrowserWindow, FolderChangesWhileExpandingAndRenaming)
{
    const QString base = folder("stress");
    writeFile(base + "/keep.php", "k");
    for (int sub = 0; sub < 3; ++sub)
        QDir().mkpath(base + QStringLiteral("/sub%1/inner").arg(sub));
    showBrowser();
    browser->SelectFolder(base);
    ASSERT_TRUE(listShows({"keep.php"}));
    QTreeView *list = browser->FileList();
    QPointer<QLineEdit> editor;

    // Each round the other thread changes the folder while this one works the views;
    // the next round starts once its changes are made.
    std::mutex lock;
    std::condition_variable wake;
    int released = 0;
    bool stop = false;
    std::atomic<int> done{0};
    std::thread changer([&] {
        for (int round = 0;; ++round) {
            {
                std::unique_lock<std::mutex> held(lock);
                wake.wait(held, [&] { return released > round || stop; });
                if (stop)
                    return;
            }
            // Each slot makes, renames and removes a file, a folder and a folder
            // inside an opened one, a step a round.
            for (int slot = 0; slot < 4; ++slot) {
                const QString file = base + QStringLiteral("/f%1.php").arg(slot);
                const QString moved = base + QStringLiteral("/m%1.php").arg(slot);
                const QString made = base + QStringLiteral("/d%1").arg(slot);
                const QString inner = base + QStringLiteral("/sub%1/n%2").arg(slot % 3).arg(slot);
                const QString deep = QStringLiteral("/sub%1/inner/i%2.php");
                switch ((round + slot) % 4) {
                case 0:
                    writeFile(file, "x");
                    QDir().mkpath(made + "/deep");
                    QDir().mkpath(inner);
                    break;
                case 1:
                    QFile::rename(file, moved);
                    QDir().rename(made, made + "r");
                    writeFile(inner + "/page.php", "p");
                    break;
                case 2:
                    QFile::remove(moved);
                    QDir(made + "r").removeRecursively();
                    QDir(inner).removeRecursively();
                    break;
                default:
                    writeFile(base + deep.arg(slot % 3).arg(slot), "i");
                    QFile::remove(base + deep.arg((slot + 1) % 3).arg(slot));
                    break;
                }
            }
            done.store(round + 1);
        }
    });
    const auto release = [&](int round, bool last) {
        std::lock_guard<std::mutex> held(lock);
        released = round;
        stop = last;
        wake.notify_all();
    };
    // A failed assertion ends the test: the other thread ends first.
    const std::unique_ptr<void, std::function<void(void *)>> ending(&changer, [&](void *) {
        release(24, true);
        if (changer.joinable())
            changer.join();
    });
    QTreeView *tree = browser->FileDir();
    for (int round = 0; round < 24; ++round) {
        release(round + 1, false);
        // Refresh reads the folder above again, whose news of the changing folder
        // must not take the list's rows; later the rename stays open to the end.
        if (round < 12 && round % 4 == 3)
            item("btn_filebrowser_refresh")->trigger();
        if (round == 12) {
            ASSERT_TRUE(waitFor([&] { return listNames().contains("keep.php"); }));
            editor = openListRename("keep.php");
            ASSERT_FALSE(editor.isNull());
        }
        list->sortByColumn(round % 4, round % 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
        EXPECT_TRUE(waitFor([&] {
            // The folder and every folder the tree has read, two levels down, are opened.
            auto *model = browser->DirModel();
            const QModelIndex root = model->index(base);
            tree->expand(root);
            for (int row = 0; row < model->rowCount(root); ++row) {
                const QModelIndex child = model->index(row, 0, root);
                tree->expand(child);
                for (int inner = 0; inner < model->rowCount(child); ++inner)
                    tree->expand(model->index(inner, 0, child));
            }
            return done.load() == round + 1;
        })) << round;
        EXPECT_TRUE(list->rootIndex().isValid()) << round;
    }
    release(24, true);
    changer.join();

    // What the last rounds left: the views show it.
    list->sortByColumn(0, Qt::AscendingOrder);
    EXPECT_TRUE(listShows({"f1.php", "keep.php", "m2.php"})) << listNames().join(",").toStdString();
    const auto treeNames = [&] {
        QStringList names;
        auto *model = browser->DirModel();
        const QModelIndex shown = model->index(base);
        for (int row = 0; row < model->rowCount(shown); ++row)
            names << model->fileName(model->index(row, 0, shown));
        names.sort();
        return names;
    };
    EXPECT_TRUE(waitFor([&] {
        return treeNames() == QStringList{"d1", "d2r", "sub0", "sub1", "sub2"};
    })) << treeNames().join(",").toStdString();
    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(browser->ListModel()->fileName(list->currentIndex()), "keep.php");
    editor->setText("kept.php");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return editor.isNull(); }));
    EXPECT_TRUE(QFile::exists(base + "/kept.php"));
    EXPECT_FALSE(QFile::exists(base + "/keep.php"));
    EXPECT_TRUE(listShows({"f1.php", "kept.php", "m2.php"})) << listNames().join(",").toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}
