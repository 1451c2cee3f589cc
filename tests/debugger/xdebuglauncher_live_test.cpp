// The launcher against the real interpreter.
#include "xdebugharness.h"

#include "debugger/phpinterpreter.h"
#include "debugger/xdebugnewsessionthread.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {
struct Report
{
    QString file;
    int line = -2;
    QString message;
};

// Runs one launch to its end and returns the thread for its exit code and output. The callback
// writes through the raw pointer, so the caller's Report must outlive the thread.
std::unique_ptr<TXDebugNewSessionThread> launch(const TXdebugLaunchSettings &settings,
                                                Report *report)
{
    std::unique_ptr<TXDebugNewSessionThread> t(TXDebugNewSessionThread::Launch(
        settings,
        [report](const QString &file, int line, const QString &message) {
            *report = {file, line, message};
        },
        false));
    testsupport::waitFor([&] { return t->isFinished(); }, 20000);
    // A report queued for this thread runs only when its events are served; without this step the
    // caller could read the struct before it is filled.
    QCoreApplication::processEvents();
    return t;
}
} // namespace

TEST(LauncherLive, InterpreterHasTheDebuggerEngine)
{
    EXPECT_TRUE(TPhpInterpreter::XdebugLoaded(QStringLiteral("php")));
    EXPECT_FALSE(TPhpInterpreter::XdebugLoaded(QStringLiteral("/nonexistent/php")));
}

TEST(LauncherLive, ArgumentsAndTriggerReachTheScript)
{
    TXdebugLaunchSettings s;
    s.ScriptPath = XdebugHarness::FixturePath("args.php");
    // A blank and both kinds of quote would be split or altered by an unquoted trip through a
    // shell. The script must get three separate values, as the JSON text below shows.
    s.ScriptArguments = {QStringLiteral("a b"), QStringLiteral("it's \"q\""), QStringLiteral("")};
    s.ClientPort = 1; // nobody listens: the script runs on without a debugger
    s.ConnectTimeoutMs = 100;
    Report report;
    auto t = launch(s, &report);
    EXPECT_EQ(t->ExitCode(), 0);
    EXPECT_TRUE(t->Output().contains(R"(["a b","it's \"q\"",""])")) << t->Output().toStdString();
    EXPECT_TRUE(t->Output().contains("velm\n"));
    EXPECT_EQ(report.line, -2); // nothing reported
}

TEST(LauncherLive, StartupErrorsAreReported)
{
    TXdebugLaunchSettings s;
    s.ScriptPath = XdebugHarness::FixturePath("broken.php");
    s.ClientPort = 1;
    s.ConnectTimeoutMs = 100;
    Report report;
    launch(s, &report);
    EXPECT_EQ(report.file, s.ScriptPath);
    EXPECT_EQ(report.line, 4);
    EXPECT_TRUE(report.message.contains("Parse error")) << report.message.toStdString();
    EXPECT_TRUE(report.message.endsWith(s.ScriptPath + " (4)")) << report.message.toStdString();

    s.PhpPath = QStringLiteral("/nonexistent/php");
    Report missing;
    auto t = launch(s, &missing);
    EXPECT_EQ(t->ExitCode(), -1);
    EXPECT_EQ(missing.file, "");
    EXPECT_EQ(missing.line, 0);
    EXPECT_TRUE(missing.message.startsWith("\"/nonexistent/php\" "));
    EXPECT_TRUE(missing.message.endsWith("\r\n\r\n"));
}

// A script that printed a warning or notice but ran to its end is no failed start;
// a run that an error ended is, and the last error names where it happened.
TEST(LauncherLive, OnlyRunsEndedByAnErrorAreReported)
{
    struct Case
    {
        const char *name;
        const char *script;
        int exitCode;
        int line; // -2: nothing reported
        const char *text;
    };
    const Case cases[] = {
        {"warning", "<?php\n$a = [];\necho $a['x'];\necho \"ran\\n\";\n", 0, -2, ""},
        {"two warnings",
         "<?php\n$s = 'abc';\necho $s[5];\necho $s[6];\n", 0, -2, ""},
        {"text that looks like an error",
         "<?php\necho \"Note: see this in a.php on line 3\\n\";\n", 0, -2, ""},
        {"warning, then a fatal error",
         "<?php\n$a = [];\necho $a['x'];\nini_set('memory_limit', '8M');\n"
         "$s = str_repeat('x', 64 << 20);\n", 255, 5, "Allowed memory size"},
        {"warning, then an uncaught exception",
         "<?php\necho $none;\nthrow new RuntimeException('boom');\n", 255, 3, "boom"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("case.php"));
        QFile f(path);
        // The cases share one path, so Truncate keeps the tail of a longer earlier script out of a
        // shorter one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.script);
        // Closing flushes the buffered text before the interpreter opens the file.
        f.close();
        TXdebugLaunchSettings s;
        s.ScriptPath = path;
        s.ClientPort = 1;
        s.ConnectTimeoutMs = 100;
        Report report;
        auto t = launch(s, &report);
        EXPECT_EQ(t->ExitCode(), c.exitCode) << c.name << "\n" << t->Output().toStdString();
        EXPECT_EQ(report.line, c.line) << c.name << "\n" << report.message.toStdString();
        EXPECT_TRUE(report.message.contains(QLatin1String(c.text)))
            << c.name << "\n" << report.message.toStdString();
    }
}
