#include "remotefs/fsftpaccountsfilesource.h"

#include "base/velmoraerror.h"
#include "remotefs/fsftpaccounts.h"
#include "remotefs/fsremoteconnection.h"
#include "remotefs/remotefslogging.h"

#include <QFile>

void TFtpSettingsSource::Found(const TFSFtpSettings &s, TFtpAccountData &account)
{
    m_matched = true;
    m_tls = s.Tls;
    account.Password = s.Password;
    account.Passive = s.Passive;
    account.ShowHiddenFiles = s.ShowHiddenFiles;
    account.ConnectionType = s.ConnectionType;
    account.ServerKey = s.ServerKey;
    account.PrivateKey = s.PrivateKey;
}

bool TFtpAccountsFileSource::lookUpAccount(const QString &userName, const QString &host,
                                           quint16 port, TFtpAccountData &account)
{
    Reset();
    const QString file = FtpAccountsFileName(m_folder);
    if (!QFile::exists(file))
        return false;
    IXMLFtpType accounts = LoadFtpAccounts(file);
    for (int i = 0; i < accounts->GetCount(); ++i) {
        const TXMLItemType &item = accounts->GetNode(i);
        if (item.GetUsername() != userName || item.GetHost() != host)
            continue;
        TFSFtpSettings settings;
        QString remoteDir;
        try {
            ReadAccount(item, settings, remoteDir);
        } catch (...) {
            // An item that cannot be read is passed over.
            qCWarning(lcRemoteFs) << "An account of" << file << "was passed over:"
                                  << ExceptionMessage(std::current_exception());
            continue;
        }
        if (settings.Port != port)
            continue;
        Found(settings, account);
        return true;
    }
    return false;
}

bool TOpenConnectionsSource::lookUpAccount(const QString &userName, const QString &host,
                                           quint16 port, TFtpAccountData &account)
{
    Reset();
    // A connection whose login was refused (a wrong password typed) lends it to nobody.
    for (const TFSFtpSettings &s : TFSRemoteConnection::GetAcceptedConnections())
        if (s.Host == host && s.UserName == userName && s.Port == port) {
            Found(s, account);
            return true;
        }
    return false;
}

TFSFtpSettings ToFtpSettings(const TFtpAccountData &a)
{
    TFSFtpSettings s = InitSettings(a.Host, a.UserName, a.Password, a.Port, a.Passive,
                                    a.ShowHiddenFiles, uint8_t(a.ConnectionType));
    s.Name = a.Name;
    s.ServerKey = a.ServerKey;
    s.PrivateKey = a.PrivateKey;
    return s;
}
