/*
 * Builds the Svn and Git menus under Tools and turns their items into argument lists for the svn
 * and git programs. A command first checks that no sequence is running, that it has a document or
 * folder and that the program is found, and asks the user for any text it needs. runGit or runSvn
 * then hands the lists to TToolRunSequence and returns; the result arrives later in a callback,
 * which shows the output and emits CommandDone. A command refused before its first run starts
 * emits nothing. Program paths and the Subversion folder are read from the settings on each use,
 * so a changed setting counts from the next command on.
 */
#include "tools/ui/vcscommands.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "base/frmconstants.h"
#include "base/settingsstore.h"
#include "panels/api/ipanelservices.h"
#include "projects/api/iprojectservices.h"
#include "tools/toolcommandsplit.h"
#include "tools/ui/dlggit.h"
#include "tools/ui/toolrunsequence.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QXmlStreamReader>

namespace {
using L = TfrmConstants::Label;

// No prompt and no editor may wait for an answer nobody can give: git asks
// nothing on a terminal, an editor it starts fails at once, and ssh never
// asks for a password.
const QStringList kGitEnvironment = {
    QStringLiteral("GIT_TERMINAL_PROMPT=0"),
    QStringLiteral("GIT_EDITOR=false"),
    QStringLiteral("GIT_SEQUENCE_EDITOR=false"),
    QStringLiteral("GIT_PAGER=cat"),
    QStringLiteral("GIT_ASKPASS=false"),
    QStringLiteral("SSH_ASKPASS=false"),
    QStringLiteral("GIT_SSH_COMMAND=ssh -o BatchMode=yes"),
};

// Gives the full path of a program, or an empty string that callers report as not found. An empty
// setting means a search of PATH for name. A setting that names a folder, a missing file or a file
// that cannot be executed gives the empty string; it does not fall back to PATH.
QString configuredProgram(const QString &setting, const QString &name)
{
    if (setting.isEmpty())
        return QStandardPaths::findExecutable(name);
    const QFileInfo info(setting);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

// Accepts null, which counts as not saved. What is tested is that a file of that name exists on
// disk; edits not yet written to it play no part.
bool isSavedLocal(const IHostDocument *document)
{
    return document && !document->IsRemote() && !document->FileName().isEmpty() &&
           QFileInfo(document->FileName()).isFile();
}

// For "/work/src/a.cpp" this gives "/work/src".
QString folderOf(const QString &file)
{
    return QFileInfo(file).absolutePath();
}

// Whether git finds a repository for folder: a ".git" folder (or the file a work
// tree or submodule has in its place) in it or above it, or one named by GIT_DIR.
bool inGitRepository(const QString &folder)
{
    // Set is enough, even to an empty value; the folder GIT_DIR names is not looked at.
    if (qEnvironmentVariableIsSet("GIT_DIR"))
        return true;
    // Climbs one folder per turn. For "/work/app/src" it tries "/work/app/src/.git",
    // "/work/app/.git", "/work/.git" and "/.git"; cdUp then fails at the root, which ends the
    // loop.
    for (QDir dir(folder);;) {
        if (QFileInfo::exists(dir.filePath(QStringLiteral(".git"))))
            return true;
        if (!dir.cdUp())
            return false;
    }
}

QString notInRepositoryText(const QString &folder)
{
    return QStringLiteral("Git cannot work in \"%1\": the folder is not part of a Git "
                          "repository (none holds it, nor any folder above it).\n\nMake "
                          "one with \"git init\" in that folder, or open a file of a "
                          "repository.")
        .arg(QDir::toNativeSeparators(folder));
}

const QString kNoSvnFolder = QStringLiteral("No folder to work on: load a project with a "
                                           "local folder, or choose \"File\" under "
                                           "Preferences.");

// Subversion reads "name@rev" as a revision of name; a trailing "@" keeps a
// name that holds "@" itself intact.
QString svnPath(const QString &path)
{
    return path + u'@';
}
} // namespace

// The main window is the QObject parent and so deletes this object. The actions and the state
// handler capture this, and the host is kept by reference, so both must stay valid as long as a
// command can be triggered.
TVcsCommands::TVcsCommands(IMainWindowHost &host)
    : QObject(host.Window())
    , m_host(host)
{
    QMenu *tools = host.Menu(QStringLiteral("MenuTools"), QStringLiteral("&Tools"));

    QMenu *svn = tools->addMenu(QStringLiteral("S&vn"));
    svn->setObjectName(QStringLiteral("btnSVN"));
    // The last argument puts the item into m_svnDocumentItems, which svnMenuShown enables only for
    // a saved local document.
    addSvn(svn, "btn_svn_add", "Add File...", &TVcsCommands::svnAdd, true);
    addSvn(svn, "btn_svn_commit", "Commit...", &TVcsCommands::svnCommit, true);
    addSvn(svn, "btn_svn_commitfile", "Commit File...", &TVcsCommands::svnCommitFile, true);
    addSvn(svn, "btn_svn_update", "Update...", &TVcsCommands::svnUpdate, true);
    addSvn(svn, "btn_svn_updatefile", "Update File...", &TVcsCommands::svnUpdateFile, true);
    addSvn(svn, "btn_svn_merge", "Diff...", &TVcsCommands::svnDiff, true);
    addSvn(svn, "btn_svn_revert", "Revert...", &TVcsCommands::svnRevert, true);
    svn->addSeparator();
    // Resolve and Log start from the active document, asking to save it first; a
    // custom command may run in the project's folder without one.
    for (QAction *a :
         {addSvn(svn, "btnSVNResolve", "Resolve...", &TVcsCommands::svnResolve, false),
          addSvn(svn, "btnSvnLog", "Log...", &TVcsCommands::svnLog, false),
          addSvn(svn, "btnSvnLogFile", "Log File...", &TVcsCommands::svnLogFile, false)})
        m_svnAnyDocumentItems << a;
    // Custom goes into neither list, so svnMenuShown leaves its state alone and svnCustom does the
    // checks when it runs.
    addSvn(svn, "btnSVNCustom", "Custom...", &TVcsCommands::svnCustom, false);
    // The handler reads the two lists when it is called, so the actions added below are covered
    // although they are registered after it.
    host.AddCommandStateHandler([this] { svnMenuShown(); });
    // The same commands under their long names, for the customizer's command
    // list and the keys; each runs the menu item's handler.
    addSvnCommand("aSvnAdd", "TortoiseSVN :: Add File", &TVcsCommands::svnAdd);
    addSvnCommand("aSvnCommit", "TortoiseSVN :: Commit", &TVcsCommands::svnCommit);
    addSvnCommand("aSvnCommitFile", "TortoiseSVN :: Commit File", &TVcsCommands::svnCommitFile);
    addSvnCommand("aSvnUpdate", "TortoiseSVN :: Update", &TVcsCommands::svnUpdate);
    addSvnCommand("aSvnUpdateFile", "TortoiseSVN :: Update File", &TVcsCommands::svnUpdateFile);
    addSvnCommand("aSvnDiff", "TortoiseSVN :: Diff/Merge File", &TVcsCommands::svnDiff);
    addSvnCommand("aSvnRevert", "TortoiseSVN :: Revert File", &TVcsCommands::svnRevert);

    // Git items are not kept in a list and are not switched on and off here. gitDocument and
    // gitReady find out at run time whether the command can work.
    QMenu *git = tools->addMenu(QStringLiteral("&Git"));
    git->setObjectName(QStringLiteral("btnGit"));
    // The items up to the separator go through gitDocument: they need a saved local document and
    // run in its folder, even those that work on the whole repository, such as Commit and Diff.
    addGit(git, "btnGitAdd", "Add", &TVcsCommands::gitAdd);
    addGit(git, "btnGitAddFolder", "Add Folder", &TVcsCommands::gitAddFolder);
    addGit(git, "btnGitCommit", "Commit File", &TVcsCommands::gitCommitFile);
    addGit(git, "btnGitCommitAll", "Commit", &TVcsCommands::gitCommitAll);
    addGit(git, "btnGitStatus", "Status", &TVcsCommands::gitStatus);
    addGit(git, "btnGitCommitted", "List Files", &TVcsCommands::gitListFiles);
    addGit(git, "btnGitDiff", "Diff", &TVcsCommands::gitDiff);
    addGit(git, "btnGitLogGraph", "Log", &TVcsCommands::gitLog);
    addGit(git, "btnGitLog", "File Log", &TVcsCommands::gitFileLog);
    addGit(git, "btnGitLogPagination", "Log Pagination", &TVcsCommands::gitLogPagination);
    addGit(git, "btnGitDeleteFile", "Remove File", &TVcsCommands::gitRemoveFile);
    addGit(git, "btnGitCustom", "Custom File...", &TVcsCommands::gitCustomFile);
    addGit(git, "btnGitCustomAll", "Custom...", &TVcsCommands::gitCustom);
    git->addSeparator();
    // The branch and stash items take their folder from RepositoryFolder, so they also work with
    // no saved document when the project has a local folder.
    addGit(git, "btnGitBranch", "New Branch", &TVcsCommands::gitNewBranch);
    addGit(git, "btnGitDeleteBranch", "Delete Branch", &TVcsCommands::gitDeleteBranch);
    addGit(git, "btnGitViewBranch", "View Branch", &TVcsCommands::gitViewBranch);
    addGit(git, "btnGitViewBranches", "View Branches", &TVcsCommands::gitViewBranches);
    addGit(git, "btnGitSwitchBranch", "Switch Branch", &TVcsCommands::gitSwitchBranch);
    git->addSeparator();
    addGit(git, "btnGitStash", "New Stash", &TVcsCommands::gitNewStash);
    addGit(git, "btnGitViewStashes", "View Stashes", &TVcsCommands::gitViewStashes);
    addGit(git, "btnGitLoadStash", "Load Stash", &TVcsCommands::gitLoadStash);
    addGit(git, "btnGitDeleteStash", "Delete Stash", &TVcsCommands::gitDeleteStash);
}

// The member pointer is wrapped in a lambda because the host takes a plain callable. Name and
// caption are read as Latin-1, so a literal with other characters would come out wrong.
void TVcsCommands::addGit(QMenu *menu, const char *name, const char *caption,
                          void (TVcsCommands::*run)())
{
    menu->addAction(m_host.AddAction({}, QLatin1String(name), QLatin1String(caption), {},
                                     [this, run] { (this->*run)(); }));
}

// Returns the action so that the constructor can put the items that need just an open document
// into their own list.
QAction *TVcsCommands::addSvn(QMenu *menu, const char *name, const char *caption,
                              void (TVcsCommands::*run)(), bool needsDocument)
{
    QAction *a = m_host.AddAction({}, QLatin1String(name), QLatin1String(caption), {},
                                  [this, run] { (this->*run)(); });
    menu->addAction(a);
    if (needsDocument)
        m_svnDocumentItems << a;
    return a;
}

void TVcsCommands::addSvnCommand(const char *name, const char *caption, void (TVcsCommands::*run)())
{
    // Each stands for an item of the menu that works in the document's folder.
    m_svnDocumentItems << m_host.AddAction({}, QLatin1String(name), QLatin1String(caption), {},
                                           [this, run] { (this->*run)(); });
}

// Empty when git is not found; the commands test for that before they ask the user anything.
QString TVcsCommands::GitProgram() const
{
    return configuredProgram(m_host.Settings().value(Settings::edtGitPath_Text),
                             QStringLiteral("git"));
}

QString TVcsCommands::SvnProgram() const
{
    return configuredProgram(m_host.Settings().value(Settings::edtSvnPath_Text),
                             QStringLiteral("svn"));
}

// A saved local document wins over the project. With no document, or one that is remote or not on
// disk, the project's first local folder is used, and the result is empty when there is none
// either.
QString TVcsCommands::RepositoryFolder()
{
    IHostDocument *document = m_host.DocumentHost().ActiveDocument();
    if (isSavedLocal(document))
        return folderOf(document->FileName());
    return projectRootFolder();
}

QString TVcsCommands::projectRootFolder() const
{
    // The project's first local folder.
    IProjectServices *projects = m_host.Services().Projects;
    if (!projects || !projects->CurrentProject())
        return {};
    // Takes the first item of the right class whose folder still exists. If the project lists
    // "/old" and "/work" and "/old" is gone from disk, the result is "/work".
    for (const TWorkspaceItemRef &item : projects->WorkspaceItems(projects->CurrentProject()))
        if (item.ClassName == QLatin1String("TFSLocalDirectoryItem") &&
            QFileInfo(item.Path).isDir())
            return QFileInfo(item.Path).absoluteFilePath();
    return {};
}

// The settings are tried in a fixed order and the first one that is checked decides alone. With
// the project root checked but no local project folder, the result is empty even if a saved
// document is open; callers must handle that.
QString TVcsCommands::SvnFolderTarget()
{
    const TSettingsStore &s = m_host.Settings();
    if (s.value(Settings::rbSvnProjectRoot_Checked))
        return projectRootFolder();
    // The folder the user points at in the projects panel or the file browser.
    if (s.value(Settings::rbSvnProjectBrowser_Checked)) {
        const IProjectServices *projects = m_host.Services().Projects;
        return projects ? projects->FocusedLocalFolder() : QString();
    }
    if (s.value(Settings::rbSvnFileBrowser_Checked)) {
        const IPanelServices *panels = m_host.Services().Panels;
        return panels ? panels->FileBrowserFolder() : QString();
    }
    // Reached when none of the three settings above is checked: the folder of the active document
    // is meant.
    IHostDocument *document = m_host.DocumentHost().ActiveDocument();
    return isSavedLocal(document) ? folderOf(document->FileName()) : QString();
}

// Returns the active document if it has a file on disk, otherwise null. No open document gives
// null without a message.
IHostDocument *TVcsCommands::savedDocument(const QString &notSaved)
{
    IHostDocument *document = m_host.DocumentHost().ActiveDocument();
    if (!document)
        return nullptr;
    if (!isSavedLocal(document)) {
        // The user is told why, then the document is asked to save itself. Null is returned
        // whether or not that worked, so the command stops here and has to be chosen again.
        MessageBox::Critical(notSaved, m_host.Window());
        document->Save();
        return nullptr;
    }
    return document;
}

// Keeps two outcomes apart: nullopt means the user cancelled, an empty string means an empty text
// was accepted. The second can occur only when again is false; otherwise the question comes back
// until there is text or a cancel.
std::optional<QString> TVcsCommands::ask(const QString &caption, const QString &prompt,
                                         const QString &initial, bool again)
{
    for (;;) {
        QInputDialog dialog(m_host.Window());
        dialog.setWindowTitle(caption);
        dialog.setLabelText(prompt);
        dialog.setTextValue(initial);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        const QString text = dialog.textValue();
        // Blanks count as text here, since the input is not trimmed. Callers that need a word must
        // test for that themselves.
        if (!again || !text.isEmpty())
            return text;
    }
}

// Ends a command. With no output, as after a successful "git add", no window opens, but
// CommandDone is still emitted so that listeners learn of the end.
void TVcsCommands::show(const QString &caption, const QString &output, TShow how)
{
    if (output.isEmpty()) {
        emit CommandDone();
        return;
    }
    if (how == TShow::Box) {
        MessageBox::Information(output, m_host.Window());
    } else {
        TdlgGit dialog(caption, output, m_host.Window());
        // Blocks until the window is closed, so CommandDone comes after the user has read the
        // output.
        dialog.exec();
    }
    emit CommandDone();
}

// Starts the runs and returns while they are still going; nothing after a call to this may count
// on the result. runs must not be empty, which gitDocument checks and the other callers meet with
// fixed lists.
void TVcsCommands::runGit(const QList<QStringList> &runs, const QString &folder, TShow how)
{
    const QString git = GitProgram();
    if (git.isEmpty()) {
        MessageBox::Critical(TfrmConstants::Text(L::lblGitNotFound), m_host.Window());
        return;
    }
    TToolRunSequence::Start(
        m_host.Window(), git, runs, folder, kGitEnvironment, QStringLiteral("Git is running..."),
        [this, how](const TToolRunSequence::TOutcome &outcome) {
            // Output gathered before the cancel is dropped, but CommandDone is still due because
            // earlier runs may have changed something.
            if (outcome.Cancelled) {
                emit CommandDone();
                return;
            }
            // Output and error text are shown together, the error on a new line; when there is no
            // output the error stands alone, without a blank line above it.
            QString text = outcome.Output;
            if (!outcome.ErrorText.isEmpty())
                text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + outcome.ErrorText;
            show(QStringLiteral("Git"), text, how);
        });
}

// Shared frame of the commands that start from the active document. The callback gets the file and
// its folder and returns the argument lists to run one after another; an empty result means the
// user backed out. It is called last because it may open a dialog, so nobody types a message for a
// command that could not run.
void TVcsCommands::gitDocument(
    TShow how, const std::function<QList<QStringList>(const QString &, const QString &)> &runs)
{
    // Quiet on purpose of order: the test stands before savedDocument, which could open a message
    // and save the document while another run is at work.
    if (TToolRunSequence::Busy())
        return;
    IHostDocument *document = savedDocument(TfrmConstants::Text(L::lblFileNotSavedGit));
    if (!document)
        return;
    if (GitProgram().isEmpty()) {
        MessageBox::Critical(TfrmConstants::Text(L::lblGitNotFound), m_host.Window());
        return;
    }
    const QString file = document->FileName();
    const QString folder = folderOf(file);
    if (!inGitRepository(folder)) {
        MessageBox::Critical(notInRepositoryText(folder), m_host.Window());
        return;
    }
    // Called right here and not kept, so the lambdas passed in may use this and the arguments
    // without copying them.
    const QList<QStringList> list = runs(file, folder);
    if (!list.isEmpty())
        runGit(list, folder, how);
}

// Git reads what follows "--" as paths, so a name that begins with a dash is not taken for an
// option. The other commands that pass a file or a branch name as a separate last argument use it
// in the same way.
void TVcsCommands::gitAdd()
{
    gitDocument(TShow::Window, [](const QString &file, const QString &) {
        return QList<QStringList>{{QStringLiteral("add"), QStringLiteral("--"), file}};
    });
}

// Given a folder, git add takes in the files below it at any depth, except ignored ones.
void TVcsCommands::gitAddFolder()
{
    gitDocument(TShow::Box, [](const QString &, const QString &folder) {
        return QList<QStringList>{{QStringLiteral("add"), QStringLiteral("--"), folder}};
    });
}

// Two runs. The add comes first because "git commit -- file" accepts only files git already
// tracks, so a new file would be refused. Naming the file again in the commit keeps changes staged
// for other files out of it.
void TVcsCommands::gitCommitFile()
{
    gitDocument(TShow::Window, [this](const QString &file, const QString &) {
        const std::optional<QString> message =
            ask(QStringLiteral("Message"), QStringLiteral("Enter Message"),
                QStringLiteral("Message"), false);
        // An empty list stops both runs, so cancelling the message also leaves the file unstaged.
        if (!message)
            return QList<QStringList>{};
        // An empty message goes as a single blank; git refuses it and says so.
        const QString text = message->isEmpty() ? QStringLiteral(" ") : *message;
        return QList<QStringList>{
            {QStringLiteral("add"), QStringLiteral("--"), file},
            {QStringLiteral("commit"), QStringLiteral("-m"), text, QStringLiteral("--"), file}};
    });
}

// With -a git commits the changed and deleted files it tracks in the whole repository, not just in
// the document's folder. New files are left out until they have been added.
void TVcsCommands::gitCommitAll()
{
    gitDocument(TShow::Window, [this](const QString &, const QString &) {
        const std::optional<QString> message =
            ask(QStringLiteral("Message"), QStringLiteral("Enter Message"),
                QStringLiteral("Message"), false);
        if (!message)
            return QList<QStringList>{};
        // Same treatment of an empty message as in gitCommitFile.
        const QString text = message->isEmpty() ? QStringLiteral(" ") : *message;
        return QList<QStringList>{
            {QStringLiteral("commit"), QStringLiteral("-a"), QStringLiteral("-m"), text}};
    });
}

// Limited to the document's own file; the state of other files is not listed.
void TVcsCommands::gitStatus()
{
    gitDocument(TShow::Window, [](const QString &file, const QString &) {
        return QList<QStringList>{{QStringLiteral("status"), QStringLiteral("--"), file}};
    });
}

// Git lists the tracked files from the folder it runs in downwards, so the result covers the
// document's folder and not the whole repository.
void TVcsCommands::gitListFiles()
{
    gitDocument(TShow::Window, [](const QString &, const QString &) {
        return QList<QStringList>{{QStringLiteral("ls-files")}};
    });
}

// Without further arguments git compares the working files with the index, so changes that are
// already staged do not appear.
void TVcsCommands::gitDiff()
{
    gitDocument(TShow::Window, [](const QString &, const QString &) {
        return QList<QStringList>{{QStringLiteral("diff")}};
    });
}

// Covers the history of the whole repository. The output is collected in full before it is shown.
void TVcsCommands::gitLog()
{
    gitDocument(TShow::Window, [](const QString &, const QString &) {
        return QList<QStringList>{{QStringLiteral("log"), QStringLiteral("--stat")}};
    });
}

void TVcsCommands::gitFileLog()
{
    gitDocument(TShow::Window, [](const QString &file, const QString &) {
        return QList<QStringList>{{QStringLiteral("log"), QStringLiteral("--"), file}};
    });
}

void TVcsCommands::gitLogPagination()
{
    gitDocument(TShow::Box, [](const QString &, const QString &) {
        return QList<QStringList>{{QStringLiteral("log"), QStringLiteral("-v")}};
    });
}

// git rm deletes the file from disk as well as from the index. Git itself refuses when the file
// has changes that are not committed.
void TVcsCommands::gitRemoveFile()
{
    gitDocument(TShow::Box, [](const QString &file, const QString &) {
        return QList<QStringList>{{QStringLiteral("rm"), QStringLiteral("--"), file}};
    });
}

// The file name is appended after the split, so blanks in it cannot break it apart. Typing "log
// --oneline" runs git with three arguments: log, --oneline and the file.
void TVcsCommands::gitCustomFile()
{
    gitDocument(TShow::Window, [this](const QString &file, const QString &) {
        const std::optional<QString> command =
            ask(QStringLiteral("Command"), QStringLiteral("Enter Git Command"),
                QStringLiteral("Command"), false);
        // Cancel and a text of blanks both end the command; the split needs at least one word to
        // give git a subcommand.
        if (!command || command->trimmed().isEmpty())
            return QList<QStringList>{};
        // The typed words become arguments the way a shell would split them,
        // but no shell ever reads them.
        return QList<QStringList>{SplitToolCommand(*command) << file};
    });
}

// As gitCustomFile, but without the file. The program is passed separately, so the user types
// "status -s", not "git status -s".
void TVcsCommands::gitCustom()
{
    gitDocument(TShow::Window, [this](const QString &, const QString &) {
        const std::optional<QString> command =
            ask(QStringLiteral("Command"), QStringLiteral("Enter Git Command"),
                QStringLiteral("Command"), false);
        if (!command || command->trimmed().isEmpty())
            return QList<QStringList>{};
        return QList<QStringList>{SplitToolCommand(*command)};
    });
}

// Gives a folder in which git can run, or an empty string after it has told the user why. Callers
// just stop on empty and need no message of their own.
QString TVcsCommands::checkedRepositoryFolder()
{
    const QString folder = RepositoryFolder();
    if (folder.isEmpty()) {
        MessageBox::Critical(QStringLiteral("Git needs a saved document or a project folder to "
                                            "run in."),
                             m_host.Window());
        return {};
    }
    if (!inGitRepository(folder)) {
        MessageBox::Critical(notInRepositoryText(folder), m_host.Window());
        return {};
    }
    return folder;
}

// Runs one argument list in the repository folder. The folder is settled here, after any question
// the caller has asked, and a failed check has already been reported.
void TVcsCommands::gitRepository(const QStringList &arguments)
{
    const QString folder = checkedRepositoryFolder();
    if (!folder.isEmpty())
        runGit({arguments}, folder, TShow::Window);
}

namespace {
// The checks every branch and stash command makes before it asks anything.
bool gitReady(TVcsCommands &commands, QWidget *window)
{
    // No message: the progress window of the running sequence already shows what is going on.
    if (TToolRunSequence::Busy())
        return false;
    if (commands.GitProgram().isEmpty()) {
        MessageBox::Critical(TfrmConstants::Text(TfrmConstants::Label::lblGitNotFound), window);
        return false;
    }
    return true;
}
} // namespace

// Creates the branch at the current commit and stays on the present one; gitSwitchBranch does the
// change. A cancelled question gives nullopt, which skips the run.
void TVcsCommands::gitNewBranch()
{
    if (!gitReady(*this, m_host.Window()))
        return;
    if (const auto name = ask(QStringLiteral("New Branch"), QStringLiteral("Branch name"),
                              QStringLiteral("name of your new branch"), true))
        gitRepository({QStringLiteral("branch"), QStringLiteral("--"), *name});
}

// The small -d makes git refuse a branch whose commits are not merged yet; -D would delete it
// regardless and lose the way to them.
void TVcsCommands::gitDeleteBranch()
{
    if (!gitReady(*this, m_host.Window()))
        return;
    if (const auto name = ask(QStringLiteral("Delete Branch"), QStringLiteral("Branch name"),
                              QStringLiteral("name of branch you want to delete"), true))
        gitRepository(
            {QStringLiteral("branch"), QStringLiteral("-d"), QStringLiteral("--"), *name});
}

// Lists the local branches, with the current one marked by git.
void TVcsCommands::gitViewBranch()
{
    if (gitReady(*this, m_host.Window()))
        gitRepository({QStringLiteral("branch")});
}

// -a adds the remote-tracking branches to the list.
void TVcsCommands::gitViewBranches()
{
    if (gitReady(*this, m_host.Window()))
        gitRepository({QStringLiteral("branch"), QStringLiteral("-a")});
}

// "switch" takes branches only, whereas "checkout" could read the same word as a file name and
// overwrite that file. Git refuses the switch if it would overwrite uncommitted changes.
void TVcsCommands::gitSwitchBranch()
{
    if (!gitReady(*this, m_host.Window()))
        return;
    if (const auto name =
            ask(QStringLiteral("Switch to another branch"), QStringLiteral("Branch name"),
                QStringLiteral("name of the branch you want to switch to"), true))
        gitRepository({QStringLiteral("switch"), QStringLiteral("--"), *name});
}

// Puts the changes of tracked files away and sets those files back to the last commit, so files on
// disk change. The message is required, as ask repeats the question until there is one.
void TVcsCommands::gitNewStash()
{
    if (!gitReady(*this, m_host.Window()))
        return;
    if (const auto message =
            ask(QStringLiteral("New Stash"), QStringLiteral("message"), QString(), true))
        gitRepository(
            {QStringLiteral("stash"), QStringLiteral("push"), QStringLiteral("-m"), *message});
}

void TVcsCommands::gitViewStashes()
{
    if (gitReady(*this, m_host.Window()))
        gitRepository({QStringLiteral("stash"), QStringLiteral("list")});
}

// "apply" without a name takes the newest stash and leaves it in the list; "pop" would remove it.
void TVcsCommands::gitLoadStash()
{
    if (gitReady(*this, m_host.Window()))
        gitRepository({QStringLiteral("stash"), QStringLiteral("apply")});
}

void TVcsCommands::gitDeleteStash()
{
    if (!gitReady(*this, m_host.Window()))
        return;
    // Asked only where there are stashes to delete.
    const QString folder = checkedRepositoryFolder();
    // checkedRepositoryFolder has already shown its message. Checking first spares the user a
    // question about a folder that git cannot work in.
    if (folder.isEmpty())
        return;
    // Clearing the stash list cannot be undone.
    if (MessageBox::Show(QMessageBox::Question,
                         QStringLiteral("Delete all stashes? This cannot be undone."),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                         m_host.Window()) != QMessageBox::Yes)
        return;
    // Goes to runGit directly because the folder is already checked; gitRepository would look it
    // up a second time.
    runGit({{QStringLiteral("stash"), QStringLiteral("clear")}}, folder, TShow::Window);
}

// ---- Subversion ----

void TVcsCommands::runSvn(const QList<QStringList> &runs, const QString &folder)
{
    // The program path is not tested here; each caller has made sure before that svn was found.
    QList<QStringList> list;
    // A copy of each list, so the insertion below leaves the caller's list as it was.
    for (QStringList arguments : runs) {
        // Position 1 is right behind the subcommand: commit -m text becomes commit
        // --non-interactive -m text. The option keeps svn from waiting for a password or another
        // answer. Each list must hold at least the subcommand, or the position would lie beyond
        // its end.
        arguments.insert(1, QStringLiteral("--non-interactive"));
        list << arguments;
    }
    TToolRunSequence::Start(
        m_host.Window(), SvnProgram(), list, folder, {}, QStringLiteral("Subversion is running..."),
        [this](const TToolRunSequence::TOutcome &outcome) {
            // As with git, a cancel shows nothing but still reports the end of the command.
            if (outcome.Cancelled) {
                emit CommandDone();
                return;
            }
            QString text = outcome.Output;
            if (!outcome.ErrorText.isEmpty())
                text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + outcome.ErrorText;
            show(QStringLiteral("Svn"), text, TShow::Window);
        });
}

// Runs one svn subcommand on the active document's file. head holds the subcommand and comes
// first, then the message if one is asked for, then the file. For a commit of "/work/a.cpp" with
// the message "Typo" the list is commit, -m, Typo, "/work/a.cpp@".
void TVcsCommands::svnOnFile(const QStringList &head, bool askMessage, bool confirm)
{
    if (TToolRunSequence::Busy())
        return;
    IHostDocument *document = savedDocument(TfrmConstants::Text(L::lblFileNotSavedSVN));
    if (!document)
        return;
    if (SvnProgram().isEmpty()) {
        MessageBox::Critical(TfrmConstants::Text(L::lblTortoiseNotFound), m_host.Window());
        return;
    }
    const QString file = document->FileName();
    QStringList arguments = head;
    // The wording fits a revert only, which is the one command that sets confirm. No is the
    // default button and everything but Yes stops, because a revert throws local edits away for
    // good.
    if (confirm && MessageBox::Show(QMessageBox::Question,
                                    QStringLiteral("Revert the changes of %1?").arg(file),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                                    m_host.Window()) != QMessageBox::Yes)
        return;
    if (askMessage) {
        const auto message = ask(QStringLiteral("Message"), QStringLiteral("Enter Message"),
                                 QStringLiteral("Message"), false);
        if (!message)
            return;
        // An empty message is passed on as it is, without the blank that the git commits put in
        // its place.
        arguments << QStringLiteral("-m") << *message;
    }
    // diff reads no revision off its targets: the name goes as it is.
    arguments << (head.first() == QLatin1String("diff") ? file : svnPath(file));
    // One list, so one run, in the folder that holds the file.
    runSvn({arguments}, folderOf(file));
}

// Finds the folder for a command that works on a whole folder. It demands a saved active document
// even when the settings point to the project or a browser folder, and savedDocument may ask for a
// save first. Empty means stop; no caller adds a message.
QString TVcsCommands::svnFolderToWorkOn()
{
    if (TToolRunSequence::Busy())
        return {};
    if (!savedDocument(TfrmConstants::Text(L::lblFileNotSavedSVN)))
        return {};
    if (SvnProgram().isEmpty()) {
        MessageBox::Critical(TfrmConstants::Text(L::lblTortoiseNotFound), m_host.Window());
        return {};
    }
    const QString folder = SvnFolderTarget();
    // The empty folder is still returned below, so the caller stops after this message.
    if (folder.isEmpty())
        MessageBox::Critical(kNoSvnFolder, m_host.Window());
    return folder;
}

// The folder counterpart of svnOnFile: the checks sit in svnFolderToWorkOn, and the folder serves
// both as the target and as the place svn runs in.
void TVcsCommands::svnOnFolder(const QStringList &head, bool askMessage)
{
    const QString folder = svnFolderToWorkOn();
    if (folder.isEmpty())
        return;
    QStringList arguments = head;
    if (askMessage) {
        const auto message = ask(QStringLiteral("Message"), QStringLiteral("Enter Message"),
                                 QStringLiteral("Message"), false);
        // Cancel ends the command; an accepted empty message does not.
        if (!message)
            return;
        arguments << QStringLiteral("-m") << *message;
    }
    arguments << svnPath(folder);
    runSvn({arguments}, folder);
}

void TVcsCommands::svnAdd()
{
    svnOnFile({QStringLiteral("add")}, false);
}

// Given a folder, svn commits the changes at any depth below it.
void TVcsCommands::svnCommit()
{
    svnOnFolder({QStringLiteral("commit")}, true);
}

void TVcsCommands::svnCommitFile()
{
    svnOnFile({QStringLiteral("commit")}, true);
}

void TVcsCommands::svnUpdate()
{
    svnOnFolder({QStringLiteral("update")}, false);
}

void TVcsCommands::svnUpdateFile()
{
    svnOnFile({QStringLiteral("update")}, false);
}

// svnOnFile recognises the word "diff" and passes the file name without the added "@".
void TVcsCommands::svnDiff()
{
    svnOnFile({QStringLiteral("diff")}, false);
}

// The only command with the third argument set, so the user has to agree before local changes are
// dropped.
void TVcsCommands::svnRevert()
{
    svnOnFile({QStringLiteral("revert")}, false, true);
}

// Picks the conflicted paths out of the output of "svn status --xml". There an entry element
// carries the path and the wc-status element inside it carries the state, so the path is
// remembered from one to the other. On broken XML the reader reports its end, and the paths found
// so far are returned.
QStringList TVcsCommands::SvnConflicts(const QByteArray &statusXml)
{
    QStringList files;
    QXmlStreamReader xml(statusXml);
    QString path;
    while (!xml.atEnd()) {
        // False also comes at each closing tag, not just at the end of the data. Going on instead
        // of stopping lets the loop leave one entry and reach the next at any depth.
        if (!xml.readNextStartElement())
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("entry")) {
            path = a.value(QLatin1String("path")).toString();
        } else if (xml.name() == QLatin1String("wc-status") && !path.isEmpty()) {
            // Three kinds of conflict count: in the text, in the properties and in the tree. A
            // file with both of the first two is still listed once.
            if (a.value(QLatin1String("item")) == QLatin1String("conflicted") ||
                a.value(QLatin1String("props")) == QLatin1String("conflicted") ||
                a.value(QLatin1String("tree-conflicted")) == QLatin1String("true"))
                files << path;
            // Cleared so that a state element without a path of its own cannot be counted for the
            // entry before it.
            path.clear();
        }
    }
    return files;
}

