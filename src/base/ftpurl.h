#pragma once

#include <QHash>
#include <QList>
#include <QString>

// The account fields a remote address needs; the file-system layer copies them
// into its own account settings.
struct TFtpAccountData
{
    QString Name;
    QString Host;
    quint16 Port = 0;
    QString UserName;
    QString Password;
    int ConnectionType = 0; // 0 FTP, 1 SFTP with password, 2 SFTP with key
    bool Passive = false;
    bool ShowHiddenFiles = false;
    QString ServerKey;
    QString PrivateKey;
};

// One place that may know an account's password and flags (the accounts file,
// the open connections, the projects' workspace items). On a match it fills
// Password, Passive, ShowHiddenFiles, ConnectionType, ServerKey and PrivateKey.
class IFtpAccountSource
{
public:
    virtual ~IFtpAccountSource() = default;
    virtual bool lookUpAccount(const QString &userName, const QString &host, quint16 port,
                               TFtpAccountData &account) = 0;
};

// True for names of remote documents ("ftp://" and "sftp://").
bool IsFtpUrl(const QString &name);

// Parses "[s]ftp://[user[:password]@]host[:port]/path". Without a password the
// sources are asked in order; when none knows the account passive mode is on.
// A non-matching address returns false and changes nothing.
bool ParseFtpUrl(const QString &url, TFtpAccountData &settings, QString &path,
                 const QList<IFtpAccountSource *> &sources = {});

// A stored password of the accounts file or a workspace item, deciphered through
// PasswordDecoder when installed, else read as plain hexadecimal.
QString DecodeFtpPassword(const QString &stored);
QString EncodeFtpPassword(const QString &plain);

// Workspace items of the projects as attribute maps ("classType", "username",
// "host", "port", "passiveMode", "listHidden", "password", "connectionType",
// "serverKey", "privateKey"); the first remote item of the account matches.
class TWorkspaceFtpItems : public IFtpAccountSource
{
public:
    explicit TWorkspaceFtpItems(QList<QHash<QString, QString>> items)
        : m_items(std::move(items))
    {
    }
    bool lookUpAccount(const QString &userName, const QString &host, quint16 port,
                       TFtpAccountData &account) override;

private:
    QList<QHash<QString, QString>> m_items;
};
