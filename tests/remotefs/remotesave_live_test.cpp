#include "fstesthelpers.h"
#include "remotepeers.h"

#include "remotefs/fsactionkinds.h"
#include "remotefs/fsftpconnectionsftp.h"
#include "remotefs/fsftpdirectoryitem.h"
#include "remotefs/fsftpfileitem.h"
#include "remotefs/fsremoteconnection.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>

namespace {

const QString SaveFtpUser = QStringLiteral("velm");
const QString SaveFtpPassword = QStringLiteral("s3cret-pw");
// A user of its own: the other SFTP tests set their user's password as they start.
const QString SaveSftpUser = QStringLiteral("velmorasave");
const QString LostReason = QStringLiteral("the connection was closed by the server");

QByteArray saveContent(qsizetype size, int seed)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char((i * (13 + seed) + (i >> 10)) & 0xff);
    return data;
}

QString saveStatMode(const QString &path)
{
    return QString::fromUtf8(testsupport::run("stat", {"-c", "%a", path}).out.trimmed());
}

// What a user listing the folder would see, hidden entries included.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

IFSActionSaveStream saveAndWait(const IFSFileItem &file, const QByteArray &data)
{
    fstest::Ended ended;
    IFSActionSaveStream save = file->SaveStream(data, ended.handler());
    EXPECT_TRUE(ended.wait(120000));
    return save;
}

// Collects every line of the task list log.
struct SaveLogTap
{
    QMutex lock;
    QStringList lines;
    SaveLogTap()
    {
        TFSRemoteConnection::SetRemoteLogHook([this](const QString &, const QString &line, bool) {
            QMutexLocker l(&lock);
            lines << line;
        });
    }
    ~SaveLogTap() { TFSRemoteConnection::SetRemoteLogHook({}); }
    QString all()
    {
        QMutexLocker l(&lock);
        return lines.join('\n');
    }
};

// Loads another file of the account, as any next operation on it would.
void loadAnother(const TFSFtpSettings &account, const QString &path)
{
    IFSFileItem other = TFSFtpFileItem::GetItem(account, path);
    fstest::Ended loaded;
    IFSActionLoadStream load = other->LoadStream(loaded.handler());
    ASSERT_TRUE(loaded.wait(60000));
    ASSERT_EQ(load->GetState(), TFSAction::asDone) << load->GetErrorMessage().toStdString();
}

// Removes a save whose server stall stopped (as the progress window's Cancel does), then
// lets the server go on with resume: the save has ended long before the server would have
// been given up (a minute of silence), as cancelled.
void cancelStalledSave(const IFSActionSaveStream &save, fstest::Ended &ended,
                       const std::function<void()> &resume)
{
    QElapsedTimer cancelled;
    cancelled.start();
    save->Remove();
    const bool endedSoon = ended.wait(15000);
    resume();
    ASSERT_TRUE(endedSoon);
    std::printf("the stalled save ended %lld ms after the cancel\n",
                static_cast<long long>(cancelled.elapsed()));
    EXPECT_EQ(save->GetState(), TFSAction::asFailed);
    EXPECT_EQ(save->GetErrorMessage().toStdString(),
              "Saving index.php to 127.0.0.1 failed: cancelled");
}

class RemoteSaveFtp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        www = root.path() + "/www";
        index = www + "/index.php";
        temp = www + "/" + TFSRemoteConnection::SaveTempName("index.php");
        ASSERT_TRUE(fstest::writeFile(index, old));
        QFile::setPermissions(index, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    }
    TFSFtpSettings settings()
    {
        return InitSettings("127.0.0.1", SaveFtpUser, SaveFtpPassword, server.port(), true, false,
                            0);
    }
    // A save of the edited text half-way to a server slow enough to be stopped in the
    // middle, beside another file of the folder.
    void startSlowSave(fstest::Ended &ended, IFSActionSaveStream &save)
    {
        ASSERT_TRUE(server.start(root.path(), SaveFtpUser, SaveFtpPassword, 512 * 1024))
            << server.log().toStdString();
        ASSERT_TRUE(fstest::writeFile(www + "/other.php", "<?php other;"));
        IFSFileItem file = TFSFtpFileItem::GetItem(settings(), "/www/index.php");
        save = file->SaveStream(edited, ended.handler());
        ASSERT_TRUE(
            testsupport::waitFor([&] { return QFileInfo(temp).size() > 256 * 1024; }, 60000));
    }

    QTemporaryDir root;
    QString www;
    QString index;
    QString temp; // what a save of index writes first
    const QByteArray old = saveContent(3 * 1024 * 1024, 1);
    const QByteArray edited = saveContent(3 * 1024 * 1024 + 17, 2);
    peers::FtpServer server;
};

