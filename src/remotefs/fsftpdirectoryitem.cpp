/*
 * Presents a folder on a remote server as a tree item and turns actions on it into requests to its
 * connection. GetItemOn looks folders up by connection and path in a shared table, so asking twice
 * for a registered folder gives the same object. Server work has one pattern: build a Use for the
 * action, then give Run a lambda that enters the right folder and sends plain names. Run can call
 * that lambda again after a lost session, so it has to set up all it needs itself.
 */
#include "remotefs/fsftpdirectoryitem.h"

#include "remotefs/fsactionkinds.h"
#include "remotefs/fsremotepaths.h"

TFSFtpDirectoryItem::TFSFtpDirectoryItem(const IFSFtpConnection &connection, const QString &path)
    : TFSDirectoryItem(true, path)
    , TFSFtpFileBase(connection, this, 'd')
{
}

TFSFileItemFtpInstances &TFSFtpDirectoryItem::Instances()
{
    // Allocated once and not deleted, so the table stays usable for items destroyed while the
    // program shuts down.
    static auto *instances = new TFSFileItemFtpInstances;
    return *instances;
}

IFSDirectoryItem TFSFtpDirectoryItem::GetItem(const TFSFtpSettings &settings, const QString &path)
{
    return GetItemOn(TFSRemoteConnection::GetConnection(settings), path);
}

IFSDirectoryItem TFSFtpDirectoryItem::GetItemOn(const IFSFtpConnection &connection,
                                                const QString &givenPath)
{
    // "/a/" and "/a" must reach the same entry, so the slash goes before the lookup.
    const QString path = ExcludeTrailingSlash(givenPath);
    // Held from the lookup to the registration; otherwise two threads could both miss and register
    // two items for one folder.
    std::lock_guard<std::recursive_mutex> lock(TFSFileItemInstances::Lock());
    IFSFileBase found = Instances().FindOn(connection, path);
    if (auto folder = FSSupports<TFSDirectoryItem>(found))
        return folder;
    auto item = std::make_shared<TFSFtpDirectoryItem>(connection, path);
    TFSFileBase::Register(&Instances(), item.get());
    return item;
}

QString TFSFtpDirectoryItem::GetCaption() const
{
    return GetPath().isEmpty() ? QStringLiteral("/") : GetName();
}

QString TFSFtpDirectoryItem::GetName() const
{
    return ExtractRemoteFileName(GetPath());
}

void TFSFtpDirectoryItem::SetName(const QString &name)
{
    const QString oldPath = GetPath();
    // Relies on ExtractRemotePath keeping the last slash: "/a/b" renamed to "c" becomes "/a/c".
    const QString newPath = ExtractRemotePath(oldPath) + name;
    std::lock_guard<std::recursive_mutex> lock(TFSFileItemInstances::Lock());
    // Files and folders have separate tables, so both are told, and under one lock with the item's
    // own change of path.
    TFSFtpFileItem::Instances().PathChanged(this, oldPath, newPath);
    Instances().PathChanged(this, oldPath, newPath);
    SetPath(newPath);
}

QString TFSFtpDirectoryItem::GetParentPath() const
{
    return ExtractRemotePath(GetPath());
}

IFSDirectoryItem TFSFtpDirectoryItem::GetParent() const
{
    const QString parent = GetParentPath();
    if (parent.isEmpty())
        return nullptr;
    return GetItemOn(GetConnection(), parent);
}

bool TFSFtpDirectoryItem::Contains(const IFSBaseItem &item) const
{
    auto remote = FtpFileBaseOf(item);
    auto file = FSSupports<TFSFileBase>(item);
    // The added slash keeps "/ab" out of "/a" and the folder out of itself. For the root the
    // prefix is just "/", which matches every absolute path on the same connection.
    return remote && file && remote->GetConnection() == GetConnection() &&
           file->GetPath().startsWith(GetPath() + QLatin1Char('/'));
}

bool TFSFtpDirectoryItem::DoRename(TFSActionRename &action)
{
    CheckEntryName(action.GetNewName(), true);
    Use use(*this, action, Operation("Renaming %1 on %2", GetName()));
    return use.Run([&] {
        // The server renames within the parent folder; this item's own path is left alone here and
        // changes through SetName.
        return ChangeDirTo(ExcludeTrailingSlash(GetParentPath())) &&
               use->RenameFile(GetName(), action.GetNewName());
    });
}

