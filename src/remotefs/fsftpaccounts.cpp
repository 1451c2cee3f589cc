/*
 * Reads and writes the FTP accounts file and decides where each password is kept. Loading copies
 * the attributes of the item elements as text; the getters convert them on demand, so a bad value
 * shows up when it is asked for, not at load. A new password stays pending in its item until Save,
 * which offers it to the keyring and otherwise writes the item's attributes as they are. Items
 * take over the written attributes only after the file has been committed.
 */
#include "remotefs/fsftpaccounts.h"

#include "base/ftpurl.h"
#include "base/passwordcipher.h"
#include "base/safefile.h"
#include "remotefs/fserror.h"
#include "remotefs/fssecretstore.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Accepts "true" and "false" in any letter case, or a number, where anything but 0 is true: the
// setters' "-1" gives true, "0" false. Empty or other text clears ok.
bool readBool(const QString &text, bool &ok)
{
    ok = true;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n != 0;
}

} // namespace

// A missing attribute and an empty one both give an empty string; HasAttribute tells them apart.
QString TXMLItemType::Text(const char *name) const
{
    for (const auto &a : m_attributes)
        if (a.first == QLatin1String(name))
            return a.second;
    return QString();
}

bool TXMLItemType::HasAttribute(const QString &name) const
{
    for (const auto &a : m_attributes)
        if (a.first == name)
            return true;
    return false;
}

void TXMLItemType::Set(const QString &name, const QString &value)
{
    // Replaced in place, so a changed attribute keeps its position in the file.
    for (auto &a : m_attributes)
        if (a.first == name) {
            a.second = value;
            return;
        }
    m_attributes.append({name, value});
}

void TXMLItemType::Remove(const QString &name)
{
    for (int i = 0; i < m_attributes.size(); ++i)
        if (m_attributes[i].first == name) {
            m_attributes.removeAt(i);
            return;
        }
}

bool TXMLItemType::PasswordInKeyring() const
{
    return Text("passwordStore") == TFSSecretStore::MarkerValue;
}

// A port that does not convert counts as 0 here instead of raising as GetPort does, so a bad port
// does not stop the password from being read.
QString TXMLItemType::SecretKey() const
{
    bool ok = false;
    const int port = Text("port").trimmed().toInt(&ok);
    return TFSSecretStore::KeyOf(GetConnectionType(), GetUsername(), GetHost(), ok ? port : 0,
                                 GetPrivateKey());
}

QString TXMLItemType::GetPassword2() const
{
    // The flag and not the text decides, so a password set to empty hides the stored one.
    if (m_passwordSet)
        return m_password;
    if (PasswordInKeyring()) {
        // Without the service the account reads as one without a password.
        QString secret;
        QString why;
        if (TFSSecretStore::ReadMarked(SecretKey(), secret, &why))
            return secret;
        // StoredAttributes asks about the same key through Unreadable before it lets an empty
        // password replace the marker.
        TFSSecretStore::NoteUnreadable(SecretKey(), why);
        return QString();
    }
    return DecodeFtpPassword(Text("password2"), false);
}

void TXMLItemType::SetPassword2(const QString &plain)
{
    m_password = plain;
    m_passwordSet = true;
    // Enciphered right away, so the item is complete if no keyring takes the password; the marker
    // must go, or GetPassword2 would look in the keyring after the save.
    Set(QStringLiteral("password2"), EncodeFtpPassword(plain, false));
    Remove(TFSSecretStore::MarkerAttribute);
}

// Only marks the password as pending: if the keyring does not take it, password2 still holds what
// the file had.
void TXMLItemType::OfferToKeyring(const QString &plain)
{
    m_password = plain;
    m_passwordSet = true;
}

QList<QPair<QString, QString>> TXMLItemType::StoredAttributes(bool keyring) const
{
    // An empty password set while the keyring entry cannot be read keeps the marker, so the file
    // goes on pointing to that entry.
    const bool unreadable =
        m_passwordSet && m_password.isEmpty() && TFSSecretStore::Unreadable(SecretKey());
    // Write stands last in the condition, so it is called only for a pending password with keyring
    // true; a refused write returns the attributes unchanged.
    if (!unreadable
        && (!PasswordPending() || !keyring || !TFSSecretStore::Write(SecretKey(), m_password)))
        return m_attributes;
    // Changes go into a copy; the item itself follows through Stored once the file is committed.
    TXMLItemType stored = *this;
    stored.Set(QStringLiteral("password2"), QString());
    stored.Set(TFSSecretStore::MarkerAttribute, TFSSecretStore::MarkerValue);
    return stored.m_attributes;
}

