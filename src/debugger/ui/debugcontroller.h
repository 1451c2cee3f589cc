#pragma once

#include "debugger/xdebugtypes.h"
#include "platform/ui/editorcontrol.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>

class EditorControl;
class IHostDocument;
class IMainWindowHost;
class QAction;
class QLabel;
class QMenu;
class QTimer;
class TScriptRunner;
class TVmWebXdebugServer;
class TXdebugSessions;
class TXdebugSynEditManager;
class TfrmXdebugBreakpoints;
class TfrmXdebugCallStack;
class TfrmXdebugContextVariables;
class TfrmXdebugEvaluate;
class TfrmXdebugEvaluateTip;
class TfrmXdebugEventLog;
class TfrmXdebugWatches;

// The main window's side of the debugger: the one listener, the Debug menu and
// toolbar commands, the debugger windows and what the session events show in
// the window (the break location, the sessions menu, the "debugging..." panel,
// the script's output page).
class TDebugController : public QObject
{
    Q_OBJECT
public:
    TDebugController(IMainWindowHost &host, TScriptRunner *runner);
    ~TDebugController() override;

    TVmWebXdebugServer &Server() { return *m_server; }
    TXdebugSessions &Sessions();
    TXdebugSynEditManager &Marks() { return *m_marks; }

    // Debug commands.
    void DebugRun(bool withParameters);
    void NewSession(bool withParameters);
    void RunToCursor();
    void ToggleBreakpointAtCaret();
    void AddWatch();
    void ShowExecutionPoint();
    void StartServer();
    void StopServer();
    void RestartServer();
    // The PHP error classes a session breaks on: bit n is TXdebugBreakException n.
    void SetBreakOnExceptions(uint32_t exceptions);
    void NewSessionFailed(const QString &file, int line, const QString &text);

    // Brings a file to the front at a 1-based line: the execution mark for an
    // execution point, else the marked line. A file neither open nor on disk
    // becomes a new document holding source.
    void ShowFileAtLine(const QString &file, int line, bool executionPoint, const QString &source);
    // Draws a file's breakpoints in an editor.
    void ApplyBreakpointMarks(EditorControl *editor, const QString &fileName);
    void Evaluate(const QString &expression, QPoint screenPoint);
    QString EvaluateTipExpression() const;
    // The evaluation tip, made on first use.
    TfrmXdebugEvaluateTip *Tip();
    void HideEvaluateTipIfMouseOutside();

    // Where the last break was shown.
    QString ExecutionFile;
    int ExecutionLine = 0;
    bool RunToCursorPending = false;
    // The number of sessions in the last session list.
    int SessionsTag = 0;

    TfrmXdebugCallStack *CallStack = nullptr;
    TfrmXdebugBreakpoints *BreakpointsWindow = nullptr;
    TfrmXdebugWatches *Watches = nullptr;
    TfrmXdebugEvaluate *EvaluateWindow = nullptr;
    TfrmXdebugContextVariables *ContextVariables = nullptr;
    TfrmXdebugEventLog *EventLog = nullptr;
    // Made on first use.
    QPointer<TfrmXdebugEvaluateTip> EvaluateTip;
    QLabel *PanelDebug = nullptr;
    // Says in the status bar that the listener could not take its port, and why.
    // The listener's trouble in the status bar, with a link to the preferences' port.
    QLabel *PanelListener = nullptr;
    QMenu *SessionsMenu = nullptr;
    // The port the listener last failed to take, and the reason; 0 while it listens.
    int ListenFailedPort = 0;
    QString ListenFailedWhy;

private:
    void shutDown();
    void createActions();
    void createWindows();
    void connectEvents();
    void ClearDebuggerViews();
    bool FindDebuggerDocument(QString &file, QStringList &names);
    bool HasBreakpointInFile(const QString &file) const;
    // Shows the output page in the document the session started in (sessionEditor, its
    // editor), or in the active one for a session that started with none open.
    void showOutput(QObject *sessionEditor, const QString &stream);
    void listenFailed(int port, const QString &why);
    QString listenFailedText() const;
    QString interpreterProgram() const;
    QHostAddress listenAddress() const;
    IHostDocument *documentOf(const QString &file) const;
    IHostDocument *waitForDocument(const QString &file);
    QAction *action(const char *name) const;

    IMainWindowHost &m_host;
    QPointer<TScriptRunner> m_runner;
    std::unique_ptr<TVmWebXdebugServer> m_server;
    TXdebugSynEditManager *m_marks;
    // Output pages this program wrote; no other file is overwritten.
    QSet<QString> m_outputPages;
    // The user restarted the listener: its start is told in the status bar.
    bool m_announceListener = false;
};