bool TFSFtpDirectoryItem::DoLoadChildren(TFSActionReload &action)
{
    Use use(*this, action,
            Operation("Listing %1 on %2", GetPath().isEmpty() ? QStringLiteral("/") : GetPath()));
    return use.Run([&] {
        if (!ChangeDirTo(GetPath()))
            return false;
        // Made inside the lambda so that a second attempt starts with an empty list; the action
        // gets it only when the listing succeeded.
        IFSReloadList list;
        const bool ok = use->ListDir(list);
        if (ok)
            action.SetReloadList(list);
        return ok;
    });
}

IFSBaseItem TFSFtpDirectoryItem::CreateChild(const TFSReloadRecord &record)
{
    IFSFileBase child;
    if (record.IsDirectory) {
        child = GetItemOn(GetConnection(), record.Path);
    } else {
        IFSFileItem file = TFSFtpFileItem::GetItemOn(GetConnection(), record.Path);
        file->SetSize(record.Size);
        child = file;
    }
    child->SetDate(record.Date);
    // Called even when the record has no attributes: SetUnixAttributes then clears the flag, so an
    // item found in the table stops showing older ones.
    if (auto remote = FtpFileBaseOf(child))
        remote->SetUnixAttributes(record.HasUnixAttributes, record.TypeChar, record.Owner,
                                  record.Group,
                                  TFSFtpFileBase::TextToPermissions(record.PermissionsText));
    return child;
}

bool TFSFtpDirectoryItem::DoDeleteChild(TFSActionDeleteChild &action)
{
    if (!TFSDirectoryItem::DoDeleteChild(action))
        return false;
    auto child = FSSupports<TFSFileBase>(action.GetChildItem());
    if (!child)
        return false;
    Use use(*this, action, Operation("Deleting %1 on %2", child->GetName()));
    return use.Run([&] {
        if (!ChangeDirTo(GetPath()))
            return false;
        if (FSSupports<TFSDirectoryItem>(child))
            return use->DeleteDir(child->GetName());
        return use->DeleteFile(child->GetName());
    });
}

TFSDropEffects TFSFtpDirectoryItem::DoGetDropEffects(const IFSBaseItem &sourceParent,
                                                     const IFSBaseItem &item, bool &preferCopy, int)
{
    auto remote = FtpFileBaseOf(item);
    // Copy is preferred unless the item is on this same connection. The effects depend on the
    // source folder instead: a drop into the folder the item came from offers nothing.
    preferCopy = !(remote && remote->GetConnection() == GetConnection());
    auto parent = FSSupports<TFSFileBase>(sourceParent);
    if (parent && parent.get() != this)
        return deCopy | deMove;
    return 0;
}

IFSFileBase TFSFtpDirectoryItem::FindChild(const QString &name) const
{
    for (const IFSBaseItem &child : GetChildren())
        if (auto file = FSSupports<TFSFileBase>(child); file && file->GetName() == name)
            return file;
    return nullptr;
}

bool TFSFtpDirectoryItem::DoCreateFile(TFSActionCreateFile &action)
{
    CheckEntryName(action.GetFileName(), true);
    Use use(*this, action, Operation("Creating %1 on %2", action.GetFileName()));
    if (!use.Run([&] { return ChangeDirTo(GetPath()) && use->CreateFile(action.GetFileName()); }))
        return false;
    // No listing has named the new entry, so its path is built here: under the root, whose path is
    // empty, "x.txt" becomes "/x.txt".
    IFSFileItem file = TFSFtpFileItem::GetItemOn(GetConnection(), GetPath() + QLatin1Char('/') +
                                                                      action.GetFileName());
    file->SetSize(0);
    action.SetCreatedItem(file);
    return true;
}

bool TFSFtpDirectoryItem::DoCreateDirectory(TFSActionCreateDirectory &action)
{
    CheckEntryName(action.GetFolderName(), true);
    Use use(*this, action, Operation("Creating the folder %1 on %2", action.GetFolderName()));
    if (!use.Run([&] { return ChangeDirTo(GetPath()) && use->CreateDir(action.GetFolderName()); }))
        return false;
    action.SetCreatedItem(
        GetItemOn(GetConnection(), GetPath() + QLatin1Char('/') + action.GetFolderName()));
    return true;
}
