/*
 * Runs the real programs that the tests talk to: a Python FTP server, sshd, and a private D-Bus
 * with a keyring daemon. Each server object owns its processes; start() first stops an earlier
 * run, launches the program and then waits until it really answers, and the destructors stop it.
 * Options are read at start(), so they have to be set before it. After a failed start the process
 * object is kept, so log() can still tell what the program wrote. The SSH part also needs a system
 * account, which ensureTestUser() provides together with its password.
 */
#include "remotepeers.h"

#include "testsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLockFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUuid>

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace peers {

FtpServer::~FtpServer()
{
    stop();
}

// Uses tlsCertificate, hostileListing and fixedPort as they are at this moment; a later change
// needs another start. Returns false when the interpreter does not start or no usable port is
// printed.
bool FtpServer::start(const QString &root, const QString &user, const QString &password,
                      int throttle)
{
    stop();
    m_process = std::make_unique<QProcess>();
    QStringList args{QStringLiteral(VELMORA_SOURCE_DIR "/tests/peers/ftpserver.py"),
                     QStringLiteral("--root"),
                     root,
                     QStringLiteral("--user"),
                     user,
                     QStringLiteral("--password"),
                     password};
    if (throttle > 0)
        args << QStringLiteral("--throttle") << QString::number(throttle);
    if (!tlsCertificate.isEmpty())
        args << QStringLiteral("--tls") << tlsCertificate;
    if (!hostileListing.isEmpty())
        args << QStringLiteral("--listing") << hostileListing;
    if (fixedPort != 0)
        args << QStringLiteral("--port") << QString::number(fixedPort);
    // Debian's interpreter, which has the server module (not one a user put first in PATH).
    m_process->start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process->waitForStarted(testsupport::scaled(10000)))
        return false;
    // The server prints its port once it listens.
    const QDeadlineTimer deadline(testsupport::scaled(20000));
    // Waits in steps of 100 ms so that a server which exits early ends the wait at once instead of
    // using up the whole deadline.
    while (!m_process->canReadLine() && !deadline.hasExpired() &&
           m_process->state() != QProcess::NotRunning)
        m_process->waitForReadyRead(100);
    // When no line came, the text is empty, toUInt() gives 0 and the start counts as failed.
    m_port = quint16(m_process->readLine().trimmed().toUInt());
    return m_port != 0;
}

// Gives 0 when no server was started, a value a caller must not pass on to kill(), where it means
// the caller's own process group.
qint64 FtpServer::pid() const
{
    return m_process ? m_process->processId() : 0;
}

void FtpServer::stop()
{
    if (!m_process)
        return;
    // Waiting after the kill makes sure the process is gone, and its port with it, before the
    // object is destroyed or a new server starts.
    m_process->kill();
    m_process->waitForFinished(testsupport::scaled(10000));
    m_process.reset();
}

// Reading empties the buffer, so a second call returns only what was written since the first.
QString FtpServer::log() const
{
    return m_process ? QString::fromUtf8(m_process->readAllStandardError()) : QString();
}

