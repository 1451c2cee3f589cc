#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace peers {

// An FTP server (pyftpdlib) for one user rooted in a folder, on an ephemeral loopback port.
class FtpServer
{
public:
    ~FtpServer();
    bool start(const QString &root, const QString &user, const QString &password,
               int throttleBytesPerSecond = 0);
    void stop();
    quint16 port() const { return m_port; }
    // The server's process (0 when it is not running), for a test that stops it.
    qint64 pid() const;
    QString log() const;
    // A PEM file with certificate and key: the next start requires explicit TLS.
    QString tlsCertificate;
    // "million", "longline" or "endless": every LIST gets that hostile listing.
    QString hostileListing;
    // When not 0, the next start listens on this port (a restart where clients left off).
    quint16 fixedPort = 0;

private:
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};

// A throw-away self-signed certificate and key for "localhost" in one PEM file.
bool makeCertificate(const QString &pemFile);

// OpenSSH's sshd with its own host key, config and authorized keys in a temporary folder,
// listening on a free loopback port.
class SshServer
{
public:
    SshServer();
    ~SshServer();
    // Makes the host key (again, when renew) and starts sshd; the same port on restarts.
    bool start(bool renewHostKey = false);
    void stop();
    // The processes of the open sessions, and a kill of them; the listener stays.
    QList<qint64> sessionProcesses() const;
    void killSessions();
    quint16 port() const { return m_port; }
    QString folder() const { return m_dir.path(); }
    // A new ed25519 user key pair in the folder, allowed to log in; returns the private key
    // (encrypted with passphrase when one is given).
    QString makeUserKey(const QString &name, const QString &passphrase = QString());
    QString log() const;
    // The command behind the "sftp" subsystem at the next start ("/bin/cat >/dev/null": a
    // server that opens the channel and never answers).
    QString sftpSubsystem = QStringLiteral("internal-sftp");
    // A "sftp" subsystem of OpenSSH's sftp-server behind a gate that passes the first bytes
    // of each way (up: from the client, down: to it; -1 for all) and then holds that way:
    // a transfer over loopback is still under way when a test cuts the server, however
    // long the test's thread waits first. Set it before start().
    QString gatedSftpSubsystem(qint64 upBytes, qint64 downBytes) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};

// A private session bus (dbus-daemon with no activatable services) and, when asked, a real
// secret service on it: gnome-keyring's daemon with a fresh login keyring, unlocked. Its
// address goes into DBUS_SESSION_BUS_ADDRESS of this process, so start it before anything
// here talks to the session bus; both stop with the object.
class SecretService
{
public:
    ~SecretService();
    bool start(bool withKeyring);
    void stop();
    QString address() const { return m_address; }
    // The secret QtKeychain stored under key for service, looked up with secret-tool.
    QByteArray lookup(const QString &service, const QString &key) const;
    // Removes that secret, as another program could.
    void clear(const QString &service, const QString &key) const;
    // Locks the login keyring, as a desktop session does before it is unlocked; with no
    // prompter on the private bus, every request to open it is dismissed.
    bool lock() const;
    QString log() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_bus;
    std::unique_ptr<QProcess> m_keyring;
    QString m_address;
};

// A suite whose tests share one secret service with a keyring, started before the first of
// them: a process chooses its session bus once.
class KeyringSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    // Whether the service runs; its log when it does not.
    static ::testing::AssertionResult keyringRunning();

    static SecretService *service;

private:
    static bool started;
};

// A local user for password and key logins (made once); needs root. Returns its
// password, the same for every test program, or an empty string when it cannot be made.
QString ensureTestUser(const QString &name);

// A free TCP port on loopback.
quint16 freePort();

} // namespace peers
