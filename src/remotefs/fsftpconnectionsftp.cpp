#include "remotefs/fsftpconnectionsftp.h"

#include "base/programfolders.h"
#include "base/velmoraerror.h"
#include "remotefs/fsactionexecutor.h"
#include "remotefs/fsactionkinds.h"
#include "remotefs/fserror.h"
#include "remotefs/fsftpfilebase.h"
#include "remotefs/fsftplistparser.h"
#include "remotefs/fsremotepaths.h"
#include "remotefs/fsuserprompt.h"
#include "remotefs/remotefslogging.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryFile>

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

QMutex g_keyStoreLock;
QString g_keyStoreFolder;

struct SshGlobal
{
    SshGlobal() { ssh_init(); }
};

void ensureSsh()
{
    static SshGlobal global;
}

constexpr size_t BlockSize = 64 * 1024;

// Length in bits of the key in its SSH wire form (RSA: the modulus); 0 when not known.
int keyBits(ssh_key key)
{
    switch (ssh_key_type(key)) {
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
    char *base64 = nullptr;
    if (ssh_pki_export_pubkey_base64(key, &base64) != SSH_OK || !base64)
        return 0;
    const QByteArray data = QByteArray::fromBase64(QByteArray(base64));
    ssh_string_free_char(base64);
    // string type, mpint e, mpint n
    int pos = 0;
    auto next = [&](QByteArray &out) {
        if (pos + 4 > data.size())
            return false;
        const quint32 len = (quint8(data[pos]) << 24) | (quint8(data[pos + 1]) << 16)
                            | (quint8(data[pos + 2]) << 8) | quint8(data[pos + 3]);
        pos += 4;
        if (pos + qsizetype(len) > data.size())
            return false;
        out = data.mid(pos, len);
        pos += len;
        return true;
    };
    QByteArray type, e, n;
    if (!next(type) || type != "ssh-rsa" || !next(e) || !next(n))
        return 0;
    int i = 0;
    while (i < n.size() && n[i] == 0)
        ++i;
    if (i == n.size())
        return 0;
    int bits = (n.size() - i) * 8;
    for (quint8 top = quint8(n[i]); !(top & 0x80); top <<= 1)
        --bits;
    return bits;
}

QString safeKeyName(const QString &name)
{
    QString out;
    for (QChar c : name)
        out += (c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-')
                || c == QLatin1Char('_'))
                   ? c
                   : QLatin1Char('_');
    return out.isEmpty() ? QStringLiteral("_") : out;
}

} // namespace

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
{
    ensureSsh();
    if (m_settings.ServerKey.isEmpty())
        m_settings.ServerKey = m_settings.Host;
    m_settings.Port = settings.Port == 0 ? 22 : settings.Port;
    if (m_settings.ConnectionType != TFSFtpSettings::ctSftpPassword
        && m_settings.ConnectionType != TFSFtpSettings::ctSftpKey)
        throw EFSError(QStringLiteral("DEV: Invalid FSettings.ConnectionType!"));
}

TFSFtpConnectionSFTP::~TFSFtpConnectionSFTP()
{
    Disconnect();
}

void TFSFtpConnectionSFTP::SetKeyStoreFolder(const QString &folder)
{
    QMutexLocker lock(&g_keyStoreLock);
    g_keyStoreFolder = folder;
}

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
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder;
}

QString TFSFtpConnectionSFTP::KnownHostsFile(const QString &serverKey)
{
    return KeyStoreFolder() + QLatin1Char('/') + safeKeyName(serverKey) + QStringLiteral(".known");
}

QString TFSFtpConnectionSFTP::LogUrl() const
{
    return QStringLiteral("sftp://%1@%2:%3").arg(m_settings.UserName, m_settings.Host)
        .arg(m_settings.Port);
}

void TFSFtpConnectionSFTP::Status(const QString &text)
{
    CallLogHook(LogUrl(), QStringLiteral("*** Status: ") + text, true);
    DoLog(text);
}

