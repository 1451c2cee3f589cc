/*
 * Exercises the ways of starting a child process with small shell commands: the catcher's tasks,
 * the captured and redirected calls, the TAppMyExec launcher and OpenLink. runCatcher turns the
 * catcher's callback into a plain return value by waiting until the task reports. Common to the
 * tests are a few rules: arguments reach the program unsplit, the working folder is changed for
 * the child alone, and a child that overruns its time-out is killed and reported.
 */
#include "base/appmyexec.h"
#include "base/conoutputcatcher.h"
#include "base/processrunners.h"

#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "apptesthelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// A file name a shell would take for two commands.
const QString kHostileName = QStringLiteral("a; touch x");

// A copy of what the task held, taken inside the callback so that the tests need not touch the
// task afterwards; done tells a finished run from one that never reported.
struct CatcherResult
{
    bool done = false;
    bool failed = false;
    QString error;
    QStringList output;
    quint32 exitCode = 0;
};

// Runs one task on a synchronised catcher, as the syntax checker does.
CatcherResult runCatcher(const QStringList &commandLine, const QString &folder = {},
                         int timeoutMs = 30000)
{
    TConOutputCatcher catcher(true, QStringLiteral("TSyntaxCheckThread"), false);
    CatcherResult r;
    catcher.OnTaskDone = [&r](TThreadWorker *, TThreadTask *t, bool) {
        auto *task = static_cast<TConOutputCatcherTask *>(t);
        r.done = true;
        r.failed = task->Failed();
        r.error = task->ErrorMessage();
        r.output = task->Output;
        r.exitCode = task->ExitCode;
    };
    TThreadStartProc start;
    // EXPECT rather than ASSERT, here and below: gtest's fatal checks need a function that returns
    // void.
    EXPECT_TRUE(catcher.TryAcquire(start));
    auto *task = new TConOutputCatcherTask;
    task->CommandLine = commandLine;
    task->WorkingDirectory = folder;
    task->TimeoutMs = timeoutMs;
    start(task);
    EXPECT_TRUE(testsupport::waitFor([&] { return r.done; }, 20000));
    return r;
}

QString readText(const QString &path)
{
    return QString::fromUtf8(testsupport::readFile(path));
}

} // namespace

TEST(ConOutputCatcher, CapturesStandardOutputOnlyWithExitCode)
{
    struct Case
    {
        const char *script;
        QStringList output;
        quint32 exitCode;
    };
    // The second row shows that standard error is dropped. In the third, CR LF, a lone CR and the
    // end of the output each finish a line, so "a\r\nb\rc" gives a, b and c.
    const Case cases[] = {
        {"echo one; echo two; exit 3", {"one", "two"}, 3},
        {"echo only to stderr >&2", {}, 0},
        {"printf 'a\\r\\nb\\rc'", {"a", "b", "c"}, 0},
    };
    for (const Case &c : cases) {
        const CatcherResult r = runCatcher({"sh", "-c", c.script});
        // A non-zero exit code, 3 in the first row, is a result and not a failure of the task.
        EXPECT_FALSE(r.failed) << r.error.toStdString();
        EXPECT_EQ(r.output, c.output) << c.script;
        EXPECT_EQ(r.exitCode, c.exitCode) << c.script;
    }
}

TEST(ConOutputCatcher, CollectsLongOutputWhole)
{
    // About 40 kB: many pipe reads, lines split across them.
    const CatcherResult r =
        runCatcher({"sh", "-c", "i=0; while [ $i -lt 4000 ]; do echo line-$i; i=$((i+1)); done"});
    // Fatal, because at(2345) below must not be reached with a shorter list.
    ASSERT_EQ(r.output.size(), 4000);
    EXPECT_EQ(r.output.first(), "line-0");
    EXPECT_EQ(r.output.at(2345), "line-2345");
    EXPECT_EQ(r.output.last(), "line-3999");
}

TEST(ConOutputCatcher, EmptyCommandLineRunsNothing)
{
    // The callback has to come even when there is nothing to run, or a caller waiting for it would
    // hang.
    const CatcherResult r = runCatcher({});
    EXPECT_TRUE(r.done);
    EXPECT_FALSE(r.failed);
    EXPECT_TRUE(r.output.isEmpty());
    EXPECT_EQ(r.exitCode, 0u);
}

TEST(ConOutputCatcher, HungChildIsKilledAndReported)
{
    QElapsedTimer clock;
    clock.start();
    // "exec" turns the shell into sleep, so the kill hits the process that hangs; a sleep started
    // as the shell's child could live on and hold the pipe open.
    const CatcherResult r = runCatcher({"sh", "-c", "echo started; exec sleep 60"}, {}, 500);
    EXPECT_LT(clock.elapsed(), testsupport::scaled(10000));
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.error.contains("did not end")) << r.error.toStdString();
    EXPECT_EQ(r.output, QStringList{"started"}) << "what came before the time-out is kept";
}

