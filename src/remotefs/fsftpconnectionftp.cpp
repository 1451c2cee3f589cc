#include "remotefs/fsftpconnectionftp.h"

#include "base/safefile.h"
#include "base/velmoraerror.h"
#include "platform/programmodule.h"
#include "remotefs/curlapi.h"
#include "remotefs/fsactionexecutor.h"
#include "remotefs/fsactionkinds.h"
#include "remotefs/fserror.h"
#include "remotefs/fsftpconnectionsftp.h"
#include "remotefs/fsftplistparser.h"
#include "remotefs/fsremotepaths.h"
#include "remotefs/fsuserprompt.h"
#include "remotefs/remotefslogging.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <QSslSocket>
#include <QUrl>

#include <curl/curl.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#include <sys/socket.h>
#include <unistd.h>

// A listing is parsed as it arrives, so that memory follows the entries kept, never the
// raw text: a hostile server may send endless entries or one endless line.
struct ListingSink
{
    static constexpr qsizetype MaxLineLength = 64 * 1024;
    std::function<bool(const QByteArray &)> onLine; // false: enough, stop the transfer
    QByteArray partial;
    bool overlong = false;
    bool stopped = false;

    bool Feed(const char *data, qsizetype size)
    {
        const char *end = data + size;
        while (data < end) {
            const char *nl = static_cast<const char *>(std::memchr(data, '\n', size_t(end - data)));
            const char *stop = nl ? nl : end;
            if (!overlong) {
                partial.append(data, qsizetype(stop - data));
                if (partial.size() > MaxLineLength) {
                    overlong = true;
                    partial = QByteArray();
                }
            }
            if (!nl)
                break;
            if (!overlong && !onLine(partial)) {
                stopped = true;
                return false;
            }
            partial.clear();
            overlong = false;
            data = nl + 1;
        }
        return true;
    }
    void Finish()
    {
        if (!overlong && !partial.isEmpty())
            onLine(partial);
    }
};

namespace {

size_t appendData(char *data, size_t size, size_t count, void *target)
{
    static_cast<QByteArray *>(target)->append(data, qsizetype(size * count));
    return size * count;
}

size_t appendListing(char *data, size_t size, size_t count, void *target)
{
    // Returning less than given makes the transfer stop with a write error.
    return static_cast<ListingSink *>(target)->Feed(data, qsizetype(size * count)) ? size * count
                                                                                   : 0;
}

struct UploadSource
{
    const QByteArray *data;
    qint64 position = 0;
};

size_t readData(char *buffer, size_t size, size_t count, void *source)
{
    auto *s = static_cast<UploadSource *>(source);
    const qint64 left = s->data->size() - s->position;
    const qint64 n = qMin<qint64>(left, qint64(size * count));
    if (n > 0)
        std::memcpy(buffer, s->data->constData() + s->position, size_t(n));
    s->position += n;
    return size_t(n);
}

// Encodes a remote path for a URL; a leading "%2F" makes it absolute, not relative to the
// login folder.
QByteArray encodePath(const QString &path)
{
    QByteArray out = "/%2F";
    const QString rel = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    out += QUrl::toPercentEncoding(rel, "/");
    return out;
}

// The kind of a failed request, from libcurl's code and the server's last reply.
TFSFailure failureOf(int rc, const QString &reply)
{
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return TFSFailure::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
        return TFSFailure::TimedOut;
    case CURLE_LOGIN_DENIED:
        return TFSFailure::LoginRefused;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return TFSFailure::ConnectionLost;
    case CURLE_ABORTED_BY_CALLBACK:
        return TFSFailure::Cancelled;
    case CURLE_REMOTE_DISK_FULL:
        return TFSFailure::NoSpace;
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return TFSFailure::NotFound;
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_UPLOAD_FAILED:
    case CURLE_QUOTE_ERROR:
    case CURLE_FTP_COULDNT_RETR_FILE:
        break;
    default:
        return TFSFailure::Protocol;
    }
    // Reply codes are coarse (550 is any refusal); the usual reply texts say more.
    const QString text = reply.toLower();
    if (text.contains(QLatin1String("denied")) || text.contains(QLatin1String("permission")))
        return TFSFailure::PermissionDenied;
    if (text.contains(QLatin1String("no such")) || text.contains(QLatin1String("not found")) ||
        text.contains(QLatin1String("not exist")))
        return TFSFailure::NotFound;
    if (text.contains(QLatin1String("exists")))
        return TFSFailure::AlreadyExists;
    if (reply.startsWith(QLatin1String("552")))
        return TFSFailure::NoSpace;
    if (reply.startsWith(QLatin1String("530")))
        return TFSFailure::LoginRefused;
    if (reply.startsWith(QLatin1Char('4')) || reply.startsWith(QLatin1Char('5')))
        return TFSFailure::Refused;
    return TFSFailure::Protocol;
}

} // namespace