void TFSFtpConnectionSFTP::Disconnect()
{
    if (m_sftp) {
        sftp_free(m_sftp);
        m_sftp = nullptr;
    }
    if (m_ssh) {
        if (ssh_is_connected(m_ssh)) {
            ssh_disconnect(m_ssh);
            Status(QStringLiteral("Disconnected from: %1").arg(m_settings.Host));
        }
        ssh_free(m_ssh);
        m_ssh = nullptr;
    }
}

void TFSFtpConnectionSFTP::RaiseSsh(const QString &what)
{
    QString message = what;
    if (m_ssh) {
        const QString detail = QString::fromUtf8(ssh_get_error(m_ssh));
        if (!detail.isEmpty())
            message += QStringLiteral(": ") + detail;
    }
    DoLog(message);
    CallLogHook(LogUrl(), QStringLiteral("*** ") + message, true);
    Disconnect();
    throw EFSError(message, QStringLiteral("ESshError"));
}

void TFSFtpConnectionSFTP::RaiseSftp(const QString &operation, const QString &fileName)
{
    const int code = m_sftp ? sftp_get_error(m_sftp) : -1;
    const QString line =
        QStringLiteral("Error %1; FileName: %2; Operation: %3").arg(code).arg(fileName, operation);
    CallLogHook(LogUrl(), QStringLiteral("*** ") + line, true);
    DoLog(line);
    QString reason;
    switch (code) {
    case SSH_FX_NO_SUCH_FILE:
        reason = QStringLiteral("No such file or folder");
        break;
    case SSH_FX_PERMISSION_DENIED:
        reason = QStringLiteral("Permission denied");
        break;
    case SSH_FX_FILE_ALREADY_EXISTS:
        reason = QStringLiteral("Already exists");
        break;
    case SSH_FX_FAILURE:
        reason = QStringLiteral("The server refused the operation");
        break;
    default:
        reason = QString::fromUtf8(m_ssh ? ssh_get_error(m_ssh) : "connection lost");
        break;
    }
    const bool lost = !m_ssh || !ssh_is_connected(m_ssh);
    if (lost)
        Disconnect();
    throw EFSError(QStringLiteral("%1 \"%2\": %3").arg(operation, fileName, reason),
                   QStringLiteral("ESftpError"));
}

