#pragma once

#include <QList>
#include <QString>

// One FTP or SFTP account. Port 0 means the protocol's default (21 or 22).
struct TFSFtpSettings
{
    enum ConnectionType : uint8_t { ctFtp = 0, ctSftpPassword = 1, ctSftpKey = 2 };

    QString Name;
    QString Host;
    quint16 Port = 0;
    QString UserName;
    QString Password; // plain while in memory, enciphered in files
    uint8_t ConnectionType = ctFtp;
    bool Passive = true;
    bool ShowHiddenFiles = false;
    QString ServerKey;  // SFTP: name under which the server's host key is kept
    QString PrivateKey; // SFTP with key: the user's private key in the key store
    // FTP: explicit TLS ("AUTH TLS") is required; the connection never falls back to clear text.
    bool Tls = false;
};

using TFSFtpSettingsArray = QList<TFSFtpSettings>;

// An empty account with the given fields set.
TFSFtpSettings InitSettings(const QString &host, const QString &userName, const QString &password,
                            quint16 port, bool passive, bool showHiddenFiles,
                            uint8_t connectionType);
