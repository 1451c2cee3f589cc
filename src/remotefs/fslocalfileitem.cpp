/*
 * Implements files of the local file system as shared items, one live object per cleaned path, and
 * moves their content between disk and memory. GetItem finds or makes the object under the
 * registry lock. DoLoadStream and DoSaveStream work in chunks and report progress after each,
 * while StreamMode picks by size whether they are queued. LocalRename serves both file and folder
 * items and changes only the disk; SetName then has to bring the registered path in line.
 */
#include "remotefs/fslocalfileitem.h"

#include "remotefs/fsactionkinds.h"
#include "remotefs/fserror.h"
#include "remotefs/fsfileiteminstances.h"
#include "remotefs/fslocaldirectoryitem.h"
#include "remotefs/fslocalpaths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
// The most that one read or write moves, and so the step of the progress: a 10 MiB file goes in
// pieces of 4, 4 and 2 MiB.
constexpr qint64 ChunkSize = 4 * 1024 * 1024;
}

// The new name replaces only the last part of the path, so the entry stays in its folder: "/a/old"
// with "new" becomes "/a/new".
void LocalRename(const QString &path, const QString &newName)
{
    CheckEntryName(newName);
    const QString target = FSLocal::FilePath(path) + newName;
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(target);
    // Never replace an entry that already has the new name.
    int rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    // EINVAL is the answer of a file system that does not support RENAME_NOREPLACE. Plain rename
    // would silently replace the target, so lstat looks for one first; it also finds a broken
    // link, which stat would miss.
    if (rc != 0 && errno == EINVAL) {
        struct stat st;
        if (::lstat(to.constData(), &st) == 0) {
            // rc still holds the failure of renameat2, so setting errno is enough to have the code
            // below raise "file exists".
            errno = EEXIST;
        } else {
            rc = ::rename(from.constData(), to.constData());
        }
    }
    if (rc != 0)
        RaiseOSError(QStringLiteral("Cannot rename \"%1\" to \"%2\"").arg(path, newName), errno);
}

TFSLocalFileItem::TFSLocalFileItem(bool async, const QString &path) : TFSFileItem(async, path) {}

TFSFileItemInstances &TFSLocalFileItem::Instances()
{
    // Never freed: items may outlive every other static object at exit.
    static auto *instances = new TFSFileItemInstances(true);
    return *instances;
}

// The file is examined before the lock is taken, to keep disk waits out of it. An existing item is
// returned unchanged, even if its kind differs from the mode asked for.
IFSFileItem TFSLocalFileItem::GetItem(const QString &givenPath, int mode)
{
    const QString path = FSLocal::CleanPath(givenPath);
    const bool slow = mode == 1 || (mode == 2 && FSLocal::IsSlowPath(path));
    quint32 attributes = 0;
    QDateTime date;
    // A size of -1 stands for unknown: it stays for slow paths and for files that do not exist.
    qint64 size = -1;
    if (!slow) {
        QFileInfo info(path);
        if (info.exists()) {
            attributes = FSLocal::AttributesOf(path);
            date = info.lastModified();
            size = info.size();
        }
    }
    QMutexLocker lock(&TFSFileItemInstances::Lock());
    if (auto existing = FSSupports<TFSFileItem>(Instances().Find(path)))
        return existing;
    auto item = std::make_shared<TFSLocalFileItem>(slow, path);
    item->SetAttributes(attributes);
    item->SetDate(date);
    item->SetSize(size);
    TFSFileBase::Register(&Instances(), item.get());
    return item;
}

QString TFSLocalFileItem::GetName() const
{
    return FSLocal::FileName(GetPath());
}

void TFSLocalFileItem::SetName(const QString &name)
{
    const QString oldPath = GetPath();
    const QString newPath = FSLocal::FilePath(oldPath) + name;
    // Held until SetPath is done, so that no lookup in GetItem runs while the registry and the
    // item disagree about the path.
    QMutexLocker lock(&TFSFileItemInstances::Lock());
    Instances().PathChanged(this, oldPath, newPath);
    SetPath(newPath);
}

QString TFSLocalFileItem::GetParentPath() const
{
    return FSLocal::FilePath(GetPath());
}