TEST(ConOutputCatcher, MissingProgramFailsTheTask)
{
    const CatcherResult r = runCatcher({"/nonexistent/velmora-no-such-program"});
    // Unlike a program that ends with an error code, one that cannot be started fails the task and
    // leaves a message.
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.error.isEmpty());
}

TEST(Runners, ArgumentsAndFoldersNeverPassThroughAShell)
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    const QString marker = dir.filePath("x");

    const CatcherResult r = runCatcher({"ls", kHostileName}, dir.path());
    // Split by a shell, this would run "ls a" and then "touch x", whose success would make the
    // exit code 0.
    EXPECT_NE(r.exitCode, 0u) << "ls was asked for one file of that odd name";
    // No such file exists, so the name comes from the error message of ls, which this call
    // captures along with the output.
    EXPECT_TRUE(RunCommandCaptured({"ls", kHostileName}, dir.path()).contains(kHostileName));
    // True although ls ends with an error: the return value does not reflect the child's exit code
    // here.
    EXPECT_TRUE(CreateDOSProcessRedirected("ls", {kHostileName}, {}, dir.filePath("out.txt"), {},
                                           dir.path()));
    EXPECT_TRUE(readText(dir.filePath("out.txt")).contains(kHostileName));
    TAppMyExec exec;
    exec.ExeName = "ls";
    exec.ExeParams = {kHostileName};
    exec.SetExePath(dir.path());
    // Without waiting, the checks below could look for the marker before the child had a chance to
    // make it.
    exec.Wait = true;
    exec.Execute();

    EXPECT_FALSE(QFile::exists(marker));
    // The marker would appear here if a split command had run in the test's own folder.
    EXPECT_FALSE(QFile::exists(before + "/x"));
    EXPECT_EQ(QDir::currentPath(), before) << "only the child's folder changes";
}

TEST(RunCommandCaptured, ReturnsOutputAndErrorFromItsFolder)
{
    QTemporaryDir dir;
    const QString out = RunCommandCaptured({"sh", "-c", "pwd; echo oops >&2"}, dir.path());
    // Output and error share one text in the order written; the canonical path allows for a
    // temporary folder reached through a link.
    EXPECT_EQ(out, QDir(dir.path()).canonicalPath() + "\noops\n");
    // A program that cannot be started gives an empty text here, not an exception as in
    // CreateDOSProcessRedirected.
    EXPECT_EQ(RunCommandCaptured({"/nonexistent/velmora-no-such-program"}, dir.path()), "");
    EXPECT_EQ(RunCommandCaptured({}, dir.path()), "");
}

TEST(CreateDOSProcessRedirected, FeedsInputAndWritesOutputAndErrorToTheFile)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.txt");
    const QString out = dir.filePath("out.txt");
    apptest::writeFile(in, "from input\n");
    // The file must be replaced, not appended to or partly overwritten; any leftover breaks the
    // exact comparison below.
    apptest::writeFile(out, "old content that must go away entirely\n");
    ASSERT_TRUE(CreateDOSProcessRedirected("sh", {"-c", "cat; echo err >&2; pwd"}, in, out,
                                           "ignored", dir.path()));
    EXPECT_EQ(readText(out), "from input\nerr\n" + QDir(dir.path()).canonicalPath() + "\n");
}

