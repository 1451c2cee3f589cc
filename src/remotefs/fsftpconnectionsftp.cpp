/*
 * Serves a remote folder over SFTP through libssh, which is loaded as a module at run time.
 * Connect reuses a session that still answers, or opens one in a fixed order: options, connection,
 * host key, login, SFTP channel. The file operations then build paths from the current folder,
 * take a Watch from Request, call libssh and hand failures to RaiseSftp, which throws and closes
 * the session when it is lost. A watchdog thread for each session shuts the socket down when a
 * watched request stalls or its action is removed. The session's errnum links the parts: it must
 * be cleared before a request, because Lost reads an unchanged SSH_FX_OK after a failure as a
 * missing answer.
 */
#include "remotefs/fsftpconnectionsftp.h"

#include "base/programfolders.h"
#include "base/velmoraerror.h"
#include "platform/programmodule.h"
#include "remotefs/fsactionexecutor.h"
#include "remotefs/fsactionkinds.h"
#include "remotefs/fserror.h"
#include "remotefs/fsftpfilebase.h"
#include "remotefs/fsftplistparser.h"
#include "remotefs/fsremotepaths.h"
#include "remotefs/fsuserprompt.h"
#include "remotefs/remotefslogging.h"
#include "remotefs/sshapi.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryFile>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {

// Guards g_keyStoreFolder; held just for the assignment or the copy, never during disk work.
QMutex g_keyStoreLock;
QString g_keyStoreFolder;
// In seconds. Atomic because the watchdog threads read it while other threads may set it.
std::atomic<int> g_timeoutSeconds{30};

// The piece Download asks for and Upload sends at a time, and so the largest step DoProgress is
// told of.
constexpr size_t BlockSize = 64 * 1024;

// Length in bits of the key in its SSH wire form (RSA: the modulus); 0 when not known.
int keyBits(ssh_key key)
{
    // These key types have one fixed size each, so the type alone gives the answer; other types go
    // on to the parser, which accepts RSA only.
    switch (SshApi()->ssh_key_type(key)) {
    case SSH_KEYTYPE_ED25519:
        return 256;
    case SSH_KEYTYPE_ECDSA_P256:
        return 256;
    case SSH_KEYTYPE_ECDSA_P384:
        return 384;
    case SSH_KEYTYPE_ECDSA_P521:
        return 521;
    default:
        break;
    }
    // The base64 text is the public key's wire blob, a row of fields that each start with a 4-byte
    // length.
    char *base64 = nullptr;
    if (SshApi()->ssh_pki_export_pubkey_base64(key, &base64) != SSH_OK || !base64)
        return 0;
    const QByteArray data = QByteArray::fromBase64(QByteArray(base64));
    // The text was allocated by libssh and has to go back through its own free function.
    SshApi()->ssh_string_free_char(base64);
    // string type, mpint e, mpint n
    int pos = 0;
    // Takes the field at pos and moves past it. Both the length and the bytes it announces are
    // checked against the blob's end, so a cut-off blob gives false instead of a read beyond the
    // data.
    auto next = [&](QByteArray &out) {
        if (pos + 4 > data.size())
            return false;
        const quint32 len = (quint8(data[pos]) << 24) | (quint8(data[pos + 1]) << 16) |
                            (quint8(data[pos + 2]) << 8) | quint8(data[pos + 3]);
        pos += 4;
        if (pos + qsizetype(len) > data.size())
            return false;
        out = data.mid(pos, len);
        pos += len;
        return true;
    };
    QByteArray type, e, n;
    // The exponent e is read only to step over it; the key's length is that of the modulus n.
    if (!next(type) || type != "ssh-rsa" || !next(e) || !next(n))
        return 0;
    // An mpint whose top bit is set carries a leading zero byte to stay positive, and that byte is
    // no part of the length. A 2048-bit modulus takes 257 bytes: i becomes 1 and (257 - 1) * 8 =
    // 2048.
    int i = 0;
    while (i < n.size() && n[i] == 0)
        ++i;
    if (i == n.size())
        return 0;
    int bits = (n.size() - i) * 8;
    // Takes off the unset bits at the top of the first byte: 0x1F needs three shifts before bit
    // 0x80 is set, so three bits go. The loop ends because the byte is not zero.
    for (quint8 top = quint8(n[i]); !(top & 0x80); top <<= 1)
        --bits;
    return bits;
}

// Turns a server key into a single file name: "host:22" becomes "host_22". A slash is replaced
// too, so the name cannot lead into another folder, and an empty name becomes "_".
QString safeKeyName(const QString &name)
{
    QString out;
    for (QChar c : name)
        out += (c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') ||
                c == QLatin1Char('_'))
                   ? c
                   : QLatin1Char('_');
    return out.isEmpty() ? QStringLiteral("_") : out;
}

// Big-endian, as the SSH protocols write numbers: 3 gives the bytes 00 00 00 03.
QByteArray u32(quint32 v)
{
    QByteArray out(4, Qt::Uninitialized);
    out[0] = char(v >> 24);
    out[1] = char(v >> 16);
    out[2] = char(v >> 8);
    out[3] = char(v);
    return out;
}

// The caller makes sure that four bytes exist from at on. Each char goes through quint8 first,
// since a signed char of 0x80 or more would otherwise spread its sign over the higher bytes.
quint32 readU32(const QByteArray &data, int at)
{
    return (quint32(quint8(data[at])) << 24) | (quint32(quint8(data[at + 1])) << 16) |
           (quint32(quint8(data[at + 2])) << 8) | quint32(quint8(data[at + 3]));
}

// The SSH string form, a length and then the bytes without a terminator: "sftp" gives 00 00 00 04
// and four letters.
QByteArray sshString(const QByteArray &text)
{
    return u32(quint32(text.size())) + text;
}

// A channel read may return fewer bytes than asked for, so it is repeated until size is reached.
// The time-out, in milliseconds here, starts anew with each read; an end of the stream, an error
// or a read that brings nothing in time gives false.
bool readExactly(ssh_channel channel, char *buffer, int size)
{
    int got = 0;
    while (got < size) {
        const int n = SshApi()->ssh_channel_read_timeout(
            channel, buffer + got, uint32_t(size - got), 0, TFSFtpConnectionSFTP::Timeout() * 1000);
        if (n <= 0)
            return false;
        got += n;
    }
    return true;
}

// One SFTP packet (type byte and payload) of a channel.
bool readPacket(ssh_channel channel, QByteArray &packet)
{
    char length[4];
    if (!readExactly(channel, length, 4))
        return false;
    const quint32 size = readU32(QByteArray(length, 4), 0);
    // The size counts the type byte, so 0 is no packet, and callers may look at packet[0] after
    // success. The upper bound of 262144 bytes keeps a number sent by the server from deciding how
    // much memory is taken.
    if (size == 0 || size > 256 * 1024)
        return false;
    packet.resize(qsizetype(size));
    return readExactly(channel, packet.data(), int(size));
}

