// The golden-file comparison every test folder uses: its diff and its update mode.

#include "goldenfile.h"
#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

QByteArray numbered(int count, int changed = -1, const QByteArray &with = {})
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += (i == changed ? with : "line " + QByteArray::number(i)) + '\n';
    return text;
}

QByteArray diff(const QByteArray &expected, const QByteArray &actual)
{
    return testsupport::unifiedDiff(expected, actual, "expected", "actual");
}

// Sets or clears VELMORA_UPDATE_GOLDEN for one scope and puts back what was there.
class UpdateMode
{
public:
    // The initializers save the old state before the body changes the variable; the destructor
    // depends on that order.
    explicit UpdateMode(bool on)
        : m_had(qEnvironmentVariableIsSet(kName))
        , m_old(qgetenv(kName))
    {
        if (on)
            qputenv(kName, "1");
        else
            qunsetenv(kName);
    }
    ~UpdateMode()
    {
        // An unset variable has to be unset again, because one set to an empty value still counts
        // as set. The environment belongs to the whole process, so a leftover value would reach
        // later tests.
        if (m_had)
            qputenv(kName, m_old);
        else
            qunsetenv(kName);
    }

private:
    static constexpr const char *kName = "VELMORA_UPDATE_GOLDEN";
    bool m_had;
    QByteArray m_old;
};

QByteArray read(const QString &path)
{
    return testsupport::readFile(path);
}

using testsupport::writeFile;

} // namespace