// Makes a self-signed certificate for localhost, valid for two days, and joins certificate and key
// into pemFile. The two parts stay beside it as .key and .crt files.
bool makeCertificate(const QString &pemFile)
{
    const QString key = pemFile + QStringLiteral(".key");
    const QString cert = pemFile + QStringLiteral(".crt");
    // The -nodes option leaves the key without a passphrase, so a server can load it without
    // asking.
    const auto made =
        testsupport::run("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                     key, "-out", cert, "-subj", "/CN=localhost", "-days", "2"});
    if (made.exitCode != 0)
        return false;
    QFile out(pemFile);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(testsupport::readFile(cert) + testsupport::readFile(key));
    return true;
}

// Listening on port 0 lets the system pick an unused port. The socket closes on return, so that
// the caller's server can bind the number.
quint16 freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

SshServer::SshServer()
{
    // Chosen once per object, so a server that is stopped and started again comes back at the same
    // address.
    m_port = freePort();
    // QTemporaryDir makes its folder for the owner alone. Sessions run as the test user, who has
    // to get through it to the files inside, such as authorized_keys.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadOther | QFile::ExeOther);
}

SshServer::~SshServer()
{
    stop();
}

// Writes a relay that sits between sshd and the real sftp-server and returns the command line for
// it, in the form the sftp line of sshd's configuration takes. Each direction stops after its
// number of bytes, and a negative number means no limit. Returns an empty string when the script
// cannot be written.
QString SshServer::gatedSftpSubsystem(qint64 upBytes, qint64 downBytes) const
{
    const QString gate = folder() + QStringLiteral("/sftp-gate.py");
    QFile file(gate);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    // The limit is tested before each read and a block is passed on whole, so slightly more can
    // get through: with a limit of 100000 and full blocks of 65536, 131072 bytes pass. A pump at
    // its limit then waits forever without closing anything, so the client sees a stalled
    // connection, not a broken one. The end of input on a pump still reading ends the whole relay,
    // the other direction included.
    file.write("import os, subprocess, sys, threading\n"
               "server = subprocess.Popen(['/usr/lib/openssh/sftp-server'],\n"
               "                          stdin=subprocess.PIPE, stdout=subprocess.PIPE)\n"
               "def pump(source, target, limit):\n"
               "    passed = 0\n"
               "    while limit < 0 or passed < limit:\n"
               "        data = os.read(source, 65536)\n"
               "        if not data:\n"
               "            os._exit(0)\n"
               "        view = memoryview(data)\n"
               "        while view:\n"
               "            view = view[os.write(target, view):]\n"
               "        passed += len(data)\n"
               "    threading.Event().wait()\n"
               "threading.Thread(target=pump, daemon=True,\n"
               "                 args=(0, server.stdin.fileno(), int(sys.argv[1]))).start()\n"
               "pump(server.stdout.fileno(), 1, int(sys.argv[2]))\n");
    file.close();
    // Read by the session, which runs as the test user.
    QFile::setPermissions(gate, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    return QStringLiteral("/usr/bin/python3 %1 %2 %3").arg(gate).arg(upBytes).arg(downBytes);
}

// Returns the path of the private key. The public key is added to those already accepted, so keys
// from earlier calls keep working.
QString SshServer::makeUserKey(const QString &name, const QString &passphrase)
{
    const QString key = m_dir.path() + QLatin1Char('/') + name;
    // ssh-keygen asks before it overwrites a file, and nobody is there to answer.
    QFile::remove(key);
    QFile::remove(key + QStringLiteral(".pub"));
    testsupport::run(QStringLiteral("ssh-keygen"),
                     {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                      QStringLiteral("-N"), passphrase, QStringLiteral("-f"), key});
    // sshd reads this file at each login, so a key made while the server runs is accepted without
    // a restart.
    QFile authorized(m_dir.path() + QStringLiteral("/authorized_keys"));
    authorized.open(QIODevice::Append);
    authorized.write(testsupport::readFile(key + QStringLiteral(".pub")));
    authorized.close();
    QFile::setPermissions(authorized.fileName(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    return key;
}

// The host key is made once and kept over restarts, so clients meet the same server again. With
// renewHostKey the same address answers with another key, as a replaced server would. Returns true
// only once a connection to the port succeeds.
bool SshServer::start(bool renewHostKey)
{
    stop();
    const QString dir = m_dir.path();
    const QString hostKey = dir + QStringLiteral("/host_key");
    if (renewHostKey || !QFile::exists(hostKey)) {
        QFile::remove(hostKey);
        QFile::remove(hostKey + QStringLiteral(".pub"));
        // The empty passphrase lets sshd load the key unattended.
        testsupport::run(QStringLiteral("ssh-keygen"),
                         {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                          QStringLiteral("-N"), QString(), QStringLiteral("-f"), hostKey});
    }
    // Debian's sshd refuses to run without this folder, which is normally made by its service.
    QDir().mkpath(QStringLiteral("/run/sshd"));
    const QString config = dir + QStringLiteral("/sshd_config");
    QFile f(config);
    f.open(QIODevice::WriteOnly);
    // StrictModes no makes sshd accept authorized_keys from the temporary folder without checking
    // who owns the path and who may write to it. The three texts go in with one arg() call, so a
    // percent sign inside a path is not taken for a marker.
    f.write(QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2\nPidFile %3/sshd.pid\n"
                           "AuthorizedKeysFile %3/authorized_keys\nPasswordAuthentication yes\n"
                           "PubkeyAuthentication yes\nKbdInteractiveAuthentication no\n"
                           "PermitRootLogin yes\nStrictModes no\nUsePAM no\n"
                           "Banner none\nSubsystem sftp %4\n")
                .arg(m_port)
                .arg(hostKey, dir, sftpSubsystem)
                .toUtf8());
    // Closing flushes the text to disk, which must happen before sshd reads it.
    f.close();
    m_process = std::make_unique<QProcess>();
    // With -D sshd stays in the foreground, so the process id held here is the parent of all
    // sessions, as stop() and sessionProcesses() need. With -e its messages go to standard error,
    // where log() reads them.
    m_process->start(QStringLiteral("/usr/sbin/sshd"),
                     {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), config});
    if (!m_process->waitForStarted(testsupport::scaled(10000)))
        return false;
    // Listening is the only sign sshd gives of being ready.
    const QDeadlineTimer deadline(testsupport::scaled(20000));
    while (!deadline.hasExpired()) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(200))
            return true;
        // An sshd that gave up, for instance over its configuration, will not start listening any
        // more, so there is no point in waiting on.
        if (m_process->state() == QProcess::NotRunning)
            return false;
        QThread::msleep(50);
    }
    return false;
}

