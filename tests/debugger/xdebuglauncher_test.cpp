/*
 * Checks the parts of a launch that need no PHP: finding an error in captured output, building the
 * command line and environment, and aborting runs at shutdown. The first two call static functions
 * on fixed input and start no process. The last runs sh in the interpreter's place and waits for a
 * marker file, so that the abort meets a process known to have printed.
 */
#include "debugger/phpinterpreter.h"
#include "debugger/xdebugnewsessionthread.h"

#include "testsupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(LauncherErrors, PatternsFindTheLastError)
{
    struct Case
    {
        const char *name;
        const char *output;
        const char *type;
        const char *text;
        const char *file;
        int line;
    };
    const std::vector<Case> cases = {
        {"plain", "PHP Parse error:  syntax error, unexpected end of file in /w/a.php on line 12\n",
         "PHP Parse error", "syntax error, unexpected end of file", "/w/a.php", 12},
        {"second of two",
         "Warning: Undefined variable $x in /w/a.php on line 3\n"
         "Fatal error: Uncaught Error: boom in /w/b.php on line 45\n",
         "Fatal error", "Uncaught Error: boom", "/w/b.php", 45},
        {"html",
         "<br />\n<b>Parse error</b>:  syntax error in <b>/w/c d.php</b> on line "
         "<b>7</b><br />\n",
         "Parse error", "syntax error", "/w/c d.php", 7},
    };
    for (const Case &c : cases) {
        QString type;
        QString text;
        QString file;
        int line = 0;
        bool found = false;
        for (const QString &pattern : TXDebugNewSessionThread::ErrorPatterns()) {
            if (TXDebugNewSessionThread::ParseError(QString::fromUtf8(c.output), pattern, &type,
                                                    &text, &file, &line)) {
                found = true;
                break;
            }
        }
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(file, c.file) << c.name;
        EXPECT_EQ(line, c.line) << c.name;
    }
    QString type, text, file;
    int line = 0;
    for (const QString &pattern : TXDebugNewSessionThread::ErrorPatterns()) {
        // Ordinary output must fail every pattern, since a single match is enough for the loop
        // above to see an error.
        EXPECT_FALSE(TXDebugNewSessionThread::ParseError("c=3\ndone\n", pattern, &type, &text,
                                                         &file, &line));
    }
}

TEST(LauncherCommand, EngineSettingsAsOptions)
{
    TXdebugLaunchSettings s;
    s.PhpPath = QStringLiteral("php");
    s.IniPath = QStringLiteral("/etc/my php.ini");
    s.ScriptPath = QStringLiteral("/w/a b.php");
    s.ScriptArguments = {QStringLiteral("x y"), QStringLiteral("--flag=\"q\"")};
    s.ClientHost = QStringLiteral("127.0.0.1");
    s.ClientPort = 9123;
    const QStringList args = TPhpInterpreter::DebugArguments(s);
    const QStringList tail = {"-d",          "xdebug.mode=debug",
                              "-d",          "xdebug.start_with_request=trigger",
                              "-d",          "xdebug.client_host=127.0.0.1",
                              "-d",          "xdebug.client_port=9123",
                              "/w/a b.php",  "x y",
                              "--flag=\"q\""};
    EXPECT_EQ(args.mid(0, 2), QStringList({"-c", "/etc/my php.ini"}));
    // Compared from the end, so other options may stand between the ini file and these. The script
    // path follows the -d options because PHP hands whatever comes after it to the script, --flag
    // included.
    EXPECT_EQ(args.mid(args.size() - tail.size()), tail);
    EXPECT_EQ(TPhpInterpreter::DebugEnvironment(s).value("XDEBUG_SESSION"), "velm");
    // Here the arguments become one line of text, so quoting matters: the program is quoted even
    // without a blank, -f stays bare, and a quote inside an argument gets a backslash.
    EXPECT_EQ(TPhpInterpreter::CommandLineText("/usr/bin/php", {"-f", "a b.php", "x\"y"}),
              "\"/usr/bin/php\" -f \"a b.php\" \"x\\\"y\"");
}

// At shutdown every launch still running is aborted: its interpreter is killed,
// its thread ends, and the error its output shows is not reported to a window
// that is going away.
TEST(LauncherShutdown, AbortAllEndsRunningLaunchesWithoutAReport)
{
    int reports = 0;
    QTemporaryDir dir;
    const QString printed = dir.filePath("printed");
    // The file appears only after the echo, so once it exists the warning has been written. With
    // exec, sleep takes the shell's place, so the kill hits the sleeping process itself and leaves
    // no child behind.
    auto *launch = new TXDebugNewSessionThread(
        QStringLiteral("sh"), [&](const QString &, int, const QString &) { ++reports; },
        {QStringLiteral("-c"),
         QStringLiteral("echo 'Warning: Undefined variable $x in /w/a.php on line 3'; "
                        ": > '%1'; exec sleep 600")
             .arg(printed)},
        QProcessEnvironment::systemEnvironment(), false);
    // The interpreter has started and printed before the shutdown comes.
    ASSERT_TRUE(testsupport::waitFor([&] { return QFileInfo::exists(printed); }));
    TXDebugNewSessionThread::AbortAll();
    // Checked without a wait: AbortAll must not return before the thread has ended.
    EXPECT_TRUE(launch->isFinished());
    EXPECT_EQ(launch->ExitCode(), 255); // killed after it had started
    EXPECT_TRUE(launch->Output().contains("Undefined variable"));
    EXPECT_EQ(reports, 0);
    delete launch;
}
