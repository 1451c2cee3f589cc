/*
 * Implements folders of the local file system as shared tree items, one live object per cleaned
 * path, kept in a registry apart from the one for files. GetItem finds or makes that object, and
 * the action methods do the disk work with system calls, raising an error built from errno when
 * one fails. Loading takes two steps: DoLoadChildren turns directory entries into records, and
 * CreateChild turns a record into a file or folder item. A rename has two halves as well: DoRename
 * changes the disk, SetName the paths in memory.
 */
#include "remotefs/fslocaldirectoryitem.h"

#include "remotefs/fsactionkinds.h"
#include "remotefs/fserror.h"
#include "remotefs/fsfileiteminstances.h"
#include "remotefs/fslocalpaths.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FSLocal;

TFSLocalDirectoryItem::TFSLocalDirectoryItem(bool async, const QString &path)
    : TFSDirectoryItem(async, path)
{
}

TFSFileItemInstances &TFSLocalDirectoryItem::Instances()
{
    // Allocated once and never deleted, so that items destroyed late in the exit can still reach
    // it.
    static auto *instances = new TFSFileItemInstances(true);
    return *instances;
}

// The disk is examined before the lock is taken, so that a slow stat does not hold up other users
// of the registry. An item already registered is returned as it is, with its own async flag,
// attributes and date, whatever mode was asked for.
IFSDirectoryItem TFSLocalDirectoryItem::GetItem(const QString &givenPath, int mode)
{
    const QString path = CleanPath(givenPath);
    const bool slow = mode == 1 || (mode == 2 && IsSlowPath(path));
    quint32 attributes = 0;
    QDateTime date;
    // A slow path is not touched here: a new item starts with no attribute bits and an invalid
    // date, which CreateChild fills in from its record.
    if (!slow) {
        QFileInfo info(path);
        if (info.exists()) {
            attributes = AttributesOf(path);
            date = info.lastModified();
        }
    }
    // Lookup and registration share one lock; otherwise two threads could both miss the path and
    // register two items for it.
    QMutexLocker lock(&TFSFileItemInstances::Lock());
    if (auto existing = FSSupports<TFSDirectoryItem>(Instances().Find(path)))
        return existing;
    auto item = std::make_shared<TFSLocalDirectoryItem>(slow, path);
    item->SetAttributes(attributes);
    item->SetDate(date);
    TFSFileBase::Register(&Instances(), item.get());
    return item;
}

