/*
 * Carries out the run, syntax check, profile and preview commands for the active document. Apart
 * from the localhost preview, which builds a server address instead, these commands meet in
 * start(), which picks the working files, finds the interpreter and asks it what it is. The answer
 * leads to launch(), which builds the command line and starts the process, and the handler
 * connected there lists the errors and shows the page. m_ticket and m_waiting cover the gap
 * between start() and launch(), so that a stopped or overtaken start is dropped. Working copies
 * are tied to the document's window and go when it is destroyed.
 */
#include "debugger/ui/scriptrunner.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "base/frmconstants.h"
#include "base/programfolders.h"
#include "base/settingsstore.h"
#include "debugger/cachegrindprofile.h"
#include "debugger/localhostaddress.h"
#include "debugger/phpcommand.h"
#include "debugger/phpprobe.h"
#include "debugger/ui/dlgarguments.h"
#include "debugger/ui/dlgxdebugprofiles.h"
#include "debugger/ui/phperrorpanel.h"
#include "debugger/ui/profilewindow.h"
#include "panels/api/ipanelservices.h"
#include "projects/api/iprojectservices.h"
#include "platform/ui/editorcontrol.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>

namespace {
using L = TfrmConstants::Label;

// The interface is cast across to the QObject side of the same document. The result is null when
// the document is not a QObject: own() then records nothing, and launch() treats the document as
// closed.
QObject *objectOf(IHostDocument *doc)
{
    return dynamic_cast<QObject *>(doc);
}

bool isProgram(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}
} // namespace

TScriptRunner::TScriptRunner(IMainWindowHost &host)
    : m_host(host)
    , m_panel(host, QStringLiteral("frmDockDebugPHP_1"), QStringLiteral("PHP"), [this] {
        auto *panel = new TPhpErrorPanel;
        connect(panel, &TPhpErrorPanel::JumpRequested, this, &TScriptRunner::Jump);
        return panel;
    })
{
    // Done in the body because the dock comes from m_panel, which has to be constructed first.
    setParent(m_panel.Dock());
}

TScriptRunner::~TScriptRunner()
{
    // The run object goes before the files, since the script it was given may be one of the
    // working copies removed next.
    m_run.reset();
    m_files.RemoveAll();
}

// Ties files to the document's window. Empty names are skipped, so start() can pass both paths of
// a plan without looking at them. m_watched keeps it to one destroyed connection per window,
// however many runs the document has.
void TScriptRunner::own(IHostDocument *doc, const QStringList &files)
{
    QObject *window = objectOf(doc);
    if (!window)
        return;
    for (const QString &file : files)
        if (!file.isEmpty())
            m_files.Own(window, file);
    // The working copies go with the document's window.
    if (!m_watched.contains(window)) {
        m_watched.insert(window);
        connect(window, &QObject::destroyed, this, [this, window] {
            // By the time destroyed is emitted the document part of the object is already gone, so
            // the pointer serves purely as a key here and must not be dereferenced.
            m_watched.remove(window);
            m_files.Release(window);
        });
    }
}

void TScriptRunner::KeepJournal(const QString &settingsFolder)
{
    // What a crash leaves of the last runs goes now; this run's own files are listed
    // where the next start finds them.
    TRunFiles::RemoveLeftovers(settingsFolder);
    // The process id in the name gives each running instance a journal of its own. The leftovers
    // are removed first, before this run has a journal in the same folder.
    m_files.SetJournal(
        QDir(settingsFolder).filePath(TRunFiles::JournalName(QCoreApplication::applicationPid())),
        m_temp.path());
}

TPhpErrorPanel *TScriptRunner::Panel()
{
    return m_panel.Get();
}

void TScriptRunner::showRows(const QList<TPhpErrorRow> &rows)
{
    // Rows show the panel, so they make it; a panel not made yet lists nothing, as
    // an empty result would leave it.
    if (rows.isEmpty()) {
        if (TPhpErrorPanel *panel = m_panel.Made())
            panel->Clear();
        return;
    }
    m_panel.Get()->SetRows(rows);
    if (QDockWidget *dock = m_panel.Dock())
        dock->show();
}

bool TScriptRunner::IsRunning() const
{
    return m_waiting || (m_run && m_run->IsRunning());
}

