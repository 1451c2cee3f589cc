// Projects in the real main window: the "&Project" menu, the lists, the status
// label, loading and closing with the documents they keep, the wait window's
// Cancel, bookmarks kept in the project and the project loaded again at start.
#include "app/api/services.h"
#include "app/services/services.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editortoolbar.h"
#include "app/ui/filedrop.h"
#include "app/ui/mainchildform.h"
#include "app/ui/dockpanels.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "debugger/api/idebuggerservices.h"
#include "debugger/localserver.h"
#include "debugger/ui/debugcontroller.h"
#include "debugger/ui/frmxdebugevaluate.h"
#include "debugger/ui/registerdebuggerpart.h"
#include "debugger/xdebugbreakpointlist.h"
#include "debugger/xdebugsessions.h"
#include "debugger/xdebugwatcheslist.h"
#include "platform/ui/editorcontrol.h"
#include "projects/projectbookmarks.h"
#include "projects/projectmanagermodel.h"
#include "projects/projectsfile.h"
#include "projects/shellimageloader.h"
#include "projects/ui/frmeditproject.h"
#include "projects/ui/frmprojectconfiguration.h"
#include "projects/ui/frmprojecttodobug.h"
#include "projects/ui/frmprojectwizard.h"
#include "projects/ui/frmprojectworkspace.h"
#include "projects/ui/projectloaddialog.h"
#include "projects/ui/projectservices.h"
#include "projects/ui/registerprojectspart.h"
#include "projects/ui/treelayout.h"
#include "projects/ui/virtualtreestatemanager.h"
#include "remotefs/fsaction.h"
#include "remotefs/fsbaseitem.h"
#include "remotefs/fsftpdirectoryitem.h"
#include "remotefs/fsftpfilebase.h"
#include "remotefs/fslocaldirectoryitem.h"
#include "remotefs/fsremoteconnection.h"
#include "remotefs/fsremotepaths.h"
#include "remotefs/fsvirtualitem.h"
#include "remotefs/ui/frmtaskqueuedialog.h"

#include "tests/app/scriptedprompts.h"
#include "tests/codeinsight/fakecodeinsightservices.h"
#include "tests/remotefs/remotepeers.h"
#include "tests/support/wholecell.h"
#include "tests/support/windowmanagersession.h"
#include "tests/tools/fakesearchtemplateservices.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <deque>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>

namespace {

// The code manager's scan over real folders, through the request's filters;
// with block set it runs until the scan is asked to stop.
struct ScanningManager : FakeCodeManager
{
    std::atomic<bool> block{false};
    std::atomic<bool> stop{false};
    std::atomic<int> scans{0};

    void LoadProjectFiles(const TProjectScanRequest &request) override
    {
        stop = false;
        QStringList files;
        for (const TProjectScanRequest::TRoot &root : request.Roots) {
            if (root.ClassName != QLatin1String("TFSLocalDirectoryItem"))
                continue;
            QDirIterator it(root.Path, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (request.Filter->MatchFile(it.fileName(), 1))
                    files << path;
            }
        }
        while (block && !stop)
            QThread::msleep(5);
        files.sort();
        projectFiles = stop ? QStringList() : files;
        // The comments the parse would find: "TODO:" and "BUG:" lines.
        userItems.clear();
        for (const QString &path : std::as_const(files)) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
            for (int i = 0; i < lines.size(); ++i)
                for (int kind : {0, 1}) {
                    const QString prefix = kind == 0 ? "TODO:" : "BUG:";
                    const qsizetype at = lines[i].indexOf(prefix);
                    if (at >= 0)
                        userItems[path].append(
                            {kind, int(at) + 1, i + 1, lines[i].mid(at + prefix.size()).trimmed()});
                }
        }
        ++scans;
    }
    void SetProjectLoaded() override { stop = true; }
    void ClearFiles() override
    {
        record("ClearFiles");
        projectFiles.clear();
    }
};

struct ScanningInsight : FakeCodeInsightServices
{
    ScanningManager scanning;
    ICodeManager *CodeManager() override { return &scanning; }
};

QStringList childCaptions(const TXMLProjectType &p)
{
    QStringList out;
    const TXMLWorkspaceItemsType childs = p.Workspace().Childs();
    for (int i = 0; i < childs.Count(); ++i)
        out << childs.Item(i).Caption();
    return out;
}

using testsupport::writeFile;

class ProjectsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        // Projects A, B and C, each over its own folder of PHP files.
        auto projects = ProjectsFile::NewProjects();
        for (const char *name : {"A", "B", "C"}) {
            const QString folder = dir.filePath(QString::fromLatin1(name).toLower());
            writeFile(folder + "/one.php", "<?php\n");
            writeFile(folder + "/two.php", "<?php\n");
            writeFile(folder + "/notes.txt", "x\n");
            TXMLProjectType *p = projects->Add();
            p->SetName(QLatin1String(name));
            p->SetDescription(QStringLiteral("Project ") + QLatin1String(name));
            p->SetTotalOpenTime(0);
            const TXMLFilterItemType php = p->Filters().Files().Include().Add();
            php.SetMatchPattern("*.php");
            php.SetRegExpr(false);
            php.SetIsForParser(true);
            php.SetIsForProject(true);
            const TXMLWorkspaceItemType item = p->Workspace().Childs().Add();
            item.SetId(QStringLiteral("{%1}").arg(QLatin1String(name)));
            item.SetClassType("TFSLocalDirectoryItem");
            item.SetCaption(QString::fromLatin1(name).toLower());
            item.SetAttribute("path", folder);
            p->Workspace().Root().Items().Add().SetId(item.Id());
        }
        projects->Project(1)->LastOpenedFiles().Add(dir.filePath("b/two.php"));
        QDir().mkpath(programDir.filePath("User"));
        ASSERT_TRUE(projects->SaveToFile(programDir.filePath("User/velmora_projects.xml")));
        startWindow();
    }
    void TearDown() override
    {
        main.reset();
        Services() = TServices();
        TMainChildForm::SetPrompts(nullptr);
    }

    void startWindow()
    {
        main = std::make_unique<TMainForm>(programDir.path());
        if (withDebugger)
            RegisterDebuggerPart(*main);
        RegisterProjectsPart(*main);
        services = dynamic_cast<TProjectServices *>(Services().Projects);
        ASSERT_NE(services, nullptr);
        services->OnWarn = [this](const QString &text) { warnings << text; };
        Services().CodeInsight = &insight;
        Services().SearchTemplates = &search;
        main->Create({});
        // The listener is not wanted here; the debugger's lists are.
        main->Settings().setValue(Settings::chkxDebugServer_Checked, false);
        main->show();
    }
    void restartWindow()
    {
        main->close();
        main.reset();
        Services() = TServices();
        startWindow();
    }

    QMenu *projectMenu() { return main->findChild<QMenu *>("btnProject"); }
    QAction *projectItem(const QString &name)
    {
        for (QAction *a : projectMenu()->actions())
            if (a->text() == name && a->isCheckable() && a->data().isValid())
                return a;
        return nullptr;
    }
    QString label() { return main->findChild<QLabel *>("ProjectLabel")->text(); }
    QStringList listRows(const char *name)
    {
        QStringList rows;
        auto *list = main->findChild<QListWidget *>(name);
        for (int i = 0; list && i < list->count(); ++i)
            rows << list->item(i)->text() + (list->item(i)->font().bold() ? "*" : "");
        return rows;
    }
    // The overview panel, shown through its View item as the user shows it.
    void showOverview()
    {
        if (!main->DockPanels().Dock("frmDockProjectOverview_1")->isVisible())
            main->findChild<QAction *>("MenuItemViewProjectsOverview")->trigger();
    }
    QStringList openPaths()
    {
        QStringList paths;
        for (TMainChildForm *form : main->Documents->Documents())
            paths << form->GetDocumentPath();
        return paths;
    }
    TMainChildForm *open(const QString &path)
    {
        main->OpenFile(path);
        EXPECT_TRUE(testsupport::waitFor([&] { return main->IsDocumentOpen(path); }));
        return main->Documents->DocumentByPath(path);
    }
    TXMLProjectType *project(int i) { return services->Projects()->Project(i); }
    // The workspace panel, shown through its View item as the user shows it where no
    // project made it yet.
    TfrmProjectWorkspace *workspace()
    {
        // A panel the window shows at the start is made once the start is through.
        QCoreApplication::processEvents();
        if (!main->DockPanels().Dock("frmDockProjects")->isVisible())
            main->findChild<QAction *>("itemTabProject")->trigger();
        return main->findChild<TfrmProjectWorkspace *>("frmWorkspace");
    }

    QTemporaryDir programDir;
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    ScanningInsight insight;
    FakeSearchTemplateServices search;
    ScanningManager &manager = insight.scanning;
    std::unique_ptr<TMainForm> main;
    TProjectServices *services = nullptr;
    QStringList warnings;
    bool withDebugger = false;
};

class ProjectsWindowWithDebugger : public ProjectsWindow
{
protected:
    void SetUp() override
    {
        withDebugger = true;
        ProjectsWindow::SetUp();
    }
};

} // namespace

// The menu lists the projects above "Project Manager...", with the keys of the
// two commands; the start page and the overview list them; nothing is loaded.
TEST_F(ProjectsWindow, ProjectsAreListedWhereTheUserLooks)
{
    QStringList captions;
    for (QAction *a : projectMenu()->actions())
        if (a->isVisible())
            captions << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(captions.mid(0, 6),
              QStringList({"A", "B", "C", "-", "Project Manager...", "Project Files..."}))
        << captions.join("|").toStdString();
    EXPECT_EQ(main->findChild<QAction *>("btnProjectManager")->shortcut(),
              QKeySequence(Qt::Key_F11));
    EXPECT_EQ(main->findChild<QAction *>("btnProjectFiles")->shortcut(),
              QKeySequence("Ctrl+Shift+O"));
    EXPECT_TRUE(main->findChild<QAction *>("btnProjectSession")->isChecked());
    EXPECT_TRUE(main->findChild<QAction *>("btnProjectPanel")->isChecked());
    EXPECT_EQ(listRows("ListViewProjects"), QStringList({"A", "B", "C"}));
    // The overview is made as it first shows.
    EXPECT_EQ(main->DockPanels().Dock("frmDockProjectOverview_1")->widget(), nullptr);
    EXPECT_EQ(main->findChild<QListWidget *>("ListViewProjectsOverview"), nullptr);
    showOverview();
    EXPECT_EQ(listRows("ListViewProjectsOverview"), QStringList({"A", "B", "C"}));
    EXPECT_EQ(label(), "No project loaded");
    // "Reload" and "Close" need a loaded project.
    emit projectMenu()->aboutToShow();
    EXPECT_FALSE(main->findChild<QAction *>("btnProjectReload")->isEnabled());
    EXPECT_FALSE(main->findChild<QAction *>("btnProjectUnload")->isEnabled());
    EXPECT_TRUE(warnings.isEmpty());
}

