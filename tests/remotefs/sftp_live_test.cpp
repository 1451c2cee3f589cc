#include "fstesthelpers.h"
#include "remotepeers.h"

#include "remotefs/fsactiondragdrop.h"
#include "remotefs/fsactionkinds.h"
#include "remotefs/fserror.h"
#include "remotefs/fsftpconnectionsftp.h"
#include "remotefs/fsftpdirectoryitem.h"
#include "remotefs/fsftpfileitem.h"
#include "remotefs/fslocaldirectoryitem.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <signal.h>

namespace {

const QString SftpUser = QStringLiteral("velmorasftp");

QString sftpStatMode(const QString &path)
{
    return QString::fromUtf8(testsupport::run("stat", {"-c", "%a", path}).out.trimmed());
}

class SftpLive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        password = peers::ensureTestUser(SftpUser);
        ASSERT_FALSE(password.isEmpty());
        ASSERT_TRUE(keys.isValid());
        TFSFtpConnectionSFTP::SetKeyStoreFolder(keys.path() + "/Keys");
        // The user's files live in a folder it owns.
        work = server.folder() + "/data";
        QDir().mkpath(work);
        testsupport::run("chown", {SftpUser, work});
        ASSERT_TRUE(server.start()) << server.log().toStdString();
    }

    void TearDown() override { TFSFtpConnectionSFTP::SetKeyStoreFolder(QString()); }

    TFSFtpSettings settings(const QString &pw)
    {
        return InitSettings("127.0.0.1", SftpUser, pw, server.port(), true, false,
                            TFSFtpSettings::ctSftpPassword);
    }

    IFSActionReload list(const IFSDirectoryItem &folder)
    {
        fstest::Ended ended;
        IFSActionReload reload = folder->Reload(ended.handler());
        EXPECT_TRUE(ended.wait(60000));
        return reload;
    }

    // Stops (SIGSTOP), continues (SIGCONT) or ends (SIGKILL) the server's processes of
    // every open session.
    void signalSessions(int signal)
    {
        for (qint64 pid : server.sessionProcesses())
            ::kill(pid_t(pid), signal);
    }

    QString password;
    QTemporaryDir keys;
    fstest::ScaledSftpTimeout timeouts;
    // The time-out the fixture set; a test shortens it only for the step where the server
    // goes silent, so that a connection start slowed by a loaded machine is not cut.
    const int normalTimeout = TFSFtpConnectionSFTP::Timeout();
    peers::SshServer server;
    QString work;
};

TEST_F(SftpLive, UnknownKeyIsAskedWithItsFingerprintAndKeptOnlyWhenAccepted)
{
    IFSDirectoryItem folder = TFSFtpDirectoryItem::GetItem(settings(password), work);
    const QString known = TFSFtpConnectionSFTP::KnownHostsFile("127.0.0.1");
    {
        fstest::ScriptedPrompt prompt({IFSUserPrompt::Cancel});
        IFSActionReload refused = list(folder);
        EXPECT_EQ(refused->GetState(), TFSAction::asFailed);
        ASSERT_EQ(prompt.asked.size(), 1);
        EXPECT_TRUE(prompt.asked[0].startsWith(
            "The authenticity of server 127.0.0.1 can not be verified.\r\n"
            "Fingerprint for the key received from server: SHA256:"));
        EXPECT_TRUE(prompt.asked[0].contains("Key length: 256 bits."));
        EXPECT_FALSE(QFile::exists(known));
        refused->Remove();
    }
    {
        fstest::ScriptedPrompt prompt({IFSUserPrompt::Ok});
        IFSActionReload accepted = list(folder);
        ASSERT_EQ(accepted->GetState(), TFSAction::asDone)
            << accepted->GetErrorMessage().toStdString();
        EXPECT_EQ(prompt.asked.size(), 1);
        ASSERT_TRUE(QFile::exists(known));
        EXPECT_EQ(sftpStatMode(known), "600");
        EXPECT_EQ(sftpStatMode(keys.path() + "/Keys"), "700");
    }
    // A later connection (a new one: other settings object, same server key) asks nothing.
    fstest::ScriptedPrompt prompt;
    TFSFtpSettings other = settings(password);
    other.Name = "renamed";
    IFSDirectoryItem again = TFSFtpDirectoryItem::GetItem(other, work + "/");
    EXPECT_EQ(again, folder); // same account: same connection and item
    server.stop();
    ASSERT_TRUE(server.start(true)); // the server now shows a new key
    // The dropped session is noticed and opened again, which meets the new key.
    IFSDirectoryItem third = TFSFtpDirectoryItem::GetItem(settings(password), work);
    IFSActionReload changed = list(third);
    EXPECT_EQ(changed->GetState(), TFSAction::asFailed);
    EXPECT_TRUE(changed->GetErrorMessage().contains("has changed"))
        << changed->GetErrorMessage().toStdString();
    EXPECT_TRUE(prompt.asked.isEmpty());
    changed->Remove();
}

