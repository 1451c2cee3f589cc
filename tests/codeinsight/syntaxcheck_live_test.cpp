// The background checks of the current document: "php -l" (Debian's php-cli with its own
// php.ini), the three forms of its output, the web check's token errors and the to-do and
// bug comments.
#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/codeuseritemscan.h"
#include "codeinsight/fileitemsnode.h"
#include "codeinsight/phplintoutput.h"
#include "codeinsight/syntaxchecker.h"
#include "codeinsight/websyntaxscan.h"
#include "weblang/vmwebadapters.h"
#include "weblang/vmwebbase.h"

#include "qtprint.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

// Failures print the items.
static std::ostream &operator<<(std::ostream &os, const TCodeSyntaxErrorItem &e)
{
    // Prints the line before the column, the reverse of the braced initializers below: an item
    // written as {12, 2, "HTML", ...} appears as {2:12 HTML: ...}.
    return os << "{" << e.Line << ":" << e.Column << " " << e.Kind.toStdString() << ": "
              << e.Message.toStdString() << "}";
}

// Kept outside the unnamed namespace, like the operator above, so that argument-dependent lookup
// finds it from inside gtest's printing templates. The quotes make leading and trailing blanks
// visible, which several cases below depend on.
static std::ostream &operator<<(std::ostream &os, const TCodeUserItem &u)
{
    return os << "{" << u.Line << ":" << u.Column << " '" << u.Text.toStdString() << "'}";
}

namespace {

// A checker over one text, with every report it makes recorded.
class SyntaxCheck : public ::testing::Test
{
protected:
    // TMPDIR is redirected before the checker is constructed, and every callback is set before a
    // test can start a check.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // The copies to check are made here, where the test can see them.
        oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp.path().toUtf8());
        checker.emplace();
        TVmWebSyntaxCheckSettings s;
        s.Interval = 10;
        checker->SetSettings(s);
        // Called once for each check that really starts, so the counter tells a test how many
        // times the text was fetched. It reads the fixture's text, record and adapter at that
        // moment, so a test changes the document simply by assigning to them.
        checker->OnGetInput = [this](TSyntaxCheckInput &input) {
            ++inputs;
            // Runs once the check has started, while the interpreter works.
            if (duringCheck)
                QTimer::singleShot(0, std::exchange(duringCheck, nullptr));
            // A text that ends in a newline gives one more, empty line: "a\nb\n" becomes three
            // entries. The expected content of the copy further down depends on this.
            input.Lines = text.split('\n');
            input.Record = record;
            input.Dialect.Adapter = adapter;
            if (std::unique_ptr<TVmWebBase> a = vmWebCreateAdapter(adapter.toStdString()))
                input.Dialect.Options = a->instance().Options;
            return true;
        };
        // Only the address is compared, so a test switches documents by pointing record at another
        // variable.
        checker->OnIsCurrent = [this](const void *r) { return r == record; };
        // Each report is appended, empty ones included. The size of a list is therefore the number
        // of reports, and an empty entry means "checked or cleared, no errors", which differs from
        // no entry at all.
        checker->OnPhpSyntaxCheck = [this](const TCodeSyntaxErrorItems &e) { php.push_back(e); };
        checker->OnVmWebSyntaxCheck = [this](const TCodeSyntaxErrorItems &e) { web.push_back(e); };
        checker->OnUserItemsCheck = [this](const TCodeUserItems &t, const TCodeUserItems &b) {
            todo.push_back(t);
            bug.push_back(b);
        };
        checker->OnInterpreterMissing = [this](const QString &text) { missing << text; };
        // The window takes the command from the debugger's builder (tested with it);
        // here a plain lint that shows its errors on the output the checker reads.
        checker->LintCommand = [this](const QString &program, const QString &iniPath,
                                      const QString &file) {
            // The ini path is only recorded here and not passed on to php, so the interpreter runs
            // with its stock configuration whatever the setting says.
            lintIni = iniPath;
            return TPhpCommand{
                program, {"-d", "display_errors=stdout", "-d", "log_errors=0", "-l", file}, {}, {}};
        };
    }
    void TearDown() override
    {
        // The checker goes first, while TMPDIR still names the test's folder. Left to the
        // destructor it would outlive the recording lists, which are declared after it and so
        // destroyed before it, though its callbacks write to them.
        checker.reset();
        qputenv("TMPDIR", oldTmp);
    }
    // Changes a copy of the current settings and puts it back, so the short interval from SetUp
    // and any earlier change stay in force.
    void settings(const std::function<void(TVmWebSyntaxCheckSettings &)> &change)
    {
        TVmWebSyntaxCheckSettings s = checker->Settings();
        change(s);
        checker->SetSettings(s);
    }
    // One change, then the check that follows it.
    void check()
    {
        // Counted before the restart, so the wait needs a new report and the helper can be called
        // repeatedly in one test. The to-do report is used because it arrives even when the PHP
        // check is skipped or its interpreter is killed. A failed ASSERT here leaves only this
        // helper, not the calling test.
        const size_t before = todo.size();
        checker->RestartSyntaxCheck();
        ASSERT_TRUE(testsupport::waitFor([&] { return todo.size() > before; }));
        ASSERT_FALSE(checker->IsChecking());
    }
    QStringList leftInTmp() const { return QDir(tmp.path()).entryList(QDir::Files); }
    // A stand-in interpreter: a shell script that also writes what it got beside itself.
    QString script(const QByteArray &body)
    {
        // The name is fixed, so each call replaces the previous script.
        const QString path = tools.filePath("php-stand-in");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The loop leaves the last argument, the file to check, in $last for the body to use. The
        // arguments are then written one per line to args.txt in the script's own folder.
        f.write("#!/bin/sh\nfor a in \"$@\"; do last=\"$a\"; done\n"
                "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n" +
                body);
        // Closing writes out the buffered text, and Linux refuses to execute a file that is still
        // open for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QTemporaryDir tmp;
    // Separate from tmp, so that scripts and their output never count as leftovers in leftInTmp().
    QTemporaryDir tools;
    QByteArray oldTmp;
    std::optional<TSyntaxChecker> checker;
    QByteArray text;
    QByteArray adapter = "phpcli";
    // The value is never used; its address stands for the document's identity.
    int recordValue = 0;
    const void *record = &recordValue;
    int inputs = 0;
    // Run once, from the event loop, after the next input has been handed over; the exchange in
    // OnGetInput empties it, so a restart made from inside it does not trigger it again.
    std::function<void()> duringCheck;
    std::vector<TCodeSyntaxErrorItems> php;
    std::vector<TCodeSyntaxErrorItems> web;
    std::vector<TCodeUserItems> todo;
    std::vector<TCodeUserItems> bug;
    QStringList missing;
    QString lintIni;
};

