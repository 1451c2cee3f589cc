#pragma once

#include "remotefs/fsactionexecutor.h"
#include "remotefs/fserror.h"
#include "remotefs/fsremoteconnection.h"

#include <memory>
#include <optional>

struct ssh_session_struct;
struct sftp_session_struct;
struct ssh_channel_struct;
class TSftpWatchdog;

// An SFTP account's connection over libssh, with password or key login. The server's host
// key is checked against the key store: an unknown key is shown with its SHA-256 fingerprint
// and kept only when the user accepts it; a key that differs from the kept one is refused.
class TFSFtpConnectionSFTP : public TFSRemoteConnection
{
public:
    explicit TFSFtpConnectionSFTP(const TFSFtpSettings &settings);
    ~TFSFtpConnectionSFTP() override;

    // The folder of server keys and user keys (created with mode 0700 when needed). Empty
    // until set: the settings folder's "SFTP/Keys" is used then.
    static void SetKeyStoreFolder(const QString &folder);
    static QString KeyStoreFolder();
    // The file that keeps the accepted host keys of one server-key name.
    static QString KnownHostsFile(const QString &serverKey);
    // How long, in seconds, a new connection waits for each answer of the server (30 until
    // set); it applies to connections opened after the call.
    static void SetTimeout(int seconds);
    static int Timeout();

    bool Connect() override;
    void Reset() override;
    bool ChangeDir(const QString &path) override;
    bool RenameFile(const QString &oldName, const QString &newName) override;
    bool Download(const QString &name, QByteArray &stream) override;
    bool Upload(const QString &name, const QByteArray &stream) override;
    bool CreateDir(const QString &name) override;
    bool CreateFile(const QString &name) override;
    bool DeleteFile(const QString &name) override;
    bool DeleteDir(const QString &name) override;
    bool ListDir(IFSReloadList &list) override;
    bool ChangeMode(const QString &name, int mode) override;

    QString LogUrl() const override;
    // The text of the question about an unknown host key.
    QString GetPromptText() const { return m_promptText; }

protected:
    void EntryFacts(const QString &name, qint64 &size, int &mode) override;
    bool RenameOver(const QString &from, const QString &to) override;

private:
    // While it lives, a server that moves no byte of the session for the time-out ends the
    // session (the blocked call fails and the failure is a time-out). Guards nest.
    // With abortable, removing the action cuts the session at once as well.
    class [[nodiscard]] Watch
    {
    public:
        Watch(TSftpWatchdog &watchdog, bool abortable);
        ~Watch();
        Watch(const Watch &) = delete;
        Watch &operator=(const Watch &) = delete;

    private:
        std::optional<TFSActionExecutor::AbortScope> m_abort;
        TSftpWatchdog &m_watchdog;
    };

    void Disconnect();
    // Makes the session ready for one request: a session that is gone raises, and the last
    // status is cleared so that a failure without an answer shows as a lost session.
    void Ready();
    // Ready(), and the guard every request runs under.
    Watch Request();
    // True when the last request failed because the session is gone.
    bool Lost() const;
    // The status of a posix-rename@openssh.com request, -1 when it could not be sent.
    int PosixRename(const QByteArray &from, const QByteArray &to);
    void CheckHostKey();
    void Authenticate();
    // Opens the SFTP channel and starts the protocol on it.
    void StartSftp();
    [[noreturn]] void RaiseSsh(const QString &what, TFSFailure kind);
    [[noreturn]] void RaiseSftp(const QString &operation, const QString &fileName);
    void Status(const QString &text);

    std::unique_ptr<TSftpWatchdog> m_watchdog;
    ssh_session_struct *m_ssh = nullptr;
    sftp_session_struct *m_sftp = nullptr;
    ssh_channel_struct *m_renameChannel = nullptr;
    quint32 m_renameId = 0;
    bool m_hostKeyAccepted = false;
    QString m_promptText;
};

// Sets permission bits from a mode written in decimal digits (755 -> 0755).
int ModeToUnixBits(int mode);