TEST_F(RemoteSaveFtp, ServerKilledMidSaveKeepsTheOldFileAndTheNextSaveLeavesNoTemporary)
{
    ASSERT_TRUE(server.start(root.path(), SaveFtpUser, SaveFtpPassword, 512 * 1024))
        << server.log().toStdString();
    IFSFileItem file = TFSFtpFileItem::GetItem(settings(), "/www/index.php");
    fstest::Ended ended;
    IFSActionSaveStream first = file->SaveStream(edited, ended.handler());
    ASSERT_TRUE(testsupport::waitFor([&] { return QFileInfo(temp).size() > 256 * 1024; }, 60000));
    server.stop();
    ASSERT_TRUE(ended.wait(120000));
    EXPECT_EQ(first->GetState(), TFSAction::asFailed);
    EXPECT_EQ(first->GetErrorMessage().toStdString(),
              ("Saving index.php to 127.0.0.1 failed: " + LostReason).toStdString());
    EXPECT_TRUE(testsupport::readFile(index) == old);
    first->Remove();

    // Back on the same address: the next save replaces the file and takes the cut
    // temporary with it; the file keeps its permissions.
    server.fixedPort = server.port();
    ASSERT_TRUE(server.start(root.path(), SaveFtpUser, SaveFtpPassword))
        << server.log().toStdString();
    IFSActionSaveStream second = saveAndWait(file, edited);
    ASSERT_EQ(second->GetState(), TFSAction::asDone) << second->GetErrorMessage().toStdString();
    EXPECT_TRUE(testsupport::readFile(index) == edited);
    EXPECT_EQ(folderEntries(www), QStringList({"index.php"}));
    EXPECT_EQ(saveStatMode(index).toStdString(), "640");
}

TEST_F(RemoteSaveFtp, ARestartedServerTakesTheNextSaveUnaided)
{
    ASSERT_TRUE(server.start(root.path(), SaveFtpUser, SaveFtpPassword))
        << server.log().toStdString();
    IFSFileItem file = TFSFtpFileItem::GetItem(settings(), "/www/index.php");
    ASSERT_EQ(saveAndWait(file, "<?php echo 1;")->GetState(), TFSAction::asDone);
    server.stop();
    server.fixedPort = server.port();
    ASSERT_TRUE(server.start(root.path(), SaveFtpUser, SaveFtpPassword))
        << server.log().toStdString();
    IFSActionSaveStream again = saveAndWait(file, edited);
    ASSERT_EQ(again->GetState(), TFSAction::asDone) << again->GetErrorMessage().toStdString();
    EXPECT_TRUE(testsupport::readFile(index) == edited);
    EXPECT_EQ(folderEntries(www), QStringList({"index.php"}));
}

// The server killed during a save and back later: the cut temporary goes with the next
// operation on the account, whatever it is, and the file stays as it was.
TEST_F(RemoteSaveFtp, AKilledSavesTemporaryGoesWhenTheServerIsBack)
{
    fstest::Ended ended;
    IFSActionSaveStream save;
    ASSERT_NO_FATAL_FAILURE(startSlowSave(ended, save));
    server.stop();
    ASSERT_TRUE(ended.wait(120000));
    EXPECT_EQ(save->GetState(), TFSAction::asFailed);
    save->Remove();
    EXPECT_TRUE(QFileInfo::exists(temp));

    server.fixedPort = server.port();
    ASSERT_TRUE(server.start(root.path(), SaveFtpUser, SaveFtpPassword))
        << server.log().toStdString();
    loadAnother(settings(), "/www/other.php");
    EXPECT_EQ(folderEntries(www), QStringList({"index.php", "other.php"}));
    EXPECT_TRUE(testsupport::readFile(index) == old);
}

// A stalled server (stopped, not gone): removing the save, as the progress window's Cancel
// does, ends it at once rather than when the server is given up; the file stays as it was,
// and once the server runs again the temporary goes with the next operation.
TEST_F(RemoteSaveFtp, AStalledSaveIsCancelledAtOnceAndLeavesNothing)
{
    fstest::Ended ended;
    IFSActionSaveStream save;
    ASSERT_NO_FATAL_FAILURE(startSlowSave(ended, save));
    ASSERT_EQ(::kill(pid_t(server.pid()), SIGSTOP), 0);
    cancelStalledSave(save, ended, [&] { ::kill(pid_t(server.pid()), SIGCONT); });
    EXPECT_TRUE(testsupport::readFile(index) == old);

    loadAnother(settings(), "/www/other.php");
    EXPECT_EQ(folderEntries(www), QStringList({"index.php", "other.php"}));
    EXPECT_TRUE(testsupport::readFile(index) == old);
}