TEST_F(SftpLive, FilesAndFoldersThroughPasswordAndKeyLogins)
{
    fstest::ScriptedPrompt prompt({IFSUserPrompt::Ok});
    const QString key = server.makeUserKey("user_key");
    TFSFtpSettings byKey = settings(QString());
    byKey.ConnectionType = TFSFtpSettings::ctSftpKey;
    byKey.PrivateKey = key;
    for (const TFSFtpSettings &s : {settings(password), byKey}) {
        SCOPED_TRACE(s.ConnectionType == TFSFtpSettings::ctSftpKey ? "key" : "password");
        const QString sub = work + (s.ConnectionType == TFSFtpSettings::ctSftpKey ? "/k" : "/p");
        QDir().mkpath(sub);
        testsupport::run("chown", {SftpUser, sub});
        fstest::writeFile(sub + "/index.php", "<?php echo 1;");
        testsupport::run("chown", {SftpUser, sub + "/index.php"});
        IFSDirectoryItem folder = TFSFtpDirectoryItem::GetItem(s, sub);
        IFSActionReload reload = list(folder);
        ASSERT_EQ(reload->GetState(), TFSAction::asDone) << reload->GetErrorMessage().toStdString();
        ASSERT_EQ(folder->GetCount(), 1);
        IFSFileBase index = folder->FindChild("index.php");
        ASSERT_TRUE(index);
        auto remote = FtpFileBaseOf(index);
        EXPECT_TRUE(remote->HasPermissions());
        EXPECT_TRUE(index->GetAttributesText().contains(SftpUser))
            << index->GetAttributesText().toStdString();

        QByteArray content(10 * 1024 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < content.size(); ++i)
            content[i] = char((i * 29 + (i >> 9)) & 0xff);
        IFSFileItem big = TFSFtpFileItem::GetItem(s, sub + "/big.bin");
        fstest::Ended saved;
        IFSActionSaveStream save = big->SaveStream(content, saved.handler());
        ASSERT_TRUE(saved.wait(120000));
        ASSERT_EQ(save->GetState(), TFSAction::asDone) << save->GetErrorMessage().toStdString();
        EXPECT_TRUE(testsupport::readFile(sub + "/big.bin") == content);
        fstest::Ended loaded;
        IFSActionLoadStream load = big->LoadStream(loaded.handler());
        ASSERT_TRUE(loaded.wait(120000));
        ASSERT_EQ(load->GetState(), TFSAction::asDone) << load->GetErrorMessage().toStdString();
        EXPECT_TRUE(load->GetStream() == content);

        fstest::Ended renamed;
        IFSActionRename rename = index->Rename("home.php", renamed.handler());
        ASSERT_TRUE(renamed.wait());
        ASSERT_EQ(rename->GetState(), TFSAction::asDone) << rename->GetErrorMessage().toStdString();
        EXPECT_TRUE(QFile::exists(sub + "/home.php"));

        fstest::Ended changed;
        auto chmod = remote->SetMode(604, changed.handler());
        ASSERT_TRUE(changed.wait());
        ASSERT_EQ(chmod->GetState(), TFSAction::asDone) << chmod->GetErrorMessage().toStdString();
        EXPECT_EQ(sftpStatMode(sub + "/home.php"), "604");

        fstest::Ended made;
        IFSActionCreateDirectory mkdir = folder->CreateDirectory("img", made.handler());
        ASSERT_TRUE(made.wait());
        ASSERT_EQ(mkdir->GetState(), TFSAction::asDone) << mkdir->GetErrorMessage().toStdString();
        EXPECT_TRUE(QFileInfo(sub + "/img").isDir());
        fstest::Ended removed;
        IFSActionDeleteChild rmdir =
            folder->DeleteChild(folder->IndexOf(mkdir->GetCreatedItem()), removed.handler());
        ASSERT_TRUE(removed.wait());
        EXPECT_EQ(rmdir->GetState(), TFSAction::asDone) << rmdir->GetErrorMessage().toStdString();
        EXPECT_FALSE(QFileInfo::exists(sub + "/img"));
        fstest::Ended deleted;
        IFSActionDeleteChild del = folder->DeleteChild(folder->IndexOf(index), deleted.handler());
        ASSERT_TRUE(deleted.wait());
        EXPECT_EQ(del->GetState(), TFSAction::asDone) << del->GetErrorMessage().toStdString();
        EXPECT_FALSE(QFile::exists(sub + "/home.php"));
    }
    EXPECT_LE(prompt.asked.size(), 1);
    // No transfer file is left behind.
    EXPECT_TRUE(QDir(QDir::tempPath()).entryList({"*_velm_SFTP.bin"}).isEmpty());
}

