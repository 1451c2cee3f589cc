/*
 * Runs the FTP items and their connections against a real server process on the local machine,
 * whose root is a temporary directory. Remote actions are queued, so a test starts one with a
 * handler, lets the event loop run until the end is announced, and then checks the action, the
 * item and the server's files on disk. One fixture starts a normal server before each test; the
 * other leaves the start to the test, which first picks a listing that is far too long or does not
 * end.
 */
#include "fstesthelpers.h"
#include "remotepeers.h"

#include "remotefs/fsactiondragdrop.h"
#include "remotefs/fsactionkinds.h"
#include "remotefs/fsftpconnectionftp.h"
#include "remotefs/fsftpdirectoryitem.h"
#include "remotefs/fsftpfileitem.h"
#include "remotefs/fslocaldirectoryitem.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString User = QStringLiteral("velm");
const QString Password = QStringLiteral("s3cret-pw");

// Ten megabytes in which neighbouring 2 KiB blocks differ: byte 0 is 0, while byte 2048 is (26624
// + 1) & 0xff = 1. Without the shifted term the pattern would repeat every 256 bytes, and a lost
// or doubled block could be overlooked inside the data; with it, the pattern repeats after 512
// KiB.
QByteArray bigContent()
{
    QByteArray data(10 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char((i * 13 + (i >> 11)) & 0xff);
    return data;
}

// Asks the system's stat for the octal permission digits, such as "640", and cuts off the line
// break that it prints.
QString statMode(const QString &path)
{
    return QString::fromUtf8(
        testsupport::run("stat", {"-c", "%a", path}).out.trimmed());
}

// Collects every protocol line of every connection.
struct LogTap
{
    // Guards lines, which the hook appends to and all() reads.
    QMutex lock;
    QStringList lines;
    LogTap()
    {
        // The hook is global and keeps a pointer to this object, so a tap must exist before the
        // first command of interest and must take the hook away when it dies.
        TFSRemoteConnection::SetRemoteLogHook(
            [this](const QString &, const QString &line, bool) {
                QMutexLocker l(&lock);
                lines << line;
            });
    }
    ~LogTap() { TFSRemoteConnection::SetRemoteLogHook({}); }
    QString all()
    {
        QMutexLocker l(&lock);
        return lines.join('\n');
    }
};

class FtpLive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test goes on without a
        // server.
        ASSERT_TRUE(server.start(root.path(), User, Password)) << server.log().toStdString();
    }

    TFSFtpSettings settings(bool passive = true)
    {
        // The port is read at each call, so settings made after a restart fit the newly started
        // server.
        return InitSettings("127.0.0.1", User, Password, server.port(), passive, false, 0);
    }

    // Runs a queued action of a remote item to its end.
    template <class A>
    A finish(A action, fstest::Ended &ended)
    {
        // A timeout is recorded but the action is still returned, so the caller's check of its
        // state can add the error message to the report.
        EXPECT_TRUE(ended.wait(60000));
        return action;
    }

    QTemporaryDir root;
    peers::FtpServer server;
};