const TCurlApi *CurlApi(QString *error)
{
    static const ProgramModule::TLoaded<const TCurlApi> loaded("ftp", VELMORA_FTP_MODULE_ENTRY);
    return loaded.Get(error);
}

QSslCertificate FetchFtpsCertificate(const QString &host, quint16 port, QString &error)
{
    QSslSocket socket;
    socket.connectToHost(host, port);
    if (!socket.waitForConnected(30000)) {
        error = socket.errorString();
        return QSslCertificate();
    }
    // The greeting may span lines ("220-"); its last line starts "220 ".
    auto reply = [&socket](QByteArray &line) {
        while (true) {
            while (!socket.canReadLine())
                if (!socket.waitForReadyRead(30000))
                    return false;
            line = socket.readLine().trimmed();
            if (line.size() >= 4 && line[3] == ' ')
                return true;
        }
    };
    QByteArray line;
    if (!reply(line) || !line.startsWith("220")) {
        error = QStringLiteral("No FTP greeting from %1").arg(host);
        return QSslCertificate();
    }
    socket.write("AUTH TLS\r\n");
    if (!reply(line) || !line.startsWith("234")) {
        error = QStringLiteral("The server %1 refused TLS: %2").arg(host, QString::fromUtf8(line));
        return QSslCertificate();
    }
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.startClientEncryption();
    if (!socket.waitForEncrypted(30000)) {
        error = socket.errorString();
        return QSslCertificate();
    }
    const QSslCertificate certificate = socket.peerCertificate();
    socket.abort();
    if (certificate.isNull())
        error = QStringLiteral("The server %1 sent no certificate").arg(host);
    return certificate;
}

int ftpDebug(CURL *, int type, char *data, size_t size, void *self)
{
    static_cast<TFSFtpConnectionFTP *>(self)->OnDebug(type, data, size);
    return 0;
}

int ftpProgress(void *self, qint64, qint64 dlnow, qint64, qint64 ulnow)
{
    auto *c = static_cast<TFSFtpConnectionFTP *>(self);
    // A listing or transfer the user removed from the queue stops here.
    if (TFSActionExecutor::IsCurrentActionCancelled())
        return 1;
    const qint64 now = dlnow + ulnow;
    if (now > c->m_reported) {
        c->DoProgress(now - c->m_reported);
        c->m_reported = now;
    }
    return 0;
}

// curl's own socket calls, so that the connection knows the sockets it may shut down.
int ftpOpenSocket(void *self, int, void *address)
{
    auto *a = static_cast<curl_sockaddr *>(address);
    const int fd = ::socket(a->family, a->socktype | SOCK_CLOEXEC, a->protocol);
    if (fd >= 0) {
        auto *c = static_cast<TFSFtpConnectionFTP *>(self);
        std::lock_guard<std::mutex> lock(c->m_socketsLock);
        c->m_sockets.insert(fd);
    }
    return fd;
}

int ftpCloseSocket(void *self, int fd)
{
    auto *c = static_cast<TFSFtpConnectionFTP *>(self);
    {
        std::lock_guard<std::mutex> lock(c->m_socketsLock);
        c->m_sockets.remove(fd);
    }
    return ::close(fd);
}