TEST_F(SftpLive, WrongPasswordIsRefused)
{
    fstest::ScriptedPrompt prompt({IFSUserPrompt::Ok});
    IFSDirectoryItem folder = TFSFtpDirectoryItem::GetItem(settings("not-" + password), work);
    IFSActionReload reload = list(folder);
    EXPECT_EQ(reload->GetState(), TFSAction::asFailed);
    EXPECT_TRUE(
        reload->GetErrorMessage().endsWith("failed: the server refused the user name or password"))
        << reload->GetErrorMessage().toStdString();
    reload->Remove();
}

// A server that stops answering while a connection starts: the connection gives up after
// its time-out and says so, whether libssh bounds the wait (the login) or not (the SFTP
// start, which the server's subsystem never answers).
TEST_F(SftpLive, ServerSilentWhileStartingIsATimeOut)
{
    struct Case
    {
        const char *name;
        QString subsystem;
        bool freezeAtHostKey; // the session's processes are stopped before the login
    };
    const Case cases[] = {
        {"login", "internal-sftp", true},
        // Reads what it gets and never answers; ends when the channel closes, so it does
        // not outlive the test.
        {"sftp start", "/bin/cat >/dev/null", false},
    };
    // Short, for the steps from the host key question on; the connection itself starts
    // under the usual one.
    const int timeout = testsupport::scaled(3000) / 1000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFSFtpConnectionSFTP::SetTimeout(normalTimeout);
        QFile::remove(TFSFtpConnectionSFTP::KnownHostsFile("127.0.0.1"));
        server.sftpSubsystem = c.subsystem;
        ASSERT_TRUE(server.start()) << server.log().toStdString();
        struct FreezingPrompt : IFSUserPrompt
        {
            std::function<void()> before;
            int asked = 0;
            int Ask(const QString &, Buttons) override
            {
                ++asked;
                if (before)
                    before();
                return Ok;
            }
        } prompt;
        prompt.before = [this, &c, timeout] {
            TFSFtpConnectionSFTP::SetTimeout(timeout);
            if (c.freezeAtHostKey)
                signalSessions(SIGSTOP);
        };
        SetFSUserPrompt(&prompt);
        IFSDirectoryItem folder = TFSFtpDirectoryItem::GetItem(settings(password), work);
        QElapsedTimer clock;
        clock.start();
        IFSActionReload reload = list(folder);
        SetFSUserPrompt(nullptr);
        EXPECT_EQ(prompt.asked, 1);
        EXPECT_EQ(reload->GetState(), TFSAction::asFailed);
        EXPECT_TRUE(reload->GetErrorMessage().endsWith("failed: the server did not answer in time"))
            << reload->GetErrorMessage().toStdString();
        EXPECT_GE(clock.elapsed(), timeout * 1000 - 100);
        reload->Remove();
        server.stop();
    }
}