TEST_F(FtpLive, ListTransferRenameCreateDeleteAndChmodInBothModes)
{
    for (bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        // Each mode works in a folder of its own, so the second round meets no files or items of
        // the first.
        const QString sub = passive ? "p" : "a";
        QDir(root.path()).mkpath(sub + "/www");
        fstest::writeFile(root.path() + "/" + sub + "/www/index.php", "<?php echo 1;");
        IFSDirectoryItem www = TFSFtpDirectoryItem::GetItem(settings(passive), "/" + sub + "/www");
        EXPECT_TRUE(www->IsAsync());

        fstest::Ended listed;
        IFSActionReload reload = finish(www->Reload(listed.handler()), listed);
        ASSERT_EQ(reload->GetState(), TFSAction::asDone) << reload->GetErrorMessage().toStdString();
        ASSERT_EQ(www->GetCount(), 1);
        IFSFileBase index = www->FindChild("index.php");
        ASSERT_TRUE(index);
        // The content written above, "<?php echo 1;", is 13 bytes long.
        EXPECT_EQ(FSSupports<TFSFileItem>(index)->GetSize(), 13);
        EXPECT_EQ(index->GetDisplayPath(),
                  QString("ftp://%1@127.0.0.1:%2/%3/www/index.php").arg(User).arg(server.port()).arg(sub));
        EXPECT_TRUE(FtpFileBaseOf(index)->HasPermissions());

        // Upload and download of 10 MB, byte for byte.
        const QByteArray content = bigContent();
        IFSFileItem big = TFSFtpFileItem::GetItem(settings(passive), "/" + sub + "/www/big.bin");
        fstest::Ended saved;
        IFSActionSaveStream save = finish(big->SaveStream(content, saved.handler()), saved);
        ASSERT_EQ(save->GetState(), TFSAction::asDone) << save->GetErrorMessage().toStdString();
        EXPECT_TRUE(testsupport::readFile(root.path() + "/" + sub + "/www/big.bin") == content);
        EXPECT_EQ(save->GetProgressPosition(), content.size());
        EXPECT_EQ(www->FindChild("big.bin"), big); // added to the listed folder
        // The file is put on the server's disk afresh, so the download is checked against known
        // content and not against what the upload left.
        QFile::remove(root.path() + "/" + sub + "/www/big.bin");
        fstest::writeFile(root.path() + "/" + sub + "/www/big.bin", content);
        fstest::Ended loaded;
        IFSActionLoadStream load = finish(big->LoadStream(loaded.handler()), loaded);
        ASSERT_EQ(load->GetState(), TFSAction::asDone) << load->GetErrorMessage().toStdString();
        EXPECT_TRUE(load->GetStream() == content);

        // Rename.
        fstest::Ended renamed;
        IFSActionRename rename = finish(index->Rename("home.php", renamed.handler()), renamed);
        ASSERT_EQ(rename->GetState(), TFSAction::asDone) << rename->GetErrorMessage().toStdString();
        EXPECT_TRUE(QFile::exists(root.path() + "/" + sub + "/www/home.php"));
        // The same item lives on after the rename and has to know its new path; the steps below
        // keep using it.
        EXPECT_EQ(index->GetPath(), "/" + sub + "/www/home.php");

        // Permissions, checked on the server's disk.
        fstest::Ended changed;
        // The mode is a decimal number whose digits are read as the octal mode. Writing 0640 here
        // would pass 416 instead.
        auto chmod = finish(FtpFileBaseOf(index)->SetMode(640, changed.handler()), changed);
        ASSERT_EQ(chmod->GetState(), TFSAction::asDone) << chmod->GetErrorMessage().toStdString();
        EXPECT_EQ(statMode(root.path() + "/" + sub + "/www/home.php"), "640");
        EXPECT_EQ(chmod->GetCaption(), "Set permission 640 to \"home.php\"");

        // Folder made, then removed; file deleted.
        fstest::Ended made;
        IFSActionCreateDirectory mkdir = finish(www->CreateDirectory("img", made.handler()), made);
        ASSERT_EQ(mkdir->GetState(), TFSAction::asDone) << mkdir->GetErrorMessage().toStdString();
        EXPECT_TRUE(QFileInfo(root.path() + "/" + sub + "/www/img").isDir());
        fstest::Ended removed;
        // The created item is looked up in the folder without a new listing, so the action must
        // have added it to the folder's children.
        finish(www->DeleteChild(www->IndexOf(mkdir->GetCreatedItem()), removed.handler()), removed);
        EXPECT_FALSE(QFileInfo::exists(root.path() + "/" + sub + "/www/img"));
        fstest::Ended deleted;
        IFSActionDeleteChild del =
            finish(www->DeleteChild(www->IndexOf(index), deleted.handler()), deleted);
        ASSERT_EQ(del->GetState(), TFSAction::asDone) << del->GetErrorMessage().toStdString();
        EXPECT_FALSE(QFile::exists(root.path() + "/" + sub + "/www/home.php"));
    }
}

