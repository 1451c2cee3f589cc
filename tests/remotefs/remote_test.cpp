/*
 * Checks the remote file layer without starting a server. The first three tests run tables through
 * plain functions: path splitting, permission conversion and the parsing of FTP listing lines. The
 * last two work on shared objects, where a lookup by account settings, or by account and path,
 * must hand back the very object that is already held. They compare handles, not contents, so the
 * handles kept in local variables matter: they keep the objects alive for later lookups to find.
 */
#include "remotefs/fsftpconnectionftp.h"
#include "remotefs/fsftpconnectionsftp.h"
#include "remotefs/fsftpdirectoryitem.h"
#include "remotefs/fsftpfileitem.h"
#include "remotefs/fsftplistparser.h"
#include "remotefs/fsremotepaths.h"

#include <gtest/gtest.h>

namespace {

// In each row dir and name put together give the path again, so a path that ends in a slash has an
// empty name, and a bare name has an empty dir.
TEST(RemotePaths, SlashFunctions)
{
    struct Case
    {
        QString path, include, exclude, dir, name;
    };
    const Case cases[] = {
        {"", "/", "", "", ""},
        {"/", "/", "", "/", ""},
        {"/www", "/www/", "/www", "/", "www"},
        {"/www/", "/www/", "/www", "/www/", ""},
        {"/www/index.php", "/www/index.php/", "/www/index.php", "/www/", "index.php"},
        {"name", "name/", "name", "", "name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(IncludeTrailingSlash(c.path), c.include);
        EXPECT_EQ(ExcludeTrailingSlash(c.path), c.exclude);
        EXPECT_EQ(ExtractRemotePath(c.path), c.dir);
        EXPECT_EQ(ExtractRemoteFileName(c.path), c.name);
    }
    // Positions count from 1. In "/a" the slash is at 1, while 0 lies before the text and 3 past
    // its end; both must answer false.
    EXPECT_TRUE(IsSlashAt("/a", 1));
    EXPECT_FALSE(IsSlashAt("/a", 0));
    EXPECT_FALSE(IsSlashAt("/a", 3));
}

TEST(RemotePermissions, ModesTextsAndBack)
{
    struct Case
    {
        // The octal digits written as a decimal number: 644 here is the plain int 644, not 0644.
        int mode;
        QByteArray text;
    };
    // A leading 4, 2 or 1 replaces the owner's, group's or others' x. The letter is small when the
    // execute bit is set as well and capital when it is not: 4755 gives rws, 4644 gives rwS.
    const Case cases[] = {
        {644, "-rw-r--r--"}, {755, "-rwxr-xr-x"}, {7, "-------rwx"},
        {4755, "-rwsr-xr-x"}, {4644, "-rwSr--r--"}, {2750, "-rwxr-s---"},
        {1777, "-rwxrwxrwt"}, {1776, "-rwxrwxrwT"}, {0, "----------"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        const TFSFtpPermissions p = TFSFtpFileBase::ModeToPermissions(c.mode);
        EXPECT_EQ(TFSFtpFileBase::PermissionsToText(p), c.text);
        // Starts from the text, not from p, so the letters s, S, t and T are decoded too:
        // "-rwSr--r--" must give 4644, with no execute bit for the owner.
        EXPECT_EQ(TFSFtpFileBase::PermissionsToMode(TFSFtpFileBase::TextToPermissions(c.text)),
                  c.mode);
        // Reads the same digits in base 8: 755 becomes 7*64 + 5*8 + 5 = 493.
        EXPECT_EQ(ModeToUnixBits(c.mode), QString::number(c.mode).toInt(nullptr, 8));
    }
    // 8 and 9 give only their bit 1; a text of the wrong length gives nothing.
    EXPECT_EQ(TFSFtpFileBase::PermissionsToText(TFSFtpFileBase::ModeToPermissions(98)),
              "------x---");
    EXPECT_EQ(TFSFtpFileBase::TextToPermissions("rwx"), TFSFtpPermissions());
}

TEST(FtpListParser, UnixAndDosLines)
{
    // A fixed day keeps the guessed years independent of the clock: "Jan 5 12:34" falls in 2024,
    // but "Nov 30 08:00" would lie ahead of 10 March and so falls in 2023.
    const QDate today(2024, 3, 10);
    struct Case
    {
        QByteArray line;
        bool ok;
        QString name;
        bool dir;
        qint64 size;
        QByteArray perms, owner, group;
        QDateTime time;
    };
    // A line with a year instead of a time gets midnight. The closing carriage return, the "+"
    // after the permissions and the target of a link are all dropped. DOS dates put the month
    // first, so 01-05-24 is 5 January 2024.
    const Case cases[] = {
        {"drwxr-xr-x   2 web  www      4096 Jan  5 12:34 img", true, "img", true, 4096,
         "drwxr-xr-x", "web", "www", QDateTime(QDate(2024, 1, 5), QTime(12, 34))},
        {"-rw-r--r--   1 web  www    123456 Dec 24  2019 my file.php\r", true, "my file.php",
         false, 123456, "-rw-r--r--", "web", "www", QDateTime(QDate(2019, 12, 24), QTime(0, 0))},
        // A time, not a year, on a date ahead of today is last year's.
        {"-rw-r--r-- 1 web www 1 Nov 30 08:00 old.txt", true, "old.txt", false, 1, "-rw-r--r--",
         "web", "www", QDateTime(QDate(2023, 11, 30), QTime(8, 0))},
        {"lrwxrwxrwx 1 root root 7 Feb 1 10:00 current -> release", true, "current", false, 7,
         "lrwxrwxrwx", "root", "root", QDateTime(QDate(2024, 2, 1), QTime(10, 0))},
        // No group column.
        {"-rw-r--r-- 1 ftp 42 Mar 1 09:15 readme", true, "readme", false, 42, "-rw-r--r--",
         "ftp", "", QDateTime(QDate(2024, 3, 1), QTime(9, 15))},
        {"-rwsr-S--T+ 1 a b 5 Mar 2 2020 acl", true, "acl", false, 5, "-rwsr-S--T", "a", "b",
         QDateTime(QDate(2020, 3, 2), QTime(0, 0))},
        {"01-05-24  12:34PM       <DIR>          Site Files", true, "Site Files", true, 0, "", "",
         "", QDateTime(QDate(2024, 1, 5), QTime(12, 34))},
        {"12-31-1999  01:02AM            1048576 data.bin", true, "data.bin", false, 1048576, "",
         "", "", QDateTime(QDate(1999, 12, 31), QTime(1, 2))},
        {"total 24", false, "", false, 0, "", "", "", {}},
        {"", false, "", false, 0, "", "", "", {}},
        {"garbage line here", false, "", false, 0, "", "", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        TFSFtpListEntry e;
        // A wrong verdict ends the whole test here, because the fields of e would mean nothing;
        // later rows are then not tried.
        ASSERT_EQ(ParseFtpListLine(c.line, e, today), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(e.Name, c.name);
        EXPECT_EQ(e.IsDirectory, c.dir);
        EXPECT_EQ(e.Size, c.size);
        EXPECT_EQ(e.Permissions, c.perms);
        EXPECT_EQ(e.Owner, c.owner);
        EXPECT_EQ(e.Group, c.group);
        EXPECT_EQ(e.Time, c.time);
    }
    // Names that would lead out of the listed folder, or name nothing, are refused; a leading dot
    // alone is no reason to refuse.
    for (const char *name : {".", "..", "../etc", "a/b", ""})
        EXPECT_FALSE(IsListableEntryName(QString::fromUtf8(name))) << name;
    EXPECT_TRUE(IsListableEntryName(".htaccess"));
}

TEST(RemoteConnections, ReuseFollowsTheAccountsSettings)
{
    TFSFtpSettings a = InitSettings("Example.org", "joe", "pw", 21, true, false, 0);
    // Held to the end of the test, so that each later lookup has an open connection to match or
    // miss.
    IFSFtpConnection first = TFSRemoteConnection::GetConnection(a);
    TFSFtpSettings named = a;
    named.Name = "Site";
    EXPECT_EQ(TFSRemoteConnection::GetConnection(named), first);
    TFSFtpSettings hostCase = a;
    hostCase.Host = "example.ORG";
    EXPECT_EQ(TFSRemoteConnection::GetConnection(hostCase), first);
    TFSFtpSettings defaultPort = a;
    // Port 0 means the default port, which for this account is 21, so it matches the explicit 21.
    defaultPort.Port = 0;
    EXPECT_EQ(TFSRemoteConnection::GetConnection(defaultPort), first);
    TFSFtpSettings userCase = a;
    userCase.UserName = "Joe";
    EXPECT_NE(TFSRemoteConnection::GetConnection(userCase), first);
    TFSFtpSettings hidden = a;
    hidden.ShowHiddenFiles = true;
    IFSFtpConnection second = TFSRemoteConnection::GetConnection(hidden);
    EXPECT_NE(second, first);
    TFSFtpSettings sftp = a;
    sftp.ConnectionType = TFSFtpSettings::ctSftpPassword;
    IFSFtpConnection third = TFSRemoteConnection::GetConnection(sftp);
    EXPECT_EQ(third->GetPort(), 21); // an explicit port stays
    EXPECT_EQ(third->GetSettings().ServerKey, "Example.org");
    EXPECT_EQ(SettingsToUrl(first->GetSettings()), "ftp://joe@Example.org:21");
    // Counted while second is still held. Dropping that handle must close its connection, so the
    // list of open ones does not own them. Only the difference is checked, since other connections
    // may be open.
    const int open = TFSRemoteConnection::GetOpenConnections().size();
    second.reset();
    EXPECT_EQ(TFSRemoteConnection::GetOpenConnections().size(), open - 1);
    // The mask has eight stars for a password of seven characters, so it does not follow the
    // length.
    EXPECT_EQ(TFSFtpConnectionFTP::MaskCommand("PASS hunter2"), "PASS ********");
    EXPECT_EQ(TFSFtpConnectionFTP::MaskCommand("USER joe"), "USER joe");
}

TEST(RemoteItems, OneItemPerPathAndAccount)
{
    TFSFtpSettings joe = InitSettings("host", "joe", "", 21, true, false, 0);
    TFSFtpSettings ann = InitSettings("host", "ann", "", 21, true, false, 0);
    IFSDirectoryItem root = TFSFtpDirectoryItem::GetItem(joe, "/");
    EXPECT_EQ(root, TFSFtpDirectoryItem::GetItem(joe, ""));
    EXPECT_EQ(root->GetCaption(), "/");
    EXPECT_EQ(root->GetParent(), nullptr);
    IFSFileItem index = TFSFtpFileItem::GetItem(joe, "/www/index.php");
    // Both the account and the exact case of the path belong to an item's identity.
    EXPECT_NE(index, TFSFtpFileItem::GetItem(ann, "/www/index.php"));
    EXPECT_NE(index, TFSFtpFileItem::GetItem(joe, "/WWW/index.php"));
    EXPECT_EQ(index->GetParentPath(), "/www/");
    IFSDirectoryItem www = index->GetParent();
    EXPECT_EQ(www->GetPath(), "/www");
    EXPECT_EQ(www->GetParent(), root);
    EXPECT_TRUE(www->Contains(index));
    EXPECT_FALSE(www->Contains(TFSFtpFileItem::GetItem(ann, "/www/index.php")));
    EXPECT_EQ(index->GetDisplayPath(), "ftp://joe@host:21/www/index.php");

    // Renaming a folder re-keys what lies below it, for the same account only.
    IFSDirectoryItem img = TFSFtpDirectoryItem::GetItem(joe, "/www/img");
    // Held through the rename: it has the same path as index under another account and must not
    // move with it.
    IFSFileItem annIndex = TFSFtpFileItem::GetItem(ann, "/www/index.php");
    www->SetName("site");
    EXPECT_EQ(index->GetPath(), "/site/index.php");
    EXPECT_EQ(img->GetPath(), "/site/img");
    // The lookup under the new path must find the old object, not make a second item for the same
    // file.
    EXPECT_EQ(TFSFtpFileItem::GetItem(joe, "/site/index.php"), index);
    EXPECT_EQ(TFSFtpDirectoryItem::GetItem(joe, "/site"), www);
    EXPECT_EQ(annIndex->GetPath(), "/www/index.php");
    EXPECT_EQ(TFSFtpFileItem::GetItem(ann, "/www/index.php"), annIndex);

    // Attribute text: permissions with the type, then owner and group.
    auto remote = FtpFileBaseOf(index);
    remote->SetUnixAttributes(true, '-', "web", "www",
                              TFSFtpFileBase::TextToPermissions("-rw-r--r--"));
    EXPECT_EQ(index->GetAttributesText(), "-rw-r--r-- (web www)");
    // Without permissions only the space that separates them from the names is left at the front.
    remote->SetUnixAttributes(false, '-', "", "", {});
    EXPECT_EQ(index->GetAttributesText(), " (web www)"); // names kept when a listing has none

    bool preferCopy = false;
    EXPECT_EQ(www->GetDropEffects(www, www, preferCopy, -1), 0);
    // The returned effects are not looked at. preferCopy starts out false, so the check below
    // shows that this call leaves it so.
    root->GetDropEffects(www, index, preferCopy, -1);
    EXPECT_FALSE(preferCopy); // same account: move is offered first
}

} // namespace
