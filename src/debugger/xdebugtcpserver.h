#pragma once

#include <QList>
#include <QTcpServer>

// Listening socket that hands out accepted connections as plain handles, so that
// each session thread can wrap its own socket.
class TXdebugTcpServer : public QTcpServer
{
    Q_OBJECT

public:
    using QTcpServer::QTcpServer;
    // -1 when no connection is waiting.
    qintptr TakeHandle();

protected:
    void incomingConnection(qintptr handle) override;

private:
    QList<qintptr> m_handles;
};
