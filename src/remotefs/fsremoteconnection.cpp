#include "remotefs/fsremoteconnection.h"

#include "remotefs/fsftpconnectionftp.h"
#include "remotefs/fsftpconnectionsftp.h"
#include "remotefs/fsremotepaths.h"

#include <QList>
#include <QMutex>

namespace {
// The live connections in creation order. New connections are made on the main thread, but
// the last reference (and so the removal) may go on the worker: the list is locked.
QMutex g_connectionsLock;
QList<TFSRemoteConnection *> g_connections;
QMutex g_hookLock;
TFSRemoteLogHook g_logHook;
} // namespace

TFSRemoteConnection::TFSRemoteConnection(const TFSFtpSettings &settings) : m_settings(settings)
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
    const bool sftp = settings.ConnectionType == TFSFtpSettings::ctSftpPassword
                      || settings.ConnectionType == TFSFtpSettings::ctSftpKey;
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
    if (settings.ConnectionType == TFSFtpSettings::ctSftpPassword
        || settings.ConnectionType == TFSFtpSettings::ctSftpKey)
        connection = std::make_shared<TFSFtpConnectionSFTP>(settings);
    else
        connection = std::make_shared<TFSFtpConnectionFTP>(settings);
    connection->m_self = connection;
    return connection;
}

bool TFSRemoteConnection::SameSettings(const TFSFtpSettings &s) const
{
    const TFSFtpSettings &own = m_settings;
    if (own.Host.compare(s.Host, Qt::CaseInsensitive) != 0 || own.Port != s.Port
        || own.UserName != s.UserName || own.Password != s.Password
        || own.ConnectionType != s.ConnectionType)
        return false;
    switch (own.ConnectionType) {
    case TFSFtpSettings::ctFtp:
        return own.ShowHiddenFiles == s.ShowHiddenFiles && own.Passive == s.Passive
               && own.Tls == s.Tls;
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
    QMutexLocker lock(&g_connectionsLock);
    TFSFtpSettingsArray result;
    for (TFSRemoteConnection *c : std::as_const(g_connections))
        result.append(c->m_settings);
    return result;
}

void TFSRemoteConnection::SetRemoteLogHook(TFSRemoteLogHook hook)
{
    QMutexLocker lock(&g_hookLock);
    g_logHook = std::move(hook);
}

void TFSRemoteConnection::CallLogHook(const QString &url, const QString &line, bool outgoing)
{
    TFSRemoteLogHook hook;
    {
        QMutexLocker lock(&g_hookLock);
        hook = g_logHook;
    }
    if (hook)
        hook(url, line, outgoing);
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

QString SettingsToUrl(const TFSFtpSettings &settings)
{
    return QStringLiteral("ftp://%1@%2:%3").arg(settings.UserName, settings.Host).arg(settings.Port);
}

QString ConnectionToUrl(const IFSFtpConnection &connection)
{
    return connection ? SettingsToUrl(connection->GetSettings()) : QString();
}
