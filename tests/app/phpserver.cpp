/*
 * Runs PHP's built-in web server as a child process for a test. The constructor takes a free port
 * from the system, starts php on it and waits until a connection succeeds. m_port stays 0 until
 * then, and Url builds its addresses from it. The destructor ends the process.
 */
#include "phpserver.h"

#include "testsupport.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

int PhpServer::FreePort()
{
    QTcpServer probe;
    // Port 0 lets the system pick; the probe lets go of it on return.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

PhpServer::PhpServer(const QString &root)
{
    // A port may be taken between the probe and php's bind: try a few.
    for (int attempt = 0; attempt < 5 && m_port == 0; ++attempt) {
        const int port = FreePort();
        m_php.setProgram(QStringLiteral("php"));
        m_php.setArguments({QStringLiteral("-S"), QStringLiteral("127.0.0.1:%1").arg(port),
                            QStringLiteral("-t"), root});
        m_php.setProcessChannelMode(QProcess::MergedChannels);
        m_php.start();
        if (!m_php.waitForStarted())
            return;
        // The wait also ends when php exits, as it does when it cannot bind, so the next attempt
        // need not sit out the timeout.
        const bool up = testsupport::waitFor([this, port] {
            if (m_php.state() != QProcess::Running)
                return true;
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, quint16(port));
            return socket.waitForConnected(200);
        });
        if (up && m_php.state() == QProcess::Running)
            m_port = port;
        else
            m_php.waitForFinished(testsupport::scaled(2000));
    }
}

PhpServer::~PhpServer()
{
    if (m_php.state() != QProcess::NotRunning) {
        m_php.terminate();
        if (!m_php.waitForFinished(testsupport::scaled(5000))) {
            m_php.kill();
            m_php.waitForFinished(testsupport::scaled(5000));
        }
    }
}

QString PhpServer::Url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(path);
}
