/*
 * Checks file and folder items on the local disk, and the mount table that decides whether a path
 * counts as slow. Items come from GetItem, which hands out one shared object per path, and
 * operations such as Reload, Rename or SaveStream return an action that carries the state, error
 * and result. On a local disk small actions run inline, so a test can read the outcome right after
 * the call; the 100 MB test goes through the worker and has to wait. The mount tests feed in table
 * text, either straight to the parser or through GivenMountTable, which redirects a process-wide
 * setting and must put it back.
 */
#include "fstesthelpers.h"

#include "remotefs/fsactionkinds.h"
#include "remotefs/fsfileiteminstances.h"
#include "remotefs/fslocaldirectoryitem.h"
#include "remotefs/fslocalfileitem.h"
#include "remotefs/fslocalpaths.h"
#include "remotefs/fsmounttable.h"
#include "remotefs/fsvirtualitem.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/sysmacros.h>

namespace {

// Sorted, so that the tests do not depend on the order in which the disk lists its entries.
QStringList childNames(const IFSBaseItem &folder)
{
    QStringList names;
    for (const IFSBaseItem &child : folder->GetChildren())
        names << child->GetName();
    names.sort();
    return names;
}

// Needs a temporary folder on a file system that tells case apart; otherwise the two writes below
// would hit the same file.
TEST(FSLocal, OnePathOneItemComparedWithCase)
{
    QTemporaryDir tmp;
    fstest::writeFile(tmp.path() + "/A", "upper");
    fstest::writeFile(tmp.path() + "/a", "lower");
    IFSFileItem upper = TFSLocalFileItem::GetItem(tmp.path() + "/A");
    IFSFileItem lower = TFSLocalFileItem::GetItem(tmp.path() + "/a");
    EXPECT_NE(upper, lower);
    // No folder x exists, so the path is cleaned as text and not resolved on disk: "/./x/../A"
    // becomes "/A" and finds the same item.
    EXPECT_EQ(upper, TFSLocalFileItem::GetItem(tmp.path() + "/./x/../A"));
    EXPECT_EQ(upper->GetSize(), 5);
    IFSDirectoryItem folder = TFSLocalDirectoryItem::GetItem(tmp.path());
    EXPECT_EQ(folder, TFSLocalDirectoryItem::GetItem(tmp.path() + "/"));
    EXPECT_EQ(upper->GetParent(), folder);
    // The parent path ends in a slash, while GetPath of a folder does not, as the rename test
    // shows.
    EXPECT_EQ(upper->GetParentPath(), tmp.path() + "/");
    EXPECT_FALSE(folder->IsAsync()); // a local disk runs its work inline
    // The registry forgets an item once its last reference goes.
    const QString path = upper->GetPath();
    TFSFileBase *raw = upper.get();
    upper.reset();
    IFSFileItem again = TFSLocalFileItem::GetItem(path);
    // The new item is not compared with the old address, because the allocator may hand out the
    // same memory again.
    EXPECT_NE(again.get(), nullptr);
    (void)raw;
    // The root is the end of the parent chain: its name is the slash itself and its parent is
    // null, so code walking upwards has to stop there.
    IFSDirectoryItem root = TFSLocalDirectoryItem::GetItem("/");
    EXPECT_EQ(root->GetName(), "/");
    EXPECT_EQ(root->GetParent(), nullptr);
}

TEST(FSLocal, ReloadListsEntriesAndMergesKeepingLiveItems)
{
    QTemporaryDir tmp;
    fstest::writeFile(tmp.path() + "/one.txt", "1");
    fstest::writeFile(tmp.path() + "/sub/two.txt", "22");
    IFSDirectoryItem folder = TFSLocalDirectoryItem::GetItem(tmp.path());
    IFSActionReload reload = folder->Reload();
    EXPECT_EQ(reload->GetState(), TFSAction::asDone);
    EXPECT_EQ(folder->GetLoadState(), lsLoaded);
    EXPECT_EQ(childNames(folder), QStringList({"one.txt", "sub"}));
    EXPECT_EQ(reload->GetCaption(), QString("Reload \"%1\"").arg(folder->GetName()));
    // Holding this reference keeps the item alive over the second reload, which must then find it
    // again instead of making a new one.
    IFSBaseItem one = folder->FindChild("one.txt");
    ASSERT_TRUE(one);
    EXPECT_FALSE(folder->FindChild("ONE.TXT"));
    // Between the two reloads sub disappears, three.txt arrives and one.txt stays, which gives one
    // entry removed, one added and one kept.
    QFile::remove(tmp.path() + "/sub/two.txt");
    QDir(tmp.path()).rmdir("sub");
    fstest::writeFile(tmp.path() + "/three.txt", "333");
    IFSActionReload second = folder->Reload();
    EXPECT_EQ(childNames(folder), QStringList({"one.txt", "three.txt"}));
    EXPECT_EQ(folder->FindChild("one.txt"), one);
    EXPECT_EQ(second->GetAdded().size(), 1);
    EXPECT_EQ(second->GetRemoved().size(), 1);
    // A folder that no longer exists lists nothing and stays loaded.
    QTemporaryDir gone;
    IFSDirectoryItem vanished = TFSLocalDirectoryItem::GetItem(gone.path() + "/x");
    // The item is made before its folder exists: GetItem needs only a path, and the disk is first
    // listed by the Reload below.
    fstest::writeFile(gone.path() + "/x/f", "f");
    vanished->Reload();
    EXPECT_EQ(vanished->GetCount(), 1);
    QDir(gone.path() + "/x").removeRecursively();
    vanished->Reload();
    EXPECT_EQ(vanished->GetCount(), 0);
    EXPECT_EQ(vanished->GetLoadState(), lsLoaded);
}

TEST(FSLocal, EmptyFolderIsLoadedWithoutAReload)
{
    QTemporaryDir tmp;
    QDir().mkpath(tmp.path() + "/empty");
    IFSDirectoryItem empty = TFSLocalDirectoryItem::GetItem(tmp.path() + "/empty");
    // Asked before the load state is read. An empty folder has nothing left to list, so it counts
    // as loaded although Reload was never called.
    EXPECT_FALSE(empty->HasChildren());
    EXPECT_EQ(empty->GetLoadState(), lsLoaded);
}

TEST(FSLocal, BadNamesAreRefusedForCreationAndRenaming)
{
    QTemporaryDir tmp;
    fstest::writeFile(tmp.path() + "/keep.txt", "keep");
    IFSDirectoryItem folder = TFSLocalDirectoryItem::GetItem(tmp.path());
    folder->Reload();
    IFSBaseItem keep = folder->FindChild("keep.txt");
    // Put together from QChar(0), since a plain "a\0b" literal would be cut off at the zero
    // character.
    const QString nul = QString("a") + QChar(0) + "b";
    // Linux itself would accept a backslash in a name; it is refused here along with the names no
    // file can have.
    const QStringList bad = {"", ".", "..", "a/b", "/", "a\\b", nul};
    for (const QString &name : bad) {
        SCOPED_TRACE(name.toStdString());
        // The name is checked before anything touches the disk, so the three operations fail with
        // the same message and the folder stays as it was.
        IFSActionCreateFile file = folder->CreateFile(name);
        EXPECT_EQ(file->GetState(), TFSAction::asFailed);
        EXPECT_TRUE(file->GetErrorMessage().startsWith("Invalid file name")) << file->GetErrorMessage().toStdString();
        IFSActionCreateDirectory dir = folder->CreateDirectory(name);
        EXPECT_EQ(dir->GetState(), TFSAction::asFailed);
        EXPECT_TRUE(dir->GetErrorMessage().startsWith("Invalid file name"));
        IFSActionRename rename = keep->Rename(name);
        EXPECT_EQ(rename->GetState(), TFSAction::asFailed);
        EXPECT_TRUE(rename->GetErrorMessage().startsWith("Invalid file name"));
    }
    // Hidden entries are listed as well, so a stray dot file left by a refused call would show up.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"keep.txt"}));
    EXPECT_EQ(testsupport::readFile(tmp.path() + "/keep.txt"), "keep");
}

// Items are registered by path, so renaming a folder has to change the key of each live item below
// it, not just its own. Here x moves from a/x.txt to b/x.txt although only the folder a was
// renamed.
TEST(FSLocal, RenameRekeysItemsBelowAndNeverReplaces)
{
    QTemporaryDir tmp;
    fstest::writeFile(tmp.path() + "/a/x.txt", "x");
    QDir().mkpath(tmp.path() + "/a/sub");
    fstest::writeFile(tmp.path() + "/taken", "t");
    IFSDirectoryItem a = TFSLocalDirectoryItem::GetItem(tmp.path() + "/a");
    // x and sub are fetched before the rename and held throughout, so they are live items that
    // must follow their folder.
    IFSFileItem x = TFSLocalFileItem::GetItem(tmp.path() + "/a/x.txt");
    IFSDirectoryItem sub = TFSLocalDirectoryItem::GetItem(tmp.path() + "/a/sub");
    IFSActionRename rename = a->Rename("b");
    ASSERT_EQ(rename->GetState(), TFSAction::asDone) << rename->GetErrorMessage().toStdString();
    EXPECT_EQ(rename->GetOldName(), "a");
    EXPECT_EQ(a->GetPath(), tmp.path() + "/b");
    EXPECT_EQ(x->GetPath(), tmp.path() + "/b/x.txt");
    EXPECT_EQ(sub->GetPath(), tmp.path() + "/b/sub");
    // Looking up the new path must give the same object; a stale key would produce a second item
    // for one file.
    EXPECT_EQ(TFSLocalFileItem::GetItem(tmp.path() + "/b/x.txt"), x);
    EXPECT_EQ(TFSLocalDirectoryItem::GetItem(tmp.path() + "/b/sub"), sub);
    // The old path is free again, so asking for it makes a fresh item instead of returning the
    // moved one.
    EXPECT_NE(TFSLocalFileItem::GetItem(tmp.path() + "/a/x.txt"), x);
    // Renaming onto an existing name fails and leaves both entries alone.
    IFSActionRename clash = x->Rename("../taken");
    EXPECT_EQ(clash->GetState(), TFSAction::asFailed);
    fstest::writeFile(tmp.path() + "/b/y.txt", "y");
    // The name tried above contains a slash, which is refused as the bad-names test shows. This
    // one is a valid name that is taken, so it tests the rule against replacing.
    IFSActionRename onto = x->Rename("y.txt");
    EXPECT_EQ(onto->GetState(), TFSAction::asFailed);
    EXPECT_FALSE(onto->GetErrorMessage().isEmpty());
    EXPECT_EQ(testsupport::readFile(tmp.path() + "/b/y.txt"), "y");
    EXPECT_EQ(testsupport::readFile(tmp.path() + "/b/x.txt"), "x");
}

TEST(FSLocal, CreateFileAsksBeforeReplacing)
{
    QTemporaryDir tmp;
    fstest::writeFile(tmp.path() + "/there.txt", "old");
    IFSDirectoryItem folder = TFSLocalDirectoryItem::GetItem(tmp.path());
    {
        // The prompt answers for as long as it is in scope, so each block has its own answer and
        // its own list of questions.
        fstest::ScriptedPrompt prompt({IFSUserPrompt::No});
        IFSActionCreateFile create = folder->CreateFile("there.txt");
        EXPECT_EQ(create->GetState(), TFSAction::asFailed);
        // Declining is a failure without a message: the user chose it, so there is nothing to
        // report as an error.
        EXPECT_TRUE(create->GetErrorMessage().isEmpty());
        EXPECT_EQ(prompt.asked,
                  QStringList({"File \"there.txt\" already exists. Do you want to create new?"}));
        EXPECT_EQ(testsupport::readFile(tmp.path() + "/there.txt"), "old");
    }
    {
        fstest::ScriptedPrompt prompt({IFSUserPrompt::Yes});
        IFSActionCreateFile create = folder->CreateFile("there.txt");
        EXPECT_EQ(create->GetState(), TFSAction::asDone);
        // Saying yes empties the existing file, and the created item must show the new size rather
        // than the 3 bytes of "old".
        EXPECT_EQ(QFileInfo(tmp.path() + "/there.txt").size(), 0);
        EXPECT_EQ(create->GetCreatedItem()->GetSize(), 0);
    }
    // No scripted prompt is in scope here, because a free name raises no question.
    IFSActionCreateFile fresh = folder->CreateFile("new.txt");
    EXPECT_EQ(fresh->GetState(), TFSAction::asDone);
    EXPECT_EQ(folder->FindChild("new.txt"), fresh->GetCreatedItem());
    IFSActionCreateDirectory dir = folder->CreateDirectory("made");
    EXPECT_EQ(dir->GetState(), TFSAction::asDone);
    EXPECT_TRUE(QFileInfo(tmp.path() + "/made").isDir());
    EXPECT_EQ(folder->FindChild("made"), dir->GetCreatedItem());
}

TEST(FSLocal, SaveAddsAnUnlistedFileToItsLoadedFolder)
{
    QTemporaryDir tmp;
    IFSDirectoryItem folder = TFSLocalDirectoryItem::GetItem(tmp.path());
    // Loaded while still empty, so the file saved below is missing from the list until the save
    // itself adds it.
    folder->Reload();
    ASSERT_EQ(folder->GetCount(), 0);
    IFSFileItem file = TFSLocalFileItem::GetItem(tmp.path() + "/saved.php");
    IFSActionSaveStream save = file->SaveStream("<?php echo 1;");
    ASSERT_EQ(save->GetState(), TFSAction::asDone) << save->GetErrorMessage().toStdString();
    EXPECT_EQ(folder->GetCount(), 1);
    // "<?php echo 1;" is 13 bytes long; the item takes its size from the save, without a reload.
    EXPECT_EQ(file->GetSize(), 13);
    // Saving again must find the file already listed and not add it a second time.
    file->SaveStream("<?php echo 2;");
    EXPECT_EQ(folder->GetCount(), 1);
    IFSActionLoadStream load = file->LoadStream();
    EXPECT_EQ(load->GetStream(), "<?php echo 2;");
    // A load of a missing file fails with the system's reason.
    IFSActionLoadStream missing = TFSLocalFileItem::GetItem(tmp.path() + "/none")->LoadStream();
    EXPECT_EQ(missing->GetState(), TFSAction::asFailed);
    EXPECT_TRUE(missing->GetErrorMessage().contains("none"));
    EXPECT_TRUE(missing->GetStream().isEmpty());
}

// The order of the names is fixed and does not follow the bits: 0x27 is 0x23 with 0x4 added, yet
// System comes last, although 0x23 contains the higher bit 0x20.
TEST(FSLocal, AttributeNamesInTheirOrder)
{
    struct Case
    {
        quint32 bits;
        QString text;
    };
    const Case cases[] = {
        {0, ""},
        {0x23, "Read only, Hidden, Archive"},
        {0x27, "Read only, Hidden, Archive, System"},
        {0x4, "System"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FSLocal::AttributesText(c.bits), c.text) << c.bits;
}

TEST(FSLocal, LargeFilesLoadAndSaveOnTheWorkerWithOneBuffer)
{
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/big.bin";
    QByteArray content(100 * 1024 * 1024, Qt::Uninitialized);
    // The pattern shifts by one every 4096 bytes, so a block written to its neighbour's place is
    // noticed: byte 0 is 0, while byte 4096 is 28672 + 1, which leaves 1 in the low eight bits.
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char((i * 7 + i / 4096) & 0xff);
    IFSFileItem file = TFSLocalFileItem::GetItem(path);
    int ticks = 0;
    QTimer timer;
    // Counts timer events on the main thread; a count above zero at the end shows that its event
    // loop kept turning during the transfers.
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);
    fstest::Ended saved;
    // The file does not exist yet, so there is no size on disk to read and the item is told it by
    // hand.
    file->SetSize(content.size());
    IFSActionSaveStream save = file->SaveStream(content, saved.handler());
    EXPECT_TRUE(save->IsAsync()); // queued: the main thread goes on
    // The action shares the caller's buffer instead of copying it.
    EXPECT_EQ(save->Stream().constData(), content.constData());
    ASSERT_TRUE(saved.wait(60000));
    ASSERT_EQ(save->GetState(), TFSAction::asDone) << save->GetErrorMessage().toStdString();
    // Progress must end at exactly the full size, not at the last step before it.
    EXPECT_EQ(save->GetProgressPosition(), content.size());
    fstest::Ended loaded;
    IFSActionLoadStream load = file->LoadStream(loaded.handler());
    EXPECT_TRUE(load->IsAsync());
    ASSERT_TRUE(loaded.wait(60000));
    EXPECT_GT(ticks, 0);
    const QByteArray back = load->GetStream();
    EXPECT_EQ(back.size(), content.size());
    EXPECT_TRUE(back == content);
    // Loaded into one buffer of the file's size, not grown by appending.
    EXPECT_LE(back.capacity(), back.size() + 64);
}

} // namespace

