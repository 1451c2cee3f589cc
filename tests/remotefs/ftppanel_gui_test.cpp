#include "app/ui/mainform.h"
#include "base/passwordcipher.h"
#include "base/programfolders.h"
#include "base/settingsstore.h"
#include "projects/api/iworkspaceframe.h"
#include "projects/ui/frmprojectworkspace.h"
#include "projects/ui/registerprojectspart.h"
#include "remotefs/fsactionexecutor.h"
#include "remotefs/fsftpaccounts.h"
#include "remotefs/ui/dlgftpoverview.h"
#include "remotefs/ui/frmftpbrowser.h"
#include "remotefs/ui/frmftpproperties.h"
#include "remotefs/ui/fsitemmodel.h"
#include "remotefs/ui/ftppanel.h"
#include "remotefs/ui/registerremotefspart.h"

#include "tests/support/modelchecker.h"
#include "tests/support/wholetext.h"
#include "testsupport.h"
#include "remotefs/ui/frmtaskqueuedialog.h"
#include "remotefs/ui/remotecommands.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

void writeAccounts(const QString &folder, const QList<TFSFtpSettings> &accounts,
                   const QStringList &dirs)
{
    IXMLFtpType file = NewFtpAccounts();
    for (int i = 0; i < accounts.size(); ++i) {
        const TFSFtpSettings &s = accounts[i];
        TXMLItemType &item = file->Add();
        item.SetName(s.Name);
        item.SetUsername(s.UserName);
        item.SetHost(s.Host);
        item.SetPassword2(s.Password);
        item.SetPort(s.Port);
        item.SetPassive(s.Passive);
        item.SetRemoteDir(dirs[i]);
        item.SetShowHiddenFiles(s.ShowHiddenFiles);
        item.SetConnectionType(s.ConnectionType);
        item.SetTls(s.Tls);
    }
    file->Save(FtpAccountsFileName(folder));
}

TFSFtpSettings account(const QString &name, const QString &host, uint8_t type)
{
    TFSFtpSettings s = InitSettings(host, "web", "pw", type ? 22 : 21, true, false, type);
    s.Name = name;
    return s;
}

// A loopback port where nothing listens.
quint16 closedPort()
{
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
    return probe.serverPort();
}

QStringList visibleRoots(TFtpPanel *panel)
{
    QStringList shown;
    for (int row = 0; row < panel->Model()->rowCount(); ++row)
        if (!panel->Tree()->isRowHidden(row, {}))
            shown << panel->Model()->index(row, 0).data().toString();
    return shown;
}

QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            texts << a->text() + (a->isChecked() ? "*" : "");
    return texts;
}

// Runs f on the next modal dialog of type T.
template <class T> void onNextDialog(std::function<void(T *)> f)
{
    QTimer::singleShot(0, [f] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        f(dialog);
    });
}

class FtpPanelWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallPasswordCallbacks(nullptr);
        form = std::make_unique<TMainForm>(dir.path());
        RegisterRemoteFsPart(*form);
        // The panel's tree is the projects' workspace frame.
        RegisterProjectsPart(*form);
        form->Create({});
        settings = SettingsFolder;
        dock = form->findChild<QDockWidget *>("frmDockFTP_1");
        ASSERT_NE(dock, nullptr);
        // Made when the user first asks for it (View > Tool Panels > FTP Browser).
        ASSERT_EQ(dock->widget(), nullptr);
        form->findChild<QAction *>("MenuItemViewFTP")->trigger();
        panel = qobject_cast<TFtpPanel *>(dock->widget());
        ASSERT_NE(panel, nullptr);
        // The panel's rows are checked while accounts load and folders list.
        checker.AttachWithSources(panel->Model());
    }
    void TearDown() override
    {
        // The model checker walks every account's tree, hidden ones included, and so
        // lists folders no test asked for; their failures (nothing listens) open task
        // windows of their own. They end here, not in the next test. An action ends for
        // the worker only once its handlers have run.
        EXPECT_TRUE(testsupport::waitFor([] {
            TFSActionExecutor *executor = TFSActionExecutor::Instance();
            // Failed ones stay queued for a retry; none may wait or run.
            if (executor->GetCurrent())
                return false;
            for (const IFSAction &action : executor->GetQueuedActions())
                if (action->GetState() == TFSAction::asWaiting ||
                    action->GetState() == TFSAction::asRunning)
                    return false;
            return true;
        }));
        qDeleteAll(TFrmTaskQueueDialog::OpenDialogs());
        form.reset();
        EXPECT_TRUE(testsupport::ModelChecker::Failures().isEmpty())
            << testsupport::ModelChecker::Failures().join('\n').toStdString();
    }

    QTemporaryDir dir;
    testsupport::ModelChecker checker;
    std::unique_ptr<TMainForm> form;
    QString settings;
    QDockWidget *dock = nullptr;
    TFtpPanel *panel = nullptr;
};