// Loading A then B: A's open documents are recorded and closed, others stay,
// B's last documents come back; the label, lists and panel follow.
TEST_F(ProjectsWindow, LoadingAnotherProjectKeepsAndReopensDocuments)
{
    projectItem("A")->trigger();
    EXPECT_EQ(services->Current(), project(0));
    EXPECT_EQ(label(), "A");
    EXPECT_EQ(main->findChild<QLabel *>("ProjectLabel")->toolTip(), "A\n\n\nProject A");
    EXPECT_EQ(listRows("ListViewProjects"), QStringList({"A*", "B", "C"}));
    EXPECT_TRUE(projectItem("A")->isChecked());
    auto *dock = main->findChild<QDockWidget *>("frmDockProjects");
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(dock->windowTitle(), "Project - A");
    EXPECT_TRUE(project(0)->LastOpenTime().isValid());
    EXPECT_EQ(manager.projectFiles,
              QStringList({dir.filePath("a/one.php"), dir.filePath("a/two.php")}));

    const QString inA = dir.filePath("a/one.php");
    const QString outside = dir.filePath("a/notes.txt"); // filtered out of the project
    const QString inB = dir.filePath("b/two.php");
    TMainChildForm *docA = open(inA);
    EXPECT_TRUE(docA->IsInProject());
    EXPECT_EQ(main->findChild<QLabel *>("ProjectLabel")->palette().color(QPalette::WindowText),
              QColor(Qt::blue));
    TMainChildForm *docOut = open(outside);
    EXPECT_FALSE(docOut->IsInProject());
    EXPECT_EQ(main->findChild<QLabel *>("ProjectLabel")->palette().color(QPalette::WindowText),
              QColor(Qt::black));
    main->Documents->NewExecute(); // a new document is never recorded

    projectItem("B")->trigger();
    const TXMLLastOpenedType lastA = project(0)->LastOpenedFiles();
    ASSERT_EQ(lastA.Count(), 1);
    EXPECT_EQ(lastA.Item(0), inA);
    EXPECT_GE(project(0)->TotalOpenTime(), 0);
    EXPECT_TRUE(testsupport::waitFor([&] { return main->IsDocumentOpen(inB); }));
    EXPECT_FALSE(main->IsDocumentOpen(inA));
    EXPECT_TRUE(main->IsDocumentOpen(outside));
    EXPECT_EQ(main->Documents->Documents().size(), 3);
    EXPECT_EQ(label(), "B");
    // The overview, first shown now, marks the project loaded while it was not made.
    ASSERT_EQ(main->findChild<QListWidget *>("ListViewProjectsOverview"), nullptr);
    showOverview();
    EXPECT_EQ(listRows("ListViewProjectsOverview"), QStringList({"A", "B*", "C"}));

    // Close: B's document is recorded and closed, the rest stay and go back to
    // the code manager.
    manager.calls.clear();
    main->findChild<QAction *>("btnProjectUnload")->trigger();
    EXPECT_EQ(label(), "No project loaded");
    EXPECT_EQ(dock->windowTitle(), "No project loaded");
    EXPECT_EQ(services->Current(), nullptr);
    EXPECT_EQ(services->LastProjectIdx(), -1);
    EXPECT_FALSE(main->IsDocumentOpen(inB));
    EXPECT_EQ(project(1)->LastOpenedFiles().Count(), 1);
    EXPECT_EQ(manager.callsOf({"ClearFiles"}), QStringList{"ClearFiles"});
    EXPECT_TRUE(manager.calls.contains("AddFile " + outside))
        << manager.calls.join("; ").toStdString();
    EXPECT_TRUE(manager.calls.contains("AddFile Untitled 1"));
}

// Cancel in the wait window: nothing is loaded and the open documents are the
// code manager's again.
TEST_F(ProjectsWindow, CancellingTheLoad)
{
    const QString doc = dir.filePath("b/one.php");
    open(doc);
    manager.block = true;
    manager.calls.clear();
    QString caption;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *wait = qobject_cast<TProjectLoadDialog *>(QApplication::activeModalWidget())) {
            caption = wait->windowTitle();
            wait->btnCancel->click();
        }
    });
    poll.start(20);
    projectItem("A")->trigger();
    poll.stop();
    EXPECT_EQ(caption, "Loading project");
    EXPECT_EQ(services->Current(), nullptr);
    EXPECT_EQ(label(), "No project loaded");
    EXPECT_EQ(main->findChild<QDockWidget *>("frmDockProjects")->windowTitle(),
              "No project loaded");
    EXPECT_TRUE(project(0)->LastOpenTime().isValid());
    EXPECT_TRUE(main->IsDocumentOpen(doc));
    EXPECT_TRUE(manager.calls.contains("AddFile " + doc)) << manager.calls.join("; ").toStdString();
    EXPECT_TRUE(manager.calls.contains("ClearFiles"));
    EXPECT_EQ(listRows("ListViewProjects"), QStringList({"A", "B", "C"}));
}

// With "Sessions" off a load opens nothing, yet a close still records and closes.
TEST_F(ProjectsWindow, SessionsOff)
{
    main->findChild<QAction *>("btnProjectSession")->trigger();
    ASSERT_FALSE(services->Sessions);
    projectItem("B")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(main->Documents->Documents().isEmpty());
    const QString doc = dir.filePath("b/one.php");
    open(doc);
    main->findChild<QAction *>("btnProjectUnload")->trigger();
    EXPECT_FALSE(main->IsDocumentOpen(doc));
    ASSERT_EQ(project(1)->LastOpenedFiles().Count(), 1);
    EXPECT_EQ(project(1)->LastOpenedFiles().Item(0), doc);
}

// A bookmark placed in a saved project document is stored with its column,
// clearing removes it, and opening the document again restores exactly it.
TEST_F(ProjectsWindow, BookmarksAreKeptInTheProject)
{
    const QString path = dir.filePath("a/one.php");
    writeFile(path, QByteArray("<?php\n").repeated(1) + QByteArray("// line\n").repeated(12));
    projectItem("A")->trigger();
    TMainChildForm *doc = open(path);
    doc->EditMemo->setCaret(9, 4);
    main->findChild<QAction *>("T3")->trigger();
    using ProjectBookmarks::TBookmark;
    EXPECT_EQ(ProjectBookmarks::Stored(*project(0), path), (QList<TBookmark>{{10, 5, 3}}));
    main->findChild<QAction *>("T3")->trigger(); // same line: cleared
    EXPECT_EQ(project(0)->Bookmarks().Count(), 0);

    doc->EditMemo->setCaret(1, 2);
    main->findChild<QAction *>("T1")->trigger();
    doc->EditMemo->setCaret(6, 0);
    main->findChild<QAction *>("T7")->trigger();
    // Not stored while the document has unsaved changes.
    doc->EditMemo->insertAtCaret("x");
    doc->EditMemo->setCaret(3, 0);
    main->findChild<QAction *>("T5")->trigger();
    EXPECT_EQ(ProjectBookmarks::Stored(*project(0), path),
              (QList<TBookmark>{{2, 3, 1}, {7, 1, 7}}));
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    ASSERT_TRUE(main->Documents->CloseDocument(doc));
    EXPECT_EQ(ProjectBookmarks::Stored(*project(0), path),
              (QList<TBookmark>{{2, 3, 1}, {7, 1, 7}}));

    doc = open(path);
    EXPECT_EQ(doc->EditMemo->bookmarkLine(1), 1);
    EXPECT_EQ(doc->EditMemo->bookmarkLine(7), 6);
    EXPECT_EQ(doc->EditMemo->bookmarkLine(5), -1);
    EXPECT_EQ(doc->EditMemo->bookmarkLine(3), -1);
}

// Closed while the third project is loaded, the next start loads it again; the
// projects file is written at the end of each run.
TEST_F(ProjectsWindow, ARestartLoadsTheLastProject)
{
    projectItem("C")->trigger();
    ASSERT_EQ(services->LastProjectIdx(), 2);
    restartWindow();
    EXPECT_TRUE(testsupport::waitFor([&] { return services->Current() != nullptr; }));
    EXPECT_EQ(services->LastProjectIdx(), 2);
    EXPECT_EQ(label(), "C");
    EXPECT_TRUE(project(2)->LastOpenTime().isValid());
    // The file was written whole, owner-only.
    const QString file = programDir.filePath("User/velmora_projects.xml");
    EXPECT_FALSE(QFileInfo(file).permissions() & QFileDevice::ReadOther);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
}

// A restart with a project loaded brings every document back where it was left, those
// of the project (which the project reopens) as the others: each caret, and the document
// that was in front, whether of the project or not.
TEST_F(ProjectsWindow, ARestartPutsEveryDocumentBackWhereItWasLeft)
{
    QByteArray lines = "<?php\n";
    for (int i = 1; i < 60; ++i)
        lines += "echo " + QByteArray::number(i) + ";\n";
    const QString inOne = dir.filePath("b/one.php");
    const QString inTwo = dir.filePath("b/two.php");
    const QString outside = dir.filePath("out.php");
    for (const QString &file : {inOne, inTwo, outside})
        writeFile(file, lines);
    struct Case
    {
        const char *what;
        QString front;
    };
    const Case cases[] = {{"a project file in front", inTwo}, {"another file in front", outside}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        projectItem("B")->trigger();
        ASSERT_TRUE(testsupport::waitFor([&] { return services->Current() == project(1); }));
        const QMap<QString, QPair<int, int>> carets = {
            {inOne, {12, 3}}, {inTwo, {40, 5}}, {outside, {25, 1}}};
        for (auto it = carets.cbegin(); it != carets.cend(); ++it)
            open(it.key())->EditMemo->setCaret(it.value().first, it.value().second);
        main->Documents->setCurrentWidget(main->Documents->DocumentByPath(c.front));
        ASSERT_EQ(main->ActiveDocument()->GetFileName(), c.front);

        restartWindow();
        ASSERT_TRUE(testsupport::waitFor([&] {
            return services->Current() == project(1) && main->IsDocumentOpen(inOne) &&
                   main->IsDocumentOpen(inTwo) && main->IsDocumentOpen(outside);
        }));
        // The last window to appear leaves the one that was in front there.
        QCoreApplication::processEvents();
        ASSERT_NE(main->ActiveDocument(), nullptr);
        EXPECT_EQ(main->ActiveDocument()->GetFileName(), c.front);
        for (auto it = carets.cbegin(); it != carets.cend(); ++it) {
            const EditorControl *editor = main->Documents->DocumentByPath(it.key())->EditMemo;
            EXPECT_EQ(qMakePair(editor->caretLine(), editor->caretColumn()), it.value())
                << it.key().toStdString();
        }
        main->findChild<QAction *>("btnProjectUnload")->trigger();
        main->Documents->CloseAll();
    }
}

namespace {
// The rows below index, by text ("name(child, child)" for expanded rows).
QString rows(QTreeView *tree, const QModelIndex &parent = {})
{
    QStringList out;
    QAbstractItemModel *model = tree->model();
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QPersistentModelIndex index = model->index(r, 0, parent);
        QString text = index.data().toString();
        if (tree->isExpanded(index))
            text += "(" + rows(tree, index) + ")";
        out << text;
    }
    return out.join(", ");
}
QModelIndex find(QTreeView *tree, const QString &text, const QModelIndex &parent = {})
{
    QAbstractItemModel *model = tree->model();
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QPersistentModelIndex index = model->index(r, 0, parent);
        if (index.data().toString() == text)
            return index;
        if (const QModelIndex below = find(tree, text, index); below.isValid())
            return below;
    }
    return {};
}
} // namespace

// The projects panel shows the loaded workspace through the project's filters,
// edits it with its commands, and the project gets the edited tree back when
// it is closed.
TEST_F(ProjectsWindow, WorkspacePanelShowsAndEditsTheProject)
{
    auto *frame = workspace();
    ASSERT_NE(frame, nullptr);
    QTreeView *tree = frame->vtWorkspace;
    QStringList asked;
    frame->AskName = [&](const QString &caption, const QString &, const QString &text) {
        asked << caption + ":" + text;
        return QStringLiteral("Docs");
    };
    frame->PickFolder = [&] { return dir.filePath("b"); };
    frame->Confirm = [&](const QString &question, bool warning) {
        asked << question + (warning ? " (warning)" : "");
        return true;
    };
    QStringList opened;
    frame->OpenWithDesktop = [&](const QString &path) { opened << path; };

    projectItem("A")->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return rows(tree) == "A(a)"; }))
        << rows(tree).toStdString();
    tree->expand(find(tree, "a"));
    // notes.txt is not a project file: the filters keep it out of the tree.
    EXPECT_TRUE(testsupport::waitFor([&] { return rows(tree) == "A(a(one.php, two.php))"; }))
        << rows(tree).toStdString();

    // A virtual folder under the root, a linked folder in it, then unlinked again.
    tree->setCurrentIndex(find(tree, "A"));
    ASSERT_TRUE(frame->acNewVirtualDirectory->isEnabled());
    frame->acNewVirtualDirectory->trigger();
    EXPECT_EQ(asked.value(0), "Create virtual folder:Untitled");
    ASSERT_TRUE(testsupport::waitFor([&] { return find(tree, "Docs").isValid(); }));
    tree->setCurrentIndex(find(tree, "Docs"));
    frame->acNewLinkLocalDir->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return find(tree, "b").isValid(); }));
    // A folder linked under a virtual folder keeps its name; inside a real folder it may change.
    tree->setCurrentIndex(find(tree, "b"));
    EXPECT_FALSE(frame->acRename->isEnabled());
    tree->setCurrentIndex(find(tree, "one.php"));
    EXPECT_TRUE(frame->acRename->isEnabled());
    EXPECT_FALSE(frame->acNewVirtualDirectory->isEnabled());

    // Ctrl with the right button gives the desktop menu in place of the panel's.
    tree->setCurrentIndex(find(tree, "one.php"));
    const QRect cell = tree->visualRect(find(tree, "one.php"));
    QContextMenuEvent ctrlClick(QContextMenuEvent::Mouse, cell.center(),
                                tree->viewport()->mapToGlobal(cell.center()), Qt::ControlModifier);
    QApplication::sendEvent(tree->viewport(), &ctrlClick);
    EXPECT_TRUE(frame->pmShellMenu->isVisible());
    EXPECT_FALSE(frame->pmWorkspacePopup->isVisible());
    frame->pmShellMenu->hide();
    frame->acShellOpenFolder->trigger();
    frame->acShellOpen->trigger();
    EXPECT_EQ(opened, QStringList({dir.filePath("a"), dir.filePath("a/one.php")}));

    // A file dropped from another program is copied into the folder dropped on.
    writeFile(dir.filePath("outside/dropped.php"), "<?php\n");
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(dir.filePath("outside/dropped.php"))});
    ASSERT_TRUE(tree->model()->canDropMimeData(&drop, Qt::CopyAction, -1, -1, find(tree, "a")));
    tree->model()->dropMimeData(&drop, Qt::CopyAction, -1, -1, find(tree, "a"));
    EXPECT_TRUE(
        testsupport::waitFor([&] { return QFileInfo::exists(dir.filePath("a/dropped.php")); }));

    // Unlinking under a virtual folder asks the workspace question and leaves the disk alone.
    tree->setCurrentIndex(find(tree, "b"));
    frame->acDelete->trigger();
    EXPECT_EQ(asked.value(1),
              "Are you sure you want to delete selected item(s) from the workspace?");
    EXPECT_TRUE(testsupport::waitFor([&] { return !find(tree, "b").isValid(); }));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("b/one.php")));
    // Inside a real folder the file itself goes, after the file-system question.
    tree->setCurrentIndex(find(tree, "two.php"));
    frame->acDelete->trigger();
    EXPECT_EQ(asked.value(2),
              "Are you sure you want to delete selected item(s) from the file system? (warning)");
    EXPECT_TRUE(
        testsupport::waitFor([&] { return !QFileInfo::exists(dir.filePath("a/two.php")); }));

    main->findChild<QAction *>("btnProjectUnload")->trigger();
    EXPECT_EQ(rows(tree), "");
    const TXMLWorkspaceItemsType childs = project(0)->Workspace().Childs();
    QStringList written;
    for (int i = 0; i < childs.Count(); ++i)
        written << childs.Item(i).Caption() + ":" + childs.Item(i).ClassType();
    EXPECT_EQ(written, QStringList({"a:TFSLocalDirectoryItem", "Docs:TFSVirtualItem"}));
    EXPECT_EQ(project(0)->Workspace().Root().Items().Count(), 2);
}