// The body begins with the type byte; the length put before it does not count its own four bytes.
// A partly written packet counts as failure, since the stream would then be out of step.
bool writePacket(ssh_channel channel, const QByteArray &body)
{
    const QByteArray packet = u32(quint32(body.size())) + body;
    return SshApi()->ssh_channel_write(channel, packet.constData(), uint32_t(packet.size())) ==
           packet.size();
}

} // namespace

// libssh bounds each wait of the SSH layer by the session's time-out, but its SFTP client
// reads a reply until one comes or the connection ends. While a request is watched, this
// shuts the session's socket down once the connection has moved no byte either way for the
// time-out, so that the blocked read fails. A transfer that keeps moving is never cut. The
// time-out is the one set at the moment of each look, so a change of it reaches the sessions
// that are open.
class TSftpWatchdog
{
public:
    TSftpWatchdog() = default;
    // The thread works on this object's members, so it must have ended before they go; destroying
    // a joinable std::thread would also end the program.
    ~TSftpWatchdog() { Unbind(); }
    // The running thread holds this object's address, so a copy could not take it over.
    TSftpWatchdog(const TSftpWatchdog &) = delete;
    TSftpWatchdog &operator=(const TSftpWatchdog &) = delete;

    // A new session's socket; it must be unbound before the socket is closed.
    void Bind(socket_t socket)
    {
        // Ends the thread of a former session first: assigning to a std::thread that is still
        // joinable terminates the program.
        Unbind();
        {
            // The flags describe one session, so they are cleared before its thread starts. The
            // depth is not touched, because it belongs to the Watch objects that may still be in
            // scope.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_socket = socket;
            m_stop = false;
            m_passed = false;
            m_cut = false;
        }
        m_thread = std::thread([this] { Run(); });
    }

    // May be called at any time, also twice or before the first Bind. Once it returns no thread
    // looks at the socket, and a late Cut finds the invalid value instead of a descriptor number
    // that may since belong to something else.
    void Unbind()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_socket = SSH_INVALID_SOCKET;
        }
        // Wakes a thread that waits without a limit. The join follows outside the lock, because
        // Run needs the lock to see m_stop and leave; joining under it would block both for good.
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // Starts the clock for one request. Watches may nest: only the outermost takes the starting
    // values, and an inner one leaves the running measurement alone.
    void Arm()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_depth++ > 0)
                return;
            // Taken afresh, as the idle time since the previous request would otherwise count as a
            // stall and cut the new one at the first look.
            m_moved = Moved();
            m_lastMove = Clock::now();
        }
        m_changed.notify_all();
    }

    // Needs no wake-up call: the thread sees depth 0 at its next look and goes back to waiting
    // without a limit. It does not touch the socket, so it also works after Unbind.
    void Disarm()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_depth;
    }

    // True once the socket was shut down for want of an answer, until the next Bind: the
    // session cannot be used any more, even when the request it cut had its answer.
    bool Passed()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_passed;
    }

    // Shuts the socket down for a removed action (from any thread): the blocked call fails
    // at once, and the session is gone.
    void Cut()
    {
        // Unbind clears the socket under the same lock, so the descriptor cannot be let go between
        // this test and the shutdown.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_socket == SSH_INVALID_SOCKET)
            return;
        // Kept apart from m_passed, so that RaiseSftp can report a cancelled action and not a
        // time-out.
        m_cut = true;
        ::shutdown(m_socket, SHUT_RDWR);
    }

    // True once Cut shut the socket down, until the next Bind.
    bool WasCut()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_cut;
    }

    // The time-out the socket was shut down after.
    int Seconds()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_passedAfter;
    }

private:
    using Clock = std::chrono::steady_clock;

    static std::chrono::milliseconds Limit()
    {
        return std::chrono::seconds(TFSFtpConnectionSFTP::Timeout());
    }

    // Bytes the socket has received and had acknowledged so far (under the lock). A socket
    // without these counts shows no movement: the time-out then holds from the arming.
    quint64 Moved() const
    {
        // The kernel sets size to what it filled in, and an older one fills in less. The byte
        // counts are used only when the filled part reaches the end of tcpi_bytes_received, which
        // lies behind tcpi_bytes_acked.
        tcp_info info{};
        socklen_t size = sizeof info;
        if (m_socket == SSH_INVALID_SOCKET ||
            ::getsockopt(m_socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
            size < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
            return 0;
        // Counting both directions keeps an upload alive by its acknowledged bytes and a download
        // by its received ones.
        return info.tcpi_bytes_received + info.tcpi_bytes_acked;
    }

    // The thread's loop. It holds the lock except while it waits, so the flags, the socket and the
    // counters are seen as one consistent state.
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            // Nothing to measure: no request is watched, or the socket is already shut down. The
            // wait has no limit, and any wake-up leads back to the m_stop test.
            if (m_depth == 0 || m_passed) {
                m_changed.wait(lock);
                continue;
            }
            // Looked at a few times per time-out, so a stall is noticed soon after it passes.
            m_changed.wait_for(lock,
                               std::min<Clock::duration>(Limit() / 4, std::chrono::seconds(1)));
            // The lock was free during the wait, so the request may have ended or the session may
            // have been unbound meanwhile.
            if (m_stop || m_depth == 0 || m_passed)
                continue;
            // With a time-out of 30 s the looks are 1 s apart (a quarter would be 7.5 s), with 2 s
            // they are 0.5 s apart. A stall of 30 s is thus noticed about one second late at most,
            // as far as the thread gets to run.
            const quint64 moved = Moved();
            const auto now = Clock::now();
            const std::chrono::milliseconds limit = Limit();
            // Any change restarts the clock, so the limit applies to the silence and not to the
            // length of the transfer.
            if (moved != m_moved) {
                m_moved = moved;
                m_lastMove = now;
            } else if (now - m_lastMove >= limit) {
                // Set before the shutdown and under the lock, so the request that fails because of
                // it finds Passed already true. The socket is shut down but not closed, since the
                // descriptor still belongs to libssh.
                m_passed = true;
                // Remembered because the setting may change before the error text is written.
                m_passedAfter =
                    int(std::chrono::duration_cast<std::chrono::seconds>(limit).count());
                ::shutdown(m_socket, SHUT_RDWR);
            }
        }
    }

    // Guards the members below except m_thread, which only Bind and Unbind touch.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    socket_t m_socket = SSH_INVALID_SOCKET;
    // The number of Watch objects in force; the thread measures only while it is above 0.
    int m_depth = 0;
    // True while no session is bound, which is also the state before the first Bind.
    bool m_stop = true;
    bool m_passed = false;
    bool m_cut = false;
    int m_passedAfter = 0;
    // The byte count at the last look that showed movement; m_lastMove is the time of that look.
    quint64 m_moved = 0;
    Clock::time_point m_lastMove;
    std::thread m_thread;
};