bool TFSFtpConnectionSFTP::Connect()
{
    if (m_ssh && m_sftp && ssh_is_connected(m_ssh)) {
        // A session the server dropped is only noticed on use: test it, as FTP tests its
        // control connection, and open a new one when it is gone.
        if (sftp_attributes a = sftp_stat(m_sftp, ".")) {
            sftp_attributes_free(a);
            return true;
        }
        if (ssh_is_connected(m_ssh))
            return true;
        Status(QStringLiteral("Disconnected from: %1").arg(m_settings.Host));
    }
    Disconnect();
    m_ssh = ssh_new();
    if (!m_ssh)
        throw EFSError(QStringLiteral("Cannot start the SSH client"));
    const QByteArray host = m_settings.Host.toUtf8();
    const QByteArray user = m_settings.UserName.toUtf8();
    const unsigned int port = m_settings.Port;
    const QByteArray known = QFile::encodeName(KnownHostsFile(m_settings.ServerKey));
    const QByteArray sshDir = QFile::encodeName(KeyStoreFolder());
    const int no = 0;
    const long timeout = 30;
    ssh_options_set(m_ssh, SSH_OPTIONS_HOST, host.constData());
    ssh_options_set(m_ssh, SSH_OPTIONS_PORT, &port);
    ssh_options_set(m_ssh, SSH_OPTIONS_USER, user.constData());
    ssh_options_set(m_ssh, SSH_OPTIONS_SSH_DIR, sshDir.constData());
    ssh_options_set(m_ssh, SSH_OPTIONS_KNOWNHOSTS, known.constData());
    ssh_options_set(m_ssh, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null");
    ssh_options_set(m_ssh, SSH_OPTIONS_PROCESS_CONFIG, &no);
    ssh_options_set(m_ssh, SSH_OPTIONS_TIMEOUT, &timeout);
    if (ssh_connect(m_ssh) != SSH_OK)
        RaiseSsh(QStringLiteral("Cannot connect to %1").arg(m_settings.Host));
    CheckHostKey();
    Authenticate();
    if (char *banner = ssh_get_issue_banner(m_ssh)) {
        const QString text = QString::fromUtf8(banner).trimmed();
        ssh_string_free_char(banner);
        if (!text.isEmpty())
            Status(text);
    }
    m_sftp = sftp_new(m_ssh);
    if (!m_sftp || sftp_init(m_sftp) != SSH_OK)
        RaiseSsh(QStringLiteral("Cannot start SFTP on %1").arg(m_settings.Host));
    Status(QStringLiteral("Connected: %1").arg(m_settings.Host));
    if (m_currentDir.isEmpty()) {
        if (char *home = sftp_canonicalize_path(m_sftp, ".")) {
            m_currentDir = QString::fromUtf8(home);
            ssh_string_free_char(home);
        }
    }
    return true;
}

void TFSFtpConnectionSFTP::CheckHostKey()
{
    ssh_key key = nullptr;
    if (ssh_get_server_publickey(m_ssh, &key) != SSH_OK)
        RaiseSsh(QStringLiteral("The server %1 sent no host key").arg(m_settings.Host));
    unsigned char *hash = nullptr;
    size_t hashLength = 0;
    QString fingerprint;
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &hashLength) == SSH_OK) {
        char *text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, hashLength);
        fingerprint = QString::fromUtf8(text);
        ssh_string_free_char(text);
        ssh_clean_pubkey_hash(&hash);
    }
    const int bits = keyBits(key);
    ssh_key_free(key);
    const ssh_known_hosts_e state = ssh_session_is_known_server(m_ssh);
    switch (state) {
    case SSH_KNOWN_HOSTS_OK:
        return;
    case SSH_KNOWN_HOSTS_CHANGED:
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
    case SSH_KNOWN_HOSTS_NOT_FOUND:
        break;
    default:
        RaiseSsh(QStringLiteral("Cannot check the host key of %1").arg(m_settings.Host));
    }
    m_promptText = QStringLiteral("The authenticity of server %1 can not be verified.\r\n"
                                  "Fingerprint for the key received from server: %2.\r\n"
                                  "Key length: %3 bits.\r\n"
                                  "Are you sure you want to continue connecting?")
                       .arg(m_settings.Host, fingerprint)
                       .arg(bits);
    int answer = IFSUserPrompt::Cancel;
    const QString prompt = m_promptText;
    try {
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
        throw EFSError(QStringLiteral("The host key of server %1 was not accepted")
                           .arg(m_settings.Host),
                       QStringLiteral("ESshHostKeyError"));
    }
    const QString file = KnownHostsFile(m_settings.ServerKey);
    if (ssh_session_update_known_hosts(m_ssh) != SSH_OK)
        RaiseSsh(QStringLiteral("Cannot store the host key of %1").arg(m_settings.Host));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

void TFSFtpConnectionSFTP::Authenticate()
{
    int rc = SSH_AUTH_ERROR;
    if (m_settings.ConnectionType == TFSFtpSettings::ctSftpKey) {
        QString keyPath = m_settings.PrivateKey;
        if (!QDir::isAbsolutePath(keyPath))
            keyPath = KeyStoreFolder() + QLatin1Char('/') + keyPath;
        ssh_key key = nullptr;
        // The account's password, when given, unlocks the key; it is never sent.
        const QByteArray passphrase = m_settings.Password.toUtf8();
        if (ssh_pki_import_privkey_file(QFile::encodeName(keyPath).constData(),
                                        passphrase.isEmpty() ? nullptr : passphrase.constData(),
                                        nullptr, nullptr, &key)
            != SSH_OK) {
            Disconnect();
            throw EFSError(QStringLiteral("Cannot read the private key \"%1\"")
                               .arg(m_settings.PrivateKey),
                           QStringLiteral("ESshError"));
        }
        rc = ssh_userauth_publickey(m_ssh, nullptr, key);
        ssh_key_free(key);
    } else {
        const QByteArray password = m_settings.Password.toUtf8();
        rc = ssh_userauth_password(m_ssh, nullptr, password.constData());
    }
    if (rc != SSH_AUTH_SUCCESS)
        RaiseSsh(QStringLiteral("Authentication failed for %1@%2")
                     .arg(m_settings.UserName, m_settings.Host));
}

