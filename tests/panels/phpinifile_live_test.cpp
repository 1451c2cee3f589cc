#include "panels/phpinifile.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QString copyFixture(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile::copy(testsupport::fixture(QStringLiteral("panels/") + name), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// The lines of a file with their line ends.
QList<QByteArray> linesOf(const QByteArray &data)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype nl = data.indexOf('\n', start);
        const qsizetype end = nl < 0 ? data.size() : nl + 1;
        lines << data.mid(start, end - start);
        start = end;
    }
    return lines;
}
} // namespace

// Writing the profiler folder changes one line (added or edited) and keeps the
// rest byte for byte; PHP with Xdebug then reads the folder from that file.
TEST(PhpIniFile, OneLineChangesAndPhpReadsIt)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *fixture;
        int linesAdded; // 1: the key was missing; 0: its line was edited
    };
    for (const Case c : {Case{"php.ini", 1}, Case{"php-crlf.ini", 0}}) {
        SCOPED_TRACE(c.fixture);
        const QString path = copyFixture(dir, QLatin1String(c.fixture));
        const QByteArray before = testsupport::readFile(path);
        const QString folder = dir.filePath(QStringLiteral("profiles dir/"));
        QString error;
        ASSERT_TRUE(TPhpIniFile::Write(path, "XDebug", "xdebug.output_dir", folder, error))
            << error.toStdString();
        const QByteArray after = testsupport::readFile(path);
        QList<QByteArray> a = linesOf(before);
        QList<QByteArray> b = linesOf(after);
        ASSERT_EQ(b.size(), a.size() + c.linesAdded);
        // Drop the one line that holds the folder: the rest is the old file.
        int holding = 0;
        for (qsizetype j = b.size() - 1; j >= 0; --j)
            if (b[j].contains(folder.toUtf8())) {
                ++holding;
                b.removeAt(j);
                if (!c.linesAdded)
                    a.removeAt(j);
            }
        EXPECT_EQ(holding, 1);
        EXPECT_EQ(b, a);
        EXPECT_EQ(TPhpIniFile::Read(path, "xdebug.output_dir"), folder);

        const auto php = testsupport::run(QStringLiteral("php"),
                                          {QStringLiteral("-c"), path, QStringLiteral("-r"),
                                           QStringLiteral("echo ini_get(\"xdebug.output_dir\");")});
        ASSERT_TRUE(php.finished);
        EXPECT_EQ(QString::fromUtf8(php.out), folder) << php.err.toStdString();
    }
}

// Reading: commented lines do not count, quotes and comments are dropped; the
// Xdebug found beside PHP is version 3 and reads xdebug.output_dir.
TEST(PhpIniFile, ReadsActiveKeysAndTheXdebugVersion)
{
    QTemporaryDir dir;
    const QString ini = copyFixture(dir, "php.ini");
    EXPECT_EQ(TPhpIniFile::Read(ini, "xdebug.output_dir"), std::nullopt);
    EXPECT_EQ(TPhpIniFile::Read(ini, "memory_limit"), QStringLiteral("128M"));
    EXPECT_EQ(TPhpIniFile::Read(copyFixture(dir, "php-crlf.ini"), "xdebug.output_dir"),
              QStringLiteral("/old/folder"));
    EXPECT_EQ(TPhpIniFile::Read(dir.filePath("missing.ini"), "engine"), std::nullopt);
    EXPECT_EQ(TPhpIniFile::XdebugMajor({}, ini), 3);
    EXPECT_EQ(TPhpIniFile::ProfilerKey(3), "xdebug.output_dir");
    EXPECT_EQ(TPhpIniFile::ProfilerKey(2), "xdebug.profiler_output_dir");

    // Without a folder in php.ini the default is under the user's cache folder.
    const testsupport::ScopedEnvironment cacheHome("XDG_CACHE_HOME", dir.filePath("cache"));
    EXPECT_EQ(TPhpIniFile::ProfilerOutputDir(ini), dir.filePath("cache/velmora/XDebugCache/"));
    EXPECT_TRUE(QDir(dir.filePath("cache/velmora/XDebugCache")).exists());
}

// An unwritable php.ini is reported, and the file stays as it was.
TEST(PhpIniFile, UnwritableFileIsReported)
{
    // A readable file in a folder nobody can write into, not even root.
    const QString ini = QStringLiteral("/proc/version");
    const QByteArray before = testsupport::readFile(ini);
    QString error;
    EXPECT_FALSE(TPhpIniFile::Write(ini, "XDebug", "xdebug.output_dir", "/x/", error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(testsupport::readFile(ini), before);
    QTemporaryDir dir;
    EXPECT_FALSE(TPhpIniFile::Write(dir.filePath("missing.ini"), "XDebug", "k", "v", error));
}
