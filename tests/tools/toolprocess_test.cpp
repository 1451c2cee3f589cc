// How the tool commands start programs: the typed-command splitter, and the
// asynchronous runner (argument lists, working folder, closed standard input,
// time-out, Cancel, failed starts) with real programs.
#include "base/programrun.h"
#include "tools/toolcommandsplit.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Starts run and waits for its one Finished.
int finishRun(TProgramRun &run)
{
    // Finished is counted rather than noted as a flag, so that a second report shows up in the
    // returned number.
    int finished = 0;
    QObject::connect(&run, &TProgramRun::Finished, [&] { ++finished; });
    run.Start();
    // Checked straight after Start and before any waiting, so Start itself must already put the
    // run into its running state.
    EXPECT_TRUE(run.IsRunning());
    EXPECT_TRUE(testsupport::waitFor([&] { return finished > 0; }));
    testsupport::waitFor([] { return false; }, 50); // no second report
    return finished;
}
} // namespace

TEST(ToolCommandSplit, SplitsLikeAShellWithoutExpanding)
{
    // Quotes group text without ending a word, so --format='%h %s' stays one word and 'it''s'
    // closes up to its. A quoted nothing still counts as a word, which is why '' "" gives two
    // empty ones while blanks alone give none. An unclosed quote runs to the end of the text.
    const struct
    {
        const char *typed;
        QStringList words;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"log --oneline", {"log", "--oneline"}},
        {"  log\t -n  3 ", {"log", "-n", "3"}},
        {"log --format='%h %s'", {"log", "--format=%h %s"}},
        {"commit -m \"a \\\"b\\\" c\"", {"commit", "-m", "a \"b\" c"}},
        {"x 'it''s'", {"x", "its"}},
        {"a\\ b c", {"a b", "c"}},
        {"'' \"\"", {"", ""}},
        {"show $(touch y) `z` ; &", {"show", "$(touch", "y)", "`z`", ";", "&"}},
        {"'single \"keeps\" \\n'", {"single \"keeps\" \\n"}},
        {"unclosed 'quote here", {"unclosed", "quote here"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitToolCommand(QString::fromUtf8(c.typed)), c.words) << c.typed;
}

TEST(ToolProgramRun, RunsInItsFolderWithInputClosed)
{
    // The blank in the folder's name would break a working folder that was passed on through a
    // split command line.
    QTemporaryDir folder(QDir::tempPath() + "/run with blank XXXXXX");
    TProgramRun run;
    // After -c and its script, sh takes the next word as $0 and the one after it as $1, so "sh"
    // fills the first place and the text with quotes and $(c) is what the script prints.
    run.Program = "/bin/sh";
    // cat would wait forever on an open terminal or pipe.
    run.Arguments = {"-c", "cat; pwd; echo \"$1|$RUN_VAR\"; echo err >&2; exit 3", "sh",
                     "a \"b\"; $(c)"};
    run.WorkingDirectory = folder.path();
    // The first "=" ends the name; the value is v=1 and keeps its own "=".
    run.Environment = {"RUN_VAR=v=1"};
    QByteArray arrived;
    QObject::connect(&run, &TProgramRun::OutputArrived, [&](const QByteArray &c) { arrived += c; });
    EXPECT_EQ(finishRun(run), 1);
    const TProgramRunResult &r = run.Result();
    EXPECT_TRUE(r.Started);
    EXPECT_TRUE(r.Exited);
    EXPECT_EQ(r.ExitCode, 3);
    // The canonical path is expected because the temporary folder may be reached through a
    // symbolic link. MergeErrors is left at its default here, and the error line lands in the same
    // output, in the order written.
    EXPECT_EQ(r.Output,
              QDir(folder.path()).canonicalPath().toUtf8() + "\na \"b\"; $(c)|v=1\nerr\n");
    // Output may arrive in pieces of any size, so the joined pieces are compared and not the
    // single signals.
    EXPECT_EQ(arrived, r.Output);
    EXPECT_TRUE(r.ErrorText.isEmpty());
    EXPECT_FALSE(run.IsRunning());
}

TEST(ToolProgramRun, ErrorsStayApartWhenAsked)
{
    QTemporaryDir folder;
    TProgramRun run;
    run.Program = "/bin/sh";
    run.Arguments = {"-c", "echo out; echo err >&2"};
    run.WorkingDirectory = folder.path();
    run.MergeErrors = false;
    finishRun(run);
    EXPECT_EQ(run.Result().Output, "out\n");
}

TEST(ToolProgramRun, FailuresAreReportedOnce)
{
    QTemporaryDir folder;
    struct Case
    {
        const char *name;
        QString program;
        QStringList arguments;
        QString folder;
        int timeoutMs;
        bool cancel;
        const char *error;
    };
    // Both folder cases name a program other than the missing one, so the folder is the reason
    // tested. An empty folder is refused too, instead of falling back to the current one.
    const Case cases[] = {
        {"missing program",
         folder.filePath("none"),
         {},
         folder.path(),
         0,
         false,
         "could not be started"},
        {"missing folder", "/bin/true", {}, folder.filePath("none"), 0, false, "does not exist"},
        {"no folder", "/bin/true", {}, QString(), 0, false, "does not exist"},
        {"time-out", "/bin/sleep", {"30"}, folder.path(), 200, false, "did not end within"},
        {"cancel", "/bin/sleep", {"30"}, folder.path(), 0, true, "cancelled"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TProgramRun run;
        run.Program = c.program;
        run.Arguments = c.arguments;
        run.WorkingDirectory = c.folder;
        run.TimeoutMs = c.timeoutMs;
        int finished = 0;
        // Connected before Start, so a failure reported early is still counted.
        QObject::connect(&run, &TProgramRun::Finished, [&] { ++finished; });
        run.Start();
        if (c.cancel)
            run.Cancel();
        ASSERT_TRUE(testsupport::waitFor([&] { return finished > 0; }));
        testsupport::waitFor([] { return false; }, 50);
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(run.Result().Exited);
        EXPECT_TRUE(run.Result().ErrorText.contains(QLatin1String(c.error)))
            << run.Result().ErrorText.toStdString();
        // A time-out also ends the program by force but must not be reported as a cancel.
        EXPECT_EQ(run.Result().Cancelled, c.cancel);
    }
}

// A run still going when its owner goes is killed, not left behind.
TEST(ToolProgramRun, OwnerGoingKillsTheProgram)
{
    QTemporaryDir folder;
    const QString marker = folder.filePath("late");
    {
        // The block destroys run about 100 ms into the script's one second of sleep, while the
        // shell still has its touch to do.
        TProgramRun run;
        run.Program = "/bin/sh";
        run.Arguments = {"-c", "sleep 1; touch late"};
        run.WorkingDirectory = folder.path();
        run.Start();
        testsupport::waitFor([] { return false; }, 100);
    }
    // This outlasts the rest of the sleep. Checking sooner would find no file even if the shell
    // had lived on.
    testsupport::waitFor([] { return false; }, 1500);
    EXPECT_FALSE(QFile::exists(marker));
}
