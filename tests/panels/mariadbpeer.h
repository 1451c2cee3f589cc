#pragma once

#include "testsupport.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A MariaDB server of its own in a temporary folder, listening on a free
// loopback port and on its own socket, run as the current user; shut down with
// mariadb-admin when it goes.
class MariaDbPeer
{
public:
    MariaDbPeer();
    ~MariaDbPeer();
    MariaDbPeer(const MariaDbPeer &) = delete;
    MariaDbPeer &operator=(const MariaDbPeer &) = delete;

    bool Started() const { return m_port > 0; }
    int Port() const { return m_port; }
    QString Error() const { return m_error; }
    // Runs SQL as the administrator, through the server's socket.
    testsupport::ProcessResult Sql(const QString &statements) const;
    // Creates the database and a user of it reaching the server from 127.0.0.1.
    bool AddUser(const QString &database, const QString &user, const QString &password,
                 QString *error) const;
    // A string literal of SQL.
    static QString SqlString(const QString &text);

private:
    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_server;
    int m_port = 0;
    QString m_error;
};