namespace {
// Ids of every process below pid (sshd keeps a process per session). One pass over /proc:
// tests stop a server's sessions with these, and on a loaded machine a pass per level took
// seconds, so that a pause meant to be short was not.
QList<qint64> descendants(qint64 pid)
{
    // Maps each parent to its children. The table is complete before the walk begins, so the order
    // of entries in /proc does not matter.
    QMultiHash<qint64, qint64> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool ok = false;
        const qint64 child = entry.toLongLong(&ok);
        // Entries such as "self" or "meminfo" are not processes.
        if (!ok)
            continue;
        const QByteArray status =
            testsupport::readFile(QStringLiteral("/proc/%1/status").arg(child));
        const int at = status.indexOf("\nPPid:");
        // A process that ended since the folder was listed has no such line left to read.
        if (at < 0)
            continue;
        // "\nPPid:" is 7 characters long, so the value runs from at + 7 to the next line break.
        // From "\nPPid:\t812\n" that takes "\t812", which trims to 812.
        const qint64 parent =
            status.mid(at + 7, status.indexOf('\n', at + 1) - at - 7).trimmed().toLongLong();
        children.insert(parent, child);
    }
    QList<qint64> found = children.values(pid);
    // The list grows while it is walked: children go to the end and get their own turn later. An
    // index is needed, since appending can move the elements and would break iterators.
    for (qsizetype i = 0; i < found.size(); ++i)
        found += children.values(found[i]);
    return found;
}
} // namespace

void SshServer::stop()
{
    if (!m_process)
        return;
    // The sessions go first. Once sshd is dead they get another parent and could no longer be
    // found below its id.
    for (qint64 pid : descendants(m_process->processId()))
        ::kill(pid_t(pid), SIGKILL);
    m_process->kill();
    m_process->waitForFinished(testsupport::scaled(10000));
    m_process.reset();
}

QList<qint64> SshServer::sessionProcesses() const
{
    return m_process ? descendants(m_process->processId()) : QList<qint64>();
}

// The listening sshd itself survives, so a client loses its connection but can open a new one.
void SshServer::killSessions()
{
    for (qint64 pid : sessionProcesses())
        ::kill(pid_t(pid), SIGKILL);
}

QString SshServer::log() const
{
    return m_process ? QString::fromUtf8(m_process->readAllStandardError()) : QString();
}