// A project over a folder in the Projects panel as it first shows, 300 pixels at the
// right: every file name reads whole, one deep in the tree too; Size, Type and Date
// follow the name, each as wide as what it shows, and scroll in after it. So too in a
// project whose stored columns squeeze the name to 100 pixels.
TEST_F(ProjectsWindow, FileNamesReadWholeInTheNarrowPanel)
{
    for (const char *folder : {"a", "b"})
        writeFile(dir.filePath(QLatin1String(folder) + "/library/templates/page_header.php"),
                  "<?php\n");
    project(1)->Workspace().SetColumns(
        "sort(0,0);order(0,1,2,3,4,5,6);size(100,100,100,100,100,100,100);");
    auto *frame = workspace();
    ASSERT_NE(frame, nullptr);
    QDockWidget *dock = main->DockPanels().Dock("frmDockProjects");
    main->resizeDocks({dock}, {300}, Qt::Horizontal);
    QTreeView *tree = frame->vtWorkspace;
    QHeaderView *header = tree->header();
    for (const char *name : {"A", "B"}) {
        SCOPED_TRACE(name);
        projectItem(name)->trigger();
        const QString folder = QString::fromLatin1(name).toLower();
        ASSERT_TRUE(testsupport::waitFor([&] { return find(tree, folder).isValid(); }));
        for (const QString &open :
             {folder, QStringLiteral("library"), QStringLiteral("templates")}) {
            ASSERT_TRUE(testsupport::waitFor([&] { return find(tree, open).isValid(); }))
                << rows(tree).toStdString();
            tree->expand(find(tree, open));
        }
        ASSERT_TRUE(testsupport::waitFor([&] { return find(tree, "page_header.php").isValid(); }));
        const QPersistentModelIndex deep = find(tree, "page_header.php");
        EXPECT_LE(dock->width(), 300);
        // The columns follow the rows as they come.
        EXPECT_TRUE(testsupport::waitFor([&] {
            return testsupport::CutCell(tree, deep).isEmpty();
        })) << testsupport::CutCell(tree, deep).toStdString();
        EXPECT_GE(header->sectionSize(0), tree->viewport()->width() / 2);
        for (const QString &file : {folder, QStringLiteral("one.php"), QStringLiteral("templates")})
            EXPECT_EQ(testsupport::CutCell(tree, find(tree, file)).toStdString(), "");
        // Size, Type and Date: after the name, whole once scrolled to.
        const QModelIndex row = find(tree, "one.php");
        for (int column = 1; column <= 3; ++column) {
            EXPECT_GE(header->sectionViewportPosition(column), header->sectionViewportPosition(0));
            EXPECT_EQ(testsupport::CutCell(tree, row.siblingAtColumn(column), false).toStdString(),
                      "")
                << column;
        }
    }
}

// A project over the unpacked web trees (thousands of files; scripts/unpack-web-trees):
// loading scans them on the worker, and expanding every folder lists each one in
// the background behind its placeholder, so the window goes on meanwhile.
// The version-control target "Project Browser" is the local folder focused in the
// workspace panel, or the folder of a focused file; nothing without a local focus.
TEST_F(ProjectsWindow, FocusedLocalFolderFollowsTheWorkspaceTree)
{
    auto *frame = workspace();
    ASSERT_NE(frame, nullptr);
    QTreeView *tree = frame->vtWorkspace;
    EXPECT_EQ(services->FocusedLocalFolder(), QString());
    projectItem("A")->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return find(tree, "a").isValid(); }));
    tree->expand(find(tree, "a"));
    ASSERT_TRUE(testsupport::waitFor([&] { return find(tree, "one.php").isValid(); }));
    const QString folder = QFileInfo(dir.filePath("a")).absoluteFilePath();
    tree->setCurrentIndex(find(tree, "A"));
    EXPECT_EQ(services->FocusedLocalFolder(), QString());
    tree->setCurrentIndex(find(tree, "a"));
    EXPECT_EQ(services->FocusedLocalFolder(), folder);
    tree->setCurrentIndex(find(tree, "one.php"));
    EXPECT_EQ(services->FocusedLocalFolder(), folder);
}

TEST_F(ProjectsWindow, LargeTreeListsInTheBackground)
{
    const QString trees =
        QDir(testsupport::fixture(QString())).absoluteFilePath("../../build/webtrees");
    const QString wordpress = trees + "/wordpress/usr/share/wordpress";
    const QString phpmyadmin = trees + "/phpmyadmin/usr/share/phpmyadmin";
    if (!QFileInfo(wordpress).isDir() || !QFileInfo(phpmyadmin).isDir())
        GTEST_SKIP() << "no unpacked web trees in " << trees.toStdString();
    TXMLProjectType *p = project(0);
    p->Workspace().Childs().Clear();
    p->Workspace().Root().Items().Clear();
    for (const QString &folder : {wordpress, phpmyadmin}) {
        const TXMLWorkspaceItemType item = p->Workspace().Childs().Add();
        item.SetId(folder);
        item.SetClassType("TFSLocalDirectoryItem");
        item.SetAttribute("path", folder);
        p->Workspace().Root().Items().Add().SetId(folder);
    }
    auto *frame = workspace();
    QTreeView *tree = frame->vtWorkspace;
    int listings = 0;
    int inline_ = 0;
    frame->OnInternalAction = [&](const IFSAction &action) {
        ++listings;
        if (!action->IsAsync())
            ++inline_;
    };
    projectItem("A")->trigger();
    EXPECT_GT(manager.projectFiles.size(), 1000);

    // Expand every folder, level by level; each shows its placeholder first.
    QAbstractItemModel *model = tree->model();
    int expanded = 0;
    int behindPlaceholder = 0;
    int rowsShown = 0;
    // Rows move while listings arrive: only persistent indexes stay valid.
    QList<QPersistentModelIndex> level = {model->index(0, 0)};
    while (!level.isEmpty()) {
        QList<QPersistentModelIndex> next;
        for (const QPersistentModelIndex &index : std::as_const(level)) {
            if (!model->hasChildren(index))
                continue;
            tree->expand(index);
            ++expanded;
            if (model->rowCount(index) == 1 && !model->hasChildren(model->index(0, 0, index)) &&
                !(model->flags(model->index(0, 0, index)) & Qt::ItemIsSelectable))
                ++behindPlaceholder;
        }
        // Listed: rows that are not the placeholder, or none left to come.
        ASSERT_TRUE(testsupport::waitFor(
            [&] {
                for (const QPersistentModelIndex &index : std::as_const(level)) {
                    const int n = model->rowCount(index);
                    if (n == 1 && !(model->flags(model->index(0, 0, index)) & Qt::ItemIsSelectable))
                        return false;
                    if (n == 0 && model->hasChildren(index) && model->canFetchMore(index))
                        return false;
                }
                return true;
            },
            120000));
        for (const QPersistentModelIndex &index : std::as_const(level))
            for (int r = 0; r < model->rowCount(index); ++r) {
                next << model->index(r, 0, index);
                ++rowsShown;
            }
        level = next;
    }
    EXPECT_GT(expanded, 100);
    EXPECT_GT(rowsShown, 1000);
    EXPECT_GT(listings, 100);
    EXPECT_EQ(inline_, 0) << "listings run on the executor, never inline on the window";
    EXPECT_GT(behindPlaceholder, expanded / 2);
    main->findChild<QAction *>("btnProjectUnload")->trigger();
}

namespace {
struct ModalStep
{
    std::function<bool(QWidget *)> matches;
    std::function<void(QWidget *)> act;
};

// A step for dialogs of type T.
template <class T> ModalStep on(std::function<void(T *)> act)
{
    return {[](QWidget *w) { return qobject_cast<T *>(w) != nullptr; },
            [act](QWidget *w) { act(qobject_cast<T *>(w)); }};
}

// Works through the window's modal dialogs as they come, one step each. A step
// is taken off before it acts and runs from the event loop, not inside the
// timer: its own dialogs then open nested loops in which the next steps run.
class ModalScript : public QObject
{
public:
    std::deque<ModalStep> steps;

    ModalScript()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || steps.empty() || m_pending || !steps.front().matches(modal))
                return;
            ModalStep step = steps.front();
            steps.pop_front();
            m_pending = true;
            QMetaObject::invokeMethod(
                this,
                [this, step, modal = QPointer<QWidget>(modal)] {
                    m_pending = false;
                    if (modal)
                        step.act(modal);
                },
                Qt::QueuedConnection);
        });
        m_timer.start(20);
    }

private:
    QTimer m_timer;
    bool m_pending = false;
};
} // namespace

// F11: the manager reorders, adds through the wizard and the editor, and its
// "Close project" records the project's documents as Project > Close does.
TEST_F(ProjectsWindow, ProjectManagerFromTheMenu)
{
    projectItem("A")->trigger();
    showOverview();
    ModalScript script;
    script.steps.push_back(on<TfrmProjectConfiguration>([](TfrmProjectConfiguration *d) {
        EXPECT_EQ(d->lbProjects->currentRow(), 0); // the loaded project
        d->btnMoveDown->click();
        d->btnMoveDown->click();
        EXPECT_FALSE(d->btnMoveDown->isEnabled());
        d->btnOk->click();
    }));
    main->findChild<QAction *>("btnProjectManager")->trigger();
    EXPECT_TRUE(script.steps.empty());
    EXPECT_EQ(listRows("ListViewProjects"), QStringList({"B", "C", "A*"}));
    EXPECT_EQ(services->LastProjectIdx(), 2);
    EXPECT_EQ(label(), "A");

    // New: wizard, then editor; both confirmed add a row.
    const QString lib = dir.filePath("c");
    script.steps.push_back(
        on<TfrmProjectConfiguration>([](TfrmProjectConfiguration *d) { d->btnNew->click(); }));
    script.steps.push_back(on<TfrmProjectWizard>([lib](TfrmProjectWizard *w) {
        w->eTitle->setText("Shop");
        w->PickFolder = [lib] { return lib; };
        w->next();
        w->next();
        w->findChild<QPushButton *>("btnAddLib")->click();
        w->next();
        w->accept();
    }));
    script.steps.push_back(on<TfrmEditProject>([](TfrmEditProject *e) { e->accept(); }));
    script.steps.push_back(on<TfrmProjectConfiguration>([](TfrmProjectConfiguration *d) {
        EXPECT_EQ(d->lbProjects->count(), 4);
        d->btnOk->click();
    }));
    main->findChild<QAction *>("btnProjectManager")->trigger();
    EXPECT_TRUE(script.steps.empty());
    EXPECT_EQ(listRows("ListViewProjectsOverview"), QStringList({"B", "C", "A*", "Shop"}));
    TXMLProjectType *shop = project(3);
    EXPECT_EQ(childCaptions(*shop), QStringList({"Libraries", "c"}));
    EXPECT_TRUE(shop->CreateTime().isValid());

    // Close project in the manager: A's open document is recorded and closed.
    const QString doc = dir.filePath("a/one.php");
    open(doc);
    script.steps.push_back(on<TfrmProjectConfiguration>(
        [](TfrmProjectConfiguration *d) { d->btnCloseProject->click(); }));
    main->findChild<QAction *>("btnProjectManager")->trigger();
    EXPECT_EQ(label(), "No project loaded");
    EXPECT_EQ(services->Current(), nullptr);
    EXPECT_FALSE(main->IsDocumentOpen(doc));
    ASSERT_EQ(project(2)->Name(), "A");
    EXPECT_EQ(project(2)->LastOpenedFiles().Count(), 1);
    EXPECT_GE(project(2)->TotalOpenTime(), 0);

    // Cancel leaves the list as it was, byte for byte.
    const QByteArray before = services->Projects()->ToXml();
    script.steps.push_back(on<TfrmProjectConfiguration>([](TfrmProjectConfiguration *d) {
        d->ConfirmDelete = [] { return true; };
        d->lbProjects->setCurrentRow(0);
        d->btnDelete->click();
        EXPECT_EQ(d->lbProjects->count(), 3);
        d->btnCancel->click();
    }));
    main->findChild<QAction *>("btnProjectManager")->trigger();
    EXPECT_TRUE(script.steps.empty());
    EXPECT_EQ(services->Projects()->ToXml(), before);
}

