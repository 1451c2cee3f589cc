/*
 * Keeps the debugger sessions and stands between them and the window layer. The listener hands in
 * a socket, which gets a session thread of its own; commands are wrapped as requests and queued on
 * the session they address, and results come back through the On... callbacks. m_threads holds the
 * threads to be stopped and freed here, while m_sessions is the list searched by session id, and
 * m_listLock guards both. A successful session lookup returns with that lock held, so the caller
 * must call UnlockSessions afterwards.
 */
#include "debugger/xdebugsessions.h"

#include "base/mainthreadcall.h"
#include "debugger/xdebugbreakpointrequest.h"
#include "debugger/xdebugmarkmanager.h"
#include "debugger/xdebugrequest.h"
#include "debugger/xdebugsessionthread.h"
#include "debugger/xdebugsourcerequest.h"

#include <QCoreApplication>
#include <QMutexLocker>

TXdebugSessions::TXdebugSessions(TXdebugFatalEvent fatalError, QObject *parent)
    : QObject(parent)
    , m_fatalError(std::move(fatalError))
{
    // Edits to the shared lists come back here, so whoever changes a breakpoint or watch need not
    // know the sessions.
    m_breakpoints.OnListChange = [this](TXdebugBreakpointList *list, TXdebugBreakpoint *b,
                                        TXdebugListEventType action) {
        BreakpointsChanged(list, b, action);
    };
    m_breakpoints.OnOptionsChange = [this] { OptionsChanged(); };
    m_watches.OnListChange = [this](TXdebugWatchesList *) { WatchesChanged(); };
}

TXdebugSessions::~TXdebugSessions()
{
    // Handlers go first, because StopAll processes events and could otherwise call into the window
    // layer during teardown.
    ClearEvents();
    StopAll();
    m_breakpoints.OnListChange = nullptr;
    m_breakpoints.OnOptionsChange = nullptr;
    m_watches.OnListChange = nullptr;
    QList<TXdebugSessionThread *> threads;
    {
        QMutexLocker lock(&m_listLock);
        // Emptying the list first means a threadFinished call that still arrives finds nothing and
        // cannot delete a thread twice. The deletes run without the lock, since each one waits for
        // its thread.
        threads.swap(m_threads);
    }
    qDeleteAll(threads); // each waits for its thread, already past its last hand-off
}

// The fatal error callback given to the constructor is not cleared here.
void TXdebugSessions::ClearEvents()
{
    OnBreak = nullptr;
    OnEvaluate = nullptr;
    OnCallStack = nullptr;
    OnContextNames = nullptr;
    OnContext = nullptr;
    OnWatches = nullptr;
    OnStdout = nullptr;
    OnContinue = nullptr;
    OnBreakpoints = nullptr;
    OnCanAccept = nullptr;
    OnSessionStart = nullptr;
    OnSessions = nullptr;
    OnSessionEnd = nullptr;
}

void TXdebugSessions::AcceptConnection(qintptr socketHandle)
{
    auto *thread = new TXdebugSessionThread(this, socketHandle);
    // The object was created on the listener's thread, so it is moved to the thread of this
    // object, where threadFinished later deletes it.
    thread->moveToThread(this->thread());
    // The end is handed over from the finishing thread through the base hand-over rather
    // than a queued connection: this runs on the listener's thread, and what it writes for
    // the connection would reach the window's thread through Qt's own locks alone, out of
    // sight of a thread checker.
    connect(
        thread, &QThread::finished, this,
        [this, thread] { PostToContextThread(this, [this, thread] { threadFinished(thread); }); },
        Qt::DirectConnection);
    {
        // Listed before it starts, so a StopAll that comes in between also reaches this thread.
        QMutexLocker lock(&m_listLock);
        m_threads.append(thread);
    }
    thread->start();
}

void TXdebugSessions::threadFinished(TXdebugSessionThread *thread)
{
    {
        QMutexLocker lock(&m_listLock);
        // A thread no longer in the list has been taken over by the destructor, which deletes it.
        if (!m_threads.removeOne(thread))
            return;
    }
    delete thread;
}

// On success the list stays locked, which keeps the session in place while the caller uses it, and
// the caller must then call UnlockSessions. When nothing is found the lock is already released and
// must not be unlocked again.
TXdebugSessionThread *TXdebugSessions::FindSession(int sessionId)
{
    m_listLock.lock();
    for (TXdebugSessionThread *session : std::as_const(m_sessions)) {
        if (session->SessionId() == sessionId)
            return session;
    }
    m_listLock.unlock();
    return nullptr;
}

void TXdebugSessions::UnlockSessions()
{
    m_listLock.unlock();
}

