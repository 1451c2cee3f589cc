// The Git and Subversion menus in the real main window: each command's
// argument lists through recording stand-ins (names, messages and branch names
// holding quotes, ";" and "$(...)" arrive verbatim, one argument each, and no
// shell runs them), then every command against real git and svn repositories.
#include "app/api/documenthost.h"
#include "app/ui/dlgcustomize.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "platform/ui/editorcontrol.h"
#include "tests/app/scriptedprompts.h"
#include "tools/ui/registertoolspart.h"
#include "tools/ui/vcscommands.h"

#include "testsupport.h"
#include "toolcommandanswers.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
// Writes each argument and then its working folder into a record file beside
// it, NUL-separated, one line per run; reads standard input to its end first.
const char kRecorderScript[] = "#!/bin/sh\n"
                               "cat > /dev/null\n"
                               "rec=\"$(dirname \"$0\")/record\"\n"
                               "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$rec\"; done\n"
                               "printf 'cwd=%s\\n' \"$PWD\" >> \"$rec\"\n"
                               "echo recorded\n";

// Holds both kinds of quote, separators, both forms of command substitution, a pipe and a
// redirection. A shell that interpreted it could leave files named x, y, z or w, the names
// noShellRan looks for. It has no line break, so it stays within one line of the record and can
// equal a whole commit subject.
const QString kNasty = QStringLiteral("it's \"q\"; touch x; $(touch y) `touch z` & | > w");

class VcsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The prompts belong to this fixture, so they are set before the window is built and taken
        // back in TearDown after the window has gone.
        TMainChildForm::SetPrompts(&prompts);
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("with blank")));
        folder = dir.filePath(QStringLiteral("with blank"));
        form = std::make_unique<TMainForm>(settingsDir.path());
        // The part is registered before Create; the TVcsCommands object is looked up among the
        // window's children once the window is up.
        RegisterToolsPart(*form);
        form->Create({});
        form->show();
        commands = form->findChild<TVcsCommands *>();
        ASSERT_NE(commands, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, and then the window may not exist.
        // The modified flags are cleared so that no document counts as unsaved when the window is
        // destroyed.
        if (form)
            for (TMainChildForm *doc : form->findChildren<TMainChildForm *>())
                doc->EditMemo->setModified(false);
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
    }

    void write(const QString &path, const QByteArray &text)
    {
        // Opening for writing replaces the old content. The file is closed on return, so a program
        // started next reads the whole text. A failed assertion in here leaves this helper, not
        // the test that called it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(text);
    }
    void open(const QString &path)
    {
        // The file commands work on the active document, so the test goes on once that document
        // carries this path.
        form->OpenFile(path);
        ASSERT_TRUE(testsupport::waitFor([&] {
            return form->ActiveDocument() && form->ActiveDocument()->GetFileName() == path;
        }));
    }
    // Triggers a menu item and waits until its output has been shown.
    void run(const char *item)
    {
        // Connected before the trigger, so that a command which ends quickly is noticed as well.
        bool done = false;
        auto c = QObject::connect(commands, &TVcsCommands::CommandDone, [&] { done = true; });
        QAction *a = form->findChild<QAction *>(QLatin1String(item));
        ASSERT_NE(a, nullptr) << item;
        // Triggering a disabled action does nothing, and the wait below would just run out.
        ASSERT_TRUE(a->isEnabled()) << item;
        a->trigger();
        EXPECT_TRUE(testsupport::waitFor([&] { return done; })) << item;
        // The lambda writes to a local variable of this call, so it must not stay connected for
        // the next command.
        QObject::disconnect(c);
    }
    QString stub(const QString &name)
    {
        const QString path = stubs.filePath(name);
        write(path, kRecorderScript);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // The runs recorded since the last call: each its arguments, then "cwd=...".
    QList<QStringList> records()
    {
        // A run of "add -- f" in /d is stored as add, NUL, --, NUL, f, NUL, cwd=/d and a line
        // feed, and comes back as the list add, --, f, cwd=/d. An empty argument survives as an
        // empty string between two NULs.
        const QString path = stubs.filePath("record");
        const QByteArray all = testsupport::readFile(path);
        // Removing the file makes each call start afresh, so one case's runs can't be taken for
        // the next one's.
        QFile::remove(path);
        QList<QStringList> runs;
        for (const QByteArray &line : all.split('\n')) {
            // The record ends in a line feed, so the split yields an empty last piece that stands
            // for no run.
            if (line.isEmpty())
                continue;
            QStringList run;
            for (const QByteArray &part : line.split('\0'))
                run << QString::fromUtf8(part);
            runs << run;
        }
        return runs;
    }
    QString git(const QStringList &args)
    {
        // The folder is read at each call, so a test that points it elsewhere moves this helper
        // along. Just the finishing is checked, not the exit code; a command that git refuses
        // shows in the returned text, which joins both streams and is trimmed at both ends.
        const auto r = testsupport::run("git", QStringList{"-C", folder} + args);
        EXPECT_TRUE(r.finished);
        return QString::fromUtf8(r.out + r.err).trimmed();
    }
    QString svn(const QStringList &args)
    {
        // Unlike git(), this sets no folder, so callers pass full paths or a URL. Trimming also
        // takes leading blanks off the first line of a status listing.
        const auto r = testsupport::run("svn", QStringList{"--non-interactive"} + args);
        EXPECT_TRUE(r.finished);
        return QString::fromUtf8(r.out + r.err).trimmed();
    }
    void noShellRan()
    {
        for (const QString &where : {folder, QDir::currentPath(), stubs.path()})
            for (const char *name : {"x", "y", "z", "w"})
                EXPECT_FALSE(QFile::exists(where + "/" + name)) << where.toStdString() << name;
    }

    QTemporaryDir settingsDir;
    QTemporaryDir dir;
    QTemporaryDir stubs;
    // Not fixed: the Subversion tests point it at their working copy, and git() and noShellRan
    // follow it.
    QString folder;
    ScriptedPrompts prompts;
    // Declared after the temporary folders and the prompts, so it would be destroyed before them
    // even without TearDown.
    std::unique_ptr<TMainForm> form;
    // Owned by the window, so it is valid just as long as form is.
    TVcsCommands *commands = nullptr;
    // Answers the modal windows. Tests fill typed with the texts to enter, one per question, and
    // press with the button for message boxes; they read back what was shown from boxes, outputs
    // and outputCaptions. A custom callback sees a window first, and returning false leaves it to
    // the usual answer.
    toolstest::ToolDialogAnswers answers;
};
} // namespace