namespace {
curl_socket_t openSocketCallback(void *self, curlsocktype purpose, curl_sockaddr *address)
{
    const int fd = ftpOpenSocket(self, int(purpose), address);
    return fd < 0 ? CURL_SOCKET_BAD : fd;
}

int closeSocketCallback(void *self, curl_socket_t fd)
{
    return ftpCloseSocket(self, int(fd));
}
} // namespace

void TFSFtpConnectionFTP::AbortSockets()
{
    std::lock_guard<std::mutex> lock(m_socketsLock);
    for (const int fd : std::as_const(m_sockets))
        ::shutdown(fd, SHUT_RDWR);
}

struct TFSFtpConnectionFTP::Request
{
    QByteArray url;
    bool noBody = true;
    QByteArray *download = nullptr;
    ListingSink *listing = nullptr;
    const QByteArray *upload = nullptr;
    QByteArray customList;
    QStringList quote;
};

TFSFtpConnectionFTP::TFSFtpConnectionFTP(const TFSFtpSettings &settings)
    : TFSRemoteConnection(settings)
{
}

TFSFtpConnectionFTP::~TFSFtpConnectionFTP()
{
    if (m_curl)
        CurlApi()->EasyCleanup(m_curl);
}

QString TFSFtpConnectionFTP::LogUrl() const
{
    return QStringLiteral("ftp://%1@%2:%3")
        .arg(m_settings.UserName, m_settings.Host)
        .arg(m_settings.Port);
}

QString TFSFtpConnectionFTP::MaskCommand(const QString &line)
{
    if (line.left(5).compare(QLatin1String("PASS "), Qt::CaseInsensitive) == 0)
        return QStringLiteral("PASS ********");
    return line;
}

