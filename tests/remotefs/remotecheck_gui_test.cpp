// The check an upload makes before it writes a remote file, against real FTP and
// SSH servers on loopback and a server that accepts and never answers.

#include "fstesthelpers.h"
#include "remotepeers.h"

#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "remotefs/fsftpconnectionsftp.h"
#include "remotefs/fsftpsettings.h"
#include "remotefs/ui/frmftpproperties.h"
#include "remotefs/ui/frmprocessing.h"
#include "remotefs/ui/registerremotefspart.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kCheckFtpUser = QStringLiteral("velm");
const QString kCheckFtpPassword = QStringLiteral("check-pw");
const QString kCheckSftpUser = QStringLiteral("velmorasftp");

// Accepts connections and never says a word.
class CheckSilentPeer
{
public:
    bool start()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                m_held.append(socket);
        });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
    QList<QTcpSocket *> m_held;
};

// What one check saw of its window.
struct CheckRun
{
    int code = -1;
    int shown = 0;
    qint64 shownAfterMs = -1;
    QString title;
    QString message;
    bool survivedEscape = false;
};

// Runs a check; when its window shows, it waits until ready() holds for the window,
// then closes it with the title bar's button. Without ready, a window that reports a
// failure is closed, so an unexpected failure ends the check rather than waiting for a
// user.
CheckRun runRemoteCheck(const QString &path, const TFSFtpSettings &account,
                        std::function<bool(TfrmProcessing &)> ready = {})
{
    if (!ready)
        ready = [](TfrmProcessing &window) {
            return window.ResultCode() == TfrmProcessing::crFailed;
        };
    CheckRun run;
    QElapsedTimer clock;
    QWidget parent;
    TfrmProcessing::OnShown = [&](TfrmProcessing &window) {
        ++run.shown;
        run.shownAfterMs = clock.elapsed();
        run.title = window.windowTitle();
        QTest::keyClick(&window, Qt::Key_Escape);
        run.survivedEscape = window.isVisible();
        auto *poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, &window, [&window, &run, ready, poll] {
            if (!ready(window))
                return;
            poll->stop();
            run.message = window.Message();
            window.close();
        });
        poll->start(10);
    };
    clock.start();
    run.code = TfrmProcessing::CheckRemoteFile(path, account, &parent);
    TfrmProcessing::OnShown = nullptr;
    return run;
}

class RemoteCheckFtp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::writeFile(root.filePath("site/exists.php"), "<?php\n");
        QDir().mkpath(root.filePath("site/folder.php"));
        ASSERT_TRUE(server.start(root.path(), kCheckFtpUser, kCheckFtpPassword))
            << server.log().toStdString();
    }
    TFSFtpSettings account() const
    {
        return InitSettings("127.0.0.1", kCheckFtpUser, kCheckFtpPassword, server.port(), true,
                            false, 0);
    }

    QTemporaryDir root;
    peers::FtpServer server;
};

class RemoteCheckSftp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        password = peers::ensureTestUser(kCheckSftpUser);
        ASSERT_FALSE(password.isEmpty());
        ASSERT_TRUE(keys.isValid());
        TFSFtpConnectionSFTP::SetKeyStoreFolder(keys.path() + "/Keys");
        work = server.folder() + "/check";
        testsupport::writeFile(work + "/exists.php", "<?php\n");
        QDir().mkpath(work + "/folder.php");
        testsupport::run("chown", {"-R", kCheckSftpUser, work});
        ASSERT_TRUE(server.start()) << server.log().toStdString();
    }
    void TearDown() override { TFSFtpConnectionSFTP::SetKeyStoreFolder(QString()); }
    TFSFtpSettings account() const
    {
        return InitSettings("127.0.0.1", kCheckSftpUser, password, server.port(), true, false,
                            TFSFtpSettings::ctSftpPassword);
    }

    QString password;
    QTemporaryDir keys;
    fstest::ScaledSftpTimeout timeouts;
    peers::SshServer server;
    QString work;
};

bool remoteCheckFailed(TfrmProcessing &window)
{
    return window.ResultCode() == TfrmProcessing::crFailed;
}

} // namespace