// True when a line starting with the opening marker is followed, at any distance, by one starting
// with the closing marker. A closing marker alone does not count, nor do markers that are
// indented. A file that cannot be opened gives false, so no question is asked about it.
bool TVcsCommands::HasConflictMarkers(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bool opened = false;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine();
        if (line.startsWith("<<<<<<< "))
            opened = true;
        else if (opened && line.startsWith(">>>>>>> "))
            return true;
    }
    return false;
}

// Works in two steps: a status run finds the conflicted files, and its callback opens the dialog
// that leads to the actual resolve run. The status list goes straight to TToolRunSequence, not
// through runSvn, because its output is parsed and not shown; that is why --non-interactive is
// written out here.
void TVcsCommands::svnResolve()
{
    const QString folder = svnFolderToWorkOn();
    if (folder.isEmpty())
        return;
    // Which files are in conflict decides what can be offered; nothing is resolved
    // without the user naming the file and the side.
    TToolRunSequence::Start(m_host.Window(), SvnProgram(),
                            {{QStringLiteral("status"), QStringLiteral("--non-interactive"),
                              QStringLiteral("--xml"), svnPath(folder)}},
                            folder, {}, QStringLiteral("Subversion is running..."),
                            [this, folder](const TToolRunSequence::TOutcome &outcome) {
                                if (outcome.Cancelled) {
                                    emit CommandDone();
                                    return;
                                }
                                // When the run did not end on its own, the XML may be cut short,
                                // so it is not parsed and the error text is shown alone.
                                if (!outcome.ErrorText.isEmpty()) {
                                    show(QStringLiteral("Svn"), outcome.ErrorText, TShow::Window);
                                    return;
                                }
                                // The sequence has decoded the output into a QString; the XML
                                // reader gets it back as UTF-8 bytes.
                                const QStringList files = SvnConflicts(outcome.Output.toUtf8());
                                if (files.isEmpty()) {
                                    MessageBox::Information(
                                        QStringLiteral("Nothing in %1 is in conflict.")
                                            .arg(QDir::toNativeSeparators(folder)),
                                        m_host.Window());
                                    emit CommandDone();
                                    return;
                                }
                                // The sequence has already lowered its count before this callback,
                                // so the resolve run can start from here.
                                svnResolveChosen(files, folder);
                            });
}

