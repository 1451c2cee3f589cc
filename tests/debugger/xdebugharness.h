#pragma once

#include "debugger/xdebugnewsessionthread.h"
#include "debugger/xdebugserverthread.h"
#include "debugger/xmlxdebugcontextget.h"
#include "debugger/xmlxdebugproperty.h"
#include "debugger/xmlxdebugstack.h"

#include <QMutex>
#include <QStringList>

#include <memory>
#include <vector>

// A listener on an ephemeral loopback port with every session event recorded, and
// debug launches of fixture scripts against it.
class XdebugHarness
{
public:
    struct Break
    {
        int SessionId;
        QString File;
        int Line;
        QString ExceptionType;
        QString ExceptionMessage;
    };
    struct Launch
    {
        std::unique_ptr<TXDebugNewSessionThread> Thread;
        QStringList Errors;
    };

    XdebugHarness();
    ~XdebugHarness();

    TXdebugServerThread &Server() { return *m_server; }
    TXdebugSessions &Sessions() { return *m_server->Sessions(); }
    int Port() const { return m_server->ListeningPort(); }

    // Starts php on a fixture under tests/fixtures/debugger with the debugger enabled.
    Launch *Start(const QString &fixture, const QString &ideKey = QStringLiteral("velm"));
    static QString FixturePath(const QString &fixture);
    // Waits until the launched interpreters have exited.
    bool WaitLaunches(int timeoutMs = 20000);

    // Waits for the n-th break (1-based) to be fully reported: location, stack and every
    // context.
    bool WaitBreak(int n, int timeoutMs = 15000);
    bool WaitSessionEnds(int n, int timeoutMs = 15000);

    // Sent commands and received packets, ids, versions and paths made neutral.
    QString Transcript(int sessionId) const;

    std::vector<Break> Breaks;
    std::vector<TXMLResponseStackType> Stacks;
    std::vector<TXMLResponseContextType> Contexts;
    std::vector<TXMLPropertyType> WatchValues;
    std::vector<std::pair<int, TXMLPropertyType>> Evaluations;
    QStringList SessionStarts;
    QStringList SessionEnds;
    QStringList FatalErrors;
    QString Output;
    int ServerStarts = 0;
    int ServerStops = 0;
    int Continues = 0;
    // Context names per break, as the engine lists them.
    int ContextCount = 0;

private:
    std::unique_ptr<TXdebugServerThread> m_server;
    std::vector<std::unique_ptr<Launch>> m_launches;
    mutable QMutex m_logLock;
    std::vector<std::tuple<int, bool, QByteArray>> m_log;
};

// Local context variable by name ("$a"); a null binding when absent.
TXMLPropertyType FindProperty(const TXMLResponseContextType &context, const QString &name);
