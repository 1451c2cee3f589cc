#include "remotefs/fsremoteconnection.h"

#include "remotefs/fsactionexecutor.h"
#include "remotefs/fsactionkinds.h"
#include "remotefs/fserror.h"
#include "remotefs/fsftpconnectionftp.h"
#include "remotefs/fsftpconnectionsftp.h"
#include "remotefs/fsremotepaths.h"

#include <QCryptographicHash>

#include <QList>
#include <QMultiHash>
#include <QMutex>
#include <QReadWriteLock>

namespace {
// The live connections in creation order. New connections are made on the main thread, but
// the last reference (and so the removal) may go on the worker: the list is locked.
QMutex g_connectionsLock;
QList<TFSRemoteConnection *> g_connections;
// Held for reading while a hook runs, so that a hook that is replaced (its window closing)
// is never still running once the replacement returns.
QReadWriteLock g_hookLock(QReadWriteLock::Recursive);
TFSRemoteLogHook g_logHook;

// The session is gone (lost, closed because the server stopped answering, or cut by a
// cancel): the rest of a save must not go on as if it were there.
bool SessionEnded(const EFSError &e)
{
    return e.Kind() == TFSFailure::ConnectionLost || e.Kind() == TFSFailure::TimedOut ||
           e.Kind() == TFSFailure::Cancelled;
}

// Temporary entries of cut saves, by account: (folder, name) each. They outlive the
// connection object, which goes with its last item.
QMutex g_leftoversLock;
QMultiHash<QString, QPair<QString, QString>> g_leftovers;

void noteLeftover(const QString &key, const QString &folder, const QString &name)
{
    QMutexLocker lock(&g_leftoversLock);
    const QPair<QString, QString> entry{folder, name};
    if (!g_leftovers.contains(key, entry))
        g_leftovers.insert(key, entry);
}

void dropLeftover(const QString &key, const QString &folder, const QString &name)
{
    QMutexLocker lock(&g_leftoversLock);
    g_leftovers.remove(key, {folder, name});
}
} // namespace

TFSRemoteConnection::TFSRemoteConnection(const TFSFtpSettings &settings)
    : m_settings(settings)
{
    if (m_settings.Port == 0)
        m_settings.Port = 21;
    QMutexLocker lock(&g_connectionsLock);
    g_connections.append(this);
}

TFSRemoteConnection::~TFSRemoteConnection()
{
    QMutexLocker lock(&g_connectionsLock);
    g_connections.removeOne(this);
}

IFSFtpConnection TFSRemoteConnection::GetConnection(const TFSFtpSettings &asked)
{
    // The asked settings get the same defaults a connection applies to its own, so an account
    // with port 0 or without a server key name finds its open connection again.
    TFSFtpSettings settings = asked;
    const bool sftp = settings.ConnectionType == TFSFtpSettings::ctSftpPassword ||
                      settings.ConnectionType == TFSFtpSettings::ctSftpKey;
    if (settings.Port == 0)
        settings.Port = sftp ? 22 : 21;
    if (sftp && settings.ServerKey.isEmpty())
        settings.ServerKey = settings.Host;
    {
        QMutexLocker lock(&g_connectionsLock);
        for (TFSRemoteConnection *c : std::as_const(g_connections))
            if (c->SameSettings(settings)) {
                IFSFtpConnection found = c->m_self.lock();
                if (found)
                    return found;
            }
    }
    return CreateConnection(settings);
}

IFSFtpConnection TFSRemoteConnection::CreateConnection(const TFSFtpSettings &settings)
{
    IFSFtpConnection connection;
    if (settings.ConnectionType == TFSFtpSettings::ctSftpPassword ||
        settings.ConnectionType == TFSFtpSettings::ctSftpKey)
        connection = std::make_shared<TFSFtpConnectionSFTP>(settings);
    else
        connection = std::make_shared<TFSFtpConnectionFTP>(settings);
    connection->m_self = connection;
    return connection;
}

bool TFSRemoteConnection::SameSettings(const TFSFtpSettings &s) const
{
    const TFSFtpSettings &own = m_settings;
    if (own.Host.compare(s.Host, Qt::CaseInsensitive) != 0 || own.Port != s.Port ||
        own.UserName != s.UserName || own.Password != s.Password ||
        own.ConnectionType != s.ConnectionType)
        return false;
    switch (own.ConnectionType) {
    case TFSFtpSettings::ctFtp:
        return own.ShowHiddenFiles == s.ShowHiddenFiles && own.Passive == s.Passive &&
               own.Tls == s.Tls;
    case TFSFtpSettings::ctSftpPassword:
        return own.ServerKey == s.ServerKey;
    case TFSFtpSettings::ctSftpKey:
        return own.ServerKey == s.ServerKey && own.PrivateKey == s.PrivateKey;
    default:
        return true;
    }
}

TFSFtpSettingsArray TFSRemoteConnection::GetOpenConnections()
{
    return liveSettings(true);
}

TFSFtpSettingsArray TFSRemoteConnection::GetAcceptedConnections()
{
    return liveSettings(false);
}

TFSFtpSettingsArray TFSRemoteConnection::liveSettings(bool refusedToo)
{
    QMutexLocker lock(&g_connectionsLock);
    TFSFtpSettingsArray result;
    for (TFSRemoteConnection *c : std::as_const(g_connections))
        if (refusedToo || !c->LoginRefused())
            result.append(c->m_settings);
    return result;
}

void TFSRemoteConnection::SetRemoteLogHook(TFSRemoteLogHook hook)
{
    QWriteLocker lock(&g_hookLock);
    g_logHook = std::move(hook);
}

