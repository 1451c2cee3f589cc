/*
 * Joins the debug server to the main window: it builds the debug panels, menu and toolbar and
 * turns the callbacks of listener and sessions into changes there. DebugRun continues a session or
 * goes on to NewSession, which launches an interpreter that connects back to the listener.
 * OnSessionStart then decides how far the script runs, OnBreak shows where it stopped, and
 * OnStdout hands the output to showOutput. SessionsTag, set in OnSessions, is the count by which
 * commands choose between continuing and starting. Callbacks may arrive whenever the event loop
 * runs, so shutDown clears them before it waits for the listener.
 */
#include "debugger/ui/debugcontroller.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "base/frmconstants.h"
#include "base/settingsstore.h"
#include "debugger/phpcommand.h"
#include "debugger/phpinterpreter.h"
#include "debugger/phpprobe.h"
#include "debugger/ui/dlgarguments.h"
#include "debugger/ui/frmxdebugbreakpoints.h"
#include "debugger/ui/frmxdebugcallstack.h"
#include "debugger/ui/frmxdebugcontextvariables.h"
#include "debugger/ui/frmxdebugdownload.h"
#include "debugger/ui/frmxdebugevaluate.h"
#include "debugger/ui/frmxdebugevaluatetip.h"
#include "debugger/ui/frmxdebugeventlog.h"
#include "debugger/ui/frmxdebugselectfile.h"
#include "debugger/ui/frmxdebugwatches.h"
#include "debugger/ui/scriptrunner.h"
#include "debugger/ui/xdebugsyneditmanager.h"
#include "debugger/vmwebxdebugserver.h"
#include "debugger/xdebugnewsessionthread.h"
#include "panels/api/ipanelservices.h"
#include "platform/ui/editorcontrol.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

using L = TfrmConstants::Label;

namespace {
const QString kMenuDebug = QStringLiteral("MenuItemDebug");
const QString kDebugToolbar = QStringLiteral("tbXdebug");

QString text(L label)
{
    return TfrmConstants::Text(label);
}

// OnSessions uses the state's number as the index here and clamps it to 0 to 5. The order must
// follow the state enumeration, and a seventh name would need a wider clamp.
const char *const kStateNames[] = {"Initializing", "Starting", "Running",
                                   "Break",        "Stopping", "Stopped"};

// Step commands work only on a stopped session.
const char *const kStepActions[] = {"acDebugStepInto", "acDebugStepOver", "acDebugStepOut"};

// One entry of the Debug Windows menu. The dock field has to be the same string that createWindows
// passes to AddDockPanel, because the entry looks its window up by that name.
struct WindowAction
{
    const char *action;
    const char *caption;
    const char *dock;
};
// createActions makes a checkable menu entry from each row, and its check mark follows the dock's
// visibility with no further code.
const WindowAction kWindows[] = {
    {"acDebugWinBreakpoints", "Breakpoints", "frmXdebugBreakpoints"},
    {"acDebugWinCallstack", "Callstack", "frmXdebugCallStack"},
    {"acDebugWinWatches", "Watches", "frmXdebugWatches"},
    {"acDebugWinContextVariables", "Context variables", "frmXdebugContextVariables"},
    {"acDebugWinEvaluate", "Evaluate", "frmXdebugEvaluate"},
    {"acDebugWinEventLog", "Event log", "frmXdebugEventLog"},
};

// A CGI header block: "Name: value" lines up to the first empty line, one of
// them naming the content type. php-cli pages have none.
int headerLines(const QStringList &lines)
{
    static const QRegularExpression field(QStringLiteral("^[A-Za-z0-9-]+:\\s"));
    bool contentType = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.trimmed().isEmpty())
            return i > 0 && contentType ? i : 0;
        if (!field.match(line).hasMatch())
            return 0;
        contentType =
            contentType || line.startsWith(QLatin1String("Content-type"), Qt::CaseInsensitive);
    }
    // Without an empty line the block has no end, so none of the output is treated as a header.
    return 0;
}
} // namespace

// The server is made in the initialiser list because the body reaches the breakpoints and sessions
// through it from its first lines. The windows and actions come before connectEvents, since its
// callbacks use both without testing for them.
TDebugController::TDebugController(IMainWindowHost &host, TScriptRunner *runner)
    : QObject(host.Window())
    , m_host(host)
    , m_runner(runner)
    , m_server(std::make_unique<TVmWebXdebugServer>())
{
    setObjectName(QStringLiteral("DebugController"));
    TXdebugBreakpointList *list = Sessions().Breakpoints();
    list->SetBreakpointImageIndex(14);
    list->SetBreakpointDisabledImageIndex(15);
    list->SetRunMarkImageIndex(16);
    m_marks = new TXdebugSynEditManager(list, this);
    Sessions().SynEditManager = m_marks;
    createWindows();
    createActions();
    connectEvents();
    // Profiler runs connect to this listener, wherever it took its port.
    if (m_runner)
        m_runner->ListenerPort = [this] { return m_server->Thread()->ListeningPort(); };
    // The settings are read at the first showing; the listener starts then.
    host.AddStepHandler(TMainFormStep::ShowPanels, [this] {
        // The views are emptied and the step commands turned off before the listener starts, so
        // that nothing a first session fills in is wiped again.
        ClearDebuggerViews();
        if (m_host.Settings().value(Settings::chkxDebugServer_Checked))
            StartServer();
    });
    // After the preferences' OK the listener moves to the address the
    // remote-engine switch asks for and to the listen port. (The exception
    // classes are handed in by the preferences, SetBreakOnExceptions.)
    connect(host.Action(QStringLiteral("actSetCodeManagerCompletionOptions")), &QAction::triggered,
            this, [this] {
                // Only a running listener is moved. One that is stopped reads the same settings in
                // StartServer or RestartServer, so it must not be started from here.
                TXdebugServerThread *thread = m_server->Thread();
                const int port = m_host.Settings().value(Settings::up_xdebug_listenport_Position);
                if (thread->Running() &&
                    (thread->Address() != listenAddress() || thread->Port() != port))
                    RestartServer();
            });
    host.AddStepHandler(TMainFormStep::CloseProject, [this] {
        if (Sessions().SessionCount() > 0)
            Sessions().StopAll();
    });
    // The listener ends while the window is still whole: ending it runs the
    // event loop, which must not reach windows half taken down.
    host.AddStepHandler(TMainFormStep::DestroyEnd, [this] { shutDown(); });
}

