// The interpreter starts of every kind, run by php-cli and php-cgi.
#include "debugger/phpcommand.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {
// Runs the command lines that TPhpCommandBuilder makes as real child processes and compares what
// they print and return. Each test body runs once per interpreter name: empty, "php" and
// "php-cgi". SetUp fills base with settings that point into a fresh temporary folder; a test
// copies or reads base, changes the fields it is about, and hands the builder's TPhpCommand to
// start(), which launches it and waits. KnowsItsServerApi asks the builder without going through
// start().
struct Output
{
    // Stays -1 when the program could not be started or ran out of time, so a check for 0 fails
    // instead of passing on an empty result.
    int exitCode = -1;
    QByteArray text; // standard output and error, merged as a run shows them
};

Output start(const TPhpCommand &c)
{
    QProcess p;
    p.setProgram(c.Program);
    p.setArguments(c.Arguments);
    p.setProcessEnvironment(c.Environment);
    p.setWorkingDirectory(c.WorkingDirectory);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start();
    // A program that never started also lands here, since waitForFinished() is false for it too.
    // The second wait lets a killed child end before p is destroyed.
    if (!p.waitForFinished(testsupport::scaled(20000))) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitCode(), p.readAll()};
}

using testsupport::writeFile;

// googletest builds a new object for every test and parameter, so no script or ini file carries
// over between cases.
class PhpCommand : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with paths
        // in a folder that was not made.
        ASSERT_TRUE(dir.isValid());
        base.Interpreter = QString::fromLatin1(GetParam());
        base.WorkingDirectory = dir.path();
        base.QueryPrependFile = dir.filePath("prepend.php");
        // The settings hold only the path of this script, so the file has to be on disk before a
        // command built from them starts.
        writeFile(base.QueryPrependFile, TPhpCommandBuilder::QueryPrependScript());
    }
    // Returns the full path, ready for ScriptPath; the ini files are written through it as well.
    QString script(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        writeFile(path, text);
        return path;
    }
    QTemporaryDir dir;
    TPhpStartSettings base;
};
} // namespace

TEST_P(PhpCommand, KnowsItsServerApi)
{
    // The empty name has no "cgi" in it, so whatever program it resolves to must be a command-line
    // interpreter.
    const TPhpSapi expected =
        QString::fromLatin1(GetParam()).contains("cgi") ? TPhpSapi::Cgi : TPhpSapi::Cli;
    EXPECT_EQ(TPhpCommandBuilder::Sapi(TPhpCommandBuilder::Program(base.Interpreter)), expected);
}

TEST_P(PhpCommand, RunGetsTheQueryAndNoHeaders)
{
    TPhpStartSettings s = base;
    s.ScriptPath = script("get.php", "<?php header('X-Test: 1');"
                                     "echo 'id=', $_GET['id'] ?? '-', ' x=', $_GET['x'] ?? '-',"
                                     "' r=', $_REQUEST['id'] ?? '-';");
    struct Case
    {
        const char *query;
        const char *page;
    };
    // The third query begins like an interpreter option. It has to arrive as data: "-d" becomes a
    // key nobody prints, and id=2 still gives "id=2 x=- r=2".
    const Case cases[] = {
        {"id=5&x=1", "id=5 x=1 r=5"},
        {"", "id=- x=- r=-"},
        {"-d&id=2", "id=2 x=- r=2"},
    };
    for (const Case &c : cases) {
        s.QueryText = QString::fromLatin1(c.query);
        const Output out = start(TPhpCommandBuilder::Run(s));
        EXPECT_EQ(out.exitCode, 0) << c.query;
        // The page is the whole output: no "Content-type:" or "X-Test:" lines first.
        EXPECT_EQ(out.text, QByteArray(c.page)) << c.query;
    }
}

TEST_P(PhpCommand, ScriptNamesAreNeverCommands)
{
    // The file that "touch x.php" would create in the working folder if a shell ever read the
    // script's name.
    const QString marker = dir.filePath("x.php");
    TPhpStartSettings s = base;
    // In turn: a name that closes a quote and adds a command, one that looks like an option, a
    // command substitution, and one that splits at its space.
    for (const char *name : {"a\"; touch x.php", "-n.php", "$(touch x.php).php", "b c.php"}) {
        s.ScriptPath = script(QString::fromLatin1(name), "<?php echo 'ran ', basename(__FILE__);");
        const Output out = start(TPhpCommandBuilder::Run(s));
        EXPECT_EQ(out.text, "ran " + QByteArray(name)) << name;
        EXPECT_FALSE(QFileInfo::exists(marker)) << name;
    }
    // A relative name in the working folder is made absolute, so it cannot read as an option.
    s.ScriptPath = QStringLiteral("-n.php");
    // The loop has already written -n.php here. The test's own current folder now equals
    // WorkingDirectory, so the relative name means that file from either of them.
    QDir::setCurrent(dir.path());
    EXPECT_EQ(start(TPhpCommandBuilder::Run(s)).text, "ran -n.php");
}