TEST_F(SyntaxCheck, LintsTheTextWithDebiansPhpAndItsStockIni)
{
    struct Case
    {
        const char *name;
        QByteArray text;
        int line; // 0: no error
        const char *message;
    } cases[] = {
        {"parse error on line 2", "<?php\n$a = ;\necho 1;\n", 2,
         "syntax error, unexpected token \";\""},
        {"clean file", "<?php\n$a = 1;\necho $a;\n", 0, ""},
        {"text beyond ASCII", "<?php\n$s = 'h\xc3\xa9llo \xe2\x82\xac';\n$b = ;\n", 3,
         "syntax error, unexpected token \";\""},
        {"markup only", "<p>no PHP here</p>\n", 0, ""},
    };
    // All cases share one checker, so the clean text after the parse error also shows that an
    // error does not linger into the next report.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        text = c.text;
        check();
        // Exactly one report per check, also for a clean text: the empty list is what removes old
        // marks.
        ASSERT_EQ(php.size(), 1u);
        if (c.line == 0) {
            EXPECT_TRUE(php.back().isEmpty()) << php.back().value(0);
        } else {
            // value(1) prints the surplus item if there are two, and a default item instead of
            // reading out of range if there is none.
            ASSERT_EQ(php.back().size(), 1) << php.back().value(1);
            EXPECT_EQ(php.back()[0].Line, c.line);
            // php names no column, so the item is placed at the first one.
            EXPECT_EQ(php.back()[0].Column, 1);
            EXPECT_EQ(php.back()[0].Kind, "Parse error");
            EXPECT_EQ(php.back()[0].Message, c.message);
        }
        // The copy goes once the check has reported.
        EXPECT_TRUE(leftInTmp().isEmpty()) << leftInTmp().join(' ').toStdString();
        // Emptied so that the count of one holds for the next case too.
        php.clear();
    }
}