// Runs at the DestroyEnd step and again from the destructor, so each step here has to bear being
// done twice. The callbacks go first: the wait at the end processes events, and a late one would
// otherwise reach windows that are being taken down.
void TDebugController::shutDown()
{
    Sessions().SynEditManager = nullptr;
    Sessions().ClearEvents();
    TXdebugServerThread *thread = m_server->Thread();
    thread->OnFatalError = nullptr;
    thread->OnListenFailed = nullptr;
    thread->OnServerStart = nullptr;
    thread->OnServerStop = nullptr;
    // A restart still pending would start the listener again behind our back.
    thread->StopWithoutRestart();
    TXDebugNewSessionThread::AbortAll();
    TPhpProbes::AbortAll();
    QElapsedTimer waited;
    waited.start();
    // Events have to be processed while waiting, because the listener's end may itself depend on
    // them. The limit of 10000 ms keeps closing the program from hanging on a listener that does
    // not become idle.
    while (!thread->Idle() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TDebugController::~TDebugController()
{
    // The runner holds a lambda with a pointer to this controller, so it must be dropped before
    // the server it asks for the port is gone.
    if (m_runner)
        m_runner->ListenerPort = nullptr;
    shutDown();
    m_server.reset();
    // The pages stay on disk until now because a document may still be showing one. The set holds
    // only paths that showOutput has written itself, so no file of the user's is deleted.
    for (const QString &page : std::as_const(m_outputPages))
        QFile::remove(page);
}

TXdebugSessions &TDebugController::Sessions()
{
    return *m_server->Sessions();
}

QAction *TDebugController::action(const char *name) const
{
    return m_host.Action(QLatin1String(name));
}

// Bit i of the mask stands for the exception class numbered i: a mask of 5, binary 101, turns on
// classes 0 and 2. Bits from XdebugBreakExceptionCount upwards are not looked at. The result
// replaces the earlier choice as a whole.
void TDebugController::SetBreakOnExceptions(uint32_t exceptions)
{
    TXdebugBreakpointList::BreakExceptions on;
    for (int i = 0; i < XdebugBreakExceptionCount; ++i)
        if ((exceptions >> i) & 1u)
            on << TXdebugBreakException(i);
    Sessions().Breakpoints()->SetBreakOnExceptions(on);
}

// The status bar labels are made only if the host's window is a QMainWindow, which is why the
// callbacks test PanelDebug and PanelListener before using them. The dock panels are made in any
// case and are used without a test.
void TDebugController::createWindows()
{
    TXdebugSessions &sessions = Sessions();
    CallStack = new TfrmXdebugCallStack;
    BreakpointsWindow = new TfrmXdebugBreakpoints(sessions.Breakpoints());
    Watches = new TfrmXdebugWatches(sessions.Watches());
    EvaluateWindow = new TfrmXdebugEvaluate(&sessions);
    ContextVariables = new TfrmXdebugContextVariables(sessions.Watches());
    EventLog = new TfrmXdebugEventLog;
    // The third argument is false: a jump from a list marks the line and enters the Back and
    // Forward history, but leaves the execution mark where it is.
    const auto jump = [this](const QString &file, int line) {
        ShowFileAtLine(file, line, false, QString());
    };
    CallStack->OnJump = jump;
    BreakpointsWindow->OnJump = jump;
    m_host.AddDockPanel(QStringLiteral("frmXdebugBreakpoints"), QStringLiteral("Breakpoints"),
                        BreakpointsWindow);
    m_host.AddDockPanel(QStringLiteral("frmXdebugCallStack"), QStringLiteral("Call Stack"),
                        CallStack);
    m_host.AddDockPanel(QStringLiteral("frmXdebugEvaluate"), QStringLiteral("Evaluate"),
                        EvaluateWindow);
    m_host.AddDockPanel(QStringLiteral("frmXdebugWatches"), QStringLiteral("Watches"), Watches);
    m_host.AddDockPanel(QStringLiteral("frmXdebugContextVariables"),
                        QStringLiteral("Context Variables"), ContextVariables);
    m_host.AddDockPanel(QStringLiteral("frmXdebugEventLog"), QStringLiteral("Event Log"), EventLog);
    if (auto *main = qobject_cast<QMainWindow *>(m_host.Window())) {
        PanelDebug = new QLabel(QStringLiteral("debugging..."), main->statusBar());
        PanelDebug->setObjectName(QStringLiteral("PanelDebug"));
        main->statusBar()->addPermanentWidget(PanelDebug);
        PanelDebug->hide();
        PanelListener = new QLabel(main->statusBar());
        PanelListener->setObjectName(QStringLiteral("PanelListener"));
        // The link to the preferences needs rich text. Whatever else is put into this label must
        // therefore be escaped, as listenFailed does.
        PanelListener->setTextFormat(Qt::RichText);
        PanelListener->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                               Qt::LinksAccessibleByKeyboard);
        connect(PanelListener, &QLabel::linkActivated, this, [this] {
            if (IPanelServices *panels = m_host.Services().Panels)
                panels->ShowPreferences({QStringLiteral("debugger")});
        });
        main->statusBar()->addPermanentWidget(PanelListener);
        PanelListener->hide();
    }
}

// Actions are found again by name through action(), so a name given here must match its uses in
// connectEvents, the toolbar list and ClearDebuggerViews. The actions have to exist before the
// toolbar is filled at the end.
void TDebugController::createActions()
{
    IMainWindowHost &h = m_host;
    h.Menu(kMenuDebug, QStringLiteral("De&bug"));
    const auto add = [&h](const char *name, const QString &caption, QKeySequence key,
                          std::function<void()> run) {
        return h.AddAction(kMenuDebug, QLatin1String(name), caption, key, std::move(run));
    };
    // Captioned "Debug" beside "Run" (the run in the browser); its hint says Run.
    QAction *run = add("acDebugRun", QStringLiteral("Debug"), QKeySequence(Qt::Key_F9),
                       [this] { DebugRun(false); });
    add("acDebugXParameters", QStringLiteral("Debug with Parameters..."), {},
        [this] { DebugRun(true); });
    h.Menu(kMenuDebug)->addSeparator();
    add("acDebugStepInto", QStringLiteral("Step into"), QKeySequence(Qt::Key_F7),
        [this] { Sessions().StepInto(); });
    add("acDebugStepOver", QStringLiteral("Step over"), QKeySequence(Qt::Key_F8),
        [this] { Sessions().StepOver(); });
    add("acDebugStepOut", QStringLiteral("Run until return"), QKeySequence(Qt::SHIFT | Qt::Key_F8),
        [this] { Sessions().StepOut(); });
    add("acDebugRunToCursor", QStringLiteral("Run to cursor"), QKeySequence(Qt::Key_F4),
        [this] { RunToCursor(); });
    add("acDebugStop", QStringLiteral("Terminate"), QKeySequence(Qt::CTRL | Qt::Key_F2),
        [this] { Sessions().Stop(); });
    h.Menu(kMenuDebug)->addSeparator();
    add("acDebugToggleBreakpoint", QStringLiteral("Toggle breakpoint"), QKeySequence(Qt::Key_F5),
        [this] { ToggleBreakpointAtCaret(); });
    add("acDebugAddWatch", text(L::lblAddWatchCaption), QKeySequence(Qt::CTRL | Qt::Key_F5),
        [this] { AddWatch(); });
    add("acDebugShowExecutionPoint", QStringLiteral("Show execution point"), {},
        [this] { ShowExecutionPoint(); });
    h.Menu(kMenuDebug)->addSeparator();

    SessionsMenu = h.Menu(kMenuDebug)->addMenu(QStringLiteral("Sessions"));
    SessionsMenu->setObjectName(QStringLiteral("TBSessionsContainer"));
    QAction *newSession =
        h.AddAction(QString(), QStringLiteral("acDebugNewSession"),
                    QStringLiteral("Start new session"), {}, [this] { NewSession(false); });
    h.Menu(kMenuDebug)->addAction(newSession);
    h.AddAction(QString(), QStringLiteral("acDebugNewSessionParameter"), QString(), {},
                [this] { NewSession(true); });
    add("acDebugServerStart", QStringLiteral("Start server"), {}, [this] { StartServer(); });
    // Stop and Restart begin disabled. OnServerStart turns them on once the listener has really
    // started, and not already when a start is asked for.
    add("acDebugServerStop", QStringLiteral("Stop server"), {}, [this] {
        StopServer();
    })->setEnabled(false);
    add("acDebugServerRestart", QStringLiteral("Restart server"), {}, [this] {
        // The menu looks the same before and after: the status bar says it is done.
        m_announceListener = true;
        RestartServer();
    })->setEnabled(false);

    QMenu *windows = h.Menu(kMenuDebug)->addMenu(QStringLiteral("Debug Windows"));
    windows->setObjectName(QStringLiteral("MenuItemDebugWindows"));
    QList<QAction *> windowActions;
    for (const WindowAction &w : kWindows) {
        const QString dock = QLatin1String(w.dock);
        QAction *a = h.AddAction(QString(), QLatin1String(w.action), QLatin1String(w.caption), {},
                                 [this, dock] {
                                     auto *main = m_host.Window();
                                     // The dock is looked up at each use and not kept, so an entry
                                     // whose dock does not exist simply does nothing. raise is
                                     // needed beside show because a dock that shares its place
                                     // with others as a tab can be visible and still lie behind
                                     // them.
                                     if (auto *d = main->findChild<QDockWidget *>(dock)) {
                                         d->show();
                                         d->raise();
                                     }
                                 });
        a->setCheckable(true);
        // The dock's name travels with the action, so the menu's aboutToShow handler can find the
        // window that belongs to each entry.
        a->setProperty("velmoraDebugDock", dock);
        windows->addAction(a);
        windowActions << a;
    }
    // The check marks are set just before the menu opens. That covers docks closed by their own
    // button, and it corrects the toggling that Qt does when a checkable entry is clicked.
    connect(windows, &QMenu::aboutToShow, this, [this, windowActions] {
        for (QAction *a : windowActions) {
            auto *d = m_host.Window()->findChild<QDockWidget *>(
                a->property("velmoraDebugDock").toString());
            a->setChecked(d && d->isVisible());
        }
    });

    // A debug run starts from the active document, which has the line a breakpoint,
    // the cursor or a new session act on; a running session continues without one.
    h.AddCommandStateHandler([this] {
        IHostDocument *doc = m_host.DocumentHost().ActiveDocument();
        // With a session under way DebugRun only continues it, so Run stays enabled without a
        // document.
        action("acDebugRun")->setEnabled(doc != nullptr || SessionsTag > 0);
        for (const char *name : {"acDebugXParameters", "acDebugRunToCursor",
                                 "acDebugToggleBreakpoint", "acDebugAddWatch"})
            action(name)->setEnabled(doc != nullptr);
        const QString file = doc ? doc->FileName() : QString();
        // A local document must exist on disk, since the interpreter is given its path. Remote
        // documents are let through without that test.
        action("acDebugNewSession")
            ->setEnabled(doc && (doc->IsRemote() || (!file.isEmpty() && QFileInfo::exists(file))));
    });

    h.Toolbar(kDebugToolbar, QStringLiteral("Debug"));
    for (const char *name : {"acDebugRun", "acDebugStepInto", "acDebugStepOver", "acDebugStepOut",
                             "acDebugStop", "acDebugToggleBreakpoint", "acDebugAddWatch"})
        h.AddToolbarButton(kDebugToolbar, action(name));
    run->setToolTip(text(L::lblXdebugRun));
}

void TDebugController::connectEvents()
{
    TXdebugServerThread *thread = m_server->Thread();
    thread->OnServerStart = [this](QObject *) {
        // A successful start clears the recorded failure. DebugRun refuses to start an interpreter
        // as long as ListenFailedPort is above 0.
        ListenFailedPort = 0;
        ListenFailedWhy.clear();
        if (PanelListener)
            PanelListener->hide();
        action("acDebugServerStart")->setEnabled(false);
        action("acDebugServerStop")->setEnabled(true);
        action("acDebugServerRestart")->setEnabled(true);
        EventLog->AddLine(text(L::lblXdebug2));
        if (m_announceListener)
            m_host.ShowStatusText(text(L::lblXdebug2) + QStringLiteral(" (port %1)").arg(
                                                            m_server->Thread()->ListeningPort()));
        // Cleared at any start, announced or not, so that only a restart chosen from the menu is
        // told in the status bar.
        m_announceListener = false;
    };
    thread->OnServerStop = [this](QObject *) {
        action("acDebugServerStart")->setEnabled(true);
        action("acDebugServerStop")->setEnabled(false);
        action("acDebugServerRestart")->setEnabled(false);
        EventLog->AddLine(text(L::lblXdebug3));
    };
    thread->OnFatalError = [this, thread](QObject *sender, const QString &message) {
        const QString line = text(L::lblXdebug1) + message;
        EventLog->AddLine(line);
        // An engine dropped for a fault of its own (a broken packet, one that never ends, a
        // bad init packet) is told where the user looks too: the log may not be shown. The
        // listener's own failures have their place in the status bar already.
        if (sender != thread)
            m_host.ShowStatusText(
                QString(line).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    };
    thread->OnListenFailed = [this](int port, const QString &why) { listenFailed(port, why); };

    TXdebugSessions &s = Sessions();
    s.OnSessionStart = [this](QObject *, const QString &name, const QString &uri,
                              QObject *&userData) {
        // The session belongs to the document it started in: its output page goes there,
        // whichever document is active when the script ends.
        if (IHostDocument *doc = m_host.DocumentHost().ActiveDocument()) {
            doc->ShowCodeView();
            userData = doc->Editor();
        }
        EventLog->AddLine(text(L::lblXdebugSession) + QStringLiteral(" \"") + name +
                          QStringLiteral("\" ") + text(L::lblXdebugSession3) + QLatin1Char(' ') +
                          uri);
        // The first case that fits decides how the script goes on: a pending run to the cursor, a
        // profiling run, the first-line question, or a plain run. The pending flag is cleared only
        // after RunToCursor, because that method tests it and would otherwise start another
        // session while SessionsTag is still 0.
        if (RunToCursorPending) {
            RunToCursor();
            RunToCursorPending = false;
        } else if (m_runner && m_runner->ProfilingRun) {
            // A profile measures the whole run; it does not wait on the first line.
            Sessions().Run(-1);
        } else if (m_host.Settings().value(Settings::chkxDebugBreakFirstLine_Checked)) {
            const QString path = FileUriToPath(uri);
            if (HasBreakpointInFile(path) ||
                MessageBox::Show(QMessageBox::Question,
                                 QStringLiteral("Do you want to break on first line?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton,
                                 m_host.Window(), QStringLiteral("Run")) != QMessageBox::Yes)
                Sessions().Run(-1);
            else
                Sessions().BreakDelayed(Sessions().ActiveSessionId(), nullptr, path, 1, {}, {});
        } else {
            Sessions().Run(-1);
        }
        // A count of exactly 1 means that this is the first session, so the captions change from
        // Debug to Continue here. OnSessionEnd changes them back when the last session has gone.
        if (Sessions().SessionCount() == 1) {
            QAction *run = action("acDebugRun");
            run->setText(text(L::lblXdebugContinue));
            run->setToolTip(text(L::lblXdebugContinue));
            if (PanelDebug)
                PanelDebug->show();
        }
    };
    s.OnBreak = [this](int sessionId, QObject *, const QString &file, int line,
                       const QString &exceptionType, const QString &exceptionMessage) {
        // Time at a break is the user's, not the profiled run's.
        if (m_runner && m_runner->ProfilingRun)
            m_runner->SetAtBreak(true);
        EventLog->AddLine(text(L::lblXdebug4) + QLatin1Char(' ') + file + QLatin1Char(' ') +
                          text(L::lblXdebug5) + QLatin1Char(' ') + text(L::lblXdebug6) +
                          QLatin1Char(' ') + QString::number(line));
        m_host.Window()->activateWindow();
        // The source is looked for in this order: a local file, an open document, a document
        // picked by the user, and the text held by the engine. An empty name after these steps
        // means that nothing was shown, and the recorded execution point is then left as it was.
        QString name = file;
        if (QFileInfo(name).isFile()) {
            ShowFileAtLine(name, line, true, QString());
        } else {
            QStringList names;
            // On success name is changed to the open document's own file name. Otherwise names
            // holds the open documents, which the selection dialog below is given to offer.
            bool found = FindDebuggerDocument(name, names);
            if (!found) {
                // When the user cancels, the session runs on. It would otherwise wait at a break
                // for which no source is shown.
                if (!TfrmXdebugSelectFile::Execute(m_host.Window(), file, names, name)) {
                    Sessions().Run(sessionId);
                    name.clear();
                    found = false;
                } else {
                    found = true;
                }
            }
            if (found) {
                // An accepted dialog can leave name empty. That is the case in which the source is
                // fetched from the engine through the download dialog.
                if (!name.isEmpty()) {
                    ShowFileAtLine(name, line, true, QString());
                } else {
                    QString source;
                    if (!TfrmXdebugDownload::Execute(m_host.Window(), sessionId, &Sessions(),
                                                     source, file)) {
                        Sessions().Run(sessionId);
                        return;
                    }
                    name = QStringLiteral("Xdebug://") + file;
                    ShowFileAtLine(name, line, true, source);
                }
                // The document remembers the engine's name for its file. The next break there is
                // matched by the second pass of FindDebuggerDocument without a question, and
                // breakpoints toggled in this document are stored under that name.
                if (IHostDocument *doc = m_host.DocumentHost().ActiveDocument())
                    doc->SetDebuggerFileName(file);
            } else {
                name.clear();
            }
        }
        if (!name.isEmpty()) {
            // Kept for ShowExecutionPoint, so the user can come back to this line after looking
            // elsewhere. ClearDebuggerViews empties both values when the list of sessions changes.
            ExecutionFile = name;
            ExecutionLine = line;
            action("acDebugShowExecutionPoint")->setEnabled(true);
        }
        if (!exceptionType.isEmpty()) {
            // An exception whose message speaks of a version mismatch does not stop the user: it
            // is neither logged nor shown in a box, and the script goes on.
            if (exceptionMessage.contains(QLatin1String("version mismatch"))) {
                Sessions().Run(-1);
            } else {
                EventLog->AddLine(exceptionType + QStringLiteral(": ") + exceptionMessage);
                MessageBox::Warning(exceptionType + QStringLiteral("\r\n\r\n") + exceptionMessage,
                                    m_host.Window());
            }
        }
        // The count is read afresh, because the session may have ended while one of the boxes
        // above was open.
        if (PanelDebug)
            PanelDebug->setVisible(Sessions().SessionCount() > 0);
    };
    s.OnSessions = [this](QObject *, const TXdebugSessionsList &sessions, int activeId) {
        ClearDebuggerViews();
        // This has to come after ClearDebuggerViews, which may put the "no active session" entry
        // into an empty menu. Left in place, that entry would stand beside the real sessions.
        SessionsMenu->clear();
        // The new count must be set before CommandStatesChanged is called, since the command state
        // handler reads it to decide whether Run is enabled.
        SessionsTag = int(sessions.size());
        for (const char *name : kStepActions)
            action(name)->setEnabled(SessionsTag > 0);
        action("acDebugStop")->setEnabled(SessionsTag > 0);
        m_host.CommandStatesChanged();
        if (sessions.isEmpty()) {
            SessionsMenu->addAction(text(L::lblXdebugNoActiveSession))->setEnabled(false);
            return;
        }
        for (const TXdebugSessionItem &item : sessions) {
            // The state comes from the engine's side as an enumeration value; the clamp keeps it
            // inside the six names of kStateNames.
            const int state = std::clamp(int(item.State), 0, 5);
            QAction *a = SessionsMenu->addAction(
                QStringLiteral("%1 [%2]").arg(item.Name, QLatin1String(kStateNames[state])));
            // The id is copied, because the list behind item no longer exists when the entry is
            // clicked.
            const int id = item.Id;
            connect(a, &QAction::triggered, this, [this, id] { Sessions().SetActiveSession(id); });
            if (id == activeId) {
                a->setCheckable(true);
                a->setChecked(true);
                QFont bold = a->font();
                bold.setBold(true);
                a->setFont(bold);
                SessionsMenu->setDefaultAction(a);
            }
        }
    };
    s.OnSessionEnd = [this](QObject *, const QString &name) {
        // A session can end while it stands at a break, with no OnContinue in between, so the
        // break state is lifted here too.
        if (m_runner)
            m_runner->SetAtBreak(false);
        EventLog->AddLine(text(L::lblXdebugSession) + QStringLiteral(" \"") + name +
                          QStringLiteral("\" ") + text(L::lblXdebugSession2));
        const bool left = Sessions().SessionCount() > 0;
        if (!left) {
            QAction *run = action("acDebugRun");
            run->setText(QStringLiteral("Debug"));
            run->setToolTip(text(L::lblXdebugRun));
        }
        if (PanelDebug)
            PanelDebug->setVisible(left);
    };
    s.OnContinue = [this](QObject *) {
        if (m_runner)
            m_runner->SetAtBreak(false);
        // While the script runs there is no line to step from. OnSessions enables the step
        // commands again when sessions exist, and OnBreak does so for the execution point.
        // Terminate is left enabled, so a running script can still be ended.
        for (const char *name : kStepActions)
            action(name)->setEnabled(false);
        action("acDebugShowExecutionPoint")->setEnabled(false);
    };
    s.OnCallStack = [this](QObject *, const TXMLResponseStackType &stack) {
        CallStack->Fill(&stack);
    };
    s.OnContextNames = [this](QObject *, const TXMLResponseContextNamesType &names) {
        ContextVariables->SetContextNames(&names);
    };
    s.OnContext = [this](QObject *, const TXMLResponseContextType &context) {
        ContextVariables->AddContext(context);
    };
    s.OnWatches = [this](QObject *, const TXMLPropertyType &property) {
        // A null property stands for the whole list, which is then filled anew; any other property
        // updates a single watch.
        if (property.IsNull())
            Watches->Fill();
        else
            Watches->UpdateWatch(property);
    };
    s.OnEvaluate = [this](QObject *, int transactionId, const TXMLPropertyType &property) {
        // Answers arrive some time after the request and are matched by transaction id. One that
        // belongs to neither the window nor the tip, for example because a newer request has
        // replaced its id, is dropped.
        if (transactionId == EvaluateWindow->TransactionId)
            EvaluateWindow->ShowResult(property);
        else if (EvaluateTip && transactionId == EvaluateTip->TransactionId)
            EvaluateTip->ShowResult(property);
    };
    s.OnBreakpoints = [this](TXdebugBreakpointList *, TXdebugBreakpoint *breakpoint,
                             TXdebugListEventType) {
        // Without a breakpoint the change concerns the list as a whole, and only the window is
        // refilled. With one, the marks are redrawn in its document if that is open; a file that
        // is not open has no marks to correct.
        if (breakpoint) {
            if (IHostDocument *doc = documentOf(breakpoint->Filename())) {
                ApplyBreakpointMarks(doc->Editor(), doc->FileName());
                doc->UpdateBreakpointList();
            }
        }
        BreakpointsWindow->Fill();
    };
    // No session is turned away here. Which machines can connect at all is settled earlier, by the
    // address that listenAddress chooses.
    s.OnCanAccept = [](QObject *, const QString &, bool &accept) { accept = true; };
    s.OnStdout = [this](QObject *userData, const QString &, const QString &stream, bool done) {
        // Output that comes before done is set is passed over; the page is built from the stream
        // that arrives together with it.
        if (done && m_host.Settings().value(Settings::chkxDebugShowOutput_Checked))
            showOutput(userData, stream);
    };
}

// Called before the listener starts and again at each change of the sessions, so it must work with
// no session and before the tip window exists. SessionsTag still holds the previous count when
// OnSessions calls it.
void TDebugController::ClearDebuggerViews()
{
    CallStack->Fill(nullptr);
    ContextVariables->SetContextNames(nullptr);
    EvaluateWindow->Clear();
    Watches->Fill();
    if (EvaluateTip)
        EvaluateTip->Reset();
    action("acDebugShowExecutionPoint")->setEnabled(false);
    ExecutionFile.clear();
    ExecutionLine = 0;
    // The entry is added only to an empty menu; otherwise each further call would add one more.
    if (SessionsMenu->isEmpty() && SessionsTag == 0)
        SessionsMenu->addAction(text(L::lblXdebugNoActiveSession))->setEnabled(false);
    // This only turns commands off. Turning them on is left to OnSessions, which knows the new
    // count.
    if (SessionsTag == 0)
        for (const char *name :
             {"acDebugStepInto", "acDebugStepOver", "acDebugStepOut", "acDebugStop"})
            action(name)->setEnabled(false);
}

// file goes in as the engine's name and comes back as the open document's. A document
// /home/u/a.php that remembers /srv/a.php turns "/srv/a.php" into "/home/u/a.php". On false file
// is unchanged and names lists all open documents.
bool TDebugController::FindDebuggerDocument(QString &file, QStringList &names)
{
    const QList<IHostDocument *> docs = m_host.DocumentHost().Documents();
    for (IHostDocument *doc : docs) {
        if (doc->FileName() == file) {
            file = doc->FileName();
            return true;
        }
        names << doc->FileName();
    }
    // A second pass, so that a document whose own name fits wins over one that merely remembers
    // the name from an earlier break.
    for (IHostDocument *doc : docs) {
        if (doc->DebuggerFileName() == file) {
            file = doc->FileName();
            return true;
        }
    }
    return false;
}

bool TDebugController::HasBreakpointInFile(const QString &file) const
{
    // The names are compared exactly, so file must have the form in which breakpoints are stored.
    // OnSessionStart converts the engine's URI to a path for this reason.
    TXdebugBreakpointList *list = m_server->Sessions()->Breakpoints();
    for (int i = 0; i < list->Count(); ++i)
        if (list->Items(i)->Filename() == file)
            return true;
    return false;
}

QString TDebugController::interpreterProgram() const
{
    // An empty setting means the "php" on the search path.
    const QString program =
        TPhpCommandBuilder::Program(m_host.Settings().value(Settings::edt_php_debug_Text));
    // A program with a slash, such as /opt/php/bin/php, must be an executable file itself; a bare
    // name is looked up on the search path. Either way an empty result means that nothing can be
    // started, and callers test for that.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? program : QString();
    }
    return QStandardPaths::findExecutable(program);
}

QString TDebugController::listenFailedText() const
{
    // The reason is filled in last, so a "%1" that happens to occur in it is not taken for a place
    // marker.
    return QStringLiteral("The debugger cannot listen on port %1: %2")
        .arg(ListenFailedPort)
        .arg(ListenFailedWhy);
}

void TDebugController::listenFailed(int port, const QString &why)
{
    // Both values stay set until a start succeeds. DebugRun reads them to explain why it will not
    // launch an interpreter.
    ListenFailedPort = port;
    ListenFailedWhy = why;
    // No box: at start-up the window and its documents stay the user's, and the
    // keys typed go where they were meant to. The event log has the line already
    // (the listener's fatal error); the status bar keeps it in sight, with the way
    // to another port.
    if (PanelListener) {
        // The reason is plain text from outside and the label shows rich text. Escaping keeps a
        // "<" in the message from being read as markup, while the link after it is added
        // unescaped.
        PanelListener->setText(listenFailedText().toHtmlEscaped() +
                               QStringLiteral(". <a href=\"port\">Choose another port...</a>"));
        PanelListener->show();
    }
}

// The obstacles are tested one by one and the first one ends the call: no usable port, no
// interpreter, no document, a remote document, an unsaved one, a modified one. Only what passes
// them all reaches start. Without parameters, a session under way is continued before any of these
// tests.
void TDebugController::DebugRun(bool withParameters)
{
    if (!withParameters && SessionsTag > 0) {
        Sessions().Run(-1);
        return;
    }
    QWidget *window = m_host.Window();
    // An engine started now would connect to whatever holds the port.
    if (ListenFailedPort > 0) {
        const auto answer = MessageBox::Show(
            QMessageBox::Question,
            listenFailedText() + QStringLiteral(".\r\n\r\nOpen the preferences to choose "
                                                "another listen port?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, window);
        if (answer == QMessageBox::Yes)
            if (IPanelServices *panels = m_host.Services().Panels)
                panels->ShowPreferences({QStringLiteral("debugger")});
        return;
    }
    // Tested before the questions about saving, so the user does not answer them for a run that
    // cannot start. NewSession tests again because it has a menu entry of its own.
    if (interpreterProgram().isEmpty()) {
        MessageBox::Critical(text(L::lblPHPInterpreterNotFound), window);
        if (IPanelServices *panels = m_host.Services().Panels)
            panels->ShowPreferences({QStringLiteral("debugger")});
        return;
    }
    IHostDocument *doc = m_host.DocumentHost().ActiveDocument();
    if (!doc)
        return;
    doc->ShowCodeView();
    const QString shortName = doc->ShortName();
    // NewSession hands the document's file name to an interpreter on this machine, so a document
    // that lives elsewhere ends here with a message.
    if (doc->IsRemote()) {
        MessageBox::Critical(text(L::lblDebugStart) + QLatin1Char(' ') + shortName +
                                 QLatin1Char(' ') + text(L::lblDebugStart2),
                             window);
        return;
    }
    // The count is looked at once more, because a session may have begun while a question or the
    // saving held this call up.
    const auto start = [this, withParameters] {
        if (SessionsTag > 0)
            Sessions().Run(-1);
        else
            NewSession(withParameters);
    };
    if (doc->FileName().isEmpty() || !QFileInfo::exists(doc->FileName())) {
        const auto answer =
            MessageBox::Show(QMessageBox::Critical,
                             text(L::lblDebugStart) + QLatin1Char(' ') + shortName +
                                 QLatin1Char(' ') + text(L::lblDebugStart5),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, window);
        if (answer != QMessageBox::Yes)
            return;
        // Saving a document without a file can run the event loop for its dialog, and this
        // controller may be gone afterwards. The old doc pointer is not used again either: the
        // active document is fetched anew, and its file on disk shows whether the save succeeded.
        QPointer<QObject> guard(this);
        doc->Save();
        IHostDocument *now = m_host.DocumentHost().ActiveDocument();
        if (guard && now && !now->FileName().isEmpty() && QFileInfo::exists(now->FileName()))
            start();
        return;
    }
    if (doc->IsModified()) {
        const auto answer =
            MessageBox::Show(QMessageBox::Warning,
                             text(L::lblDebugStart3) + QLatin1Char(' ') + shortName +
                                 QLatin1Char(' ') + text(L::lblDebugStart4),
                             QMessageBox::Yes | QMessageBox::Cancel | QMessageBox::Ignore,
                             QMessageBox::NoButton, window);
        // Yes starts only if the save succeeds. Ignore runs the file as it is on disk, whose lines
        // may differ from those in the editor. Cancel, or closing the box, starts nothing.
        if (answer == QMessageBox::Yes) {
            if (doc->Save())
                start();
        } else if (answer == QMessageBox::Ignore) {
            start();
        }
        return;
    }
    start();
}

void TDebugController::NewSession(bool withParameters)
{
    // Cleared first, so that a run to the cursor whose session never came does not affect this
    // one. RunToCursor relies on this and sets the flag after its call.
    RunToCursorPending = false;
    IHostDocument *doc = m_host.DocumentHost().ActiveDocument();
    if (!doc || doc->FileName().isEmpty())
        return;
    TXdebugLaunchSettings launch;
    if (withParameters) {
        // Holds the line as typed. splitCommand divides it at spaces outside quotes, so a "b c"
        // gives two arguments: a, and b c.
        QString arguments;
        if (!Tdlg_arguments::Ask(m_host.Window(), m_host.ArgumentsHistory(), &arguments))
            return;
        // The command line's arguments are the script's; no shell reads them.
        launch.ScriptArguments = QProcess::splitCommand(arguments);
    }
    launch.PhpPath = interpreterProgram();
    if (launch.PhpPath.isEmpty()) {
        MessageBox::Critical(text(L::lblPHPInterpreterNotFound), m_host.Window());
        return;
    }
    const QString ini = m_host.Settings().value(Settings::edt_php_configuration_Text);
    // A configured path that is not an existing file is left out, and the launch goes on with
    // IniPath unset.
    if (!ini.isEmpty() && QFileInfo(ini).isFile())
        launch.IniPath = ini;
    launch.ScriptPath = doc->FileName();
    // The port in use can differ from the one asked for, and the engine must connect to the real
    // one. ListenPort serves only while the listener has no port yet.
    const int listening = m_server->Thread()->ListeningPort();
    launch.ClientPort = listening > 0 ? listening : m_server->ListenPort();
    // The failure is reported after this call has returned, when the controller may have been
    // destroyed. The QPointer is null by then, and the report is dropped.
    QPointer<TDebugController> self(this);
    TXDebugNewSessionThread::Launch(launch,
                                    [self](const QString &file, int line, const QString &message) {
                                        if (self)
                                            self->NewSessionFailed(file, line, message);
                                    });
}

void TDebugController::NewSessionFailed(const QString &file, int line, const QString &message)
{
    MessageBox::Show(QMessageBox::Critical,
                     QStringLiteral("Velmora 8 is unable to start PHP and Xdebug!") +
                         QStringLiteral("\r\n\r\nOutput:\r\n") + message,
                     QMessageBox::Ok, QMessageBox::NoButton, m_host.Window(),
                     QStringLiteral("Xdebug"));
    // If the output names a place in a script, that line is opened after the box is closed. As a
    // plain jump it can be undone with Back.
    if (!file.isEmpty())
        ShowFileAtLine(file, line, false, QString());
}

void TDebugController::RunToCursor()
{
    IHostDocument *doc = m_host.DocumentHost().ActiveDocument();
    if (!doc || doc->FileName().isEmpty())
        return;
    // Reached in two ways: from the menu while a session exists, and from OnSessionStart with the
    // pending flag set. With neither, a session is started first and the request waits for it.
    if (SessionsTag > 0 || RunToCursorPending) {
        int line = 0;
        int index = 0;
        // The editor counts lines from 0 and the engine from 1, so a caret in the first line gives
        // 1. For a session just started the caret is read now and not when the command was given,
        // so a move in between counts.
        doc->Editor()->getCursorPosition(&line, &index);
        Sessions().RunToCursor(doc->FileName(), line + 1);
        return;
    }
    NewSession(false);
    // Set after the call, since NewSession clears the flag on entry. OnSessionStart then calls
    // this method again for the new session.
    RunToCursorPending = true;
}

void TDebugController::ToggleBreakpointAtCaret()
{
    IHostDocument *doc = m_host.DocumentHost().ActiveDocument();
    if (!doc)
        return;
    int line = 0;
    int index = 0;
    doc->Editor()->getCursorPosition(&line, &index);
    // The breakpoint is filed under the document's debugger name, which OnBreak may have set to
    // the engine's path for the file. The engine would not recognise the name of a local copy.
    Sessions().Breakpoints()->Toggle(doc->DebuggerFileName(), line + 1);
}

void TDebugController::AddWatch()
{
    bool ok = false;
    const QString expression =
        QInputDialog::getText(m_host.Window(), text(L::lblAddWatchCaption), text(L::lblAddWatchMsg),
                              QLineEdit::Normal, QString(), &ok);
    // ok tells a cancelled dialog from a confirmed one; an empty text that was confirmed is still
    // passed on.
    if (ok)
        Sessions().Watches()->AddExpression(expression);
}

void TDebugController::ShowExecutionPoint()
{
    // Before the first break and after ClearDebuggerViews the file is empty, and ShowFileAtLine
    // then returns at once.
    ShowFileAtLine(ExecutionFile, ExecutionLine, true, QString());
}

void TDebugController::StartServer()
{
    // Turned off at the request, so that a second click cannot ask for another start while this
    // one is under way. If Start fails, the action comes back unless the listener is running after
    // all.
    action("acDebugServerStart")->setEnabled(false);
    TXdebugServerThread *thread = m_server->Thread();
    thread->SetAddress(listenAddress());
    // SetPort on a running listener makes it restart, as RestartServer uses it, so the port is set
    // here only while it is stopped.
    if (!thread->Running())
        thread->SetPort(m_host.Settings().value(Settings::up_xdebug_listenport_Position));
    if (!m_server->Start())
        action("acDebugServerStart")->setEnabled(!thread->Running());
}

void TDebugController::StopServer()
{
    // Both actions go off as soon as the stop is asked for. OnServerStop completes the change by
    // enabling Start.
    action("acDebugServerStop")->setEnabled(false);
    action("acDebugServerRestart")->setEnabled(false);
    m_server->Stop();
}

void TDebugController::RestartServer()
{
    action("acDebugServerStop")->setEnabled(false);
    action("acDebugServerRestart")->setEnabled(false);
    TXdebugServerThread *thread = m_server->Thread();
    // The address is set before either branch, so the listener comes up on it whichever way it is
    // restarted.
    thread->SetAddress(listenAddress());
    const int port = m_host.Settings().value(Settings::up_xdebug_listenport_Position);
    // A running listener restarts by itself when its port changes, and a call of Restart as well
    // would do it twice. With the port unchanged, or with the listener stopped, Restart has to be
    // called.
    if (thread->Running() && port != thread->Port())
        thread->SetPort(port); // restarts on the new port
    else {
        if (!thread->Running())
            thread->SetPort(port);
        m_server->Restart();
    }
}

QHostAddress TDebugController::listenAddress() const
{
    // Engines on other machines reach the listener only when the user allows it.
    return m_host.Settings().value(Settings::xDebugAllowRemote)
               ? QHostAddress(QHostAddress::AnyIPv4)
               : QHostAddress(QHostAddress::LocalHost);
}

IHostDocument *TDebugController::documentOf(const QString &file) const
{
    // A document without a file has an empty name too, so an empty file would otherwise match the
    // first of these.
    if (file.isEmpty())
        return nullptr;
    // Local paths compare case-sensitively on this system.
    for (IHostDocument *doc : m_host.DocumentHost().Documents())
        if (doc->FileName() == file)
            return doc;
    return nullptr;
}

// Waits at most 10000 ms by running the event loop, and returns null if the document does not
// appear. Other events are handled meanwhile, so callers must not count on earlier document
// pointers or on an unchanged active document.
IHostDocument *TDebugController::waitForDocument(const QString &file)
{
    // A file loads on a worker; its window appears when the load has finished.
    QPointer<TDebugController> self(this);
    QElapsedTimer waited;
    waited.start();
    // self is tested in each round, because an event handled below can destroy this controller,
    // and documentOf would then use a dead object.
    while (self && waited.elapsed() < 10000) {
        if (IHostDocument *doc = documentOf(file))
            return doc;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // One last look, for a document that appeared during the final slice of waiting.
    return self ? documentOf(file) : nullptr;
}

void TDebugController::ShowFileAtLine(const QString &file, int line, bool executionPoint,
                                      const QString &source)
{
    if (file.isEmpty())
        return;
    // A jump, unlike an execution point, goes into the Back and Forward history,
    // whatever happens below.
    struct JumpRecord
    {
        IDocumentHost *host;
        ~JumpRecord()
        {
            if (host)
                host->JumpHistoryEndJump();
        }
    } record{executionPoint ? nullptr : &m_host.DocumentHost()};
    // The record's destructor ends the jump at whichever return is taken, so begin and end stay
    // paired. For an execution point host is null and neither is called.
    if (record.host)
        record.host->JumpHistoryBeginJump();
    IHostDocument *doc = documentOf(file);
    if (doc) {
        // An open document is only activated, so the text being edited is not loaded again. A file
        // not yet open is loaded and waited for; any other name becomes a new document filled with
        // source.
        m_host.DocumentHost().Activate(doc);
    } else if (QFileInfo(file).isFile() || file.startsWith(QLatin1String("ftp://"))) {
        m_host.OpenDocument(file);
        doc = waitForDocument(file);
        if (doc)
            m_host.DocumentHost().Activate(doc);
    } else {
        doc = m_host.DocumentHost().NewDocument(file, source);
        // The engine's copy of a file: read-only; a save asks for a name of its own.
        if (doc && file.startsWith(QLatin1String("Xdebug://")))
            doc->Editor()->setReadOnly(true);
    }
    if (!doc)
        return;
    EditorControl *editor = doc->Editor();
    // A line of 0 or less only brings the document to the front and leaves its caret and marks
    // alone.
    if (line > 0) {
        doc->ShowCodeView();
        const int onScreen = int(editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
        editor->setFirstVisibleLine(std::max(0, line - 1 - onScreen / 2));
        editor->setCursorPosition(line - 1, 0);
        if (executionPoint)
            m_marks->ShowRunMark(editor, line);
        else
            doc->SetMarkedLine(line);
    }
    editor->setFocus();
}

void TDebugController::ApplyBreakpointMarks(EditorControl *editor, const QString &fileName)
{
    if (!editor)
        return;
    m_marks->ApplyBreakpointMarks(editor, fileName);
}

// Evaluate goes through here, while EvaluateTipExpression and HideEvaluateTipIfMouseOutside look
// at the member directly, so that merely asking about the tip does not create it.
TfrmXdebugEvaluateTip *TDebugController::Tip()
{
    // The tip window is made the first time a value is asked for under the mouse.
    if (!EvaluateTip)
        EvaluateTip = new TfrmXdebugEvaluateTip(&Sessions(), m_host.Window());
    return EvaluateTip;
}

void TDebugController::Evaluate(const QString &expression, QPoint screenPoint)
{
    Tip()->Evaluate(expression, screenPoint);
}

QString TDebugController::EvaluateTipExpression() const
{
    return EvaluateTip ? EvaluateTip->Expression : QString();
}

void TDebugController::HideEvaluateTipIfMouseOutside()
{
    if (EvaluateTip)
        EvaluateTip->HideIfMouseOutside();
}

void TDebugController::showOutput(QObject *sessionEditor, const QString &stream)
{
    IHostDocument *doc = nullptr;
    // A session that began with no document active may have no editor recorded, and its output
    // goes to the active document. With an editor recorded but no longer open, doc stays null and
    // the output is dropped.
    if (!sessionEditor) {
        doc = m_host.DocumentHost().ActiveDocument();
    } else {
        // Compared with the open documents only: the session's may have been closed.
        for (IHostDocument *open : m_host.DocumentHost().Documents())
            if (open->Editor() == sessionEditor)
                doc = open;
    }
    if (!doc)
        return;
    QStringList lines = stream.split(QLatin1Char('\n'));
    // Only a real CGI header block becomes a comment; a php-cli page has none.
    const int header = headerLines(lines);
    // With two header lines the comment opens before the first and closes after the second; with
    // one, both marks go on the same line. The header thus stays in the page's source without
    // being displayed.
    if (header > 0) {
        lines[0].prepend(QStringLiteral("<!-- "));
        lines[header - 1].append(QStringLiteral(" -->"));
    }
    const QString page = lines.join(QLatin1Char('\n'));
    const QString file = doc->FileName();
    // The page goes beside the script where it can, so relative links to images and styles still
    // lead to the right files. The temporary folder serves documents that have no local file.
    QString folder = QDir::tempPath();
    if (!file.isEmpty() && QFileInfo(file).isFile())
        folder = QFileInfo(file).absolutePath();
    // The script /w/a.php gives /w/~a.php.htm, and a page already written by this controller is
    // replaced. The other name, in the temporary folder, contains the process id, so two running
    // programs do not write to the same page.
    QString target = folder + QStringLiteral("/~") + doc->ShortName() + QStringLiteral(".htm");
    // A file of that name that this program did not write is left alone.
    if (QFileInfo::exists(target) && !m_outputPages.contains(target))
        target = QDir::tempPath() + QStringLiteral("/~velmora-") +
                 QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') +
                 doc->ShortName() + QStringLiteral(".htm");
    // The text goes to a temporary file that takes the target's place at commit, so a failed write
    // leaves an earlier page whole.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write(page.toUtf8());
    if (!out.commit())
        return;
    // Entered only after the commit has succeeded. The destructor deletes whatever is listed here
    // and later runs overwrite it, so a path that was not written must not get in.
    m_outputPages.insert(target);
    doc->ShowPage(QUrl::fromLocalFile(target), page);
}