class RemoteSaveSftp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        password = peers::ensureTestUser(SaveSftpUser);
        ASSERT_FALSE(password.isEmpty());
        ASSERT_TRUE(keys.isValid());
        TFSFtpConnectionSFTP::SetKeyStoreFolder(keys.path() + "/Keys");
        work = server.folder() + "/data";
        index = work + "/index.php";
        QDir().mkpath(work);
        ASSERT_TRUE(fstest::writeFile(index, old));
        QFile::setPermissions(index, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        testsupport::run("chown", {"-R", SaveSftpUser, work});
        ASSERT_TRUE(server.start()) << server.log().toStdString();
    }
    void TearDown() override { TFSFtpConnectionSFTP::SetKeyStoreFolder(QString()); }

    TFSFtpSettings settings()
    {
        return InitSettings("127.0.0.1", SaveSftpUser, password, server.port(), true, false,
                            TFSFtpSettings::ctSftpPassword);
    }
    // The file, with a session already open to the server.
    IFSFileItem openFile()
    {
        IFSFileItem file = TFSFtpFileItem::GetItem(settings(), index);
        fstest::Ended loaded;
        IFSActionLoadStream load = file->LoadStream(loaded.handler());
        EXPECT_TRUE(loaded.wait(60000));
        EXPECT_EQ(load->GetState(), TFSAction::asDone) << load->GetErrorMessage().toStdString();
        return file;
    }
    // A save of the edited file started over the open session, another file of the user
    // beside it; sessions gets the server's processes of that session.
    IFSActionSaveStream startSaveBesideAnother(fstest::Ended &ended, QList<qint64> &sessions)
    {
        IFSFileItem file = openFile();
        EXPECT_TRUE(fstest::writeFile(work + "/other.php", "<?php other;"));
        testsupport::run("chown", {SaveSftpUser, work + "/other.php"});
        sessions = server.sessionProcesses();
        EXPECT_FALSE(sessions.isEmpty());
        return file->SaveStream(edited, ended.handler());
    }

    fstest::ScriptedPrompt prompt{{IFSUserPrompt::Ok}};
    QString password;
    QTemporaryDir keys;
    fstest::ScaledSftpTimeout timeouts;
    peers::SshServer server;
    QString work;
    QString index;
    const QByteArray old = saveContent(4 * 1024 * 1024, 3);
    const QByteArray edited = saveContent(16 * 1024 * 1024 + 5, 4);
};

TEST_F(RemoteSaveSftp, ServerKilledMidSaveKeepsTheOldFileAndTheNextSaveLeavesNoTemporary)
{
    // The server takes the first MB of what the client sends and no more: over loopback the
    // whole 16 MB could otherwise be written and renamed before the server is frozen.
    server.stop();
    server.sftpSubsystem = server.gatedSftpSubsystem(1024 * 1024, -1);
    ASSERT_TRUE(server.start()) << server.log().toStdString();
    server.sftpSubsystem = "internal-sftp";
    IFSFileItem file = openFile();
    const QList<qint64> sessions = server.sessionProcesses();
    ASSERT_FALSE(sessions.isEmpty());
    fstest::Ended ended;
    IFSActionSaveStream first = file->SaveStream(edited, ended.handler());
    ASSERT_TRUE(testsupport::waitFor([&] { return first->GetProgressPosition() > 0; }, 60000));
    // Frozen first, so that the client cannot open a new session before the listener goes.
    for (qint64 pid : sessions)
        ::kill(pid_t(pid), SIGSTOP);
    server.stop();
    ASSERT_TRUE(ended.wait(120000));
    EXPECT_EQ(first->GetState(), TFSAction::asFailed);
    EXPECT_EQ(first->GetErrorMessage().toStdString(),
              ("Saving index.php to 127.0.0.1 failed: " + LostReason).toStdString());
    EXPECT_TRUE(testsupport::readFile(index) == old);
    first->Remove();

    ASSERT_TRUE(server.start()) << server.log().toStdString();
    SaveLogTap tap;
    IFSActionSaveStream second = saveAndWait(file, edited);
    ASSERT_EQ(second->GetState(), TFSAction::asDone) << second->GetErrorMessage().toStdString();
    EXPECT_TRUE(testsupport::readFile(index) == edited);
    EXPECT_EQ(folderEntries(work), QStringList({"index.php"}));
    EXPECT_EQ(saveStatMode(index).toStdString(), "640");
    // OpenSSH renames over the old file in one step: it is never removed first.
    EXPECT_FALSE(tap.all().contains("removed first")) << tap.all().toStdString();
    EXPECT_FALSE(tap.all().contains("posix-rename")) << tap.all().toStdString();
}