void TScriptRunner::Stop()
{
    // Raising the ticket makes an interpreter answer still on its way out of date: a start that
    // took ticket 5 finds 6 and returns without launching.
    ++m_ticket;
    const bool waited = m_waiting;
    m_waiting = false;
    if (m_run && m_run->IsRunning()) {
        // Finished is not emitted here for a running process, because the handler connected in
        // launch() does that when the run reports its end. A start that was still waiting has no
        // process to report anything, so the other branch emits it. With nothing under way, no
        // signal is sent.
        m_run->Stop();
    } else if (waited) {
        ProfilingRun = false;
        emit Finished();
    }
}

void TScriptRunner::SetAtBreak(bool atBreak)
{
    if (m_run)
        m_run->SetPaused(atBreak);
}

void TScriptRunner::error(const QString &text)
{
    MessageBox::Critical(text, m_host.Window());
}

void TScriptRunner::information(const QString &text)
{
    MessageBox::Information(text, m_host.Window());
}

// A program containing a slash is taken as a path and must be an executable file; a bare name such
// as "php" is looked up in the PATH. If neither gives a program, the user is told and the matching
// preferences page opens, so callers just stop on an empty result.
QString TScriptRunner::interpreter(TInterpreterSettings which)
{
    const TSettingsStore &s = m_host.Settings();
    const QString setting = which == DebuggerInterpreter
                                ? s.value(Settings::edt_php_debug_Text)
                                : s.value(Settings::editDebugPathPHPInterpreter_Text);
    const QString program = TPhpCommandBuilder::Program(setting);
    const QString found = program.contains(QLatin1Char('/'))
                              ? (isProgram(program) ? program : QString())
                              : QStandardPaths::findExecutable(program);
    if (found.isEmpty()) {
        error(TfrmConstants::Text(L::lblPHPInterpreterNotFound));
        // The page where that interpreter is named.
        if (IPanelServices *panels = m_host.Services().Panels)
            panels->ShowPreferences({which == DebuggerInterpreter ? QStringLiteral("debugger")
                                                                  : QStringLiteral("run")});
    }
    return found;
}

QString TScriptRunner::iniFile(TInterpreterSettings which) const
{
    // The debugger's ini path is used as it stands, while the run's path counts only when its
    // check box is set. Otherwise the result is empty.
    const TSettingsStore &s = m_host.Settings();
    if (which == DebuggerInterpreter)
        return s.value(Settings::edt_php_configuration_Text);
    return s.value(Settings::chkDebugUsePHP_Checked) ? s.value(Settings::editDebugPathIni_Text)
                                                     : QString();
}

QString TScriptRunner::queryPrependFile()
{
    const QString path = m_temp.filePath(QStringLiteral("velmora_query.php"));
    // The script takes no input from the query, so one file in the temporary folder serves every
    // later run with arguments.
    if (!QFileInfo::exists(path)) {
        // QSaveFile puts the file in place on commit. A failed write therefore leaves no partial
        // file for the existence test above to accept next time.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(TPhpCommandBuilder::QueryPrependScript());
        if (!file.commit())
            return {};
    }
    return path;
}

bool TScriptRunner::writeCopy(IHostDocument *doc, const QString &path)
{
    // A failure is reported here, so callers leave without a message of their own.
    if (doc->SaveCopyTo(path))
        return true;
    error(TfrmConstants::Text(L::lblFileSaveError1) + QLatin1Char(' ') + path + QLatin1Char(' ') +
          TfrmConstants::Text(L::lblFileSaveError2));
    return false;
}

void TScriptRunner::PreviewInBrowser(TBrowser browser)
{
    // A run is made with the interpreter of Preferences > Run, as a run with
    // arguments is; the debugger's is for debugging.
    start(ModeRun, RunInterpreter, false, browser);
}

void TScriptRunner::RunScript(bool askArguments, TBrowser browser)
{
    start(ModeRun, RunInterpreter, askArguments, browser);
}

void TScriptRunner::RunWithoutDebugger(bool askArguments)
{
    start(ModeNoDebug, DebuggerInterpreter, askArguments, Internal);
}

void TScriptRunner::PhpSyntaxCheck()
{
    // The check shows the panel at once, its rows once it has ended.
    Panel();
    if (QDockWidget *dock = m_panel.Dock())
        dock->show();
    start(ModeLint, RunInterpreter, false, Internal);
}

