#include "codeinsight/codeprojectscan.h"
#include "qtprint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

} // namespace
