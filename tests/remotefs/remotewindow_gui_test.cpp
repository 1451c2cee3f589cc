// The remote commands of the real main window against real servers on
// loopback (pyftpdlib, OpenSSH's sshd); every question is answered in the
// window's own boxes. The SSH tests log in as a user of their own, so that
// the connection tests running beside them keep their password.
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/passwordcipher.h"
#include "base/programfolders.h"
#include "platform/ui/editorcontrol.h"
#include "projects/ui/frmprojectworkspace.h"
#include "projects/ui/registerprojectspart.h"
#include "remotefs/fsaction.h"
#include "remotefs/fsactionkinds.h"
#include "remotefs/fserror.h"
#include "remotefs/fsftpaccounts.h"
#include "remotefs/fsftpconnectionftp.h"
#include "remotefs/fsftpconnectionsftp.h"
#include "remotefs/fsftpdirectoryitem.h"
#include "remotefs/fslocaldirectoryitem.h"
#include "remotefs/fsmounttable.h"
#include "remotefs/fsvirtualitem.h"
#include "remotefs/ui/dlgftpoverview.h"
#include "remotefs/ui/frmftpbrowser.h"
#include "remotefs/ui/frmftpproperties.h"
#include "remotefs/ui/frmsshkeymanager.h"
#include "remotefs/ui/fsitemmodel.h"
#include "remotefs/ui/ftppanel.h"
#include "remotefs/ui/permissiondialog.h"
#include "remotefs/ui/registerremotefspart.h"
#include "remotefs/ui/remotecommands.h"
#include "tools/ui/registertoolspart.h"

#include "fstesthelpers.h"
#include "modalanswer.h"
#include "remotepeers.h"
#include "tests/support/modelchecker.h"
#include "tests/support/wholecell.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <signal.h>
#include <thread>
#include <unistd.h>

namespace {

// Live servers on a loaded machine can take a while.
bool waitLong(const std::function<bool()> &done)
{
    return testsupport::waitFor(done, 30000);
}

QString messageOf(QMessageBox *box)
{
    return box->text();
}

void press(QMessageBox *box, QMessageBox::StandardButton button)
{
    box->button(button)->click();
}

void fillFtp(TFrmFtpProperties *d, quint16 port, const QString &user, const QString &password,
             const QString &path)
{
    d->findChild<QTabWidget *>("pcFTPType")->setCurrentIndex(0);
    d->findChild<QLineEdit *>("edtFTPHost")->setText("127.0.0.1");
    d->findChild<QLineEdit *>("edtFTPPort")->setText(QString::number(port));
    d->findChild<QLineEdit *>("edtFTPUsername")->setText(user);
    d->findChild<QLineEdit *>("edtFTPPassword")->setText(password);
    d->findChild<QLineEdit *>("ePath")->setText(path);
    d->accept();
}

using testsupport::writeFile;

// A folder served over FUSE by sshfs, whose SSH side is OpenSSH's sftp-server run
// directly; Freeze stops sshfs, so that every access to the mount hangs until Thaw.
class RemoteWindowFuseMount
{
public:
    ~RemoteWindowFuseMount()
    {
        if (!m_process)
            return;
        Thaw();
        testsupport::run("fusermount3", {"-u", "-z", m_point});
        m_process->terminate();
        m_process->waitForFinished(testsupport::scaled(5000));
    }
    // Empty when it is mounted, else why not.
    QString Mount(const QString &source, const QString &point, const QString &scripts)
    {
        const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuse < 0)
            return "FUSE is not usable here (/dev/fuse)";
        ::close(fuse);
        const QString sshfs = QStandardPaths::findExecutable("sshfs");
        const QString server = "/usr/lib/openssh/sftp-server";
        if (sshfs.isEmpty() || !QFile::exists(server))
            return "sshfs or sftp-server is not installed";
        const QString command = scripts + "/sftp-command";
        writeFile(command, ("#!/bin/sh\nexec " + server + "\n").toUtf8());
        QFile::setPermissions(command, QFileDevice::ExeOwner | QFileDevice::ReadOwner);
        m_point = point;
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->start(sshfs,
                         {"-f", "-o", "ssh_command=" + command, "localhost:" + source, point});
        const bool mounted = testsupport::waitFor([&] {
            TFSMount mount;
            return TFSMountTable::MountOf(point, mount) && mount.Point == point &&
                   mount.Type == "fuse.sshfs";
        });
        return mounted ? QString() : "sshfs did not mount: " + m_process->readAll();
    }
    void Freeze() { ::kill(pid_t(m_process->processId()), SIGSTOP); }
    void Thaw() { ::kill(pid_t(m_process->processId()), SIGCONT); }

private:
    std::unique_ptr<QProcess> m_process;
    QString m_point;
};

// Thaws the mount when the main thread has not come back within the given time: a test
// that would hang fails instead.
class RemoteWindowWatchdog
{
public:
    RemoteWindowWatchdog(RemoteWindowFuseMount &mount, int seconds)
        : m_thread([this, &mount, seconds] {
            std::unique_lock lock(m_lock);
            const auto limit = std::chrono::milliseconds(testsupport::scaled(seconds * 1000));
            if (!m_done.wait_for(lock, limit, [this] { return m_over; })) {
                Fired = true;
                mount.Thaw();
            }
        })
    {
    }
    ~RemoteWindowWatchdog() { Stop(); }
    void Stop()
    {
        {
            std::lock_guard lock(m_lock);
            m_over = true;
        }
        m_done.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    std::atomic<bool> Fired = false;

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_over = false;
    std::thread m_thread;
};

class RemoteWindow : public ::testing::Test
{
protected:
    static inline const QString SshUser = QStringLiteral("velmorawin");

    void SetUp() override
    {
        InstallPasswordCallbacks(nullptr);
        ASSERT_TRUE(keys.isValid());
        TFSFtpConnectionSFTP::SetKeyStoreFolder(keys.path() + "/Keys");
        form = std::make_unique<TMainForm>(dir.path());
        RegisterRemoteFsPart(*form);
        // The panel's tree is the projects' workspace frame.
        RegisterProjectsPart(*form);
        // The upload commands' folder picker.
        RegisterToolsPart(*form);
        form->Create({});
        panel = form->findChild<TRemoteCommands *>()->Panel();
        ASSERT_NE(panel, nullptr);
        // The panel's rows are checked while accounts load and folders list.
        checker.AttachWithSources(panel->Model());
    }
    void TearDown() override
    {
        form.reset();
        TFSFtpConnectionSFTP::SetKeyStoreFolder(QString());
        EXPECT_TRUE(testsupport::ModelChecker::Failures().isEmpty())
            << testsupport::ModelChecker::Failures().join('\n').toStdString();
    }

    void writeAccount(const TFSFtpSettings &s, const QString &remoteDir)
    {
        IXMLFtpType file = NewFtpAccounts();
        TXMLItemType &item = file->Add();
        item.SetName(s.Name);
        item.SetUsername(s.UserName);
        item.SetHost(s.Host);
        item.SetPassword2(s.Password);
        item.SetPort(s.Port);
        item.SetPassive(true);
        item.SetRemoteDir(remoteDir);
        item.SetConnectionType(s.ConnectionType);
        item.SetPrivateKey(s.PrivateKey);
        item.SetTls(s.Tls);
        file->Save(FtpAccountsFileName(SettingsFolder));
    }