void TXMLItemType::Stored(const QList<QPair<QString, QString>> &attributes)
{
    m_attributes = attributes;
    m_password.clear();
    m_passwordSet = false;
}

int TXMLItemType::GetPort() const
{
    bool ok = false;
    const int port = Text("port").trimmed().toInt(&ok);
    if (!HasAttribute(QStringLiteral("port")) || !ok)
        throw EFSError(QStringLiteral("\"%1\" is not a valid port of the account \"%2\"")
                           .arg(Text("port"), GetName()),
                       QStringLiteral("EConvertError"));
    return port;
}

bool TXMLItemType::GetPassive() const
{
    bool ok = false;
    const bool value = readBool(Text("passive"), ok);
    if (!HasAttribute(QStringLiteral("passive")) || !ok)
        throw EFSError(QStringLiteral("\"%1\" is not a valid boolean value").arg(Text("passive")),
                       QStringLiteral("EConvertError"));
    return value;
}

// Text that is no number, or a number such as 3 or -1, falls back to 0 without an error.
int TXMLItemType::GetConnectionType() const
{
    bool ok = false;
    const int type = Text("connectionType").trimmed().toInt(&ok);
    return ok && type >= 0 && type <= 2 ? type : 0;
}

bool TXMLItemType::GetShowHiddenFiles() const
{
    if (!HasAttribute(QStringLiteral("showHiddenFiles")))
        return false;
    bool ok = false;
    const bool value = readBool(Text("showHiddenFiles"), ok);
    if (!ok)
        throw EFSError(QStringLiteral("\"%1\" is not a valid boolean value")
                           .arg(Text("showHiddenFiles")),
                       QStringLiteral("EConvertError"));
    return value;
}

// Unlike in GetPassive, an unreadable value counts as false and raises nothing.
bool TXMLItemType::GetTls() const
{
    bool ok = false;
    return HasAttribute(QStringLiteral("tls")) && readBool(Text("tls"), ok) && ok;
}

void TXMLItemType::SetTls(bool v)
{
    // Written only for accounts that use it, so files stay as they were for the others.
    if (v || HasAttribute(QStringLiteral("tls")))
        Set(QStringLiteral("tls"), v ? QStringLiteral("-1") : QStringLiteral("0"));
}

// The reference holds only until the list changes again, so fill the item before adding the next.
TXMLItemType &TXMLFtpType::Add()
{
    m_items.append(TXMLItemType());
    return m_items.last();
}

TXMLItemType &TXMLFtpType::Insert(int index)
{
    m_items.insert(index, TXMLItemType());
    return m_items[index];
}

// Passwords reach the keyring before the file is committed. If writing the file fails, the items
// keep their pending passwords, so a later Save offers them again.
void TXMLFtpType::Save(const QString &fileName)
{
    QString linkError;
    if (!TSafeFile::keepLinkAside(fileName, &linkError))
        throw EFSError(linkError);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFSError(QStringLiteral("Cannot write \"%1\": %2").arg(fileName, file.errorString()));
    // Passwords are only enciphered: keep the file private to its user.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("ftp"));
    // One probe per save, and only when a password is to be stored.
    bool pending = false;
    for (const TXMLItemType &item : m_items)
        pending = pending || item.PasswordPending();
    bool keyring = pending && TFSSecretStore::Available(true);
    // One entry per item in the same order, so the loop after the commit can pair them by index.
    QList<QList<QPair<QString, QString>>> written;
    for (const TXMLItemType &item : m_items) {
        xml.writeStartElement(QStringLiteral("item"));
        const QList<QPair<QString, QString>> stored = item.StoredAttributes(keyring);
        written.append(stored);
        // A write the service refused (a locked keyring whose prompt was dismissed) is not
        // tried again for the next password: one prompt per save at most; the rest stay
        // enciphered in the file as without a service.
        if (keyring && item.PasswordPending() &&
            !stored.contains({TFSSecretStore::MarkerAttribute, TFSSecretStore::MarkerValue}))
            keyring = false;
        for (const auto &a : stored)
            xml.writeAttribute(a.first, a.second);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // Written whole through the descriptor, so a full disk reports its reason.
    QString error;
    if (xml.hasError() || !TSafeFile::writeAndCommit(file, bytes, &error))
        throw EFSError(QStringLiteral("Cannot write \"%1\": %2").arg(fileName, error));
    // Must stay behind the commit, since Stored drops the pending password.
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i].Stored(written[i]);
}

