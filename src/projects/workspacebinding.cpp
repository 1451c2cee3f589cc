#include "projects/workspacebinding.h"

#include "base/passwordcipher.h"
#include "remotefs/fsftpdirectoryitem.h"
#include "remotefs/fsftpfilebase.h"
#include "remotefs/fsftpfileitem.h"
#include "remotefs/fslocaldirectoryitem.h"
#include "remotefs/fslocalfileitem.h"
#include "remotefs/fsremoteconnection.h"
#include "remotefs/fssecretstore.h"
#include "remotefs/fsvirtualitem.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace WorkspaceBinding {
namespace {

// Linked items are listed by the executor, never inline: a large linked tree
// would hold the window while a folder is read.
constexpr int kQueued = 1;

const QString kVirtual = QStringLiteral("TFSVirtualItem");
const QString kLocalFile = QStringLiteral("TFSLocalFileItem");
const QString kLocalDir = QStringLiteral("TFSLocalDirectoryItem");
const QString kFtpFile = QStringLiteral("TFSFtpFileItem");
const QString kFtpDir = QStringLiteral("TFSFtpDirectoryItem");

bool required(const TXMLProjectNode &e, const char *name, QString *value)
{
    if (!e.HasAttribute(QLatin1String(name)))
        return false;
    *value = e.Attribute(QLatin1String(name));
    return true;
}

// The account of a remote item; false when a required attribute is missing
// or does not convert.
bool readAccount(const TXMLWorkspaceItemType &e, TFSFtpSettings &s)
{
    s = InitSettings(QString(), QString(), QString(), 21, true, false, TFSFtpSettings::ctFtp);
    QString port;
    QString password;
    QString passive;
    QString type;
    if (!required(e, "host", &s.Host) || !required(e, "port", &port) ||
        !required(e, "username", &s.UserName) || !required(e, "password", &password) ||
        !required(e, "passiveMode", &passive) || !required(e, "connectionType", &type))
        return false;
    bool ok = false;
    const int portValue = TXMLProjectNode::ParseInt(port, &ok);
    if (!ok || portValue < 0 || portValue > 65535)
        return false;
    s.Port = quint16(portValue);
    s.Passive = TXMLProjectNode::ParseBool(passive, &ok);
    if (!ok)
        return false;
    const int typeValue = TXMLProjectNode::ParseInt(type, &ok);
    if (!ok)
        return false;
    s.ConnectionType = typeValue >= 0 && typeValue <= 2 ? uint8_t(typeValue) : 0;
    const bool hidden = TXMLProjectNode::ParseBool(e.Attribute(QStringLiteral("listHidden")), &ok);
    if (ok)
        s.ShowHiddenFiles = hidden;
    s.ServerKey = e.Attribute(QStringLiteral("serverKey"));
    s.PrivateKey = e.Attribute(QStringLiteral("privateKey"));
    if (e.Attribute(TFSSecretStore::MarkerAttribute) == TFSSecretStore::MarkerValue) {
        // Without the service the item reads as one without a password.
        const QString key = TFSSecretStore::KeyOf(s);
        QString why;
        if (!TFSSecretStore::ReadMarked(key, s.Password, &why))
            TFSSecretStore::NoteUnreadable(key, why);
    } else {
        s.Password =
            PasswordDecoder ? PasswordDecoder(password) : QString::fromUtf8(HexDecode(password));
    }
    return true;
}

IFSBaseItem createItem(const TXMLWorkspaceItemType &e)
{
    const QString type = e.ClassType();
    const QString path = e.Attribute(QStringLiteral("path"));
    if (type == kVirtual)
        return TFSVirtualItem::New(e.Caption());
    if ((type == kLocalFile || type == kLocalDir || type == kFtpFile || type == kFtpDir) &&
        path.isEmpty())
        return {};
    if (type == kLocalFile)
        return TFSLocalFileItem::GetItem(path, kQueued);
    if (type == kLocalDir)
        return TFSLocalDirectoryItem::GetItem(path, kQueued);
    if (type == kFtpFile || type == kFtpDir) {
        TFSFtpSettings account;
        if (!readAccount(e, account))
            return {};
        return type == kFtpFile ? IFSBaseItem(TFSFtpFileItem::GetItem(account, path))
                                : IFSBaseItem(TFSFtpDirectoryItem::GetItem(account, path));
    }
    return {};
}

void link(const IFSVirtualItem &folder, const TXMLWorkspaceChildItemsType &ids,
          const QHash<QString, IFSBaseItem> &byId)
{
    for (int i = 0; i < ids.Count(); ++i) {
        const IFSBaseItem item = byId.value(ids.Item(i).Id());
        if (item && item != folder)
            folder->Add(item);
    }
}

void writeItem(const TXMLWorkspaceType &workspace, const IFSBaseItem &item,
               QSet<QByteArray> &written, std::optional<bool> &keyring)
{
    const QString type = ClassTypeOf(item);
    if (type.isEmpty())
        return;
    const QByteArray id = item->GetId();
    if (written.contains(id))
        return;
    written.insert(id);
    const TXMLWorkspaceItemType e = workspace.Childs().Add();
    e.SetCaption(item->GetName());
    e.SetClassType(type);
    e.SetId(QString::fromLatin1(id));
    if (auto file = FSSupports<TFSFileBase>(item))
        e.SetAttribute(QStringLiteral("path"), file->GetPath());
    if (auto *remote = dynamic_cast<TFSFtpFileBase *>(item.get())) {
        const TFSFtpSettings s = remote->GetConnection()->GetSettings();
        auto flag = [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); };
        e.SetAttribute(QStringLiteral("host"), s.Host);
        e.SetAttribute(QStringLiteral("port"), QString::number(s.Port));
        e.SetAttribute(QStringLiteral("username"), s.UserName);
        // The keyring marker is documented with TFSSecretStore.
        // Asked once per write, and only when a password is to be stored.
        if (!s.Password.isEmpty() && !keyring)
            keyring = TFSSecretStore::Available();
        const QString key = TFSSecretStore::KeyOf(s);
        if ((s.Password.isEmpty() && TFSSecretStore::Unreadable(key))
            || (!s.Password.isEmpty() && *keyring && TFSSecretStore::Write(key, s.Password))) {
            e.SetAttribute(QStringLiteral("password"), QString());
            e.SetAttribute(TFSSecretStore::MarkerAttribute, TFSSecretStore::MarkerValue);
        } else {
            e.SetAttribute(QStringLiteral("password"), PasswordEncoder
                                                           ? PasswordEncoder(s.Password)
                                                           : HexEncode(s.Password.toUtf8()));
        }
        e.SetAttribute(QStringLiteral("passiveMode"), flag(s.Passive));
        e.SetAttribute(QStringLiteral("listHidden"), flag(s.ShowHiddenFiles));
        e.SetAttribute(QStringLiteral("connectionType"), QString::number(s.ConnectionType));
        e.SetAttribute(QStringLiteral("serverKey"), s.ServerKey);
        e.SetAttribute(QStringLiteral("privateKey"), s.PrivateKey);
    }
    if (auto folder = FSSupports<TFSVirtualItem>(item)) {
        const QList<IFSBaseItem> children = folder->GetChildren();
        const TXMLWorkspaceChildItemsType ids = e.Items();
        for (const IFSBaseItem &child : children)
            if (!ClassTypeOf(child).isEmpty())
                ids.Add().SetId(QString::fromLatin1(child->GetId()));
        for (const IFSBaseItem &child : children)
            writeItem(workspace, child, written, keyring);
    }
}

} // namespace