// Common path of every command that may need the interpreter. The order matters: the list is
// cleared, the files are planned, the interpreter is found, the arguments are asked for, and the
// copy is written last. Without an active document nothing happens and no signal is sent. The
// other early exits emit Finished although Started has not been emitted, so listeners must accept
// a Finished on its own.
void TScriptRunner::start(TMode mode, TInterpreterSettings which, bool askArguments,
                          TBrowser browser)
{
    IHostDocument *doc = m_host.DocumentHost().ActiveDocument();
    if (!doc)
        return;
    showRows({});
    const TSettingsStore &s = m_host.Settings();
    // A remote document counts as having no local file, since its name is not a path on this
    // machine.
    const QString local = doc->IsRemote() ? QString() : doc->FileName();
    // A new document has no extension to go by: its highlighter decides.
    const QString name = doc->FileName().isEmpty() ? QString() : doc->ShortName();
    const TRunKind kind =
        TRunFiles::KindOf(name, doc->Highlighter(), s.value(Settings::edt_fileext_php_Text),
                          s.value(Settings::edt_fileext_html_Text));
    // Answered before any file is planned, so checking a page that is not PHP creates no working
    // copy.
    if (kind != TRunKind::Php && mode == ModeLint) {
        information(QStringLiteral("No syntax error(s) found!"));
        emit Finished();
        return;
    }
    const TRunPlan plan =
        m_files.Plan(kind, local, doc->ShortName(), doc->IsModified(), m_temp.path());
    // Ownership is recorded before the copy is written, so the early exits below need no cleanup
    // of their own.
    own(doc, {plan.Input, plan.Shown});
    // From here on the kind in the plan decides. A page that is not PHP needs no interpreter: its
    // copy is written if the plan wants one, and show() reads the text from the file because the
    // output passed is empty.
    if (plan.Kind != TRunKind::Php) {
        if (mode == ModeLint) {
            information(QStringLiteral("No syntax error(s) found!"));
        } else if (!plan.WriteCopy || writeCopy(doc, plan.Shown)) {
            show(doc, plan, browser, {});
        }
        emit Finished();
        return;
    }

    const QString program = interpreter(which);
    if (program.isEmpty()) {
        emit Finished();
        return;
    }
    QString query;
    // Asked once the interpreter is known to exist, so nobody types arguments for a run that
    // cannot start, and before the copy is written, so cancelling writes nothing.
    if (askArguments && !Tdlg_arguments::Ask(m_host.Window(), m_host.ArgumentsHistory(), &query)) {
        emit Finished();
        return;
    }
    if (plan.WriteCopy && !writeCopy(doc, plan.Input)) {
        emit Finished();
        return;
    }

    TPhpStartSettings settings;
    settings.Interpreter = program;
    settings.IniPath = iniFile(which);
    settings.ScriptPath = plan.Input;
    settings.QueryText = query;
    // Relative paths in the script are resolved against the folder of the file that is really run,
    // which may be the working copy's.
    settings.WorkingDirectory = QFileInfo(plan.Input).absolutePath();
    settings.QueryPrependFile = query.isEmpty() ? QString() : queryPrependFile();

    // The interpreter is asked what it is ("-v", "-m") on a worker; the window
    // goes on meanwhile, and the run starts with the answer.
    const quint64 ticket = ++m_ticket;
    m_waiting = true;
    emit Started();
    // The document can be closed while the interpreter is being asked. The guarded pointer turns
    // null then, and the short name is copied now so that launch() need not touch the document for
    // it.
    const QPointer<QObject> alive = objectOf(doc);
    const QString shortName = doc->ShortName();
    TPhpProbes::WhenReady(program, this, [=, this](const TPhpProbeResult &) {
        if (ticket != m_ticket)
            return; // stopped, or another start came first
        m_waiting = false;
        launch(mode, browser, plan, settings, alive, shortName);
    });
}

