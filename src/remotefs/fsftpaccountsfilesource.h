#pragma once

#include "base/ftpurl.h"
#include "remotefs/fsftpsettings.h"

// Where a remote address without a password finds its account: the accounts file of a
// settings folder (the first item with the same user name, host and port, all exact).
class TFtpAccountsFileSource : public IFtpAccountSource
{
public:
    explicit TFtpAccountsFileSource(const QString &settingsFolder) : m_folder(settingsFolder) {}
    bool lookUpAccount(const QString &userName, const QString &host, quint16 port,
                       TFtpAccountData &account) override;

private:
    QString m_folder;
};

// The live connections, oldest first: the first with the same host, user name and port.
class TOpenConnectionsSource : public IFtpAccountSource
{
public:
    bool lookUpAccount(const QString &userName, const QString &host, quint16 port,
                       TFtpAccountData &account) override;
};

// A parsed address's account as connection settings.
TFSFtpSettings ToFtpSettings(const TFtpAccountData &account);
