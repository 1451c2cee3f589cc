/*
 * Checks how the path of a backup copy is built. MakeFolder turns host, user and parent folder
 * into a directory below the root, and FileIn adds the cleaned file name plus ".bak" to the folder
 * it returned.
 */
#include "app/document/backuppath.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Names from a server decide the folders of the backup copy; whatever they
// hold, the copy stays inside the backup folder.
TEST(BackupPath, CopyStaysInsideTheBackupFolder)
{
    struct Case
    {
        const char *host, *user, *parent, *name, *expected; // relative to the root
    };
    // Dot parts are dropped, not resolved: "/a/./b/../c/" gives a/b/c, not a/c. A backslash
    // separates parts just as a slash does.
    const Case cases[] = {
        {"example.org", "anna", "/www/site/", "index.php",
         "example.org/anna/www/site/index.php.bak"},
        {"example.org", "anna", "/", "a.php", "example.org/anna/a.php.bak"},
        {"..", "..", "/../../etc/", "passwd", "etc/passwd.bak"},
        {"h", "u", "/a/./b/../c/", "x.php", "h/u/a/b/c/x.php.bak"},
        {"h", "u", "/a/", "../../x.php", "h/u/a/x.php.bak"},
        {"h", "u", "\\..\\..\\win\\", "..\\y.php", "h/u/win/y.php.bak"},
        {"", "", "", "z.css", "z.css.bak"},
    };
    QTemporaryDir dir;
    const QString root = dir.filePath("backup");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        const QString folder = BackupPath::MakeFolder(root, c.host, c.user, c.parent);
        const QString file = BackupPath::FileIn(folder, c.name);
        EXPECT_EQ(file, root + "/" + c.expected);
        EXPECT_TRUE(QFileInfo(folder).isDir());
        // cleanPath resolves any ".." still in the path, which a plain prefix test would miss; the
        // final slash rules out a sibling such as "backup2".
        EXPECT_TRUE(QDir::cleanPath(file).startsWith(root + "/"));
    }
}

TEST(BackupPath, NoUsableNameGivesNoCopy)
{
    QTemporaryDir dir;
    for (const char *name : {"", "..", "/", "./.."})
        EXPECT_TRUE(BackupPath::FileIn(dir.path(), name).isEmpty()) << name;
    EXPECT_TRUE(BackupPath::MakeFolder("", "h", "u", "/a/").isEmpty());
}