// The SSH server gone during a save (its session killed, its listener stopped) and back
// later: the cut temporary goes with the next operation on the account.
TEST_F(RemoteSaveSftp, AKilledSavesTemporaryGoesWhenTheServerIsBack)
{
    const QString temp = work + "/" + TFSRemoteConnection::SaveTempName("index.php");
    // The server takes the first MB of what the client sends and no more, so the save is
    // still under way when it is frozen, however long this thread waits before that: over
    // loopback the whole 16 MB can pass in a moment.
    server.stop();
    server.sftpSubsystem = server.gatedSftpSubsystem(1024 * 1024, -1);
    ASSERT_TRUE(server.start()) << server.log().toStdString();
    server.sftpSubsystem = "internal-sftp";
    QList<qint64> sessions;
    fstest::Ended ended;
    IFSActionSaveStream save = startSaveBesideAnother(ended, sessions);
    ASSERT_FALSE(sessions.isEmpty());
    ASSERT_TRUE(testsupport::waitFor([&] { return QFileInfo(temp).size() > 256 * 1024; }, 60000));
    // Frozen first, so that the client cannot open a new session before the listener goes.
    for (qint64 pid : sessions)
        ::kill(pid_t(pid), SIGSTOP);
    server.stop();
    for (qint64 pid : sessions)
        ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(ended.wait(120000));
    EXPECT_EQ(save->GetState(), TFSAction::asFailed);
    save->Remove();
    EXPECT_TRUE(QFileInfo::exists(temp));
    EXPECT_LE(QFileInfo(temp).size(), 2 * 1024 * 1024);

    ASSERT_TRUE(server.start()) << server.log().toStdString();
    loadAnother(settings(), work + "/other.php");
    EXPECT_EQ(folderEntries(work), QStringList({"index.php", "other.php"}));
    EXPECT_TRUE(testsupport::readFile(index) == old);
}

// The SSH server's session stalled (stopped, not gone): removing the save ends it at once,
// the file as it was; once the session runs again the temporary goes with the next
// operation, over a new session.
TEST_F(RemoteSaveSftp, AStalledSaveIsCancelledAtOnceAndLeavesNothing)
{
    const QString temp = work + "/" + TFSRemoteConnection::SaveTempName("index.php");
    QList<qint64> sessions;
    fstest::Ended ended;
    IFSActionSaveStream save = startSaveBesideAnother(ended, sessions);
    ASSERT_FALSE(sessions.isEmpty());
    ASSERT_TRUE(testsupport::waitFor([&] { return save->GetProgressPosition() > 0; }, 60000));
    for (qint64 pid : sessions)
        ::kill(pid_t(pid), SIGSTOP);
    cancelStalledSave(save, ended, [&] {
        for (qint64 pid : sessions)
            ::kill(pid_t(pid), SIGCONT);
    });
    EXPECT_TRUE(testsupport::readFile(index) == old);

    loadAnother(settings(), work + "/other.php");
    // The stopped session, woken, may still be writing what it had: the removal wins.
    EXPECT_TRUE(testsupport::waitFor(
        [&] {
            return folderEntries(work) == QStringList({"index.php", "other.php"});
        },
        10000))
        << folderEntries(work).join(' ').toStdString();
    EXPECT_TRUE(testsupport::readFile(index) == old);
}

// The session dies between saves, or in the middle of one: the save makes a new
// session and succeeds without the user doing anything.
TEST_F(RemoteSaveSftp, ADeadSessionIsMadeAgainOnce)
{
    IFSFileItem file = openFile();
    server.killSessions();
    IFSActionSaveStream idle = saveAndWait(file, "<?php echo 2;");
    ASSERT_EQ(idle->GetState(), TFSAction::asDone) << idle->GetErrorMessage().toStdString();
    EXPECT_EQ(testsupport::readFile(index), "<?php echo 2;");

    const QList<qint64> sessions = server.sessionProcesses();
    ASSERT_FALSE(sessions.isEmpty());
    fstest::Ended ended;
    IFSActionSaveStream cut = file->SaveStream(edited, ended.handler());
    ASSERT_TRUE(testsupport::waitFor([&] { return cut->GetProgressPosition() > 0; }, 60000));
    for (qint64 pid : sessions)
        ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(ended.wait(120000));
    ASSERT_EQ(cut->GetState(), TFSAction::asDone) << cut->GetErrorMessage().toStdString();
    EXPECT_TRUE(testsupport::readFile(index) == edited);
    EXPECT_EQ(folderEntries(work), QStringList({"index.php"}));
    EXPECT_EQ(saveStatMode(index).toStdString(), "640");
}

