#pragma once

#include "remotefs/fsftpsettings.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

// One "item" of the accounts file "velmora_ftp.xml". Attributes keep the order they were read
// in; new ones are added in the order the writer has always used. Password2 is deciphered
// when read and enciphered when written, or, where a secret service answers, kept in the
// keyring with an empty password2 and the keyring marker (see TFSSecretStore).
class TXMLItemType
{
public:
    QString GetName() const { return Text("name"); }
    QString GetUsername() const { return Text("username"); }
    QString GetRemoteDir() const { return Text("remoteDir"); }
    QString GetHost() const { return Text("host"); }
    QString GetPassword2() const;
    QString GetServerKey() const { return Text("serverKey"); }
    QString GetPrivateKey() const { return Text("privateKey"); }
    // These raise EFSError when the value is missing or does not convert.
    int GetPort() const;
    bool GetPassive() const;
    // Missing or unreadable: 0. Outside 0..2: 0.
    int GetConnectionType() const;
    // Missing: false.
    bool GetShowHiddenFiles() const;
    bool GetTls() const;

    void SetName(const QString &v) { Set("name", v); }
    void SetUsername(const QString &v) { Set("username", v); }
    void SetRemoteDir(const QString &v) { Set("remoteDir", v); }
    void SetHost(const QString &v) { Set("host", v); }
    void SetPassword2(const QString &plain);
    // The password, kept in the file, goes to the keyring at the next save where one
    // takes it; the file's attributes stay as they are until then.
    void OfferToKeyring(const QString &plain);
    void SetServerKey(const QString &v) { Set("serverKey", v); }
    void SetPrivateKey(const QString &v) { Set("privateKey", v); }
    void SetPort(int v) { Set("port", QString::number(v)); }
    void SetConnectionType(int v) { Set("connectionType", QString::number(v)); }
    void SetPassive(bool v) { Set("passive", v ? QStringLiteral("-1") : QStringLiteral("0")); }
    void SetShowHiddenFiles(bool v)
    {
        Set("showHiddenFiles", v ? QStringLiteral("-1") : QStringLiteral("0"));
    }
    void SetTls(bool v);

    QList<QPair<QString, QString>> Attributes() const { return m_attributes; }
    void SetAttribute(const QString &name, const QString &value) { Set(name, value); }
    bool HasAttribute(const QString &name) const;
    // The password lives in the keyring (the marker is set).
    bool PasswordInKeyring() const;
    // A password was set since the file was read and is not empty.
    bool PasswordPending() const { return m_passwordSet && !m_password.isEmpty(); }
    // The entry of this account's password in the keyring.
    QString SecretKey() const;
    // The attributes as the file gets them: a password set here goes to the keyring when
    // keyring is true and the service takes it, else into password2.
    QList<QPair<QString, QString>> StoredAttributes(bool keyring) const;
    // The attributes as the file holds them once written: nothing pending any more.
    void Stored(const QList<QPair<QString, QString>> &attributes);

private:
    QString Text(const char *name) const;
    void Set(const QString &name, const QString &value);
    void Remove(const QString &name);
    QList<QPair<QString, QString>> m_attributes;
    // A password set since the file was read, until the file is saved.
    QString m_password;
    bool m_passwordSet = false;
};

// The root "ftp": a list of "item".
class TXMLFtpType
{
public:
    int GetCount() const { return m_items.size(); }
    TXMLItemType &GetNode(int index) { return m_items[index]; }
    TXMLItemType &Item(int index) { return m_items[index]; }
    const TXMLItemType &Item(int index) const { return m_items[index]; }
    void Clear() { m_items.clear(); }
    void Delete(int index) { m_items.removeAt(index); }
    TXMLItemType &Add();
    TXMLItemType &Insert(int index);
    // Writes the whole file (QSaveFile, mode 0600), passwords set since the last read
    // into the keyring where one answers; raises EFSError on failure. The items then
    // hold what the file holds (no password is pending any more).
    void Save(const QString &fileName);

private:
    QList<TXMLItemType> m_items;
};

using IXMLFtpType = std::shared_ptr<TXMLFtpType>;

// Loads the accounts; a file that is not XML or whose root is not "ftp" raises EFSError.
IXMLFtpType LoadFtpAccounts(const QString &fileName);
// The same from the file's bytes; fileName names it in the error.
IXMLFtpType LoadFtpAccountsFromData(const QByteArray &data, const QString &fileName);
IXMLFtpType NewFtpAccounts();

// The stored form of a password: through the installed cipher unless raw, else plain hex.
QString EncodeFtpPassword(const QString &text, bool raw);
QString DecodeFtpPassword(const QString &text, bool raw);

// One item as account settings and its start folder.
void ReadAccount(const TXMLItemType &item, TFSFtpSettings &settings, QString &remoteDir);
// The accounts file's name in a settings folder.
QString FtpAccountsFileName(const QString &settingsFolder);
