#pragma once

#include "debugger/phpcommand.h"

#include <QHash>
#include <QObject>
#include <QString>

class QProcess;

// The interpreter's built-in web server, started for a root folder when the
// configured local server does not answer: loopback only, one child a root,
// ended with this object.
class TLocalServer : public QObject
{
    Q_OBJECT
public:
    explicit TLocalServer(QObject *parent = nullptr);
    ~TLocalServer() override;

    // The port that serves root on 127.0.0.1: port itself when something
    // answers there (another server is never replaced) or a server of ours
    // for root could start on it (1024 or higher and free), else a free port
    // with a server of ours. -1 when no server could be started; error says why.
    int Serve(const TPhpStartSettings &interpreter, const QString &root, int port,
              QString *error = nullptr);
    // Whether anything accepts connections on 127.0.0.1:port.
    static bool Answers(int port, int timeoutMs = 300);
    // A port nothing listens on now.
    static int FreePort();
    int ServerCount() const { return int(m_servers.size()); }

private:
    struct TServer
    {
        QProcess *Process = nullptr;
        int Port = 0;
    };
    QHash<QString, TServer> m_servers;
};