bool TFSFtpConnectionSFTP::ChangeDir(const QString &path)
{
    const QString target = path.isEmpty() ? QStringLiteral("/") : path;
    sftp_dir dir = sftp_opendir(m_sftp, target.toUtf8().constData());
    if (!dir)
        RaiseSftp(QStringLiteral("opOpeningDir"), target);
    sftp_closedir(dir);
    m_currentDir = path;
    return true;
}

bool TFSFtpConnectionSFTP::RenameFile(const QString &oldName, const QString &newName)
{
    CheckEntryName(oldName, true);
    CheckEntryName(newName, true);
    if (sftp_rename(m_sftp, EntryPath(oldName).toUtf8().constData(),
                    EntryPath(newName).toUtf8().constData())
        != SSH_OK)
        RaiseSftp(QStringLiteral("opRenamingFile"), EntryPath(oldName));
    return true;
}

bool TFSFtpConnectionSFTP::Download(const QString &name, QByteArray &stream)
{
    CheckEntryName(name, true);
    const QString path = EntryPath(name);
    // The transfer file gets a name of its own (mkstemp), never a guessable shared one.
    QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/XXXXXX_velm_SFTP.bin"));
    if (!temp.open())
        throw EFSError(QStringLiteral("Cannot create a transfer file: %1").arg(temp.errorString()));
    sftp_file file = sftp_open(m_sftp, path.toUtf8().constData(), O_RDONLY, 0);
    if (!file)
        RaiseSftp(QStringLiteral("opOpeningFile"), path);
    QByteArray buffer(BlockSize, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = sftp_read(file, buffer.data(), BlockSize);
        if (n < 0) {
            sftp_close(file);
            RaiseSftp(QStringLiteral("opReadingFile"), path);
        }
        if (n == 0)
            break;
        if (temp.write(buffer.constData(), n) != n) {
            sftp_close(file);
            throw EFSError(QStringLiteral("Cannot write the transfer file: %1")
                               .arg(temp.errorString()));
        }
        DoProgress(n);
    }
    sftp_close(file);
    temp.seek(0);
    stream.append(temp.readAll());
    return true;
}

bool TFSFtpConnectionSFTP::Upload(const QString &name, const QByteArray &stream)
{
    CheckEntryName(name, true);
    const QString path = EntryPath(name);
    QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/XXXXXX_velm_SFTP.bin"));
    if (!temp.open() || temp.write(stream) != stream.size() || !temp.seek(0))
        throw EFSError(QStringLiteral("Cannot write the transfer file: %1").arg(temp.errorString()));
    sftp_file file =
        sftp_open(m_sftp, path.toUtf8().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!file)
        RaiseSftp(QStringLiteral("opOpeningFile"), path);
    QByteArray buffer(BlockSize, Qt::Uninitialized);
    for (;;) {
        const qint64 n = temp.read(buffer.data(), BlockSize);
        if (n <= 0)
            break;
        if (sftp_write(file, buffer.constData(), size_t(n)) != n) {
            sftp_close(file);
            RaiseSftp(QStringLiteral("opWritingFile"), path);
        }
        DoProgress(n);
    }
    if (sftp_close(file) != SSH_OK)
        RaiseSftp(QStringLiteral("opClosingHandle"), path);
    return true;
}