TEST(GoldenFileDiff, HunksShowTheChangedLinesWithContext)
{
    struct Case
    {
        const char *name;
        QByteArray expected;
        QByteArray actual;
        QByteArray diff;
    };
    const Case cases[] = {
        {"equal", numbered(5), numbered(5), ""},
        {"one line changed", numbered(20, 10, "line ten"), numbered(20),
         "--- expected\n+++ actual\n@@ -7,7 +7,7 @@\n line 7\n line 8\n line 9\n"
         "-line ten\n+line 10\n line 11\n line 12\n line 13\n"},
        {"changes within six lines share a hunk", numbered(20, 5, "x"),
         "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\n"
         "line 8\nline 9\nline 10\nY\nline 12\nline 13\nline 14\n"
         "line 15\nline 16\nline 17\nline 18\nline 19\nline 20\n",
         "--- expected\n+++ actual\n@@ -2,13 +2,13 @@\n line 2\n line 3\n line 4\n-x\n"
         "+line 5\n line 6\n line 7\n line 8\n line 9\n line 10\n-line 11\n+Y\n line 12\n"
         " line 13\n line 14\n"},
        {"inserted at the start", numbered(4), "new\n" + numbered(4),
         "--- expected\n+++ actual\n@@ -1,3 +1,4 @@\n+new\n line 1\n line 2\n line 3\n"},
        {"removed at the end", numbered(6), numbered(5),
         "--- expected\n+++ actual\n@@ -3,4 +3,3 @@\n line 3\n line 4\n line 5\n-line 6\n"},
        {"final newline missing", "a\nb\n", "a\nb",
         "--- expected\n+++ actual\n@@ -1,2 +1,2 @@\n a\n-b\n+b\n\\ No newline at end of "
         "file\n"},
        {"from nothing", "", "a\n", "--- expected\n+++ actual\n@@ -0,0 +1 @@\n+a\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(diff(c.expected, c.actual), c.diff) << c.name;
}

TEST(GoldenFileDiff, DistantChangesGetHunksOfTheirOwn)
{
    QByteArray actual = numbered(40);
    actual.replace("line 3\n", "three\n");
    actual.replace("line 30\n", "thirty\n");
    const QByteArray d = diff(numbered(40), actual);
    // A hunk header contains this text once, so the count is the number of hunks.
    EXPECT_EQ(d.count("@@ -"), 2) << d.toStdString();
    EXPECT_TRUE(d.contains("@@ -1,6 +1,6 @@\n line 1\n line 2\n-line 3\n+three\n"))
        << d.toStdString();
    EXPECT_TRUE(d.contains("@@ -27,7 +27,7 @@\n line 27\n line 28\n line 29\n-line 30\n"
                           "+thirty\n line 31\n"))
        << d.toStdString();
    EXPECT_FALSE(d.contains(" line 15\n"));
}

// Lines moved apart by insertions stay matched: only what is new shows.
TEST(GoldenFileDiff, FindsTheShortestEditAcrossInsertionsAndRemovals)
{
    const QByteArray expected = "a\nb\nc\nd\ne\nf\ng\n";
    const QByteArray actual = "a\nx\nb\nc\ne\nf\ny\ng\n";
    // Two lines added and one removed turn 7 lines into 8. Comparing the texts position by
    // position would instead report nearly every line after the first as changed.
    EXPECT_EQ(diff(expected, actual), "--- expected\n+++ actual\n@@ -1,7 +1,8 @@\n a\n+x\n"
                                      " b\n c\n-d\n e\n f\n+y\n g\n");
}

// With context enough for one hunk, the diff's two sides are the two texts again, and
// it changes no more lines than the longest common subsequence leaves.
TEST(GoldenFileDiff, RandomEditsRebuildBothTextsWithTheFewestChanges)
{
    // The fixed seed gives the same 300 pairs on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::vector<QByteArray> a;
        std::vector<QByteArray> b;
        // Lengths run from 0 to 29, so empty texts can occur too. With only four different letters
        // lines repeat often, which leaves many ways to match them.
        const int n = int(random() % 30);
        const int m = int(random() % 30);
        for (int i = 0; i < n; ++i)
            a.push_back(QByteArray(1, char('a' + random() % 4)) + '\n');
        for (int i = 0; i < m; ++i)
            b.push_back(QByteArray(1, char('a' + random() % 4)) + '\n');
        const QByteArray expected = QByteArrayList(a.begin(), a.end()).join();
        const QByteArray actual = QByteArrayList(b.begin(), b.end()).join();
        // A context of 1000 lines exceeds either text, so everything lands in one hunk, and the
        // high limit keeps the diff from being cut. Rebuilding both texts below needs both.
        const QByteArray d = testsupport::unifiedDiff(expected, actual, "e", "a", 1000, 100000);
        if (expected == actual) {
            EXPECT_TRUE(d.isEmpty());
            continue;
        }
        QByteArray left;
        QByteArray right;
        int changes = 0;
        const QList<QByteArray> lines = d.split('\n');
        // The first three lines are the two file headers and the hunk header, not text.
        for (qsizetype i = 3; i < lines.size(); ++i) {
            const QByteArray &l = lines[i];
            // Each diff line carries a marker, so the only empty piece is the one split leaves
            // after the final newline.
            if (l.isEmpty())
                continue;
            // Context lines belong to both sides, removed lines only to the left and added lines
            // only to the right.
            if (l[0] != '+')
                left += l.mid(1) + '\n';
            if (l[0] != '-')
                right += l.mid(1) + '\n';
            changes += l[0] != ' ';
        }
        ASSERT_EQ(left, expected) << d.toStdString();
        ASSERT_EQ(right, actual) << d.toStdString();
        // lcs[i][j] is the length of the longest common subsequence of a from i on and b from j
        // on. The extra row and column stay 0 for an exhausted text, and filling runs backwards
        // because each cell needs its later neighbours.
        std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
        for (int i = n - 1; i >= 0; --i) {
            for (int j = m - 1; j >= 0; --j)
                lcs[i][j] =
                    a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        }
        // Lines outside the common subsequence must be removed or added. With 5 and 4 lines and 3
        // in common, that makes 5 + 4 - 6 = 3 changes.
        EXPECT_EQ(changes, n + m - 2 * lcs[0][0]) << d.toStdString();
    }
}

TEST(GoldenFileDiff, LongDiffsAreCutAfterTheLimit)
{
    QByteArray expected;
    QByteArray actual;
    // Seven equal lines are more than two contexts of three, so the 200 changes stay in separate
    // hunks and the uncut diff has about 1800 lines.
    const QByteArray same = "same\nsame\nsame\nsame\nsame\nsame\nsame\n";
    for (int i = 0; i < 200; ++i) {
        expected += "old " + QByteArray::number(i) + '\n' + same;
        actual += "new " + QByteArray::number(i) + '\n' + same;
    }
    const QByteArray d = testsupport::unifiedDiff(expected, actual, "e", "a", 3, 50);
    // The bound lies above the limit of 50, so the test does not pin where exactly the cut falls.
    EXPECT_LT(d.count('\n'), 80);
    EXPECT_TRUE(d.contains("more lines of the diff left out")) << d.left(400).toStdString();
}

TEST(GoldenFile, MismatchFailsWithADiffNamingTheFileAndLines)
{
    // If the variable were already set outside, the mismatch below would rewrite the file and
    // pass.
    const UpdateMode off(false);
    QTemporaryDir dir;
    const QString path = dir.filePath("dump.txt");
    writeFile(path, numbered(12, 6, "six"));
    EXPECT_TRUE(testsupport::matchesGolden(path, numbered(12, 6, "six")));

    const ::testing::AssertionResult r = testsupport::matchesGolden(path, numbered(12));
    ASSERT_FALSE(r);
    const std::string message = r.message();
    EXPECT_NE(message.find(path.toStdString()), std::string::npos) << message;
    EXPECT_NE(message.find("VELMORA_UPDATE_GOLDEN=1"), std::string::npos) << message;
    // The stored file is the minus side and the new text the plus side.
    EXPECT_NE(message.find("@@ -3,7 +3,7 @@\n line 3\n line 4\n line 5\n-six\n+line 6\n"),
              std::string::npos)
        << message;
    EXPECT_EQ(read(path), numbered(12, 6, "six")) << "a failing comparison never writes";

    // Outside update mode a missing golden file is a failure, and the comparison must not create
    // it.
    const ::testing::AssertionResult missing =
        testsupport::matchesGolden(dir.filePath("none.txt"), QStringLiteral("x\n"));
    ASSERT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("no golden file"), std::string::npos);
    EXPECT_FALSE(QFile::exists(dir.filePath("none.txt")));
}

TEST(GoldenFile, UpdateModeRewritesTheFileAndPasses)
{
    const UpdateMode on(true);
    QTemporaryDir dir;
    const QString path = dir.filePath("dump.txt");
    writeFile(path, "old\n");
    // Update mode reports success although the texts differ, so the file has to be read back to
    // see that it was written.
    EXPECT_TRUE(testsupport::matchesGolden(path, QByteArray("new\n")));
    EXPECT_EQ(read(path), "new\n");
    // A missing file is created, with its folder.
    const QString fresh = dir.filePath("sub/fresh.txt");
    EXPECT_TRUE(testsupport::matchesGolden(fresh, QStringLiteral("fresh\n")));
    EXPECT_EQ(read(fresh), "fresh\n");
}

TEST(GoldenFile, RelativePathsNameFixtures)
{
    // Update mode would let this test write into the fixtures themselves.
    const UpdateMode off(false);
    const QByteArray stored = read(testsupport::fixture("debugger/script.php"));
    ASSERT_FALSE(stored.isEmpty());
    // The name has no folder in front, so it matches only if it resolves to the same file that
    // fixture() found above.
    EXPECT_TRUE(testsupport::matchesGolden("debugger/script.php", stored));
}
