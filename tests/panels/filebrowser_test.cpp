#include "panels/filebrowserfilter.h"
#include "panels/filebrowsernames.h"
#include "panels/filebrowserroots.h"
#include "panels/filebrowsersnapshots.h"

#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
const char *const kFileBrowserDefaultFilter =
    "*.html;*.htm;*.xhtml;*.shtml;*.shtm;*.css;*.xml;*.xsd;*.xsl;*.xslt;*.dtd;*.php;*.php3;"
    "*.php4;*.php5;*.phtml;*.inc;*.sql;*.txt";
} // namespace

// Whole masks, any case; an extension that only occurs inside a mask does not pass.
TEST(FileBrowserFilterCases, DefaultFilterMatchesWholeNames)
{
    const TFileBrowserFilter filter(QString::fromLatin1(kFileBrowserDefaultFilter));
    const struct
    {
        const char *name;
        bool passes;
    } cases[] = {
        {"index.php", true}, {"style.css", true}, {"INDEX.PHP", true},    {"page.Html", true},
        {"old.php4", true},  {"dump.sql", true},  {"picture.png", false}, {"README", false},
        {"a.h", false},      {"a.ht", false},     {"x.php.bak", false},   {"php", false},
        {".php", true},      {"a.p", false},      {"notes.txt~", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(filter.Passes(QString::fromLatin1(c.name)), c.passes) << c.name;
}

TEST(FileBrowserFilterCases, MasksAreTrimmedAndEmptyOnesDropped)
{
    EXPECT_EQ(TFileBrowserFilter::Masks(" *.php ;; *.CSS;"), (QStringList{"*.php", "*.CSS"}));
    EXPECT_TRUE(TFileBrowserFilter::Masks(" ; ").isEmpty());
    const TFileBrowserFilter none(QStringLiteral(""));
    EXPECT_FALSE(none.Passes(QStringLiteral("index.php")));
    const TFileBrowserFilter any(QStringLiteral("*"));
    EXPECT_TRUE(any.Passes(QStringLiteral("README")));
}

TEST(FileBrowserNameCases, OnlyPlainNamesMakePaths)
{
    const struct
    {
        QString name;
        bool plain;
    } cases[] = {
        {"newfile.php", true}, {"with space", true},  {".hidden", true},
        {"...", true},         {"ünïcode.php", true}, {"", false},
        {".", false},          {"..", false},         {"a/b", false},
        {"/abs", false},       {"../x", false},       {QString::fromUtf8("a\0b", 3), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TFileBrowserNames::IsPlainName(c.name), c.plain) << c.name.toStdString();
        EXPECT_EQ(TFileBrowserNames::PathIn("/tmp/f", c.name).isEmpty(), !c.plain);
    }
    EXPECT_EQ(TFileBrowserNames::PathIn("/tmp/f/", "a.php"), "/tmp/f/a.php");
    // Without a folder there is no path.
    EXPECT_TRUE(TFileBrowserNames::PathIn("", "a.php").isEmpty());
}

TEST(FileBrowserRootKinds, NetworkFileSystemsAreKnownByType)
{
    for (const char *type :
         {"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs", "fuse.gvfsd-fuse", "davfs", "CIFS"})
        EXPECT_TRUE(TFileBrowserRoots::IsNetworkFileSystem(type)) << type;
    for (const char *type : {"ext4", "btrfs", "xfs", "tmpfs", "overlay", "vfat", "fuse", ""})
        EXPECT_FALSE(TFileBrowserRoots::IsNetworkFileSystem(type)) << type;
    // The root file system is always there, first and once, also in a chroot whose mount
    // table does not list it.
    const QList<TFileBrowserRoot> volumes = TFileBrowserRoots::Volumes();
    ASSERT_FALSE(volumes.isEmpty());
    EXPECT_EQ(volumes.first().Path, "/");
    int roots = 0;
    for (const TFileBrowserRoot &volume : volumes)
        roots += volume.Path == "/";
    EXPECT_EQ(roots, 1);
}

// The files go through a write and a read unchanged; deleting picks the next entry.
TEST(FileBrowserSnapshotFiles, WriteReadAndDeleteOrder)
{
    TFileBrowserSnapshots views;
    const TFileTreeView a{"/r", {"/r/x", "/r/x/y"}, "/r/x/y", "/r/x"};
    const TFileTreeView b{"/home/u", {}, "", ""};
    EXPECT_EQ(views.Put("first", a), 0);
    EXPECT_EQ(views.Put("naïve name; \"quoted\"", b), 1);
    EXPECT_EQ(views.Put("third", b), 2);
    EXPECT_EQ(views.Put("first", b), 0); // replaced in place
    EXPECT_EQ(views.View("first"), b);
    views.Put("first", a);

    QTemporaryDir dir;
    ASSERT_TRUE(views.Save(dir.path()));
    TFileBrowserSnapshots back;
    ASSERT_TRUE(back.Load(dir.path()));
    EXPECT_EQ(back.Names(), views.Names());
    EXPECT_EQ(back.View("first"), a);
    EXPECT_EQ(back.View("naïve name; \"quoted\""), b);

    EXPECT_EQ(back.Remove("naïve name; \"quoted\""), 1); // the former third
    EXPECT_EQ(back.Remove("third"), 0);                  // the last: the new last
    EXPECT_EQ(back.Remove("absent"), -1);
    EXPECT_EQ(back.Remove("first"), -1); // none left
}

TEST(FileBrowserSnapshotFiles, DamagedOrPartialFilesAreHandled)
{
    TFileBrowserSnapshots views;
    EXPECT_FALSE(views.Read("not json", "a\n"));
    EXPECT_FALSE(views.Read("[1,2]", "a\n"));
    // A listed name without a view keeps an empty one; unlisted views are dropped;
    // repeated names count once.
    ASSERT_TRUE(views.Read(R"({"views":{"b":{"expanded":["/x",3],"selected":"/x"},"z":{}}})",
                           "a\r\nb\nb\n\n"));
    EXPECT_EQ(views.Names(), (QStringList{"a", "b"}));
    EXPECT_EQ(views.View("a"), TFileTreeView());
    EXPECT_EQ(views.View("b").Expanded, QStringList{"/x"});
    EXPECT_EQ(views.View("b").Selected, "/x");

    // Only one of the two files: nothing is read, and that is no failure.
    QTemporaryDir dir;
    testsupport::writeFile(dir.filePath(TFileBrowserSnapshots::ContentFileName()), "a\n");
    TFileBrowserSnapshots partial;
    EXPECT_TRUE(partial.Load(dir.path()));
    EXPECT_EQ(partial.Count(), 0);
}
