#pragma once

// A scripted debugger engine on a loopback socket, for the protocol faults a real engine
// does not produce on demand, and the DBGp framing it writes.
#include "testsupport.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTcpSocket>

#include <sys/socket.h>

#include <functional>
#include <thread>

namespace dbgptest {

inline const QByteArray Head = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n";

inline QByteArray framed(const QByteArray &xml)
{
    return QByteArray::number(xml.size()) + '\0' + xml + '\0';
}

inline QByteArray init(const QByteArray &ideKey)
{
    return Head +
           "<init xmlns=\"urn:debugger_protocol_v1\" fileuri=\"file:///srv/a%20b.php\" "
           "language=\"PHP\" protocol_version=\"1.0\" appid=\"1\" idekey=\"" +
           ideKey + "\"><engine version=\"0\">Engine</engine></init>";
}

// A scripted engine on its own thread, connected to the listener.
class FakeEngine
{
public:
    using Script = std::function<void(FakeEngine &)>;

    FakeEngine(int port, Script script)
        : m_thread([this, port, script] {
            QTcpSocket socket;
            m_socket = &socket;
            socket.connectToHost(QHostAddress::LocalHost, quint16(port));
            if (socket.waitForConnected(testsupport::scaled(20000)))
                script(*this);
            socket.abort();
            m_socket = nullptr;
        })
    {
    }
    ~FakeEngine() { Join(); }
    // Waits until the script has run and the connection is gone.
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    void Send(const QByteArray &bytes)
    {
        m_socket->write(bytes);
        // Each wait returns once some bytes went out; a large packet needs many, and the
        // session may be parsing one for a while before it reads on.
        while (m_socket->bytesToWrite() > 0 &&
               m_socket->waitForBytesWritten(testsupport::scaled(60000))) {
        }
    }
    void SendPacket(const QByteArray &xml) { Send(framed(xml)); }
    void Close() { m_socket->disconnectFromHost(); }
    // Drops the connection with a reset, so the other side's next write fails at once.
    void Reset()
    {
        const linger hard{1, 0};
        setsockopt(int(m_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        m_socket->abort();
    }

    // The next command without its NUL; empty when the connection ends first (or
    // nothing came for timeoutMs, scaled; a script that paces itself passes its own).
    QByteArray ReadCommand(int timeoutMs = testsupport::scaled(60000))
    {
        // Writing may already have pulled incoming bytes into the socket's buffer.
        m_buffer += m_socket->readAll();
        while (!m_buffer.contains('\0')) {
            if (!m_socket->waitForReadyRead(timeoutMs))
                return {};
            m_buffer += m_socket->readAll();
        }
        const qsizetype nul = m_buffer.indexOf('\0');
        const QByteArray command = m_buffer.left(nul);
        m_buffer.remove(0, nul + 1);
        QMutexLocker lock(&m_lock);
        m_commands << QString::fromUtf8(command);
        return command;
    }
    // Reads commands until one starts with the name; returns it.
    QByteArray ReadUntil(const QByteArray &name)
    {
        for (QByteArray c = ReadCommand(); !c.isEmpty(); c = ReadCommand()) {
            if (c.startsWith(name + ' ') || c == name)
                return c;
        }
        return {};
    }
    // Answers "name -i id ..." with a response carrying the id.
    void Answer(const QByteArray &command, const QByteArray &attributes,
                const QByteArray &body = {})
    {
        const QByteArray id = command.split(' ').value(2);
        SendPacket(Head +
                   "<response xmlns=\"urn:debugger_protocol_v1\" "
                   "xmlns:xdebug=\"https://xdebug.org/dbgp/xdebug\" command=\"" +
                   command.split(' ').value(0) + "\" transaction_id=\"" + id + "\" " + attributes +
                   ">" + body + "</response>");
    }
    QStringList Commands() const
    {
        QMutexLocker lock(&m_lock);
        return m_commands;
    }

private:
    QTcpSocket *m_socket = nullptr;
    QByteArray m_buffer;
    mutable QMutex m_lock;
    QStringList m_commands;
    std::thread m_thread;
};

} // namespace dbgptest