// The panel shows one tree per account, labelled by name and start folder,
// and the "Select connection" menu narrows it to one account or all, without
// touching any server.
TEST_F(FtpPanelWindow, AccountTreesAndTheConnectionMenu)
{
    QMenu *menu = panel->ConnectionMenu();
    emit menu->aboutToShow();
    EXPECT_EQ(menuTexts(menu),
              QStringList({"Connections...", "Task list and log...", "Show all connections*"}));
    panel->LoadFtpConnections();
    EXPECT_EQ(panel->Model()->rowCount(), 0);

    TFSFtpSettings unnamed = account("", "10.255.255.1", 0);
    writeAccounts(settings,
                  {account("Site", "10.255.255.1", 0), account("Keys", "10.255.255.2", 1), unnamed},
                  {"", "/var/www", "/srv"});
    panel->LoadFtpConnections();
    EXPECT_EQ(visibleRoots(panel),
              QStringList({"Site (/)", "Keys (/var/www)", "web@10.255.255.1:21/srv"}));
    EXPECT_EQ(panel->AccountNames(), QStringList({"Site", "Keys", ""}));

    emit menu->aboutToShow();
    EXPECT_EQ(menuTexts(menu), QStringList({"Connections...", "Task list and log...",
                                            "Show all connections*", "Site", "Keys", ""}));
    menu->actions().at(menu->actions().size() - 2)->trigger();
    EXPECT_EQ(panel->ShownAccount(), 1);
    EXPECT_EQ(visibleRoots(panel), QStringList({"Keys (/var/www)"}));
    emit menu->aboutToShow();
    EXPECT_EQ(menuTexts(menu), QStringList({"Connections...", "Task list and log...",
                                            "Show all connections", "Site", "Keys*", ""}));
    menu->actions().at(3)->trigger();
    EXPECT_EQ(visibleRoots(panel).size(), 3);

    // Removing the file empties the panel and the menu.
    QFile::remove(FtpAccountsFileName(settings));
    panel->LoadFtpConnections();
    EXPECT_EQ(panel->Model()->rowCount(), 0);
}