namespace {
QString treeText(QTreeWidget *tree)
{
    std::function<QString(QTreeWidgetItem *)> row = [&](QTreeWidgetItem *item) {
        QString text = item->text(0);
        if (!item->text(1).isEmpty())
            text += "/" + item->text(1) + "/" + item->text(2);
        QStringList children;
        for (int i = 0; i < item->childCount(); ++i)
            if (!item->child(i)->isHidden())
                children << row(item->child(i));
        return children.isEmpty() ? text : text + "(" + children.join(", ") + ")";
    };
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (!tree->topLevelItem(i)->isHidden())
            rows << row(tree->topLevelItem(i));
    return rows.join(" | ");
}
} // namespace

// The project's "TODO:" and "BUG:" comments, rebuilt after the parse, narrowed by
// text and kind, opened at their line; nothing is rebuilt while the panel is hidden
// or before it is made.
TEST_F(ProjectsWindow, TodoAndBugPanel)
{
    writeFile(dir.filePath("a/one.php"), "<?php\n// TODO: fix sql query\n// BUG: sql injection\n");
    writeFile(dir.filePath("a/two.php"), "<?php // TODO: tidy\n");
    auto *dock = main->findChild<QDockWidget *>("frmProjectTodoBug");
    ASSERT_NE(dock, nullptr);
    // Its title bar, tab and menu item show the "&" as written, not as an access key.
    EXPECT_EQ(dock->windowTitle(), "Project Todo && Bug");
    EXPECT_EQ(dock->toggleViewAction()->iconText(), "Project Todo & Bug");
    projectItem("A")->trigger();
    auto parsed = [&] {
        for (const auto &handler : manager.threadStatusHandlers)
            handler(false);
    };

    // Not made at the start: a parse that ends meanwhile is rebuilt once it shows.
    EXPECT_EQ(main->findChild<TfrmProjectTodoBug *>(), nullptr);
    parsed();
    QApplication::processEvents();
    EXPECT_EQ(main->findChild<TfrmProjectTodoBug *>(), nullptr);
    main->findChild<QAction *>("itemPanelTodoBug")->trigger();
    auto *todo = main->findChild<TfrmProjectTodoBug *>();
    ASSERT_NE(todo, nullptr);
    EXPECT_EQ(dock->widget(), todo);
    // Its title bar reads as that of a dock titled with the caption itself.
    {
        QMainWindow other;
        auto *plain = new QDockWidget(QStringLiteral("Project Todo & Bug"), &other);
        plain->setFeatures(dock->features());
        plain->setWidget(new QWidget);
        // Alone in its window, it takes the window's width.
        other.addDockWidget(Qt::BottomDockWidgetArea, plain);
        other.setAttribute(Qt::WA_DontShowOnScreen);
        other.resize(dock->size());
        other.show();
        ASSERT_TRUE(testsupport::waitFor([&] { return plain->width() == dock->width(); }));
        const auto titleBar = [](QDockWidget *d) {
            return d->grab(QRect(0, 0, d->width(), d->widget()->geometry().top())).toImage();
        };
        EXPECT_EQ(titleBar(dock), titleBar(plain));
        // A title bar shows "&&" as two: the picture tells them apart.
        plain->setWindowTitle(dock->windowTitle());
        EXPECT_NE(titleBar(dock), titleBar(plain));
    }
    todo->tmrPendReload.setInterval(10);
    ASSERT_TRUE(testsupport::waitFor([&] { return todo->ReloadCount == 1; }));
    const QString one = dir.filePath("a/one.php");
    const QString two = dir.filePath("a/two.php");
    const QString all =
        one + "(fix sql query/TODO/2, sql injection/BUG/3) | " + two + "(tidy/TODO/1)";
    EXPECT_EQ(treeText(todo->vst), all);

    // Hidden: the request waits until the panel shows.
    main->findChild<QAction *>("itemPanelTodoBug")->trigger();
    ASSERT_FALSE(dock->isVisible());
    parsed();
    QApplication::processEvents();
    EXPECT_EQ(todo->ReloadCount, 1);
    EXPECT_TRUE(todo->ReloadPending);
    main->findChild<QAction *>("itemPanelTodoBug")->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return todo->ReloadCount == 2; }));
    EXPECT_EQ(treeText(todo->vst), all);

    // Bursts of parses make one rebuild.
    parsed();
    parsed();
    ASSERT_TRUE(testsupport::waitFor([&] { return todo->ReloadCount == 3; }));
    testsupport::waitFor([] { return false; }, 50);
    EXPECT_EQ(todo->ReloadCount, 3);

    // Kind: bugs only.
    todo->SetKinds(2);
    EXPECT_EQ(treeText(todo->vst), one + "(sql injection/BUG/3)");
    EXPECT_EQ(todo->windowTitle(), "Project Bug");
    todo->SetKinds(3);

    // Text, in any case: the search row holds copies of what matches.
    todo->edtFilter->setText("SQL");
    ASSERT_TRUE(testsupport::waitFor([&] { return !todo->tmrDelayedFilter.isActive(); }));
    EXPECT_EQ(treeText(todo->vst), "Search for \"SQL\"(fix sql query/TODO/2, sql injection/BUG/3)");
    todo->edtFilter->setText("");
    ASSERT_TRUE(testsupport::waitFor([&] { return !todo->tmrDelayedFilter.isActive(); }));
    EXPECT_EQ(todo->vst->topLevelItemCount(), 2);

    // A comment row opens its file at its line.
    QTreeWidgetItem *bug = todo->vst->topLevelItem(0)->child(1);
    emit todo->vst->itemActivated(bug, 0);
    EXPECT_TRUE(testsupport::waitFor([&] { return main->IsDocumentOpen(one); }));
    EXPECT_TRUE(testsupport::waitFor([&] {
        return main->ActiveDocument() && main->ActiveDocument()->EditMemo->caretLine() == 2;
    }));

    // Expanded rows survive a rebuild.
    todo->vst->topLevelItem(0)->setExpanded(true);
    todo->vst->topLevelItem(1)->setExpanded(false);
    todo->Reload();
    EXPECT_TRUE(todo->vst->topLevelItem(0)->isExpanded());
    EXPECT_FALSE(todo->vst->topLevelItem(1)->isExpanded());
}

// Node rows of one file and the tree state: tables of the cases that matter.
TEST(TreeNodes, FileItemsNodeRows)
{
    TFileItemsNode node("/w/a.php");
    EXPECT_EQ(node.Add({0, 1, 2, "first"}), 0);
    node.Add({1, 3, 4, "bug"});
    node.Add({0, 5, 6, "second"});
    EXPECT_EQ(node.GetChildCount(0), 3);
    EXPECT_EQ(node.GetChildCount(2), 0);
    EXPECT_EQ(node.GetText(0), "/w/a.php");
    EXPECT_EQ(node.GetText(2), "bug");
    EXPECT_EQ(node.GetKindCount(0), 2);
    const struct
    {
        int index;
        unsigned kinds;
        bool has;
    } cases[] = {{0, 2, true},  {1, 2, false},        {2, 2, true}, {0, 1, true},
                 {0, 0, false}, {1, 0x100 | 1, true}, {4, 3, false}};
    for (const auto &c : cases)
        EXPECT_EQ(node.HasItems(c.index, c.kinds), c.has) << c.index << " " << c.kinds;
    TFileItemsNode bugsOnly("/w/b.php");
    bugsOnly.Add({1, 1, 1, "x"});
    EXPECT_FALSE(bugsOnly.HasItems(0, 1));
}

TEST(TreeNodes, TreeStateSurvivesARefill)
{
    QTreeWidget tree;
    auto fill = [&](const QStringList &tops) {
        tree.clear();
        for (const QString &t : tops) {
            auto *top = new QTreeWidgetItem(&tree, {t});
            new QTreeWidgetItem(new QTreeWidgetItem(top, {t + "-child"}), {"leaf"});
        }
    };
    TVirtualTreeStateManager state;
    fill({"b", "a", "c"});
    state.RestoreState(&tree, {}); // nothing saved: nothing changes
    EXPECT_FALSE(tree.topLevelItem(0)->isExpanded());
    tree.topLevelItem(1)->setExpanded(true);           // "a"
    tree.topLevelItem(1)->child(0)->setExpanded(true); // "a-child"
    state.SaveState(&tree, {});
    fill({"c", "a", "b"});
    state.RestoreState(&tree, {});
    EXPECT_FALSE(tree.topLevelItem(0)->isExpanded());
    EXPECT_TRUE(tree.topLevelItem(1)->isExpanded());
    EXPECT_TRUE(tree.topLevelItem(1)->child(0)->isExpanded());
    EXPECT_FALSE(tree.topLevelItem(2)->isExpanded());

    // Two siblings differing in case: the first one's state is recorded and
    // applied to both.
    tree.clear();
    new QTreeWidgetItem(new QTreeWidgetItem(&tree, {"Dup"}), {"x"});
    new QTreeWidgetItem(new QTreeWidgetItem(&tree, {"dup"}), {"y"});
    tree.topLevelItem(0)->setExpanded(true);
    state.SaveState(&tree, {});
    tree.topLevelItem(0)->setExpanded(false);
    state.RestoreState(&tree, {});
    EXPECT_TRUE(tree.topLevelItem(0)->isExpanded());
    EXPECT_TRUE(tree.topLevelItem(1)->isExpanded());
}

// "Project Files..." lists the project's files and opens the chosen ones; the
// start page opens a project on its row; the label edits the loaded project.
TEST_F(ProjectsWindow, ProjectFilesStartPageAndLabel)
{
    auto *startList = main->findChild<QListWidget *>("ListViewProjects");
    ASSERT_NE(startList, nullptr);
    startList->setCurrentRow(1);
    emit startList->itemActivated(startList->item(1));
    EXPECT_EQ(services->Current(), project(1));

    const QString second = dir.filePath("b/two.php");
    ASSERT_TRUE(testsupport::waitFor([&] { return main->IsDocumentOpen(second); }));
    ModalScript script;
    QStringList listed;
    search.choose = [&](const QStringList &names, const QList<int> &highlighted) {
        for (int i = 0; i < names.size(); ++i)
            listed << names.at(i) + (highlighted.contains(i) ? "*" : "");
        return QStringList{names.at(0)};
    };
    main->findChild<QAction *>("btnProjectFiles")->trigger();
    // The session reopened two.php: it is marked as open.
    EXPECT_EQ(listed.join("|"), dir.filePath("b/one.php") + "|" + second + "*");
    EXPECT_TRUE(
        testsupport::waitFor([&] { return main->IsDocumentOpen(dir.filePath("b/one.php")); }));

    script.steps.push_back(on<TfrmEditProject>([](TfrmEditProject *e) {
        e->eName->setText("Blog");
        e->accept();
    }));
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main->findChild<QLabel *>("ProjectLabel"), &click);
    EXPECT_TRUE(script.steps.empty());
    EXPECT_EQ(label(), "Blog");
    EXPECT_EQ(listRows("ListViewProjects"), QStringList({"A", "Blog*", "C"}));
}