// A server that stops answering in the middle of a session: each kind of request gives up
// after the time-out with a time-out (libssh's SFTP client alone would wait until the
// connection ends), the session is closed so that nothing uses it any more, and the next
// request opens a new one.
TEST_F(SftpLive, ServerSilentMidSessionIsATimeOutForEveryRequest)
{
    fstest::ScriptedPrompt prompt({IFSUserPrompt::Ok});
    const int timeout = qMax(1, testsupport::scaled(2000) / 1000);
    fstest::writeFile(work + "/a.txt", "old");
    QDir().mkpath(work + "/d");
    testsupport::run("chown", {"-R", SftpUser, work});
    struct Case
    {
        const char *name;
        std::function<void(TFSFtpConnectionSFTP &)> request;
    };
    const Case cases[] = {
        {"list",
         [](TFSFtpConnectionSFTP &c) {
             IFSReloadList list;
             c.ListDir(list);
         }},
        {"change folder", [this](TFSFtpConnectionSFTP &c) { c.ChangeDir(work + "/d"); }},
        {"download",
         [](TFSFtpConnectionSFTP &c) {
             QByteArray data;
             c.Download("a.txt", data);
         }},
        {"upload", [](TFSFtpConnectionSFTP &c) { c.Upload("b.txt", "new"); }},
        {"save over a file", [](TFSFtpConnectionSFTP &c) { c.SaveFile("a.txt", "new"); }},
        {"rename", [](TFSFtpConnectionSFTP &c) { c.RenameFile("a.txt", "c.txt"); }},
        {"new folder", [](TFSFtpConnectionSFTP &c) { c.CreateDir("e"); }},
        {"new file", [](TFSFtpConnectionSFTP &c) { c.CreateFile("f.txt"); }},
        {"delete file", [](TFSFtpConnectionSFTP &c) { c.DeleteFile("a.txt"); }},
        {"delete folder", [](TFSFtpConnectionSFTP &c) { c.DeleteDir("d"); }},
        {"permissions", [](TFSFtpConnectionSFTP &c) { c.ChangeMode("a.txt", 600); }},
        {"check of the open session", [](TFSFtpConnectionSFTP &c) { c.Connect(); }},
    };
    TFSFtpConnectionSFTP connection(settings(password));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFSFtpConnectionSFTP::SetTimeout(normalTimeout);
        ASSERT_TRUE(connection.Connect());
        ASSERT_TRUE(connection.ChangeDir(work));
        IFSReloadList before;
        ASSERT_TRUE(connection.ListDir(before));
        ASSERT_EQ(before->GetCount(), 2);
        // The open session takes the shorter time-out for its next request.
        TFSFtpConnectionSFTP::SetTimeout(timeout);
        signalSessions(SIGSTOP);
        QElapsedTimer clock;
        clock.start();
        try {
            c.request(connection);
            ADD_FAILURE() << "the request did not fail";
        } catch (const EFSError &e) {
            EXPECT_EQ(e.Kind(), TFSFailure::TimedOut) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("no answer within %1 s").arg(timeout)))
                << e.Message().toStdString();
        }
        // The short time-out, not the usual one: how much later than it the request gave
        // up depends on the machine's load.
        EXPECT_GE(clock.elapsed(), timeout * 1000 - 100);
        EXPECT_LT(clock.elapsed(), normalTimeout * 1000);
        // The silent session is gone: a request without a new connection says so without
        // waiting for it.
        clock.restart();
        try {
            IFSReloadList list;
            connection.ListDir(list);
            ADD_FAILURE() << "the closed session was used";
        } catch (const EFSError &e) {
            EXPECT_EQ(e.Kind(), TFSFailure::ConnectionLost) << e.Message().toStdString();
        }
        EXPECT_LT(clock.elapsed(), timeout * 1000 - 100);
        signalSessions(SIGKILL);
    }
    // Nothing changed on the server while it was stopped.
    EXPECT_EQ(testsupport::readFile(work + "/a.txt"), "old");
    EXPECT_TRUE(QFileInfo(work + "/d").isDir());
}

