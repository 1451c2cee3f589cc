#pragma once

#include "base/ftpurl.h"
#include "remotefs/fsftpsettings.h"

// The account data of an address carries no TLS switch; a source remembers the one of the
// account it found, so that an FTPS account never falls back to clear text.
class TFtpSettingsSource : public IFtpAccountSource
{
public:
    // Whether the last lookup found an account, and that account's TLS switch.
    bool Matched() const { return m_matched; }
    bool MatchedTls() const { return m_tls; }

protected:
    void Found(const TFSFtpSettings &settings, TFtpAccountData &account);
    void Reset() { m_matched = m_tls = false; }

private:
    bool m_matched = false;
    bool m_tls = false;
};

// Where a remote address without a password finds its account: the accounts file of a
// settings folder (the first item with the same user name, host and port, all exact).
class TFtpAccountsFileSource : public TFtpSettingsSource
{
public:
    explicit TFtpAccountsFileSource(const QString &settingsFolder) : m_folder(settingsFolder) {}
    bool lookUpAccount(const QString &userName, const QString &host, quint16 port,
                       TFtpAccountData &account) override;

private:
    QString m_folder;
};

// The live connections, oldest first: the first with the same host, user name and port
// whose login the server has not refused.
class TOpenConnectionsSource : public TFtpSettingsSource
{
public:
    bool lookUpAccount(const QString &userName, const QString &host, quint16 port,
                       TFtpAccountData &account) override;
};

// A parsed address's account as connection settings.
TFSFtpSettings ToFtpSettings(const TFtpAccountData &account);