// The debugger's breakpoints, watches and evaluate expressions go with the
// project: loading puts the project's in place, closing writes them back, and
// another project brings its own.
TEST_F(ProjectsWindowWithDebugger, DebuggerStateIsKeptInTheProject)
{
    auto *debug = main->findChild<TDebugController *>("DebugController");
    ASSERT_NE(debug, nullptr);
    TXdebugBreakpointList &breakpoints = *debug->Sessions().Breakpoints();
    TXdebugWatchesList &watches = *debug->Sessions().Watches();
    QComboBox *eval = debug->EvaluateWindow->cbEval();

    const QString one = dir.filePath("a/one.php");
    const QString two = dir.filePath("a/two.php");
    const TXMLDebugType state = project(0)->Debug();
    struct Stored
    {
        const char *enabled;
        QString file;
        const char *line;
    };
    // The second has no usable line: it is passed over, the third still loads.
    for (const Stored &b :
         {Stored{"True", one, "2"}, Stored{"True", two, "x"}, Stored{"False", two, "3"}}) {
        const TXMLBreakpointType item = state.Breakpoints().Add();
        item.SetChildText("enabled", b.enabled);
        item.SetFilename(b.file);
        item.SetChildText("lineno", b.line);
    }
    state.Watches().Add().SetEval("$x");
    state.Evaluate().Item().SetEval("$y");
    state.Evaluate().History().Add().SetEval("$y");
    state.Evaluate().History().Add().SetEval("$z");
    // Something of the last run that loading must replace.
    breakpoints.Toggle(dir.filePath("c/one.php"), 9);

    projectItem("A")->trigger();
    ASSERT_EQ(breakpoints.Count(), 2);
    EXPECT_EQ(breakpoints.Items(0)->Filename(), one);
    EXPECT_EQ(breakpoints.Items(0)->Lineno(), 2);
    EXPECT_EQ(breakpoints.Items(0)->State(), xbsEnabled);
    EXPECT_EQ(breakpoints.Items(1)->Filename(), two);
    EXPECT_EQ(breakpoints.Items(1)->Lineno(), 3);
    EXPECT_EQ(breakpoints.Items(1)->State(), xbsDisabled);
    ASSERT_EQ(watches.Count(), 1);
    EXPECT_EQ(watches.Items(0)->Expression(), "$x");
    EXPECT_EQ(eval->currentText(), "$y");
    ASSERT_EQ(eval->count(), 2);
    EXPECT_EQ(eval->itemText(1), "$z");

    // Changed while loaded, written back at the close.
    Services().Debugger->ToggleBreakpoint(one, 2);
    Services().Debugger->ToggleBreakpoint(one, 7);
    watches.AddExpression("$w");
    eval->insertItem(0, "$v");
    eval->setEditText("$v");
    main->findChild<QAction *>("btnProjectUnload")->trigger();

    const TXMLBreakpointsType written = project(0)->Debug().Breakpoints();
    QStringList rows;
    for (int i = 0; i < written.Count(); ++i)
        rows << QStringLiteral("%1:%2:%3")
                    .arg(QFileInfo(written.Item(i).Filename()).fileName())
                    .arg(written.Item(i).Lineno())
                    .arg(written.Item(i).Enabled() ? "on" : "off");
    EXPECT_EQ(rows, QStringList({"two.php:3:off", "one.php:7:on"}));
    const TXMLWatchesType writtenWatches = project(0)->Debug().Watches();
    ASSERT_EQ(writtenWatches.Count(), 2);
    EXPECT_EQ(writtenWatches.Item(1).Eval(), "$w");
    const TXMLEvaluateType evaluate = project(0)->Debug().Evaluate();
    EXPECT_EQ(evaluate.Item().Eval(), "$v");
    QStringList history;
    for (int i = 0; i < evaluate.History().Count(); ++i)
        history << evaluate.History().Item(i).Eval();
    EXPECT_EQ(history, QStringList({"$v", "$y", "$z"}));

    // B has none: its load empties the lists.
    projectItem("B")->trigger();
    EXPECT_EQ(breakpoints.Count(), 0);
    EXPECT_EQ(watches.Count(), 0);
    EXPECT_EQ(eval->count(), 0);
    EXPECT_EQ(eval->currentText(), "");
}

// "Insert filename" and "Insert full filename" of the panel's toolbar write the
// selected files' names or paths at the caret, one a line, in the tree's order.
TEST_F(ProjectsWindow, WorkspaceNamesAreInsertedAtTheCaret)
{
    writeFile(dir.filePath("a/three.php"), "<?php\n");
    auto *frame = workspace();
    ASSERT_NE(frame, nullptr);
    QTreeView *tree = frame->vtWorkspace;
    QStringList toolbar;
    for (QAction *a : frame->barTop->actions())
        toolbar << a->objectName();
    for (const char *name : {"btnProjectManager", "acInsert", "btnProjectFiles"})
        EXPECT_TRUE(toolbar.contains(name)) << name;
    QAction *names = main->findChild<QAction *>("acInsertFilename");
    QAction *paths = main->findChild<QAction *>("acInsertFullFilename");
    ASSERT_NE(names, nullptr);
    ASSERT_NE(paths, nullptr);

    projectItem("A")->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return rows(tree) == "A(a)"; }));
    tree->expand(find(tree, "a"));
    ASSERT_TRUE(testsupport::waitFor([&] { return find(tree, "three.php").isValid(); }));
    // The root (a virtual folder) has no path and is passed over.
    for (const char *name : {"two.php", "A", "one.php", "three.php"})
        tree->selectionModel()->select(find(tree, name),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // With no document open nothing is written anywhere.
    paths->trigger();

    main->Documents->NewExecute();
    TMainChildForm *doc = main->Documents->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    paths->trigger();
    const QString expectedPaths = dir.filePath("a/one.php") + "\n" + dir.filePath("a/three.php") +
                                  "\n" + dir.filePath("a/two.php");
    EXPECT_EQ(doc->EditMemo->text(), expectedPaths);
    // The caret stays behind what was written: the names follow the paths.
    names->trigger();
    EXPECT_EQ(doc->EditMemo->text(), expectedPaths + "one.php\nthree.php\ntwo.php");
}

// Items dragged out of the workspace tree onto the editor: a picture becomes an
// img element with its size, another file a link or a document of its own, a
// folder its name; a drag from anywhere else carries no tree items.
TEST_F(ProjectsWindow, WorkspaceTreeItemsDroppedOnTheEditor)
{
    ASSERT_TRUE(QImage(3, 2, QImage::Format_RGB32).save(dir.filePath("a/logo.png")));
    writeFile(dir.filePath("a/page.html"), "<p>\n");
    // The project shows pictures, pages and notes too.
    for (const char *pattern : {"*.png", "*.html", "*.txt"}) {
        TXMLProjectType *a = services->Projects()->Project(0);
        const TXMLFilterItemType shown = a->Filters().Files().Include().Add();
        shown.SetMatchPattern(QLatin1String(pattern));
        shown.SetRegExpr(false);
        shown.SetIsForParser(false);
        shown.SetIsForProject(true);
    }
    ASSERT_TRUE(services->Projects()->SaveToFile(programDir.filePath("User/velmora_projects.xml")));
    restartWindow();
    auto *frame = workspace();
    ASSERT_NE(frame, nullptr);
    QTreeView *tree = frame->vtWorkspace;
    auto *drop = main->findChild<TFileDrop *>();
    ASSERT_NE(drop, nullptr);
    projectItem("A")->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return rows(tree) == "A(a)"; }));
    tree->expand(find(tree, "a"));
    ASSERT_TRUE(testsupport::waitFor([&] { return find(tree, "page.html").isValid(); }))
        << rows(tree).toStdString();
    for (const char *name : {"notes.txt", "a", "logo.png"})
        tree->selectionModel()->select(find(tree, name),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QList<TDraggedFileItem> items = Services().Projects->DraggedFileItems(tree);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].Name, "a");
    EXPECT_FALSE(items[0].IsFile);
    EXPECT_EQ(items[1].Name, "logo.png");
    EXPECT_TRUE(items[1].IsFile);
    EXPECT_EQ(QDir(items[1].Folder).absolutePath(), QDir(dir.filePath("a")).absolutePath());
    EXPECT_EQ(items[1].Path, dir.filePath("a/logo.png"));
    EXPECT_EQ(items[2].Name, "notes.txt");
    EXPECT_TRUE(Services().Projects->DraggedFileItems(tree->viewport()).isEmpty());
    EXPECT_TRUE(Services().Projects->DraggedFileItems(nullptr).isEmpty());

    TMainChildForm *doc = open(dir.filePath("a/page.html"));
    ASSERT_NE(doc, nullptr);
    EditorControl *e = doc->EditMemo;
    // Where the text starts, read at each drop: the window may lay itself out again
    // between them.
    const auto textStart = [e] {
        return QPoint(int(e->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, 0L)) + 1,
                      int(e->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, 0L)) + 2);
    };
    const QPoint start = textStart();
    main->Settings().setValue(Settings::rbDropFilesInsertAsLink_Checked, true);
    e->setCursorPosition(1, 0);
    drop->DropTreeItems(items, e, start);
    EXPECT_EQ(e->text(), "a<img src=\"logo.png\" width=\"3\" height=\"2\">"
                         "<a href=\"notes.txt\">notes.txt</a><p>\n");

    // "Open": the other file opens; the picture is still referred to.
    main->Settings().setValue(Settings::rbDropFilesOpenFiles_Checked, true);
    e->setText("<p>\n");
    drop->DropTreeItems(items.mid(1), e, textStart());
    EXPECT_EQ(e->text(), "<img src=\"logo.png\" width=\"3\" height=\"2\"><p>\n");
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return main->IsDocumentOpen(dir.filePath("a/notes.txt")); }));
}