TEST_F(SyntaxCheck, ChangeDuringTheCheckReportsOnlyTheNewerText)
{
    // The old and new texts differ in both the PHP error and the to-do text, so a report made from
    // the old one would show in either list.
    text = "<?php\n$a = ;\n// TODO: old\n";
    // The user types on while the interpreter runs over the old text.
    bool typed = false;
    duringCheck = [&] {
        typed = checker->IsChecking();
        text = "<?php\n$a = 1;\n// TODO: new\n";
        checker->RestartSyntaxCheck();
    };
    // The first check fetches the old text and schedules duringCheck; the lambda then swaps the
    // text and restarts while that check is still running.
    checker->RestartSyntaxCheck();
    ASSERT_TRUE(testsupport::waitFor([&] { return !todo.empty(); }));
    // Give a stale report every chance to arrive.
    QElapsedTimer t;
    t.start();
    // Used purely as a pause that keeps the event loop running; the result does not matter.
    testsupport::waitFor([&] { return t.elapsed() > 300; });
    EXPECT_TRUE(typed);
    ASSERT_EQ(php.size(), 1u);
    EXPECT_TRUE(php[0].isEmpty()) << php[0].value(0);
    ASSERT_EQ(todo.size(), 1u);
    ASSERT_EQ(todo[0].size(), 1);
    EXPECT_EQ(todo[0][0].Text, " new");
    // One fetch for each restart: the first check did begin, and its results were discarded.
    EXPECT_EQ(inputs, 2);
    EXPECT_TRUE(leftInTmp().isEmpty());
}

TEST_F(SyntaxCheck, ResultsForADocumentNoLongerCurrentAreDropped)
{
    text = "<?php\n$a = ;\n";
    int other = 0;
    bool switched = false;
    duringCheck = [&] {
        switched = checker->IsChecking();
        record = &other;
    };
    checker->RestartSyntaxCheck();
    // Both conditions are needed. IsChecking() is also false before the timer has fired, so on its
    // own it would end the wait before anything had happened.
    ASSERT_TRUE(testsupport::waitFor([&] { return switched && !checker->IsChecking(); }));
    EXPECT_TRUE(php.empty());
    // The to-do items are dropped along with the PHP result, which is why this test cannot use
    // check().
    EXPECT_TRUE(todo.empty());
}

TEST_F(SyntaxCheck, MissingInterpreterSkipsOnlyThePhpCheckAndSaysSoOnce)
{
    settings([](TVmWebSyntaxCheckSettings &s) { s.PhpPath = "/nonexistent/bin/php"; });
    // With this adapter the web check has markup to complain about, so the test can see that it
    // still runs without an interpreter.
    adapter = "html5";
    text = "<?php $a = ; ?>\n<foo>\n<!-- BUG: here -->\n";
    check();
    check();
    // Two checks with the same missing path give one message.
    EXPECT_EQ(missing.size(), 1) << missing.join('\n').toStdString();
    ASSERT_EQ(php.size(), 2u);
    EXPECT_TRUE(php[1].isEmpty()); // the old mark goes; nothing was checked
    ASSERT_EQ(web.size(), 2u);
    ASSERT_EQ(web[1].size(), 1) << web[1].value(1);
    EXPECT_EQ(web[1][0].Message, "Invalid tag \"foo\"");
    ASSERT_EQ(bug[1].size(), 1);
    EXPECT_EQ(bug[1][0].Text, " here ");
    // A name without a folder is looked up on the PATH.
    settings([](TVmWebSyntaxCheckSettings &s) { s.PhpPath = "no-such-php-interpreter"; });
    check();
    // The changed path is reported afresh, even though a missing interpreter had been announced
    // before.
    EXPECT_EQ(missing.size(), 2);
    // An empty setting falls back to a php found on the system.
    settings([](TVmWebSyntaxCheckSettings &s) { s.PhpPath.clear(); });
    EXPECT_TRUE(checker->InterpreterProgram().endsWith("/php"))
        << checker->InterpreterProgram().toStdString();
}