    // The panel's "Ssh" account: SERVER started over its "data" folder, which FILL makes,
    // for the test user, who logs in with a password. The folder's path comes back in WORK.
    void startSshAccount(peers::SshServer &server, const std::function<void(const QString &)> &fill,
                         QString &work)
    {
        const QString password = peers::ensureTestUser(SshUser);
        ASSERT_FALSE(password.isEmpty());
        work = server.folder() + "/data";
        fill(work);
        testsupport::run("chown", {"-R", SshUser, work});
        ASSERT_TRUE(server.start()) << server.log().toStdString();
        TFSFtpSettings account = InitSettings("127.0.0.1", SshUser, password, server.port(), true,
                                              false, TFSFtpSettings::ctSftpPassword);
        account.Name = "Ssh";
        writeAccount(account, work);
    }

    QStringList childTexts(const QModelIndex &parent)
    {
        QStringList texts;
        for (int i = 0; i < panel->Model()->rowCount(parent); ++i)
            texts << panel->Model()->index(i, 0, parent).data().toString();
        return texts;
    }

    QTemporaryDir dir;
    QTemporaryDir keys;
    fstest::ScaledSftpTimeout timeouts;
    testsupport::ModelChecker checker;
    std::unique_ptr<TMainForm> form;
    TFtpPanel *panel = nullptr;
};

// An account's tree lists when expanded, placeholder first, then folders
// before files in locale order. Save to FTP over an existing file asks, and
// Cancel leaves both files as they were; OK writes it and the document then
// is the remote file. Upload folder copies a whole tree.
TEST_F(RemoteWindow, FtpPanelSaveAndUploadFolder)
{
    QTemporaryDir serverRoot;
    const QString root = serverRoot.path();
    writeFile(root + "/c.txt", "c");
    writeFile(root + "/a.txt", "a");
    QDir().mkpath(root + "/b");
    QDir().mkpath(root + "/A");
    writeFile(root + "/doc.php", "<?php // remote\n");
    const QString password = QUuid::createUuid().toString(QUuid::Id128);
    peers::FtpServer server;
    ASSERT_TRUE(server.start(root, "web", password)) << server.log().toStdString();
    TFSFtpSettings account =
        InitSettings("127.0.0.1", "web", password, server.port(), true, false, 0);
    account.Name = "Local";
    writeAccount(account, "/");

    panel->LoadFtpConnections();
    const QPersistentModelIndex top = panel->Model()->index(0, 0);
    EXPECT_EQ(top.data().toString(), "Local (/)");
    panel->Tree()->expand(top);
    ASSERT_TRUE(waitLong([&] { return panel->Model()->rowCount(top) == 5; }))
        << childTexts(top).join(',').toStdString();
    EXPECT_EQ(childTexts(top), QStringList({"A", "b", "a.txt", "c.txt", "doc.php"}));

    // Two files dropped from the file manager onto the account where both exist:
    // one question for the drop group, "No to all" keeps both, "Yes to all"
    // replaces both.
    const QString drops = dir.path() + "/drops";
    writeFile(drops + "/a.txt", "new a");
    writeFile(drops + "/c.txt", "new c");
    auto dropBoth = [&] {
        QMimeData data;
        data.setUrls(
            {QUrl::fromLocalFile(drops + "/a.txt"), QUrl::fromLocalFile(drops + "/c.txt")});
        EXPECT_TRUE(panel->Model()->canDropMimeData(&data, Qt::CopyAction, -1, 0, top));
        EXPECT_TRUE(panel->Model()->dropMimeData(&data, Qt::CopyAction, -1, 0, top));
    };
    for (const auto answer : {QMessageBox::NoToAll, QMessageBox::YesToAll}) {
        QString question;
        testsupport::ModalAnswer<QMessageBox> replace([&](QMessageBox *box) {
            question = messageOf(box);
            press(box, answer);
        });
        dropBoth();
        // A declined copy ends as failed and stays listed until removed.
        auto finished = [] {
            for (const IFSAction &a : TFSAction::GetQueuedActions())
                if (a->GetState() < TFSAction::asDone)
                    return false;
            return true;
        };
        ASSERT_TRUE(waitLong([&] { return replace.count == 1 && finished(); }));
        for (const IFSAction &a : TFSAction::GetQueuedActions())
            a->Remove();
        EXPECT_TRUE(question.startsWith("File \"")) << question.toStdString();
        EXPECT_TRUE(question.contains("already exists. Do you want to replace it with"));
        QApplication::processEvents();
        EXPECT_EQ(replace.count, 1);
        const bool replaced = answer == QMessageBox::YesToAll;
        EXPECT_EQ(testsupport::readFile(root + "/a.txt"), replaced ? "new a" : "a");
        EXPECT_EQ(testsupport::readFile(root + "/c.txt"), replaced ? "new c" : "c");
    }

    // A local document to save.
    const QString local = dir.path() + "/doc.php";
    writeFile(local, "<?php // local\n");
    form->OpenFile(local);
    ASSERT_TRUE(waitLong([&] {
        return form->ActiveDocument() && form->ActiveDocument()->EditMemo->allText().size() > 0;
    }));

    QString asked;
    {
        testsupport::ModalAnswer<TFrmFtpProperties> account(
            [&](TFrmFtpProperties *d) { fillFtp(d, server.port(), "web", password, "/"); });
        testsupport::ModalAnswer<QMessageBox> overwrite([&](QMessageBox *box) {
            asked = messageOf(box);
            press(box, QMessageBox::Cancel);
        });
        form->Action("btn_menu_ftp_upload_file")->trigger();
        EXPECT_EQ(account.count, 1);
        EXPECT_EQ(overwrite.count, 1);
    }
    EXPECT_EQ(asked, "File \"/doc.php\" already exists. Do you want to overwrite?");
    EXPECT_EQ(testsupport::readFile(root + "/doc.php"), "<?php // remote\n");
    EXPECT_EQ(testsupport::readFile(local), "<?php // local\n");

    {
        testsupport::ModalAnswer<TFrmFtpProperties> account(
            [&](TFrmFtpProperties *d) { fillFtp(d, server.port(), "web", password, "/"); });
        testsupport::ModalAnswer<QMessageBox> overwrite(
            [](QMessageBox *box) { press(box, QMessageBox::Ok); });
        form->Action("btn_menu_ftp_upload_file")->trigger();
    }
    ASSERT_TRUE(
        waitLong([&] { return testsupport::readFile(root + "/doc.php") == "<?php // local\n"; }));
    ASSERT_TRUE(waitLong([&] {
        return form->ActiveDocument()->GetDocumentPath().startsWith("ftp://");
    })) << form->ActiveDocument()->GetDocumentPath().toStdString();
    EXPECT_TRUE(form->ActiveDocument()->GetDocumentPath().endsWith("/doc.php"));

    // Upload folder: the picker, then the account, then a queued copy. The picker is the
    // tool commands' folder picker: over the window, holding every other window, for
    // folders only, starting at the desktop folder (home without one).
    const QString tree = dir.path() + "/site";
    writeFile(tree + "/index.php", "<?php echo 1;\n");
    writeFile(tree + "/css/a.css", "a{}\n");
    writeFile(tree + "/css/deep/b.css", "b{}\n");
    QDir().mkpath(root + "/up");
    QString start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!QFileInfo(start).isDir())
        start = QDir::homePath();
    {
        testsupport::ModalAnswer<QFileDialog> picker([&](QFileDialog *d) {
            EXPECT_EQ(d->windowTitle(), "Upload directory");
            EXPECT_EQ(d->parentWidget(), form.get());
            EXPECT_EQ(d->windowModality(), Qt::ApplicationModal);
            EXPECT_EQ(d->fileMode(), QFileDialog::Directory);
            EXPECT_TRUE(d->testOption(QFileDialog::ShowDirsOnly));
            EXPECT_FALSE(d->testOption(QFileDialog::ReadOnly)) << "a new folder can be made";
            // No edit box unless asked for one.
            auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            EXPECT_TRUE(name && name->isHidden());
            EXPECT_EQ(QDir(d->directory()).absolutePath(), QDir(start).absolutePath());
            d->setDirectory(dir.path());
            testsupport::chooseFile(d, tree);
        });
        // The remote folder is picked in the FTP Browser from the "..." button.
        testsupport::ModalAnswer<TFrmFtpProperties> account([&](TFrmFtpProperties *d) {
            d->findChild<QLineEdit *>("edtFTPHost")->setText("127.0.0.1");
            d->findChild<QLineEdit *>("edtFTPPort")->setText(QString::number(server.port()));
            d->findChild<QLineEdit *>("edtFTPUsername")->setText("web");
            d->findChild<QLineEdit *>("edtFTPPassword")->setText(password);
            testsupport::ModalAnswer<TFrmFtpBrowser> browse([](TFrmFtpBrowser *b) {
                EXPECT_EQ(b->windowTitle(), "FTP Browser");
                // The browser's tree is the workspace frame, one row at a time.
                ASSERT_NE(b->Frame(), nullptr);
                auto *frame = qobject_cast<TfrmProjectWorkspace *>(b->Frame()->FrameWidget());
                ASSERT_NE(frame, nullptr);
                EXPECT_TRUE(frame->RemoteColumnsUsed());
                EXPECT_EQ(b->Tree()->selectionMode(), QAbstractItemView::SingleSelection);
                const QPersistentModelIndex top = b->Model()->index(0, 0);
                ASSERT_TRUE(waitLong([&] {
                    for (int i = 0; i < b->Model()->rowCount(top); ++i)
                        if (b->Model()->index(i, 0, top).data().toString() == "up")
                            return true;
                    return false;
                }));
                QPushButton *ok = b->findChild<QPushButton *>("acOK");
                for (int i = 0; i < b->Model()->rowCount(top); ++i) {
                    const QPersistentModelIndex row = b->Model()->index(i, 0, top);
                    b->Tree()->setCurrentIndex(row);
                    // Files cannot be chosen as the folder.
                    EXPECT_EQ(ok->isEnabled(), !row.data().toString().contains('.'))
                        << row.data().toString().toStdString();
                    if (row.data().toString() == "up")
                        break;
                }
                ok->click();
            });
            d->findChild<QToolButton *>("btnBrowse")->click();
            EXPECT_EQ(browse.count, 1);
            EXPECT_EQ(d->findChild<QLineEdit *>("ePath")->text(), "/up");
            d->accept();
        });
        form->Action("btn_menu_ftp_upload_folder")->trigger();
        EXPECT_EQ(picker.count, 1);
        EXPECT_EQ(account.count, 1);
    }
    ASSERT_TRUE(waitLong([&] {
        return QFile::exists(root + "/up/site/css/deep/b.css") &&
               TFSAction::GetQueuedActions().isEmpty();
    }));
    const auto diff = testsupport::run("diff", {"-r", tree, root + "/up/site"});
    EXPECT_EQ(diff.exitCode, 0) << diff.out.toStdString();
}