// 2 for a file, 3 for an absent name and for a folder's name, 1 for a folder the
// server does not have once the user closes the window; the folder is listed again at
// every check, so a file that appeared since is seen.
TEST_F(RemoteCheckFtp, CodesForFilesFoldersAndFailures)
{
    const struct
    {
        const char *path;
        int code;
    } cases[] = {
        {"/site/exists.php", TfrmProcessing::crExists},
        {"/site/absent.php", TfrmProcessing::crAbsent},
        {"/site/folder.php", TfrmProcessing::crAbsent},
        {"site/exists.php", TfrmProcessing::crExists},
    };
    for (const auto &c : cases)
        EXPECT_EQ(runRemoteCheck(c.path, account()).code, c.code) << c.path;

    testsupport::writeFile(root.filePath("site/absent.php"), "new\n");
    EXPECT_EQ(runRemoteCheck("/site/absent.php", account()).code, TfrmProcessing::crExists);

    const CheckRun failed = runRemoteCheck("/nowhere/x.php", account(), remoteCheckFailed);
    EXPECT_EQ(failed.code, TfrmProcessing::crFailed);
    EXPECT_EQ(failed.shown, 1);
    EXPECT_NE(failed.message, "Please wait...");
    EXPECT_FALSE(failed.message.isEmpty());
}

TEST_F(RemoteCheckSftp, CodesForFilesFoldersAndFailures)
{
    // The server's new host key is accepted once.
    fstest::ScriptedPrompt prompt({IFSUserPrompt::Ok});
    EXPECT_EQ(runRemoteCheck(work + "/exists.php", account()).code, TfrmProcessing::crExists);
    EXPECT_EQ(runRemoteCheck(work + "/absent.php", account()).code, TfrmProcessing::crAbsent);
    EXPECT_EQ(runRemoteCheck(work + "/folder.php", account()).code, TfrmProcessing::crAbsent);
    testsupport::writeFile(work + "/absent.php", "new\n");
    EXPECT_EQ(runRemoteCheck(work + "/absent.php", account()).code, TfrmProcessing::crExists);

    const CheckRun failed = runRemoteCheck(work + "/nowhere/x.php", account(), remoteCheckFailed);
    EXPECT_EQ(failed.code, TfrmProcessing::crFailed);
    EXPECT_EQ(failed.shown, 1);
    EXPECT_LE(prompt.asked.size(), 1);
}

// A listing that does not end: "Processing..." shows only after its delay, Esc does not
// close it, and closing it gives up the check with 0, on either protocol.
TEST(RemoteCheckSilentServer, WindowShowsLateAndClosingGivesUp)
{
    CheckSilentPeer peer;
    ASSERT_TRUE(peer.start());
    for (const uint8_t type : {uint8_t(0), uint8_t(TFSFtpSettings::ctSftpPassword)}) {
        const TFSFtpSettings account =
            InitSettings("127.0.0.1", "nobody", "pw", peer.port(), true, false, type);
        const CheckRun run =
            runRemoteCheck("/a/b.php", account, [](TfrmProcessing &) { return true; });
        EXPECT_EQ(run.code, TfrmProcessing::crClosed) << int(type);
        EXPECT_EQ(run.shown, 1);
        EXPECT_GE(run.shownAfterMs, TfrmProcessing::ShowDelayMs);
        EXPECT_EQ(run.title, "Processing...");
        EXPECT_EQ(run.message, "Please wait...");
        EXPECT_TRUE(run.survivedEscape);
    }
}

// "Save to FTP/SFTP" in the main window checks the target first: given up in the
// "Processing..." window, nothing is asked, written or renamed.
TEST(RemoteCheckSilentServer, SaveToFtpGivesUpWithTheWindow)
{
    CheckSilentPeer peer;
    ASSERT_TRUE(peer.start());
    QTemporaryDir dir;
    auto form = std::make_unique<TMainForm>(dir.path());
    RegisterRemoteFsPart(*form);
    form->Create({});
    const QString local = dir.filePath("doc.php");
    testsupport::writeFile(local, "<?php // local\n");
    form->OpenFile(local);
    ASSERT_TRUE(testsupport::waitFor([&] { return form->ActiveDocument() != nullptr; }));

    int accounts = 0;
    int questions = 0;
    int shown = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *d = qobject_cast<TFrmFtpProperties *>(modal)) {
            ++accounts;
            d->findChild<QTabWidget *>("pcFTPType")->setCurrentIndex(0);
            d->findChild<QLineEdit *>("edtFTPHost")->setText("127.0.0.1");
            d->findChild<QLineEdit *>("edtFTPPort")->setText(QString::number(peer.port()));
            d->findChild<QLineEdit *>("edtFTPUsername")->setText("nobody");
            d->findChild<QLineEdit *>("edtFTPPassword")->setText("pw");
            d->findChild<QLineEdit *>("ePath")->setText("/www");
            d->accept();
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            ++questions;
            box->reject();
        }
    });
    answer.start(20);
    TfrmProcessing::OnShown = [&](TfrmProcessing &window) {
        ++shown;
        window.close();
    };
    form->Action("btn_menu_ftp_upload_file")->trigger();
    TfrmProcessing::OnShown = nullptr;
    answer.stop();
    EXPECT_EQ(accounts, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(form->ActiveDocument()->GetDocumentPath(), local);
    form.reset();
}