TEST_F(SyntaxCheck, TheCopyIsPrivateUtf8AndNamedOnTheArgumentList)
{
    const QString copyPath = tools.filePath("copy.txt");
    settings([&](TVmWebSyntaxCheckSettings &s) {
        // The script keeps a copy of the file it was given and then reports the file's mode and
        // name dressed up as a parse error. The checker's own parser thus carries them back in the
        // message, for example "mode 600 name phpAb12Cd.php".
        s.PhpPath = script("cp \"$last\" \"$(dirname \"$0\")/copy.txt\"\n"
                           "echo \"Parse error: mode $(stat -c %a \"$last\") name "
                           "$(basename \"$last\") in $last on line 3\"\nexit 255\n");
    });
    // Quotes and a command substitution in the text must arrive in the copy as plain characters.
    text = "<?php\n// caf\xc3\xa9 \xe2\x82\xac \"quoted\" $(rm -rf x)\n";
    check();
    ASSERT_EQ(php.size(), 1u);
    ASSERT_EQ(php[0].size(), 1);
    EXPECT_EQ(php[0][0].Line, 3);
    EXPECT_TRUE(
        QRegularExpression("^mode 600 name php\\w{6}\\.php$").match(php[0][0].Message).hasMatch())
        << php[0][0].Message.toStdString();
    // The text splits into three lines, the last one empty, and each is written with a newline,
    // hence one newline more than in the text.
    EXPECT_EQ(testsupport::readFile(copyPath), text + "\n");
    const QStringList args = QString::fromUtf8(testsupport::readFile(tools.filePath("args.txt")))
                                 .split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(args.isEmpty());
    EXPECT_TRUE(args.last().startsWith(tmp.path() + "/php")) << args.last().toStdString();
    EXPECT_TRUE(leftInTmp().isEmpty());

    // The php.ini setting reaches the command's builder as it stands.
    const QString ini = tools.filePath("my php.ini");
    // Blanks around the path are trimmed, while the one inside "my php.ini" has to survive.
    settings([&](TVmWebSyntaxCheckSettings &s) { s.PhpConfigPath = " " + ini + " "; });
    check();
    EXPECT_EQ(lintIni, ini);
}

// Without a builder (no debugger part) the PHP check does not run; the rest does.
TEST_F(SyntaxCheck, NoLintCommandSkipsOnlyThePhpCheck)
{
    checker->LintCommand = nullptr;
    text = "<?php\n$a = ;\n// TODO: later\n";
    check();
    // Either no report or an empty one is accepted; what matters is that the parse error in the
    // text is not listed.
    EXPECT_TRUE(php.empty() || php.back().isEmpty());
    ASSERT_FALSE(todo.empty());
    EXPECT_EQ(todo.back().size(), 1);
}

// A slow interpreter (a loaded machine, a large file) still reports: what counts is how long
// it takes to end once its output has ended.
TEST_F(SyntaxCheck, ASlowInterpreterStillReports)
{
    // The quotes around "$last" close and reopen the shell's single-quoted string, so the path is
    // expanded while the rest stays literal.
    settings([&](TVmWebSyntaxCheckSettings &s) {
        s.PhpPath = script("sleep 1\necho 'PHP Parse error:  syntax error, unexpected token \";\" "
                           "in '\"$last\"' on line 2'\nexit 255\n");
    });
    // Far shorter than the script's one-second sleep, so the test fails if this wait is counted
    // from the start of the process instead of from the end of its output.
    checker->SetPhpWait(200);
    text = "<?php\n$a = ;\n";
    check();
    ASSERT_EQ(php.size(), 1u);
    ASSERT_EQ(php[0].size(), 1) << php[0].value(1);
    EXPECT_EQ(php[0][0].Line, 2);
}

