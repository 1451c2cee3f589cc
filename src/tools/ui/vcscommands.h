#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class IHostDocument;
class IMainWindowHost;
class QAction;
class QMenu;

// The "&Git" and "S&vn" menus: the version-control clients run on the active
// document, its folder or a typed command, each from an argument list, with
// their output in the output window or an information box.
class TVcsCommands : public QObject
{
    Q_OBJECT
public:
    explicit TVcsCommands(IMainWindowHost &host);

    enum class TShow { Window, Box };

    // The git and svn programs: the configured path (none when it does not
    // exist), or the program found on PATH while the setting is empty.
    QString GitProgram() const;
    QString SvnProgram() const;
    // Where the branch and stash commands run: the document's folder, else the
    // loaded project's first local folder; empty when there is neither.
    QString RepositoryFolder();
    // The folder the folder-wide Subversion commands work on, by the settings.
    QString SvnFolderTarget();

    // The conflicted paths of an "svn status --xml" listing, in its order.
    static QStringList SvnConflicts(const QByteArray &statusXml);
    // Whether a file still holds the lines that mark a conflict.
    static bool HasConflictMarkers(const QString &file);

signals:
    // After a command's output has been shown (or found empty).
    void CommandDone();

private:
    QString projectRootFolder() const;
    void addGit(QMenu *menu, const char *name, const char *caption, void (TVcsCommands::*run)());
    QAction *addSvn(QMenu *menu, const char *name, const char *caption,
                    void (TVcsCommands::*run)(), bool needsDocument);
    void addSvnCommand(const char *name, const char *caption, void (TVcsCommands::*run)());

    // The active document when it is a saved local file; otherwise the user is
    // told with the message, the document's Save command runs, and none.
    IHostDocument *savedDocument(const QString &notSaved);
    std::optional<QString> ask(const QString &caption, const QString &prompt,
                               const QString &initial, bool again);
    void runGit(const QList<QStringList> &runs, const QString &folder, TShow show);
    void runSvn(const QList<QStringList> &runs, const QString &folder);
    void show(const QString &caption, const QString &output, TShow how);

    // Git commands on the active document.
    void gitDocument(
        TShow show,
        const std::function<QList<QStringList>(const QString &file, const QString &folder)> &runs);
    void gitAdd();
    void gitAddFolder();
    void gitCommitFile();
    void gitCommitAll();
    void gitStatus();
    void gitListFiles();
    void gitDiff();
    void gitLog();
    void gitFileLog();
    void gitLogPagination();
    void gitRemoveFile();
    void gitCustomFile();
    void gitCustom();
    // Branches and stashes.
    void gitRepository(const QStringList &arguments);
    // The folder Git runs in, once it is known to be a repository; empty after saying
    // why not.
    QString checkedRepositoryFolder();
    void gitNewBranch();
    void gitDeleteBranch();
    void gitViewBranch();
    void gitViewBranches();
    void gitSwitchBranch();
    void gitNewStash();
    void gitViewStashes();
    void gitLoadStash();
    void gitDeleteStash();

    // Subversion.
    void svnOnFile(const QStringList &head, bool askMessage, bool confirm = false);
    // The folder a Subversion command works on, once the document is saved and the
    // program found; empty (the user told why) when the command cannot run.
    QString svnFolderToWorkOn();
    void svnOnFolder(const QStringList &head, bool askMessage);
    void svnAdd();
    void svnCommit();
    void svnCommitFile();
    void svnUpdate();
    void svnUpdateFile();
    void svnDiff();
    void svnRevert();
    void svnResolve();
    // Asks which conflicted file and which side, then resolves that one file.
    void svnResolveChosen(const QStringList &files, const QString &folder);
    void svnLog();
    void svnLogFile();
    void svnCustom();
    void svnMenuShown();

    IMainWindowHost &m_host;
    // Enabled for a saved local document; those below for any open document (they
    // ask to save it).
    QList<QAction *> m_svnDocumentItems;
    QList<QAction *> m_svnAnyDocumentItems;
};

void RegisterVcsCommands(IMainWindowHost &host);