// Lets the user pick one file and one way to settle it, then runs "svn resolve" for that file
// alone. files must not be empty, which svnResolve has checked. Each way out before the run emits
// CommandDone, because the status run has already taken place.
void TVcsCommands::svnResolveChosen(const QStringList &files, const QString &folder)
{
    // On the stack and parent of the widgets created below, so they all go when the function
    // returns.
    QDialog dialog(m_host.Window());
    dialog.setObjectName(QStringLiteral("dlgSvnResolve"));
    dialog.setWindowTitle(QStringLiteral("Resolve"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(QStringLiteral("&Conflicted files:"), &dialog);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lbConflicts"));
    label->setBuddy(list);
    const QDir base(folder);
    for (const QString &file : files) {
        auto *item = new QListWidgetItem(QDir::toNativeSeparators(base.relativeFilePath(file)));
        // The row shows the path relative to the folder, while the full path travels along as
        // data. In "/work/app" the file "/work/app/src/a.cpp" reads "src/a.cpp" on Unix, but svn
        // gets the full name.
        item->setData(Qt::UserRole, file);
        list->addItem(item);
    }
    // Selects the first file, so that OK has something to work on without a click.
    list->setCurrentRow(0);
    auto *sideLabel = new QLabel(QStringLiteral("&Accept:"), &dialog);
    auto *side = new QComboBox(&dialog);
    side->setObjectName(QStringLiteral("cbAccept"));
    sideLabel->setBuddy(side);
    // The first word of each pair is a value of svn's --accept option and must stay exactly as it
    // is; the second is only shown.
    const std::pair<const char *, const char *> sides[] = {
        {"working", "working - the file as it stands now"},
        {"mine-full", "mine-full - my version, the other changes dropped"},
        {"theirs-full", "theirs-full - the repository's version, my changes dropped"},
        {"base", "base - the version before either change"},
    };
    for (const auto &[word, text] : sides)
        side->addItem(QLatin1String(text), QLatin1String(word));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addWidget(sideLabel);
    layout->addWidget(side);
    layout->addWidget(buttons);
    // The list may be left without a current row, so that is checked along with Cancel before the
    // row is read.
    if (dialog.exec() != QDialog::Accepted || !list->currentItem()) {
        emit CommandDone();
        return;
    }
    const QString file = list->currentItem()->data(Qt::UserRole).toString();
    const QString accept = side->currentData().toString();
    // Only "working" keeps the file's present content, so only then could leftover markers end up
    // in a file marked as resolved. The other choices put a whole version in its place. No is the
    // default answer.
    if (accept == QLatin1String("working") && HasConflictMarkers(file) &&
        MessageBox::Show(QMessageBox::Question,
                         QStringLiteral("%1 still holds conflict markers.\n"
                                        "Mark it resolved as it stands?")
                             .arg(QDir::toNativeSeparators(file)),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                         m_host.Window()) != QMessageBox::Yes) {
        emit CommandDone();
        return;
    }
    // The chosen word follows --accept as its value and the file comes last, with the "@" that
    // keeps its name whole.
    runSvn({{QStringLiteral("resolve"), QStringLiteral("--accept"), accept, svnPath(file)}},
           folder);
}

void TVcsCommands::svnLog()
{
    svnOnFolder({QStringLiteral("log")}, false);
}

void TVcsCommands::svnLogFile()
{
    svnOnFile({QStringLiteral("log")}, false);
}

// Does its own checks instead of using svnFolderToWorkOn, because it can run in a folder from the
// settings with no document open.
void TVcsCommands::svnCustom()
{
    if (TToolRunSequence::Busy())
        return;
    if (SvnProgram().isEmpty()) {
        MessageBox::Critical(TfrmConstants::Text(L::lblTortoiseNotFound), m_host.Window());
        return;
    }
    QString folder = SvnFolderTarget();
    // With neither a folder nor a document there is nowhere to run. If a document is open, its
    // folder is tried below.
    if (folder.isEmpty() && !m_host.DocumentHost().ActiveDocument()) {
        MessageBox::Critical(kNoSvnFolder, m_host.Window());
        return;
    }
    if (folder.isEmpty()) {
        // An unsaved or remote document ends the command here, after the message from
        // savedDocument.
        IHostDocument *document = savedDocument(TfrmConstants::Text(L::lblFileNotSavedSVN));
        if (!document)
            return;
        folder = folderOf(document->FileName());
    }
    const auto command =
        ask(QStringLiteral("SVN Command"), QStringLiteral("svn"), QStringLiteral("command"), true);
    if (!command)
        return;
    // The question does not accept an empty text but does accept blanks, which can leave no words.
    // runSvn inserts behind the first word, so an empty list must not reach it.
    const QStringList arguments = SplitToolCommand(*command);
    if (!arguments.isEmpty())
        runSvn({arguments}, folder);
}

// Sets the enabled state of the Subversion actions from the active document. isSavedLocal looks at
// the disk, so a file deleted outside the program disables the document items on the next call.
void TVcsCommands::svnMenuShown()
{
    IHostDocument *document = m_host.DocumentHost().ActiveDocument();
    const bool local = isSavedLocal(document);
    for (QAction *a : std::as_const(m_svnDocumentItems))
        a->setEnabled(local);
    // Any open document will do for these, saved or not; their handlers ask for the save when they
    // are chosen.
    for (QAction *a : std::as_const(m_svnAnyDocumentItems))
        a->setEnabled(document != nullptr);
}

void RegisterVcsCommands(IMainWindowHost &host)
{
    // The pointer is not kept because the host's window, as parent, owns the object.
    new TVcsCommands(host);
}