// "Upload active document here", in the panel's "Import from ..." menu on a
// remote folder while a document is open, copies the document there (it keeps
// its own file); a file of that name already there is asked about first.
TEST_F(RemoteWindow, UploadActiveDocumentFromThePanel)
{
    QTemporaryDir serverRoot;
    const QString root = serverRoot.path();
    QDir().mkpath(root + "/site");
    writeFile(root + "/site/kept.php", "<?php // server\n");
    writeFile(root + "/notes.txt", "n");
    const QString password = QUuid::createUuid().toString(QUuid::Id128);
    peers::FtpServer server;
    ASSERT_TRUE(server.start(root, "web", password)) << server.log().toStdString();
    TFSFtpSettings account =
        InitSettings("127.0.0.1", "web", password, server.port(), true, false, 0);
    account.Name = "Up";
    writeAccount(account, "/");

    panel->LoadFtpConnections();
    // Listings sort their folder's rows afresh, which a plain index does not outlive.
    const QPersistentModelIndex top(panel->Model()->index(0, 0));
    panel->Tree()->expand(top);
    ASSERT_TRUE(waitLong([&] {
        return childTexts(top) == QStringList({"site", "notes.txt"});
    })) << childTexts(top).join(',').toStdString();
    QAction *importFrom = panel->findChild<QAction *>("acUpload");
    QAction *upload = panel->findChild<QAction *>("acUploadActiveDocument");
    ASSERT_TRUE(importFrom && importFrom->menu() && upload);
    EXPECT_EQ(upload->text(), "Upload active document here");
    auto offeredOn = [&](int row) {
        panel->Tree()->setCurrentIndex(panel->Model()->index(row, 0, top));
        emit importFrom->menu()->aboutToShow();
        return importFrom->menu()->actions().contains(upload) && upload->isEnabled();
    };
    EXPECT_FALSE(offeredOn(0)) << "offered without a document";

    const QString fresh = dir.path() + "/fresh.php";
    const QString kept = dir.path() + "/kept.php";
    writeFile(fresh, "<?php // fresh\n");
    writeFile(kept, "<?php // local\n");
    auto open = [&](const QString &file) {
        form->OpenFile(file);
        return waitLong([&] {
            return form->ActiveDocument() && form->ActiveDocument()->GetDocumentPath() == file &&
                   !form->ActiveDocument()->EditMemo->allText().isEmpty();
        });
    };
    ASSERT_TRUE(open(fresh));
    EXPECT_FALSE(offeredOn(1)) << "offered on a file";
    ASSERT_TRUE(offeredOn(0));
    upload->trigger();
    ASSERT_TRUE(waitLong([&] {
        return testsupport::readFile(root + "/site/fresh.php") == "<?php // fresh\n" &&
               TFSAction::GetQueuedActions().isEmpty();
    }));
    EXPECT_EQ(form->ActiveDocument()->GetDocumentPath(), fresh);

    // The account's root folder offers it too; a file of that name in the folder asks.
    ASSERT_TRUE(open(kept));
    panel->Tree()->setCurrentIndex(top);
    emit importFrom->menu()->aboutToShow();
    EXPECT_TRUE(upload->isEnabled());
    ASSERT_TRUE(offeredOn(0));
    {
        QString asked;
        testsupport::ModalAnswer<QMessageBox> overwrite([&](QMessageBox *box) {
            asked = messageOf(box);
            press(box, QMessageBox::Cancel);
        });
        upload->trigger();
        EXPECT_EQ(overwrite.count, 1);
        EXPECT_EQ(asked, "File \"/site/kept.php\" already exists. Do you want to overwrite?");
    }
    EXPECT_EQ(testsupport::readFile(root + "/site/kept.php"), "<?php // server\n");
    {
        testsupport::ModalAnswer<QMessageBox> overwrite(
            [](QMessageBox *box) { press(box, QMessageBox::Ok); });
        upload->trigger();
        EXPECT_EQ(overwrite.count, 1);
    }
    ASSERT_TRUE(waitLong([&] {
        return testsupport::readFile(root + "/site/kept.php") == "<?php // local\n" &&
               TFSAction::GetQueuedActions().isEmpty();
    }));
    EXPECT_EQ(form->ActiveDocument()->GetDocumentPath(), kept);

    // The projects panel offers it as "Upload file" on a remote folder linked there.
    // Shown through its View item, as the user reaches it.
    form->findChild<QAction *>("itemTabProject")->trigger();
    auto *workspace = form->findChild<TfrmProjectWorkspace *>("frmWorkspace");
    ASSERT_NE(workspace, nullptr);
    const IFSVirtualItem project = TFSVirtualItem::New("Site");
    project->Add(TFSFtpDirectoryItem::GetItem(account, "/site"));
    workspace->SetRootItem(project, nullptr);
    QAbstractItemModel *wsModel = workspace->FrameModel();
    workspace->vtWorkspace->setCurrentIndex(wsModel->index(0, 0, wsModel->index(0, 0)));
    EXPECT_EQ(workspace->acUploadActiveDocument->text(), "Upload file");
    const QString third = dir.path() + "/third.php";
    writeFile(third, "<?php // third\n");
    ASSERT_TRUE(open(third));
    workspace->UpdateActions();
    ASSERT_TRUE(workspace->acUploadActiveDocument->isEnabled());
    workspace->acUploadActiveDocument->trigger();
    ASSERT_TRUE(waitLong([&] {
        return testsupport::readFile(root + "/site/third.php") == "<?php // third\n" &&
               TFSAction::GetQueuedActions().isEmpty();
    }));
    workspace->CloseProject();
}