// Keeps one request watched for as long as the object lives and, when abortable, lets a removal of
// the action cut it from outside. It holds a reference, so the watchdog must outlive it.
TFSFtpConnectionSFTP::Watch::Watch(TSftpWatchdog &watchdog, bool abortable)
    : m_watchdog(watchdog)
{
    // Before arming: an action removed already raises here, with nothing armed.
    if (abortable)
        m_abort.emplace([&watchdog] { watchdog.Cut(); });
    // Nothing that can raise on purpose may follow this: a constructor that throws gets no
    // destructor call, and the depth would stay raised.
    m_watchdog.Arm();
}

// Also runs while an exception from RaiseSftp passes through, when the session is already closed.
// Disarm only lowers the depth, so it needs no bound socket.
TFSFtpConnectionSFTP::Watch::~Watch()
{
    m_watchdog.Disarm();
}

// The module is loaded on the first call, and once even if several threads come together, as the
// static is initialised only once. Code that uses the result without a test relies on Connect,
// which goes through Ssh() before a session can exist.
const TSshApi *SshApi(QString *error)
{
    static const ProgramModule::TLoaded<const TSshApi> loaded("ssh", VELMORA_SSH_MODULE_ENTRY);
    return loaded.Get(error);
}

// The form that raises, for the place where a missing module must become a readable error instead
// of a null pointer.
const TSshApi &Ssh()
{
    QString missing;
    if (const TSshApi *api = SshApi(&missing))
        return *api;
    throw EFSError(QStringLiteral("Cannot start the SSH client: %1").arg(missing),
                   QStringLiteral("ESshError"));
}

// The mode is a decimal number whose digits are read as octal. 644 becomes "000644", its last four
// digits "0644" give 6 * 64 + 4 * 8 + 4 = 420, which is octal 0644. The padding lets short numbers
// work: 5 gives "0005".
int ModeToUnixBits(int mode)
{
    const QString digits = (QStringLiteral("000") + QString::number(mode)).right(4);
    int bits = 0;
    for (QChar c : digits) {
        int d = c.digitValue();
        if (d > 7)
            d &= 1; // 8 and 9 give only their bit 1
        bits = bits * 8 + d;
    }
    return bits;
}

TFSFtpConnectionSFTP::TFSFtpConnectionSFTP(const TFSFtpSettings &settings)
    : TFSRemoteConnection(settings)
    , m_watchdog(std::make_unique<TSftpWatchdog>())
{
    // ServerKey names the file that holds the server's host key, so it must not stay empty.
    if (m_settings.ServerKey.isEmpty())
        m_settings.ServerKey = m_settings.Host;
    m_settings.Port = settings.Port == 0 ? 22 : settings.Port;
    // Authenticate takes whatever is not a key login for a password login, so other types are
    // stopped here.
    if (m_settings.ConnectionType != TFSFtpSettings::ctSftpPassword &&
        m_settings.ConnectionType != TFSFtpSettings::ctSftpKey)
        throw EFSError(QStringLiteral("DEV: Invalid FSettings.ConnectionType!"));
}

// Closed here while this class's members still exist: Disconnect needs the watchdog.
TFSFtpConnectionSFTP::~TFSFtpConnectionSFTP()
{
    Disconnect();
}

// An empty folder brings back the default that KeyStoreFolder works out.
void TFSFtpConnectionSFTP::SetKeyStoreFolder(const QString &folder)
{
    QMutexLocker lock(&g_keyStoreLock);
    g_keyStoreFolder = folder;
}

// Returns the folder without a trailing slash, which the callers add themselves, and creates it on
// first use. The set folder is copied under the lock and the file system is asked afterwards, so a
// slow disk does not hold up other threads.
QString TFSFtpConnectionSFTP::KeyStoreFolder()
{
    QString folder;
    {
        QMutexLocker lock(&g_keyStoreLock);
        folder = g_keyStoreFolder;
    }
    if (folder.isEmpty()) {
        QString base = SettingsFolder;
        if (base.isEmpty())
            base = QDir::homePath() + QStringLiteral("/.config/Velmora/");
        folder = base + QStringLiteral("SFTP/Keys");
    }
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
        // Readable and enterable by the owner alone, as private keys are looked up here. An
        // existing folder keeps the permissions it has.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder;
}

// At least one second: with 0 the watchdog would find the limit reached at its first look and cut
// a healthy request.
void TFSFtpConnectionSFTP::SetTimeout(int seconds)
{
    g_timeoutSeconds = qMax(1, seconds);
}

int TFSFtpConnectionSFTP::Timeout()
{
    return g_timeoutSeconds;
}

// Each server key gets a file of its own: "host:22" leads to "host_22.known". Connect gives it to
// libssh as the known hosts file, so the stored keys of other servers play no part in the check.
QString TFSFtpConnectionSFTP::KnownHostsFile(const QString &serverKey)
{
    return KeyStoreFolder() + QLatin1Char('/') + safeKeyName(serverKey) + QStringLiteral(".known");
}

QString TFSFtpConnectionSFTP::LogUrl() const
{
    return QStringLiteral("sftp://%1@%2:%3")
        .arg(m_settings.UserName, m_settings.Host)
        .arg(m_settings.Port);
}

// Reports twice: the protocol log gets the marked line with the address, DoLog the bare text.
void TFSFtpConnectionSFTP::Status(const QString &text)
{
    CallLogHook(LogUrl(), QStringLiteral("*** Status: ") + text, true);
    DoLog(text);
}

// Can be called in any state and repeatedly, because each pointer is cleared once freed. The
// rename channel and the SFTP client belong to the session, so they go before it. The current
// folder stays set, so a later Connect carries on in it.
void TFSFtpConnectionSFTP::Disconnect()
{
    // The watchdog lets go of the socket before it is closed.
    m_watchdog->Unbind();
    if (m_renameChannel) {
        SshApi()->ssh_channel_free(m_renameChannel);
        m_renameChannel = nullptr;
    }
    if (m_sftp) {
        SshApi()->sftp_free(m_sftp);
        m_sftp = nullptr;
    }
    if (m_ssh) {
        // Only a session that is still up is ended politely and reported; a dead one is just
        // freed.
        if (SshApi()->ssh_is_connected(m_ssh)) {
            SshApi()->ssh_disconnect(m_ssh);
            Status(QStringLiteral("Disconnected from: %1").arg(m_settings.Host));
        }
        SshApi()->ssh_free(m_ssh);
        m_ssh = nullptr;
    }
}