TEST_F(SyntaxCheck, AnInterpreterThatOutlivesTheWaitIsKilledAndReportsNothing)
{
    // One that holds its output open, and one that closes it but does not end.
    for (const char *body : {"exec sleep 30\n", "exec sleep 30 >/dev/null 2>&1\n"}) {
        SCOPED_TRACE(body);
        php.clear();
        todo.clear();
        // exec replaces the shell with sleep, so killing the process ends the sleep itself; a
        // child of the shell could live on and hold the output open.
        settings([&](TVmWebSyntaxCheckSettings &s) { s.PhpPath = script(body); });
        checker->SetPhpWait(200);
        // The limit for the first script, whose output never ends. The second closes its output at
        // once and so falls under the wait of 200.
        checker->SetPhpHangLimit(400);
        text = "<?php\n// TODO: still listed\n";
        QElapsedTimer t;
        t.start();
        check();
        // Both scripts sleep for 30 seconds, so ending well before that shows that the process was
        // killed, not waited for.
        EXPECT_LT(t.elapsed(), testsupport::scaled(10000));
        // No report at all, not even an empty one, since an empty list would say that the text had
        // been found free of errors.
        EXPECT_TRUE(php.empty());
        ASSERT_EQ(todo.size(), 1u);
        ASSERT_EQ(todo[0].size(), 1);
        EXPECT_TRUE(leftInTmp().isEmpty());
    }
}

TEST_F(SyntaxCheck, AFailingInterpreterIsAnErrorNeverACleanFile)
{
    settings([&](TVmWebSyntaxCheckSettings &s) {
        s.PhpPath = script("echo 'Segmentation fault' >&2\nexit 139\n");
    });
    text = "<?php\necho 1;\n";
    check();
    ASSERT_EQ(php.size(), 1u);
    ASSERT_EQ(php[0].size(), 1);
    EXPECT_EQ(php[0][0].Line, 1);
    EXPECT_EQ(php[0][0].Message, "Segmentation fault");
}

TEST_F(SyntaxCheck, AnInterpreterThatCannotStartStillEndsTheCheck)
{
    const QString path = tools.filePath("broken-php");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file exists and is executable, so it passes as an interpreter, but the system cannot
    // start it because the program after "#!" is absent.
    f.write("#!/nonexistent/interpreter\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    settings([&](TVmWebSyntaxCheckSettings &s) { s.PhpPath = path; });
    text = "<?php\n// TODO: listed\n";
    check();
    // The second check shows that the failed start did not leave the checker stuck in the first.
    check();
    ASSERT_EQ(php.size(), 2u);
    EXPECT_TRUE(php[1].isEmpty());
    EXPECT_EQ(todo[1].size(), 1);
    EXPECT_TRUE(leftInTmp().isEmpty());
}

TEST_F(SyntaxCheck, ChecksOffDoNothing)
{
    settings([](TVmWebSyntaxCheckSettings &s) {
        s.PhpSyntaxCheck = false;
        s.VmWebSyntaxCheck = false;
    });
    text = "<?php\n$a = ;\n";
    checker->RestartSyntaxCheck();
    EXPECT_FALSE(checker->SyntaxTimer().isActive());
    QElapsedTimer t;
    t.start();
    // Ten times the interval set in SetUp, so a timer started by mistake would have fired by now.
    testsupport::waitFor([&] { return t.elapsed() > 100; });
    EXPECT_EQ(inputs, 0);
}

// What php prints for one parse error in its three forms, read back alike.
TEST(PhpLintOutput, ReadsTheThreeFormsOfCapturedOutput)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("bad.php");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?php\n$a = ;\n");
    f.close();
    struct Case
    {
        const char *name;
        // "-n" ignores every php.ini, so the output form depends only on the "-d" options listed
        // here.
        QStringList args;
        int form; // the pattern expected to read it
    } cases[] = {
        {"plain", {"-n", "-d", "display_errors=stdout", "-d", "html_errors=0"}, 1},
        {"html", {"-n", "-d", "display_errors=stdout", "-d", "html_errors=1"}, 0},
        {"xdebug html",
         {"-n", "-d", "zend_extension=xdebug.so", "-d", "display_errors=stdout", "-d",
          "html_errors=1"},
         2},
        {"xdebug plain",
         {"-n", "-d", "zend_extension=xdebug.so", "-d", "display_errors=stdout", "-d",
          "html_errors=0"},
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ProcessResult r =
            testsupport::run("php", c.args + QStringList{"-l", file});
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 255);
        // Both streams are joined, so the parser has to cope with whatever php writes to either.
        const QString out = QString::fromUtf8(r.out + r.err);
        // Makes sure that Xdebug was really loaded; without it php would print its ordinary HTML
        // form and the third pattern would go untested.
        if (c.form == 2) {
            ASSERT_TRUE(out.contains("xdebug-error")) << out.toStdString();
        }
        // The earlier forms do not read it, so this is the one that does.
        for (int p = 0; p < c.form; ++p)
            EXPECT_FALSE(QRegularExpression(TPhpLintOutput::Pattern(p)).match(out).hasMatch());
        const TCodeSyntaxErrorItems errors = TPhpLintOutput::Parse(out, r.exitCode, false);
        ASSERT_EQ(errors.size(), 1) << out.toStdString();
        EXPECT_EQ(errors[0], (TCodeSyntaxErrorItem{1, 2, "Parse error",
                                                   "syntax error, unexpected token \";\""}));
    }
}