// Rows dragged from the projects panel to the FTP panel, and back, are dropped
// as one batch of the target folder: one overwrite question for the drop, the
// copies and moves done on the server and on disk.
TEST_F(RemoteWindow, DragsBetweenTheWorkspaceAndThePanel)
{
    QTemporaryDir serverRoot;
    const QString root = serverRoot.path();
    writeFile(root + "/in/a.txt", "old a");
    writeFile(root + "/in/b.txt", "old b");
    writeFile(root + "/in/c.txt", "remote c");
    const QString local = dir.path() + "/local";
    writeFile(local + "/a.txt", "new a");
    writeFile(local + "/b.txt", "new b");
    const QString password = QUuid::createUuid().toString(QUuid::Id128);
    peers::FtpServer server;
    ASSERT_TRUE(server.start(root, "web", password)) << server.log().toStdString();
    TFSFtpSettings account =
        InitSettings("127.0.0.1", "web", password, server.port(), true, false, 0);
    account.Name = "Drops";
    writeAccount(account, "/");

    // Shown through its View item, as the user reaches it.
    form->findChild<QAction *>("itemTabProject")->trigger();
    auto *workspace = form->findChild<TfrmProjectWorkspace *>("frmWorkspace");
    ASSERT_NE(workspace, nullptr);
    const IFSVirtualItem project = TFSVirtualItem::New("Site");
    project->Add(TFSLocalDirectoryItem::GetItem(local, 2));
    workspace->SetRootItem(project, nullptr);
    QAbstractItemModel *wsModel = workspace->FrameModel();
    const QPersistentModelIndex localRow = wsModel->index(0, 0, wsModel->index(0, 0));
    ASSERT_EQ(localRow.data().toString(), "local");
    workspace->vtWorkspace->expand(localRow);
    auto wsChildren = [&] {
        QStringList texts;
        for (int i = 0; i < wsModel->rowCount(localRow); ++i)
            texts << wsModel->index(i, 0, localRow).data().toString();
        return texts;
    };
    ASSERT_TRUE(waitLong([&] {
        return wsChildren() == QStringList({"a.txt", "b.txt"});
    })) << wsChildren().join(',').toStdString();

    panel->LoadFtpConnections();
    const QPersistentModelIndex top = panel->Model()->index(0, 0);
    panel->Tree()->expand(top);
    ASSERT_TRUE(waitLong([&] { return childTexts(top) == QStringList({"in"}); }));
    const QPersistentModelIndex in = panel->Model()->index(0, 0, top);
    panel->Tree()->expand(in);
    ASSERT_TRUE(waitLong([&] { return childTexts(in).size() == 3; }));

    // Local files out of the workspace also carry their addresses for the file manager.
    std::unique_ptr<QMimeData> toServer(
        wsModel->mimeData({wsModel->index(0, 0, localRow), wsModel->index(1, 0, localRow)}));
    ASSERT_NE(toServer, nullptr);
    EXPECT_EQ(toServer->urls(), QList<QUrl>({QUrl::fromLocalFile(local + "/a.txt"),
                                             QUrl::fromLocalFile(local + "/b.txt")}));
    // Onto a folder, not onto a file.
    EXPECT_TRUE(panel->Model()->canDropMimeData(toServer.get(), Qt::CopyAction, -1, 0, in));
    EXPECT_FALSE(panel->Model()->canDropMimeData(toServer.get(), Qt::CopyAction, -1, 0,
                                                 panel->Model()->index(0, 0, in)));
    {
        testsupport::ModalAnswer<QMessageBox> replace(
            [](QMessageBox *box) { press(box, QMessageBox::YesToAll); });
        EXPECT_TRUE(panel->Model()->dropMimeData(toServer.get(), Qt::CopyAction, -1, 0, in));
        ASSERT_TRUE(waitLong([&] {
            return testsupport::readFile(root + "/in/a.txt") == "new a" &&
                   testsupport::readFile(root + "/in/b.txt") == "new b" &&
                   TFSAction::GetQueuedActions().isEmpty();
        }));
        EXPECT_EQ(replace.count, 1);
    }
    EXPECT_TRUE(QFile::exists(local + "/a.txt")); // a copy

    // A remote file moved into the local folder leaves the server.
    int c = childTexts(in).indexOf("c.txt");
    ASSERT_GE(c, 0);
    std::unique_ptr<QMimeData> toDisk(panel->Model()->mimeData({panel->Model()->index(c, 0, in)}));
    ASSERT_NE(toDisk, nullptr);
    EXPECT_FALSE(toDisk->hasUrls());
    EXPECT_TRUE(wsModel->dropMimeData(toDisk.get(), Qt::MoveAction, -1, 0, localRow));
    ASSERT_TRUE(waitLong([&] {
        return testsupport::readFile(local + "/c.txt") == "remote c" &&
               !QFile::exists(root + "/in/c.txt") && TFSAction::GetQueuedActions().isEmpty();
    }));
    ASSERT_TRUE(waitLong([&] { return wsChildren().contains("c.txt"); }));
    // An older drag's data finds nothing.
    std::unique_ptr<QMimeData> newer(wsModel->mimeData({wsModel->index(0, 0, localRow)}));
    EXPECT_FALSE(panel->Model()->canDropMimeData(toDisk.get(), Qt::CopyAction, -1, 0, in));
    workspace->CloseProject();
}