// What the user meets in the remote panel: a listing and a download of a session whose
// server went silent end with the time-out, and once the server answers again the next
// listing opens a new session.
TEST_F(SftpLive, ListingAndDownloadOfASilentServerEndWithTheTimeOut)
{
    fstest::ScriptedPrompt prompt({IFSUserPrompt::Ok});
    const int timeout = qMax(1, testsupport::scaled(2000) / 1000);
    fstest::writeFile(work + "/index.php", "<?php echo 1;");
    testsupport::run("chown", {SftpUser, work + "/index.php"});
    IFSDirectoryItem folder = TFSFtpDirectoryItem::GetItem(settings(password), work);
    IFSActionReload first = list(folder);
    ASSERT_EQ(first->GetState(), TFSAction::asDone) << first->GetErrorMessage().toStdString();
    TFSFtpConnectionSFTP::SetTimeout(timeout);
    signalSessions(SIGSTOP);
    QElapsedTimer clock;
    clock.start();
    IFSActionReload reload = list(folder);
    EXPECT_EQ(reload->GetState(), TFSAction::asFailed);
    EXPECT_TRUE(reload->GetErrorMessage().endsWith("failed: the server did not answer in time"))
        << reload->GetErrorMessage().toStdString();
    EXPECT_LT(clock.elapsed(), normalTimeout * 1000);
    reload->Remove();

    // The download's server stops in the middle of the transfer; the time-out is shortened
    // once the new session is moving, and a look at it while it runs takes the new one.
    TFSFtpConnectionSFTP::SetTimeout(normalTimeout);
    signalSessions(SIGKILL);
    QByteArray content(32 * 1024 * 1024, 'x');
    fstest::writeFile(work + "/big.bin", content);
    testsupport::run("chown", {SftpUser, work + "/big.bin"});
    IFSFileItem file = TFSFtpFileItem::GetItem(settings(password), work + "/big.bin");
    fstest::Ended loaded;
    IFSActionLoadStream load = file->LoadStream(loaded.handler());
    ASSERT_TRUE(testsupport::waitFor([&] { return load->GetProgressPosition() > 0; }));
    TFSFtpConnectionSFTP::SetTimeout(timeout);
    signalSessions(SIGSTOP);
    clock.restart();
    ASSERT_TRUE(loaded.wait(testsupport::scaled(30000)));
    EXPECT_EQ(load->GetState(), TFSAction::asFailed);
    EXPECT_TRUE(load->GetErrorMessage().endsWith("failed: the server did not answer in time"))
        << load->GetErrorMessage().toStdString();
    EXPECT_LT(clock.elapsed(), normalTimeout * 1000);
    load->Remove();

    TFSFtpConnectionSFTP::SetTimeout(normalTimeout);
    signalSessions(SIGKILL);
    IFSActionReload again = list(folder);
    EXPECT_EQ(again->GetState(), TFSAction::asDone) << again->GetErrorMessage().toStdString();
    EXPECT_EQ(folder->GetCount(), 2);
}