// The panel's tree and its commands are the projects' workspace frame, set up
// for remote accounts; the FTP Browser gets a frame of its own, one row at a time.
TEST_F(FtpPanelWindow, PanelAndBrowserShowTheWorkspaceFrame)
{
    ASSERT_NE(panel->Frame(), nullptr);
    auto *frame = qobject_cast<TfrmProjectWorkspace *>(panel->Frame()->FrameWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(panel->isAncestorOf(frame));
    EXPECT_TRUE(frame->RemoteColumnsUsed());
    EXPECT_EQ(panel->Tree(), frame->vtWorkspace);
    EXPECT_EQ(frame->acSplitFileList->text(), "Split");
    // The projects panel keeps a frame of its own.
    auto *projectsDock = form->findChild<QDockWidget *>("frmDockProjects");
    ASSERT_NE(projectsDock, nullptr);
    EXPECT_NE(projectsDock->widget(), frame);

    // A closed port: the listings the test starts fail at once.
    TFSFtpSettings site = account("Site", "127.0.0.1", 0);
    site.Port = 1;
    writeAccounts(settings, {site}, {"/www"});
    panel->LoadFtpConnections();
    ASSERT_EQ(visibleRoots(panel), QStringList({"Site (/www)"}));
    panel->Tree()->setCurrentIndex(panel->Model()->index(0, 0));
    EXPECT_EQ(panel->FocusedItem(), frame->FocusedItem());
    // An account's folder: reload, new, import and permissions; no rename or delete
    // of the account's root, no upload without a document.
    struct
    {
        QAction *action;
        bool enabled;
    } const cases[] = {
        {frame->acReload, true},
        {frame->acNew, true},
        {frame->acNewFile, true},
        {frame->acUpload, true},
        {frame->acCHMOD, true},
        {frame->acRename, false},
        {frame->acDelete, false},
        {frame->acNewVirtualDirectory, false},
        {frame->acUploadActiveDocument, false},
        {frame->acOpen, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.action->isEnabled(), c.enabled) << c.action->objectName().toStdString();
    EXPECT_EQ(frame->acReload->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(frame->acReload->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    // Opening the account's folder fails: the folder does not just lose its arrow, the
    // failure is told with the host and the reason.
    panel->Tree()->expand(panel->Model()->index(0, 0));
    TFrmTaskQueueDialog *told = nullptr;
    ASSERT_TRUE(testsupport::waitFor([&] {
        const QList<TFrmTaskQueueDialog *> open = TFrmTaskQueueDialog::OpenDialogs();
        told = open.isEmpty() ? nullptr : open.first();
        return told && told->isVisible();
    }));
    EXPECT_EQ(told->Status(),
              "Failed\nListing /www on 127.0.0.1 failed: the server cannot be reached");
    told->close();

    TFSFtpSettings browsed = account("", "127.0.0.1", 0);
    browsed.Port = 1;
    TFrmFtpBrowser browser(browsed, "/www", true, form.get());
    checker.AttachWithSources(browser.Model());
    ASSERT_NE(browser.Frame(), nullptr);
    auto *browserFrame = qobject_cast<TfrmProjectWorkspace *>(browser.Frame()->FrameWidget());
    ASSERT_NE(browserFrame, nullptr);
    EXPECT_NE(browserFrame, frame);
    EXPECT_TRUE(browserFrame->RemoteColumnsUsed());
    EXPECT_EQ(browser.Tree()->selectionMode(), QAbstractItemView::SingleSelection);
    ASSERT_EQ(browser.Model()->rowCount(), 1);
    EXPECT_TRUE(browser.findChild<QPushButton *>("acOK")->isEnabled());
}

// The panel's column layout and its split file list are kept in the settings
// and come back with the next window.
TEST_F(FtpPanelWindow, ColumnsAndSplitAreKeptInTheSettings)
{
    form->show();
    QHeaderView *header = panel->Tree()->header();
    header->moveSection(header->visualIndex(2), 0);
    header->resizeSection(0, 234);
    QAction *split = panel->Frame()->FrameAction("acSplitFileList");
    ASSERT_NE(split, nullptr);
    split->trigger();
    ASSERT_TRUE(panel->Frame()->SplitFileList());
    const QString layout = panel->Frame()->ColumnLayout();
    EXPECT_TRUE(layout.contains("order(2,0,1,3,4,5,6);size(234,")) << layout.toStdString();
    EXPECT_EQ(form->Settings().value(Settings::FTPColumns), layout);
    EXPECT_TRUE(form->Settings().value(Settings::FtpSplitView));

    form->close();
    form.reset();
    form = std::make_unique<TMainForm>(dir.path());
    RegisterRemoteFsPart(*form);
    RegisterProjectsPart(*form);
    form->Create({});
    form->show();
    TFtpPanel *again = form->findChild<TRemoteCommands *>()->Panel();
    ASSERT_TRUE(again && again->Frame());
    EXPECT_TRUE(again->Frame()->SplitFileList());
    EXPECT_EQ(again->Tree()->header()->logicalIndex(0), 2);
    EXPECT_EQ(again->Tree()->header()->sectionSize(0), 234);
    EXPECT_TRUE(again->Frame()->ColumnLayout().contains("order(2,0,1,3,4,5,6);size(234,"));
}

// Tools > "FTP...", File > FTP and the toolbar's "FTP/SFTP" open the FTP
// Manager; "Connect" shows the panel with the chosen account only, and every
// close writes the accounts file, private to the user.
TEST_F(FtpPanelWindow, ManagerFromTheMenusAndTheToolbar)
{
    // Nothing listens at the accounts' ports: connecting fails at once, within the test.
    TFSFtpSettings one = account("One", "127.0.0.1", 0);
    one.Port = closedPort();
    TFSFtpSettings two = account("Two", "127.0.0.1", 2);
    two.Port = closedPort();
    writeAccounts(settings, {one, two}, {"/", "/two"});
    QMenu *tools = form->menuBar()->findChild<QMenu *>("MenuTools");
    ASSERT_NE(tools, nullptr);
    QAction *toolsFtp = form->Action("btn_tools_ftp");
    EXPECT_TRUE(tools->actions().contains(toolsFtp));
    EXPECT_EQ(toolsFtp->text(), "FTP...");
    QToolBar *standard = form->findChild<QToolBar *>("ToolbarStandard");
    ASSERT_NE(standard, nullptr);
    QAction *button = form->Action("btn_toolbar_ftp");
    EXPECT_TRUE(standard->actions().contains(button));
    EXPECT_EQ(button->text(), "FTP/SFTP");
    QMenu *fileFtp = form->findChild<QMenu *>("MenuItemFileFtp");
    ASSERT_NE(fileFtp, nullptr);
    EXPECT_EQ(menuTexts(fileFtp), QStringList({"Open file from &FTP...", "Save to FTP/SFTP",
                                               "Copy to FTP/SFTP", "Upload folder to FTP..."}));
    QMenu *tabFtp = form->findChild<QMenu *>("btnTabFtp");
    ASSERT_NE(tabFtp, nullptr);
    EXPECT_EQ(menuTexts(tabFtp), QStringList({"Save to FTP...", "Copy to FTP..."}));

    // Connect with the second row selected.
    dock->hide();
    onNextDialog<TDlgFtpOverview>([](TDlgFtpOverview *d) {
        EXPECT_EQ(d->windowTitle(), "FTP Manager");
        ASSERT_EQ(d->List()->count(), 2);
        d->List()->setCurrentRow(1);
        d->findChild<QPushButton *>("btnConnect")->click();
    });
    toolsFtp->trigger();
    EXPECT_FALSE(dock->isHidden());
    EXPECT_EQ(panel->ShownAccount(), 1);
    EXPECT_EQ(visibleRoots(panel), QStringList({"Two (/two)"}));
    // Connecting lists the account's folder at once; its failure is told.
    QString told;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&told] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            told = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start(20);
    ASSERT_TRUE(testsupport::waitFor([&told] { return !told.isEmpty(); }));
    answer.stop();
    EXPECT_TRUE(told.startsWith("Cannot connect to \"Two (/two)\".")) << told.toStdString();

    // Close after a duplicate: the file is rewritten with the copy, mode 0600.
    onNextDialog<TDlgFtpOverview>([](TDlgFtpOverview *d) {
        d->List()->setCurrentRow(0);
        d->findChild<QPushButton *>("btnDuplicate")->click();
        d->findChild<QPushButton *>("btnClose")->click();
    });
    button->trigger();
    IXMLFtpType saved = LoadFtpAccounts(FtpAccountsFileName(settings));
    ASSERT_EQ(saved->GetCount(), 3);
    EXPECT_EQ(saved->GetNode(2).GetName(), "One (copy of One)");
    EXPECT_EQ(saved->GetNode(1).GetPrivateKey(), "");
    EXPECT_EQ(saved->GetNode(1).GetConnectionType(), 2);
    EXPECT_EQ(saved->GetNode(1).GetRemoteDir(), "/two");
    EXPECT_EQ(testsupport::run("stat", {"-c", "%a", FtpAccountsFileName(settings)}).out.trimmed(),
              "600");
    // The panel was refilled from the new file.
    EXPECT_EQ(panel->AccountNames().size(), 3);
}

// The FTP Manager's buttons offer what can be done with the accounts listed: those
// that work on a row need one selected, "Sort" needs two rows; "New..." and "Close"
// always work.
TEST_F(FtpPanelWindow, ManagerButtonsFollowTheAccounts)
{
    struct Case
    {
        int accounts;
        int selected; // -1: none
        QStringList enabled;
    } const cases[] = {
        {0, -1, {"btnNew", "btnClose"}},
        {1, -1, {"btnNew", "btnClose"}},
        {1,
         0,
         {"btnConnect", "btnNew", "btnEdit", "btnDelete", "btnDuplicate", "btnMoveUp",
          "btnMoveDown", "btnClose"}},
        {2, -1, {"btnNew", "btnSort", "btnClose"}},
        {2,
         1,
         {"btnConnect", "btnNew", "btnEdit", "btnDelete", "btnDuplicate", "btnMoveUp",
          "btnMoveDown", "btnSort", "btnClose"}},
    };
    const QList<TFSFtpSettings> accounts = {account("One", "127.0.0.1", 0),
                                            account("Two", "127.0.0.1", 0)};
    for (const Case &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 accounts, row %2").arg(c.accounts).arg(c.selected).toStdString());
        writeAccounts(settings, accounts.mid(0, c.accounts),
                      QStringList({"/", "/"}).mid(0, c.accounts));
        QStringList enabled;
        onNextDialog<TDlgFtpOverview>([&](TDlgFtpOverview *d) {
            ASSERT_EQ(d->List()->count(), c.accounts);
            d->List()->setCurrentRow(c.selected);
            if (c.selected < 0)
                d->List()->clearSelection();
            // Its own buttons, not those of a window it owns.
            for (QPushButton *b : d->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
                if (b->isEnabled())
                    enabled << b->objectName();
            d->reject();
        });
        form->Action("btn_tools_ftp")->trigger();
        EXPECT_EQ(enabled.join(' ').toStdString(), c.enabled.join(' ').toStdString());
    }
}

// Tools > "FTP..." > "New...", a port where nothing listens, "Connect": the user is told
// at once, above the main window, that the connection failed and why. A listing that
// fails later shows its task window standing still, closed with Enter or Escape.
TEST_F(FtpPanelWindow, ConnectingToAClosedPortIsTold)
{
    form->show();
    const quint16 port = closedPort();
    QStringList boxes;
    QWidget *boxOwner = nullptr;
    // Buttons are pressed from the event loop: a dialog they open runs its own, in
    // which this timer must tick again.
    auto press = [](QAbstractButton *button) {
        QTimer::singleShot(0, button, &QAbstractButton::click);
    };
    bool newPressed = false;
    QTimer answers;
    QObject::connect(&answers, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *manager = qobject_cast<TDlgFtpOverview *>(modal)) {
            if (manager->List()->count() == 0) {
                // Once: the editor asks the keyring while it is made, in a loop of its own.
                if (!newPressed)
                    press(manager->findChild<QPushButton *>("btnNew"));
                newPressed = true;
                return;
            }
            manager->List()->setCurrentRow(0);
            press(manager->findChild<QPushButton *>("btnConnect"));
        } else if (auto *properties = qobject_cast<TFrmFtpProperties *>(modal)) {
            properties->findChild<QLineEdit *>("edtFTPName")->setText("Closed");
            properties->findChild<QLineEdit *>("edtFTPHost")->setText("127.0.0.1");
            properties->findChild<QLineEdit *>("edtFTPPort")->setText(QString::number(port));
            properties->findChild<QLineEdit *>("edtFTPUsername")->setText("web");
            properties->findChild<QLineEdit *>("edtFTPPassword")->setText("pw");
            press(properties->findChild<QPushButton *>("btnOK"));
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            boxes << box->text();
            boxOwner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            press(box->button(QMessageBox::Ok));
        }
    });
    answers.start(20);
    form->Action("btn_tools_ftp")->trigger();
    ASSERT_EQ(visibleRoots(panel), QStringList({"Closed (/)"}));
    ASSERT_TRUE(testsupport::waitFor([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes, QStringList({"Cannot connect to \"Closed (/)\".\n\nListing / on 127.0.0.1 "
                                  "failed: the server cannot be reached"}));
    EXPECT_EQ(boxOwner, form.get());
    // Told once, in the box: no task window besides.
    for (TFrmTaskQueueDialog *d : TFrmTaskQueueDialog::OpenDialogs())
        ADD_FAILURE() << d->windowTitle().toStdString() << ": " << d->Status().toStdString();
    answers.stop();

    // Listed again (F5 on the account): the failure in its task window.
    const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Escape};
    for (Qt::Key key : keys) {
        panel->Tree()->setCurrentIndex(panel->Model()->index(0, 0));
        panel->Frame()->FrameAction("acReload")->trigger();
        QPointer<TFrmTaskQueueDialog> told;
        ASSERT_TRUE(testsupport::waitFor([&] {
            const QList<TFrmTaskQueueDialog *> open = TFrmTaskQueueDialog::OpenDialogs();
            told = open.isEmpty() ? nullptr : open.first();
            return told && told->isVisible() && told->Status().startsWith("Failed");
        }));
        auto *bar = told->findChild<QProgressBar *>("pbProgress");
        ASSERT_NE(bar, nullptr);
        // Not the moving bar of work under way.
        EXPECT_GT(bar->maximum(), 0);
        told->activateWindow();
        QTest::keyClick(told->focusWidget() ? told->focusWidget() : told.data(), key);
        EXPECT_TRUE(testsupport::waitFor([&] { return !told || !told->isVisible(); })) << key;
    }
}

// An accounts file that cannot be read is kept as ".bak" rather than replaced by
// the Manager's empty list.
TEST_F(FtpPanelWindow, UnreadableAccountsFileIsKept)
{
    const QString file = FtpAccountsFileName(settings);
    {
        QFile broken(file);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("<ftp><item name=\"x\"></ftp>");
    }
    onNextDialog<QMessageBox>([](QMessageBox *box) {
        EXPECT_TRUE(box->text().contains(".bak"));
        onNextDialog<TDlgFtpOverview>([](TDlgFtpOverview *d) {
            EXPECT_EQ(d->List()->count(), 0);
            d->reject();
        });
        box->accept();
    });
    form->Action("btn_open_from_ftp")->trigger();
    EXPECT_EQ(testsupport::readFile(file + ".bak"), "<ftp><item name=\"x\"></ftp>");
    EXPECT_EQ(LoadFtpAccounts(file)->GetCount(), 0);
}

} // namespace

// Tools > "FTP..." > "New...": the account's tabs read whole, also with the window made
// as small as it goes ("SFTP (Public key)" was cut to "SFTP (Pu").
TEST_F(FtpPanelWindow, PropertiesTabsReadWhole)
{
    form->show();
    const testsupport::DesktopFontSize desktopFont;
    QStringList cut;
    bool newPressed = false;
    bool seen = false;
    QTimer answers;
    // Buttons are pressed from the event loop: the dialog they open runs its own.
    auto press = [](QAbstractButton *button) {
        QTimer::singleShot(0, button, &QAbstractButton::click);
    };
    QObject::connect(&answers, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *manager = qobject_cast<TDlgFtpOverview *>(modal)) {
            if (!newPressed)
                press(manager->findChild<QPushButton *>("btnNew"));
            else if (seen)
                press(manager->findChild<QPushButton *>("btnClose"));
            newPressed = true;
        } else if (auto *properties = qobject_cast<TFrmFtpProperties *>(modal)) {
            // Looked at once; the manager takes over again once it is gone.
            answers.stop();
            seen = true;
            auto *pages = properties->findChild<QTabWidget *>("pcFTPType");
            ASSERT_NE(pages, nullptr);
            cut << testsupport::CutTabs(pages);
            const QSize smallest = properties->minimumSizeHint();
            properties->resize(smallest);
            EXPECT_TRUE(testsupport::waitFor([&] { return properties->size() == smallest; }));
            cut << testsupport::CutTabs(pages);
            properties->reject();
            answers.start(20);
        }
    });
    answers.start(20);
    form->Action("btn_tools_ftp")->trigger();
    answers.stop();
    EXPECT_TRUE(seen);
    EXPECT_EQ(cut.join(QLatin1Char('\n')).toStdString(), "");
}
