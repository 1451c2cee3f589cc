/*
 * Serves one debugger engine connection on a thread of its own, from the init packet to the final
 * detach. Requests join a queue from this thread or the owner's; the loop sends one per pass, then
 * reads whatever has arrived and hands each answer to the request with the same transaction id.
 * Answers move the session between states, and a change of state queues new requests and informs
 * the windows on the owner's thread. The session list is shared under the owner's list lock, the
 * break location under its own. A session is negotiated, listed, looped and unlisted in that
 * order; a refused one goes straight to the detach.
 */
#include "debugger/xdebugsessionthread.h"

#include "base/mainthreadcall.h"
#include "debugger/debuggerlogging.h"
#include "debugger/xdebugbreakpointlist.h"
#include "debugger/xdebugbreakpointrequest.h"
#include "debugger/xdebugrequest.h"
#include "debugger/xdebugsessions.h"
#include "debugger/xmlxdebugbreakpoint.h"
#include "debugger/xmlxdebugeval.h"
#include "debugger/xmlxdebuginit.h"
#include "debugger/xmlxdebugresponse.h"
#include "debugger/xmlxdebugsource.h"
#include "debugger/xmlxdebugstream.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QTcpSocket>

#include <optional>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {
// Slice of a long wait, so that a stop request is noticed quickly.
constexpr int WaitSliceMs = 100;
// Longest idle wait of the session loop; queued requests and stops wake it at once.
constexpr int IdleWaitMs = 250;
} // namespace