TEST(PhpLintOutput, ReadsOutputWithoutAnErrorForm)
{
    struct Case
    {
        const char *name;
        const char *output;
        int exitCode;
        bool crashed;
        TCodeSyntaxErrorItems expected;
    } cases[] = {
        {"clean", "No syntax errors detected in /tmp/a.php\n", 0, false, {}},
        {"silent success", "", 0, false, {}},
        {"failure without a form",
         "\nCould not open input file: /tmp/a.php\n",
         1,
         false,
         {{1, 1, "Error", "Could not open input file: /tmp/a.php"}}},
        {"failure saying only which file",
         "Errors parsing /tmp/a.php\n",
         255,
         false,
         {{1, 1, "Error", "The PHP interpreter ended with exit code 255 without naming an error"}}},
        {"crash",
         "",
         0,
         true,
         {{1, 1, "Error", "The PHP interpreter stopped before it finished the check"}}},
        {"start-up warning is not about the text",
         "PHP Warning:  Module \"x\" is already loaded in Unknown on line 0\n"
         "Parse error: syntax error in /tmp/a.php on line 4\n",
         255,
         false,
         {{1, 4, "Parse error", "syntax error"}}},
        {"every match of the first form that matches",
         "Deprecated: a in /tmp/a.php on line 2\nFatal error: b in /tmp/a.php on line 9\n",
         255,
         false,
         {{1, 2, "Deprecated", "a"}, {1, 9, "Fatal error", "b"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TPhpLintOutput::Parse(c.output, c.exitCode, c.crashed), c.expected);
    }
}

// The to-do and bug comments, as the check lists them for the current document and as the
// parse thread keeps them for every listed file.
TEST(UserItems, FoundAlikeByTheCheckAndByTheParseThread)
{
    struct Case
    {
        const char *name;
        QByteArray line;
        int kind; // 0 to-do, 1 bug, -1 none
        int column;
        const char *text;
        // Cases that leave this out use the usual marker; an empty string stands for a marker the
        // user has cleared.
        const char *todo1 = "TODO:";
    } cases[] = {
        {"line comment keeps the blank", "$a = 1; // TODO: fix", 0, 17, " fix"},
        {"line comment without a blank", "//TODO:fix it", 0, 8, "fix it"},
        {"any case", "// todo: lower", 0, 9, " lower"},
        {"markup comment keeps blanks before its end", "<!-- BUG: broken  -->", 1, 10, " broken  "},
        {"doc tag drops the blanks", " * @todo   tidy up", 0, 12, "tidy up"},
        {"doc bug tag", "   *   @bug crashes", 1, 13, "crashes"},
        {"own marker", "// FIXME: later", 0, 10, " later", "FIXME:"},
        {"marker with regex characters", "// [x]+ soon", 0, 8, " soon", "[x]+"},
        {"no text after the marker", "// TODO:", -1, 0, ""},
        {"cleared marker finds no comment", "// just a remark", -1, 0, "", ""},
        {"cleared marker keeps the doc tag", "* @todo later", 0, 9, "later", ""},
        {"plain text", "TODO: not a comment", -1, 0, ""},
    };
    TCodeItemManager items;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRegularExpression todoPattern = TCodeUserItemScan::Pattern(c.todo1, "TODO:", "todo");
        const QRegularExpression bugPattern = TCodeUserItemScan::Pattern("BUG:", "BUG:", "bug");
        TWebSyntaxScan scan;
        const QByteArrayList lines = {"<?php", c.line};
        // The web check is switched off here, so an empty dialect is enough.
        const TWebSyntaxScan::TResult r = scan.Run(lines, {}, false, todoPattern, bugPattern);
        TCodeFileContainer container(&items);
        // The same marker goes through the parse thread's scanner, which stores its findings in
        // the container instead of returning them.
        TCodeUserItemScan(c.todo1, "TODO:", "BUG:", "BUG:").Scan(lines, &container);
        const IFileItemsNode node = container.GetUserItems(false);
        if (c.kind < 0) {
            EXPECT_TRUE(r.TodoItems.isEmpty() && r.BugItems.isEmpty());
            // Having no node and having a node without entries both count as nothing found.
            EXPECT_TRUE(!node || node->Entries.isEmpty());
            continue;
        }
        const TCodeUserItems &found = c.kind == 0 ? r.TodoItems : r.BugItems;
        const TCodeUserItems &other = c.kind == 0 ? r.BugItems : r.TodoItems;
        // A to-do must not turn up among the bugs as well, nor a bug among the to-dos.
        EXPECT_TRUE(other.isEmpty());
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0], (TCodeUserItem{c.column, 2, c.text}));
        ASSERT_TRUE(node);
        ASSERT_EQ(node->Entries.size(), 1);
        const TProjectItemEntry &e = node->Entries[0];
        EXPECT_EQ(e.Kind, c.kind);
        // The stored entry must match the check's item: X is its column, Y its line, and Kind
        // tells to-do (0) from bug (1).
        EXPECT_EQ(e.X, c.column);
        EXPECT_EQ(e.Y, 2);
        EXPECT_EQ(QString::fromUtf8(e.Text), c.text);
    }
}