// The mount holding a path comes from the mount table's text alone: the longest
// mount point on a folder boundary, an over-mount hiding the one below, blanks
// unescaped; network, FUSE and optical types are slow, disks are not.
TEST(FSLocalMounts, MountOfAPathFromTheTableText)
{
    const QByteArray text =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "30 22 0:40 / /home/anna/remote rw,nosuid - fuse.sshfs host:/srv rw,user_id=0\n"
        "31 22 0:41 / /srv/nfs rw - nfs4 server:/export rw\n"
        "32 22 0:42 / /media/My\\040Disc ro - iso9660 /dev/sr0 ro\n"
        "33 22 8:17 / /data rw - xfs /dev/sdb1 rw\n"
        "34 33 0:43 / /data rw - cifs //nas/data rw\n"
        "not a mount line\n"
        "35 22 0:44 / relative rw - tmpfs tmpfs rw\n"
        "36 22 0:45 /sub /mnt/bind/ rw - ext4 /dev/sda1 rw\n";
    const QList<TFSMount> mounts = TFSMountTable::Parse(text);
    // Nine lines give seven mounts: the line without the table's format is dropped, and so is the
    // one whose mount point is not an absolute path. The indexes used below count only the lines
    // kept.
    ASSERT_EQ(mounts.size(), 7);
    // The table writes a blank as \040, its octal code, and the parser turns it back.
    EXPECT_EQ(mounts.at(3).Point, "/media/My Disc");
    // The trailing slash is cut off, so that the comparison on folder boundaries works the same
    // for each mount point.
    EXPECT_EQ(mounts.at(6).Point, "/mnt/bind");
    EXPECT_EQ(mounts.at(1).Device, makedev(0, 40));
    struct Case
    {
        const char *path;
        const char *point;
        bool slow;
    };
    // "/home/anna/remoteness" begins with the text of a mount point, but the match does not end at
    // a slash, so the path falls back to "/".
    const Case cases[] = {
        {"/", "/", false},
        {"/home/anna/remote", "/home/anna/remote", true},
        {"/home/anna/remote/site/index.php", "/home/anna/remote", true},
        {"/home/anna/remoteness", "/", false},
        {"/srv/nfs/x", "/srv/nfs", true},
        {"/media/My Disc/a", "/media/My Disc", true},
        {"/data/reports", "/data", true}, // the share mounted over the disk
        {"/mnt/bind/a", "/mnt/bind", false},
        {"/tmp/a", "/", false},
    };
    for (const Case &c : cases) {
        const int index = TFSMountTable::IndexOf(mounts, QString::fromUtf8(c.path));
        // Stops the test on a miss, since -1 must not reach mounts.at below.
        ASSERT_GE(index, 0) << c.path;
        EXPECT_EQ(mounts.at(index).Point, QString::fromUtf8(c.point)) << c.path;
        // The two /data mounts have the same point, so only the type shows which one was picked:
        // cifs from the later line is slow, while the xfs disk beneath it is not.
        EXPECT_EQ(TFSMountTable::IsSlowType(mounts.at(index).Type), c.slow) << c.path;
    }
    EXPECT_EQ(TFSMountTable::IndexOf({}, "/tmp"), -1);
    EXPECT_TRUE(TFSMountTable::Parse("").isEmpty());
}

