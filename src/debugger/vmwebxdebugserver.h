#pragma once

#include "debugger/xdebugserverthread.h"

#include <QObject>

// The debugger listener as the main window holds it: the listen port, the sessions
// and the listener's events.
class TVmWebXdebugServer : public QObject
{
    Q_OBJECT

public:
    explicit TVmWebXdebugServer(QObject *parent = nullptr);
    ~TVmWebXdebugServer() override;

    int ListenPort() const { return m_thread->Port(); }
    void SetListenPort(int port) { m_thread->SetPort(port); }
    TXdebugSessions *Sessions() { return m_thread->Sessions(); }
    TXdebugServerThread *Thread() { return m_thread; }

    bool Start() { return m_thread->Start(); }
    void Stop() { m_thread->Stop(); }
    bool Restart() { return m_thread->Restart(); }

private:
    TXdebugServerThread *m_thread;
};