TEST_P(PhpCommand, LintReportsTheParseError)
{
    TPhpStartSettings s = base;
    s.ScriptPath = script("bad.php", "<?php\nif (\n");
    Output out = start(TPhpCommandBuilder::Lint(s));
    // A start that timed out gives -1 and passes this check too; the text checks below catch that.
    EXPECT_NE(out.exitCode, 0);
    EXPECT_TRUE(out.text.contains("Parse error")) << out.text.toStdString();
    EXPECT_TRUE(out.text.contains("on line 3")) << out.text.toStdString();
    s.ScriptPath = script("good.php", "<?php echo 1;\n");
    out = start(TPhpCommandBuilder::Lint(s));
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_TRUE(out.text.contains("No syntax errors")) << out.text.toStdString();

    // A php.ini that shows no errors and logs them (Debian's own) still gives the
    // error once, as plain text: the background checks read exactly that.
    s.IniPath = script("quiet.ini", "display_errors=Off\nlog_errors=On\nhtml_errors=On\n");
    s.ScriptPath = script("bad2.php", "<?php\n$a = ;\n");
    out = start(TPhpCommandBuilder::Lint(s));
    // The count would be 0 if display_errors=Off silenced the check, and 2 if the display and the
    // log both printed it.
    EXPECT_EQ(out.text.count("Parse error"), 1) << out.text.toStdString();
    // With html_errors left on, the kind and the line number would come wrapped in bold tags.
    EXPECT_FALSE(out.text.contains("<b>")) << out.text.toStdString();
    EXPECT_TRUE(out.text.contains("on line 2")) << out.text.toStdString();
}

TEST_P(PhpCommand, IniFileOnlyWhenItExists)
{
    TPhpStartSettings s = base;
    s.ScriptPath = script("ini.php", "<?php echo ini_get('memory_limit');");
    const QString ini = dir.filePath("php.ini");
    writeFile(ini, "memory_limit=77M\n");
    s.IniPath = ini;
    EXPECT_EQ(start(TPhpCommandBuilder::Run(s)).text, "77M");
    s.IniPath = dir.filePath("missing.ini");
    // Kept in a variable so that the arguments examined are those of the very command that is then
    // run.
    const TPhpCommand c = TPhpCommandBuilder::Run(s);
    EXPECT_FALSE(c.Arguments.contains("-c"));
    EXPECT_EQ(start(c).exitCode, 0);
}

TEST_P(PhpCommand, EngineModesAndTriggers)
{
    TPhpStartSettings s = base;
    // Prints three fields parted by "|": the mode, the session trigger and the profile trigger,
    // with "off" or "-" for an empty one.
    s.ScriptPath = script("mode.php", "<?php echo ini_get('xdebug.mode') ?: 'off', '|',"
                                      "getenv('XDEBUG_SESSION') ?: '-', '|',"
                                      "getenv('XDEBUG_PROFILE') ?: '-';");
    // Nothing listens on the port, and the engine gives up at once.
    s.ClientPort = 9;
    s.ConnectTimeoutMs = 50;
    s.ProfilerOutputDir = dir.filePath("profiles");
    ASSERT_TRUE(QDir().mkpath(s.ProfilerOutputDir));
    // Set in the test's own environment so that a child could inherit it. NoDebug must drop it
    // (second field "-"), and Debug must replace it (second field "velm").
    qputenv("XDEBUG_SESSION", "inherited");
    // Off means no connection, and so no complaint about the missing listener.
    const QByteArray off = start(TPhpCommandBuilder::NoDebug(s)).text;
    EXPECT_EQ(off, "off|-|-");
    const QByteArray debugged = start(TPhpCommandBuilder::Debug(s)).text;
    // Only the end is compared, because the engine's complaint about the missing listener comes
    // before the page; the next check wants that complaint.
    EXPECT_TRUE(debugged.endsWith("debug|velm|-")) << debugged.toStdString();
    EXPECT_TRUE(debugged.contains("127.0.0.1:9")) << debugged.toStdString();
    const QByteArray profiled = start(TPhpCommandBuilder::Profile(s)).text;
    // Cleared right after the last start and before the ASSERT below, which could leave the test
    // early with the variable still set for later tests.
    qunsetenv("XDEBUG_SESSION");
    EXPECT_TRUE(profiled.endsWith("debug,profile|velm|1")) << profiled.toStdString();
    const QStringList files = QDir(s.ProfilerOutputDir).entryList(QDir::Files);
    // All three runs had this output folder, so a single file shows that the first two wrote no
    // profile. It also guards files.first().
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith("cachegrind.out.")) << files.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Interpreters, PhpCommand, ::testing::Values("", "php", "php-cgi"),
                         [](const auto &info) {
                             // googletest accepts only letters, digits and underscores in these
                             // names, so neither the empty string nor "php-cgi" could serve as it
                             // is.
                             const std::string name = info.param;
                             return name.empty() ? std::string("SearchPath")
                                                 : name == "php" ? std::string("Cli")
                                                                 : std::string("Cgi");
                         });