TEST(CreateDOSProcessRedirected, ReportsItsFailures)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.txt");
    struct Case
    {
        std::function<void()> run;
        QString text;
    };
    // The caller's own text ends each message, after a blank line. The rows fail in turn on the
    // input file, on the output file and on starting the program.
    const Case cases[] = {
        {[&] {
             CreateDOSProcessRedirected("cat", {}, dir.filePath("none.txt"), out, "Check it.", {});
         },
         "[function: CreateDOSProcessRedirected]\n\nInput file * " + dir.filePath("none.txt") +
             " *\ndoes not exist\n\nCheck it."},
        {[&] {
             CreateDOSProcessRedirected("cat", {}, {}, dir.filePath("no/such/out.txt"), "E", {});
         },
         "[function: CreateDOSProcessRedirected]\n\nWinApi function CreateFile returned an "
         "invalid handle value\nfor the output file * " +
             dir.filePath("no/such/out.txt") + " *\n\nE"},
        {[&] { CreateDOSProcessRedirected("/nonexistent/velmora-x", {}, {}, out, "E", {}); },
         "[function: CreateDOSProcessRedirected]\n\nFunction failure\n\nE"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(apptest::errorOf(c.run), c.text);
    EXPECT_FALSE(apptest::errorOf([&] {
                     // "true" itself would succeed, so the missing working folder is the only
                     // thing that can fail.
                     CreateDOSProcessRedirected("true", {}, {}, out, {}, dir.filePath("none"));
                 }).isEmpty());
}

// The wait keeps the main thread's timers running, and a child that outlives
// its time-out is killed and reported.
TEST(CreateDOSProcessRedirected, HungChildIsKilledWithoutBlockingTheMainThread)
{
    QTemporaryDir dir;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);
    QElapsedTimer clock;
    clock.start();
    const QString error = apptest::errorOf([&] {
        CreateDOSProcessRedirected("sh", {"-c", "exec sleep 60"}, {}, dir.filePath("out.txt"), "E",
                                   {}, 600);
    });
    EXPECT_LT(clock.elapsed(), testsupport::scaled(10000));
    EXPECT_TRUE(error.contains("did not end")) << error.toStdString();
    // A 20 ms timer can fire about 30 times in the 600 ms before the time-out; asking for 5 leaves
    // room for a busy machine, while a blocked thread would give none.
    EXPECT_GE(ticks, 5) << "the main thread kept running its timers";
}

TEST(AppMyExec, PathErrorsAndWaiting)
{
    QTemporaryDir dir;
    struct PathCase
    {
        QString in;
        QString out;
    };
    // A trailing slash is dropped, except from "/", which would otherwise become the empty path.
    const PathCase paths[] = {
        {"/opt/tools/", "/opt/tools"},
        {"/", "/"},
        {"", ""},
        {"/opt/tools", "/opt/tools"},
    };
    TAppMyExec exec;
    for (const PathCase &p : paths) {
        exec.SetExePath(p.in);
        EXPECT_EQ(exec.ExePath(), p.out);
    }
    // Nothing has been executed yet; -1 with this text is the starting state.
    EXPECT_EQ(exec.ErrNo(), -1);
    EXPECT_EQ(exec.ErrorText(), "Pas d'exécution");

    exec.SetExePath(dir.path());
    exec.ExeName = "true";
    exec.Execute(); // not waited for: ErrNo stays as it was
    EXPECT_EQ(exec.ErrNo(), -1);
    exec.Wait = true;
    exec.ExeName = "sh";
    exec.ExeParams = {"-c", "touch made-here"};
    exec.Execute();
    EXPECT_EQ(exec.ErrNo(), 0);
    // The command names the file without a folder, so finding it in dir proves that the child
    // started in ExePath.
    EXPECT_TRUE(QFile::exists(dir.filePath("made-here")));

    exec.ExeName = "velmora-no-such-program";
    // The check inside the handler is skipped when nothing is thrown, so the flag makes a missing
    // exception fail the test.
    bool raised = false;
    try {
        exec.Execute();
    } catch (const EAppExecWinExec &e) {
        raised = true;
        EXPECT_EQ(e.Message(), QString::fromUtf8("Fichier non trouvé"));
    }
    EXPECT_TRUE(raised);
    // The error is kept as well as thrown, replacing the 0 of the run before.
    EXPECT_EQ(exec.ErrNo(), 2);

    exec.SetExePath(dir.filePath("missing"));
    exec.ExeName = "true";
    EXPECT_THROW(exec.Execute(), EAppExecChDir);
    // The same missing folder no longer matters once the launcher is told not to change into it.
    exec.ChangeDir = false;
    EXPECT_NO_THROW(exec.Execute());
}

TEST(ShellOpen, HandsTheTargetOverAsOneArgument)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("opened.txt");
    // Named like the desktop's opener and put first in PATH below, this script is what OpenLink
    // starts; it logs its argument count and first argument.
    const QString script = dir.filePath("xdg-open");
    apptest::writeFile(script,
                       ("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + log + "'\n").toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.path()) + ":" + oldPath);
    const QString target = dir.filePath(kHostileName);
    EXPECT_TRUE(OpenLink(target));
    // Restored before the checks, so that a failing ASSERT cannot leave the changed PATH to later
    // tests.
    qputenv("PATH", oldPath);
    // The shell creates the log before printf fills it, so existence alone could mean an empty
    // file.
    ASSERT_TRUE(
        testsupport::waitFor([&] { return QFile::exists(log) && !readText(log).isEmpty(); }));
    EXPECT_EQ(readText(log), "1|" + target);
    EXPECT_FALSE(QFile::exists(dir.filePath("x")));
}