// Always throws, and always ends the session, as a failure while connecting leaves nothing usable
// behind. The libssh error text is fetched first, because Disconnect frees the session that holds
// it.
void TFSFtpConnectionSFTP::RaiseSsh(const QString &what, TFSFailure kind)
{
    QString message = what;
    if (m_ssh) {
        const QString detail = QString::fromUtf8(SshApi()->ssh_get_error(m_ssh));
        if (!detail.isEmpty())
            message += QStringLiteral(": ") + detail;
    }
    DoLog(message);
    CallLogHook(LogUrl(), QStringLiteral("*** ") + message, true);
    Disconnect();
    throw EFSError(message, QStringLiteral("ESshError"), kind);
}

// Makes sure there is a usable session before a request, and raises ConnectionLost when there is
// none. It does not connect; that is left to Connect.
void TFSFtpConnectionSFTP::Ready()
{
    // A session the watchdog ended (even when the request it ended had its answer in the
    // same moment) is as gone as one the server closed.
    if (m_ssh && m_sftp && m_watchdog->Passed())
        Disconnect();
    if (!m_ssh || !m_sftp)
        throw EFSError(QStringLiteral("No SFTP session"), QStringLiteral("ESftpError"),
                       TFSFailure::ConnectionLost);
    // Clears the status of the previous request. If this one fails and the value is still
    // SSH_FX_OK, no status came back, which Lost takes as a dead session.
    m_sftp->errnum = SSH_FX_OK;
}

// The result must be kept in a named variable: as a temporary it would disarm the watchdog before
// the libssh call is made.
TFSFtpConnectionSFTP::Watch TFSFtpConnectionSFTP::Request()
{
    Ready();
    return Watch(*m_watchdog, Abortable());
}

// Has a meaning only after a request failed. After a successful one errnum is SSH_FX_OK as well,
// and the answer would be true for a healthy session.
bool TFSFtpConnectionSFTP::Lost() const
{
    // A request that failed without a status answer, or on a closed channel, means the
    // session is gone, whatever ssh_is_connected still says.
    return !m_ssh || !m_sftp || m_watchdog->Passed() || m_watchdog->WasCut() ||
           !SshApi()->ssh_is_connected(m_ssh) || SshApi()->ssh_channel_is_closed(m_sftp->channel) ||
           SshApi()->ssh_channel_is_eof(m_sftp->channel) ||
           SshApi()->sftp_get_error(m_sftp) == SSH_FX_OK ||
           SshApi()->sftp_get_error(m_sftp) == SSH_FX_NO_CONNECTION ||
           SshApi()->sftp_get_error(m_sftp) == SSH_FX_CONNECTION_LOST;
}

// Always throws. A lost session is closed first, while a request that the server merely refused
// leaves it open for the next operation.
void TFSFtpConnectionSFTP::RaiseSftp(const QString &operation, const QString &fileName)
{
    // Code, loss and time-out are read now because Disconnect frees m_sftp; -1 stands for no SFTP
    // client.
    const int code = m_sftp ? SshApi()->sftp_get_error(m_sftp) : -1;
    const bool lost = Lost();
    const bool passed = m_watchdog->Passed();
    QString line =
        QStringLiteral("Error %1; FileName: %2; Operation: %3").arg(code).arg(fileName, operation);
    if (passed)
        line += QStringLiteral("; no answer within %1 s").arg(m_watchdog->Seconds());
    else if (lost && m_ssh) {
        const QString detail = QString::fromUtf8(SshApi()->ssh_get_error(m_ssh));
        if (!detail.isEmpty())
            line += QStringLiteral("; ") + detail;
    }
    CallLogHook(LogUrl(), QStringLiteral("*** ") + line, true);
    DoLog(line);
    // Used for an answer without a case below, such as the general SSH_FX_FAILURE.
    TFSFailure kind = TFSFailure::Refused;
    if (lost) {
        // A server that stopped answering is not worth a new connection at once: that
        // would only wait as long again.
        kind = m_watchdog->WasCut() ? TFSFailure::Cancelled
               : passed             ? TFSFailure::TimedOut
                                    : TFSFailure::ConnectionLost;
        // The caller's Watch is still in scope at this point; it disarms only when the exception
        // leaves the operation.
        Disconnect();
    } else {
        switch (code) {
        case SSH_FX_NO_SUCH_FILE:
        case SSH_FX_NO_SUCH_PATH:
            kind = TFSFailure::NotFound;
            break;
        case SSH_FX_PERMISSION_DENIED:
        case SSH_FX_WRITE_PROTECT:
            kind = TFSFailure::PermissionDenied;
            break;
        case SSH_FX_FILE_ALREADY_EXISTS:
            kind = TFSFailure::AlreadyExists;
            break;
        case SSH_FX_BAD_MESSAGE:
            kind = TFSFailure::Protocol;
            break;
        default:
            break;
        }
    }
    throw EFSError(line, QStringLiteral("ESftpError"), kind);
}