// A file that is not there yet is made through the same temporary, and none is left.
TEST_F(RemoteSaveSftp, ANewFileIsMadeWithoutLeftovers)
{
    IFSFileItem fresh = TFSFtpFileItem::GetItem(settings(), work + "/new.php");
    IFSActionSaveStream made = saveAndWait(fresh, "<?php new;");
    ASSERT_EQ(made->GetState(), TFSAction::asDone) << made->GetErrorMessage().toStdString();
    EXPECT_EQ(testsupport::readFile(work + "/new.php"), "<?php new;");
    EXPECT_EQ(folderEntries(work), QStringList({"index.php", "new.php"}));
}

// Every failure the user sees names the operation, the file, the server and the reason in
// words; the client libraries' own texts are only in the task list log.
TEST_F(RemoteSaveSftp, FailuresAreToldInWords)
{
    peers::FtpServer ftp;
    QTemporaryDir ftpRoot;
    QDir(ftpRoot.path()).mkpath("www");
    ASSERT_TRUE(ftp.start(ftpRoot.path(), SaveFtpUser, SaveFtpPassword)) << ftp.log().toStdString();
    const QString locked = work + "/locked";
    QDir().mkpath(locked);
    testsupport::run("chown", {SaveSftpUser, locked});
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);

    const TFSFtpSettings ftpGood =
        InitSettings("127.0.0.1", SaveFtpUser, SaveFtpPassword, ftp.port(), true, false, 0);
    TFSFtpSettings ftpWrong = ftpGood;
    ftpWrong.Password = "nope";
    TFSFtpSettings ftpNobody = ftpGood;
    ftpNobody.Port = peers::freePort();
    const TFSFtpSettings sftpGood = settings();
    TFSFtpSettings sftpWrong = sftpGood;
    sftpWrong.Password = "not-" + password;

    enum Operation { Load, Save, List };
    struct Case
    {
        const char *name;
        TFSFtpSettings account;
        Operation operation;
        QString path;
        QString message;
        QString logged; // a raw text that belongs in the log only
    };
    const QList<Case> cases = {
        {"ftp: missing file", ftpGood, Load, "/www/missing.php",
         "Loading missing.php from 127.0.0.1 failed: the file or folder does not exist", "550"},
        {"ftp: wrong password", ftpWrong, List, "/www",
         "Listing /www on 127.0.0.1 failed: the server refused the user name or password", ""},
        {"ftp: no server", ftpNobody, List, "/www",
         "Listing /www on 127.0.0.1 failed: the server cannot be reached", ""},
        {"sftp: missing file", sftpGood, Load, work + "/missing.php",
         "Loading missing.php from 127.0.0.1 failed: the file or folder does not exist",
         "Operation: opOpeningFile"},
        {"sftp: folder without write permission", sftpGood, Save, locked + "/new.php",
         "Saving new.php to 127.0.0.1 failed: permission denied", "Operation: opOpeningFile"},
        {"sftp: wrong password", sftpWrong, List, work,
         "Listing " + work + " on 127.0.0.1 failed: the server refused the user name or password",
         "Authentication failed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SaveLogTap tap;
        fstest::Ended ended;
        IFSAction action;
        if (c.operation == List)
            action = TFSFtpDirectoryItem::GetItem(c.account, c.path)->Reload(ended.handler());
        else if (c.operation == Load)
            action = TFSFtpFileItem::GetItem(c.account, c.path)->LoadStream(ended.handler());
        else
            action = TFSFtpFileItem::GetItem(c.account, c.path)->SaveStream("x", ended.handler());
        ASSERT_TRUE(ended.wait(90000));
        EXPECT_EQ(action->GetState(), TFSAction::asFailed);
        EXPECT_EQ(action->GetErrorMessage().toStdString(), c.message.toStdString());
        if (!c.logged.isEmpty()) {
            EXPECT_TRUE(tap.all().contains(c.logged)) << tap.all().toStdString();
        }
        action->Remove();
    }
    EXPECT_EQ(folderEntries(locked), QStringList());
}

} // namespace