void TFSRemoteConnection::CallLogHook(const QString &url, const QString &line, bool outgoing)
{
    QReadLocker lock(&g_hookLock);
    if (g_logHook)
        g_logHook(url, line, outgoing);
}

void TFSRemoteConnection::DoLog(const QString &text)
{
    if (m_onLog)
        m_onLog(text);
}

void TFSRemoteConnection::DoProgress(qint64 count)
{
    if (m_onProgress)
        m_onProgress(count);
}

QString TFSRemoteConnection::EntryPath(const QString &name) const
{
    return IncludeTrailingSlash(m_currentDir) + name;
}

QString TFSRemoteConnection::SaveTempName(const QString &name)
{
    // A dot first keeps it out of plain listings; the suffix keeps a web server from running
    // half a script; an overlong name is shortened to a digest so it stays a valid name.
    const QString suffix = QStringLiteral(".velmora-save");
    if (name.size() + suffix.size() + 1 <= 200)
        return QLatin1Char('.') + name + suffix;
    const QByteArray digest =
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QLatin1Char('.') + QString::fromLatin1(digest) + suffix;
}

QString TFSRemoteConnection::LeftoverKey() const
{
    return SettingsToUrl(m_settings) + QLatin1Char('#') +
           QString::number(m_settings.ConnectionType);
}

void TFSRemoteConnection::RemoveLeftovers()
{
    QList<QPair<QString, QString>> left;
    {
        QMutexLocker lock(&g_leftoversLock);
        left = g_leftovers.values(LeftoverKey());
    }
    if (left.isEmpty())
        return;
    const QString folder = m_currentDir;
    for (const auto &[dir, name] : std::as_const(left)) {
        m_currentDir = dir;
        try {
            DeleteFile(name);
            LogLine(QStringLiteral("%1 left by a save cut short is removed").arg(EntryPath(name)));
        } catch (const EFSError &e) {
            // Still away: tried again with the next operation.
            if (SessionEnded(e) || e.Kind() == TFSFailure::CannotConnect) {
                m_currentDir = folder;
                throw;
            }
            // Gone already, or not ours to remove: nothing more to do.
        }
        dropLeftover(LeftoverKey(), dir, name);
    }
    m_currentDir = folder;
}

bool TFSRemoteConnection::SaveFile(const QString &name, const QByteArray &stream, int knownMode)
{
    CheckEntryName(name, true);
    const QString temp = SaveTempName(name);
    const QString folder = m_currentDir;
    // Taken over (written again, renamed or removed) by this save.
    dropLeftover(LeftoverKey(), folder, temp);
    // Whatever ends this save early, the temporary must not stay on the server: removed now
    // while the session lives, else once the connection works again.
    const auto removeTemp = [&](bool sessionLives) {
        noteLeftover(LeftoverKey(), folder, temp);
        if (!sessionLives)
            return;
        try {
            DeleteFile(temp);
            dropLeftover(LeftoverKey(), folder, temp);
        } catch (const EFSError &) {
        }
    };
    qint64 oldSize = -1;
    int mode = -1;
    EntryFacts(name, oldSize, mode);
    if (mode < 0)
        mode = knownMode;
    try {
        Upload(temp, stream);
    } catch (const EFSError &e) {
        removeTemp(!SessionEnded(e));
        throw;
    }
    qint64 size = -1;
    int tempMode = -1;
    try {
        EntryFacts(temp, size, tempMode);
    } catch (const EFSError &e) {
        removeTemp(!SessionEnded(e));
        throw;
    }
    if (size >= 0 && size != stream.size()) {
        LogLine(QStringLiteral("%1 holds %2 of the %3 bytes sent")
                    .arg(temp)
                    .arg(size)
                    .arg(stream.size()));
        removeTemp(true);
        throw EFSError(QStringLiteral("Incomplete upload"), QStringLiteral("EFSError"),
                       TFSFailure::Incomplete);
    }
    if (mode >= 0 && mode != tempMode) {
        try {
            ChangeMode(temp, mode);
        } catch (const EFSError &e) {
            if (SessionEnded(e)) {
                removeTemp(false);
                throw;
            }
            LogLine(
                QStringLiteral("The permissions %1 could not be given to %2").arg(mode).arg(name));
        }
    }
    // Cancelled once the data was sent: the file stays as it was.
    if (TFSActionExecutor::IsCurrentActionCancelled()) {
        removeTemp(true);
        throw EFSError(QStringLiteral("Cancelled"), QStringLiteral("EFSError"),
                       TFSFailure::Cancelled);
    }
    bool renamed = false;
    ++m_renaming;
    try {
        renamed = RenameOver(temp, name);
    } catch (const EFSError &e) {
        --m_renaming;
        removeTemp(!SessionEnded(e));
        throw;
    }
    --m_renaming;
    if (renamed)
        return true;
    LogLine(QStringLiteral("The server renames no files: %1 is written in place").arg(name));
    try {
        Upload(name, stream);
    } catch (const EFSError &e) {
        removeTemp(!SessionEnded(e));
        throw;
    }
    removeTemp(true);
    return true;
}

void TFSRemoteConnection::LogLine(const QString &text)
{
    CallLogHook(LogUrl(), QStringLiteral("*** ") + text, true);
    DoLog(text);
}

QString SettingsToUrl(const TFSFtpSettings &settings)
{
    return QStringLiteral("ftp://%1@%2:%3")
        .arg(settings.UserName, settings.Host)
        .arg(settings.Port);
}

QString ConnectionToUrl(const IFSFtpConnection &connection)
{
    return connection ? SettingsToUrl(connection->GetSettings()) : QString();
}