// The time-out is for a server that moves nothing: a transfer that stalls again and again,
// each time for less than the time-out and in all for much longer, still completes.
TEST_F(SftpLive, ATransferThatKeepsMovingIsNotCutByTheTimeOut)
{
    fstest::ScriptedPrompt prompt({IFSUserPrompt::Ok});
    const int timeout = qMax(1, testsupport::scaled(2000) / 1000);
    QByteArray content(16 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char((i * 31 + (i >> 11)) & 0xff);
    fstest::writeFile(work + "/big.bin", content);
    testsupport::run("chown", {SftpUser, work + "/big.bin"});
    IFSDirectoryItem folder = TFSFtpDirectoryItem::GetItem(settings(password), work);
    IFSActionReload first = list(folder);
    ASSERT_EQ(first->GetState(), TFSAction::asDone) << first->GetErrorMessage().toStdString();
    IFSFileItem file = TFSFtpFileItem::GetItem(settings(password), work + "/big.bin");

    // A quarter of the time-out each: what is left of it is for the stopped server to go on
    // on a loaded machine.
    const int stalls = 8;
    // The transfer starts under the usual time-out and gets the short one once it moves.
    auto stallWhileMoving = [&](TFSAction &action, const fstest::Ended &ended) {
        int done = 0;
        for (; done < stalls; ++done) {
            const qint64 at = action.GetProgressPosition();
            if (!testsupport::waitFor(
                    [&] { return ended.calls() > 0 || action.GetProgressPosition() > at; }) ||
                ended.calls() > 0)
                break;
            TFSFtpConnectionSFTP::SetTimeout(timeout);
            // The pause is what is tested: part of the time-out with nothing moving. The
            // processes are looked up once, so that the pause is no longer than that.
            const QList<qint64> sessions = server.sessionProcesses();
            for (qint64 pid : sessions)
                ::kill(pid_t(pid), SIGSTOP);
            QThread::msleep(timeout * 1000 / 4);
            for (qint64 pid : sessions)
                ::kill(pid_t(pid), SIGCONT);
        }
        TFSFtpConnectionSFTP::SetTimeout(normalTimeout);
        return done;
    };

    fstest::Ended loaded;
    IFSActionLoadStream load = file->LoadStream(loaded.handler());
    const int loadStalls = stallWhileMoving(*load, loaded);
    ASSERT_TRUE(loaded.wait(testsupport::scaled(120000)));
    ASSERT_EQ(load->GetState(), TFSAction::asDone) << load->GetErrorMessage().toStdString();
    EXPECT_TRUE(load->GetStream() == content);

    IFSFileItem copy = TFSFtpFileItem::GetItem(settings(password), work + "/copy.bin");
    fstest::Ended saved;
    IFSActionSaveStream save = copy->SaveStream(content, saved.handler());
    const int saveStalls = stallWhileMoving(*save, saved);
    ASSERT_TRUE(saved.wait(testsupport::scaled(120000)));
    ASSERT_EQ(save->GetState(), TFSAction::asDone) << save->GetErrorMessage().toStdString();
    EXPECT_TRUE(testsupport::readFile(work + "/copy.bin") == content);
    // Without stalls in the middle the test shows nothing; the transfers are large enough
    // for them even on a fast machine.
    EXPECT_EQ(loadStalls, stalls);
    EXPECT_EQ(saveStalls, stalls);
}

TEST_F(SftpLive, ServerGoneMidTransferLeavesTheLocalFileAlone)
{
    fstest::ScriptedPrompt prompt({IFSUserPrompt::Ok, IFSUserPrompt::Yes});
    QByteArray content(96 * 1024 * 1024, 'x');
    fstest::writeFile(work + "/huge.bin", content);
    // The server sends the first MB and no more, so the download is still under way when
    // the server goes, however long this thread waits before that: over loopback the whole
    // file can pass in a moment.
    server.stop();
    server.sftpSubsystem = server.gatedSftpSubsystem(-1, 1024 * 1024);
    ASSERT_TRUE(server.start()) << server.log().toStdString();
    QTemporaryDir local;
    fstest::writeFile(local.path() + "/huge.bin", "precious");
    IFSDirectoryItem localRoot = TFSLocalDirectoryItem::GetItem(local.path());
    localRoot->Reload();
    IFSDirectoryItem remote = TFSFtpDirectoryItem::GetItem(settings(password), work);
    ASSERT_EQ(list(remote)->GetState(), TFSAction::asDone);
    fstest::Ended ended;
    IFSActionDragDrop drop =
        localRoot->DragDrop(remote, remote->FindChild("huge.bin"), ended.handler(), dmCopy, -1);
    ASSERT_TRUE(testsupport::waitFor([&] { return drop->GetProgressPosition() > 0; }, 60000));
    server.stop(); // the listener and every session it started
    ASSERT_TRUE(ended.wait(120000));
    EXPECT_EQ(drop->GetState(), TFSAction::asFailed);
    EXPECT_FALSE(drop->GetErrorMessage().isEmpty());
    EXPECT_EQ(testsupport::readFile(local.path() + "/huge.bin"), "precious");
    drop->Remove();
}

} // namespace