// Remote links on a real FTP server on loopback: a folder and a file linked
// under the root, an account edited in place, and "Change permission" on a
// file inside the linked folder, checked on the server's disk.
TEST_F(ProjectsWindow, RemoteLinksAndPermissionsOnARealServer)
{
    const QString user = QStringLiteral("velm"), password = QStringLiteral("s3cret-pw");
    QTemporaryDir root;
    writeFile(root.filePath("site/index.php"), "<?php\n");
    QFile::setPermissions(root.filePath("site/index.php"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ReadGroup | QFileDevice::ReadOther);
    peers::FtpServer server;
    ASSERT_TRUE(server.start(root.path(), user, password)) << server.log().toStdString();
    auto statMode = [&](const QString &path) {
        return QString::fromUtf8(testsupport::run("stat", {"-c", "%a", path}).out.trimmed());
    };

    auto *frame = workspace();
    QTreeView *tree = frame->vtWorkspace;
    QStringList asked;
    bool passive = true;
    frame->EditFtpAccount = [&](TFSFtpSettings &s, QString *path, bool folder) {
        asked << (path ? (folder ? "folder " : "file ") + *path : "account " + s.Host);
        s = InitSettings("127.0.0.1", user, password, server.port(), passive, false, 0);
        if (path)
            *path = folder ? "/site" : "/site/index.php";
        return true;
    };
    QList<IFSAction> started;
    frame->OnAction = [&](const IFSAction &a) { started << a; };

    // Links under a virtual folder are captioned with their account and path.
    const QString at = QStringLiteral("%1@127.0.0.1:%2").arg(user).arg(server.port());
    const QString site = at + "/site", linkedFile = at + "/site/index.php";
    projectItem("A")->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return rows(tree) == "A(a)"; }));
    tree->setCurrentIndex(find(tree, "A"));
    ASSERT_TRUE(frame->acNewLinkFtpDirectory->isEnabled());
    frame->acNewLinkFtpDirectory->trigger();
    tree->setCurrentIndex(find(tree, "A"));
    frame->acNewLinkFtpFile->trigger();
    EXPECT_EQ(asked, QStringList({"folder /", "file /"}));
    ASSERT_TRUE(testsupport::waitFor([&] { return find(tree, site).isValid(); }))
        << rows(tree).toStdString();
    ASSERT_TRUE(find(tree, linkedFile).isValid()) << rows(tree).toStdString();

    // Linked under a virtual folder, a remote item offers its account, not its mode.
    tree->setCurrentIndex(find(tree, site));
    EXPECT_FALSE(frame->acCHMOD->isEnabled());
    EXPECT_TRUE(frame->acProperties->isEnabled());
    EXPECT_FALSE(frame->acShellMenu->isEnabled());
    passive = false;
    frame->acProperties->trigger();
    EXPECT_EQ(asked.value(2), "account 127.0.0.1");
    const IFSVirtualItem rootItem = frame->RootItem();
    ASSERT_TRUE(testsupport::waitFor([&] {
        const QList<IFSBaseItem> children = rootItem->GetChildren();
        auto *remote =
            children.size() > 1 ? dynamic_cast<TFSFtpFileBase *>(children[1].get()) : nullptr;
        return remote && !remote->GetConnection()->GetSettings().Passive;
    }));
    EXPECT_EQ(rootItem->GetChildren().size(), 3); // a, site, index.php: the same place

    tree->expand(find(tree, site));
    const auto listed = [&] { return find(tree, "index.php", find(tree, site)); };
    ASSERT_TRUE(testsupport::waitFor([&] { return listed().isValid(); }, 30000))
        << rows(tree).toStdString();
    tree->setCurrentIndex(listed());
    ASSERT_TRUE(frame->acCHMOD->isEnabled());
    const QString onDisk = root.filePath("site/index.php");
    struct Case
    {
        const char *typed;
        const char *mode; // on the server's disk afterwards
    };
    const Case cases[] = {{"0755", "755"}, {"8", "755"}, {"12345", "755"}, {" 600 ", "600"}};
    QStringList offered;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        frame->AskMode = [&](const QString &mode) {
            offered << mode;
            return QString::fromLatin1(c.typed);
        };
        started.clear();
        frame->acCHMOD->trigger();
        if (QString::fromLatin1(c.typed).trimmed().size() > 4 || QString(c.typed) == "8") {
            EXPECT_TRUE(started.isEmpty());
        } else {
            ASSERT_EQ(started.size(), 1);
            IFSAction action = started.first();
            ASSERT_TRUE(testsupport::waitFor(
                [&] { return action->GetState() >= TFSAction::asDone; }, 30000));
            EXPECT_EQ(action->GetState(), TFSAction::asDone)
                << action->GetErrorMessage().toStdString();
        }
        EXPECT_EQ(statMode(onDisk), c.mode);
    }
    EXPECT_EQ(offered.value(0), "644");

    // Copies between the server and the disk: the listed file out to a local
    // folder, a local file into the linked server folder, the server's file
    // into the local folder "a".
    auto finished = [&] {
        for (const IFSAction &a : std::as_const(started))
            if (a->GetState() < TFSAction::asDone)
                return false;
        return true;
    };
    QDir().mkpath(dir.filePath("export"));
    frame->PickFolder = [&] { return dir.filePath("export"); };
    writeFile(dir.filePath("outside/up.php"), "<?php // up\n");
    frame->PickFiles = [&] { return QStringList{dir.filePath("outside/up.php")}; };
    tree->setCurrentIndex(listed());
    ASSERT_TRUE(frame->acDownload->isEnabled());
    started.clear();
    frame->acDownloadLocal->trigger();
    ASSERT_TRUE(testsupport::waitFor(finished, 30000));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("export/index.php")));
    tree->setCurrentIndex(find(tree, site));
    ASSERT_TRUE(frame->acUpload->isEnabled());
    EXPECT_FALSE(frame->acDownload->isEnabled()); // linked under a virtual folder
    started.clear();
    frame->acUploadLocalFile->trigger();
    ASSERT_TRUE(testsupport::waitFor(finished, 30000));
    EXPECT_TRUE(QFileInfo::exists(root.filePath("site/up.php")));
    tree->setCurrentIndex(find(tree, "a"));
    started.clear();
    frame->acUploadFtpFile->trigger();
    ASSERT_EQ(started.size(), 1);
    ASSERT_TRUE(testsupport::waitFor(finished, 30000));
    EXPECT_EQ(started.first()->GetState(), TFSAction::asDone)
        << started.first()->GetErrorMessage().toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("a/index.php")));

    main->findChild<QAction *>("btnProjectUnload")->trigger();
    QStringList written;
    const TXMLWorkspaceItemsType childs = project(0)->Workspace().Childs();
    for (int i = 0; i < childs.Count(); ++i)
        written << childs.Item(i).ClassType() + " " + childs.Item(i).Attribute("path") + " " +
                       childs.Item(i).Attribute("passiveMode");
    EXPECT_EQ(written, QStringList({"TFSLocalDirectoryItem " + dir.filePath("a") + " ",
                                    "TFSFtpDirectoryItem /site False",
                                    "TFSFtpFileItem /site/index.php True"}));
}

namespace {
QString elementText(const TXMLProjectType &p)
{
    QString xml;
    QTextStream out(&xml);
    p.Element().save(out, 0);
    return xml;
}

// Commits a choice made in the drop-down list of a filter row's cell.
void chooseInCell(QTreeWidget *tree, QTreeWidgetItem *row, int column, int choice)
{
    tree->setCurrentItem(row, column);
    tree->editItem(row, column);
    auto *box = qobject_cast<QComboBox *>(tree->itemWidget(row, column));
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(choice);
    emit tree->itemDelegate()->commitData(box);
    emit tree->itemDelegate()->closeEditor(box);
}
} // namespace

// "Edit Project" from the status label: its pages, the filters edited in
// their tree with the compiler's message beside a bad expression, the name in
// step with the workspace root, the question on empty filters, and Cancel
// writing nothing.
TEST_F(ProjectsWindow, EditProjectFiltersAndName)
{
    projectItem("A")->trigger();
    auto clickLabel = [&] {
        QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(main->findChild<QLabel *>("ProjectLabel"), &click);
    };
    ModalScript script;
    QString badPatternMessage;
    script.steps.push_back(on<TfrmEditProject>([&](TfrmEditProject *e) {
        QStringList pages;
        for (int i = 0; i < e->pcPages->count(); ++i)
            pages << e->pcPages->tabText(i);
        EXPECT_EQ(pages, QStringList({"General", "Workspace", "Filters", "Localhost"}));
        EXPECT_EQ(e->lCreateTime->text(), "-"); // never set
        EXPECT_TRUE(e->lTotalTime->text().startsWith("0d ")) << e->lTotalTime->text().toStdString();
        EXPECT_EQ(e->GroupRow(0)->text(0), "Include files (1)");
        EXPECT_EQ(e->GroupRow(3)->text(0), "Exclude directories (0)");

        // A new filter under "Exclude files": "*", both uses, a wildcard, in bold.
        e->vtFilter->setCurrentItem(e->GroupRow(1));
        ASSERT_TRUE(e->acAddFilter->isEnabled());
        EXPECT_FALSE(e->acRemoveFilter->isEnabled());
        e->acAddFilter->trigger();
        QTreeWidgetItem *row = e->GroupRow(1)->child(0);
        ASSERT_NE(row, nullptr);
        if (QWidget *editor = e->vtFilter->findChild<QLineEdit *>())
            emit e->vtFilter->itemDelegate()->closeEditor(editor);
        EXPECT_EQ(row->text(0) + "|" + row->text(1) + "|" + row->text(2), "*|Both|Pattern (*, ?)");
        EXPECT_TRUE(TfrmEditProject::IsModified(row));
        EXPECT_FALSE(TfrmEditProject::IsModified(e->GroupRow(0)->child(0)));
        EXPECT_EQ(e->GroupRow(1)->text(0), "Exclude files (1)");
        row->setText(0, "cache(");
        EXPECT_EQ(row->data(0, TfrmEditProject::kPatternErrorRole).toString(), "");
        // As a regular expression it does not compile: the compiler says why.
        chooseInCell(e->vtFilter, row, 2, 1);
        EXPECT_EQ(row->text(2), "RegExpr");
        badPatternMessage = row->data(0, TfrmEditProject::kPatternErrorRole).toString();
        EXPECT_EQ(badPatternMessage, QRegularExpression("cache(").errorString());
        chooseInCell(e->vtFilter, row, 1, 1);
        EXPECT_EQ(row->text(1), "Definitions Parser");

        // The include goes.
        e->vtFilter->setCurrentItem(e->GroupRow(0)->child(0));
        e->acRemoveFilter->trigger();
        EXPECT_EQ(e->GroupRow(0)->text(0), "Include files (0)");

        // The name renames the workspace root, and the root renames the name.
        e->eName->setText("Shop");
        EXPECT_EQ(e->frmProjectWorkspace->RootItem()->GetName(), "Shop");
        e->eName->clear();
        EXPECT_FALSE(e->btnOK->isEnabled());
        e->eName->setText("Blog");
        EXPECT_TRUE(e->btnOK->isEnabled());
        e->chkUseLocalhost->setChecked(true);
        e->ePort->setText("8080");
        e->btnOK->click();
    }));
    clickLabel();
    EXPECT_TRUE(script.steps.empty());
    EXPECT_FALSE(badPatternMessage.isEmpty());
    EXPECT_EQ(label(), "Blog");
    const TXMLFiltersType filters = project(0)->Filters();
    EXPECT_EQ(filters.Files().Include().Count(), 0);
    ASSERT_EQ(filters.Files().Exclude().Count(), 1);
    const TXMLFilterItemType kept = filters.Files().Exclude().Item(0);
    // A pattern that does not compile is kept as typed; the filters drop it when loaded.
    EXPECT_EQ(kept.MatchPattern(), "cache(");
    EXPECT_TRUE(kept.RegExpr());
    EXPECT_TRUE(kept.IsForParser());
    EXPECT_FALSE(kept.IsForProject());
    EXPECT_EQ(project(0)->Server().Uselocalhost(), "1");
    EXPECT_EQ(project(0)->Server().Port(), "8080");

    // All four lists empty: Cancel keeps the dialog open, Yes puts the default set in.
    QStringList answers;
    script.steps.push_back(on<TfrmEditProject>([&](TfrmEditProject *e) {
        e->vtFilter->setCurrentItem(e->GroupRow(1)->child(0));
        e->acRemoveFilter->trigger();
        int asked = 0;
        e->AskEmptyFilters = [&] { return ++asked == 1 ? QMessageBox::Cancel : QMessageBox::Yes; };
        e->accept();
        answers << (e->isVisible() ? "open" : "closed");
        e->accept();
        answers << (e->isVisible() ? "open" : "closed");
    }));
    clickLabel();
    EXPECT_EQ(answers, QStringList({"open", "closed"}));
    EXPECT_EQ(project(0)->Filters().Files().Include().Count(), 4);
    EXPECT_EQ(project(0)->Filters().Directories().Exclude().Count(), 2);

    // Cancel after changes writes nothing.
    QString before;
    script.steps.push_back(on<TfrmEditProject>([&](TfrmEditProject *e) {
        // The panel wrote the workspace just before the editor opened.
        before = elementText(*project(0));
        e->eName->setText("Other");
        e->mDescription->setPlainText("changed");
        e->acDefault->trigger();
        e->vtFilter->setCurrentItem(e->GroupRow(0)->child(0));
        e->acRemoveFilter->trigger();
        e->reject();
    }));
    clickLabel();
    EXPECT_TRUE(script.steps.empty());
    EXPECT_EQ(elementText(*project(0)), before);
    EXPECT_EQ(label(), "Blog");
}