// The FTP/SFTP panel as the user first shows it, 300 pixels at the right: an account's
// file names read whole, one deep in its folders too; Size, Type and Date follow the
// name, each as wide as what it shows, and scroll in after it.
TEST_F(RemoteWindow, FileNamesReadWholeInTheNarrowPanel)
{
    QTemporaryDir serverRoot;
    const QString root = serverRoot.path();
    writeFile(root + "/www/assets/styles/print_layout.css", "p { color: black; }\n");
    writeFile(root + "/index.php", "<?php\n");
    const QString password = QUuid::createUuid().toString(QUuid::Id128);
    peers::FtpServer server;
    ASSERT_TRUE(server.start(root, "web", password)) << server.log().toStdString();
    TFSFtpSettings account =
        InitSettings("127.0.0.1", "web", password, server.port(), true, false, 0);
    account.Name = "Site";
    writeAccount(account, "/");
    form->show();
    form->findChild<QAction *>("MenuItemViewFTP")->trigger();
    auto *dock = form->findChild<QDockWidget *>("frmDockFTP_1");
    ASSERT_NE(dock, nullptr);
    form->resizeDocks({dock}, {300}, Qt::Horizontal);
    panel->LoadFtpConnections();
    QTreeView *tree = panel->Tree();
    QAbstractItemModel *model = panel->Model();
    const auto child = [&](const QModelIndex &parent, const QString &text) {
        for (int row = 0; row < model->rowCount(parent); ++row)
            if (model->index(row, 0, parent).data().toString() == text)
                return QPersistentModelIndex(model->index(row, 0, parent));
        return QPersistentModelIndex();
    };
    const QPersistentModelIndex top = model->index(0, 0);
    QPersistentModelIndex at = top;
    for (const char *name : {"www", "assets", "styles", "print_layout.css"}) {
        tree->expand(at);
        ASSERT_TRUE(waitLong([&] { return child(at, name).isValid(); }))
            << name << ": " << childTexts(at).join(',').toStdString();
        at = child(at, name);
    }
    EXPECT_LE(dock->width(), 300);
    // The columns follow the rows as they come.
    EXPECT_TRUE(testsupport::waitFor([&] { return testsupport::CutCell(tree, at).isEmpty(); }))
        << testsupport::CutCell(tree, at).toStdString();
    QHeaderView *header = tree->header();
    EXPECT_GE(header->sectionSize(0), tree->viewport()->width() / 2);
    const QPersistentModelIndex file = child(top, "index.php");
    for (const QPersistentModelIndex &row : {top, file})
        EXPECT_EQ(testsupport::CutCell(tree, row).toStdString(), "");
    for (int column = 1; column <= 3; ++column) {
        EXPECT_GE(header->sectionViewportPosition(column), header->sectionViewportPosition(0));
        EXPECT_EQ(testsupport::CutCell(tree, file.sibling(file.row(), column), false).toStdString(),
                  "")
            << column;
    }
    ASSERT_TRUE(waitLong([&] { return TFSAction::GetQueuedActions().isEmpty(); }));
}

// "New ..." > "File" in the panel creates the file on the server and opens it
// as a document; "Folder" creates a folder.
TEST_F(RemoteWindow, NewFileInThePanelOpensIt)
{
    QTemporaryDir serverRoot;
    const QString root = serverRoot.path();
    QDir().mkpath(root + "/www");
    const QString password = QUuid::createUuid().toString(QUuid::Id128);
    peers::FtpServer server;
    ASSERT_TRUE(server.start(root, "web", password)) << server.log().toStdString();
    TFSFtpSettings account =
        InitSettings("127.0.0.1", "web", password, server.port(), true, false, 0);
    account.Name = "New";
    writeAccount(account, "/www");
    panel->LoadFtpConnections();
    auto *frame = qobject_cast<TfrmProjectWorkspace *>(panel->Frame()->FrameWidget());
    ASSERT_NE(frame, nullptr);
    const QPersistentModelIndex top = panel->Model()->index(0, 0);
    panel->Tree()->setCurrentIndex(top);
    QStringList asked;
    frame->AskName = [&asked](const QString &caption, const QString &, const QString &text) {
        asked << caption + ":" + text;
        return caption == "Create file" ? QStringLiteral("made.php") : QStringLiteral("sub");
    };
    ASSERT_TRUE(frame->acNewFile->isEnabled());
    frame->acNewFile->trigger();
    frame->acNewDir->trigger();
    EXPECT_EQ(asked, QStringList({"Create file:Untitled.php", "Create folder:Untitled"}));
    ASSERT_TRUE(waitLong([&] {
        return form->ActiveDocument() &&
               form->ActiveDocument()->GetDocumentPath().endsWith("/www/made.php");
    }));
    EXPECT_TRUE(form->ActiveDocument()->GetDocumentPath().startsWith("ftp://"));
    EXPECT_TRUE(QFile::exists(root + "/www/made.php"));
    ASSERT_TRUE(waitLong([&] { return QFileInfo(root + "/www/sub").isDir(); }));
    ASSERT_TRUE(waitLong([&] { return TFSAction::GetQueuedActions().isEmpty(); }));
}