// Returns true with a session that is ready for requests, or raises. After a reconnect the current
// folder is the one in use before.
bool TFSFtpConnectionSFTP::Connect()
{
    if (m_ssh && m_sftp && !m_watchdog->Passed() && !m_watchdog->WasCut() &&
        SshApi()->ssh_is_connected(m_ssh)) {
        // A session the server dropped is only noticed on use: test it, as FTP tests its
        // control connection, and open a new one when it is gone.
        sftp_attributes a = nullptr;
        {
            const Watch watch = Request();
            a = SshApi()->sftp_stat(m_sftp, ".");
            // A test that timed out or was cut is raised at once. Other failed tests fall through
            // to a new session below.
            if (!a && (m_watchdog->Passed() || m_watchdog->WasCut()))
                RaiseSftp(QStringLiteral("opRetrievingFileAttrs"), QStringLiteral("."));
        }
        if (a) {
            SshApi()->sftp_attributes_free(a);
            return true;
        }
        // ssh_is_connected may still say yes after the session died: a failed test means a
        // new session either way.
        Status(QStringLiteral("Disconnected from: %1").arg(m_settings.Host));
    }
    // Frees what is left of the old session; with nothing open it does nothing visible.
    Disconnect();
    // The one call through Ssh(): it raises when the module cannot be loaded, so the SshApi()
    // calls after it can use the pointer directly.
    m_ssh = Ssh().ssh_new();
    if (!m_ssh)
        throw EFSError(QStringLiteral("Cannot start the SSH client"));
    const QByteArray host = m_settings.Host.toUtf8();
    const QByteArray user = m_settings.UserName.toUtf8();
    // libssh reads these options through untyped pointers, the port as unsigned int and the
    // time-out as long, so the variable types must stay as they are.
    const unsigned int port = m_settings.Port;
    const QByteArray known = QFile::encodeName(KnownHostsFile(m_settings.ServerKey));
    const QByteArray sshDir = QFile::encodeName(KeyStoreFolder());
    const int no = 0;
    const long timeout = Timeout();
    SshApi()->ssh_options_set(m_ssh, SSH_OPTIONS_HOST, host.constData());
    SshApi()->ssh_options_set(m_ssh, SSH_OPTIONS_PORT, &port);
    SshApi()->ssh_options_set(m_ssh, SSH_OPTIONS_USER, user.constData());
    // The next settings keep the user's own SSH set-up out: keys and known hosts come from the
    // program's folder, the system-wide list is empty and no configuration file is read. The file
    // of this server alone decides whether its host key is known.
    SshApi()->ssh_options_set(m_ssh, SSH_OPTIONS_SSH_DIR, sshDir.constData());
    SshApi()->ssh_options_set(m_ssh, SSH_OPTIONS_KNOWNHOSTS, known.constData());
    SshApi()->ssh_options_set(m_ssh, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null");
    SshApi()->ssh_options_set(m_ssh, SSH_OPTIONS_PROCESS_CONFIG, &no);
    SshApi()->ssh_options_set(m_ssh, SSH_OPTIONS_TIMEOUT, &timeout);
    if (SshApi()->ssh_connect(m_ssh) != SSH_OK)
        RaiseSsh(QStringLiteral("Cannot connect to %1").arg(m_settings.Host),
                 TFSFailure::CannotConnect);
    // Possible only now, since the socket comes with the connection. The watchdog stays idle until
    // a Watch arms it; up to here the libssh time-out is the limit.
    m_watchdog->Bind(SshApi()->ssh_get_fd(m_ssh));
    // Must come before the login: otherwise the password would go to a server whose key nobody has
    // confirmed.
    CheckHostKey();
    Authenticate();
    // The server sends this text during authentication, so it is available only after it.
    if (char *banner = SshApi()->ssh_get_issue_banner(m_ssh)) {
        const QString text = QString::fromUtf8(banner).trimmed();
        SshApi()->ssh_string_free_char(banner);
        if (!text.isEmpty())
            Status(text);
    }
    StartSftp();
    Status(QStringLiteral("Connected: %1").arg(m_settings.Host));
    // Asked only when no folder is set, so a reconnect does not jump back to the home folder. If
    // the server refuses, the folder stays empty and ListDir uses "/"; only a time-out raises.
    if (m_currentDir.isEmpty()) {
        const Watch watch = Request();
        if (char *home = SshApi()->sftp_canonicalize_path(m_sftp, ".")) {
            m_currentDir = QString::fromUtf8(home);
            SshApi()->ssh_string_free_char(home);
        } else if (m_watchdog->Passed()) {
            RaiseSftp(QStringLiteral("opResolvingPath"), QStringLiteral("."));
        }
    }
    return true;
}

// Sets m_sftp, which must be null on entry: the test further down takes a null pointer as the sign
// that one of the steps failed. Connect ensures it with Disconnect.
void TFSFtpConnectionSFTP::StartSftp()
{
    const QString what = QStringLiteral("Cannot start SFTP on %1").arg(m_settings.Host);
    // The channel is opened here, not by sftp_new, to tell a server that did not answer in
    // time (SSH_AGAIN of a blocking session) from one that refused.
    ssh_channel channel = SshApi()->ssh_channel_new(m_ssh);
    if (!channel)
        RaiseSsh(what, TFSFailure::Protocol);
    // Each step runs only after the one before succeeded, so rc keeps the result of the step that
    // failed.
    int rc = SshApi()->ssh_channel_open_session(channel);
    if (rc == SSH_OK)
        rc = SshApi()->ssh_channel_request_sftp(channel);
    if (rc == SSH_OK)
        m_sftp = SshApi()->sftp_new_channel(m_ssh, channel);
    if (!m_sftp) {
        SshApi()->ssh_channel_free(channel);
        RaiseSsh(what, rc == SSH_AGAIN ? TFSFailure::TimedOut : TFSFailure::Protocol);
    }
    bool passed = false;
    {
        const Watch watch(*m_watchdog, Abortable());
        rc = SshApi()->sftp_init(m_sftp);
        passed = m_watchdog->Passed();
    }
    // Tested before rc: the answer may have arrived just as the watchdog shut the socket down, and
    // the session is then unusable despite SSH_OK.
    if (passed)
        RaiseSsh(what + QStringLiteral(": no answer within %1 s").arg(m_watchdog->Seconds()),
                 TFSFailure::TimedOut);
    if (rc != SSH_OK)
        RaiseSsh(what, TFSFailure::Protocol);
}

// Returns only when the server's key is already stored, or when the user accepted it and it was
// stored; otherwise it raises with the session closed. libssh compares the key with the known
// hosts file set in Connect; fingerprint and length are only for the texts shown.
void TFSFtpConnectionSFTP::CheckHostKey()
{
    ssh_key key = nullptr;
    if (SshApi()->ssh_get_server_publickey(m_ssh, &key) != SSH_OK)
        RaiseSsh(QStringLiteral("The server %1 sent no host key").arg(m_settings.Host),
                 TFSFailure::Protocol);
    // If the hash cannot be made, the fingerprint stays empty and the check itself goes on.
    unsigned char *hash = nullptr;
    size_t hashLength = 0;
    QString fingerprint;
    if (SshApi()->ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &hashLength) ==
        SSH_OK) {
        char *text =
            SshApi()->ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, hashLength);
        fingerprint = QString::fromUtf8(text);
        SshApi()->ssh_string_free_char(text);
        SshApi()->ssh_clean_pubkey_hash(&hash);
    }
    // Worked out before the key is freed.
    const int bits = keyBits(key);
    SshApi()->ssh_key_free(key);
    const ssh_known_hosts_e state = SshApi()->ssh_session_is_known_server(m_ssh);
    switch (state) {
    case SSH_KNOWN_HOSTS_OK:
        return;
    case SSH_KNOWN_HOSTS_CHANGED:
    // A stored key of another type is treated like a changed one. The user gets no question here,
    // so a known server's key cannot be replaced by a quick OK; the stored key has to be removed
    // first.
    case SSH_KNOWN_HOSTS_OTHER: {
        const QString warning =
            QStringLiteral("WARNING: the host key of server %1 has changed (now %2). Someone "
                           "may be intercepting the connection, or the server was "
                           "reinstalled. The connection is refused; remove the stored key "
                           "\"%3\" in the key manager only when you know the new key is right.")
                .arg(m_settings.Host, fingerprint, m_settings.ServerKey);
        Status(warning);
        Disconnect();
        throw EFSError(warning, QStringLiteral("ESshHostKeyError"));
    }
    case SSH_KNOWN_HOSTS_UNKNOWN:
    // The file does not exist yet, as on the first connection to this server; the user is asked,
    // just as for an unknown host.
    case SSH_KNOWN_HOSTS_NOT_FOUND:
        break;
    default:
        RaiseSsh(QStringLiteral("Cannot check the host key of %1").arg(m_settings.Host),
                 TFSFailure::Protocol);
    }
    m_promptText = QStringLiteral("The authenticity of server %1 can not be verified.\r\n"
                                  "Fingerprint for the key received from server: %2.\r\n"
                                  "Key length: %3 bits.\r\n"
                                  "Are you sure you want to continue connecting?")
                       .arg(m_settings.Host, fingerprint)
                       .arg(bits);
    // Starts as a refusal, so an answer that never comes does not accept the key.
    int answer = IFSUserPrompt::Cancel;
    const QString prompt = m_promptText;
    try {
        // The answer is written through a reference to a local and read right below, so this
        // relies on Synchronize returning only after the question was answered.
        TFSActionExecutor::Instance()->Synchronize(
            [&] { answer = AskFSQuestion(prompt, IFSUserPrompt::OkCancel); });
    } catch (...) {
        // A question that could not be asked counts as declined.
        qCWarning(lcRemoteFs) << "The host key question failed:"
                              << ExceptionMessage(std::current_exception());
    }
    m_hostKeyAccepted = answer == IFSUserPrompt::Ok;
    if (!m_hostKeyAccepted) {
        Disconnect();
        throw EFSError(
            QStringLiteral("The host key of server %1 was not accepted").arg(m_settings.Host),
            QStringLiteral("ESshHostKeyError"));
    }
    const QString file = KnownHostsFile(m_settings.ServerKey);
    // The key goes into the file named in the options. If it cannot be stored the connection is
    // given up, and no login takes place.
    if (SshApi()->ssh_session_update_known_hosts(m_ssh) != SSH_OK)
        RaiseSsh(QStringLiteral("Cannot store the host key of %1").arg(m_settings.Host),
                 TFSFailure::Protocol);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