// Second half of a start, run once the interpreter has answered. It returns as soon as the process
// is started; everything that depends on the result happens in the handler connected below.
void TScriptRunner::launch(TMode mode, TBrowser browser, const TRunPlan &plan,
                           TPhpStartSettings settings, QPointer<QObject> alive,
                           const QString &shortName)
{
    // The document was closed during the wait. Started has already been sent, so Finished must
    // follow to close the pair.
    if (!alive) {
        emit Finished();
        return;
    }
    QString profiles;
    QList<TProfileFile> before;
    if (mode == ModeProfile) {
        profiles = ProfilerFolder();
        // ProfilerFolder() has already told the user why there is no folder.
        if (profiles.isEmpty()) {
            emit Finished();
            return;
        }
        settings.ProfilerOutputDir = profiles;
        ProfilingRun = true;
        // The port the listener really uses wins over the one in the preferences. With no
        // ListenerPort function set, or with 0 from it, the preference is used.
        if (const int port = ListenerPort ? ListenerPort() : 0; port > 0)
            settings.ClientPort = port;
        else
            settings.ClientPort = m_host.Settings().value(Settings::up_xdebug_listenport_Position);
        // The listener may not run: the profile is written all the same.
        settings.ConnectTimeoutMs = 200;
        // Has to be read before the process starts: offerProfiles() treats every file missing from
        // this list as written by the run.
        before = listProfiles(profiles);
    }
    TPhpCommand command = mode == ModeLint      ? TPhpCommandBuilder::Lint(settings)
                          : mode == ModeNoDebug ? TPhpCommandBuilder::NoDebug(settings)
                          : mode == ModeProfile ? TPhpCommandBuilder::Profile(settings)
                                                : TPhpCommandBuilder::Run(settings);

    // Messages about the working copy name the document.
    QHash<QString, QString> copies;
    if (plan.Input != plan.Document)
        copies.insert(plan.Input, plan.Document.isEmpty() ? shortName : plan.Document);
    // A document without a file goes by its short name. Jump() relies on this when it compares a
    // row's file name with the active document's short name.
    const QString documentName = plan.Document.isEmpty() ? shortName : plan.Document;
    // No limit unless the user set one (Preferences, Debug).
    const int limitSeconds = m_host.Settings().value(Settings::up_run_timelimit_Position);

    // Each launch gets a new run object. The assignment destroys the previous one, and its signal
    // connection ends with it.
    m_run = std::make_unique<TPhpScriptRun>();
    // The captures are copies, including the one of plan, because the handler runs long after
    // launch() and its caller have returned. An outcome not named in the branches, such as a
    // stopped run, shows nothing but still reaches Finished.
    connect(m_run.get(), &TPhpScriptRun::Finished, this,
            [=, this](TPhpScriptRun::TOutcome outcome, const QByteArray &output) {
                if (outcome == TPhpScriptRun::NotStarted) {
                    error(TfrmConstants::Text(L::lblPHPInterpreterNotFound));
                } else if (outcome == TPhpScriptRun::TimedOut) {
                    error(QStringLiteral("The script was ended after %1 seconds without "
                                         "finishing (the run time limit in the preferences).")
                              .arg(limitSeconds));
                } else if (outcome == TPhpScriptRun::Done) {
                    const QStringList lines = QString::fromUtf8(output).split(QLatin1Char('\n'));
                    const QList<TPhpErrorRow> rows =
                        TPhpErrorParser::Parse(lines, documentName, copies);
                    showRows(rows);
                    if (mode == ModeLint) {
                        // Errors, if there were any, are already listed by showRows(); the message
                        // is for a clean result.
                        if (rows.isEmpty())
                            information(QStringLiteral("No syntax error(s) found!"));
                    } else if (alive) {
                        // The way back from objectOf(): the guarded QObject pointer is cast to the
                        // document interface again, after the test that the document is still
                        // open.
                        IHostDocument *current = dynamic_cast<IHostDocument *>(alive.data());
                        // Warnings and notices leave the page the script wrote; an
                        // error that ended it sends the user to the code.
                        if (browser == Internal && TPhpErrorParser::EndsTheScript(rows))
                            current->ShowCodeView();
                        else
                            show(current, plan, browser, output);
                    }
                    // Outside the test for an open document, so the profile is offered even if the
                    // document was closed during the run.
                    if (mode == ModeProfile)
                        offerProfiles(profiles, before);
                }
                // Cleared for every outcome, and before Finished, so that a slot on that signal
                // already sees the profiler run as over.
                if (mode == ModeProfile)
                    ProfilingRun = false;
                emit Finished();
            });
    // A syntax check has no page to show, so it gets no path for one. A limit of 30 seconds is
    // passed as 30000, and 0 stays 0, which means no limit.
    m_run->Start(command, mode == ModeLint ? QString() : plan.Shown, limitSeconds * 1000);
}