// The first SFTP contact asks in the window with the key's SHA-256
// fingerprint and length: Cancel fails the listing and keeps nothing, OK
// lists and keeps the key, and the next listing asks nothing.
TEST_F(RemoteWindow, SftpHostKeyQuestionInTheWindow)
{
    peers::SshServer server;
    QString work;
    ASSERT_NO_FATAL_FAILURE(startSshAccount(
        server,
        [](const QString &folder) {
            QDir().mkpath(folder + "/sub");
            writeFile(folder + "/x.php", "<?php echo 'sftp';\n");
        },
        work));
    const QString known = TFSFtpConnectionSFTP::KnownHostsFile("127.0.0.1");

    panel->LoadFtpConnections();
    QPersistentModelIndex top = panel->Model()->index(0, 0);
    QString asked;
    {
        testsupport::ModalAnswer<QMessageBox> refuse([&](QMessageBox *box) {
            asked = messageOf(box);
            press(box, QMessageBox::Cancel);
        });
        panel->Tree()->expand(top);
        ASSERT_TRUE(waitLong([&] { return refuse.count == 1; }));
        ASSERT_TRUE(waitLong([&] {
            return TFSAction::GetQueuedActions().size() == 1 &&
                   TFSAction::GetQueuedActions()[0]->GetState() == TFSAction::asFailed;
        }));
    }
    EXPECT_TRUE(asked.startsWith("The authenticity of server 127.0.0.1 can not be verified.\r\n"
                                 "Fingerprint for the key received from server: SHA256:"))
        << asked.toStdString();
    EXPECT_TRUE(asked.contains("Key length: 256 bits.")) << asked.toStdString();
    EXPECT_FALSE(QFile::exists(known));
    for (const IFSAction &a : TFSAction::GetQueuedActions())
        a->Remove();

    {
        testsupport::ModalAnswer<QMessageBox> accept(
            [](QMessageBox *box) { press(box, QMessageBox::Ok); });
        panel->LoadFtpConnections();
        top = panel->Model()->index(0, 0);
        panel->Tree()->setCurrentIndex(top);
        panel->ReloadFocused();
        ASSERT_TRUE(waitLong([&] { return childTexts(top).contains("x.php"); }))
            << childTexts(top).join(',').toStdString();
        EXPECT_EQ(accept.count, 1);
    }
    EXPECT_EQ(childTexts(top), QStringList({"sub", "x.php"}));
    EXPECT_TRUE(QFile::exists(known));

    // Asked once: the next listing is silent.
    testsupport::ModalAnswer<QMessageBox> none(
        [](QMessageBox *box) { press(box, QMessageBox::Cancel); });
    panel->ReloadFocused();
    ASSERT_TRUE(waitLong([&] { return TFSAction::GetQueuedActions().isEmpty(); }));
    EXPECT_EQ(none.count, 0);

    // "Change permission" in the panel, checked on the server's file.
    int row = childTexts(top).indexOf("x.php");
    panel->Tree()->setCurrentIndex(panel->Model()->index(row, 0, top));
    {
        testsupport::ModalAnswer<TPermissionDialog> permissions([](TPermissionDialog *d) {
            d->ModeEdit()->setText("640");
            d->accept();
        });
        panel->findChild<QAction *>("acCHMOD")->trigger();
        EXPECT_EQ(permissions.count, 1);
    }
    ASSERT_TRUE(waitLong([&] {
        return testsupport::run("stat", {"-c", "%a", work + "/x.php"}).out.trimmed() == "640";
    }));

    // An "sftp://" address opens over SFTP, its password from the account.
    form->OpenFile(
        QStringLiteral("sftp://%1@127.0.0.1:%2%3/x.php").arg(SshUser).arg(server.port()).arg(work));
    ASSERT_TRUE(waitLong([&] {
        return form->ActiveDocument() &&
               form->ActiveDocument()->EditMemo->allText() == "<?php echo 'sftp';\n";
    }));
}

// A server that stops answering after the panel listed it: the next reload ends in the task
// list with the time-out instead of waiting until the connection ends, and a reload once the
// server answers again lists the folder over a new session.
TEST_F(RemoteWindow, SftpServerSilentMidSessionShowsATimeOut)
{
    // Short, for the reload that meets the silent server only: the account's first listing
    // runs under the usual one. The fixture gives the program's own back.
    const int timeout = qMax(1, testsupport::scaled(2000) / 1000);
    const int normalTimeout = TFSFtpConnectionSFTP::Timeout();
    peers::SshServer server;
    QString work;
    ASSERT_NO_FATAL_FAILURE(startSshAccount(
        server, [](const QString &folder) { writeFile(folder + "/x.php", "<?php\n"); }, work));
    testsupport::ModalAnswer<QMessageBox> acceptKey(
        [](QMessageBox *box) { press(box, QMessageBox::Ok); });
    panel->LoadFtpConnections();
    const QPersistentModelIndex top = panel->Model()->index(0, 0);
    panel->Tree()->setCurrentIndex(top);
    panel->Tree()->expand(top);
    ASSERT_TRUE(waitLong([&] { return childTexts(top).contains("x.php"); }))
        << childTexts(top).join(',').toStdString();
    ASSERT_TRUE(waitLong([&] { return TFSAction::GetQueuedActions().isEmpty(); }));

    auto signalSessions = [&](int signal) {
        for (qint64 pid : server.sessionProcesses())
            ::kill(pid_t(pid), signal);
    };
    TFSFtpConnectionSFTP::SetTimeout(timeout);
    signalSessions(SIGSTOP);
    QElapsedTimer clock;
    clock.start();
    panel->ReloadFocused();
    ASSERT_TRUE(waitLong([&] {
        return TFSAction::GetQueuedActions().size() == 1 &&
               TFSAction::GetQueuedActions()[0]->GetState() == TFSAction::asFailed;
    }));
    // The short time-out, not the usual one; how much later than it depends on the load.
    EXPECT_LT(clock.elapsed(), normalTimeout * 1000);
    const QString message = TFSAction::GetQueuedActions()[0]->GetErrorMessage();
    EXPECT_TRUE(message.endsWith("failed: the server did not answer in time"))
        << message.toStdString();
    for (const IFSAction &a : TFSAction::GetQueuedActions())
        a->Remove();

    TFSFtpConnectionSFTP::SetTimeout(normalTimeout);
    signalSessions(SIGKILL);
    writeFile(work + "/y.php", "<?php\n");
    panel->ReloadFocused();
    ASSERT_TRUE(waitLong([&] { return childTexts(top).contains("y.php"); }))
        << childTexts(top).join(',').toStdString();
    EXPECT_EQ(acceptKey.count, 1);
}