// Points the mount table at a file of the given text for its lifetime.
class GivenMountTable
{
public:
    // The file has to be written before the table is pointed at it. Use one object at a time: the
    // destructor resets the setting and does not bring back an earlier redirection.
    explicit GivenMountTable(const QByteArray &text)
    {
        fstest::writeFile(m_dir.path() + "/mountinfo", text);
        TFSMountTable::ReadTableFrom(m_dir.path() + "/mountinfo");
    }
    // Runs before m_dir is destroyed, so the setting never names a file that has already been
    // deleted.
    ~GivenMountTable() { TFSMountTable::ReadTableFrom(QString()); }

private:
    QTemporaryDir m_dir;
};

// What a table makes of local paths: a path no listed mount holds (a chroot's or a
// container's table that lists /proc alone, an empty or missing table) is a local disk
// whose items run inline; a network or FUSE mount holding it, nested or not, makes it slow.
TEST(FSLocalMounts, APathIsSlowOnlyWhereAListedSlowMountHoldsIt)
{
    const QByteArray proc = "40 39 0:5 / /proc rw,nosuid,nodev,noexec - proc proc rw\n";
    const QByteArray root = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";
    // Three mounts inside each other on top of the root: a network share, a disk within it, and an
    // sshfs mount within that disk. The innermost one holding a path decides, so speed can change
    // twice on the way down.
    const QByteArray nested = root +
                              "30 22 0:40 / /srv rw - nfs4 server:/export rw\n"
                              "31 30 8:17 / /srv/disk rw - xfs /dev/sdb1 rw\n"
                              "32 31 0:41 / /srv/disk/share rw,nosuid - fuse.sshfs host:/ rw\n";
    struct Case
    {
        const char *what;
        QByteArray table;
        const char *path;
        bool slow;
        // 0 stands for a path that no listed mount holds.
        quint64 device;
    };
    // The neighbour case shows the folder boundary again: /home/annabel is not inside /home/anna,
    // so it belongs to the root disk with device 8:1 and is not slow.
    const Case cases[] = {
        {"only /proc", proc, "/tmp/project/a.php", false, 0},
        {"only /proc, /proc itself", proc, "/proc/self", false, makedev(0, 5)},
        {"empty", "", "/home/anna/site", false, 0},
        {"unreadable lines only", "garbage\n - \n", "/home/anna/site", false, 0},
        {"root disk", root, "/home/anna/site", false, makedev(8, 1)},
        {"nfs", root + "30 22 0:40 / /home/anna rw - nfs server:/home rw\n",
         "/home/anna/site/index.php", true, makedev(0, 40)},
        {"nfs, beside it", root + "30 22 0:40 / /home/anna rw - nfs server:/home rw\n",
         "/home/annabel", false, makedev(8, 1)},
        {"sshfs without a root", "30 22 0:40 / /mnt/remote rw - fuse.sshfs host:/ rw\n",
         "/mnt/remote/x", true, makedev(0, 40)},
        {"fuse", root + "30 22 0:40 / /run/user/1000/gvfs rw - fuse gvfsd-fuse rw\n",
         "/run/user/1000/gvfs/smb-share", true, makedev(0, 40)},
        {"nested: network", nested, "/srv/a", true, makedev(0, 40)},
        {"nested: a disk inside", nested, "/srv/disk/a", false, makedev(8, 17)},
        {"nested: sshfs inside that", nested, "/srv/disk/share/a", true, makedev(0, 41)},
    };
    for (const Case &c : cases) {
        // Replaced in each round, so an answer remembered from the previous table would make the
        // next case fail.
        GivenMountTable table(c.table);
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(FSLocal::IsSlowPath(path), c.slow) << c.what;
        EXPECT_EQ(FSLocal::DeviceOf(path), c.device) << c.what;
    }
    // No table at all.
    TFSMountTable::ReadTableFrom("/nonexistent/mountinfo");
    // A table that cannot be opened is treated like an empty one: the path counts as local.
    EXPECT_FALSE(FSLocal::IsSlowPath("/tmp"));
    // No GivenMountTable is in use at this point, so the setting has to be put back by hand for
    // later tests.
    TFSMountTable::ReadTableFrom(QString());
}

