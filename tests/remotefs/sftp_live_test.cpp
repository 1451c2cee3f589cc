#include "fstesthelpers.h"
#include "remotepeers.h"

#include "remotefs/fsactiondragdrop.h"
#include "remotefs/fsactionkinds.h"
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

    QString password;
    QTemporaryDir keys;
    fstest::ScaledSftpTimeout timeouts;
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
        {"sftp start", "/bin/sleep 1000", false},
    };
    // Short, yet long enough for the steps before it on a loaded machine.
    const int timeout = testsupport::scaled(3000) / 1000;
    TFSFtpConnectionSFTP::SetTimeout(timeout);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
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
        if (c.freezeAtHostKey)
            prompt.before = [this] {
                for (qint64 pid : server.sessionProcesses())
                    ::kill(pid_t(pid), SIGSTOP);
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

TEST_F(SftpLive, ServerGoneMidTransferLeavesTheLocalFileAlone)
{
    fstest::ScriptedPrompt prompt({IFSUserPrompt::Ok, IFSUserPrompt::Yes});
    QByteArray content(96 * 1024 * 1024, 'x');
    fstest::writeFile(work + "/huge.bin", content);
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