// An index out of range gives nullptr. Unlike FindSession, this does not leave the list locked.
TXdebugSessionThread *TXdebugSessions::GetSession(int index) const
{
    QMutexLocker lock(&m_listLock);
    return m_sessions.value(index);
}

int TXdebugSessions::SessionCount() const
{
    QMutexLocker lock(&m_listLock);
    return int(m_sessions.size());
}

// A sessionId of -1 means the active session. Returns the transaction id, or -1 when there is no
// such session, in which case the request is freed on return.
int TXdebugSessions::QueueRequest(std::unique_ptr<TXdebugRequest> request, int sessionId,
                                  bool refresh)
{
    TXdebugSessionThread *session =
        FindSession(sessionId == -1 ? int(m_activeSessionId) : sessionId);
    if (!session)
        return -1;
    const int id = session->QueueRequest(std::move(request), refresh);
    UnlockSessions();
    return id;
}

int TXdebugSessions::SendCommand(const QString &command, int sessionId)
{
    // Commands sent this way carry the refresh flag, unlike the run queued by RunToCursor.
    return QueueRequest(std::make_unique<TXdebugRequest>(command), sessionId, true);
}

int TXdebugSessions::Run(int sessionId)
{
    return SendCommand(QStringLiteral("run"), sessionId);
}

int TXdebugSessions::StepInto()
{
    return SendCommand(QStringLiteral("step_into"), -1);
}

int TXdebugSessions::StepOver()
{
    return SendCommand(QStringLiteral("step_over"), -1);
}

int TXdebugSessions::StepOut()
{
    return SendCommand(QStringLiteral("step_out"), -1);
}

int TXdebugSessions::Stop()
{
    return SendCommand(QStringLiteral("stop"), -1);
}

// Queues a temporary breakpoint and, if the session is waiting, a run behind it; the order
// matters, as the breakpoint has to be set before the script goes on. The id returned is the
// breakpoint request's, not the run's.
int TXdebugSessions::RunToCursor(const QString &file, int line)
{
    TXdebugSessionThread *session = FindActiveSession();
    if (!session)
        return -1;
    TXdebugBreakpoint temporary;
    temporary.SetFilename(file);
    temporary.SetLineno(line);
    temporary.SetTemporary(true);
    const int id = session->QueueRequest(
        std::make_unique<TXdebugBreakpointRequest>(temporary, 0, xletAdded), false);
    const TXdebugSessionState state = session->State();
    // A session that has just connected waits for its first command as a stopped
    // one does.
    if (state == xssInitializing || state == xssStarting || state == xssBreak)
        session->QueueRequest(std::make_unique<TXdebugRequest>(QStringLiteral("run")), false);
    UnlockSessions();
    return id;
}

// With tryName set, an expression without blanks or control characters is first asked for as a
// property, with the eval chained to that request. So $a->b starts as property_get, while $a + 1
// goes straight to eval. The id returned belongs to the request that is queued first.
int TXdebugSessions::Evaluate(const QString &expression, bool tryName)
{
    TXdebugSessionThread *session = FindActiveSession();
    if (!session)
        return -1;
    auto eval = std::make_unique<TXdebugRequest>(QStringLiteral("eval"));
    // The expression travels as Base64 data, so it needs no argument quoting.
    eval->Data = expression.toUtf8();
    eval->OnResponse = [session](TXdebugRequest *r, const QDomDocument &doc) {
        session->HandleEval(r, doc);
    };
    bool plainName = tryName;
    for (const QChar c : expression)
        plainName = plainName && c.unicode() > 32;
    int id;
    if (plainName) {
        auto property = std::make_unique<TXdebugRequest>(QStringLiteral("property_get"));
        property->AddArg('n', expression);
        // The property request now owns the eval, which is not queued here.
        property->Chained = std::move(eval);
        property->OnResponse = [session](TXdebugRequest *r, const QDomDocument &doc) {
            session->HandlePropertyEval(r, doc);
        };
        id = session->QueueRequest(std::move(property), true);
    } else {
        id = session->QueueRequest(std::move(eval), true);
    }
    UnlockSessions();
    return id;
}

int TXdebugSessions::RequestSource(int sessionId, const QString &file,
                                   const TXdebugSourceEvent &callback)
{
    TXdebugSessionThread *session = FindSession(sessionId);
    if (!session)
        return -1;
    auto request = std::make_unique<TXdebugSourceRequest>(file);
    request->OnResponse = [session](TXdebugRequest *r, const QDomDocument &doc) {
        session->HandleSource(r, doc);
    };
    // Registered before queueing, so that an early answer finds its callback.
    m_sourceEvents.Add(request->TransactionId, callback);
    const int id = session->QueueRequest(std::move(request), false);
    UnlockSessions();
    return id;
}

bool TXdebugSessions::CancelSourceRequest(int transactionId)
{
    return m_sourceEvents.Cancel(transactionId);
}

