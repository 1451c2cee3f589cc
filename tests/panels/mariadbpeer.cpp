/*
 * Sets up a data folder, starts mariadbd on it and waits until its loopback port takes a
 * connection; only then is m_port set, which is what Started() reports. SQL goes through the
 * mariadb client over the socket, where the system user's name is the login, so installing,
 * serving and connecting all use the same name. On failure m_port stays 0 and m_error holds the
 * reason.
 */
#include "mariadbpeer.h"

#include "testsupport.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
QString mariaDbPeerUser()
{
    const auto r = testsupport::run("id", {"-un"});
    return QString::fromUtf8(r.out).trimmed();
}

int mariaDbPeerFreePort()
{
    QTcpServer probe;
    // Port 0 has the system pick a free port; the probe closes on return, leaving the number for
    // the server to bind.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}
} // namespace

MariaDbPeer::MariaDbPeer()
{
    m_socket = m_dir.filePath("mysqld.sock");
    const QString user = mariaDbPeerUser();
    const auto install =
        testsupport::run("mariadb-install-db",
                         {"--no-defaults", "--datadir=" + m_dir.filePath("data"), "--user=" + user,
                          "--auth-root-authentication-method=socket", "--skip-test-db"},
                         120000);
    if (install.exitCode != 0) {
        m_error = QString::fromUtf8(install.out + install.err);
        return;
    }
    const int port = mariaDbPeerFreePort();
    // Merged so that readAll() below also gives what the server writes to standard error.
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start("/usr/sbin/mariadbd",
                   {"--no-defaults", "--datadir=" + m_dir.filePath("data"),
                    "--bind-address=127.0.0.1", "--port=" + QString::number(port),
                    "--socket=" + m_socket, "--pid-file=" + m_dir.filePath("mysqld.pid"),
                    "--user=" + user, "--skip-name-resolve", "--innodb-buffer-pool-size=16M",
                    "--skip-log-bin"});
    if (!m_server.waitForStarted()) {
        m_error = m_server.errorString();
        return;
    }
    const bool up = testsupport::waitFor(
        [this, port] {
            // A server that has exited ends the wait at once rather than after 60 seconds; the
            // state is checked again below to tell this from a connection.
            if (m_server.state() != QProcess::Running)
                return true;
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, quint16(port));
            return s.waitForConnected(200);
        },
        60000);
    if (up && m_server.state() == QProcess::Running)
        m_port = port;
    else
        m_error = QString::fromUtf8(m_server.readAll());
}

MariaDbPeer::~MariaDbPeer()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    testsupport::run("mariadb-admin", {"--no-defaults", "--socket=" + m_socket, "-u",
                                       mariaDbPeerUser(), "shutdown"});
    // The server must be gone before the members are destroyed, since m_dir then removes the data
    // folder in use.
    if (!m_server.waitForFinished(testsupport::scaled(30000))) {
        m_server.kill();
        m_server.waitForFinished(testsupport::scaled(5000));
    }
}

testsupport::ProcessResult MariaDbPeer::Sql(const QString &statements) const
{
    return testsupport::run("mariadb",
                            {"--no-defaults", "--socket=" + m_socket, "-u", mariaDbPeerUser(),
                             "--default-character-set=utf8mb4"},
                            30000, statements.toUtf8());
}

bool MariaDbPeer::AddUser(const QString &database, const QString &user, const QString &password,
                          QString *error) const
{
    // One arg() call fills all places in a single pass, so a %1 inside a password stays as it is.
    const auto r = Sql(QStringLiteral("CREATE DATABASE `%1`;\n"
                                      "CREATE USER %2@'127.0.0.1' IDENTIFIED BY %3;\n"
                                      "GRANT ALL ON `%1`.* TO %2@'127.0.0.1';\n")
                           .arg(database, SqlString(user), SqlString(password)));
    if (r.exitCode != 0 && error)
        *error = QString::fromUtf8(r.out + r.err);
    return r.exitCode == 0;
}

QString MariaDbPeer::SqlString(const QString &text)
{
    // Backslashes and quotes are both doubled, as MariaDB by default reads a backslash as an
    // escape: a\b'c becomes 'a\\b''c'.
    QString quoted = text;
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    quoted.replace(QLatin1String("'"), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
