/*
 * Drives the runners with the real php and tidy programs, so both must be installed where these
 * tests run. Linting goes through a catcher task that reports by callback, while the redirected
 * run and the tidy launcher return when the child is done and leave their results in files. Every
 * test works in a temporary folder of its own.
 */
#include "base/appmyexec.h"
#include "base/conoutputcatcher.h"
#include "base/processrunners.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "apptesthelpers.h"

#include <gtest/gtest.h>

// The syntax checker's run: "php -l" on a good and on a broken file.
TEST(ConOutputCatcherLive, PhpLintThroughTheCatcher)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.php");
    const QString bad = dir.filePath("bad file.php");
    apptest::writeFile(good, "<?php\necho 'hello';\n");
    apptest::writeFile(bad, "<?php\necho 'hello'\n$x = ;\n");

    TConOutputCatcher catcher(true, QStringLiteral("TSyntaxCheckThread"), false);
    struct Result
    {
        QStringList output;
        quint32 exitCode = 99;
        bool failed = true;
    };
    std::vector<Result> results;
    catcher.OnTaskDone = [&](TThreadWorker *, TThreadTask *t, bool) {
        auto *task = static_cast<TConOutputCatcherTask *>(t);
        results.push_back({task->Output, task->ExitCode, task->Failed()});
    };
    for (const QString &file : {good, bad}) {
        TThreadStartProc start;
        // Polled because the catcher is used again for the second file and may not be free the
        // moment the first result arrives.
        ASSERT_TRUE(testsupport::waitFor([&] { return catcher.TryAcquire(start); }));
        auto *task = new TConOutputCatcherTask;
        // "-n" keeps the machine's php.ini out of the run; display_errors=stdout sends the message
        // to the one stream the catcher collects.
        task->CommandLine = {"php", "-n", "-d", "display_errors=stdout", "-l", file};
        start(task);
        const size_t want = results.size() + 1;
        ASSERT_TRUE(testsupport::waitFor([&] { return results.size() == want; }, 30000));
    }
    EXPECT_FALSE(results[0].failed);
    EXPECT_EQ(results[0].exitCode, 0u);
    EXPECT_TRUE(results[0].output.join('\n').contains("No syntax errors detected"));
    // Failed() speaks of the run, not of the verdict: php ran properly and gave its answer through
    // exit code 255.
    EXPECT_FALSE(results[1].failed);
    EXPECT_EQ(results[1].exitCode, 255u);
    const QString text = results[1].output.join('\n');
    EXPECT_TRUE(text.contains("syntax error")) << text.toStdString();
    EXPECT_TRUE(text.contains("on line 3")) << text.toStdString();
}

TEST(RunnersLive, PhpRunRedirectedIntoAFile)
{
    QTemporaryDir dir;
    apptest::writeFile(dir.filePath("run.php"),
                       "<?php\necho strtoupper(trim(fgets(STDIN))), getcwd();\n");
    apptest::writeFile(dir.filePath("in.txt"), "abc\n");
    // "run.php" is given without a folder, so php finds it only if the child starts in dir;
    // getcwd() then confirms that folder in the output.
    ASSERT_TRUE(CreateDOSProcessRedirected("php", {"-n", "run.php"}, dir.filePath("in.txt"),
                                           dir.filePath("out.htm"), {}, dir.path()));
    EXPECT_EQ(QString::fromUtf8(testsupport::readFile(dir.filePath("out.htm"))),
              "ABC" + QDir(dir.path()).canonicalPath());
}

// The main window's tidier launcher: messages, configuration and the page,
// tidied in place, all in the document's folder.
TEST(RunnersLive, TidyLauncherTidiesThePageInItsFolder)
{
    QTemporaryDir dir;
    apptest::writeFile(dir.filePath("tidy_config.txt"), "indent: yes\n");
    apptest::writeFile(dir.filePath("tidy_output.htm"), "<html><head><title>t</title></head>"
                                                        "<body><p>one<p>two</body></html>");
    TAppMyExec tidy;
    SetUpTidyExe(tidy);
    tidy.SetExePath(dir.path() + "/");
    EXPECT_EQ(tidy.ExePath(), dir.path());
    tidy.Execute();
    EXPECT_EQ(tidy.ErrNo(), 0);
    const QString page = QString::fromUtf8(testsupport::readFile(dir.filePath("tidy_output.htm")));
    // The input opens two paragraphs and closes neither, so two "</p>" prove that tidy rewrote the
    // page in place.
    EXPECT_EQ(page.count("</p>"), 2) << page.toStdString();
    EXPECT_TRUE(page.startsWith("<!DOCTYPE html>")) << page.toStdString();
    const QByteArray messages = testsupport::readFile(dir.filePath("tidy_messages.txt"));
    // The messages describe the page as it was before tidying, hence a missing doctype that the
    // page itself now has.
    EXPECT_TRUE(messages.contains("missing <!DOCTYPE> declaration")) << messages.toStdString();
}
