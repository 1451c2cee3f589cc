#pragma once

#include "debugger/dbgppacketreader.h"
#include "debugger/xdebugbreakpoint.h"
#include "debugger/xdebugbreakpointsessionmapper.h"
#include "debugger/xdebugrequestqueue.h"
#include "debugger/xdebugtypes.h"

#include <QDomDocument>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class QTcpSocket;
class TXdebugBreakpointList;
class TXdebugRequest;
class TXdebugSessions;

// One engine connection: reads the init packet, negotiates features, sends the
// breakpoints, then sends queued requests and dispatches the engine's packets until
// the session ends. Created by the listener; owned and freed by TXdebugSessions.
class TXdebugSessionThread : public QThread
{
    Q_OBJECT

public:
    // The most of the script's output a session keeps (characters).
    static constexpr qsizetype MaxKeptOutput = 8 * 1024 * 1024;
    // The pace an engine keeps within a packet: no byte for PacketGapMs, or a
    // packet not whole after PacketTotalMs, ends the session (an engine that
    // trickles would hold its thread for ever). Tests shorten them.
    static inline std::atomic<int> PacketGapMs{10000};
    static inline std::atomic<int> PacketTotalMs{60000};

    TXdebugSessionThread(TXdebugSessions *owner, qintptr socketHandle);
    ~TXdebugSessionThread() override;

    int SessionId() const { return m_sessionId; }
    QString SessionName() const { return m_sessionName; }
    TXdebugSessionState State() const { return m_state; }
    QObject *UserData() const { return m_userData; }
    bool Ended() const { return m_ended; }

    int QueueRequest(std::unique_ptr<TXdebugRequest> request, bool refresh);
    // Main thread: turns a breakpoint list change into a request for this session.
    void SendBreakpoint(TXdebugBreakpointList *list, TXdebugBreakpoint *breakpoint,
                        TXdebugListEventType action);
    // Ends the session loop; the thread detaches and ends on its own.
    void RequestStop();
    TXdebugRequestQueue *Queue() { return &m_queue; }
    TXdebugBreakpointSessionMapper *Mapper() { return &m_mapper; }

protected:
    void run() override;

private:
    friend class TXdebugSessions;

    struct Location
    {
        QString File;
        int Line = 0;
        QString ExceptionType;
        QString ExceptionMessage;
    };

    QDomDocument ReadPacket();
    void DispatchPacket(const QDomDocument &doc);
    void Send(const QByteArray &bytes);
    void SetState(TXdebugSessionState state);
    void StateChanged();
    // Runs fn on the window's thread without waiting for it (directly when called
    // there).
    void Notify(std::function<void()> fn);
    void SessionStarted();
    void SessionEnded();
    void RefreshWatches();
    void Negotiate();
    void Loop();
    // Waits until the engine sent data, a request was queued or the wait timed out.
    void WaitForWork(int timeoutMs);
    void Wake();
    // Takes the break location and clears its exception part (main thread).
    Location TakeLocation();

    int QueueCommand(const QString &command, bool refresh,
                     void (TXdebugSessionThread::*handler)(TXdebugRequest *,
                                                           const QDomDocument &) = nullptr);
    void HandleStack(TXdebugRequest *request, const QDomDocument &doc);
    void HandleContextNames(TXdebugRequest *request, const QDomDocument &doc);
    void HandleContext(TXdebugRequest *request, const QDomDocument &doc);
    void HandleWatch(TXdebugRequest *request, const QDomDocument &doc);
    void HandleEval(TXdebugRequest *request, const QDomDocument &doc);
    void HandlePropertyEval(TXdebugRequest *request, const QDomDocument &doc);
    void HandleSource(TXdebugRequest *request, const QDomDocument &doc);
    void HandleBreakpointSet(TXdebugRequest *request, const QDomDocument &doc);
    void ReportEvaluation(int transactionId, const QDomDocument &doc);

    TXdebugSessions *m_owner;
    qintptr m_socketHandle;
    QTcpSocket *m_socket = nullptr; // lives in run()
    TDbgpPacketReader m_reader;
    TXdebugRequestQueue m_queue;
    TXdebugBreakpointSessionMapper m_mapper;
    QString m_stdout;
    QString m_lastPacket;
    bool m_accept = true;
    QObject *m_userData = nullptr;
    int m_sessionId;
    QString m_sessionName;
    std::atomic<TXdebugSessionState> m_state{xssInitializing};
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_stop{false};
    int m_wakeFd = -1; // eventfd: a request was queued or a stop asked
    mutable QMutex m_locationLock;
    Location m_location;
};