// Works on live folder items alone: it gathers the paths at or below a changed folder first and
// reloads them after the walk, each path once.
void TFSLocalDirectoryItem::ReloadChanged(const QStringList &changedFolders)
{
    if (changedFolders.isEmpty())
        return;
    QStringList prefixes;
    for (const QString &folder : changedFolders) {
        QString clean = CleanPath(folder);
        // The final slash makes the match end at a whole name: "/a/b/" matches "/a/b/c/" but not
        // "/a/bc/". The root is already "/" and gets no second one.
        prefixes << (clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/'));
    }
    auto touched = [&](const QString &path) {
        // With its own slash added, the changed folder itself matches too, not just what lies
        // below it.
        const QString withSlash = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
        for (const QString &prefix : std::as_const(prefixes))
            if (withSlash.startsWith(prefix))
                return true;
        return false;
    };
    QSet<QString> seen;
    QStringList collected;
    for (const IFSFileBase &item : Instances().GetItems()) {
        QString parent = item->GetParentPath();
        // GetParentPath keeps the last slash, so "/a/b" gives "/a/", cut here to "/a". The root's
        // "/" has size 1 and stays whole.
        if (parent.size() > 1)
            parent.chop(1);
        if (!parent.isEmpty() && touched(parent) && !seen.contains(parent)) {
            seen.insert(parent);
            collected << parent;
        }
        const QString own = item->GetPath();
        // A folder's own path counts only once its children are loaded; an unloaded one has no
        // list to bring up to date.
        if (item->GetLoadState() == lsLoaded && touched(own) && !seen.contains(own)) {
            seen.insert(own);
            collected << own;
        }
    }
    // A path sorts before the longer paths that begin with it, so a parent is reloaded before the
    // folders below it.
    collected.sort();
    for (const QString &path : std::as_const(collected))
        GetItem(path, 2)->Reload();
}

QString TFSLocalDirectoryItem::GetName() const
{
    return FileName(GetPath());
}

// Changes paths in memory only; the entry on disk is renamed by DoRename. The file registry is
// told as well, because files below this folder carry its old path in theirs. One lock spans both
// registries and SetPath, so that GetItem cannot look up a path halfway through the change.
void TFSLocalDirectoryItem::SetName(const QString &name)
{
    const QString oldPath = GetPath();
    const QString newPath = FilePath(oldPath) + name;
    QMutexLocker lock(&TFSFileItemInstances::Lock());
    TFSLocalFileItem::Instances().PathChanged(this, oldPath, newPath);
    Instances().PathChanged(this, oldPath, newPath);
    SetPath(newPath);
}

QString TFSLocalDirectoryItem::GetParentPath() const
{
    return FilePath(GetPath());
}

IFSDirectoryItem TFSLocalDirectoryItem::GetParent() const
{
    const QString parent = GetParentPath();
    if (parent.isEmpty())
        return nullptr;
    return GetItem(parent, 2);
}

QString TFSLocalDirectoryItem::GetAttributesText() const
{
    return AttributesText(GetAttributes());
}

bool TFSLocalDirectoryItem::Assign(const IFSBaseItem &source)
{
    const bool ok = TFSFileBase::Assign(source);
    // The attribute bits live in this class, so they are copied here. The cast gives null for an
    // item that is not local, and then the bits stay as they were.
    if (auto *local = dynamic_cast<IFSLocalItem *>(source.get()); local && source.get() != this)
        SetAttributes(local->GetAttributes());
    return ok;
}

// Decides by path text alone, at any depth and without touching the disk: "/a" contains "/a/b/c"
// but neither "/ab" nor itself.
bool TFSLocalDirectoryItem::Contains(const IFSBaseItem &item) const
{
    auto file = FSSupports<TFSFileBase>(item);
    if (!file || !dynamic_cast<IFSLocalItem *>(item.get()))
        return false;
    const QString path = GetPath();
    const QString prefix = path == QLatin1String("/") ? path : path + QLatin1Char('/');
    // The second test matters for the root, whose prefix "/" is also its own path.
    return file->GetPath().startsWith(prefix) && file->GetPath() != path;
}

bool TFSLocalDirectoryItem::DoHasChildren()
{
    // A slow folder is not asked; it claims to have children until a load shows otherwise.
    if (IsAsync())
        return true;
    QDirIterator it(GetPath(), QDir::AllEntries | QDir::Hidden | QDir::System
                                   | QDir::NoDotAndDotDot);
    if (it.hasNext())
        return true;
    // An empty folder has nothing to load, so it is marked as loaded. A state other than
    // lsNotLoaded is left alone.
    if (GetLoadState() == lsNotLoaded)
        SetLoadState(lsLoaded);
    return false;
}

bool TFSLocalDirectoryItem::DoRename(TFSActionRename &action)
{
    // LocalRename raises on failure, so the return below is reached only after the entry has its
    // new name.
    LocalRename(GetPath(), action.GetNewName());
    return true;
}

IFSFileBase TFSLocalDirectoryItem::FindChild(const QString &name) const
{
    for (const IFSBaseItem &child : GetChildren())
        if (auto file = FSSupports<TFSFileBase>(child); file && file->GetName() == name)
            return file;
    return nullptr;
}

bool TFSLocalDirectoryItem::DoCreateDirectory(TFSActionCreateDirectory &action)
{
    const QString path = GetPath() + QLatin1Char('/') + action.GetFolderName();
    // The mode is narrowed by the process umask. An entry that already has the name makes mkdir
    // fail with EEXIST, which is raised like other errors.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0)
        RaiseOSError(QStringLiteral("Cannot create folder \"%1\"").arg(path), errno);
    action.SetCreatedItem(GetItem(path, 2));
    return true;
}

bool TFSLocalDirectoryItem::DoCreateFile(TFSActionCreateFile &action)
{
    const QString path = GetPath() + QLatin1Char('/') + action.GetFileName();
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        RaiseOSError(QStringLiteral("Cannot create file \"%1\"").arg(path), errno);
    ::close(fd);
    IFSFileItem file = TFSLocalFileItem::GetItem(path, 2);
    // GetItem may return an item registered earlier with an older size, while the file on disk is
    // empty now.
    file->SetSize(0);
    action.SetCreatedItem(file);
    return true;
}

bool TFSLocalDirectoryItem::DoDeleteChild(TFSActionDeleteChild &action)
{
    auto child = FSSupports<TFSFileBase>(action.GetChildItem());
    if (!child)
        return false;
    const QString path = child->GetPath();
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    const bool isLink = ::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode);
    // A link is removed as a link: its target's content is never walked or deleted.
    if (!isLink && !TFSDirectoryItem::DoDeleteChild(action))
        return false;
    // A link to a folder can be a folder item too, but rmdir refuses links, so it must go through
    // unlink. A real folder must be empty by now, or rmdir fails.
    const bool isFolder = !isLink && FSSupports<TFSDirectoryItem>(child);
    const int rc = isFolder ? ::rmdir(native.constData()) : ::unlink(native.constData());
    // An entry that is already gone counts as deleted.
    if (rc != 0 && errno != ENOENT)
        RaiseOSError(QStringLiteral("Cannot delete \"%1\"").arg(path), errno);
    return true;
}