QString ClassTypeOf(const IFSBaseItem &item)
{
    TFSBaseItem *p = item.get();
    if (!p)
        return {};
    if (dynamic_cast<TFSVirtualItem *>(p))
        return kVirtual;
    if (dynamic_cast<TFSLocalFileItem *>(p))
        return kLocalFile;
    if (dynamic_cast<TFSLocalDirectoryItem *>(p))
        return kLocalDir;
    if (dynamic_cast<TFSFtpFileItem *>(p))
        return kFtpFile;
    if (dynamic_cast<TFSFtpDirectoryItem *>(p))
        return kFtpDir;
    return {};
}

IFSVirtualItem Read(const TXMLWorkspaceType &workspace)
{
    const IFSVirtualItem root = TFSVirtualItem::New(workspace.Root().Caption());
    const TXMLWorkspaceItemsType childs = workspace.Childs();
    QHash<QString, IFSBaseItem> byId;
    for (int i = 0; i < childs.Count(); ++i) {
        const TXMLWorkspaceItemType e = childs.Item(i);
        const QString id = e.Id();
        if (id.isNull() || byId.contains(id))
            continue;
        if (const IFSBaseItem item = createItem(e))
            byId.insert(id, item);
    }
    QSet<QString> linked;
    for (int i = 0; i < childs.Count(); ++i) {
        const TXMLWorkspaceItemType e = childs.Item(i);
        const QString id = e.Id();
        if (linked.contains(id))
            continue;
        linked.insert(id);
        if (auto folder = FSSupports<TFSVirtualItem>(byId.value(id)))
            link(folder, e.Items(), byId);
    }
    link(root, workspace.Root().Items(), byId);
    return root;
}

void Write(const TXMLWorkspaceType &workspace, const IFSVirtualItem &root)
{
    workspace.Childs().Clear();
    workspace.Root().Items().Clear();
    if (!root)
        return;
    const TXMLWorkspaceItemType rootElement = workspace.Root();
    rootElement.SetClassType(kVirtual);
    rootElement.SetCaption(root->GetName());
    const QList<IFSBaseItem> children = root->GetChildren();
    for (const IFSBaseItem &child : children)
        if (!ClassTypeOf(child).isEmpty())
            rootElement.Items().Add().SetId(QString::fromLatin1(child->GetId()));
    QSet<QByteArray> written;
    std::optional<bool> keyring;
    for (const IFSBaseItem &child : children)
        writeItem(workspace, child, written, keyring);
}

} // namespace WorkspaceBinding