// Items of a folder no mount holds are local ones: the size and listing are read inline.
TEST(FSLocalMounts, ItemsOfAFolderNoMountHoldsAreLocal)
{
    QTemporaryDir dir;
    fstest::writeFile(dir.path() + "/a.txt", "12345");
    // Set before the items are fetched, so that they are judged by this table and not by the real
    // one. It lists /proc alone, which does not hold the temporary folder, whatever disk that
    // really lies on.
    GivenMountTable table("40 39 0:5 / /proc rw - proc proc rw\n");
    IFSDirectoryItem folder = TFSLocalDirectoryItem::GetItem(dir.path());
    EXPECT_FALSE(folder->IsAsync());
    IFSFileItem file = TFSLocalFileItem::GetItem(dir.path() + "/a.txt");
    EXPECT_FALSE(file->IsAsync());
    EXPECT_EQ(file->GetSize(), 5);
}

// This process's own table is read as its text parses, whatever it lists.
TEST(FSLocalMounts, TheProcessTableIsReadAsItsTextParses)
{
    QFile own("/proc/self/mountinfo");
    if (!own.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no mount table in this root";
    // Parsed here separately to get the expected values, so the test makes no assumption about
    // which mounts the machine has.
    const QList<TFSMount> mounts = TFSMountTable::Parse(own.readAll());
    QTemporaryDir dir;
    for (const QString &path : {QString("/"), dir.path(), QString("/proc/self")}) {
        const int index = TFSMountTable::IndexOf(mounts, path);
        TFSMount holder;
        // MountOf must return true exactly when the parsed list has a match; holder is looked at
        // only in that case.
        ASSERT_EQ(TFSMountTable::MountOf(path, holder), index >= 0) << path.toStdString();
        if (index < 0)
            continue;
        EXPECT_EQ(holder.Point, mounts.at(index).Point);
        EXPECT_EQ(FSLocal::IsSlowPath(path), TFSMountTable::IsSlowType(holder.Type));
        // The path need not exist: the device is that of the mount that would hold it. For "/"
        // this also tries a doubled slash, "//not/there".
        EXPECT_EQ(FSLocal::DeviceOf(path + "/not/there"), holder.Device);
    }
}