// Tokens the engine scans as undefined or wrong, in the document's own dialect.
TEST(WebSyntaxScan, ReportsUndefinedTokensInTheDocumentsDialect)
{
    struct Case
    {
        const char *name;
        const char *adapter;
        QByteArray text;
        // Columns point at the name, not the bracket, and a closing tag is reported too: in
        // "<foo>text</foo>" the names start at 2 and 12. They count characters, so "<foo>" after
        // "<p>é" gives 6, where counting UTF-8 bytes would give 7.
        TCodeSyntaxErrorItems expected;
        std::function<void(TVmWebOptions &)> options = {};
    } cases[] = {
        {"unknown tag",
         "html5",
         "<p>\n<foo>text</foo>\n",
         {{2, 2, "HTML", "Invalid tag \"foo\""}, {12, 2, "HTML", "Invalid tag \"foo\""}}},
        {"unknown attribute on line 3",
         "html5",
         "<p>\n</p>\n<span  bad=\"1\">x</span>\n",
         {{8, 3, "HTML", "Invalid attribute \"bad\""}}},
        {"columns count characters",
         "html5",
         "<p>\xc3\xa9<foo>",
         {{6, 1, "HTML", "Invalid tag \"foo\""}}},
        {"HTML5 tag in HTML5", "html5", "<article></article>\n", {}},
        {"HTML5 tag in HTML 4.01",
         "html5",
         "<article></article>\n",
         {{2, 1, "HTML", "Invalid tag \"article\""}, {12, 1, "HTML", "Invalid tag \"article\""}},
         [](TVmWebOptions &o) { o.HtmlVersion = shvHtml401Strict; }},
        {"unknown property",
         "css",
         "p {\n  colr: red;\n}\n",
         {{3, 2, "CSS", "Invalid property \"colr\""}}},
        {"clean style sheet", "css", "p { color: red; }\n", {}},
        {"style in a page",
         "html5",
         "<style>\np { colr: red; }\n</style>\n",
         {{5, 2, "CSS", "Invalid property \"colr\""}}},
    };
    // Shared by all cases, so a run must not carry state over into the next, even when the dialect
    // changes.
    TWebSyntaxScan scan;
    // An empty negative lookahead can never match, which turns off the to-do and bug search.
    const QRegularExpression none("(?!)");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TWebCheckDialect dialect;
        dialect.Adapter = c.adapter;
        // Starts from the adapter's own default options; a case may then change them, as the HTML
        // 4.01 one does to make a valid HTML5 tag an error.
        dialect.Options = vmWebCreateAdapter(c.adapter)->instance().Options;
        if (c.options)
            c.options(dialect.Options);
        const TWebSyntaxScan::TResult r = scan.Run(c.text.split('\n'), dialect, true, none, none);
        EXPECT_EQ(r.WebErrors, c.expected);
    }
}

} // namespace