IFSDirectoryItem TFSLocalFileItem::GetParent() const
{
    const QString parent = GetParentPath();
    if (parent.isEmpty())
        return nullptr;
    return TFSLocalDirectoryItem::GetItem(parent, 2);
}

QString TFSLocalFileItem::GetAttributesText() const
{
    return FSLocal::AttributesText(GetAttributes());
}

bool TFSLocalFileItem::Assign(const IFSBaseItem &source)
{
    const bool ok = TFSFileItem::Assign(source);
    // The base class does not hold the attribute bits, so they are copied here, from other local
    // items only.
    if (auto *local = dynamic_cast<IFSLocalItem *>(source.get()); local && source.get() != this)
        SetAttributes(local->GetAttributes());
    return ok;
}

bool TFSLocalFileItem::DoRename(TFSActionRename &action)
{
    LocalRename(GetPath(), action.GetNewName());
    return true;
}

TFSRunMode TFSLocalFileItem::StreamMode() const
{
    // A file of exactly 8 MiB is already queued. An unknown size of -1 falls below the limit and
    // gets the default mode.
    return GetSize() >= LargeFileSize ? rmQueue : rmDefault;
}

bool TFSLocalFileItem::DoLoadStream(TFSActionLoadStream &action)
{
    const QString path = GetPath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFSError(QStringLiteral("Cannot open file \"%1\": %2").arg(path, file.errorString()),
                       QStringLiteral("EFOpenError"));
    QByteArray &stream = action.Stream();
    // Only an estimate: the file can shrink or grow during the load, and some files, such as those
    // in /proc, report 0 yet have content. With 0 the loop is skipped and readAll below fetches
    // everything.
    const qint64 expected = file.size();
    // One buffer of the file's size, filled in place: the content is never held twice.
    stream = QByteArray(expected, Qt::Uninitialized);
    action.SetProgressMax(expected);
    qint64 position = 0;
    while (position < expected) {
        const qint64 want = qMin<qint64>(ChunkSize, expected - position);
        const qint64 got = file.read(stream.data() + position, want);
        if (got < 0)
            throw EFSError(QStringLiteral("Cannot read file \"%1\": %2")
                               .arg(path, file.errorString()),
                           QStringLiteral("EReadError"));
        // The file ended early, so it has shrunk since its size was taken.
        if (got == 0)
            break;
        position += got;
        action.SetProgressPosition(position);
    }
    // Cuts off the part that was never filled, which would otherwise hand out uninitialized bytes.
    stream.resize(position);
    if (position == expected) {
        // The file may have grown since its size was taken.
        const QByteArray rest = file.readAll();
        if (!rest.isEmpty())
            stream.append(rest);
    }
    return true;
}

bool TFSLocalFileItem::DoSaveStream(TFSActionSaveStream &action)
{
    const QString path = GetPath();
    const QByteArray &stream = action.Stream();
    // QSaveFile writes to a temporary file and puts it in place of the old one at commit, so a
    // failed save leaves the old content, except when the fallback below writes directly.
    QSaveFile file(path);
    // A file in a folder we cannot write to is still written in place, as before.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw EFSError(QStringLiteral("Cannot create file \"%1\": %2")
                           .arg(path, file.errorString()),
                       QStringLiteral("EFCreateError"));
    action.SetProgressMax(stream.size());
    qint64 position = 0;
    while (position < stream.size()) {
        const qint64 want = qMin<qint64>(ChunkSize, stream.size() - position);
        const qint64 written = file.write(stream.constData() + position, want);
        // A count of 0 is treated as a failure too, since the position would not advance and the
        // loop would never end.
        if (written <= 0) {
            file.cancelWriting();
            throw EFSError(QStringLiteral("Cannot write file \"%1\": %2")
                               .arg(path, file.errorString()),
                           QStringLiteral("EWriteError"));
        }
        position += written;
        action.SetProgressPosition(position);
    }
    // Buffered data is flushed here, so a full disk may show up only now.
    if (!file.commit())
        throw EFSError(QStringLiteral("Cannot write file \"%1\": %2")
                           .arg(path, file.errorString()),
                       QStringLiteral("EWriteError"));
    // Read back from the disk, so that the item carries the date of the file just written.
    SetDate(QFileInfo(path).lastModified());
    return true;
}