TFSDropEffects TFSLocalDirectoryItem::DoGetDropEffects(const IFSBaseItem &sourceParent,
                                                       const IFSBaseItem &item, bool &preferCopy,
                                                       int)
{
    auto file = FSSupports<TFSFileBase>(item);
    // A move is preferred only for a local item on the same mounted device as this folder;
    // anything else is copied by default. Devices come from the mount table, so a hung mount is
    // not touched.
    preferCopy = !(file && dynamic_cast<IFSLocalItem *>(item.get())
                   && DeviceOf(file->GetPath()) == DeviceOf(GetPath()));
    auto parent = FSSupports<TFSFileBase>(sourceParent);
    // Dropping an item back into the folder it came from offers no effect, and neither does a
    // source without a usable parent.
    if (parent && parent.get() != this)
        return deCopy | deMove;
    return 0;
}

bool TFSLocalDirectoryItem::DoLoadChildren(TFSActionReload &action)
{
    const QString path = GetPath();
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    // A path that is gone or no longer a folder ends the load without an error and without a
    // reload list. An empty folder differs: it sets a list with no records.
    if (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return true;
    DIR *dir = ::opendir(native.constData());
    if (!dir)
        RaiseOSError(QStringLiteral("Cannot list \"%1\"").arg(path), errno);
    auto list = std::make_shared<TFSReloadList>();
    action.SetReloadList(list);
    const QString prefix = path == QLatin1String("/") ? path : path + QLatin1Char('/');
    while (dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        TFSReloadRecord record;
        record.Path = prefix + name;
        const QByteArray full = QFile::encodeName(record.Path);
        struct stat est;
        // The entry may vanish between readdir and lstat; it is then left out.
        if (::lstat(full.constData(), &est) != 0)
            continue;
        quint32 attributes = 0;
        if (S_ISLNK(est.st_mode)) {
            attributes |= faSymLink;
            struct stat target;
            // A link is listed with the type, size and date of its target. When the target cannot
            // be reached, the link's own values stay, so a broken link appears as a file with the
            // link bit.
            if (::stat(full.constData(), &target) == 0)
                est = target;
        }
        record.IsDirectory = S_ISDIR(est.st_mode);
        if (record.IsDirectory)
            attributes |= faDirectory;
        if (::access(full.constData(), W_OK) != 0)
            attributes |= faReadOnly;
        if (name.startsWith(QLatin1Char('.')))
            attributes |= faHidden;
        record.Attributes = attributes;
        record.Date = QDateTime::fromSecsSinceEpoch(est.st_mtim.tv_sec);
        record.Size = record.IsDirectory ? 0 : qint64(est.st_size);
        list->Add(record);
    }
    ::closedir(dir);
    return true;
}

IFSBaseItem TFSLocalDirectoryItem::CreateChild(const TFSReloadRecord &record)
{
    // Children take over this folder's slow or fast kind. Mode 2 would give the same question to
    // the mount table for each entry.
    const int mode = IsAsync() ? 1 : 0;
    if (record.IsDirectory) {
        IFSDirectoryItem folder = GetItem(record.Path, mode);
        // Set again after GetItem, because it may have returned an existing item with older values
        // or a slow one that was never examined.
        if (auto local = std::dynamic_pointer_cast<TFSLocalDirectoryItem>(folder))
            local->SetAttributes(record.Attributes);
        folder->SetDate(record.Date);
        return folder;
    }
    IFSFileItem file = TFSLocalFileItem::GetItem(record.Path, mode);
    if (auto local = std::dynamic_pointer_cast<TFSLocalFileItem>(file))
        local->SetAttributes(record.Attributes);
    file->SetDate(record.Date);
    file->SetSize(record.Size);
    return file;
}

bool TFSLocalDirectoryItem::IsLinkLoop() const
{
    const QString path = GetPath();
    const QByteArray native = QFile::encodeName(path);
    struct stat target;
    // The second stat overwrites the link's own data with its target's, which the loop below
    // compares. Plain folders and broken links end here.
    if (::lstat(native.constData(), &target) != 0 || !S_ISLNK(target.st_mode) ||
        ::stat(native.constData(), &target) != 0)
        return false;
    // The link loops when its target is a folder it is reached through. Each folder of the
    // path is compared by device and inode, following links, so that a cycle through
    // several links (a/l1 -> b, b/l2 -> a) is caught as well as a link to its own parent.
    QString ancestor = path;
    // For "/a/b/l" this tries "/a/b", "/a" and "/" in turn. If the link leads to "/a", the second
    // step finds the same device and inode.
    while (ancestor != QLatin1String("/")) {
        const int slash = ancestor.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            break;
        ancestor = slash == 0 ? QStringLiteral("/") : ancestor.left(slash);
        struct stat folder;
        if (::stat(QFile::encodeName(ancestor).constData(), &folder) == 0 &&
            folder.st_dev == target.st_dev && folder.st_ino == target.st_ino)
            return true;
    }
    return false;
}
