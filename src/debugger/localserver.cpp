/*
 * Runs PHP web servers as child processes, one per root folder, and hands out their ports. Serve
 * prefers its own running server, then whatever already answers on the wanted port, and only then
 * starts a process and polls it with Answers. m_servers receives a server only after it has
 * answered. Serve blocks its thread meanwhile, up to about 15 seconds.
 */
#include "debugger/localserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

TLocalServer::TLocalServer(QObject *parent)
    : QObject(parent)
{
}

TLocalServer::~TLocalServer()
{
    for (const TServer &server : std::as_const(m_servers)) {
        server.Process->kill();
        // Lets each process end before its QProcess, a child of this object, is destroyed.
        server.Process->waitForFinished(3000);
    }
}

bool TLocalServer::Answers(int port, int timeoutMs)
{
    if (port <= 0 || port > 65535)
        return false;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    // An accepted connection is enough; no request is sent.
    return socket.waitForConnected(timeoutMs);
}

int TLocalServer::FreePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose. The probe closes on return, which releases the port for the
    // server.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return -1;
    return probe.serverPort();
}

int TLocalServer::Serve(const TPhpStartSettings &interpreter, const QString &root, int port,
                        QString *error)
{
    // The cleaned absolute path makes "/www" and "/www/" share one server.
    const QString key = QDir::cleanPath(QDir(root).absolutePath());
    auto it = m_servers.find(key);
    if (it != m_servers.end()) {
        if (it->Process->state() == QProcess::Running)
            return it->Port;
        // This server has ended, so its entry is dropped and a new one may be started.
        it->Process->deleteLater();
        m_servers.erase(it);
    }
    if (Answers(port))
        return port;
    // Ports below 1024 need privileges; a taken one belongs to someone else.
    int chosen = port;
    if (chosen < 1024 || chosen > 65535) {
        chosen = FreePort();
    } else {
        // The probe lives only in this block, so the port is released before the process starts.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, quint16(chosen)))
            chosen = FreePort();
    }
    if (chosen <= 0) {
        if (error)
            *error = QStringLiteral("No free port for the local web server.");
        return -1;
    }
    const TPhpCommand command = TPhpCommandBuilder::Server(interpreter, key, chosen);
    auto *process = new QProcess(this);
    process->setProgram(command.Program);
    process->setArguments(command.Arguments);
    process->setProcessEnvironment(command.Environment);
    process->setWorkingDirectory(command.WorkingDirectory);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    // The server answers within a moment, or ends at once when it cannot serve; a busy
    // machine with many extensions to load may take some seconds more.
    QDeadlineTimer deadline(15000);
    bool up = false;
    while (!deadline.hasExpired() && process->state() != QProcess::NotRunning) {
        if (Answers(chosen, 100)) {
            up = true;
            break;
        }
        QThread::msleep(20);
        // Lets QProcess notice an exit without an event loop; otherwise state() would not change
        // while this loop runs.
        process->waitForFinished(0);
    }
    if (!up) {
        if (error)
            *error = QStringLiteral("The local web server could not be started: ") +
                     command.Program + QLatin1Char(' ') + command.Arguments.join(QLatin1Char(' '));
        process->kill();
        process->waitForFinished(1000);
        // The process is not in m_servers yet, so nothing else refers to it.
        delete process;
        return -1;
    }
    m_servers.insert(key, {process, chosen});
    return chosen;
}