TXdebugSessionThread::TXdebugSessionThread(TXdebugSessions *owner, qintptr socketHandle)
    : m_owner(owner)
    , m_socketHandle(socketHandle)
{
    setObjectName(QStringLiteral("TXdebugSessionThread"));
    QMutexLocker lock(&owner->m_listLock);
    ++owner->m_liveThreads;
    m_sessionId = NextTransactionId();
    // Non-blocking, so neither waking nor draining can hang. If creation fails the descriptor is
    // negative, and new work is then noticed only when the idle wait runs out.
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

TXdebugSessionThread::~TXdebugSessionThread()
{
    // The loop polls the wake descriptor, so it may be closed only after run() has returned.
    wait();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

// Adds one to the event counter. The count persists until it is read, so a wake that comes just
// before the loop starts to poll still ends that poll at once.
void TXdebugSessionThread::Wake()
{
    const quint64 one = 1;
    if (m_wakeFd >= 0)
        (void)::write(m_wakeFd, &one, sizeof one);
}

void TXdebugSessionThread::RequestStop()
{
    // The flag is set before the wake; the other way round, the loop could wake, see no stop and
    // go back to sleep.
    m_stop = true;
    Wake();
}

int TXdebugSessionThread::QueueRequest(std::unique_ptr<TXdebugRequest> request, bool refresh)
{
    // Queued before the wake, for the same reason as the flag in RequestStop: the woken loop must
    // find the request there.
    const int id = m_queue.Add(std::move(request), refresh);
    Wake();
    return id;
}

void TXdebugSessionThread::WaitForWork(int timeoutMs)
{
    // Without a wake descriptor only the socket is polled, and the second entry keeps its zero
    // revents, so the test below stays false.
    pollfd fds[2] = {{int(m_socket->socketDescriptor()), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    if (::poll(fds, m_wakeFd >= 0 ? 2 : 1, timeoutMs) > 0 && (fds[1].revents & POLLIN)) {
        // One read returns the whole count and resets it: after three wakes it yields 3 and leaves
        // 0. Without it every later poll would return at once and the idle loop would spin.
        quint64 count = 0;
        (void)::read(m_wakeFd, &count, sizeof count);
    }
}

// Wraps a member function as the response handler. With a null handler the answer is still matched
// to its request, and only its status has an effect.
int TXdebugSessionThread::QueueCommand(const QString &command, bool refresh,
                                       void (TXdebugSessionThread::*handler)(TXdebugRequest *,
                                                                             const QDomDocument &))
{
    auto request = std::make_unique<TXdebugRequest>(command);
    if (handler) {
        request->OnResponse = [this, handler](TXdebugRequest *r, const QDomDocument &doc) {
            (this->*handler)(r, doc);
        };
    }
    return QueueRequest(std::move(request), refresh);
}

void TXdebugSessionThread::Send(const QByteArray &bytes)
{
    // Send errors are not checked: a request on a dead connection is lost, and the
    // loop notices the closed connection on its next read.
    if (m_owner->PacketLog)
        m_owner->PacketLog(m_sessionId, true, bytes.left(bytes.size() - 1));
    // The log copy above leaves out the last byte, which terminates a command in the protocol; the
    // engine gets the full bytes.
    m_socket->write(bytes);
    // There is no event loop on this thread, so the write is driven by hand. A slice that merely
    // times out is tried again; another socket error ends the wait. With m_stop set the loop is
    // skipped altogether, so the bytes may never leave.
    while (m_socket->bytesToWrite() > 0 && m_socket->state() == QAbstractSocket::ConnectedState &&
           !m_stop) {
        if (!m_socket->waitForBytesWritten(WaitSliceMs) &&
            m_socket->error() != QAbstractSocket::SocketTimeoutError)
            break;
    }
}

// Blocks until one whole packet is there and returns it parsed. It throws EXdebugError when the
// reader rejects the data, the connection closes, a stop is requested or a time limit passes, and
// that ends the session.
QDomDocument TXdebugSessionThread::ReadPacket()
{
    QByteArray packet;
    QElapsedTimer waited;
    waited.start();
    QElapsedTimer whole;
    whole.start();
    for (;;) {
        switch (m_reader.Next(&packet)) {
        case TDbgpPacketReader::Packet:
            if (m_owner->PacketLog)
                m_owner->PacketLog(m_sessionId, false, packet);
            return TDbgpPacketReader::ParsePacket(packet);
        case TDbgpPacketReader::Failed:
            throw EXdebugError(m_reader.ErrorText());
        case TDbgpPacketReader::NeedMore:
            break;
        }
        const int gap = PacketGapMs;
        const int total = PacketTotalMs;
        // Tested after the reader has been asked, so a packet that is already complete is returned
        // even when the limit has passed.
        if (whole.elapsed() >= total)
            throw EXdebugError(
                QStringLiteral("The debugger engine took longer than %1 s to send one packet; "
                               "the session is ended.")
                    .arg(total / 1000.0));
        if (m_socket->bytesAvailable() == 0) {
            const bool connected = m_socket->state() == QAbstractSocket::ConnectedState;
            // Reached only with nothing left to read, so bytes that came before a disconnect are
            // still used. A wait that times out on a live connection is no error here; the gap
            // test below decides.
            if (!connected || m_stop ||
                (!m_socket->waitForReadyRead(qMin(WaitSliceMs, gap)) &&
                 m_socket->state() != QAbstractSocket::ConnectedState)) {
                throw EXdebugError(m_reader.ReadingLength()
                                       ? QStringLiteral("Invalid response packet length!")
                                       : QStringLiteral("Invalid response stream!"));
            }
            // The gap is checked once per slice: with a gap of 250 ms and slices of 100 ms,
            // silence ends the session after about 300 ms.
            if (m_socket->bytesAvailable() == 0 && waited.elapsed() >= gap)
                throw EXdebugError(
                    QStringLiteral("The debugger engine sent nothing for %1 s in the middle of a "
                                   "packet; the session is ended.")
                        .arg(gap / 1000.0));
        }
        const QByteArray bytes = m_socket->readAll();
        // Only real data restarts the gap clock. The clock for the whole packet keeps running, so
        // an engine that trickles single bytes is still cut off.
        if (!bytes.isEmpty())
            waited.restart();
        m_reader.Feed(bytes);
    }
}

void TXdebugSessionThread::run()
{
    // A Qt socket belongs to the thread that creates it, so it is made here and not in the
    // constructor, which runs on the creator's thread.
    QTcpSocket socket;
    m_socket = &socket;
    QString failure;
    bool listed = false;
    bool stoppedBeforeFailure = false;
    try {
        if (!socket.setSocketDescriptor(m_socketHandle))
            throw EXdebugError(socket.errorString());
        QString fileUri;
        QString ideKey;
        try {
            const TXMLInitType init = GetXdebugInit(ReadPacket());
            fileUri = init.fileuri();
            ideKey = init.idekey();
        } catch (const EXdebugError &e) {
            throw EXdebugError(QStringLiteral("Invalid init packet response!\r\n") + e.Message());
        }
        {
            QMutexLocker lock(&m_locationLock);
            m_location = Location{fileUri, 0, {}, {}};
        }
        m_sessionName = ideKey.isEmpty() ? fileUri : ideKey;
        // This is only the proposed answer: OnCanAccept gets it by reference and may turn it
        // either way.
        m_accept = ideKey.compare(QLatin1String("nodebug"), Qt::CaseInsensitive) != 0;
        if (m_owner->OnCanAccept) {
            // The handler is tested again inside, because it can be cleared on the owner's thread
            // in the meantime. m_accept is read right afterwards, so this call has to wait for the
            // handler to finish.
            RunOnContextThread(m_owner, [this] {
                if (m_owner->OnCanAccept)
                    m_owner->OnCanAccept(this, m_sessionName, m_accept);
            });
        }
        if (m_accept) {
            // Queues the feature requests ahead of the breakpoints that SessionStarted adds.
            Negotiate();
            // Set before the call, so that an exception out of SessionStarted still leads to
            // SessionEnded and the session does not stay in the list.
            listed = true;
            RunOnContextThread(m_owner, [this] { SessionStarted(); });
            Loop();
        }
    } catch (const std::exception &e) {
        // Remembered now, because the detach below overwrites m_stop.
        stoppedBeforeFailure = m_stop;
        failure = QString::fromUtf8(e.what());
    }
    if (listed) {
        try {
            RunOnContextThread(m_owner, [this] { SessionEnded(); });
        } catch (const std::exception &e) {
            // The first failure is the one reported; a later one counts only if there was none
            // before.
            if (failure.isEmpty())
                failure = QString::fromUtf8(e.what());
        }
    }
    if (socket.state() == QAbstractSocket::ConnectedState) {
        m_stop = false; // let the detach go out
        Send(TXdebugRequest(QStringLiteral("detach")).GetText());
        m_stop = true;
    }
    socket.abort();
    m_socket = nullptr;
    if (!failure.isEmpty() && !stoppedBeforeFailure)
        m_owner->ReportFatal(this, failure);
    else if (!failure.isEmpty()) // the session was being stopped: nobody is told
        qCDebug(lcDebugger) << "A stopped session ended on:" << failure;
    // The count drops as the very last step, so a thread counts as live while it still detaches or
    // reports a failure.
    QMutexLocker lock(&m_owner->m_listLock);
    --m_owner->m_liveThreads;
}

// Only queues; nothing is sent until Loop runs. These requests have no handlers, so a feature the
// engine refuses does not stop the session.
void TXdebugSessionThread::Negotiate()
{
    auto feature = [this](const char *name, int value) {
        auto request = std::make_unique<TXdebugRequest>(QStringLiteral("feature_set"));
        request->AddArg('n', QString::fromLatin1(name));
        request->AddArg('v', QString::number(value));
        QueueRequest(std::move(request), false);
    };
    feature("multiple_sessions", 1);
    feature("show_hidden", 1);
    if (m_owner->OnStdout) {
        auto request = std::make_unique<TXdebugRequest>(QStringLiteral("stdout"));
        // In the protocol, 1 asks for a copy of the output, which also still goes where the script
        // normally sends it.
        request->AddArg('c', QStringLiteral("1"));
        QueueRequest(std::move(request), false);
    }
    feature("max_children", m_owner->Xdebug_MaxChildren);
    feature("max_data", m_owner->Xdebug_MaxData);
    feature("max_depth", m_owner->Xdebug_MaxDepth);
}

void TXdebugSessionThread::Loop()
{
    while (!m_stop) {
        // The queue keeps the request after handing out the pointer, so that DispatchPacket can
        // claim it when the answer comes.
        if (TXdebugRequest *request = m_queue.PopPending()) {
            const QString command = request->Command;
            Send(request->GetText());
            if (command == QLatin1String("run") || command == QLatin1String("step_into") ||
                command == QLatin1String("step_over") || command == QLatin1String("step_out")) {
                // Set on sending, because the engine answers these commands only when the script
                // stops again.
                SetState(xssRunning);
            } else if (command == QLatin1String("stop")) {
                // The loop ends without reading the answer to stop.
                m_stop = true;
            }
        }
        while (!m_stop) {
            // Pending requests go out without waiting; an idle session sleeps until
            // the engine writes or a request is queued.
            if (!m_reader.HasBufferedData() && m_socket->bytesAvailable() == 0)
                WaitForWork(m_queue.PendingCount() > 0 ? 0 : IdleWaitMs);
            // Poll sees bytes in the kernel, while bytesAvailable counts only what Qt has
            // buffered. The zero wait makes Qt fetch them without blocking.
            if (!m_reader.HasBufferedData() && m_socket->bytesAvailable() == 0 &&
                !m_socket->waitForReadyRead(0)) {
                if (m_socket->state() != QAbstractSocket::ConnectedState &&
                    m_socket->bytesAvailable() == 0)
                    m_stop = true; // the engine closed the connection
                break;
            }
            if (m_state == xssStopped)
                break;
            // One read may bring several packets, and all are handled before the next request goes
            // out. If the last one is incomplete, ReadPacket blocks for the rest of it.
            while (!m_stop && (m_reader.HasBufferedData() || m_socket->bytesAvailable() > 0))
                DispatchPacket(ReadPacket());
        }
        if (m_state == xssStopped)
            m_stop = true;
    }
}

void TXdebugSessionThread::DispatchPacket(const QDomDocument &doc)
{
    const QString root = TXMLNode(doc, doc.documentElement()).NodeName();
    if (root == QLatin1String("response")) {
        const TXMLResponseType response = GetXdebugResponse(doc);
        // Read before the handler runs: it may hand the packet to the window's thread,
        // and the two threads do not read one packet at the same time.
        const QString status = response.status();
        const QString command = response.command();
        std::optional<Location> breakLocation;
        if (const TXMLMessageType message = response.message(); !message.IsNull()) {
            breakLocation = Location{message.filename(), message.lineno(), message.exception(),
                                     message.NodeText()};
        }
        // An answer whose request is no longer in the queue finds no handler, but its status is
        // still applied below.
        if (std::unique_ptr<TXdebugRequest> request = m_queue.TakeSent(response.transaction_id()))
            request->HandleResponse(doc);
        if (status.isEmpty())
            return;
        // While running, only the answer to the command that set it running says
        // where the engine stopped; an answer to a request sent before it still
        // carries the old "break" and must not end the run early.
        static const QStringList continuations = {
            QStringLiteral("run"),      QStringLiteral("step_into"), QStringLiteral("step_over"),
            QStringLiteral("step_out"), QStringLiteral("stop"),      QStringLiteral("detach")};
        if (m_state == xssRunning && !continuations.contains(command))
            return;
        // The names stand in the order of the state values, so the index is the state. An unknown
        // status leaves the state as it was.
        for (int k = 0; k <= xssStopped; ++k) {
            if (status.compare(QLatin1String(XdebugStatusNames[k]), Qt::CaseInsensitive) != 0)
                continue;
            // Stored before SetState, whose notice makes the owner show where the session stands.
            if (k == xssBreak && breakLocation) {
                QMutexLocker lock(&m_locationLock);
                m_location = *breakLocation;
            }
            SetState(TXdebugSessionState(k));
            // The script has finished but the engine still waits. Sending this stop makes Loop set
            // m_stop, which ends the session.
            if (k == xssStopping)
                QueueCommand(QStringLiteral("stop"), true);
            break;
        }
    } else if (root == QLatin1String("stream")) {
        const TXMLStreamType stream = GetXdebugStream(doc);
        if (stream.type() != QLatin1String("stdout"))
            return;
        // The window gets each packet whole, even when the kept copy is nearly full: with room for
        // 10 characters, a packet of 25 adds 10 to m_stdout while m_lastPacket holds all 25.
        m_lastPacket = stream.content();
        // The page keeps the script's first output; a script that prints without
        // end does not fill the memory.
        if (m_stdout.size() < MaxKeptOutput)
            m_stdout += m_lastPacket.left(MaxKeptOutput - m_stdout.size());
        if (m_owner->OnStdout) {
            // Handed over in place: the kept output may be large.
            RunOnContextThread(m_owner, [this] {
                if (m_owner->OnStdout)
                    m_owner->OnStdout(m_userData, m_lastPacket, m_stdout, false);
            });
        }
    }
}

// Repeated reports of one state cause no new requests or notices. A step goes from break to
// running and back, so it causes two changes.
void TXdebugSessionThread::SetState(TXdebugSessionState state)
{
    if (m_state == state)
        return;
    m_state = state;
    StateChanged();
}

void TXdebugSessionThread::StateChanged()
{
    // Whichever session changed state last becomes the active one.
    m_owner->m_activeSessionId = m_sessionId;
    if (m_state == xssBreak) {
        {
            // Keeps the list steady while the queues of other sessions are touched.
            QMutexLocker lock(&m_owner->m_listLock);
            // Refreshes left from an earlier break are dropped first; the two requests below are
            // queued afterwards and so survive.
            for (TXdebugSessionThread *session : std::as_const(m_owner->m_sessions))
                session->m_queue.DropRefresh();
            QueueCommand(QStringLiteral("stack_get"), true, &TXdebugSessionThread::HandleStack);
            QueueCommand(QStringLiteral("context_names"), true,
                         &TXdebugSessionThread::HandleContextNames);
        }
        Notify([this] { RefreshWatches(); });
    }
    // The list may reach the window after the session has moved on: only the change
    // that stopped the session shows where it stopped, once.
    const bool stopped = m_state == xssInitializing || m_state == xssBreak;
    Notify([owner = m_owner, stopped] { owner->NotifySessions(stopped); });
    if (m_state == xssRunning && m_owner->OnContinue) {
        Notify([owner = m_owner, userData = m_userData] {
            if (owner->OnContinue)
                owner->OnContinue(userData);
        });
    }
}

// On the owner's thread fn has finished when this returns; from the session thread it runs later,
// so callers pass copies of values that may change.
void TXdebugSessionThread::Notify(std::function<void()> fn)
{
    // The window learns of the engine's answers without holding up the requests that
    // follow them; its own calls keep their order.
    if (QThread::currentThread() == m_owner->thread())
        fn();
    else
        PostToContextThread(m_owner, std::move(fn));
}

// Runs on the owner's thread. The answers are posted to that same thread, so none can reach the
// window before the call at the end that announces the new round.
void TXdebugSessionThread::RefreshWatches()
{
    TXdebugWatchesList *watches = m_owner->Watches();
    for (int i = 0; i < watches->Count(); ++i) {
        auto request = std::make_unique<TXdebugRequest>(QStringLiteral("property_get"));
        request->AddArg('n', watches->Items(i)->Expression());
        request->OnResponse = [this](TXdebugRequest *r, const QDomDocument &doc) {
            HandleWatch(r, doc);
        };
        QueueRequest(std::move(request), true);
    }
    if (m_owner->OnWatches)
        m_owner->OnWatches(this, TXMLPropertyType());
}

void TXdebugSessionThread::SessionStarted()
{
    {
        QMutexLocker lock(&m_owner->m_listLock);
        m_owner->m_sessions.append(this);
        TXdebugBreakpointList *list = m_owner->Breakpoints();
        // SendBreakpoint does not read its list argument, so null will do here.
        for (TXdebugBreakException kind : list->BreakOnExceptions())
            SendBreakpoint(nullptr, list->ExceptionBreakpoints(kind), xletAdded);
        for (int i = 0; i < list->Count(); ++i)
            SendBreakpoint(nullptr, list->Items(i), xletAdded);
    }
    // Called directly because no packet has been dispatched yet: the state is still the initial
    // one, and SetState would see no change.
    StateChanged();
    QString file;
    {
        QMutexLocker lock(&m_locationLock);
        file = m_location.File;
    }
    // The handler fills in m_userData through the reference, and later events carry it. The file
    // was copied out so that the location lock is not held during the call.
    if (m_owner->OnSessionStart)
        m_owner->OnSessionStart(this, m_sessionName, file, m_userData);
    QMutexLocker lock(&m_locationLock);
    m_location.File.clear();
}

void TXdebugSessionThread::SessionEnded()
{
    m_ended = true;
    {
        // Unlisting and clearing happen under one lock, so whoever walks the list under it does
        // not meet a session whose queue has just been emptied.
        QMutexLocker lock(&m_owner->m_listLock);
        m_owner->m_sessions.removeOne(this);
        m_queue.Clear();
    }
    StateChanged();
    if (m_owner->OnStdout) {
        m_lastPacket.clear();
        // Called directly, as this already runs on the owner's thread. The last call carries all
        // the kept output with done set.
        m_owner->OnStdout(m_userData, QString(), m_stdout, true);
    }
    if (m_owner->OnSessionEnd)
        m_owner->OnSessionEnd(this, m_sessionName);
}

// Clears the exception texts but keeps file and line, so an exception is reported once while the
// position can be asked for again.
TXdebugSessionThread::Location TXdebugSessionThread::TakeLocation()
{
    QMutexLocker lock(&m_locationLock);
    Location taken = m_location;
    m_location.ExceptionType.clear();
    m_location.ExceptionMessage.clear();
    return taken;
}

void TXdebugSessionThread::SendBreakpoint(TXdebugBreakpointList *list,
                                          TXdebugBreakpoint *breakpoint,
                                          TXdebugListEventType action)
{
    // Looked up before the entry is removed below. A new breakpoint has no engine id yet and is
    // sent with 0.
    const int engineId = action == xletAdded ? 0 : m_mapper.GetEngineId(breakpoint->Id());
    auto request = std::make_unique<TXdebugBreakpointRequest>(*breakpoint, engineId, action);
    if (action == xletAdded) {
        request->OnResponse = [this](TXdebugRequest *r, const QDomDocument &doc) {
            HandleBreakpointSet(r, doc);
        };
        // Entered before the request is queued, since the answer is handled on the session thread
        // and finds its entry by transaction id. If breakpoint 7 goes out as transaction 41 and
        // the answer gives id 3, removing 7 later sends 3.
        m_mapper.Add(breakpoint->Id(), request->TransactionId);
    } else if (action == xletRemoved) {
        m_mapper.Remove(breakpoint->Id());
    }
    QueueRequest(std::move(request), false);
}

void TXdebugSessionThread::HandleStack(TXdebugRequest *, const QDomDocument &doc)
{
    if (!m_owner->OnCallStack)
        return;
    // The copied document shares its tree with the original, so parsing is left to the owner's
    // thread and the session thread no longer reads it.
    Notify([owner = m_owner, userData = m_userData, doc] {
        if (owner->OnCallStack)
            owner->OnCallStack(userData, GetXdebugStack(doc));
    });
}

void TXdebugSessionThread::HandleContextNames(TXdebugRequest *, const QDomDocument &doc)
{
    if (!m_owner->OnContextNames)
        return;
    // The contexts are asked for from the window's thread, after the watches it asked
    // for at the break.
    Notify([this, doc] {
        const TXMLResponseContextNamesType names = GetXdebugContextNames(doc);
        // Each context is fetched separately: ids 0 and 1 give two context_get requests, and
        // OnContext is called once per answer.
        for (int i = 0; i < names.Count(); ++i) {
            auto request = std::make_unique<TXdebugRequest>(QStringLiteral("context_get"));
            request->AddArg('c', QString::number(names.Context(i).id()));
            request->OnResponse = [this](TXdebugRequest *r, const QDomDocument &d) {
                HandleContext(r, d);
            };
            QueueRequest(std::move(request), true);
        }
        if (m_owner->OnContextNames)
            m_owner->OnContextNames(m_userData, names);
    });
}

void TXdebugSessionThread::HandleContext(TXdebugRequest *, const QDomDocument &doc)
{
    if (!m_owner->OnContext)
        return;
    Notify([owner = m_owner, userData = m_userData, doc] {
        if (owner->OnContext)
            owner->OnContext(userData, GetXdebugContext(doc));
    });
}

void TXdebugSessionThread::HandleWatch(TXdebugRequest *, const QDomDocument &doc)
{
    if (!m_owner->OnWatches)
        return;
    Notify([owner = m_owner, userData = m_userData, doc] {
        // A property_get answer carries its property as an eval answer does, so one parser serves
        // both. A watch the engine cannot resolve is skipped without an event.
        const TXMLResponseEvalType answer = GetXdebugEval(doc);
        if (answer.error().code() == 0 && owner->OnWatches)
            owner->OnWatches(userData, answer.property());
    });
}

void TXdebugSessionThread::ReportEvaluation(int transactionId, const QDomDocument &doc)
{
    Notify([owner = m_owner, userData = m_userData, transactionId, doc] {
        if (owner->OnEvaluate)
            owner->OnEvaluate(userData, transactionId, GetXdebugEval(doc).property());
    });
}

void TXdebugSessionThread::HandleEval(TXdebugRequest *request, const QDomDocument &doc)
{
    if (!m_owner->OnEvaluate)
        return;
    // Zero means no other id was set. If property_get 50 fails and its chained eval goes out as
    // 51, the result is reported as 50, the id the caller was given.
    ReportEvaluation(request->ReportedId ? request->ReportedId : request->TransactionId, doc);
}

void TXdebugSessionThread::HandlePropertyEval(TXdebugRequest *request, const QDomDocument &doc)
{
    if (!m_owner->OnEvaluate)
        return;
    if (GetXdebugEval(doc).error().code() == 0) {
        ReportEvaluation(request->TransactionId, doc);
        return;
    }
    // Not a plain name the engine knows: evaluate it as code, reporting this id.
    if (m_owner->m_activeSessionId == m_sessionId && request->Chained) {
        // Moved out because the finished request is destroyed once its handler returns.
        std::unique_ptr<TXdebugRequest> eval = std::move(request->Chained);
        eval->ReportedId = request->TransactionId;
        QueueRequest(std::move(eval), true);
    }
}

void TXdebugSessionThread::HandleSource(TXdebugRequest *, const QDomDocument &doc)
{
    // Everything needed is read here, so only plain values cross to the owner's thread. A failed
    // request fires too, with success false, so its caller gets an answer.
    const TXMLResponseSourceType answer = GetXdebugSource(doc);
    const int id = answer.transaction_id();
    const QString content = answer.content();
    const bool success = answer.success();
    Notify([owner = m_owner, id, content, success] {
        owner->m_sourceEvents.Fire(id, content, success);
    });
}

void TXdebugSessionThread::HandleBreakpointSet(TXdebugRequest *, const QDomDocument &doc)
{
    const TXMLResponseBreakpointType answer = GetXdebugBreakpoint(doc);
    // A refused breakpoint carries an error and no id; its entry keeps engine id 0.
    if (!answer.Element().hasAttribute(QStringLiteral("id")))
        return;
    // Completes the entry made in SendBreakpoint; from then on changes and removals can name the
    // engine's own id.
    m_mapper.SetEngineId(answer.transaction_id(), answer.id());
}