// Logs in with the key file or the password, and raises unless the server reports full success.
void TFSFtpConnectionSFTP::Authenticate()
{
    // The time-out as it is now: the host key question before may have taken long.
    const long timeout = Timeout();
    SshApi()->ssh_options_set(m_ssh, SSH_OPTIONS_TIMEOUT, &timeout);
    int rc = SSH_AUTH_ERROR;
    if (m_settings.ConnectionType == TFSFtpSettings::ctSftpKey) {
        QString keyPath = m_settings.PrivateKey;
        // A bare file name is looked up in the key store folder; an absolute path is used as it
        // is.
        if (!QDir::isAbsolutePath(keyPath))
            keyPath = KeyStoreFolder() + QLatin1Char('/') + keyPath;
        ssh_key key = nullptr;
        // The account's password, when given, unlocks the key; it is never sent.
        const QByteArray passphrase = m_settings.Password.toUtf8();
        if (SshApi()->ssh_pki_import_privkey_file(QFile::encodeName(keyPath).constData(),
                                                  passphrase.isEmpty() ? nullptr
                                                                       : passphrase.constData(),
                                                  nullptr, nullptr, &key) != SSH_OK) {
            // A local problem and no answer of the server, so it gets its own text instead of
            // counting as a refused login.
            Disconnect();
            throw EFSError(
                QStringLiteral("Cannot read the private key \"%1\"").arg(m_settings.PrivateKey),
                QStringLiteral("ESshError"));
        }
        // The null user name makes libssh use the one set as an option in Connect; the password
        // login below does the same.
        rc = SshApi()->ssh_userauth_publickey(m_ssh, nullptr, key);
        // Freed before rc is judged, because RaiseSsh throws.
        SshApi()->ssh_key_free(key);
    } else {
        const QByteArray password = m_settings.Password.toUtf8();
        rc = SshApi()->ssh_userauth_password(m_ssh, nullptr, password.constData());
    }
    // A blocking session answers SSH_AUTH_AGAIN when the server's answer did not come in
    // time: that is no refusal.
    if (rc == SSH_AUTH_AGAIN)
        RaiseSsh(QStringLiteral("No answer to the login of %1@%2 within %3 s")
                     .arg(m_settings.UserName, m_settings.Host)
                     .arg(timeout),
                 TFSFailure::TimedOut);
    // A partial success, where the server wants a further login step, ends here as well.
    if (rc != SSH_AUTH_SUCCESS)
        RaiseSsh(QStringLiteral("Authentication failed for %1@%2")
                     .arg(m_settings.UserName, m_settings.Host),
                 TFSFailure::LoginRefused);
}

// SFTP has no current folder on the server: the path is only remembered and put before the entry
// names later. Opening the folder proves that it exists and may be read.
bool TFSFtpConnectionSFTP::ChangeDir(const QString &path)
{
    const QString target = path.isEmpty() ? QStringLiteral("/") : path;
    const Watch watch = Request();
    sftp_dir dir = SshApi()->sftp_opendir(m_sftp, target.toUtf8().constData());
    if (!dir)
        RaiseSftp(QStringLiteral("opOpeningDir"), target);
    SshApi()->sftp_closedir(dir);
    // Set last, so a failure keeps the old folder. An empty path is stored as it came, though "/"
    // was tested.
    m_currentDir = path;
    return true;
}

// The names are checked before the session is touched. What happens to an existing target is left
// to the server; RenameOver is the method that replaces one.
bool TFSFtpConnectionSFTP::RenameFile(const QString &oldName, const QString &newName)
{
    CheckEntryName(oldName, true);
    CheckEntryName(newName, true);
    const Watch watch = Request();
    if (SshApi()->sftp_rename(m_sftp, EntryPath(oldName).toUtf8().constData(),
                              EntryPath(newName).toUtf8().constData()) != SSH_OK)
        RaiseSftp(QStringLiteral("opRenamingFile"), EntryPath(oldName));
    return true;
}

// Collects the data in a transfer file and appends it to stream only after the last block, so a
// failed download leaves stream as it was. Earlier content of stream is kept in front.
bool TFSFtpConnectionSFTP::Download(const QString &name, QByteArray &stream)
{
    CheckEntryName(name, true);
    const QString path = EntryPath(name);
    // The transfer file gets a name of its own (mkstemp), never a guessable shared one.
    QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/XXXXXX_velm_SFTP.bin"));
    if (!temp.open())
        throw EFSError(QStringLiteral("Cannot create a transfer file: %1").arg(temp.errorString()));
    // One Watch spans the whole transfer, as each moved byte restarts the time-out.
    const Watch watch = Request();
    sftp_file file = SshApi()->sftp_open(m_sftp, path.toUtf8().constData(), O_RDONLY, 0);
    if (!file)
        RaiseSftp(QStringLiteral("opOpeningFile"), path);
    QByteArray buffer(BlockSize, Qt::Uninitialized);
    for (;;) {
        // Cleared for each block, so that after a failure the status is that of this read and not
        // of an earlier answer.
        m_sftp->errnum = SSH_FX_OK;
        // May return less than a block before the end of the file; only 0 means the end.
        const ssize_t n = SshApi()->sftp_read(file, buffer.data(), BlockSize);
        if (n < 0) {
            // Closing answers with a status of its own; the read's is the one that tells.
            const int error = SshApi()->sftp_get_error(m_sftp);
            SshApi()->sftp_close(file);
            m_sftp->errnum = error;
            RaiseSftp(QStringLiteral("opReadingFile"), path);
        }
        if (n == 0)
            break;
        if (temp.write(buffer.constData(), n) != n) {
            // A local disk error: the remote handle is closed and the session stays usable, so
            // RaiseSftp is not involved.
            SshApi()->sftp_close(file);
            throw EFSError(
                QStringLiteral("Cannot write the transfer file: %1").arg(temp.errorString()));
        }
        DoProgress(n);
    }
    SshApi()->sftp_close(file);
    // The file position is at the end after the writes, so readAll would find nothing without
    // this.
    temp.seek(0);
    stream.append(temp.readAll());
    return true;
}

