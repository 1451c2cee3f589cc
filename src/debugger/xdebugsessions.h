#pragma once

#include "debugger/xdebugbreakpointlist.h"
#include "debugger/xdebugsourcerequestevents.h"
#include "debugger/xdebugtypes.h"
#include "debugger/xdebugwatcheslist.h"
#include "debugger/xmlxdebugcontextget.h"
#include "debugger/xmlxdebugcontextnames.h"
#include "debugger/xmlxdebugproperty.h"
#include "debugger/xmlxdebugstack.h"

#include <QList>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class TXdebugMarkManager;
class TXdebugRequest;
class TXdebugSessionThread;

using TXdebugBreakEvent =
    std::function<void(int sessionId, QObject *userData, const QString &filename, int lineno,
                       const QString &exceptionType, const QString &exceptionMessage)>;
using TXdebugEvaluateEvent =
    std::function<void(QObject *userData, int transactionId, const TXMLPropertyType &property)>;
using TXdebugCallStackEvent =
    std::function<void(QObject *userData, const TXMLResponseStackType &callStack)>;
using TXdebugContextNamesEvent =
    std::function<void(QObject *userData, const TXMLResponseContextNamesType &names)>;
using TXdebugContextEvent =
    std::function<void(QObject *userData, const TXMLResponseContextType &context)>;
// A null property: all watch values are being requested anew.
using TXdebugWatchesEvent =
    std::function<void(QObject *userData, const TXMLPropertyType &property)>;
using TXdebugStdoutEvent =
    std::function<void(QObject *userData, const QString &packet, const QString &stream, bool done)>;
using TXdebugContinueEvent = std::function<void(QObject *userData)>;
using TXdebugBreakpointEvent = std::function<void(
    TXdebugBreakpointList *sender, TXdebugBreakpoint *breakpoint, TXdebugListEventType action)>;
using TXdebugCanAcceptEvent =
    std::function<void(QObject *sender, const QString &sessionName, bool &accept)>;
using TXdebugSessionStartEvent = std::function<void(QObject *sender, const QString &sessionName,
                                                    const QString &filename, QObject *&userData)>;
using TXdebugSessionEvent =
    std::function<void(QObject *sender, const TXdebugSessionsList &sessions, int activeSessionId)>;
using TXdebugSessionEndEvent = std::function<void(QObject *sender, const QString &sessionName)>;
using TXdebugFatalEvent = std::function<void(QObject *sender, const QString &errorMessage)>;

// The one way to the debugger engine: the live sessions and which one is active, the
// breakpoint and watch lists, the debugging commands, and the events that feed the
// debugger windows. Lives on the main thread; every event is called there.
class TXdebugSessions : public QObject
{
    Q_OBJECT

public:
    explicit TXdebugSessions(TXdebugFatalEvent fatalError, QObject *parent = nullptr);
    ~TXdebugSessions() override;

    int Xdebug_MaxDepth = 8;
    int Xdebug_MaxData = 4096;
    int Xdebug_MaxChildren = 256;

    TXdebugBreakpointList *Breakpoints() { return &m_breakpoints; }
    TXdebugWatchesList *Watches() { return &m_watches; }
    // Not owned; may be null.
    TXdebugMarkManager *SynEditManager = nullptr;

    TXdebugBreakEvent OnBreak;
    TXdebugEvaluateEvent OnEvaluate;
    TXdebugCallStackEvent OnCallStack;
    TXdebugContextNamesEvent OnContextNames;
    TXdebugContextEvent OnContext;
    TXdebugWatchesEvent OnWatches;
    TXdebugStdoutEvent OnStdout;
    TXdebugContinueEvent OnContinue;
    TXdebugBreakpointEvent OnBreakpoints;
    TXdebugCanAcceptEvent OnCanAccept;
    TXdebugSessionStartEvent OnSessionStart;
    TXdebugSessionEvent OnSessions;
    TXdebugSessionEndEvent OnSessionEnd;
    // Every packet sent to (true) or read from the engine, called on the session's
    // own thread; for protocol logs.
    std::function<void(int sessionId, bool toEngine, const QByteArray &packet)> PacketLog;

    // Commands; a session id of -1 means the active session. Each returns the
    // transaction id of what it queued, or -1 when there is no such session.
    int QueueRequest(std::unique_ptr<TXdebugRequest> request, int sessionId, bool refresh);
    int SendCommand(const QString &command, int sessionId);
    int Run(int sessionId = -1);
    int StepInto();
    int StepOver();
    int StepOut();
    int Stop();
    int RunToCursor(const QString &file, int line);
    // A name without blanks is first tried as property_get, then as eval.
    int Evaluate(const QString &expression, bool tryName);
    // Here -1 matches no session.
    int RequestSource(int sessionId, const QString &file, const TXdebugSourceEvent &callback);
    bool CancelSourceRequest(int transactionId);
    void SetActiveSession(int sessionId);
    int SessionCount() const;
    int ActiveSessionId() const { return m_activeSessionId; }
    void StopAll();
    void BreakDelayed(int sessionId, QObject *userData, const QString &file, int line,
                      const QString &exceptionType, const QString &exceptionMessage);
    void LoadFromProject(const QDomElement &debug);
    void SaveToProject(QDomElement &debug) const;
    void ClearEvents();

    // On success the session list stays locked until UnlockSessions.
    TXdebugSessionThread *FindSession(int sessionId);
    TXdebugSessionThread *FindActiveSession() { return FindSession(m_activeSessionId); }
    void UnlockSessions();
    TXdebugSessionThread *GetSession(int index) const;

    // Called by the listener thread with an accepted connection.
    void AcceptConnection(qintptr socketHandle);
    // Threads started and not yet ended (listed or not).
    int LiveThreadCount() const { return m_liveThreads; }

private:
    friend class TXdebugSessionThread;

    // Lists the sessions; with reportBreak, also shows where the active one stands.
    void NotifySessions(bool reportBreak = true);
    void BreakpointsChanged(TXdebugBreakpointList *list, TXdebugBreakpoint *breakpoint,
                            TXdebugListEventType action);
    void OptionsChanged();
    void WatchesChanged();
    void ReportFatal(QObject *sender, const QString &text);
    void threadFinished(TXdebugSessionThread *thread);

    TXdebugFatalEvent m_fatalError;
    TXdebugBreakpointList m_breakpoints;
    TXdebugWatchesList m_watches;
    TXdebugSourceRequestEvents m_sourceEvents;
    // Taken by the listener and the session threads as well. A standard mutex, not Qt's
    // recursive one, whose locking happens out of sight of a thread checker.
    mutable std::recursive_mutex m_listLock;
    QList<TXdebugSessionThread *> m_sessions; // listed sessions
    QList<TXdebugSessionThread *> m_threads;  // every thread not yet freed
    std::atomic<int> m_liveThreads{0};
    std::atomic<int> m_activeSessionId{0};
};
