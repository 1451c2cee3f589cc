/*
 * Stands for one file on a server and carries out its rename, load and save. GetItemOn looks in a
 * shared registry for a live item of the same connection and path before it makes one. Each server
 * operation binds the connection to its action through Use, changes to the parent folder and then
 * works with the bare file name.
 */
#include "remotefs/fsftpfileitem.h"

#include "remotefs/fsactionkinds.h"
#include "remotefs/fsftpdirectoryitem.h"
#include "remotefs/fsremotepaths.h"

// Equal paths are not enough: both entries must be remote and hold the very same connection
// object.
bool TFSFileItemFtpInstances::SameOwner(TFSFileBase *entry, TFSFileBase *item) const
{
    auto *a = dynamic_cast<TFSFtpFileBase *>(entry);
    auto *b = dynamic_cast<TFSFtpFileBase *>(item);
    return a && b && a->GetConnection() == b->GetConnection();
}

IFSFileBase TFSFileItemFtpInstances::FindOn(const IFSFtpConnection &connection,
                                            const QString &path) const
{
    return Find(path, [&](TFSFileBase *entry) {
        auto *remote = dynamic_cast<TFSFtpFileBase *>(entry);
        return remote && remote->GetConnection() == connection;
    });
}

IFSFtpFileBase FtpFileBaseOf(const IFSBaseItem &item)
{
    return std::dynamic_pointer_cast<TFSFtpFileBase>(item);
}

TFSFtpFileItem::TFSFtpFileItem(const IFSFtpConnection &connection, const QString &path)
    : TFSFileItem(true, path)
    , TFSFtpFileBase(connection, this, '-')
{
}

TFSFileItemFtpInstances &TFSFtpFileItem::Instances()
{
    // The registry is never deleted, so items destroyed late in program exit can still reach it.
    static auto *instances = new TFSFileItemFtpInstances;
    return *instances;
}

IFSFileItem TFSFtpFileItem::GetItem(const TFSFtpSettings &settings, const QString &path)
{
    return GetItemOn(TFSRemoteConnection::GetConnection(settings), path);
}

IFSFileItem TFSFtpFileItem::GetItemOn(const IFSFtpConnection &connection, const QString &path)
{
    // One lock covers lookup and registration, else two threads could both miss and register two
    // items for one path.
    std::lock_guard<std::recursive_mutex> lock(TFSFileItemInstances::Lock());
    IFSFileBase found = Instances().FindOn(connection, path);
    if (auto file = FSSupports<TFSFileItem>(found))
        return file;
    auto item = std::make_shared<TFSFtpFileItem>(connection, path);
    TFSFileBase::Register(&Instances(), item.get());
    return item;
}

QString TFSFtpFileItem::GetName() const
{
    return ExtractRemoteFileName(GetPath());
}

// Changes only the path held in memory and in the registry; DoRename is what asks the server.
// "/www/a.txt" given "b.txt" becomes "/www/b.txt".
void TFSFtpFileItem::SetName(const QString &name)
{
    const QString oldPath = GetPath();
    const QString newPath = ExtractRemotePath(oldPath) + name;
    std::lock_guard<std::recursive_mutex> lock(TFSFileItemInstances::Lock());
    Instances().PathChanged(this, oldPath, newPath);
    SetPath(newPath);
}

// The root has no parent: its empty result makes GetParent return null.
QString TFSFtpFileItem::GetParentPath() const
{
    const QString path = GetPath();
    if (path == QLatin1String("/"))
        return QString();
    return ExtractRemotePath(path);
}

IFSDirectoryItem TFSFtpFileItem::GetParent() const
{
    const QString parent = GetParentPath();
    if (parent.isEmpty())
        return nullptr;
    return TFSFtpDirectoryItem::GetItemOn(GetConnection(), parent);
}

bool TFSFtpFileItem::DoRename(TFSActionRename &action)
{
    CheckEntryName(action.GetNewName(), true);
    Use use(*this, action, Operation("Renaming %1 on %2", GetName()));
    return use.Run([&] {
        return ChangeDirTo(ExcludeTrailingSlash(GetParentPath())) &&
               use->RenameFile(GetName(), action.GetNewName());
    });
}

bool TFSFtpFileItem::DoLoadStream(TFSActionLoadStream &action)
{
    Use use(*this, action, Operation("Loading %1 from %2", GetName()));
    return use.Run([&] {
        if (!ChangeDirTo(ExcludeTrailingSlash(GetParentPath())))
            return false;
        // A negative size gives no usable maximum, so none is set.
        if (GetSize() >= 0)
            action.SetProgressMax(GetSize());
        // Run calls this again after a lost session, so progress and stream must start afresh on
        // each attempt, or bytes of the first could remain.
        action.SetProgressPosition(0);
        action.Stream().clear();
        return use->Download(GetName(), action.Stream());
    });
}

bool TFSFtpFileItem::DoSaveStream(TFSActionSaveStream &action)
{
    Use use(*this, action, Operation("Saving %1 to %2", GetName()));
    // The listing's permissions stand in where the server tells none of the old file's.
    const int knownMode = HasPermissions() ? PermissionsToMode(GetPermissions()) : -1;
    // knownMode is -1 when the listing gave no permissions.
    return use.Run([&] {
        if (!ChangeDirTo(ExcludeTrailingSlash(GetParentPath())))
            return false;
        action.SetProgressMax(action.Stream().size());
        action.SetProgressPosition(0);
        return use->SaveFile(GetName(), action.Stream(), knownMode);
    });
}