// Each command's argument lists, its folder, and its questions: typed texts go
// over verbatim as single arguments; Cancel runs nothing.
TEST_F(VcsWindow, ArgumentListsCarryTextsVerbatim)
{
    // The file's own name closes a double quote and carries a command, so a path pasted into a
    // shell line would create x.
    const QString name = QStringLiteral("a\"; touch x; \".php");
    const QString file = folder + "/" + name;
    write(file, "<?php\n");
    open(file);
    // A repository as git finds it, for the stand-in client.
    ASSERT_TRUE(QDir(folder).mkdir(".git"));
    form->Settings().setValue(Settings::edtGitPath_Text, stub("git"));
    form->Settings().setValue(Settings::edtSvnPath_Text, stub("svn"));
    const QString cwd = "cwd=" + folder;
    struct Case
    {
        const char *item;
        // One entry per question in the order asked: nullopt stands for Cancel, an empty QString
        // for OK on an empty field.
        QList<std::optional<QString>> typed;
        // Matters where a command asks before it destroys something: with No, Delete Stash and
        // Revert are expected to run nothing.
        QMessageBox::StandardButton press;
        // An empty list means that no program may start, and the loop checks such a case in
        // another way.
        QList<QStringList> expected; // without the trailing cwd
    };
    // The "--" before paths and names keeps one that starts with a dash from being read as an
    // option. Commit runs two programs, add and then commit, so its case lists two runs. An empty
    // message becomes a single blank, while Cancel also drops the add. The custom command for a
    // file gets the file's path at its end, the one for the whole repository doesn't, and a custom
    // svn command gets --non-interactive right after its first word.
    const QList<Case> cases = {
        {"btnGitAdd", {}, QMessageBox::Ok, {{"add", "--", file}}},
        {"btnGitAddFolder", {}, QMessageBox::Ok, {{"add", "--", folder}}},
        {"btnGitCommit",
         {kNasty},
         QMessageBox::Ok,
         {{"add", "--", file}, {"commit", "-m", kNasty, "--", file}}},
        {"btnGitCommit", {std::nullopt}, QMessageBox::Ok, {}},
        {"btnGitCommit",
         {QString()},
         QMessageBox::Ok,
         {{"add", "--", file}, {"commit", "-m", " ", "--", file}}},
        {"btnGitCommitAll", {kNasty}, QMessageBox::Ok, {{"commit", "-a", "-m", kNasty}}},
        {"btnGitCommitAll", {std::nullopt}, QMessageBox::Ok, {}},
        {"btnGitStatus", {}, QMessageBox::Ok, {{"status", "--", file}}},
        {"btnGitCommitted", {}, QMessageBox::Ok, {{"ls-files"}}},
        {"btnGitDiff", {}, QMessageBox::Ok, {{"diff"}}},
        {"btnGitLogGraph", {}, QMessageBox::Ok, {{"log", "--stat"}}},
        {"btnGitLog", {}, QMessageBox::Ok, {{"log", "--", file}}},
        {"btnGitLogPagination", {}, QMessageBox::Ok, {{"log", "-v"}}},
        {"btnGitDeleteFile", {}, QMessageBox::Ok, {{"rm", "--", file}}},
        {"btnGitCustom",
         {QStringLiteral("log \"--grep=a b\" $(touch y)")},
         QMessageBox::Ok,
         {{"log", "--grep=a b", "$(touch", "y)", file}}},
        {"btnGitCustomAll", {std::nullopt}, QMessageBox::Ok, {}},
        {"btnGitCustomAll",
         {QStringLiteral("show ';touch x'")},
         QMessageBox::Ok,
         {{"show", ";touch x"}}},
        // A name is asked again while it is empty.
        {"btnGitBranch", {QString(), kNasty}, QMessageBox::Ok, {{"branch", "--", kNasty}}},
        {"btnGitBranch", {std::nullopt}, QMessageBox::Ok, {}},
        {"btnGitDeleteBranch", {kNasty}, QMessageBox::Ok, {{"branch", "-d", "--", kNasty}}},
        {"btnGitViewBranch", {}, QMessageBox::Ok, {{"branch"}}},
        {"btnGitViewBranches", {}, QMessageBox::Ok, {{"branch", "-a"}}},
        {"btnGitSwitchBranch", {kNasty}, QMessageBox::Ok, {{"switch", "--", kNasty}}},
        {"btnGitStash", {kNasty}, QMessageBox::Ok, {{"stash", "push", "-m", kNasty}}},
        {"btnGitViewStashes", {}, QMessageBox::Ok, {{"stash", "list"}}},
        {"btnGitLoadStash", {}, QMessageBox::Ok, {{"stash", "apply"}}},
        {"btnGitDeleteStash", {}, QMessageBox::No, {}},
        {"btnGitDeleteStash", {}, QMessageBox::Yes, {{"stash", "clear"}}},
        {"btn_svn_add", {}, QMessageBox::Ok, {{"add", "--non-interactive", file + "@"}}},
        {"btn_svn_commit",
         {kNasty},
         QMessageBox::Ok,
         {{"commit", "--non-interactive", "-m", kNasty, folder + "@"}}},
        {"btn_svn_commitfile",
         {kNasty},
         QMessageBox::Ok,
         {{"commit", "--non-interactive", "-m", kNasty, file + "@"}}},
        {"btn_svn_commitfile", {std::nullopt}, QMessageBox::Ok, {}},
        {"btn_svn_update", {}, QMessageBox::Ok, {{"update", "--non-interactive", folder + "@"}}},
        {"btn_svn_updatefile", {}, QMessageBox::Ok, {{"update", "--non-interactive", file + "@"}}},
        {"btn_svn_merge", {}, QMessageBox::Ok, {{"diff", "--non-interactive", file}}},
        {"btn_svn_revert", {}, QMessageBox::No, {}},
        {"btn_svn_revert", {}, QMessageBox::Yes, {{"revert", "--non-interactive", file + "@"}}},
        // Resolve first asks which files are in conflict; here none are.
        {"btnSVNResolve",
         {},
         QMessageBox::Ok,
         {{"status", "--non-interactive", "--xml", folder + "@"}}},
        {"btnSvnLog", {}, QMessageBox::Ok, {{"log", "--non-interactive", folder + "@"}}},
        {"btnSvnLogFile", {}, QMessageBox::Ok, {{"log", "--non-interactive", file + "@"}}},
        {"btnSVNCustom",
         {QString(), QStringLiteral("info 'a b;c'")},
         QMessageBox::Ok,
         {{"info", "--non-interactive", "a b;c"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        // Assigned anew each time, so an answer left over from a failed case doesn't shift the
        // next one's.
        answers.typed = c.typed;
        answers.press = c.press;
        answers.outputs.clear();
        // Looked up here as well, since a failed assertion inside run() would leave just that
        // helper and let the loop go on.
        QAction *a = form->findChild<QAction *>(QLatin1String(c.item));
        ASSERT_NE(a, nullptr);
        if (c.expected.isEmpty()) {
            a->trigger();
            testsupport::waitFor([] { return false; }, 100);
            EXPECT_TRUE(records().isEmpty());
            continue;
        }
        run(c.item);
        QList<QStringList> expected;
        // The list is copied by value so the folder can be added to it without touching the
        // constant case.
        for (QStringList e : c.expected)
            expected << (e << cwd);
        // The comparison covers the order of the runs too, and reading the record empties it for
        // the next case.
        EXPECT_EQ(records(), expected);
        // An answer still queued means the command asked fewer questions than the case lists.
        EXPECT_TRUE(answers.typed.isEmpty()) << "every question asked";
    }
    noShellRan();
}

// Commands that need a saved file say so and open the save dialog; a missing
// client is named; the Subversion file items are off for a document without a file.
TEST_F(VcsWindow, UnsavedDocumentsAndMissingClients)
{
    // A document made from a title and a text has no file behind it, which is the state both
    // commands must object to.
    ASSERT_NE(form->DocumentHost().NewDocument("Untitled 1", "x"), nullptr);
    form->findChild<QAction *>(QStringLiteral("btnGitStatus"))->trigger();
    form->findChild<QAction *>(QStringLiteral("btnSvnLogFile"))->trigger();
    EXPECT_EQ(answers.boxes,
              QStringList({"File must be saved before using Git.",
                           "The file must be saved in order to use the SVN features."}));
    // One save dialog for each command: the first gave the document no file, so the second has to
    // ask again.
    EXPECT_EQ(prompts.saveAsName.asked.size(), 2);
    QMenu *svnMenu = form->findChild<QMenu *>(QStringLiteral("btnSVN"));
    ASSERT_NE(svnMenu, nullptr);
    // The items' enabled state is brought up to date when the menu is about to show. The menu
    // isn't opened here, so the signal is sent by hand.
    emit svnMenu->aboutToShow();
    EXPECT_FALSE(form->findChild<QAction *>(QStringLiteral("btn_svn_add"))->isEnabled());
    EXPECT_FALSE(form->findChild<QAction *>(QStringLiteral("btn_svn_revert"))->isEnabled());
    // The custom command takes its whole text from the user and needs no file, so it stays
    // available.
    EXPECT_TRUE(form->findChild<QAction *>(QStringLiteral("btnSVNCustom"))->isEnabled());

    answers.boxes.clear();
    write(folder + "/s.php", "x");
    open(folder + "/s.php");
    emit svnMenu->aboutToShow();
    EXPECT_TRUE(form->findChild<QAction *>(QStringLiteral("btn_svn_add"))->isEnabled());
    // Settings naming a file that doesn't exist must count as a missing client even on a machine
    // that has git and svn on its PATH.
    form->Settings().setValue(Settings::edtGitPath_Text, folder + "/no-git");
    form->Settings().setValue(Settings::edtSvnPath_Text, folder + "/no-svn");
    form->findChild<QAction *>(QStringLiteral("btnGitStatus"))->trigger();
    form->findChild<QAction *>(QStringLiteral("btnGitViewBranch"))->trigger();
    form->findChild<QAction *>(QStringLiteral("btn_svn_add"))->trigger();
    // No .git was made in this folder, yet the message is about the client, so the search for the
    // client comes before the check for a repository.
    EXPECT_EQ(answers.boxes,
              QStringList({"Git not found!", "Git not found!", "TortoiseSVN not found!"}));
}

// Outside a repository the Git commands say so in words, naming the folder, instead of
// git's own "fatal:" line; nothing runs.
TEST_F(VcsWindow, GitOutsideARepositorySaysSoInWords)
{
    // The folder under test lies inside dir, and a .git there would make it part of a repository.
    ASSERT_FALSE(QFileInfo::exists(dir.filePath(".git")));
    write(folder + "/a.php", "<?php\n");
    open(folder + "/a.php");
    const QString told = "Git cannot work in \"" + folder +
                         "\": the folder is not part of a Git repository (none holds it, nor "
                         "any folder above it).\n\nMake one with \"git init\" in that "
                         "folder, or open a file of a repository.";
    // Delete Stash too says so before it asks anything.
    for (const char *item :
         {"btnGitAddFolder", "btnGitStatus", "btnGitViewBranches", "btnGitDeleteStash"}) {
        SCOPED_TRACE(item);
        answers.boxes.clear();
        form->findChild<QAction *>(QLatin1String(item))->trigger();
        // Waits for the message and not for CommandDone, as no program is run here.
        ASSERT_TRUE(testsupport::waitFor([&] { return !answers.boxes.isEmpty(); }));
        // Exactly one box: a question from Delete Stash would add a second entry.
        EXPECT_EQ(answers.boxes, QStringList{told});
    }
    // Once the folder is a repository the same command runs git.
    git({"init", "-q", "-b", "main"});
    answers.boxes.clear();
    answers.outputs.clear();
    // git add is silent when it succeeds, so the empty boxes show that the refusal is gone and the
    // listing below shows that the file was really added.
    run("btnGitAddFolder");
    EXPECT_EQ(answers.boxes, QStringList());
    EXPECT_EQ(git({"ls-files"}), "a.php");
}

// Every Git command against a real repository, git found on PATH.
TEST_F(VcsWindow, GitOnARealRepository)
{
    // The branch is named outright because later checks compare texts that contain "main",
    // whatever git's own default may be.
    git({"init", "-q", "-b", "main"});
    // The identity is stored in this repository, so commits work on a machine where no git user is
    // set up.
    git({"config", "user.name", "Tester"});
    git({"config", "user.email", "tester@example.org"});
    write(folder + "/a.php", "<?php\n");
    git({"add", "a.php"});
    // This commit touches a.php alone. Later its message tells the log of the whole repository
    // from the log of the open file.
    git({"commit", "-q", "-m", "start"});
    const QString b = folder + "/b \"q\".php";
    write(b, "<?php echo 1;\n");
    open(b);

    run("btnGitAdd"); // git add prints nothing: no window
    EXPECT_TRUE(answers.outputs.isEmpty());
    // "A" in the first column means staged. Git puts a name that holds quotes into quotes itself
    // and escapes the inner ones.
    EXPECT_EQ(git({"status", "--porcelain"}), "A  \"b \\\"q\\\".php\"");

    answers.typed = {kNasty};
    run("btnGitCommit");
    EXPECT_EQ(git({"log", "-1", "--format=%s"}), kNasty);
    // Two programs ran, add and commit, but the user gets one window.
    ASSERT_EQ(answers.outputs.size(), 1);
    EXPECT_EQ(answers.outputCaptions.last(), "Git");
    EXPECT_TRUE(answers.outputs.last().contains("1 file changed"))
        << answers.outputs.last().toStdString();

    // An empty message goes as a blank, which git refuses: its refusal shows.
    write(b, "<?php echo 2;\n");
    answers.typed = {QString()};
    run("btnGitCommit");
    EXPECT_TRUE(answers.outputs.last().contains("empty commit message"))
        << answers.outputs.last().toStdString();
    // The refused commit leaves the last one in place. The add before it did go through, so the
    // text with 2 is now staged.
    EXPECT_EQ(git({"log", "-1", "--format=%s"}), kNasty);

    run("btnGitStatus");
    EXPECT_TRUE(answers.outputs.last().contains("On branch main"));
    run("btnGitCommitted");
    EXPECT_EQ(answers.outputs.last(), "a.php\n\"b \\\"q\\\".php\"");
    // The diff compares with the staged text, so the file needs another change on disk to show a
    // line.
    write(b, "<?php echo 3;\n");
    run("btnGitDiff");
    EXPECT_TRUE(answers.outputs.last().contains("+<?php echo 3;"));
    answers.typed = {QStringLiteral("second")};
    run("btnGitCommitAll");
    EXPECT_EQ(git({"log", "-1", "--format=%s"}), "second");
    run("btnGitLogGraph");
    EXPECT_TRUE(answers.outputs.last().contains("second"));
    EXPECT_TRUE(answers.outputs.last().contains("start"));
    // The same words are looked for as above, but the log is limited to the open file, and "start"
    // didn't touch it.
    run("btnGitLog");
    EXPECT_TRUE(answers.outputs.last().contains("second"));
    EXPECT_FALSE(answers.outputs.last().contains("start"));
    answers.boxes.clear();
    run("btnGitLogPagination");
    // This log is shown in a message box and not in the output window.
    ASSERT_EQ(answers.boxes.size(), 1);
    EXPECT_TRUE(answers.boxes.last().contains("second"));
    answers.typed = {QStringLiteral("log --format=%s%n")};
    run("btnGitCustom");
    // Each commit prints its subject, a line feed from %n and the line end of the entry, hence the
    // blank line between the two. The blank end is cut off. "start" is absent because the open
    // file's path was added to the typed command.
    EXPECT_EQ(answers.outputs.last(), "second\n\n" + kNasty);
    answers.typed = {QStringLiteral("rev-parse --abbrev-ref HEAD")};
    run("btnGitCustomAll");
    EXPECT_EQ(answers.outputs.last(), "main");

    // Branches.
    answers.typed = {QStringLiteral("feature")};
    run("btnGitBranch");
    run("btnGitViewBranch");
    // Git indents "feature" by two blanks to line up with the star; the shown output has lost them
    // because it is trimmed at the front as well.
    EXPECT_EQ(answers.outputs.last(), "feature\n* main");
    run("btnGitViewBranches");
    EXPECT_EQ(answers.outputs.last(), "feature\n* main");
    answers.typed = {QStringLiteral("feature")};
    run("btnGitSwitchBranch");
    // Git writes this line to standard error, so it also shows that the output window includes
    // that stream.
    EXPECT_EQ(answers.outputs.last(), "Switched to branch 'feature'");
    EXPECT_EQ(git({"rev-parse", "--abbrev-ref", "HEAD"}), "feature");
    answers.typed = {QStringLiteral("main")};
    // Git refuses to delete the branch that is checked out. "feature" has no commits of its own,
    // so the careful -d is enough.
    run("btnGitSwitchBranch");
    answers.typed = {QStringLiteral("feature")};
    run("btnGitDeleteBranch");
    EXPECT_TRUE(answers.outputs.last().startsWith("Deleted branch feature"));
    EXPECT_EQ(git({"branch"}), "* main");

    // Stashes.
    write(folder + "/a.php", "<?php // changed\n");
    answers.typed = {QStringLiteral("wip; $(x)")};
    run("btnGitStash");
    // The stash has put the committed text back on disk; applying it below must bring the change
    // back.
    EXPECT_EQ(testsupport::readFile(folder + "/a.php"), "<?php\n");
    run("btnGitViewStashes");
    EXPECT_EQ(answers.outputs.last(), "stash@{0}: On main: wip; $(x)");
    // Applying keeps the entry in the list, so there is still something for Delete Stash to clear.
    run("btnGitLoadStash");
    EXPECT_EQ(testsupport::readFile(folder + "/a.php"), "<?php // changed\n");
    answers.press = QMessageBox::No;
    // Triggered directly, since after No no command runs that run() could wait for.
    form->findChild<QAction *>(QStringLiteral("btnGitDeleteStash"))->trigger();
    EXPECT_FALSE(git({"stash", "list"}).isEmpty());
    answers.press = QMessageBox::Yes;
    run("btnGitDeleteStash");
    EXPECT_TRUE(git({"stash", "list"}).isEmpty());

    answers.boxes.clear();
    // The last change to this file went into "second", so git has no local changes that would make
    // it refuse the removal. Its one line of output arrives in a message box.
    run("btnGitDeleteFile");
    EXPECT_EQ(answers.boxes, QStringList({"rm 'b \"q\".php'"}));
    EXPECT_FALSE(QFile::exists(b));
    noShellRan();
}

// The Subversion commands against a repository made with svnadmin and checked
// out over file://, svn found on PATH.
TEST_F(VcsWindow, SvnOnARealRepository)
{
    const QString repo = dir.filePath("repo");
    ASSERT_TRUE(testsupport::run("svnadmin", {"create", repo}).exitCode == 0);
    // Set before the checkout, so that the helpers and the opened file all refer to the working
    // copy. It lies below a folder with a blank in its name.
    folder = dir.filePath("with blank/wc");
    svn({"checkout", QUrl::fromLocalFile(repo).toString(), folder});
    // svn() doesn't check the exit code, so a failed checkout is caught here.
    ASSERT_TRUE(QFileInfo(folder + "/.svn").isDir());
    const QString file = folder + "/p@1.php";
    write(file, "one\n");
    open(file);

    run("btn_svn_add");
    EXPECT_TRUE(answers.outputs.last().startsWith("A ")) << answers.outputs.last().toStdString();
    answers.typed = {kNasty};
    run("btn_svn_commitfile");
    EXPECT_TRUE(answers.outputs.last().contains("Committed revision 1."));
    write(file, "two\n");
    run("btn_svn_merge");
    EXPECT_TRUE(answers.outputs.last().contains("+two"));
    // Revert asks first. With Yes it brings back the text of revision 1 in place of "two".
    answers.press = QMessageBox::Yes;
    run("btn_svn_revert");
    EXPECT_EQ(testsupport::readFile(file), "one\n");
    // Committing a single file leaves the folder itself at the older revision, and svn's log of a
    // folder starts from the folder's revision. Without this update the folder log further down
    // would lack r1.
    run("btn_svn_update");
    EXPECT_TRUE(answers.outputs.last().contains("At revision 1."));
    run("btn_svn_updatefile");
    EXPECT_TRUE(answers.outputs.last().contains("At revision 1."));
    run("btnSvnLogFile");
    EXPECT_TRUE(answers.outputs.last().contains(kNasty));
    run("btnSvnLog");
    EXPECT_TRUE(answers.outputs.last().contains("r1 |"));
    // The folder commit names no file, so it has to find this change by itself.
    write(file, "three\n");
    answers.typed = {QStringLiteral("folder commit")};
    run("btn_svn_commit");
    EXPECT_TRUE(answers.outputs.last().contains("Committed revision 2."));
    const int shown = answers.outputs.size();
    run("btnSVNResolve"); // nothing in conflict: no output, no window
    EXPECT_EQ(answers.outputs.size(), shown);
    // Custom text is passed on without an added "@", so the typed name brings its own. The bare
    // name works because the command runs in the document's folder.
    answers.typed = {QStringLiteral("info --show-item revision 'p@1.php@'")};
    run("btnSVNCustom");
    EXPECT_EQ(answers.outputs.last(), "2");
    EXPECT_EQ(answers.outputCaptions.last(), "Svn");
    noShellRan();
}

// The Subversion file and folder commands are listed under their long names in
// the customizer opened from View > Toolbars, take a key there, and each runs
// its menu item's work on a real working copy.
TEST_F(VcsWindow, SvnNamedCommandsInTheCustomizer)
{
    QStringList listed;
    // Called while the customizer is open, inside the trigger below. It returns true once it has
    // closed the window itself.
    answers.custom = [&](QWidget *modal) {
        auto *dialog = qobject_cast<TDlgCustomize *>(modal);
        if (!dialog)
            return false;
        auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("lstCommands"));
        // The text is the long name and the tool tip the command's own name; joined by "=", one
        // string checks that both belong together.
        for (int i = 0; list && i < list->topLevelItemCount(); ++i)
            listed << list->topLevelItem(i)->text(0) + "=" + list->topLevelItem(i)->toolTip(0);
        // The dialog is rejected right after this, yet the shortcut is expected on the menu item
        // below, so the assignment takes effect at once and doesn't wait for OK.
        EXPECT_TRUE(dialog->AssignKey(QStringLiteral("aSvnUpdate"), QKeySequence("Ctrl+Alt+F9")));
        dialog->reject();
        return true;
    };
    QAction *customizer = form->findChild<QAction *>(QStringLiteral("btnCustomizer"));
    ASSERT_NE(customizer, nullptr);
    customizer->trigger();
    // The callback is taken out before the svn commands open windows of their own.
    answers.custom = nullptr;
    // A count of one rules out an entry listed twice as well as a missing one.
    for (const char *entry :
         {"TortoiseSVN :: Add File=aSvnAdd", "TortoiseSVN :: Commit=aSvnCommit",
          "TortoiseSVN :: Commit File=aSvnCommitFile", "TortoiseSVN :: Update=aSvnUpdate",
          "TortoiseSVN :: Update File=aSvnUpdateFile", "TortoiseSVN :: Diff/Merge File=aSvnDiff",
          "TortoiseSVN :: Revert File=aSvnRevert"})
        EXPECT_EQ(listed.count(QLatin1String(entry)), 1) << entry;
    // The key reaches the menu item standing for the command.
    EXPECT_EQ(form->findChild<QAction *>(QStringLiteral("btn_svn_update"))->shortcut(),
              QKeySequence("Ctrl+Alt+F9"));

    const QString repo = dir.filePath("repo");
    ASSERT_TRUE(testsupport::run("svnadmin", {"create", repo}).exitCode == 0);
    folder = dir.filePath("with blank/wc");
    svn({"checkout", QUrl::fromLocalFile(repo).toString(), folder});
    const QString file = folder + "/n.php";
    write(file, "one\n");
    open(file);

    struct Step
    {
        const char *command;
        QByteArray before; // written to the file first when not empty
        const char *typed; // the message asked for, when one is
        const char *shows; // a text the output holds
    };
    // The steps build on each other. The file must be at revision 1 before a diff can show "+two",
    // the revert removes that change again so that the updates meet an unchanged file, and the
    // last commit carries "three" as revision 2.
    const Step steps[] = {
        {"aSvnAdd", {}, nullptr, "A "},
        {"aSvnCommitFile", {}, "first", "Committed revision 1."},
        {"aSvnDiff", "two\n", nullptr, "+two"},
        {"aSvnRevert", {}, nullptr, "Reverted"},
        {"aSvnUpdate", {}, nullptr, "At revision 1."},
        {"aSvnUpdateFile", {}, nullptr, "At revision 1."},
        {"aSvnCommit", "three\n", "second", "Committed revision 2."},
    };
    // Needed for the revert step, which runs nothing unless its question gets a Yes.
    answers.press = QMessageBox::Yes;
    for (const Step &step : steps) {
        if (!step.before.isEmpty())
            write(file, step.before);
        if (step.typed)
            answers.typed = {QString::fromLatin1(step.typed)};
        // The action is found by the command's own name, not by that of the menu item.
        run(step.command);
        ASSERT_FALSE(answers.outputs.isEmpty()) << step.command;
        EXPECT_TRUE(answers.outputs.last().contains(QLatin1String(step.shows)))
            << step.command << ": " << answers.outputs.last().toStdString();
        // Emptied so that a step which shows nothing fails at the check above instead of passing
        // on older output.
        answers.outputs.clear();
    }
    // For a path in a working copy, svn cat prints the text svn last recorded, not the file on
    // disk, so this shows that "three" was really committed.
    EXPECT_EQ(svn({"cat", folder + "/n.php"}), "three");
    EXPECT_TRUE(svn({"log", file}).contains("second"));
}

// A run that takes long shows the progress window over the main window; its
// Cancel stops the program and nothing is shown.
TEST_F(VcsWindow, ProgressWindowCancels)
{
    write(folder + "/c.php", "x");
    open(folder + "/c.php");
    ASSERT_TRUE(QDir(folder).mkdir(".git")); // a repository as git finds one
    const QString slow = stubs.filePath("slow-git");
    // The line printed first gives the run some output before the cancel, to prove that partial
    // output is dropped. exec puts sleep in the shell's place, so stopping the program stops the
    // sleep and leaves no child behind.
    write(slow, "#!/bin/sh\necho partial\nexec sleep 60\n");
    QFile::setPermissions(slow, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    form->Settings().setValue(Settings::edtGitPath_Text, slow);
    // run() isn't used because it waits for the end, and this test has to act while the program is
    // still going.
    bool done = false;
    QObject::connect(commands, &TVcsCommands::CommandDone, [&] { done = true; });
    form->findChild<QAction *>(QStringLiteral("btnGitStatus"))->trigger();
    QProgressDialog *progress = nullptr;
    // The window may take a moment to appear, so the active modal window is looked up anew at each
    // try.
    ASSERT_TRUE(testsupport::waitFor([&] {
        progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        return progress && progress->isVisible();
    }));
    EXPECT_EQ(progress->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(done);
    // The window keeps working meanwhile: its timers run.
    bool ticked = false;
    QTimer::singleShot(10, [&] { ticked = true; });
    EXPECT_TRUE(testsupport::waitFor([&] { return ticked; }));
    auto *cancel = progress->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    cancel->click();
    ASSERT_TRUE(testsupport::waitFor([&] { return done; }));
    // Neither the partial line nor an error box: a cancel the user asked for isn't reported as a
    // failure.
    EXPECT_TRUE(answers.outputs.isEmpty());
    EXPECT_TRUE(answers.boxes.isEmpty());
}

// Resolve offers the conflicted files of the working copy and the four sides; it
// resolves only the chosen file, and a file that still holds conflict markers is kept
// in conflict unless the user agrees to mark it resolved as it stands.
TEST_F(VcsWindow, SvnResolveAsksWhichFileAndWhichSide)
{
    const QString repo = dir.filePath("repo");
    ASSERT_TRUE(testsupport::run("svnadmin", {"create", repo}).exitCode == 0);
    const QString url = QUrl::fromLocalFile(repo).toString();
    // This copy is the one the window works on; the second stands for another user and is driven
    // through svn() alone.
    folder = dir.filePath("mine wc");
    const QString other = dir.filePath("their wc");
    svn({"checkout", url, folder});
    for (const char *name : {"a.php", "b.php"})
        write(folder + "/" + name, "base\n");
    svn({"add", folder + "/a.php", folder + "/b.php"});
    svn({"commit", "-m", "base", folder});
    svn({"checkout", url, other});
    for (const char *name : {"a.php", "b.php"})
        write(other + "/" + name, "theirs\n");
    // The other copy commits first, while this one is still at the base revision. The local edits
    // below then clash with it on update.
    svn({"commit", "-m", "theirs", other});
    for (const char *name : {"a.php", "b.php"})
        write(folder + "/" + name, "mine\n");
    // Postponing leaves both files in conflict, with markers in their text and svn's side files
    // next to them.
    svn({"update", "--accept", "postpone", folder});
    // The first column of a status line is C for a text conflict, and the path starts at the ninth
    // character: "C", seven blanks and a path ending in /a.php give a.php. Svn's side files are
    // listed with "?" and fall out.
    const auto conflicted = [&] {
        QStringList out;
        for (const QString &line : svn({"status", folder}).split('\n'))
            if (line.startsWith('C'))
                out << QFileInfo(line.mid(8).trimmed()).fileName();
        return out;
    };
    ASSERT_EQ(conflicted(), QStringList({"a.php", "b.php"}));
    open(folder + "/a.php");

    struct Choice
    {
        const char *file;
        const char *side;
        QMessageBox::StandardButton press; // to the question about markers
    };
    QStringList offered;
    QStringList sides;
    // The callback below holds this by reference, so changing it before each run steers the same
    // callback.
    Choice choice{};
    answers.custom = [&](QWidget *modal) {
        if (modal->objectName() != QLatin1String("dlgSvnResolve"))
            return false;
        auto *list = modal->findChild<QListWidget *>(QStringLiteral("lbConflicts"));
        auto *side = modal->findChild<QComboBox *>(QStringLiteral("cbAccept"));
        // Filled anew at each opening, so the lists describe the latest dialog and not all of them
        // together.
        offered.clear();
        sides.clear();
        for (int i = 0; i < list->count(); ++i) {
            offered << list->item(i)->text();
            if (list->item(i)->text() == QLatin1String(choice.file))
                list->setCurrentRow(i);
        }
        // The item data holds svn's own word for the side, which the test can rely on whatever
        // label the user sees.
        for (int i = 0; i < side->count(); ++i)
            sides << side->itemData(i).toString();
        side->setCurrentIndex(side->findData(QLatin1String(choice.side)));
        static_cast<QDialog *>(modal)->accept();
        return true;
    };

    // "working" on a file with its markers: asked, No keeps everything as it was.
    choice = {"a.php", "working", QMessageBox::No};
    // The question about markers comes as a message box after the dialog has closed, so its answer
    // must be ready before the run.
    answers.press = choice.press;
    answers.boxes.clear();
    run("btnSVNResolve");
    EXPECT_EQ(offered, QStringList({"a.php", "b.php"}));
    EXPECT_EQ(sides, QStringList({"working", "mine-full", "theirs-full", "base"}));
    ASSERT_EQ(answers.boxes.size(), 1);
    EXPECT_TRUE(answers.boxes[0].contains("still holds conflict markers"))
        << answers.boxes[0].toStdString();
    EXPECT_EQ(conflicted(), QStringList({"a.php", "b.php"}));
    // Svn deletes its side files when it resolves a file, so this one still being there shows that
    // nothing was resolved.
    EXPECT_TRUE(QFileInfo::exists(folder + "/a.php.mine"));

    // Another side resolves that one file only.
    choice = {"b.php", "theirs-full", QMessageBox::Ok};
    answers.press = choice.press;
    answers.boxes.clear();
    run("btnSVNResolve");
    // This choice replaces the file's text, markers included, so there must be no question about
    // them.
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('|').toStdString();
    EXPECT_TRUE(answers.outputs.last().contains("resolved", Qt::CaseInsensitive))
        << answers.outputs.last().toStdString();
    EXPECT_EQ(testsupport::readFile(folder + "/b.php"), "theirs\n");
    EXPECT_FALSE(QFileInfo::exists(folder + "/b.php.mine"));
    EXPECT_EQ(conflicted(), QStringList({"a.php"}));

    // Agreeing marks the file resolved with its text as it stands.
    choice = {"a.php", "working", QMessageBox::Yes};
    answers.press = choice.press;
    run("btnSVNResolve");
    // The file resolved before is no longer offered.
    EXPECT_EQ(offered, QStringList({"a.php"}));
    EXPECT_TRUE(conflicted().isEmpty());
    // The "working" side leaves the text alone, markers and all; what goes is svn's conflict
    // state.
    EXPECT_TRUE(testsupport::readFile(folder + "/a.php").contains("<<<<<<< "));

    // Nothing left in conflict: said so, nothing offered.
    offered.clear();
    answers.boxes.clear();
    run("btnSVNResolve");
    EXPECT_TRUE(offered.isEmpty());
    ASSERT_EQ(answers.boxes.size(), 1);
    EXPECT_TRUE(answers.boxes[0].startsWith("Nothing in ")) << answers.boxes[0].toStdString();
    // The callback refers to local variables of this test, so it is removed before they go.
    answers.custom = nullptr;
    noShellRan();
}

// The "Please wait" window of a run that took a while is gone before the output
// window opens.
TEST_F(VcsWindow, ProgressWindowClosesBeforeTheOutputOpens)
{
    const QString file = folder + "/p.php";
    write(file, "<?php\n");
    open(file);
    ASSERT_TRUE(QDir(folder).mkdir(".git")); // a repository as git finds one
    const QString go = stubs.filePath("go");
    const QString git = stubs.filePath("slowgit");
    write(git, "#!/bin/sh\nwhile [ ! -e '" + go.toUtf8() +
                   "' ]; do sleep 0.05; done\n"
                   "echo 'slow output'\n");
    QFile::setPermissions(git, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    form->Settings().setValue(Settings::edtGitPath_Text, git);
    // Searches all top-level windows, because once the output window is open the active modal
    // window would no longer be the progress window, even if that were still showing.
    const auto progressShown = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog *>(w) && w->isVisible())
                return true;
        return false;
    };
    int outputs = 0;
    bool progressOverOutput = false;
    answers.custom = [&](QWidget *modal) {
        // The output window is known by its text field; other windows are left to the usual
        // answer.
        if (!modal->findChild<QPlainTextEdit *>(QStringLiteral("mOutput")))
            return false;
        ++outputs;
        // Taken while the output window is open, the moment at which the two could overlap.
        progressOverOutput = progressShown();
        return false; // the usual answer closes it
    };
    bool done = false;
    auto c = QObject::connect(commands, &TVcsCommands::CommandDone, [&] { done = true; });
    form->findChild<QAction *>(QStringLiteral("btnGitStatus"))->trigger();
    // The progress window must really have been up first, or finding it gone later would prove
    // nothing.
    ASSERT_TRUE(testsupport::waitFor(progressShown));
    write(go, "");
    EXPECT_TRUE(testsupport::waitFor([&] { return done; }));
    QObject::disconnect(c);
    answers.custom = nullptr;
    EXPECT_EQ(outputs, 1);
    EXPECT_FALSE(progressOverOutput);
    // value(0) gives an empty string when no output was recorded, so the check fails without
    // reading past the end of the list.
    EXPECT_EQ(answers.outputs.value(0), "slow output");
    EXPECT_FALSE(progressShown());
}
