#include "debugger/xdebugserverthread.h"

#include "base/mainthreadcall.h"
#include "debugger/xdebugrequest.h"
#include "debugger/xdebugtcpserver.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QTcpSocket>

#include <csignal>

namespace {
// The accept loop polls this often, which bounds how long a stop takes to be noticed.
constexpr int AcceptPollMs = 500;
} // namespace

TXdebugServerThread::TXdebugServerThread(QObject *parent)
    : QThread(parent)
{
    setObjectName(QStringLiteral("TXdebugServer"));
    // A write to a connection the engine has already closed must fail, not end the
    // program with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    m_sessions = new TXdebugSessions(
        [this](QObject *sender, const QString &text) { ReportFatalError(sender, text); }, this);
    connect(this, &QThread::finished, this, &TXdebugServerThread::TaskDone, Qt::QueuedConnection);
}

TXdebugServerThread::~TXdebugServerThread()
{
    OnFatalError = nullptr;
    OnListenFailed = nullptr;
    OnServerStop = nullptr;
    OnServerStart = nullptr;
    m_sessions->ClearEvents();
    Stop();
    // The listen task may be handing a call to this thread right now.
    while (!wait(10))
        QCoreApplication::processEvents();
    joined();
    delete m_sessions;
}

bool TXdebugServerThread::Start()
{
    if (m_busy)
        return false;
    m_busy = true;
    m_stop = false;
    start();
    return true;
}

void TXdebugServerThread::Stop()
{
    m_stop = true;
    m_sessions->StopAll();
}

bool TXdebugServerThread::Restart()
{
    if (!m_busy)
        return Start();
    m_restartPending = true;
    Stop();
    if (!m_busy && Start())
        m_restartPending = false;
    return true;
}

void TXdebugServerThread::SetPort(int port)
{
    m_port = port;
    if (m_running)
        Restart();
}

void TXdebugServerThread::ReportFatalError(QObject *sender, const QString &text)
{
    QMutexLocker lock(&m_fatalLock);
    RunOnContextThread(this, [&] {
        if (OnFatalError)
            OnFatalError(sender, text);
    });
}

void TXdebugServerThread::run()
{
    listen();
    // QThread tells of its end through locks the thread checker cannot see; this is the
    // edge it can (see joined()).
    m_runsEnded.fetch_add(1, std::memory_order_release);
}

void TXdebugServerThread::joined()
{
    m_runsEnded.load(std::memory_order_acquire);
}

void TXdebugServerThread::listen()
{
    TXdebugTcpServer server;
    if (!server.listen(m_address, quint16(m_port))) {
        m_stop = true;
        const int port = m_port;
        const QString why = server.errorString();
        ReportFatalError(this, QStringLiteral("cannot listen on %1 port %2: %3")
                                   .arg(m_address.toString())
                                   .arg(port)
                                   .arg(why));
        RunOnContextThread(this, [&] {
            if (OnListenFailed)
                OnListenFailed(port, why);
        });
        return;
    }
    m_listeningPort = server.serverPort();
    RunOnContextThread(this, [this] {
        m_running = true;
        if (OnServerStart)
            OnServerStart(this);
    });
    while (!m_stop) {
        server.waitForNewConnection(AcceptPollMs);
        for (qintptr handle = server.TakeHandle(); handle != -1; handle = server.TakeHandle()) {
            if (!m_stop) {
                m_sessions->AcceptConnection(handle);
                continue;
            }
            // Stopping: tell the engine to go on without us.
            QTcpSocket socket;
            if (socket.setSocketDescriptor(handle)) {
                socket.write(TXdebugRequest(QStringLiteral("detach")).GetText());
                socket.waitForBytesWritten(1000);
            }
            socket.abort();
        }
    }
    server.close();
    m_listeningPort = 0;
}

void TXdebugServerThread::TaskDone()
{
    wait();
    joined();
    m_stop = false;
    m_running = false;
    m_busy = false;
    if (OnServerStop)
        OnServerStop(this);
    if (m_restartPending) {
        m_restartPending = false;
        Start();
    }
}
