// The launcher against the real interpreter.
#include "xdebugharness.h"

#include "debugger/phpinterpreter.h"
#include "debugger/xdebugnewsessionthread.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {
struct Report
{
    QString file;
    int line = -2;
    QString message;
};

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