// Sends the data through a transfer file, block by block. The remote file is emptied when it is
// opened, so a failure later on leaves it incomplete.
bool TFSFtpConnectionSFTP::Upload(const QString &name, const QByteArray &stream)
{
    CheckEntryName(name, true);
    const QString path = EntryPath(name);
    QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/XXXXXX_velm_SFTP.bin"));
    if (!temp.open() || temp.write(stream) != stream.size() || !temp.seek(0))
        throw EFSError(
            QStringLiteral("Cannot write the transfer file: %1").arg(temp.errorString()));
    const Watch watch = Request();
    sftp_file file =
        SshApi()->sftp_open(m_sftp, path.toUtf8().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!file)
        RaiseSftp(QStringLiteral("opOpeningFile"), path);
    QByteArray buffer(BlockSize, Qt::Uninitialized);
    for (;;) {
        // 150000 bytes go out as 65536, 65536 and 18928. With an empty stream the first read gives
        // 0, and an empty remote file remains.
        const qint64 n = temp.read(buffer.data(), BlockSize);
        if (n <= 0)
            break;
        m_sftp->errnum = SSH_FX_OK;
        // A short write is a failure too. The status is saved around the close, which would
        // replace it with its own.
        if (SshApi()->sftp_write(file, buffer.constData(), size_t(n)) != n) {
            const int error = SshApi()->sftp_get_error(m_sftp);
            SshApi()->sftp_close(file);
            m_sftp->errnum = error;
            RaiseSftp(QStringLiteral("opWritingFile"), path);
        }
        DoProgress(n);
    }
    // The result of closing counts here, unlike in Download, because a server may report a failed
    // write only then. The reset makes the status belong to the close alone.
    m_sftp->errnum = SSH_FX_OK;
    if (SshApi()->sftp_close(file) != SSH_OK)
        RaiseSftp(QStringLiteral("opClosingHandle"), path);
    return true;
}

// 0755 is what the program asks for; the server may narrow it by its own mask.
bool TFSFtpConnectionSFTP::CreateDir(const QString &name)
{
    CheckEntryName(name, true);
    const Watch watch = Request();
    if (SshApi()->sftp_mkdir(m_sftp, EntryPath(name).toUtf8().constData(), 0755) != SSH_OK)
        RaiseSftp(QStringLiteral("opMakingDirectory"), EntryPath(name));
    return true;
}

// Makes an empty file by opening and closing it. A file that already has this name is emptied by
// O_TRUNC.
bool TFSFtpConnectionSFTP::CreateFile(const QString &name)
{
    CheckEntryName(name, true);
    const Watch watch = Request();
    sftp_file file = SshApi()->sftp_open(m_sftp, EntryPath(name).toUtf8().constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!file)
        RaiseSftp(QStringLiteral("opOpeningFile"), EntryPath(name));
    SshApi()->sftp_close(file);
    return true;
}

bool TFSFtpConnectionSFTP::DeleteFile(const QString &name)
{
    CheckEntryName(name, true);
    const Watch watch = Request();
    if (SshApi()->sftp_unlink(m_sftp, EntryPath(name).toUtf8().constData()) != SSH_OK)
        RaiseSftp(QStringLiteral("opRemovingFile"), EntryPath(name));
    return true;
}

// The protocol removes only empty folders, so the content must be deleted beforehand.
bool TFSFtpConnectionSFTP::DeleteDir(const QString &name)
{
    CheckEntryName(name, true);
    const Watch watch = Request();
    if (SshApi()->sftp_rmdir(m_sftp, EntryPath(name).toUtf8().constData()) != SSH_OK)
        RaiseSftp(QStringLiteral("opRemovingDirectory"), EntryPath(name));
    return true;
}

// Fills a new list for the current folder. The list is replaced at once, so after an error it may
// hold a part of the entries, but the exception tells that it is incomplete.
bool TFSFtpConnectionSFTP::ListDir(IFSReloadList &list)
{
    list = std::make_shared<TFSReloadList>();
    const QString folder = m_currentDir.isEmpty() ? QStringLiteral("/") : m_currentDir;
    const Watch watch = Request();
    sftp_dir dir = SshApi()->sftp_opendir(m_sftp, folder.toUtf8().constData());
    if (!dir)
        RaiseSftp(QStringLiteral("opOpeningDir"), folder);
    // From here on the status belongs to reading the entries; it is looked at after the loop.
    m_sftp->errnum = SSH_FX_OK;
    // Null means the end of the folder as well as an error; sftp_dir_eof tells them apart below.
    // Each entry is freed on both ways through the loop.
    while (sftp_attributes a = SshApi()->sftp_readdir(m_sftp, dir)) {
        const QString name = QString::fromUtf8(a->name);
        if (!IsListableEntryName(name)) {
            SshApi()->sftp_attributes_free(a);
            continue;
        }
        TFSReloadRecord record;
        record.IsDirectory = a->type == SSH_FILEXFER_TYPE_DIRECTORY;
        record.Path = ExcludeTrailingSlash(m_currentDir) + QLatin1Char('/') + name;
        record.Date = QDateTime::fromSecsSinceEpoch(a->mtime);
        record.Size = qint64(a->size);
        // Servers may leave the permissions out; the record's Unix fields then keep their
        // defaults.
        if (a->flags & SSH_FILEXFER_ATTR_PERMISSIONS) {
            record.HasUnixAttributes = true;
            record.Owner = a->owner ? QByteArray(a->owner) : QByteArray();
            record.Group = a->group ? QByteArray(a->group) : QByteArray();
            const QByteArray longName = a->longname ? QByteArray(a->longname) : QByteArray();
            // The long name is a line in the style of "ls -l", whose first character also shows
            // kinds such as a link, which IsDirectory cannot express.
            record.TypeChar = !longName.isEmpty() ? longName[0] : (record.IsDirectory ? 'd' : '-');
            const quint32 p = a->permissions;
            // Writes the octal digits as a decimal number, the reverse of ModeToUnixBits: 0104755
            // gives 4 * 1000 + 7 * 100 + 5 * 10 + 5 = 4755. The file type bits above are dropped.
            const int mode = int((p >> 9) & 7) * 1000 + int((p >> 6) & 7) * 100 +
                             int((p >> 3) & 7) * 10 + int(p & 7);
            QByteArray text =
                TFSFtpFileBase::PermissionsToText(TFSFtpFileBase::ModeToPermissions(mode));
            text[0] = record.TypeChar;
            record.PermissionsText = text;
        }
        SshApi()->sftp_attributes_free(a);
        list->Add(record);
    }
    const bool complete = SshApi()->sftp_dir_eof(dir);
    // Saved before closing, whose answer overwrites errnum, and put back for RaiseSftp.
    const int error = SshApi()->sftp_get_error(m_sftp);
    SshApi()->sftp_closedir(dir);
    m_sftp->errnum = error;
    if (!complete)
        RaiseSftp(QStringLiteral("opReadingDir"), folder);
    return true;
}