void TFSFtpConnectionFTP::OnDebug(int type, const char *data, size_t size)
{
    if (type != CURLINFO_TEXT && type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
        return;
    const QStringList lines =
        QString::fromUtf8(data, qsizetype(size)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString line : lines) {
        while (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (type == CURLINFO_HEADER_OUT) {
            line = MaskCommand(line);
            DoLog(QStringLiteral("Command: %1").arg(line));
            CallLogHook(LogUrl(), line, true);
        } else if (type == CURLINFO_HEADER_IN) {
            m_lastResponse = line;
            m_replies << line;
            DoLog(QStringLiteral("Response: %1").arg(line));
            CallLogHook(LogUrl(), line, false);
        } else {
            DoLog(line);
            CallLogHook(LogUrl(), QStringLiteral("*** Status: ") + line, true);
        }
    }
}

QByteArray TFSFtpConnectionFTP::UrlFor(const QString &path, bool folder) const
{
    QByteArray url = "ftp://";
    const QString host = m_settings.Host.contains(QLatin1Char(':'))
                             ? QLatin1Char('[') + m_settings.Host + QLatin1Char(']')
                             : m_settings.Host;
    url += QUrl::toPercentEncoding(host, "[]:") + ':' + QByteArray::number(m_settings.Port);
    QString p = path;
    if (folder)
        p = IncludeTrailingSlash(p);
    url += p == QLatin1String("/") ? QByteArray("/%2F/") : encodePath(p);
    return url;
}

QString TFSFtpConnectionFTP::CertificatePinFile(const QString &host, quint16 port)
{
    QString safe;
    for (QChar ch : host)
        safe += ch.isLetterOrNumber() || ch == QLatin1Char('.') || ch == QLatin1Char('-')
                    ? ch
                    : QLatin1Char('_');
    return TFSFtpConnectionSFTP::KeyStoreFolder() + QLatin1Char('/') + safe + QLatin1Char('_') +
           QString::number(port) + QStringLiteral(".tlscert");
}

void TFSFtpConnectionFTP::Perform(Request &r)
{
    QString message;
    int rc = PerformOnce(r, message);
    if (rc == CURLE_PEER_FAILED_VERIFICATION && m_settings.Tls) {
        if (QFile::exists(CertificatePinFile(m_settings.Host, m_settings.Port))) {
            message = QStringLiteral("The TLS certificate of server %1 has changed since it was "
                                     "accepted; the connection is refused (%2)")
                          .arg(m_settings.Host, message);
        } else if (AcceptCertificate(message)) {
            rc = PerformOnce(r, message);
        } else {
            message = QStringLiteral("The TLS certificate of server %1 was not accepted (%2)")
                          .arg(m_settings.Host, message);
        }
    }
    m_lastCode = rc;
    if (rc != CURLE_OK) {
        // The client's own text is for the log; the user is told the kind.
        DoLog(message);
        CallLogHook(LogUrl(), QStringLiteral("*** ") + message, true);
        TFSFailure kind = failureOf(rc, m_lastResponse);
        // The sockets of a cut wait are no good any more: the next request starts anew.
        if (kind == TFSFailure::Cancelled)
            Reset();
        // A certificate refused above is said in the program's words.
        if (rc == CURLE_PEER_FAILED_VERIFICATION && m_settings.Tls)
            kind = TFSFailure::Other;
        throw EFSError(message, QStringLiteral("EFtpError"), kind);
    }
}

bool TFSFtpConnectionFTP::AcceptCertificate(const QString &reason)
{
    // The certificate is fetched on a connection of its own that sends no user name or
    // password: nothing secret goes to a server the user has not accepted.
    QString error;
    const QSslCertificate certificate =
        FetchFtpsCertificate(m_settings.Host, m_settings.Port, error);
    if (certificate.isNull()) {
        DoLog(error);
        return false;
    }
    const QByteArray digest = certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper();
    const QString prompt =
        QStringLiteral("The TLS certificate of server %1 can not be verified: %2.\r\n"
                       "Fingerprint (SHA-256): %3.\r\n"
                       "Are you sure you want to continue connecting?")
            .arg(m_settings.Host, reason, QString::fromLatin1(digest));
    int answer = IFSUserPrompt::Cancel;
    try {
        TFSActionExecutor::Instance()->Synchronize(
            [&] { answer = AskFSQuestion(prompt, IFSUserPrompt::OkCancel); });
    } catch (...) {
        qCWarning(lcRemoteFs) << "The certificate question failed:"
                              << ExceptionMessage(std::current_exception());
    }
    if (answer != IFSUserPrompt::Ok)
        return false;
    const QString pinFile = CertificatePinFile(m_settings.Host, m_settings.Port);
    if (!TSafeFile::keepLinkAside(pinFile))
        return false;
    QSaveFile pin(pinFile);
    if (!pin.open(QIODevice::WriteOnly))
        return false;
    pin.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    pin.write(certificate.toPem());
    return pin.commit();
}

int TFSFtpConnectionFTP::PerformOnce(Request &r, QString &message)
{
    // A removed action's wait on the server ends at once (first thing: the scope raises
    // Cancelled for an action removed before it).
    std::optional<TFSActionExecutor::AbortScope> abort;
    if (Abortable())
        abort.emplace([this] { AbortSockets(); });
    QString missing;
    const TCurlApi *curl = CurlApi(&missing);
    if (!curl)
        throw EFSError(QStringLiteral("Cannot start the FTP client: %1").arg(missing));
    if (!m_curl)
        m_curl = curl->EasyInit();
    if (!m_curl)
        throw EFSError(QStringLiteral("Cannot start the FTP client"));
    CURL *c = m_curl;
    curl->EasyReset(c);
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    const QByteArray user = m_settings.UserName.toUtf8();
    const QByteArray password = m_settings.Password.toUtf8();
    curl->EasySetopt(c, CURLOPT_URL, r.url.constData());
    curl->EasySetopt(c, CURLOPT_USERNAME, user.constData());
    curl->EasySetopt(c, CURLOPT_PASSWORD, password.constData());
    curl->EasySetopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl->EasySetopt(c, CURLOPT_VERBOSE, 1L);
    curl->EasySetopt(c, CURLOPT_DEBUGFUNCTION, ftpDebug);
    curl->EasySetopt(c, CURLOPT_DEBUGDATA, this);
    curl->EasySetopt(c, CURLOPT_NOSIGNAL, 1L);
    curl->EasySetopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    // A dead server must not hold the worker for ever.
    curl->EasySetopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    curl->EasySetopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl->EasySetopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    if (!m_settings.Passive)
        curl->EasySetopt(c, CURLOPT_FTPPORT, "-");
    const QByteArray pinFile =
        QFile::encodeName(CertificatePinFile(m_settings.Host, m_settings.Port));
    if (m_settings.Tls) {
        curl->EasySetopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        // An accepted certificate is the only one trusted for this server; its name is
        // not checked again (the user accepted it under this host name).
        if (QFile::exists(QFile::decodeName(pinFile))) {
            curl->EasySetopt(c, CURLOPT_CAINFO, pinFile.constData());
            curl->EasySetopt(c, CURLOPT_CAPATH, nullptr);
            curl->EasySetopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
        }
    }
    curl->EasySetopt(c, CURLOPT_OPENSOCKETFUNCTION, openSocketCallback);
    curl->EasySetopt(c, CURLOPT_OPENSOCKETDATA, this);
    curl->EasySetopt(c, CURLOPT_CLOSESOCKETFUNCTION, closeSocketCallback);
    curl->EasySetopt(c, CURLOPT_CLOSESOCKETDATA, this);
    curl->EasySetopt(c, CURLOPT_NOPROGRESS, 0L);
    curl->EasySetopt(c, CURLOPT_XFERINFOFUNCTION, ftpProgress);
    curl->EasySetopt(c, CURLOPT_XFERINFODATA, this);
    m_reported = 0;
    curl_slist *quote = nullptr;
    QList<QByteArray> quoteTexts;
    for (const QString &q : std::as_const(r.quote)) {
        quoteTexts.append(q.toUtf8());
        quote = curl->SlistAppend(quote, quoteTexts.last().constData());
    }
    if (quote)
        curl->EasySetopt(c, CURLOPT_QUOTE, quote);
    QByteArray sink;
    UploadSource source{r.upload};
    if (r.listing) {
        curl->EasySetopt(c, CURLOPT_WRITEFUNCTION, appendListing);
        curl->EasySetopt(c, CURLOPT_WRITEDATA, r.listing);
    } else if (r.download) {
        curl->EasySetopt(c, CURLOPT_WRITEFUNCTION, appendData);
        curl->EasySetopt(c, CURLOPT_WRITEDATA, r.download);
    } else {
        curl->EasySetopt(c, CURLOPT_WRITEFUNCTION, appendData);
        curl->EasySetopt(c, CURLOPT_WRITEDATA, &sink);
    }
    if (!r.customList.isEmpty())
        curl->EasySetopt(c, CURLOPT_CUSTOMREQUEST, r.customList.constData());
    if (r.upload) {
        curl->EasySetopt(c, CURLOPT_UPLOAD, 1L);
        curl->EasySetopt(c, CURLOPT_READFUNCTION, readData);
        curl->EasySetopt(c, CURLOPT_READDATA, &source);
        curl->EasySetopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(r.upload->size()));
    } else if (r.noBody) {
        curl->EasySetopt(c, CURLOPT_NOBODY, 1L);
    }
    m_lastResponse.clear();
    m_replies.clear();
    CURLcode rc = curl->EasyPerform(c);
    curl->SlistFreeAll(quote);
    // A listing cut short on purpose is a result, not a failure.
    if (rc == CURLE_WRITE_ERROR && r.listing && r.listing->stopped)
        rc = CURLE_OK;
    // A wait cut short for a removed action fails as whatever the cut socket gave.
    if (rc != CURLE_OK && TFSActionExecutor::IsCurrentActionCancelled())
        rc = CURLE_ABORTED_BY_CALLBACK;
    if (rc == CURLE_ABORTED_BY_CALLBACK)
        std::snprintf(errorBuffer, sizeof errorBuffer, "Cancelled");
    if (rc != CURLE_OK) {
        message = QString::fromUtf8(errorBuffer);
        if (message.isEmpty())
            message = QString::fromUtf8(curl->EasyStrerror(rc));
        if (!m_lastResponse.isEmpty() && !message.contains(m_lastResponse))
            message += QStringLiteral(" (%1)").arg(m_lastResponse);
    }
    return rc;
}

bool TFSFtpConnectionFTP::Connect()
{
    Request r;
    r.url = UrlFor(QStringLiteral("/"), true);
    r.noBody = true;
    Perform(r);
    if (m_currentDir.isEmpty()) {
        char *entry = nullptr;
        CurlApi()->EasyGetinfo(m_curl, CURLINFO_FTP_ENTRY_PATH, &entry);
        m_currentDir = entry && *entry ? QString::fromUtf8(entry) : QStringLiteral("/");
    }
    return true;
}

bool TFSFtpConnectionFTP::ChangeDir(const QString &path)
{
    Request r;
    r.url = UrlFor(path, true);
    Perform(r);
    m_currentDir = path;
    return true;
}

void TFSFtpConnectionFTP::Quote(const QStringList &commands)
{
    Request r;
    r.url = UrlFor(m_currentDir.isEmpty() ? QStringLiteral("/") : m_currentDir, true);
    r.quote = commands;
    Perform(r);
}

bool TFSFtpConnectionFTP::RenameFile(const QString &oldName, const QString &newName)
{
    CheckEntryName(oldName, true);
    CheckEntryName(newName, true);
    Quote({QStringLiteral("RNFR ") + EntryPath(oldName),
           QStringLiteral("RNTO ") + EntryPath(newName)});
    return true;
}

bool TFSFtpConnectionFTP::Download(const QString &name, QByteArray &stream)
{
    CheckEntryName(name, true);
    Request r;
    r.url = UrlFor(EntryPath(name), false);
    r.noBody = false;
    QByteArray data;
    r.download = &data;
    Perform(r);
    stream.append(data);
    return true;
}

bool TFSFtpConnectionFTP::Upload(const QString &name, const QByteArray &stream)
{
    CheckEntryName(name, true);
    Request r;
    r.url = UrlFor(EntryPath(name), false);
    r.upload = &stream;
    Perform(r);
    return true;
}

bool TFSFtpConnectionFTP::CreateDir(const QString &name)
{
    CheckEntryName(name, true);
    Quote({QStringLiteral("MKD ") + EntryPath(name)});
    return true;
}

bool TFSFtpConnectionFTP::CreateFile(const QString &name)
{
    return Upload(name, QByteArray());
}

bool TFSFtpConnectionFTP::DeleteFile(const QString &name)
{
    CheckEntryName(name, true);
    Quote({QStringLiteral("DELE ") + EntryPath(name)});
    return true;
}

bool TFSFtpConnectionFTP::DeleteDir(const QString &name)
{
    CheckEntryName(name, true);
    Quote({QStringLiteral("RMD ") + EntryPath(name)});
    return true;
}

bool TFSFtpConnectionFTP::ListDir(IFSReloadList &list)
{
    list = std::make_shared<TFSReloadList>();
    Request r;
    r.url = UrlFor(m_currentDir.isEmpty() ? QStringLiteral("/") : m_currentDir, true);
    r.noBody = false;
    r.customList = m_settings.ShowHiddenFiles ? "LIST -a" : "LIST";
    const QDate today = QDate::currentDate();
    int kept = 0;
    ListingSink sink;
    sink.onLine = [&](const QByteArray &line) {
        TFSFtpListEntry entry;
        if (!ParseFtpListLine(line, entry, today))
            return true;
        // "." and ".." are never entries: deleting ".." must be impossible.
        if (!IsListableEntryName(entry.Name))
            return true;
        if (kept == MaxListingEntries)
            return false;
        ++kept;
        TFSReloadRecord record;
        record.IsDirectory = entry.IsDirectory;
        record.Path = ExcludeTrailingSlash(m_currentDir) + QLatin1Char('/') + entry.Name;
        record.Date = entry.Time;
        record.Size = entry.Size;
        if (!entry.Permissions.isEmpty()) {
            record.HasUnixAttributes = true;
            record.Owner = entry.Owner;
            record.Group = entry.Group;
            record.TypeChar = entry.Permissions[0];
            record.PermissionsText = entry.Permissions;
        }
        list->Add(record);
        return true;
    };
    r.listing = &sink;
    Perform(r);
    if (sink.stopped)
        DoLog(QStringLiteral("The listing of %1 holds more than %2 entries; only the first %2 "
                             "are shown")
                  .arg(m_currentDir)
                  .arg(MaxListingEntries));
    else
        sink.Finish();
    return true;
}

bool TFSFtpConnectionFTP::ChangeMode(const QString &name, int mode)
{
    CheckEntryName(name, true);
    Quote({QStringLiteral("SITE CHMOD %1 %2")
               .arg(mode, 3, 10, QLatin1Char('0'))
               .arg(IncludeTrailingSlash(m_currentDir) + name)});
    return true;
}

void TFSFtpConnectionFTP::EntryFacts(const QString &name, qint64 &size, int &mode)
{
    size = -1;
    mode = -1;
    const QString path = EntryPath(name);
    // "*": a server without these commands is no failure, only a file without facts.
    try {
        Quote({QStringLiteral("*OPTS MLST type;size;UNIX.mode;"), QStringLiteral("*MLST ") + path,
               QStringLiteral("*TYPE I"), QStringLiteral("*SIZE ") + path});
    } catch (const EFSError &e) {
        if (e.Kind() == TFSFailure::ConnectionLost || e.Kind() == TFSFailure::CannotConnect ||
            e.Kind() == TFSFailure::TimedOut || e.Kind() == TFSFailure::Cancelled)
            throw;
        return;
    }
    for (const QString &line : std::as_const(m_replies)) {
        // A fact line of MLST: " type=file;size=12;unix.mode=0644; /path".
        if (line.startsWith(QLatin1Char(' ')) && line.contains(QLatin1Char(';'))) {
            const QStringList facts = line.trimmed()
                                          .section(QLatin1Char(' '), 0, 0)
                                          .split(QLatin1Char(';'), Qt::SkipEmptyParts);
            // Only a file's facts count: a folder in the file's place is no old version.
            if (facts.contains(QLatin1String("type=dir"), Qt::CaseInsensitive))
                return;
            for (const QString &fact : facts) {
                const QString key = fact.section(QLatin1Char('='), 0, 0).toLower();
                const QString value = fact.section(QLatin1Char('='), 1);
                bool ok = false;
                if (key == QLatin1String("size")) {
                    const qint64 n = value.toLongLong(&ok);
                    if (ok)
                        size = n;
                } else if (key == QLatin1String("unix.mode")) {
                    // Octal; some servers write it as Python does ("0o644").
                    QString octal = value;
                    if (octal.startsWith(QLatin1String("0o"), Qt::CaseInsensitive))
                        octal = octal.mid(2);
                    const int bits = octal.toInt(&ok, 8);
                    if (ok)
                        mode = ((bits >> 9) & 7) * 1000 + ((bits >> 6) & 7) * 100 +
                               ((bits >> 3) & 7) * 10 + (bits & 7);
                }
            }
        } else if (size < 0 && line.startsWith(QLatin1String("213 "))) {
            bool ok = false;
            const qint64 n = line.mid(4).trimmed().toLongLong(&ok);
            if (ok)
                size = n;
        }
    }
}

bool TFSFtpConnectionFTP::RenameOver(const QString &from, const QString &to)
{
    const QStringList rename{QStringLiteral("RNFR ") + EntryPath(from),
                             QStringLiteral("RNTO ") + EntryPath(to)};
    auto renamedFrom = [this] {
        for (const QString &line : std::as_const(m_replies))
            if (line.startsWith(QLatin1String("350")))
                return true;
        return false;
    };
    try {
        Quote(rename);
        return true;
    } catch (const EFSError &) {
        if (m_lastCode != CURLE_QUOTE_ERROR)
            throw;
        if (!renamedFrom())
            return false;
    }
    // RNTO refused: a server that renames but not over an existing file.
    LogLine(QStringLiteral("The server does not rename over %1; it is removed first").arg(to));
    try {
        Quote(QStringList{QStringLiteral("DELE ") + EntryPath(to)} + rename);
        return true;
    } catch (const EFSError &) {
        if (m_lastCode != CURLE_QUOTE_ERROR)
            throw;
        return false;
    }
}

void TFSFtpConnectionFTP::Reset()
{
    if (m_curl) {
        CurlApi()->EasyCleanup(m_curl);
        m_curl = nullptr;
    }
}