void TXdebugSessions::SetActiveSession(int sessionId)
{
    TXdebugSessionThread *session = FindSession(sessionId);
    if (!session)
        return;
    UnlockSessions();
    session->StateChanged();
}

void TXdebugSessions::StopAll()
{
    {
        // The lock covers only the stop requests. It is released before the wait below, so that
        // ending sessions can still take it.
        QMutexLocker lock(&m_listLock);
        for (TXdebugSessionThread *thread : std::as_const(m_threads))
            thread->RequestStop();
    }
    // Ending sessions still hand their last steps to this thread.
    while (m_liveThreads > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 25);
        QThread::msleep(5);
    }
}

// Collects the session list under the lock and calls the handlers after releasing it, so that they
// may call methods here that lock it again. With reportBreak set, the active session's break
// location is passed on as well.
void TXdebugSessions::NotifySessions(bool reportBreak)
{
    if (SynEditManager)
        SynEditManager->RemoveRunMark();
    TXdebugSessionsList list;
    TXdebugSessionThread::Location location;
    QObject *userData = nullptr;
    {
        QMutexLocker lock(&m_listLock);
        TXdebugSessionThread *active = nullptr;
        for (TXdebugSessionThread *session : std::as_const(m_sessions)) {
            list.append({session->SessionName(), session->SessionId(), session->State()});
            if (session->SessionId() == m_activeSessionId)
                active = session;
        }
        // If the active id matches no session, the first one takes over: with sessions 4 and 6 and
        // an active id of 3, session 4 becomes active. With no sessions the old id stays.
        if (!active && !m_sessions.isEmpty()) {
            active = m_sessions.first();
            m_activeSessionId = active->SessionId();
        }
        // The location is taken only from a session in one of these two states; otherwise it keeps
        // its default.
        if (reportBreak && active &&
            (active->State() == xssInitializing || active->State() == xssBreak)) {
            location = active->TakeLocation();
            userData = active->UserData();
        }
    }
    if (OnSessions)
        OnSessions(this, list, m_activeSessionId);
    if (location.Line > 0) {
        BreakDelayed(m_activeSessionId, userData, FileUriToPath(location.File), location.Line,
                     location.ExceptionType, location.ExceptionMessage);
    }
}

void TXdebugSessions::BreakDelayed(int sessionId, QObject *userData, const QString &file, int line,
                                   const QString &exceptionType, const QString &exceptionMessage)
{
    // A call from another thread is dropped, not forwarded.
    if (!OnBreak || file.isEmpty() || QThread::currentThread() != thread())
        return;
    // Posted, so that the break is shown from the event loop after the step that
    // caused it has finished.
    QMetaObject::invokeMethod(
        this,
        [onBreak = OnBreak, sessionId, userData, file, line, exceptionType, exceptionMessage] {
            // Works on copies made when the call was posted, so later changes to OnBreak do not
            // affect it. Qt discards the posted call if this object is destroyed first.
            onBreak(sessionId, userData, file, line, exceptionType, exceptionMessage);
        },
        Qt::QueuedConnection);
}

// The sessions hear of the change before the window layer does, each with the same list,
// breakpoint and action.
void TXdebugSessions::BreakpointsChanged(TXdebugBreakpointList *list, TXdebugBreakpoint *breakpoint,
                                         TXdebugListEventType action)
{
    {
        QMutexLocker lock(&m_listLock);
        for (TXdebugSessionThread *session : std::as_const(m_sessions))
            session->SendBreakpoint(list, breakpoint, action);
    }
    if (OnBreakpoints)
        OnBreakpoints(list, breakpoint, action);
}

void TXdebugSessions::OptionsChanged()
{
    if (SynEditManager)
        SynEditManager->UpdateMarkImages();
}

void TXdebugSessions::WatchesChanged()
{
    // Sent with a default-constructed property even when no session is active, so the window layer
    // learns of changed watches without a running script.
    if (OnWatches)
        OnWatches(this, TXMLPropertyType());
    TXdebugSessionThread *session = FindActiveSession();
    if (!session)
        return;
    UnlockSessions();
    session->RefreshWatches();
}

void TXdebugSessions::ReportFatal(QObject *sender, const QString &text)
{
    if (m_fatalError)
        m_fatalError(sender, text);
}

// Loading goes through the same two lists whose change callbacks the constructor set.
void TXdebugSessions::LoadFromProject(const QDomElement &debug)
{
    m_breakpoints.LoadFromProject(debug);
    m_watches.LoadFromProject(debug);
}

void TXdebugSessions::SaveToProject(QDomElement &debug) const
{
    m_breakpoints.SaveToProject(debug);
    m_watches.SaveToProject(debug);
}
