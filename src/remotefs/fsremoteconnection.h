#pragma once

#include "remotefs/fsftpsettings.h"
#include "remotefs/fsreloadlist.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class TFSRemoteConnection;
using IFSFtpConnection = std::shared_ptr<TFSRemoteConnection>;

using TFSProgressCallback = std::function<void(qint64 count)>;
using TFSLogCallback = std::function<void(const QString &text)>;
// Every protocol and status line of every connection: (url, line, outgoing).
using TFSRemoteLogHook = std::function<void(const QString &, const QString &, bool)>;

// A live connection to one account, shared by every remote item made for the same settings.
// It opens on first use and closes when its last holder lets go. Operations name entries of
// the current folder; each returns true on success or raises EFSError with the reason.
class TFSRemoteConnection
{
public:
    explicit TFSRemoteConnection(const TFSFtpSettings &settings);
    virtual ~TFSRemoteConnection();
    TFSRemoteConnection(const TFSRemoteConnection &) = delete;
    TFSRemoteConnection &operator=(const TFSRemoteConnection &) = delete;

    // The connection for an account: an open one with the same settings, else a new one.
    static IFSFtpConnection GetConnection(const TFSFtpSettings &settings);
    static IFSFtpConnection CreateConnection(const TFSFtpSettings &settings);
    bool SameSettings(const TFSFtpSettings &settings) const;
    // Settings of every live connection, oldest first.
    static TFSFtpSettingsArray GetOpenConnections();
    // The same without the connections whose last login the server refused: those whose
    // password an address without one may take.
    static TFSFtpSettingsArray GetAcceptedConnections();

    QString GetHost() const { return m_settings.Host; }
    quint16 GetPort() const { return m_settings.Port; }
    QString GetUserName() const { return m_settings.UserName; }
    QString GetPassword() const { return m_settings.Password; }
    uint8_t GetConnectionType() const { return m_settings.ConnectionType; }
    TFSFtpSettings GetSettings() const { return m_settings; }
    TFSProgressCallback GetOnProgress() const { return m_onProgress; }
    TFSLogCallback GetOnLog() const { return m_onLog; }
    void SetOnProgress(TFSProgressCallback callback) { m_onProgress = std::move(callback); }
    void SetOnLog(TFSLogCallback callback) { m_onLog = std::move(callback); }
    QString GetCurrentDir() const { return m_currentDir; }
    // Whether the server refused the last login with these settings (set by the items'
    // operations, on the worker).
    bool LoginRefused() const { return m_loginRefused; }
    void SetLoginRefused(bool refused) { m_loginRefused = refused; }

    virtual bool Connect() = 0;
    // Drops the session without a word to the server, so that the next Connect makes a new
    // one: for a session that failed in a way that says it is gone.
    virtual void Reset() = 0;
    virtual bool ChangeDir(const QString &path) = 0;
    virtual bool RenameFile(const QString &oldName, const QString &newName) = 0;
    virtual bool Download(const QString &name, QByteArray &stream) = 0;
    virtual bool Upload(const QString &name, const QByteArray &stream) = 0;
    virtual bool CreateDir(const QString &name) = 0;
    virtual bool CreateFile(const QString &name) = 0;
    virtual bool DeleteFile(const QString &name) = 0;
    virtual bool DeleteDir(const QString &name) = 0;
    // A new list is handed out before the listing starts, so a failure still gives one.
    virtual bool ListDir(IFSReloadList &list) = 0;
    // mode is the octal permission number written in decimal digits (755).
    virtual bool ChangeMode(const QString &name, int mode) = 0;

    // Replaces (or makes) the file name with stream, all or nothing: the data goes to a
    // temporary entry of the same folder, its size is checked, it gets the old file's
    // permissions (knownMode when the server tells none; -1: none known) and is renamed
    // over name. A server that can rename nothing gets a direct write, said in the log.
    bool SaveFile(const QString &name, const QByteArray &stream, int knownMode = -1);
    // The temporary entry a save of name writes first. It is the same for every save of
    // name, so a save cut short leaves one such entry, which the next save takes over.
    static QString SaveTempName(const QString &name);
    // Removes the temporary entries that saves cut short (a server gone, a stalled one
    // given up, a cancel) left on this account's server: run once the connection works
    // again, before its next operation. What cannot be removed yet is tried next time.
    void RemoveLeftovers();

    static void SetRemoteLogHook(TFSRemoteLogHook hook);
    // The address the protocol log shows for this connection.
    virtual QString LogUrl() const = 0;

protected:
    // Size and permission number (decimal digits) of an entry of the current folder, -1
    // each when the server does not tell or the entry does not exist.
    virtual void EntryFacts(const QString &name, qint64 &size, int &mode) = 0;
    // Renames from over to, replacing to; false when the server renames nothing here.
    virtual bool RenameOver(const QString &from, const QString &to) = 0;
    // A line for the task list log (the protocol log and the action's status).
    void LogLine(const QString &text);

    void DoLog(const QString &text);
    void DoProgress(qint64 count);
    // Calls the global log hook, when set.
    static void CallLogHook(const QString &url, const QString &line, bool outgoing);
    // The full path of an entry of the current folder.
    QString EntryPath(const QString &name) const;

    // Whether a wait on the server may be cut short when the user removes the action:
    // not while a save renames its temporary over the file, which the server may do
    // whatever the client then does.
    bool Abortable() const { return m_renaming == 0; }

    TFSFtpSettings m_settings;
    QString m_currentDir;

private:
    static TFSFtpSettingsArray liveSettings(bool refusedToo);
    // The key under which this account's leftovers are kept.
    QString LeftoverKey() const;

    std::weak_ptr<TFSRemoteConnection> m_self;
    int m_renaming = 0;
    std::atomic<bool> m_loginRefused{false};
    TFSProgressCallback m_onProgress;
    TFSLogCallback m_onLog;
};

// "ftp://" user "@" host ":" port, for every connection type.
QString SettingsToUrl(const TFSFtpSettings &settings);
QString ConnectionToUrl(const IFSFtpConnection &connection);
