#pragma once

#include "base/idocumentfile.h"
#include "remotefs/fsftpsettings.h"
#include "remotefs/fstypes.h"

// A document's file served by a file-system item: loads and saves run as the
// item's actions (queued for remote items), their ends come back to the
// document on the main thread.
class TFSDocumentFile : public IDocumentFile
{
public:
    explicit TFSDocumentFile(IFSFileItem item);

    // The item of an "ftp://" or "sftp://" address; nullptr when it does not parse.
    // Without a password in the address, the account of the same user, host and
    // port in the settings folder's accounts file (the program's folder unless
    // given) or an open connection gives it.
    // opening: a document is opened for the user. A password login that none of those
    // knows then takes the password the keyring keeps for it, else the user is asked
    // (a declined question gives a file whose load fails saying so). A password the
    // address or the user gave goes into the keyring once a load with it has worked.
    static TDocumentFilePtr ForRemoteName(const QString &name, bool opening = false);
    static TDocumentFilePtr ForRemoteNameIn(const QString &name, const QString &settingsFolder,
                                            bool opening = false);
    // The account settings and remote path of such an address; false when it does not parse.
    // "sftp://" is always SFTP (port 22 unless given); an account found in the settings
    // folder or among the open connections brings its password, keys and TLS switch.
    static bool RemoteNameSettings(const QString &name, const QString &settingsFolder,
                                   TFSFtpSettings &settings, QString &path);

    IFSFileItem Item() const { return m_item; }

    QString Path() const override;
    QString Name() const override;
    QString ParentPath() const override;
    bool IsLocal() const override;
    QString UserName() const override;
    QString Host() const override;
    int Port() const override;

    void Load(QObject *context, Handler done) override;
    void Save(const QByteArray &data, QObject *context, Handler done) override;
    void Rename(const QString &newName, QObject *context, Handler done) override;
    bool CanCancel() const override;
    void Cancel() override;
    void ReloadParent() override;
    // Through the folder item of the path: the listed files by the address's
    // own scheme, account and host, so that ForRemoteName takes them back.
    void ListFolder(bool includeSubDir, QObject *context, ListHandler done) override;

private:
    IFSFileItem m_item;
    // The load or save that runs last, for Cancel.
    std::weak_ptr<TFSAction> m_work;
    // The address up to its path ("ftp://user@host:port"), as it was given.
    QString m_addressPrefix;
    // A password that came from neither an account nor the keyring, and its keyring entry.
    QString m_newSecret;
    QString m_secretKey;
    // Why the file cannot be served: the user did not give its password.
    QString m_refusal;
};