bool TFSFtpConnectionSFTP::CreateDir(const QString &name)
{
    CheckEntryName(name, true);
    if (sftp_mkdir(m_sftp, EntryPath(name).toUtf8().constData(), 0755) != SSH_OK)
        RaiseSftp(QStringLiteral("opMakingDirectory"), EntryPath(name));
    return true;
}

bool TFSFtpConnectionSFTP::CreateFile(const QString &name)
{
    CheckEntryName(name, true);
    sftp_file file = sftp_open(m_sftp, EntryPath(name).toUtf8().constData(),
                               O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!file)
        RaiseSftp(QStringLiteral("opOpeningFile"), EntryPath(name));
    sftp_close(file);
    return true;
}

bool TFSFtpConnectionSFTP::DeleteFile(const QString &name)
{
    CheckEntryName(name, true);
    if (sftp_unlink(m_sftp, EntryPath(name).toUtf8().constData()) != SSH_OK)
        RaiseSftp(QStringLiteral("opRemovingFile"), EntryPath(name));
    return true;
}

bool TFSFtpConnectionSFTP::DeleteDir(const QString &name)
{
    CheckEntryName(name, true);
    if (sftp_rmdir(m_sftp, EntryPath(name).toUtf8().constData()) != SSH_OK)
        RaiseSftp(QStringLiteral("opRemovingDirectory"), EntryPath(name));
    return true;
}

bool TFSFtpConnectionSFTP::ListDir(IFSReloadList &list)
{
    list = std::make_shared<TFSReloadList>();
    const QString folder = m_currentDir.isEmpty() ? QStringLiteral("/") : m_currentDir;
    sftp_dir dir = sftp_opendir(m_sftp, folder.toUtf8().constData());
    if (!dir)
        RaiseSftp(QStringLiteral("opOpeningDir"), folder);
    while (sftp_attributes a = sftp_readdir(m_sftp, dir)) {
        const QString name = QString::fromUtf8(a->name);
        if (!IsListableEntryName(name)) {
            sftp_attributes_free(a);
            continue;
        }
        TFSReloadRecord record;
        record.IsDirectory = a->type == SSH_FILEXFER_TYPE_DIRECTORY;
        record.Path = ExcludeTrailingSlash(m_currentDir) + QLatin1Char('/') + name;
        record.Date = QDateTime::fromSecsSinceEpoch(a->mtime);
        record.Size = qint64(a->size);
        if (a->flags & SSH_FILEXFER_ATTR_PERMISSIONS) {
            record.HasUnixAttributes = true;
            record.Owner = a->owner ? QByteArray(a->owner) : QByteArray();
            record.Group = a->group ? QByteArray(a->group) : QByteArray();
            const QByteArray longName = a->longname ? QByteArray(a->longname) : QByteArray();
            record.TypeChar = !longName.isEmpty() ? longName[0]
                                                  : (record.IsDirectory ? 'd' : '-');
            const quint32 p = a->permissions;
            const int mode = int((p >> 9) & 7) * 1000 + int((p >> 6) & 7) * 100
                             + int((p >> 3) & 7) * 10 + int(p & 7);
            QByteArray text =
                TFSFtpFileBase::PermissionsToText(TFSFtpFileBase::ModeToPermissions(mode));
            text[0] = record.TypeChar;
            record.PermissionsText = text;
        }
        sftp_attributes_free(a);
        list->Add(record);
    }
    const bool complete = sftp_dir_eof(dir);
    sftp_closedir(dir);
    if (!complete)
        RaiseSftp(QStringLiteral("opReadingDir"), folder);
    return true;
}

bool TFSFtpConnectionSFTP::ChangeMode(const QString &name, int mode)
{
    CheckEntryName(name, true);
    if (sftp_chmod(m_sftp, EntryPath(name).toUtf8().constData(), mode_t(ModeToUnixBits(mode)))
        != SSH_OK)
        RaiseSftp(QStringLiteral("opSettingFileAttrs"), EntryPath(name));
    return true;
}
