#include "codeinsight/codeprojectscan.h"
#include "qtprint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

QStringList relative(const QTemporaryDir &dir, QStringList paths)
{
    for (QString &p : paths)
        p = QDir(dir.path()).relativeFilePath(p);
    paths.sort();
    return paths;
}

TEST(ProjectScan, FiltersDecideWhatIsParsedAndListed)
{
    QTemporaryDir dir;
    QDir root(dir.path());
    root.mkpath("src/lib");
    root.mkpath("vendor");
    root.mkpath("node_modules/x");
    for (const char *f : {"index.php", "readme.txt", "src/a.php", "src/lib/b.js", "vendor/v.php",
                          "node_modules/x/y.js"})
        touch(root.filePath(f));
    TCodeProjectScan scan;
    scan.MatchFile = [](const QString &name, int use) {
        return use == 1 || !name.endsWith(".txt");
    };
    scan.MatchDirectory = [](const QString &name, int use) {
        if (name == "node_modules")
            return false;
        return use == 1 || name != "vendor"; // vendor is listed but not parsed
    };
    scan.ScanFolder(dir.path() + "/");
    EXPECT_EQ(relative(dir, scan.ParseFiles),
              (QStringList{"index.php", "src/a.php", "src/lib/b.js"}));
    EXPECT_EQ(relative(dir, scan.ProjectFiles),
              (QStringList{"index.php", "readme.txt", "src/a.php", "src/lib/b.js",
                           "vendor/v.php"}));
}

// A link back to an ancestor, and two links to one folder: each folder is scanned once.
TEST(ProjectScan, SymbolicLinkCyclesEndTheScan)
{
    QTemporaryDir dir;
    QDir root(dir.path());
    root.mkpath("a/b");
    touch(root.filePath("a/b/c.php"));
    ASSERT_TRUE(QFile::link(root.filePath("a"), root.filePath("a/b/up")));
    ASSERT_TRUE(QFile::link(root.filePath("a/b"), root.filePath("again")));
    ASSERT_TRUE(QFile::link(root.filePath("missing"), root.filePath("dangling")));
    TCodeProjectScan scan;
    scan.MatchFile = [](const QString &, int) { return true; };
    scan.MatchDirectory = [](const QString &, int) { return true; };
    scan.ScanFolder(dir.path());
    EXPECT_EQ(scan.ParseFiles.size(), 1);
    EXPECT_TRUE(scan.ParseFiles.at(0).endsWith("c.php"));
}

TEST(ProjectScan, CancellingKeepsWhatWasListed)
{
    QTemporaryDir dir;
    for (int i = 0; i < 5; ++i)
        touch(QDir(dir.path()).filePath(QStringLiteral("f%1.php").arg(i)));
    TCodeProjectScan scan;
    scan.MatchDirectory = [](const QString &, int) { return true; };
    scan.MatchFile = [&](const QString &, int use) {
        if (use == 1 && scan.ParseFiles.size() == 2)
            scan.Cancelled = true;
        return true;
    };
    scan.ScanFolder(dir.path());
    EXPECT_EQ(scan.ParseFiles.size(), 2);
}

// Folders many levels deep are scanned to the bottom, and their files keep their order.
TEST(ProjectScan, DeepFoldersAreScannedToTheBottom)
{
    QTemporaryDir dir;
    QString path = dir.path();
    QStringList expected;
    for (int level = 0; level < 150; ++level) {
        path += QStringLiteral("/d%1").arg(level);
        expected << path + QStringLiteral("/a.php");
    }
    ASSERT_TRUE(QDir().mkpath(path));
    for (const QString &file : std::as_const(expected))
        touch(file);
    for (int level = 0; level < 150; ++level)
        touch(QFileInfo(expected.at(level)).path() + QStringLiteral("/z.php"));
    TCodeProjectScan scan;
    scan.MatchFile = [](const QString &name, int use) { return use == 0 || name == "z.php"; };
    scan.MatchDirectory = [](const QString &, int) { return true; };
    scan.ScanFolder(dir.path());
    EXPECT_EQ(scan.ParseFiles.size(), 300);
    QStringList parsed;
    for (const QString &file : std::as_const(scan.ParseFiles)) {
        if (file.endsWith(QLatin1String("/a.php")))
            parsed << file;
    }
    EXPECT_EQ(parsed, expected);
    EXPECT_EQ(scan.ProjectFiles.size(), 150);
}

