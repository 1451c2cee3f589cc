#pragma once

#include "remotefs/fsremoteconnection.h"

#include <QSet>
#include <QSslCertificate>
#include <QStringList>

#include <mutex>

typedef void CURL;

// An FTP account's connection, driven by libcurl: one control connection kept open between
// operations (curl reuses it), passive or active data connections, explicit TLS when the
// account asks, our own listing parser, and a protocol log that never shows a password.
class TFSFtpConnectionFTP : public TFSRemoteConnection
{
public:
    explicit TFSFtpConnectionFTP(const TFSFtpSettings &settings);
    ~TFSFtpConnectionFTP() override;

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

protected:
    void EntryFacts(const QString &name, qint64 &size, int &mode) override;
    bool RenameOver(const QString &from, const QString &to) override;

public:
    // The "ftp://user@host:port" text of the protocol log.
    QString LogUrl() const override;
    // A command line as the log shows it ("PASS ********" for the password).
    static QString MaskCommand(const QString &line);

private:
    struct Request;
    // Runs request; with TLS, a certificate that fails verification is shown to the
    // user once and, when accepted, pinned for this server (a changed one is refused).
    void Perform(Request &request);
    // The libcurl result code; message set on failure.
    int PerformOnce(Request &request, QString &message);
    bool AcceptCertificate(const QString &reason);

public:
    // More entries than this in one folder are left out of its listing, so that a server
    // cannot make the program hold an unbounded listing.
    static constexpr int MaxListingEntries = 200000;
    // The file that pins the accepted TLS certificate of a server.
    static QString CertificatePinFile(const QString &host, quint16 port);

private:
    QByteArray UrlFor(const QString &path, bool folder) const;
    void Quote(const QStringList &commands);
    void OnDebug(int type, const char *data, size_t size);

    // Shuts every socket curl holds down: a removed action's wait ends at once.
    void AbortSockets();

    CURL *m_curl = nullptr;
    // The sockets curl opened and has not closed (control and passive data connections).
    std::mutex m_socketsLock;
    QSet<int> m_sockets;
    QString m_lastResponse;
    // Every reply line of the last request, for commands whose answer is the result.
    QStringList m_replies;
    int m_lastCode = 0;
    qint64 m_reported = 0;
    friend int ftpDebug(CURL *, int, char *, size_t, void *);
    friend int ftpProgress(void *, qint64, qint64, qint64, qint64);
    friend int ftpOpenSocket(void *, int, void *);
    friend int ftpCloseSocket(void *, int);
};

// The certificate an explicit-TLS FTP server presents, read without logging in; a
// null certificate with error set when it cannot be read.
QSslCertificate FetchFtpsCertificate(const QString &host, quint16 port, QString &error);