void TScriptRunner::show(IHostDocument *doc, const TRunPlan &plan, TBrowser browser,
                         const QByteArray &output)
{
    // An outside browser opens the file itself, so the output passed in is not used.
    if (browser != Internal) {
        showInBrowser(plan.Shown, browser);
        return;
    }
    // For PHP the page is what the script wrote. For other kinds the file's own text replaces it,
    // and if the file cannot be read the page shows the output, which start() passes as empty.
    QString source = QString::fromUtf8(output);
    if (plan.Kind != TRunKind::Php) {
        QFile file(plan.Shown);
        if (file.open(QIODevice::ReadOnly))
            source = QString::fromUtf8(file.readAll());
    }
    doc->ShowPage(QUrl::fromLocalFile(plan.Shown), source);
}

void TScriptRunner::showInBrowser(const QString &file, TBrowser browser)
{
    const QString program = browserProgram(browser);
    // An empty program means browserProgram() has already told the user, so the message below is
    // left for a program that fails to start.
    if (!program.isEmpty() &&
        !QProcess::startDetached(program, {QUrl::fromLocalFile(file).toString()}))
        error(TfrmConstants::Text(L::lblNoBrowser));
}

QString TScriptRunner::browserProgram(TBrowser browser)
{
    const TSettingsStore &s = m_host.Settings();
    QString program;
    switch (browser) {
    case InternetExplorer:
        program = s.value(Settings::edt_browser_ie_Text);
        break;
    case Chrome:
        program = s.value(Settings::edt_browser_netscape_Text);
        break;
    case Firefox:
        program = s.value(Settings::edt_browser_firefox_Text);
        break;
    case Opera:
        program = s.value(Settings::edt_browser_opera_Text);
        break;
    case Safari:
        program = s.value(Settings::edt_browser_safari_Text);
        break;
    case Internal:
        // The built-in preview has no program, so this empty result comes without a message.
        return {};
    }
    if (isProgram(program))
        return program;
    error(TfrmConstants::Text(L::lblNoBrowser));
    if (IPanelServices *panels = m_host.Services().Panels) {
        panels->ShowPreferences(browser == Opera ? QStringList{QStringLiteral("browsers")}
                                                 : QStringList{});
    }
    return {};
}