// Returns the password of the account, making the account when it is missing, or an empty string
// when a step fails. It needs the rights to add users and set passwords.
QString ensureTestUser(const QString &name)
{
    // Test programs run side by side and share the system's users: each one setting a
    // password of its own would log the others out. One random password per user is
    // kept where only root reads it, and every program uses that one.
    const QString folder = QStringLiteral("/var/tmp/velmora-test-users");
    if (!QDir().mkpath(folder))
        return QString();
    // Anyone can create folders in /var/tmp, so one that belongs to another user is not used for
    // passwords.
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || st.st_uid != ::geteuid())
        return QString();
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    QLockFile lock(folder + QLatin1Char('/') + name + QStringLiteral(".lock"));
    // Keeps the lock from being taken over because of its age, which Qt would otherwise do after
    // 30 seconds. It is held until the function returns and so covers the account as well as the
    // file.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(testsupport::scaled(60000)))
        return QString();
    QFile stored(folder + QLatin1Char('/') + name);
    QString password;
    if (stored.open(QIODevice::ReadOnly))
        password = QString::fromUtf8(stored.readAll()).trimmed();
    stored.close();
    // Empty when there is no file yet, and also when an earlier run left one without content.
    if (password.isEmpty()) {
        // The Id128 form is 32 hexadecimal digits, with no colon or line break that could upset
        // the line chpasswd reads.
        password = QUuid::createUuid().toString(QUuid::Id128);
        if (!stored.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        // Set before the password is written, so the content is at no moment readable by other
        // users.
        stored.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        stored.write(password.toUtf8());
        stored.close();
    }
    if (testsupport::run(QStringLiteral("id"), {name}).exitCode != 0) {
        const auto made =
            testsupport::run(QStringLiteral("useradd"),
                             {QStringLiteral("-M"), QStringLiteral("-d"), QStringLiteral("/tmp"),
                              QStringLiteral("-s"), QStringLiteral("/bin/sh"), name});
        // A failed useradd does no harm if the account exists by now, so that is asked once more
        // before giving up.
        if (made.exitCode != 0 && testsupport::run(QStringLiteral("id"), {name}).exitCode != 0)
            return QString();
    }
    // Done on each call, also for an existing account, so that its password agrees with the stored
    // one. It goes through standard input, which keeps it off the command line.
    const bool set =
        testsupport::run(QStringLiteral("chpasswd"), {}, 30000,
                         (name + QLatin1Char(':') + password + QLatin1Char('\n')).toUtf8())
            .exitCode == 0;
    return set ? password : QString();
}

SecretService::~SecretService()
{
    stop();
}

namespace {

// Sends the keyring's files to the temporary home, away from the user's own, and points clients at
// the private bus. Without the display variables no prompt window can open and hold up a test.
QProcessEnvironment secretServiceEnvironment(const QString &home, const QString &address)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

// Asks the bus whether somebody owns the name, which does not start a service. A bus that is not
// up yet also gives false, so the function can be polled.
bool nameOwned(const QString &address, const QString &name)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("dbus-send"),
            {QStringLiteral("--session"), QStringLiteral("--print-reply"),
             QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
             QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
             QStringLiteral("string:") + name});
    return p.waitForFinished(testsupport::scaled(10000)) && p.exitCode() == 0 &&
           p.readAllStandardOutput().contains("boolean true");
}

} // namespace

// Without withKeyring only the bus runs and nobody answers for secrets on it. The keyring must
// come second, because it registers its name on that bus.
bool SecretService::start(bool withKeyring)
{
    stop();
    if (!m_dir.isValid())
        return false;
    const QString home = m_dir.path();
    for (const char *sub : {"data", "config", "cache", "run"})
        QDir().mkpath(home + QLatin1Char('/') + QLatin1String(sub));
    // A runtime folder has to belong to its user alone, with mode 0700, by the XDG rules.
    QFile::setPermissions(home + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString socket = home + QStringLiteral("/bus");
    // No service folders: nothing on this bus starts unless a test starts it.
    testsupport::writeFile(
        home + QStringLiteral("/bus.conf"),
        QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                       "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/"
                       "busconfig.dtd\">\n<busconfig><type>session</type>"
                       "<listen>unix:path=%1</listen><auth>EXTERNAL</auth>"
                       "<policy context=\"default\">"
                       "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
            .arg(socket)
            .toUtf8());
    m_address = QStringLiteral("unix:path=") + socket;
    m_bus = std::make_unique<QProcess>();
    m_bus->setProcessChannelMode(QProcess::MergedChannels);
    m_bus->start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--config-file=") + home + QStringLiteral("/bus.conf"),
                  QStringLiteral("--nofork"), QStringLiteral("--nopidfile")});
    // A started process may not listen yet. The bus is ready once it answers that its own name is
    // owned.
    if (!m_bus->waitForStarted() ||
        !testsupport::waitFor([&] { return nameOwned(m_address, "org.freedesktop.DBus"); }))
        return false;
    // Set for the whole test program, so that code which opens the session bus from now on reaches
    // this one.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    if (!withKeyring)
        return true;
    m_keyring = std::make_unique<QProcess>();
    m_keyring->setProcessChannelMode(QProcess::MergedChannels);
    m_keyring->setProcessEnvironment(secretServiceEnvironment(home, m_address));
    // --unlock reads the login keyring's password from standard input and makes the
    // keyring when there is none.
    m_keyring->start(QStringLiteral("gnome-keyring-daemon"),
                     {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                      QStringLiteral("--components=secrets")});
    if (!m_keyring->waitForStarted())
        return false;
    m_keyring->write("keyring-password\n");
    // Marks the end of the password for the daemon, which reads standard input.
    m_keyring->closeWriteChannel();
    return testsupport::waitFor(
        [&] { return nameOwned(m_address, QStringLiteral("org.freedesktop.secrets")); });
}

