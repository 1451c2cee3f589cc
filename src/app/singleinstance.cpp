/*
 * Decides by a lock file whether this process is the first instance, and passes a later start's
 * parameters to the first over a local socket. AlreadyRunning runs first and settles the endpoint;
 * the process that got the lock then calls Listen, while one that found it busy goes through
 * SendOnce. SendOnce builds the packet that ReadFrom takes apart, so the two must change together.
 */
#include "app/singleinstance.h"

#include "app/commandline.h"
#include "base/velmoraerror.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QtEndian>

const QString TSingleInstance::InstanceName =
    QStringLiteral("{F9282B27-42AF-4C6E-BBB0-CBCEA4116712}");

namespace {
constexpr char kAck = 0x06;
constexpr quint32 kMaxText = 16 * 1024 * 1024;
// Two quint32 words of four bytes each.
constexpr int kHeader = 8;
} // namespace

TSingleInstance::TSingleInstance(QObject *parent)
    : QObject(parent)
{
}

TSingleInstance::~TSingleInstance()
{
    // The server is a child object, which the QObject destructor would delete only after m_lock is
    // gone, so it is closed here first.
    if (m_server)
        m_server->close(); // removes the socket file while we still hold the lock
}

QString TSingleInstance::EndpointPath(const QString &Name)
{
    return UserRuntimeFolder() + u'/' + Name + u'-' + QString::number(CurrentUserId());
}

bool TSingleInstance::AlreadyRunning(const QString &Name, bool SendParameters,
                                     const QStringList &parameters)
{
    Q_ASSERT_X(!m_called, "AlreadyRunning", "Do not call AlreadyRunning more than once!");
    m_called = true;
    m_endpoint = EndpointPath(Name);
    const QString lockPath = m_endpoint + QStringLiteral(".lock");
    switch (m_lock.TryLock(lockPath)) {
    case TInstanceLock::Result::Locked:
        return false;
    case TInstanceLock::Result::Error:
        throw EVelmoraError(QStringLiteral("Error creating shared memory %1 (%2)")
                                .arg(lockPath)
                                .arg(m_lock.ErrorCode()));
    case TInstanceLock::Result::Busy:
        break;
    }
    if (SendParameters && !parameters.isEmpty()) {
        // Eleven tries have ten pauses of 1000 ms between them, so about 10 seconds are slept
        // through when nobody listens yet.
        for (int attempt = 1; attempt <= HandOverTries; ++attempt) {
            // A hung first instance must not hold a second start for minutes:
            // only an instance nobody answers for yet is tried again.
            // The first instance runs in another folder: it must get whole names.
            if (SendOnce(m_endpoint, AbsoluteParameters(parameters), 30000)
                != TSendResult::NotReached)
                break;
            if (attempt < HandOverTries)
                QThread::msleep(HandOverWaitMs);
        }
    }
    // Returned even when the hand-over did not succeed: the lock alone decides that another
    // instance runs.
    return true;
}

// The timeout applies to each single wait, not to the whole call, so an attempt can last longer
// than timeoutMs.
TSingleInstance::TSendResult TSingleInstance::SendOnce(const QString &endpoint,
                                                       const QStringList &parameters, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(endpoint);
    if (!socket.waitForConnected(timeoutMs))
        return TSendResult::NotReached;
    const QByteArray text = HandOverText(parameters).toUtf8();
    // The size counts UTF-8 bytes, not characters, plus the zero byte: "/a.php" gives 7, and with
    // the header a packet of 15 bytes.
    const quint32 words[2] = {qToLittleEndian(quint32(parameters.size())),
                              qToLittleEndian(quint32(text.size() + 1))};
    QByteArray packet(reinterpret_cast<const char *>(words), kHeader);
    packet += text;
    packet += '\0';
    socket.write(packet);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs))
            return TSendResult::NoAnswer;
    }
    // Like a synchronous window message: wait until the receiver has taken it.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs))
            return TSendResult::NoAnswer;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == kAck ? TSendResult::Delivered
                                                     : TSendResult::NoAnswer;
}

// Call it only while holding the lock, since it removes whatever socket file stands at the
// endpoint. A further call while listening just replaces the callback.
bool TSingleInstance::Listen(std::function<void(quint32, const QString &)> onReceived)
{
    m_onReceived = std::move(onReceived);
    if (m_endpoint.isEmpty())
        m_endpoint = EndpointPath(InstanceName);
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *socket = m_server->nextPendingConnection()) {
                connect(socket, &QLocalSocket::readyRead, this,
                        [this, socket] { ReadFrom(socket); });
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                // Bytes that came in before readyRead was connected raise no signal for this
                // handler, so they are looked for at once.
                ReadFrom(socket);
            }
        });
    }
    if (m_server->isListening())
        return true;
    // We hold the lock, so a socket file there is what a crashed instance left.
    QLocalServer::removeServer(m_endpoint);
    return m_server->listen(m_endpoint);
}

void TSingleInstance::ReadFrom(QLocalSocket *socket)
{
    // A packet may arrive in pieces. Too few bytes leave the buffer untouched, and the next
    // readyRead starts over from the header.
    if (socket->bytesAvailable() < kHeader)
        return;
    quint32 words[2] = {0, 0};
    // Peeking keeps the header in the buffer until the whole text is there.
    if (socket->peek(reinterpret_cast<char *>(words), kHeader) != kHeader)
        return;
    const quint32 count = qFromLittleEndian(words[0]);
    const quint32 size = qFromLittleEndian(words[1]);
    // The zero byte is counted, so even an empty text has size 1. The upper limit keeps a wrong
    // header from making this instance buffer without end.
    if (size < 1 || size > kMaxText) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < qint64(kHeader) + size)
        return;
    socket->skip(kHeader);
    QByteArray text = socket->read(size);
    text.chop(1); // the terminating zero
    if (m_onReceived)
        m_onReceived(count, QString::fromUtf8(text));
    // The answer leaves only after the callback has returned, so a callback that outlasts the
    // sender's wait makes it report NoAnswer.
    socket->putChar(kAck);
    socket->flush();
    socket->disconnectFromServer();
}