TEST_F(FtpLive, TreeCopiesBothWaysAndTheLogHidesThePassword)
{
    // Installed before the first connection is made, so that the login is in the log as well.
    LogTap tap;
    QTemporaryDir local;
    fstest::makeTree(local.path() + "/site", 2, 3, 2);
    IFSDirectoryItem remoteRoot = TFSFtpDirectoryItem::GetItem(settings(), "/");
    IFSDirectoryItem localRoot = TFSLocalDirectoryItem::GetItem(local.path());
    // Loads the folder, as FindChild("site") below looks among the children already known.
    localRoot->Reload();
    fstest::Ended up;
    IFSActionDragDrop upload = finish(
        remoteRoot->DragDrop(localRoot, localRoot->FindChild("site"), up.handler(), dmCopy, -1),
        up);
    ASSERT_EQ(upload->GetState(), TFSAction::asDone) << upload->GetErrorMessage().toStdString();
    EXPECT_EQ(fstest::diffTrees(local.path() + "/site", root.path() + "/site").toStdString(), "");

    QTemporaryDir back;
    IFSDirectoryItem backRoot = TFSLocalDirectoryItem::GetItem(back.path());
    fstest::Ended down;
    // The remote root was never listed here; "site" is found because the upload added it. The move
    // back also has to delete the tree on the server once it is fetched.
    IFSActionDragDrop download = finish(
        backRoot->DragDrop(remoteRoot, remoteRoot->FindChild("site"), down.handler(), dmMove, -1),
        down);
    ASSERT_EQ(download->GetState(), TFSAction::asDone) << download->GetErrorMessage().toStdString();
    EXPECT_EQ(fstest::diffTrees(local.path() + "/site", back.path() + "/site").toStdString(), "");
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/site")); // moved: gone from the server

    const QString log = tap.all();
    EXPECT_TRUE(log.contains("PASS ********"));
    // The whole log is searched, not just the login line, and the status text of the action after
    // it.
    EXPECT_FALSE(log.contains(Password));
    EXPECT_FALSE(upload->GetStatusText().contains(Password));
}

TEST_F(FtpLive, HiddenListingNeverYieldsDotEntries)
{
    fstest::writeFile(root.path() + "/.htaccess", "deny");
    fstest::writeFile(root.path() + "/shown.txt", "x");
    TFSFtpSettings s = settings();
    s.ShowHiddenFiles = true;
    IFSDirectoryItem top = TFSFtpDirectoryItem::GetItem(s, "");
    EXPECT_EQ(top->GetCaption(), "/");
    // An empty path and "/" must lead to the same item, or one folder would have two separate
    // lists of children.
    EXPECT_EQ(top, TFSFtpDirectoryItem::GetItem(s, "/"));
    fstest::Ended listed;
    finish(top->Reload(listed.handler()), listed);
    QStringList names;
    for (const IFSBaseItem &child : top->GetChildren())
        names << child->GetName();
    names.sort();
    // The whole list is compared, so a "." or ".." reported by the server would fail the test as
    // an extra name.
    EXPECT_EQ(names, QStringList({".htaccess", "shown.txt"}));
}

TEST_F(FtpLive, BadNamesAreRefusedBeforeAnyCommand)
{
    LogTap tap;
    QDir(root.path()).mkpath("w");
    IFSDirectoryItem w = TFSFtpDirectoryItem::GetItem(settings(), "/w");
    // A line break would end the FTP command and start a second one, ".." and the slash would lead
    // out of the folder, and the last name holds a null character after its first letter.
    const QStringList bad = {"x\r\nDELE y", "x\ny", "..", "a/b", QString("a") + QChar(0)};
    for (const QString &name : bad) {
        fstest::Ended ended;
        IFSActionCreateFile create = finish(w->CreateFile(name, ended.handler()), ended);
        EXPECT_EQ(create->GetState(), TFSAction::asFailed);
        EXPECT_TRUE(create->GetErrorMessage().startsWith("Invalid file name"));
        create->Remove();
    }
    EXPECT_FALSE(tap.all().contains("DELE"));
    // The log may be empty, since a refused name needs no connection; if there was one, no upload
    // may have been started.
    EXPECT_TRUE(tap.all().isEmpty() || !tap.all().contains("STOR"));
    EXPECT_EQ(QDir(root.path() + "/w").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);
}