// Ends the keyring before the bus it is connected to. Each gets 5 seconds, scaled, to leave by
// itself before it is killed. The objects are kept, so log() works after a stop too.
void SecretService::stop()
{
    for (auto *p : {&m_keyring, &m_bus}) {
        if (*p && (*p)->state() != QProcess::NotRunning) {
            (*p)->terminate();
            if (!(*p)->waitForFinished(testsupport::scaled(5000)))
                (*p)->kill();
            (*p)->waitForFinished(testsupport::scaled(5000));
        }
    }
}

// Runs outside the tested code, so a test can see what is really stored. The attributes are
// "server" and "user"; the result is empty when nothing matches.
QByteArray SecretService::lookup(const QString &service, const QString &key) const
{
    QProcess p;
    p.setProcessEnvironment(secretServiceEnvironment(m_dir.path(), m_address));
    p.start(QStringLiteral("secret-tool"), {QStringLiteral("lookup"), QStringLiteral("server"),
                                            service, QStringLiteral("user"), key});
    p.waitForFinished(testsupport::scaled(10000));
    return p.readAllStandardOutput();
}

void SecretService::clear(const QString &service, const QString &key) const
{
    QProcess p;
    p.setProcessEnvironment(secretServiceEnvironment(m_dir.path(), m_address));
    p.start(QStringLiteral("secret-tool"), {QStringLiteral("clear"), QStringLiteral("server"),
                                            service, QStringLiteral("user"), key});
    p.waitForFinished(10000);
}

// Locks the login collection, the one that --unlock opens in start(). Since --print-reply waits
// for the answer, an error reply shows in the exit code.
bool SecretService::lock() const
{
    QProcess p;
    p.setProcessEnvironment(secretServiceEnvironment(m_dir.path(), m_address));
    p.start(QStringLiteral("dbus-send"),
            {QStringLiteral("--session"), QStringLiteral("--print-reply"),
             QStringLiteral("--dest=org.freedesktop.secrets"),
             QStringLiteral("/org/freedesktop/secrets"),
             QStringLiteral("org.freedesktop.Secret.Service.Lock"),
             QStringLiteral("array:objpath:/org/freedesktop/secrets/collection/login")});
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

// Reading empties both buffers, so output already returned does not appear again. A process that
// was never started is skipped.
QString SecretService::log() const
{
    QString text;
    for (const auto *p : {&m_bus, &m_keyring})
        if (*p)
            text += QString::fromUtf8((*p)->readAll());
    return text;
}

SecretService *KeyringSuite::service = nullptr;
bool KeyringSuite::started = false;

// One service serves all tests of the suite. A failed start is only noted here; keyringRunning()
// reports it to the test that asks.
void KeyringSuite::SetUpTestSuite()
{
    service = new SecretService;
    started = service->start(true);
}

void KeyringSuite::TearDownTestSuite()
{
    delete service;
    // Cleared so that keyringRunning() does not reach into a deleted object.
    service = nullptr;
    started = false;
}

::testing::AssertionResult KeyringSuite::keyringRunning()
{
    // On failure the daemons' own output goes into the message, so the test report shows why they
    // did not start.
    if (started)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (service ? service->log() : QString()).toStdString();
}

} // namespace peers

// libssh leaves a few OpenSSL objects unreleased when a session dies in mid-transfer (the
// tests kill servers on purpose); those are not ours to free.
extern "C" const char *__lsan_default_suppressions()
{
    // LeakSanitizer looks this function up by its plain C name. The pattern matches part of a
    // module name, so versioned names of the library are covered as well.
    return "leak:libcrypto.so\n";
}