// A key generated in the key manager (reached from the account editor's "..."
// button) logs into sshd; ssh-keygen reads its exports and shows the same
// SHA-256 fingerprint; deleting the server key brings the host-key question
// back.
TEST_F(RemoteWindow, KeyManagerKeysLogIn)
{
    const QString user = SshUser;
    ASSERT_FALSE(peers::ensureTestUser(user).isEmpty());
    peers::SshServer server;
    const QString work = server.folder() + "/keyed";
    writeFile(work + "/k.txt", "k");
    testsupport::run("chown", {"-R", user, work});
    ASSERT_TRUE(server.start()) << server.log().toStdString();
    const QString pub = dir.path() + "/deploy.pub";
    const QString priv = dir.path() + "/deploy.key";
    QString shown;

    auto inKeyManager = [&](TFrmSSHKeyManager *m) {
        EXPECT_EQ(m->windowTitle(), "Key manager");
        m->findChild<QPushButton *>("btNew")->click();
        EXPECT_EQ(m->List()->currentItem()->text(), "key1");
        m->findChild<QLineEdit *>("edKeyName")->setText("deploy");
        emit m->findChild<QLineEdit *>("edKeyName")->editingFinished();
        m->findChild<QComboBox *>("cbAlgorithm")->setCurrentText("ED25519");
        m->findChild<QPushButton *>("btGenerate")->click();
        EXPECT_EQ(m->List()->currentItem()->text(), "deploy");
        shown = m->findChild<QLineEdit *>("edFingerPrint")->text();
        for (const auto &[button, file] :
             {std::pair{"btExportPublic", pub}, {"btExportPrivate", priv}}) {
            testsupport::ModalAnswer<QFileDialog> save(
                [file = file](QFileDialog *d) { testsupport::chooseFile(d, file); });
            m->findChild<QPushButton *>(button)->click();
            EXPECT_EQ(save.count, 1) << button;
        }
        m->accept();
    };
    {
        testsupport::ModalAnswer<TDlgFtpOverview> manager([&](TDlgFtpOverview *d) {
            testsupport::ModalAnswer<TFrmFtpProperties> editor([&](TFrmFtpProperties *p) {
                p->findChild<QTabWidget *>("pcFTPType")->setCurrentIndex(2);
                testsupport::ModalAnswer<TFrmSSHKeyManager> keys(inKeyManager);
                p->findChild<QToolButton *>("btnSFTPPKManagePrivateKeys")->click();
                EXPECT_EQ(keys.count, 1);
                p->findChild<QLineEdit *>("edtFTPName")->setText("Keyed");
                p->findChild<QLineEdit *>("edtSFTPPKHost")->setText("127.0.0.1");
                p->findChild<QLineEdit *>("edtSFTPPKPort")->setText(QString::number(server.port()));
                p->findChild<QLineEdit *>("edtSFTPPKUsername")->setText(user);
                p->findChild<QComboBox *>("edtSFTPPKPrivateKey")->setEditText("deploy");
                p->findChild<QLineEdit *>("ePath")->setText(work);
                p->accept();
            });
            d->findChild<QPushButton *>("btnNew")->click();
            EXPECT_EQ(editor.count, 1);
            d->List()->setCurrentRow(0);
            d->findChild<QPushButton *>("btnConnect")->click();
        });
        form->Action("btn_tools_ftp")->trigger();
        EXPECT_EQ(manager.count, 1);
    }
    EXPECT_TRUE(shown.startsWith("SHA256:")) << shown.toStdString();
    const auto listed = testsupport::run("ssh-keygen", {"-l", "-f", pub});
    EXPECT_TRUE(listed.out.contains(shown.toUtf8())) << listed.out.toStdString();
    EXPECT_EQ(testsupport::run("ssh-keygen", {"-y", "-f", priv}).exitCode, 0);
    EXPECT_EQ(testsupport::run("stat", {"-c", "%a", priv}).out.trimmed(), "600");
    {
        QFile authorized(server.folder() + "/authorized_keys");
        ASSERT_TRUE(authorized.open(QIODevice::Append));
        authorized.write(testsupport::readFile(pub));
    }

    // The panel shows only the new account; the first contact asks once.
    ASSERT_EQ(panel->ShownAccount(), 0);
    const QPersistentModelIndex top = panel->Model()->index(0, 0);
    EXPECT_EQ(top.data().toString(), "Keyed (" + work + ")");
    {
        testsupport::ModalAnswer<QMessageBox> accept(
            [](QMessageBox *box) { press(box, QMessageBox::Ok); });
        panel->Tree()->expand(top);
        ASSERT_TRUE(waitLong([&] { return childTexts(top) == QStringList({"k.txt"}); }))
            << childTexts(top).join(',').toStdString();
        EXPECT_EQ(accept.count, 1);
    }

    // Deleting the server key in the manager: the next connection asks again.
    {
        testsupport::ModalAnswer<TFrmSSHKeyManager> keys([](TFrmSSHKeyManager *m) {
            m->Select("127.0.0.1 (server)");
            testsupport::ModalAnswer<QMessageBox> yes(
                [](QMessageBox *box) { press(box, QMessageBox::Yes); });
            m->findChild<QPushButton *>("btDelete")->click();
            EXPECT_EQ(yes.count, 1);
            m->accept();
        });
        TFrmFtpProperties::ManageKeys(form.get());
        EXPECT_EQ(keys.count, 1);
    }
    EXPECT_FALSE(QFile::exists(TFSFtpConnectionSFTP::KnownHostsFile("127.0.0.1")));
    TFSFtpSettings fresh =
        InitSettings("127.0.0.1", user, "", server.port(), true, false, TFSFtpSettings::ctSftpKey);
    fresh.PrivateKey = "deploy";
    fresh.Password = "other"; // a new connection, not the open one
    IFSDirectoryItem again = TFSFtpDirectoryItem::GetItem(fresh, work);
    testsupport::ModalAnswer<QMessageBox> asked(
        [](QMessageBox *box) { press(box, QMessageBox::Cancel); });
    again->Reload();
    ASSERT_TRUE(waitLong([&] { return asked.count == 1; }));
}

// An FTPS account against a server that refuses clear-text logins: the
// self-signed certificate is shown once in the window with its SHA-256
// fingerprint, the accepted one is pinned, and a changed one is refused
// without a question. (The login and folder change run on the control
// connection.)
TEST_F(RemoteWindow, TlsAccountAsksOnceAboutItsCertificate)
{
    QTemporaryDir serverRoot;
    const QString pem = dir.path() + "/server.pem";
    ASSERT_TRUE(peers::makeCertificate(pem));
    const QString password = QUuid::createUuid().toString(QUuid::Id128);
    peers::FtpServer server;
    server.tlsCertificate = pem;
    ASSERT_TRUE(server.start(serverRoot.path(), "web", password)) << server.log().toStdString();
    TFSFtpSettings account = InitSettings("127.0.0.1", "web", password, server.port(), true, false,
                                          TFSFtpSettings::ctFtp);
    // Without TLS the server refuses the login.
    EXPECT_THROW(TFSRemoteConnection::GetConnection(account)->Connect(), EFSError);

    account.Tls = true;
    QString asked;
    {
        testsupport::ModalAnswer<QMessageBox> accept([&](QMessageBox *box) {
            asked = messageOf(box);
            press(box, QMessageBox::Ok);
        });
        EXPECT_TRUE(TFSRemoteConnection::GetConnection(account)->Connect());
        EXPECT_EQ(accept.count, 1);
    }
    const QByteArray digest = testsupport::run("openssl", {"x509", "-in", pem + ".crt", "-noout",
                                                           "-fingerprint", "-sha256"})
                                  .out.trimmed()
                                  .split('=')
                                  .last();
    EXPECT_TRUE(asked.startsWith("The TLS certificate of server 127.0.0.1 can not be verified: "))
        << asked.toStdString();
    EXPECT_TRUE(asked.contains("Fingerprint (SHA-256): " + QString::fromLatin1(digest) + "."))
        << asked.toStdString() << " / " << digest.data();
    const QString pin = TFSFtpConnectionFTP::CertificatePinFile("127.0.0.1", account.Port);
    EXPECT_EQ(testsupport::run("stat", {"-c", "%a", pin}).out.trimmed(), "600");

    // Pinned: a new connection asks nothing.
    TFSFtpSettings second = account;
    second.ShowHiddenFiles = true; // not the open connection
    {
        testsupport::ModalAnswer<QMessageBox> none(
            [](QMessageBox *box) { press(box, QMessageBox::Ok); });
        EXPECT_TRUE(TFSRemoteConnection::GetConnection(second)->Connect());
        EXPECT_EQ(none.count, 0);
    }

    // A new certificate on the same server and port: refused, nothing asked.
    const quint16 port = server.port();
    server.stop();
    ASSERT_TRUE(peers::makeCertificate(pem));
    ASSERT_TRUE(server.start(serverRoot.path(), "web", password));
    QFile::rename(pin, TFSFtpConnectionFTP::CertificatePinFile("127.0.0.1", server.port()));
    TFSFtpSettings changed = account;
    changed.Port = server.port();
    testsupport::ModalAnswer<QMessageBox> none(
        [](QMessageBox *box) { press(box, QMessageBox::Ok); });
    try {
        TFSRemoteConnection::GetConnection(changed)->Connect();
        ADD_FAILURE() << "a changed certificate was accepted";
    } catch (const EFSError &e) {
        EXPECT_TRUE(e.Message().contains("has changed")) << e.Message().toStdString();
    }
    EXPECT_EQ(none.count, 0);
    EXPECT_NE(port, 0);
}