TEST_F(FtpLive, WrongPasswordAndRefusedTlsFailClearly)
{
    TFSFtpSettings wrong = settings();
    wrong.Password = "nope";
    IFSDirectoryItem top = TFSFtpDirectoryItem::GetItem(wrong, "/");
    fstest::Ended ended;
    IFSActionReload reload = finish(top->Reload(ended.handler()), ended);
    EXPECT_EQ(reload->GetState(), TFSAction::asFailed);
    EXPECT_EQ(reload->GetErrorMessage(),
              "Listing / on 127.0.0.1 failed: the server refused the user name or password");
    // A folder counts as loaded even after its listing failed, so the load state alone does not
    // tell whether the children are known.
    EXPECT_EQ(top->GetLoadState(), lsLoaded);
    reload->Remove();

    // An account that asks for TLS never falls back to clear text on a server without it.
    TFSFtpSettings tls = settings();
    tls.Tls = true;
    IFSDirectoryItem secure = TFSFtpDirectoryItem::GetItem(tls, "/");
    // The TLS setting is part of what tells items apart: the same server, user and path without it
    // give another item.
    EXPECT_NE(secure, TFSFtpDirectoryItem::GetItem(settings(), "/"));
    fstest::Ended refused;
    IFSActionReload r2 = finish(secure->Reload(refused.handler()), refused);
    EXPECT_EQ(r2->GetState(), TFSAction::asFailed);
    EXPECT_FALSE(r2->GetErrorMessage().isEmpty());
    r2->Remove();
}

TEST_F(FtpLive, ServerGoneMidTransferLeavesTheLocalFileAlone)
{
    server.stop();
    // SetUp() started the server without a limit. At 2 MB per second the 10 MB take about five
    // seconds, which leaves time to stop the server in the middle.
    ASSERT_TRUE(server.start(root.path(), User, Password, 2 * 1024 * 1024));
    fstest::writeFile(root.path() + "/big.bin", bigContent());
    QTemporaryDir local;
    fstest::writeFile(local.path() + "/big.bin", "precious");
    IFSDirectoryItem localRoot = TFSLocalDirectoryItem::GetItem(local.path());
    localRoot->Reload();
    IFSDirectoryItem remoteRoot = TFSFtpDirectoryItem::GetItem(settings(), "/");
    fstest::Ended listed;
    finish(remoteRoot->Reload(listed.handler()), listed);
    // Agrees to replace the local file. Without this the prompt would fall back to No, and the
    // transfer would never begin.
    fstest::ScriptedPrompt prompt({IFSUserPrompt::Yes});
    fstest::Ended ended;
    IFSActionDragDrop drop = localRoot->DragDrop(remoteRoot, remoteRoot->FindChild("big.bin"),
                                                 ended.handler(), dmCopy, -1);
    // Progress above zero shows that data has arrived, so the stop hits a running transfer and not
    // the login.
    ASSERT_TRUE(testsupport::waitFor([&] { return drop->GetProgressPosition() > 0; }, 30000));
    server.stop();
    ASSERT_TRUE(ended.wait(120000));
    EXPECT_EQ(drop->GetState(), TFSAction::asFailed);
    EXPECT_FALSE(drop->GetErrorMessage().isEmpty());
    // The old content must survive although its replacement was agreed to and begun: a partial
    // download must not reach the target.
    EXPECT_EQ(testsupport::readFile(local.path() + "/big.bin"), "precious");
    drop->Remove();
}

} // namespace