// Shows the document through a web server instead of running it. The checks go from the document
// to the root folder to the file's place under that root, and each failure returns to the code
// view with a message. It does not pass through start(), so it emits neither Started nor Finished
// and leaves a run under way alone.
void TScriptRunner::PreviewLocalhost(TBrowser browser)
{
    IHostDocument *doc = m_host.DocumentHost().ActiveDocument();
    if (!doc)
        return;
    const TSettingsStore &s = m_host.Settings();
    const QString mustBeThere =
        QStringLiteral("\r\n\r\n") + TfrmConstants::Text(L::lblFileMustBeInLocalhost);
    const QString notFound = QLatin1Char(' ') + TfrmConstants::Text(L::lblFileSaveError5);
    if (doc->IsModified())
        ++m_previewCounter;
    // A loaded project with its own server settings replaces the preferences.
    const TProjectLocalServer project = LoadedProjectLocalServer(m_host.Services().Projects);
    const bool fromProject = project.UseLocalhost == QLatin1String("1");
    const bool savedLocally = !doc->FileName().isEmpty() && !doc->IsRemote();
    // With project settings the file must exist on this disk, which also rules out remote
    // documents. With the preferences a name is enough here, and a remote document gets its own
    // message in the next test.
    if (fromProject ? !savedLocally || !QFileInfo(doc->FileName()).isFile()
                    : doc->FileName().isEmpty()) {
        doc->ShowCodeView();
        error(TfrmConstants::Text(L::lblFileNotSavedLocalhost));
        return;
    }
    if (doc->IsRemote()) {
        doc->ShowCodeView();
        error(TfrmConstants::Text(L::lblFileSaveError1) + QLatin1Char(' ') + doc->FileName() +
              notFound + mustBeThere);
        return;
    }
    // Root, address and port come from the same source as a set; mixing them could pair one
    // server's address with another's folder.
    const QString root =
        fromProject ? project.LocalPath : s.value(Settings::edt_localserverpath_Text);
    const QString base = fromProject ? project.Localhost : s.value(Settings::edt_serverpath_Text);
    const QString portText = fromProject ? project.Port : s.value(Settings::edt_port_Text);
    if (root.trimmed().isEmpty() || !QFileInfo(root).isDir()) {
        doc->ShowCodeView();
        error(TfrmConstants::Text(L::lblLocalHostNotFound));
        if (fromProject) {
            if (QAction *manager = m_host.Action(QStringLiteral("btnProjectManager")))
                manager->trigger();
        } else if (IPanelServices *panels = m_host.Services().Panels) {
            panels->ShowPreferences({QStringLiteral("debugger")});
        }
        return;
    }
    // The address is formed from the file's place below the root, so a file elsewhere has none.
    if (!TLocalhostAddress::UnderRoot(doc->FileName(), root)) {
        doc->ShowCodeView();
        error(TfrmConstants::Text(L::lblFileSaveError1) + QLatin1Char(' ') + doc->ShortName() +
              notFound + mustBeThere);
        return;
    }
    QString path = doc->FileName();
    if (doc->IsModified()) {
        const QFileInfo info(path);
        // The unsaved text goes into a copy beside the original, which keeps it under the root and
        // keeps relative links working. With the counter at 3, a.php asks for the name ~3~a.php in
        // the same folder, and FreeName() has the last word.
        path = m_files.FreeName(info.absolutePath() + QStringLiteral("/~") +
                                QString::number(m_previewCounter) + QLatin1Char('~') +
                                info.fileName());
        // The copy is registered and tied to the document before it is written, so it is tracked
        // even if the write fails halfway.
        m_files.Register(path);
        own(doc, {path});
        if (!writeCopy(doc, path))
            return;
    }
    QUrl url = TLocalhostAddress::Address(base, portText, root, path);
    if (!url.isValid()) {
        doc->ShowCodeView();
        error(TfrmConstants::Text(L::lblLocalHostNotFound));
        return;
    }
    if (TLocalhostAddress::IsThisMachine(url.host())) {
        const int wanted = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
        TPhpStartSettings php;
        php.Interpreter = s.value(Settings::edt_php_debug_Text);
        QString why;
        const int port = m_server.Serve(php, root, wanted, &why);
        if (port < 0) {
            doc->ShowCodeView();
            error(why);
            return;
        }
        if (port != wanted) {
            // Our own server is loopback only.
            url.setHost(QStringLiteral("127.0.0.1"));
            url.setPort(port);
        }
    }
    if (browser == Internal) {
        doc->ShowLocalhost(url);
        return;
    }
    const QString program = browserProgram(browser);
    if (!program.isEmpty())
        QProcess::startDetached(program, {url.toString()});
    doc->ShowCodeView();
}

void TScriptRunner::Profile(bool askArguments)
{
    start(ModeProfile, DebuggerInterpreter, askArguments, Internal);
}

// Returns an absolute path to a folder that exists, or an empty string after an error message.
// Unless the preferences ask for the settings folder, the interpreter is run to find out, and the
// caller waits for it.
QString TScriptRunner::ProfilerFolder()
{
    const TSettingsStore &s = m_host.Settings();
    QString folder;
    if (s.value(Settings::chk_profiler_configure_Checked)) {
        folder = SettingsFolder + QStringLiteral("/tmp");
    } else {
        // The folder the interpreter's own configuration names (Xdebug 3's
        // output_dir; the system's temporary folder by default).
        TPhpStartSettings ask;
        ask.Interpreter = s.value(Settings::edt_php_debug_Text);
        ask.IniPath = s.value(Settings::edt_php_configuration_Text);
        TPhpCommand command = TPhpCommandBuilder::Run(ask);
        // Everything from "-f" on is cut off and replaced by "-r" with a line of code. Arguments
        // A, B, -f, C become A, B, -r and the code, so the interpreter answers under the same
        // options a run would have.
        command.Arguments =
            command.Arguments.mid(0, command.Arguments.indexOf(QStringLiteral("-f")));
        command.Arguments << QStringLiteral("-r")
                          << QStringLiteral("echo ini_get('xdebug.output_dir');");
        QByteArray out;
        if (TPhpScriptRun::RunAndWait(command, 10000, &out) == TPhpScriptRun::Done)
            folder = QString::fromUtf8(out).trimmed();
        // Without Xdebug, ini_get() gives false and nothing is printed, so the folder is empty
        // here. A relative path is refused too, since it would depend on the working directory.
        if (folder.isEmpty() || !QFileInfo(folder).isAbsolute())
            folder = QDir::tempPath();
    }
    // mkpath() also succeeds for a folder that already exists.
    if (!QDir().mkpath(folder)) {
        error(TfrmConstants::Text(L::lblFileSaveError1) + QLatin1Char(' ') + folder +
              QLatin1Char(' ') + TfrmConstants::Text(L::lblFileSaveError2));
        return {};
    }
    return QDir(folder).absolutePath();
}