// The wizard's FTP page adds account folders, its summary shows the first
// workspace in a workspace panel of its own, and that panel's tree is what
// the new project gets.
TEST_F(ProjectsWindow, WizardFtpFoldersAndSummary)
{
    const QString l1 = dir.filePath("a"), l2 = dir.filePath("b");
    ModalScript script;
    script.steps.push_back(
        on<TfrmProjectConfiguration>([](TfrmProjectConfiguration *d) { d->btnNew->click(); }));
    QStringList seen;
    script.steps.push_back(on<TfrmProjectWizard>([&](TfrmProjectWizard *w) {
        w->eTitle->setText("Shop");
        QStringList picks{l1, l2, l1};
        w->PickFolder = [&picks] { return picks.isEmpty() ? QString() : picks.takeFirst(); };
        w->next();
        w->next();
        for (int i = 0; i < 3; ++i) // the third is already listed
            w->findChild<QPushButton *>("btnAddLib")->click();
        EXPECT_EQ(w->lbLibs->count(), 2);
        w->next();
        EXPECT_EQ(w->currentPage()->title(), "FTP accounts");
        auto *remove = w->findChild<QPushButton *>("btnRemoveFtp");
        EXPECT_FALSE(remove->isEnabled());
        QStringList folders{"/www", "/old"};
        w->EditFtpFolder = [&](TFSFtpSettings &s, QString &folder) {
            seen << QStringLiteral("%1 %2 %3 %4")
                        .arg(s.Port)
                        .arg(s.Passive ? "passive" : "active", folder)
                        .arg(s.ConnectionType);
            s.Host = "example.org";
            s.UserName = "me";
            folder = folders.takeFirst();
            return true;
        };
        w->findChild<QPushButton *>("btnAddFtp")->click();
        w->findChild<QPushButton *>("btnAddFtp")->click();
        EXPECT_EQ(w->lbFtp->item(0)->text(), "ftp://me@example.org:21/www");
        w->lbFtp->setCurrentRow(1);
        ASSERT_TRUE(remove->isEnabled());
        remove->click();
        EXPECT_EQ(w->lbFtp->count(), 1);
        EXPECT_EQ(w->FtpAccounts.size(), 1);
        w->next();
        w->ExcludeBoxes[3]->setChecked(false); // ".svn"
        w->next();
        EXPECT_EQ(w->currentPage()->title(), "Summary");
        QTreeView *tree = w->frmWizProjectSummary->vtWorkspace;
        EXPECT_TRUE(testsupport::waitFor([&] {
            return rows(tree) == "Shop(Libraries(a, b), FTP(me@example.org:21/www))";
        })) << rows(tree).toStdString();
        // The user may change it: a virtual folder of their own.
        w->frmWizProjectSummary->AskName = [](const QString &, const QString &, const QString &) {
            return QStringLiteral("Docs");
        };
        tree->setCurrentIndex(find(tree, "Shop"));
        w->frmWizProjectSummary->acNewVirtualDirectory->trigger();
        w->accept();
    }));
    script.steps.push_back(on<TfrmEditProject>([](TfrmEditProject *e) { e->accept(); }));
    script.steps.push_back(
        on<TfrmProjectConfiguration>([](TfrmProjectConfiguration *d) { d->btnOk->click(); }));
    main->findChild<QAction *>("btnProjectManager")->trigger();
    EXPECT_TRUE(script.steps.empty());
    EXPECT_EQ(seen, QStringList({"21 passive / 0", "21 passive / 0"}));
    ASSERT_EQ(services->Projects()->Count(), 4);
    TXMLProjectType *shop = project(3);
    EXPECT_EQ(shop->Name(), "Shop");
    EXPECT_EQ(childCaptions(*shop).join("|"), "Libraries|a|b|FTP|www|Docs");
    const TXMLWorkspaceItemType www = shop->Workspace().Childs().Item(4);
    EXPECT_EQ(www.ClassType(), "TFSFtpDirectoryItem");
    EXPECT_EQ(www.Attribute("host"), "example.org");
    EXPECT_EQ(www.Attribute("path"), "/www");
    QStringList excluded;
    const TXMLFilterItemsType dirs = shop->Filters().Directories().Exclude();
    for (int i = 0; i < dirs.Count(); ++i)
        excluded << dirs.Item(i).MatchPattern();
    EXPECT_EQ(excluded, QStringList({"CVS", ".git", ".hg"}));
}

// "Import from ..." copies into the focused folder, "Export to ..." copies the
// selection out; both only where a real folder is involved.
TEST_F(ProjectsWindow, ImportAndExportCopyThroughRealFolders)
{
    writeFile(dir.filePath("outside/new.php"), "<?php // new\n");
    writeFile(dir.filePath("outside/lib/x.php"), "<?php\n");
    QDir().mkpath(dir.filePath("export"));
    auto *frame = workspace();
    QTreeView *tree = frame->vtWorkspace;
    QList<IFSAction> started;
    frame->OnAction = [&](const IFSAction &a) { started << a; };
    auto finished = [&] {
        for (const IFSAction &a : std::as_const(started))
            if (a->GetState() < TFSAction::asDone)
                return false;
        return true;
    };
    projectItem("A")->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return rows(tree) == "A(a)"; }));
    tree->expand(find(tree, "a"));
    ASSERT_TRUE(testsupport::waitFor([&] { return find(tree, "two.php").isValid(); }));

    struct Enabled
    {
        const char *row;
        bool import;
        bool exportOut;
    };
    // The root is no folder; "a" is linked under it (nothing to export it from).
    for (const Enabled &e :
         {Enabled{"A", false, false}, Enabled{"a", true, false}, Enabled{"one.php", false, true}}) {
        SCOPED_TRACE(e.row);
        tree->setCurrentIndex(find(tree, e.row));
        EXPECT_EQ(frame->acUpload->isEnabled(), e.import);
        EXPECT_EQ(frame->acDownload->isEnabled(), e.exportOut);
    }

    tree->setCurrentIndex(find(tree, "a"));
    frame->PickFiles = [&] { return QStringList{dir.filePath("outside/new.php")}; };
    frame->acUploadLocalFile->trigger();
    QString pickedFolder = dir.filePath("outside/lib");
    frame->PickFolder = [&] { return pickedFolder; };
    frame->acUploadLocalDir->trigger();
    ASSERT_EQ(started.size(), 2);
    ASSERT_TRUE(testsupport::waitFor(finished));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("a/new.php")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("a/lib/x.php")));
    // The root of the file system has no parent folder to copy it from.
    pickedFolder = "/";
    frame->acUploadLocalDir->trigger();
    EXPECT_EQ(started.size(), 2);

    tree->setCurrentIndex(find(tree, "one.php"));
    tree->selectionModel()->select(find(tree, "two.php"),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    pickedFolder = dir.filePath("export");
    started.clear();
    frame->acDownloadLocal->trigger();
    EXPECT_EQ(started.size(), 2);
    ASSERT_TRUE(testsupport::waitFor(finished));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("export/one.php")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("export/two.php")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("a/one.php"))); // copied, not moved
}

// The file list split off below the tree shows the focused folder's files
// while the tree keeps the folders; the view clicked last is the one the
// commands work on; the split, its height and the column layout go with the
// project, and a project without them keeps the panel as it is.
TEST_F(ProjectsWindow, SplitFileListIsKeptInTheProject)
{
    auto *frame = workspace();
    QTreeView *tree = frame->vtWorkspace;
    QTreeView *list = frame->vtFileList;
    auto listRowsOf = [list] {
        QStringList out;
        for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r)
            out << list->model()->index(r, 0, list->rootIndex()).data().toString();
        return out.join(", ");
    };
    projectItem("A")->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return rows(tree) == "A(a)"; }));
    EXPECT_FALSE(list->isVisible());
    frame->acSplitFileList->trigger();
    EXPECT_TRUE(frame->SplitFileList());
    EXPECT_TRUE(list->isVisible());
    tree->expand(find(tree, "a"));
    tree->setCurrentIndex(find(tree, "a"));
    EXPECT_TRUE(testsupport::waitFor([&] { return listRowsOf() == "one.php, two.php"; }))
        << listRowsOf().toStdString();
    EXPECT_EQ(rows(tree), "A(a())");

    const QPersistentModelIndex one = list->model()->index(0, 0, list->rootIndex());
    const QPoint at = list->visualRect(one).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
    EXPECT_EQ(frame->ActiveView(), list);
    ASSERT_TRUE(frame->FocusedItem());
    EXPECT_EQ(frame->FocusedItem()->GetName(), "one.php");
    EXPECT_TRUE(frame->acRename->isEnabled());
    EXPECT_TRUE(frame->acDownload->isEnabled());
    frame->acOpen->trigger();
    EXPECT_TRUE(
        testsupport::waitFor([&] { return main->IsDocumentOpen(dir.filePath("a/one.php")); }));

    main->findChild<QAction *>("btnProjectUnload")->trigger();
    const TXMLWorkspaceType written = project(0)->Workspace();
    EXPECT_EQ(written.Attribute("splitView"), "True");
    bool ok = false;
    EXPECT_GE(written.Attribute("splitHeight").toInt(&ok), 80);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(written.Columns().startsWith("sort(")) << written.Columns().toStdString();
    EXPECT_TRUE(written.Columns().contains(";order(0,1,2,3,4,5,6);size("))
        << written.Columns().toStdString();

    // B stores neither: the panel stays split.
    projectItem("B")->trigger();
    EXPECT_TRUE(frame->SplitFileList());
    // A stored "False" now: loading it joins the list back.
    project(0)->Workspace().SetAttribute("splitView", "False");
    projectItem("A")->trigger();
    EXPECT_FALSE(frame->SplitFileList());
    EXPECT_FALSE(list->isVisible());
    ASSERT_TRUE(testsupport::waitFor([&] { return rows(tree) == "A(a)"; }));
    tree->expand(find(tree, "a"));
    EXPECT_TRUE(testsupport::waitFor([&] { return rows(tree) == "A(a(one.php, two.php))"; }))
        << rows(tree).toStdString();
}

// A loaded project whose server settings are on previews through them; switched
// off ("0"), the preferences hold again.
TEST_F(ProjectsWindowWithDebugger, LocalhostPreviewTakesTheProjectsServer)
{
    main->Settings().setValue(Settings::edt_localserverpath_Text, dir.path());
    main->Settings().setValue(Settings::edt_serverpath_Text, "http://localhost");
    main->Settings().setValue(Settings::edt_port_Text, "8");
    const int port = TLocalServer::FreePort();
    const TXMLServerType server = project(0)->Server();
    server.SetUselocalhost("1");
    server.SetLocalpath(dir.filePath("a"));
    server.SetLocalhost("http://127.0.0.1");
    server.SetPort(QString::number(port));
    projectItem("A")->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return services->CurrentProject() != nullptr; }));

    main->OpenFile(dir.filePath("a/one.php"));
    ASSERT_TRUE(testsupport::waitFor([&] { return main->ActiveDocument() != nullptr; }));
    TEditorToolbar *bar = main->ActiveDocument()->EditorToolbar;
    bar->btn_localhost->click();
    EXPECT_EQ(bar->edURL->text(), QStringLiteral("http://127.0.0.1:%1/one.php").arg(port));

    // Off: the preferences' root and address; port 8 cannot be taken, so the
    // program's own server answers on a free one under the preferences' root.
    server.SetUselocalhost("0");
    main->Action("MenuItemPageViewCode")->trigger();
    bar->btn_localhost->click();
    const QUrl url(bar->edURL->text());
    EXPECT_EQ(url.path(), "/a/one.php") << url.toString().toStdString();
}

// A row whose icon may have changed while out of sight asks the loader again:
// a local folder expanded or collapsed, a local row focused. Remote rows and
// virtual folders have no looked-up icon and ask nothing.
TEST(WorkspaceIconRequeue, ExpandCollapseAndFocusAskAgain)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("site/sub"));
    TShellImageLoader loader(false); // requests wait: the queue shows what was asked
    TShellImageLoader *shared = TShellImageLoader::Shared();
    TShellImageLoader::SetShared(&loader);
    TfrmProjectWorkspace frame;
    TShellImageLoader::SetShared(shared);
    const IFSVirtualItem root = TFSVirtualItem::New("Site");
    const IFSBaseItem site = TFSLocalDirectoryItem::GetItem(dir.filePath("site"), 2);
    root->Add(site);
    root->Add(TFSFtpDirectoryItem::GetItem(
        InitSettings("127.0.0.1", "web", "pw", 1, true, false, 0), "/www"));
    frame.SetRootItem(root, nullptr);
    QAbstractItemModel *model = frame.FrameModel();
    const QPersistentModelIndex top = model->index(0, 0);
    const QPersistentModelIndex siteRow = model->index(0, 0, top);
    const QPersistentModelIndex remoteRow = model->index(1, 0, top);
    ASSERT_EQ(siteRow.data().toString(), "site");
    // Painting makes the requests.
    for (const QModelIndex &row : {top, siteRow, remoteRow})
        row.data(Qt::DecorationRole);
    ASSERT_GT(site->GetImageIndex(), 0);

    struct
    {
        const char *step;
        std::function<void()> run;
        int asked;
    } const cases[] = {
        {"expand", [&] { frame.vtWorkspace->expand(siteRow); }, 1},
        {"collapse", [&] { frame.vtWorkspace->collapse(siteRow); }, 1},
        {"focus local", [&] { frame.vtWorkspace->setCurrentIndex(siteRow); }, 1},
        {"focus remote", [&] { frame.vtWorkspace->setCurrentIndex(remoteRow); }, 0},
        {"focus virtual", [&] { frame.vtWorkspace->setCurrentIndex(top); }, 0},
    };
    for (const auto &c : cases) {
        loader.Clear();
        c.run();
        EXPECT_EQ(loader.QueueLength(), c.asked) << c.step;
    }
    frame.CloseProject();
}