// The mode is the decimal spelling: 755 is converted to 7 * 64 + 5 * 8 + 5 = 493, octal 0755.
bool TFSFtpConnectionSFTP::ChangeMode(const QString &name, int mode)
{
    CheckEntryName(name, true);
    const Watch watch = Request();
    if (SshApi()->sftp_chmod(m_sftp, EntryPath(name).toUtf8().constData(),
                             mode_t(ModeToUnixBits(mode))) != SSH_OK)
        RaiseSftp(QStringLiteral("opSettingFileAttrs"), EntryPath(name));
    return true;
}

// Leaves -1 for what is not known. A missing file is an ordinary outcome and does not raise; only
// a lost session does.
void TFSFtpConnectionSFTP::EntryFacts(const QString &name, qint64 &size, int &mode)
{
    size = -1;
    mode = -1;
    const QString path = EntryPath(name);
    const Watch watch = Request();
    sftp_attributes a = SshApi()->sftp_stat(m_sftp, path.toUtf8().constData());
    if (!a) {
        if (Lost())
            RaiseSftp(QStringLiteral("opRetrievingFileAttrs"), path);
        return;
    }
    // Only a file's facts count: a folder in the file's place is no old version.
    if (a->type == SSH_FILEXFER_TYPE_DIRECTORY) {
        SshApi()->sftp_attributes_free(a);
        return;
    }
    // The flags tell which fields the server filled in; size and mode are taken independently of
    // each other.
    if (a->flags & SSH_FILEXFER_ATTR_SIZE)
        size = qint64(a->size);
    if (a->flags & SSH_FILEXFER_ATTR_PERMISSIONS) {
        const quint32 p = a->permissions;
        mode = int((p >> 9) & 7) * 1000 + int((p >> 6) & 7) * 100 + int((p >> 3) & 7) * 10 +
               int(p & 7);
    }
    SshApi()->sftp_attributes_free(a);
}

// Returns the status code of the server's answer, or -1 when no usable answer came. The caller
// must hold a Watch. The channel stays open for later renames and is dropped after a failure, so
// the next call starts with a clean stream.
int TFSFtpConnectionSFTP::PosixRename(const QByteArray &from, const QByteArray &to)
{
    // libssh's client cannot send this extension; a second SFTP channel of the same
    // session carries it.
    auto drop = [this] {
        if (m_renameChannel) {
            SshApi()->ssh_channel_free(m_renameChannel);
            m_renameChannel = nullptr;
        }
    };
    if (!m_renameChannel) {
        m_renameChannel = SshApi()->ssh_channel_new(m_ssh);
        if (!m_renameChannel)
            return -1;
        QByteArray version;
        // The handshake of a new SFTP channel: type 1 with version 3, sent as 00 00 00 05 01 00 00
        // 00 03, must be answered by type 2, the server's version. readPacket delivers at least
        // one byte, so version[0] exists.
        if (SshApi()->ssh_channel_open_session(m_renameChannel) != SSH_OK ||
            SshApi()->ssh_channel_request_subsystem(m_renameChannel, "sftp") != SSH_OK ||
            !writePacket(m_renameChannel, QByteArray(1, char(1)) + u32(3)) // SSH_FXP_INIT
            || !readPacket(m_renameChannel, version) || quint8(version[0]) != 2) {
            drop();
            return -1;
        }
    }
    // A new number for each request, by which its answer is recognised.
    const quint32 id = ++m_renameId;
    const QByteArray request = QByteArray(1, char(200)) + u32(id) // SSH_FXP_EXTENDED
                               + sshString("posix-rename@openssh.com") + sshString(from) +
                               sshString(to);
    QByteArray reply;
    // A status answer has type 101 at 0, the id at 1 and the code at 5, so nine bytes at least.
    // Requests go out one at a time; another id means the stream is out of step, and the channel
    // is given up.
    if (!writePacket(m_renameChannel, request) || !readPacket(m_renameChannel, reply) ||
        reply.size() < 9 || quint8(reply[0]) != 101 || readU32(reply, 1) != id) {
        drop();
        return -1;
    }
    return int(readU32(reply, 5));
}

// Replaces to in up to three ways: the atomic rename extension, a plain rename, and a removal
// followed by a rename. False means that the server answered but refused the last one; a lost
// session raises at each stage.
bool TFSFtpConnectionSFTP::RenameOver(const QString &from, const QString &to)
{
    const QByteArray fromPath = EntryPath(from).toUtf8();
    const QByteArray toPath = EntryPath(to).toUtf8();
    const Watch watch = Request();
    if (SshApi()->sftp_extension_supported(m_sftp, "posix-rename@openssh.com", "1")) {
        const int status = PosixRename(fromPath, toPath);
        // Other results are only logged, and the plain rename gets its turn.
        if (status == SSH_FX_OK)
            return true;
        LogLine(QStringLiteral("posix-rename@openssh.com of %1 failed (%2)").arg(to).arg(status));
    }
    // A plain rename of protocol 3 does not replace an existing file.
    Ready();
    if (SshApi()->sftp_rename(m_sftp, fromPath.constData(), toPath.constData()) == SSH_OK)
        return true;
    if (Lost())
        RaiseSftp(QStringLiteral("opRenamingFile"), EntryPath(from));
    LogLine(QStringLiteral("The server does not rename over %1; it is removed first").arg(to));
    Ready();
    // A refused removal is passed over, for instance when there is no such file; the rename after
    // it decides. From a successful removal until that rename there is no file under the name to,
    // and the data is found only under from.
    if (SshApi()->sftp_unlink(m_sftp, toPath.constData()) != SSH_OK && Lost())
        RaiseSftp(QStringLiteral("opRemovingFile"), EntryPath(to));
    Ready();
    if (SshApi()->sftp_rename(m_sftp, fromPath.constData(), toPath.constData()) == SSH_OK)
        return true;
    if (Lost())
        RaiseSftp(QStringLiteral("opRenamingFile"), EntryPath(from));
    return false;
}

// The next Connect opens a new session; the current folder is kept.
void TFSFtpConnectionSFTP::Reset()
{
    Disconnect();
}
