#pragma once

#include "platform/instancelock.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;

// The single-instance guard and the hand-over of a second start's parameters.
// The first instance holds a lock file named from the instance text and the
// user id; once its main window exists it listens on a local socket of the same
// name. A second instance sends its parameters there: the parameter count and
// the text (one name bare, several each ended by CR LF) and waits until the
// first instance has taken them.
//
// Wire format, all integers little-endian: quint32 parameter count, quint32
// byte length of the text plus 1, the UTF-8 text and a zero byte. The receiver
// answers one byte 0x06 once it has handed the names on.
class TSingleInstance : public QObject
{
    Q_OBJECT
public:
    static const QString InstanceName; // "{F9282B27-42AF-4C6E-BBB0-CBCEA4116712}"
    static constexpr int HandOverTries = 11;
    static constexpr int HandOverWaitMs = 1000;

    explicit TSingleInstance(QObject *parent = nullptr);
    ~TSingleInstance() override;

    // The path the lock and the socket are named by (".lock" is appended for the
    // lock): the user's runtime folder, Name and the user id.
    static QString EndpointPath(const QString &Name);

    // True: another instance runs (the caller ends). False: this process is the
    // first and keeps the lock while this object lives. With SendParameters and
    // at least one parameter a second instance hands them over first, trying
    // HandOverTries times HandOverWaitMs apart. Raises EVelmoraError "Error
    // creating shared memory %s (%d)" when the lock file cannot be used.
    bool AlreadyRunning(const QString &Name, bool SendParameters, const QStringList &parameters);

    // The first instance starts taking hand-overs; a socket left by an instance
    // that crashed is taken over. False when the socket cannot be made.
    bool Listen(std::function<void(quint32 count, const QString &text)> onReceived);

    enum class TSendResult {
        NotReached, // nobody listens (yet): worth another try
        Delivered,  // the receiver took the names
        NoAnswer,   // sent, but the receiver did not answer in time: not sent again
    };
    // One hand-over attempt to the instance at the endpoint.
    static TSendResult SendOnce(const QString &endpoint, const QStringList &parameters,
                                int timeoutMs);

private:
    void ReadFrom(QLocalSocket *socket);

    bool m_called = false;
    QString m_endpoint;
    TInstanceLock m_lock;
    QLocalServer *m_server = nullptr;
    std::function<void(quint32, const QString &)> m_onReceived;
};