// The column layout text: the sort column and direction, the column at each
// place and each column's width; what does not fit the view is passed over.
TEST(WorkspaceColumnLayout, TextIsAppliedAndWritten)
{
    auto makeView = [](QTreeView &view, QStandardItemModel &model) {
        model.setColumnCount(3);
        view.setModel(&model);
        view.header()->setStretchLastSection(false);
        view.header()->setDefaultSectionSize(100);
        for (int column = 0; column < 3; ++column)
            view.header()->resizeSection(column, 100);
        view.header()->setSortIndicatorShown(true);
        view.header()->setSortIndicator(0, Qt::AscendingOrder);
    };
    struct
    {
        const char *text;
        const char *written;
    } const cases[] = {
        {"sort(1,1);order(1,0);size(150,90);", "sort(1,1);order(1,0,2);size(150,90,100);"},
        {"sort(1);", "sort(0,0);order(0,1,2);size(100,100,100);"},
        {"sort(x,1);size(40 50);", "sort(0,1);order(0,1,2);size(40,50,100);"},
        {"order(7,2);size(a,60,70,80);foo(1);", "sort(0,0);order(0,2,1);size(100,60,70);"},
        {"", "sort(0,0);order(0,1,2);size(100,100,100);"},
    };
    for (const auto &c : cases) {
        QStandardItemModel model;
        QTreeView view;
        makeView(view, model);
        TreeLayout::Set(c.text, &view);
        EXPECT_EQ(TreeLayout::Get(&view), c.written) << c.text;
        // Written and read back, the layout is the same.
        QStandardItemModel againModel;
        QTreeView again;
        makeView(again, againModel);
        TreeLayout::Set(TreeLayout::Get(&view), &again);
        EXPECT_EQ(TreeLayout::Get(&again), c.written) << c.text;
    }
}

// A double click on the placeholder of a folder still being listed shows the
// task list; on a file it opens the file.
TEST(WorkspacePlaceholder, DoubleClickShowsTheTaskList)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("site/index.php"), "<?php\n");
    TfrmProjectWorkspace frame;
    int shown = 0;
    const std::function<void()> showTasks = TFrmTaskQueueDialog::ShowTasks;
    TFrmTaskQueueDialog::ShowTasks = [&shown] { ++shown; };
    QStringList opened;
    frame.OnOpen = [&opened](const QList<IFSBaseItem> &files) {
        for (const IFSBaseItem &file : files)
            opened << file->GetName();
    };
    const IFSVirtualItem root = TFSVirtualItem::New("Site");
    root->Add(TFSLocalDirectoryItem::GetItem(dir.filePath("site"), rmQueue));
    frame.SetRootItem(root, nullptr);
    QAbstractItemModel *model = frame.FrameModel();
    const QPersistentModelIndex site = model->index(0, 0, model->index(0, 0));
    frame.vtWorkspace->expand(site);
    // The listing runs on the worker: until its answer is taken over, the placeholder.
    ASSERT_EQ(model->rowCount(site), 1);
    const QPersistentModelIndex placeholder = model->index(0, 0, site);
    EXPECT_EQ(frame.ItemAt(placeholder), LoadingItem());
    emit frame.vtWorkspace->doubleClicked(placeholder);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_TRUE(testsupport::waitFor([&] {
        return model->rowCount(site) == 1 && model->index(0, 0, site).data() == "index.php";
    }));
    frame.vtWorkspace->setCurrentIndex(model->index(0, 0, site));
    emit frame.vtWorkspace->doubleClicked(model->index(0, 0, site));
    EXPECT_EQ(opened, QStringList({"index.php"}));
    EXPECT_EQ(shown, 1);
    TFrmTaskQueueDialog::ShowTasks = showTasks;
    frame.CloseProject();
}

// The columns after the name: size in B, KB, MB; the type from the extension
// ("-" for a name that is only one); local items show attributes, remote ones
// permission and owner, switched once.
TEST(WorkspaceCells, SizeTypeAndTheRemoteColumns)
{
    QTemporaryDir dir;
    const QString site = dir.filePath("site");
    struct
    {
        const char *name;
        qint64 size;
        const char *sizeText;
        const char *type;
    } const cases[] = {
        {"small.txt", 1023, "1023 B", "TXT"},
        {"one.k", 1024, "1.00 KB", "K"},
        {"big.bin", 1048576, "1.00 MB", "BIN"},
        {".htaccess", 3, "3 B", "-"},
        {"README", 0, "0 B", ""},
        {"index.php", 6, "6 B", "PHP"},
    };
    for (const auto &c : cases)
        writeFile(site + "/" + c.name, QByteArray(c.size, 'x'));
    QDir().mkpath(site + "/sub");
    TfrmProjectWorkspace frame;
    const IFSVirtualItem root = TFSVirtualItem::New("Site");
    root->Add(TFSLocalDirectoryItem::GetItem(site, 2));
    frame.SetRootItem(root, nullptr);
    QAbstractItemModel *model = frame.FrameModel();
    const QPersistentModelIndex folder = model->index(0, 0, model->index(0, 0));
    frame.vtWorkspace->expand(folder);
    ASSERT_TRUE(testsupport::waitFor([&] { return model->rowCount(folder) == 7; }));
    EXPECT_EQ(model->columnCount(folder), 7);
    auto cell = [&](const QString &name, int column) {
        for (int row = 0; row < model->rowCount(folder); ++row)
            if (model->index(row, 0, folder).data().toString() == name)
                return model->index(row, column, folder).data().toString();
        return QStringLiteral("(none)");
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cell(c.name, 1), c.sizeText) << c.name;
        EXPECT_EQ(cell(c.name, 2), c.type) << c.name;
        EXPECT_FALSE(cell(c.name, 3).isEmpty()) << c.name;
        EXPECT_EQ(cell(c.name, 5), "") << c.name;
    }
    EXPECT_EQ(cell("sub", 1), "");
    EXPECT_EQ(cell("sub", 2), "");

    // A column sorts files by it (size as a number, the type as text), folders first
    // in both directions.
    auto order = [&] {
        QStringList names;
        for (int row = 0; row < model->rowCount(folder); ++row)
            names << model->index(row, 0, folder).data().toString();
        return names.join(',');
    };
    const struct
    {
        int column;
        Qt::SortOrder direction;
        const char *rows;
    } sorts[] = {
        {1, Qt::AscendingOrder, "sub,README,.htaccess,index.php,small.txt,one.k,big.bin"},
        {1, Qt::DescendingOrder, "sub,big.bin,one.k,small.txt,index.php,.htaccess,README"},
        {2, Qt::AscendingOrder, "sub,README,.htaccess,big.bin,one.k,index.php,small.txt"},
    };
    for (const auto &s : sorts) {
        frame.vtWorkspace->sortByColumn(s.column, s.direction);
        EXPECT_EQ(order(), s.rows) << s.column;
    }
    frame.vtWorkspace->sortByColumn(0, Qt::AscendingOrder);

    QHeaderView *header = frame.vtWorkspace->header();
    auto hidden = [&] {
        QString text;
        for (int column = 0; column < header->count(); ++column)
            text += header->isSectionHidden(column) ? '-' : '+';
        return text;
    };
    EXPECT_EQ(hidden(), "+++++--");
    frame.UseRemoteColumns();
    EXPECT_EQ(hidden(), "++++-++");
    // Once per frame: a second call leaves what the user changed since.
    header->showSection(4);
    frame.UseRemoteColumns();
    EXPECT_EQ(hidden(), "+++++++");
    frame.CloseProject();
}

// Files dragged out of a linked folder onto a place in a virtual folder are
// linked there in the order they were selected; rows dragged between virtual
// folders with Shift move.
TEST(WorkspaceDrags, DroppedAtAPlaceInSelectionOrder)
{
    QTemporaryDir dir;
    for (const char *name : {"a.php", "b.php", "c.php"})
        writeFile(dir.filePath(QStringLiteral("site/") + name), "<?php\n");
    TfrmProjectWorkspace frame;
    QList<IFSAction> started;
    frame.OnAction = [&started](const IFSAction &action) { started << action; };
    const IFSVirtualItem root = TFSVirtualItem::New("Site");
    const IFSVirtualItem first = root->AddVirtualItem("First");
    const IFSVirtualItem last = root->AddVirtualItem("Last");
    root->Add(TFSLocalDirectoryItem::GetItem(dir.filePath("site"), 2));
    frame.SetRootItem(root, nullptr);
    QAbstractItemModel *model = frame.FrameModel();
    const QPersistentModelIndex top = model->index(0, 0);
    const QPersistentModelIndex site = model->index(2, 0, top);
    frame.vtWorkspace->expand(site);
    ASSERT_TRUE(testsupport::waitFor([&] { return model->rowCount(site) == 3; }));
    auto names = [](const IFSVirtualItem &folder) {
        QStringList texts;
        for (const IFSBaseItem &child : folder->GetChildren())
            texts << child->GetName();
        return texts;
    };

    // Selected c, a, b; dropped between First and Last.
    std::unique_ptr<QMimeData> files(model->mimeData(
        {model->index(2, 0, site), model->index(0, 0, site), model->index(1, 0, site)}));
    ASSERT_NE(files, nullptr);
    EXPECT_FALSE(model->canDropMimeData(files.get(), Qt::CopyAction, -1, -1,
                                        model->index(0, 0, site))); // onto a file
    ASSERT_TRUE(model->canDropMimeData(files.get(), Qt::CopyAction, 1, 0, top));
    ASSERT_TRUE(model->dropMimeData(files.get(), Qt::CopyAction, 1, 0, top));
    EXPECT_EQ(started.size(), 3);
    ASSERT_TRUE(testsupport::waitFor([&] { return root->GetCount() == 6; }));
    EXPECT_EQ(names(root), QStringList({"First", "c.php", "a.php", "b.php", "Last", "site"}));
    EXPECT_TRUE(QFile::exists(dir.filePath("site/a.php"))); // linked, not moved

    // From one virtual folder into another, moved: gone from the first.
    const QPersistentModelIndex cRow = model->index(1, 0, top);
    ASSERT_EQ(cRow.data().toString(), "c.php");
    std::unique_ptr<QMimeData> link(model->mimeData({cRow}));
    const QPersistentModelIndex lastRow = model->index(4, 0, top);
    ASSERT_EQ(lastRow.data().toString(), "Last");
    ASSERT_TRUE(model->dropMimeData(link.get(), Qt::MoveAction, -1, -1, lastRow));
    ASSERT_TRUE(testsupport::waitFor([&] { return names(last) == QStringList({"c.php"}); }));
    EXPECT_EQ(names(root), QStringList({"First", "a.php", "b.php", "Last", "site"}));
    EXPECT_TRUE(names(first).isEmpty());
    frame.CloseProject();
}

// Project Manager, the project wizard and "Loading project" are as large as they need:
// under a window manager they have no resize handle below them, as a message box has
// none; and the wizard keeps its size from page to page.
TEST(ProjectDialogsUnderOpenbox, NoResizeHandleBelowTheDialogs)
{
    if (!testsupport::InWindowManagerSession(QSize(1366, 768)))
        return; // the child ran the test; its result is this one's
    auto projects = ProjectsFile::NewProjects();
    projects->Add()->SetName(QStringLiteral("Shop"));
    TProjectManagerModel model(*projects, nullptr);
    QMainWindow owner;
    owner.show();
    TfrmProjectConfiguration manager(model, &owner);
    TfrmProjectWizard wizard(projects->Add(), &owner);
    TProjectLoadDialog loading(&owner);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Shop"), QStringLiteral("Delete?"),
                    QMessageBox::Yes | QMessageBox::No, &owner);
    // The sides of the frame the window manager put on, as it tells them.
    const auto frame = [](const QWidget *window) {
        const QStringList sides =
            QString::fromLatin1(
                testsupport::run(QStringLiteral("xprop"),
                                 {QStringLiteral("-id"), QString::number(window->winId()),
                                  QStringLiteral("_NET_FRAME_EXTENTS")})
                    .out)
                .section(QLatin1Char('='), 1)
                .simplified()
                .split(QStringLiteral(", "));
        return sides.size() == 4 ? sides : QStringList();
    };
    box.show();
    ASSERT_TRUE(testsupport::waitFor([&] { return !frame(&box).isEmpty(); }));
    const QStringList plain = frame(&box);
    for (QWidget *dialog : std::initializer_list<QWidget *>{&manager, &wizard, &loading}) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        dialog->show();
        ASSERT_TRUE(testsupport::waitFor([&] { return !frame(dialog).isEmpty(); }));
        EXPECT_EQ(frame(dialog).join(',').toStdString(), plain.join(',').toStdString());
        dialog->hide();
    }
    // Page by page, the wizard stays put.
    wizard.show();
    const QSize size = wizard.size();
    wizard.findChild<QLineEdit *>(QStringLiteral("eTitle"))->setText(QStringLiteral("Shop"));
    for (int page = 1; page < wizard.pageIds().size(); ++page) {
        wizard.next();
        QCoreApplication::processEvents();
        EXPECT_EQ(wizard.size(), size) << page;
    }
}