// A TLS account's document opens from its "ftp://" address against a server
// that refuses clear-text logins and clear-text data: one certificate
// question, then the listing, the download and the save all run over TLS.
TEST_F(RemoteWindow, TlsAccountDocumentOpensAndSaves)
{
    QTemporaryDir serverRoot;
    const QString root = serverRoot.path();
    writeFile(root + "/site/page.php", "<?php // over tls\n");
    const QString pem = dir.path() + "/server.pem";
    ASSERT_TRUE(peers::makeCertificate(pem));
    const QString password = QUuid::createUuid().toString(QUuid::Id128);
    peers::FtpServer server;
    server.tlsCertificate = pem;
    ASSERT_TRUE(server.start(root, "web", password)) << server.log().toStdString();
    TFSFtpSettings account =
        InitSettings("127.0.0.1", "web", password, server.port(), true, false, 0);
    account.Name = "Secure";
    account.Tls = true;
    writeAccount(account, "/site");

    const QString address =
        QStringLiteral("ftp://web@127.0.0.1:%1/site/page.php").arg(server.port());
    testsupport::ModalAnswer<QMessageBox> certificate([](QMessageBox *box) {
        EXPECT_TRUE(messageOf(box).startsWith("The TLS certificate of server 127.0.0.1"))
            << messageOf(box).toStdString();
        press(box, QMessageBox::Ok);
    });
    form->OpenFile(address);
    ASSERT_TRUE(waitLong([&] { return certificate.count == 1; })) << server.log().toStdString();
    // Any further box is a failure shown by the window: noted and closed, so the test
    // ends instead of waiting on it.
    QString failure;
    testsupport::ModalAnswer<QMessageBox> error([&](QMessageBox *box) {
        failure = messageOf(box);
        box->close();
    });
    ASSERT_TRUE(waitLong([&] {
        TMainChildForm *doc = form->ActiveDocument();
        return error.count || (doc && doc->EditMemo->allText() == "<?php // over tls\n");
    }));
    ASSERT_EQ(error.count, 0) << failure.toStdString() << server.log().toStdString();
    TMainChildForm *doc = form->ActiveDocument();
    EXPECT_EQ(doc->GetDocumentPath(), address);

    doc->EditMemo->setAllText("<?php // saved over tls\n");
    doc->actSave();
    ASSERT_TRUE(waitLong([&] {
        return error.count ||
               (doc->PendingSaves == 0 &&
                testsupport::readFile(root + "/site/page.php") == "<?php // saved over tls\n");
    }));
    ASSERT_EQ(error.count, 0) << failure.toStdString() << server.log().toStdString();
    // The panel lists the account's folder over the same protected data connections.
    panel->LoadFtpConnections();
    const QPersistentModelIndex top = panel->Model()->index(0, 0);
    EXPECT_EQ(top.data().toString(), "Secure (/site)");
    panel->Tree()->expand(top);
    ASSERT_TRUE(waitLong([&] { return childTexts(top) == QStringList{"page.php"}; }))
        << childTexts(top).join(',').toStdString();
    EXPECT_EQ(certificate.count, 1);
}

// A hung FUSE mount (sshfs stopped with SIGSTOP) never stops the window: its
// folder is made and shown with the placeholder, and files dropped from it on
// the FTP panel are accepted, while nothing on the mount answers; once it
// answers again the folder lists and the files reach the server.
TEST_F(RemoteWindow, FrozenMountLeavesTheWindowResponsive)
{
    QTemporaryDir served;
    writeFile(served.path() + "/page.php", "<?php // on the mount\n");
    writeFile(served.path() + "/lib/a.php", "<?php // a\n");
    const QString point = dir.path() + "/mnt";
    ASSERT_TRUE(QDir().mkpath(point));
    RemoteWindowFuseMount mount;
    const QString why = mount.Mount(served.path(), point, dir.path());
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(QFile::exists(point + "/page.php"));

    QTemporaryDir serverRoot;
    const QString password = QUuid::createUuid().toString(QUuid::Id128);
    peers::FtpServer server;
    ASSERT_TRUE(server.start(serverRoot.path(), "web", password)) << server.log().toStdString();
    TFSFtpSettings account =
        InitSettings("127.0.0.1", "web", password, server.port(), true, false, 0);
    account.Name = "Target";
    writeAccount(account, "/");
    panel->LoadFtpConnections();
    const QPersistentModelIndex top = panel->Model()->index(0, 0);
    panel->Tree()->expand(top);
    ASSERT_TRUE(waitLong([&] { return childTexts(top).isEmpty(); }));

    mount.Freeze();
    RemoteWindowWatchdog watchdog(mount, 20);
    // The mount's folder in a view: made without asking the mount, placeholder shown.
    TFSItemModel model;
    QTreeView view;
    view.setModel(&model);
    view.show();
    const IFSDirectoryItem folder = TFSLocalDirectoryItem::GetItem(point, 2);
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->IsAsync());
    const QModelIndex shown = model.AddRootItem(folder);
    EXPECT_TRUE(model.hasChildren(shown));
    ASSERT_TRUE(model.canFetchMore(shown));
    model.fetchMore(shown);
    view.expand(shown);
    EXPECT_EQ(model.rowCount(shown), 1);
    EXPECT_EQ(model.index(0, 0, shown).data().toString(), LoadingItem()->GetCaption());
    // Dropped from the file manager onto the panel's account.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(point + "/page.php"), QUrl::fromLocalFile(point + "/lib")});
    EXPECT_TRUE(panel->Model()->dropMimeData(&data, Qt::CopyAction, -1, 0, top));
    // The window goes on handling events meanwhile.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    ASSERT_TRUE(testsupport::waitFor([&] { return ticks >= 10; }));
    watchdog.Stop();
    EXPECT_FALSE(watchdog.Fired) << "the main thread waited for the frozen mount";

    mount.Thaw();
    ASSERT_TRUE(waitLong([&] { return model.rowCount(shown) == 2; }));
    EXPECT_EQ(model.index(0, 0, shown).data().toString(), "lib");
    EXPECT_EQ(model.index(1, 0, shown).data().toString(), "page.php");
    ASSERT_TRUE(waitLong([&] {
        return testsupport::readFile(serverRoot.path() + "/lib/a.php") == "<?php // a\n" &&
               testsupport::readFile(serverRoot.path() + "/page.php") == "<?php // on the mount\n";
    })) << server.log().toStdString();
}

} // namespace