// Each entry in QString order of its name (ASCII, accents, a character beyond 16 bits
// before those just below it), a folder's files at its place among its entries; only
// files and folders count, links as what they point to; a name that is not UTF-8 counts as
// its decoded form, which may name another entry or none.
TEST(ProjectScan, EntriesComeInNameOrderAndOnlyFilesAndFoldersCount)
{
    QTemporaryDir dir;
    const QByteArray root = QFile::encodeName(dir.path()) + '/';
    // The folder's removal goes by decoded names, which miss those that are not UTF-8.
    struct Cleanup
    {
        const QByteArray &root;
        ~Cleanup()
        {
            for (const char *name : {"\xff.php", "x\xc0\xaf.php", "\xfa\xfa/q.php"})
                ::unlink((root + name).constData());
            ::rmdir((root + "\xfa\xfa").constData());
        }
    } cleanup{root};
    const auto create = [&](const QByteArray &name) {
        const int fd = ::open((root + name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << name.constData();
        ::close(fd);
    };
    for (const QByteArray &folder : {QByteArray("d"), QByteArray("D2"), QByteArray("\xfa\xfa")})
        ASSERT_EQ(::mkdir((root + folder).constData(), 0755), 0);
    for (const char *name : {"b.php", "B.php", "a.php", "_u.php", "~t.php", "a b.php",
                             "\xc3\xa9.php",     // U+00E9
                             "\xef\xbc\xa1.php", // U+FF21
                             "\xf0\x9f\x98\x80.php", // U+1F600
                             "\xee\x80\x80.php", // U+E000
                             "\xef\xbf\xbd.php", // U+FFFD, as "\xff.php" decodes
                             "\xff.php", "x\xc0\xaf.php", "d/x.php", "D2/y.php", "\xfa\xfa/q.php"})
        create(name);
    ASSERT_EQ(::mkfifo((root + "fifo.php").constData(), 0644), 0);
    ASSERT_EQ(::symlink("a.php", (root + "link.php").constData()), 0);
    ASSERT_EQ(::symlink("nowhere", (root + "dangling.php").constData()), 0);
    ASSERT_EQ(::symlink("d", (root + "e").constData()), 0);
    TCodeProjectScan scan;
    scan.MatchFile = [](const QString &, int) { return true; };
    scan.MatchDirectory = [](const QString &, int) { return true; };
    scan.ScanFolder(dir.path());
    const QStringList expected = {"B.php",
                                  "D2/y.php",
                                  "_u.php",
                                  "a b.php",
                                  "a.php",
                                  "b.php",
                                  "d/x.php",
                                  "link.php",
                                  "~t.php",
                                  QString::fromUtf8("\xc3\xa9.php"),
                                  QString::fromUtf8("\xf0\x9f\x98\x80.php"),
                                  QString::fromUtf8("\xee\x80\x80.php"),
                                  QString::fromUtf8("\xef\xbc\xa1.php"),
                                  QString::fromUtf8("\xef\xbf\xbd.php"),
                                  QString::fromUtf8("\xef\xbf\xbd.php")};
    QStringList found = scan.ProjectFiles;
    for (QString &path : found) {
        ASSERT_TRUE(path.startsWith(dir.path() + '/')) << path.toStdString();
        path = path.mid(dir.path().size() + 1);
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(scan.ParseFiles, scan.ProjectFiles);
}

// A folder of more entries than one read of the system gives is read to its end, on the
// file system of the temporary folder and in memory where there is one; the counts are
// about those one read holds of names this long.
TEST(ProjectScan, AFolderOfMoreEntriesThanOneReadHoldsIsListedWhole)
{
    QStringList bases = {QString()};
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        bases << QStringLiteral("/dev/shm");
    for (const QString &base : std::as_const(bases)) {
        for (const int count : {1, 140, 144, 145, 146, 147, 148, 150, 290, 293, 600}) {
            QTemporaryDir dir(base.isEmpty() ? QString()
                                             : base + QStringLiteral("/velmora-scan-XXXXXX"));
            ASSERT_TRUE(dir.isValid());
            QStringList expected;
            for (int i = 0; i < count; ++i) {
                const QString name = QStringLiteral("%1%2.php")
                                         .arg(i, 4, 10, QLatin1Char('0'))
                                         .arg(QString(196, 'x'));
                touch(dir.filePath(name));
                expected << name;
            }
            TCodeProjectScan scan;
            scan.MatchFile = [](const QString &, int) { return true; };
            scan.MatchDirectory = [](const QString &, int) { return true; };
            scan.ScanFolder(dir.path());
            QStringList found = scan.ProjectFiles;
            for (QString &path : found)
                path = QFileInfo(path).fileName();
            EXPECT_EQ(found, expected) << base.toStdString() << " " << count;
        }
    }
}

} // namespace