namespace {

// The peak resident size since the last reset, in bytes; the reset makes the next reading
// start from the current size.
qint64 ftpPeakResident(bool reset)
{
    // On Linux, writing 5 to clear_refs sets the recorded peak back to the current size. If the
    // file cannot be opened, the old peak stays.
    if (reset) {
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        if (refs.open(QIODevice::WriteOnly))
            refs.write("5");
    }
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The line gives the peak in kB: "VmHWM: 5120 kB" becomes "5120 kB", then 5120, then 5242880
    // bytes. Zero is returned when the line or the file is not there.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// Has no SetUp(): each test must call startWith() before top(), because the item's settings need
// the port of a running server.
class FtpHostile : public ::testing::Test
{
protected:
    bool startWith(const QString &listing, int throttleBytesPerSecond = 0)
    {
        // Set before the start, so that the server runs with the chosen listing from the
        // beginning.
        server.hostileListing = listing;
        return server.start(root.path(), User, Password, throttleBytesPerSecond);
    }
    IFSDirectoryItem top()
    {
        return TFSFtpDirectoryItem::GetItem(
            InitSettings("127.0.0.1", User, Password, server.port(), true, false, 0), "");
    }
    static QStringList names(const IFSDirectoryItem &folder)
    {
        QStringList result;
        for (const IFSBaseItem &child : folder->GetChildren())
            result << child->GetName();
        // Sorted as text. The numbers in the served names have seven digits with leading zeros, so
        // this is also their numeric order.
        result.sort();
        return result;
    }

    QTemporaryDir root;
    peers::FtpServer server;
};

} // namespace

TEST_F(FtpHostile, AMillionEntriesStopAtTheBound)
{
    ASSERT_TRUE(startWith("million")) << server.log().toStdString();
    IFSDirectoryItem folder = top();
    fstest::Ended listed;
    IFSAction action = folder->Reload(listed.handler());
    // The listing's end is what is waited for; the limit only ends a listing that never
    // does. Read in a sanitizer build on a loaded machine, these many entries take minutes.
    ASSERT_TRUE(listed.wait(360000));
    EXPECT_EQ(action->GetState(), TFSAction::asDone) << action->GetErrorMessage().toStdString();
    const QStringList got = names(folder);
    // Exactly the bound is kept, and the names checked below show that it is the beginning of the
    // listing. With a bound of 1000, for example, the last name would be file0000999.txt.
    ASSERT_EQ(got.size(), TFSFtpConnectionFTP::MaxListingEntries);
    EXPECT_EQ(got.first(), "file0000000.txt");
    EXPECT_EQ(got.last(), QStringLiteral("file%1.txt")
                              .arg(TFSFtpConnectionFTP::MaxListingEntries - 1, 7, 10,
                                   QLatin1Char('0')));
}

TEST_F(FtpHostile, AHundredMegabyteLineIsDroppedWithoutBeingHeld)
{
    ASSERT_TRUE(startWith("longline")) << server.log().toStdString();
    IFSDirectoryItem folder = top();
    fstest::Ended listed;
    // The peak is reset right before the listing. It is used instead of the current size because
    // memory taken for the line and released again would no longer show afterwards.
    const qint64 before = ftpPeakResident(true);
    IFSAction action = folder->Reload(listed.handler());
    ASSERT_TRUE(listed.wait(120000));
    const qint64 growth = ftpPeakResident(false) - before;
    EXPECT_EQ(action->GetState(), TFSAction::asDone) << action->GetErrorMessage().toStdString();
    // The entries on both sides of the line survive it.
    EXPECT_EQ(names(folder), QStringList({"file0000000.txt", "file0000001.txt"}));
    // Holding the line would take at least its 100 MB.
    EXPECT_LT(growth, 40 * 1024 * 1024);
}

TEST_F(FtpHostile, RemovingAnEndlessListingFromTheQueueStopsIt)
{
    // Slowed, so that the listing cannot reach the bound of entries (and end as done)
    // before it is removed, however fast the machine.
    ASSERT_TRUE(startWith("endless", 256 * 1024)) << server.log().toStdString();
    IFSDirectoryItem folder = top();
    fstest::Ended listed;
    IFSAction action = folder->Reload(listed.handler());
    // The action has to be running first; removed while still waiting in the queue, it would not
    // show that a transfer can be stopped.
    ASSERT_TRUE(testsupport::waitFor([&] { return action->GetState() == TFSAction::asRunning; },
                                     30000));
    // Let entries flow for a moment: the transfer itself must be the thing stopped.
    testsupport::waitFor([] { return false; }, 300);
    // Removing a running action must stop its transfer and still announce the end, as the next
    // line waits for that. It then counts as failed, not as done with the entries read so far.
    action->Remove();
    ASSERT_TRUE(listed.wait(60000));
    EXPECT_EQ(action->GetState(), TFSAction::asFailed);
    // Only the end of the message is compared, which tells a cancelled listing from one that
    // failed for another reason.
    EXPECT_TRUE(action->GetErrorMessage().endsWith("failed: cancelled"))
        << action->GetErrorMessage().toStdString();
}