IXMLFtpType LoadFtpAccounts(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFSError(QStringLiteral("Cannot open \"%1\": %2").arg(fileName, file.errorString()));
    const QByteArray data = file.readAll();
    // readAll returns what it got before a failure, so without this check a truncated file would
    // be parsed.
    if (file.error() != QFileDevice::NoError)
        throw EFSError(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    return LoadFtpAccountsFromData(data, fileName);
}

IXMLFtpType LoadFtpAccountsFromData(const QByteArray &data, const QString &fileName)
{
    auto accounts = std::make_shared<TXMLFtpType>();
    QXmlStreamReader xml(data);
    bool root = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // The first start element is the root, and any name but "ftp" ends the load.
        if (!root) {
            if (xml.name() != QLatin1String("ftp"))
                throw EFSError(QStringLiteral("\"%1\" is not an accounts file").arg(fileName),
                               QStringLiteral("EDOMParseError"));
            root = true;
            continue;
        }
        if (xml.name() == QLatin1String("item")) {
            TXMLItemType &item = accounts->Add();
            for (const QXmlStreamAttribute &a : xml.attributes())
                item.SetAttribute(a.name().toString(), a.value().toString());
        }
        // Moves past the whole element, so an item nested in another is not read; the attributes
        // have to be copied before this call.
        xml.skipCurrentElement();
    }
    // Broken XML ends the loop as well, and the items read before the error are then given up.
    // Empty data also fails here.
    if (xml.hasError() || !root)
        throw EFSError(QStringLiteral("\"%1\": %2 (line %3)")
                           .arg(fileName,
                                xml.hasError() ? xml.errorString()
                                               : QStringLiteral("no root element"))
                           .arg(xml.lineNumber()),
                       QStringLiteral("EDOMParseError"));
    return accounts;
}

IXMLFtpType NewFtpAccounts()
{
    return std::make_shared<TXMLFtpType>();
}

// The raw form is the hex of the UTF-8 bytes, so "é" is stored as the bytes C3 A9; the
// one-argument call goes to the cipher's overload, not back to this function.
QString EncodeFtpPassword(const QString &text, bool raw)
{
    if (raw)
        return HexEncode(text.toUtf8());
    return EncodeFtpPassword(text);
}

QString DecodeFtpPassword(const QString &text, bool raw)
{
    if (raw)
        return QString::fromUtf8(HexDecode(text));
    return DecodeFtpPassword(text);
}

// Raises EFSError for a bad port or boolean value, with settings then partly filled and remoteDir
// untouched, so use neither after a failure.
void ReadAccount(const TXMLItemType &item, TFSFtpSettings &settings, QString &remoteDir)
{
    // Reset first, so nothing from an earlier account remains in a reused structure.
    settings = TFSFtpSettings();
    settings.Name = item.GetName();
    settings.Host = item.GetHost();
    settings.Port = quint16(item.GetPort());
    settings.UserName = item.GetUsername();
    settings.Password = item.GetPassword2();
    settings.ConnectionType = uint8_t(item.GetConnectionType());
    settings.Passive = item.GetPassive();
    settings.ShowHiddenFiles = item.GetShowHiddenFiles();
    settings.ServerKey = item.GetServerKey();
    settings.PrivateKey = item.GetPrivateKey();
    settings.Tls = item.GetTls();
    remoteDir = item.GetRemoteDir();
}

// Both "/a" and "/a/" give "/a/velmora_ftp.xml"; an empty folder gives the bare file name, which
// is relative to the current directory.
QString FtpAccountsFileName(const QString &settingsFolder)
{
    QString folder = settingsFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("velmora_ftp.xml");
}