QList<TScriptRunner::TProfileFile> TScriptRunner::listProfiles(const QString &folder)
{
    QList<TProfileFile> files;
    // QDir::Time sorts newest first, so with Reversed the oldest file comes first and the newest
    // last.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Time | QDir::Reversed);
    for (const QFileInfo &info : entries)
        files << TProfileFile{info.absoluteFilePath(), info.lastModified()};
    return files;
}

// Finds the profiles a run added by comparing paths. With a and b there before and a, b and c
// there now, c alone is offered.
void TScriptRunner::offerProfiles(const QString &folder, const QList<TProfileFile> &before)
{
    // A file there before the run is never offered, even when rewritten.
    QSet<QString> old;
    for (const TProfileFile &f : before)
        old.insert(f.Path);
    // Both lists are filled in step, so the index chosen from entries is also the index into
    // fresh. A file left out of one must be left out of the other.
    QList<TProfileFile> fresh;
    QList<TfrmSelectProfileSession::TEntry> entries;
    for (const TProfileFile &f : listProfiles(folder)) {
        if (old.contains(f.Path))
            continue;
        fresh << f;
        entries << TfrmSelectProfileSession::TEntry{QFileInfo(f.Path).fileName(), f.Time};
    }
    int index = -1;
    if (!TfrmSelectProfileSession::Select(m_host.Window(), entries, &index))
        return;
    const QString path = fresh.at(index).Path;
    const QString viewer = m_host.Settings().value(Settings::edt_xdebug_viewer_Text);
    // The viewer comes in addition to the built-in window: whether it starts or is missing, the
    // profile is still loaded and shown below.
    if (!viewer.isEmpty()) {
        if (isProgram(viewer))
            QProcess::startDetached(viewer, {path}, folder);
        else
            MessageBox::Warning(TfrmConstants::Text(L::lblWinCacheGrindNotFound) +
                                    QStringLiteral("\r\n\r\n") +
                                    TfrmConstants::Text(L::lblWinCacheGrindNotFound2),
                                m_host.Window());
    }
    TCachegrindProfile profile;
    QString why;
    if (!profile.Load(path, &why)) {
        error(QStringLiteral("The profile %1 could not be read: %2").arg(path, why));
        return;
    }
    auto *window = new TProfileWindow(profile, path, m_host.Window());
    window->OnJump = [this](const QString &file, int line) {
        m_host.DocumentHost().OpenFileAtLine(file, line);
    };
    window->show();
    emit ProfileShown(window);
}

// Opens the ini file of the run settings whether or not the check box that makes runs use it is
// set, unlike iniFile().
void TScriptRunner::OpenPhpIni()
{
    const QString ini = m_host.Settings().value(Settings::editDebugPathIni_Text);
    if (ini.isEmpty() || !QFileInfo(ini).isFile()) {
        error(QStringLiteral("Configuration file php.ini could not found."));
        return;
    }
    m_host.DocumentHost().OpenFileWithHighlighter(ini, QStringLiteral("Blank"));
}

void TScriptRunner::Jump(const TPhpErrorRow &row)
{
    const TPhpErrorPlace place = TPhpErrorParser::PlaceOf(row);
    if (QFileInfo(place.File).isFile()) {
        m_host.DocumentHost().OpenFileAtLine(place.File, place.Line);
        return;
    }
    // A document without a file: its own editor.
    IHostDocument *doc = m_host.DocumentHost().ActiveDocument();
    // The row must belong to the document that is active now, matched by the short name launch()
    // gave it. A row without a positive line has no place to go to.
    if (!doc || doc->ShortName() != row.FileName || place.Line <= 0)
        return;
    doc->ShowCodeView();
    EditorControl *memo = doc->Editor();
    memo->setCaret(std::min(place.Line, memo->lineCount()) - 1, 0);
    memo->SendScintilla(QsciScintillaBase::SCI_VERTICALCENTRECARET);
    memo->setFocus();
}
