// The codeinsight-dump developer program prints the stored model dumps of the parser
// fixtures, so a changed dump can be looked at (or stored) from the command line.

#include "goldenfile.h"
#include "parserfixtures.h"
#include "testsupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {
// The program is started as a process of its own from the build tree, so it has to be built before
// these tests run.
const QString kDump = QStringLiteral(VELMORA_BINARY_DIR "/bin/codeinsight-dump");
}

// The directory is listed at run time, so a fixture added there is checked without a change here.
TEST(CodeInsightDump, PrintsTheStoredModelOfEveryParserFixture)
{
    const QDir dir(testsupport::fixture(QStringLiteral("codeinsight/parser")));
    const QStringList files = dir.entryList({QStringLiteral("*.php"), QStringLiteral("*.html"),
                                             QStringLiteral("*.css"), QStringLiteral("*.js")},
                                            QDir::Files);
    // An empty listing would skip the loop and let the test pass with nothing compared.
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        const auto r = testsupport::run(kDump, {QStringLiteral("--locals"), dir.filePath(name)});
        ASSERT_TRUE(r.finished) << name.toStdString();
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // A differing dump does not stop the loop, so one run reports the differences of all
        // fixtures, whereas a program that fails to run ends the test.
        EXPECT_TRUE(testsupport::matchesGolden(goldenPath(name), r.out));
    }
}

TEST(CodeInsightDump, NamesEachFileWhenGivenSeveral)
{
    const QDir dir(testsupport::fixture(QStringLiteral("codeinsight/parser")));
    const auto r = testsupport::run(kDump, {dir.filePath(QStringLiteral("style.css")),
                                            dir.filePath(QStringLiteral("script.js"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The first heading must open the output, while the second has to begin a line of its own.
    EXPECT_TRUE(r.out.startsWith("== " + dir.filePath(QStringLiteral("style.css")).toUtf8()))
        << r.out.toStdString();
    EXPECT_TRUE(
        r.out.contains("\n== " + dir.filePath(QStringLiteral("script.js")).toUtf8() + '\n'));
}

TEST(CodeInsightDump, RejectsNoFileAndReportsAnUnreadableOne)
{
    // Exit code 2 stands for a wrong call and 1 for a file that cannot be read.
    auto r = testsupport::run(kDump, {});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("usage: codeinsight-dump"));
    r = testsupport::run(kDump, {QStringLiteral("/nonexistent/a.php")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("/nonexistent/a.php")) << r.err.toStdString();
}
