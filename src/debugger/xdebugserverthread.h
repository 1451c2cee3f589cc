#pragma once

#include "debugger/xdebugsessions.h"

#include <QHostAddress>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <functional>

// The listener: one long task binds the debugger port, waits for engine connections
// and hands each to a new session thread. Its events run on the main thread.
class TXdebugServerThread : public QThread
{
    Q_OBJECT

public:
    explicit TXdebugServerThread(QObject *parent = nullptr);
    ~TXdebugServerThread() override;

    // False when a listen task is already running or pending.
    bool Start();
    // Closes the port soon (within one poll) and stops every session.
    void Stop();
    // Stops without the restart a Restart may have left pending (at the end).
    void StopWithoutRestart()
    {
        m_restartPending = false;
        Stop();
    }
    bool Restart();
    void SetPort(int port);
    int Port() const { return m_port; }
    // Address to bind; all local IPv4 addresses by default.
    void SetAddress(const QHostAddress &address) { m_address = address; }
    QHostAddress Address() const { return m_address; }
    // The bound port while listening (useful with port 0), else 0.
    int ListeningPort() const { return m_listeningPort; }
    bool Running() const { return m_running; }
    bool Idle() const { return !m_busy; }
    TXdebugSessions *Sessions() { return m_sessions; }

    void ReportFatalError(QObject *sender, const QString &text);

    TXdebugFatalEvent OnFatalError;
    // The port could not be bound: which port, and the system's reason.
    std::function<void(int port, const QString &why)> OnListenFailed;
    std::function<void(QObject *sender)> OnServerStart;
    std::function<void(QObject *sender)> OnServerStop;

protected:
    void run() override;

private:
    void listen();
    // Called once wait() returned: everything the run wrote is seen from here on.
    void joined();
    void TaskDone();

    std::atomic<bool> m_stop{false};
    int m_port = 9000;
    QHostAddress m_address{QHostAddress::AnyIPv4};
    std::atomic<int> m_listeningPort{0};
    std::atomic<unsigned> m_runsEnded{0};
    bool m_restartPending = false;
    bool m_running = false;
    bool m_busy = false;
    QMutex m_fatalLock;
    TXdebugSessions *m_sessions;
};
