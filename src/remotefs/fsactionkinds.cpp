/*
 * Carries out the item operations as actions. Apart from the plain insert, DoExecute calls a Do
 * method of the item for the actual work and then updates the item tree inside RunInMainThread.
 * When the Do method returns false the tree is left alone and the action returns false too; a
 * reload differs, as it merges in either case. Results travel through the action itself: the
 * reload list, the stream or the created item is set on it during the Do call and read afterwards.
 */
#include "remotefs/fsactionkinds.h"

#include "remotefs/fsbaseitem.h"
#include "remotefs/fsdirectoryitem.h"
#include "remotefs/fserror.h"
#include "remotefs/fsfileitem.h"
#include "remotefs/fsuserprompt.h"

#include <QSet>

void CheckEntryName(const QString &name, bool remote)
{
    bool bad = name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
               || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
               || name.contains(QChar(0));
    if (remote && (name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n'))))
        bad = true;
    if (bad) {
        // Control characters are written out as visible text, so that a name with a line feed in
        // it still appears on one line of the message.
        QString shown = name;
        shown.replace(QChar(0), QStringLiteral("\\0"));
        shown.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
        shown.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        throw EFSError(QStringLiteral("Invalid file name \"%1\"").arg(shown));
    }
}

// Rename

TFSActionRename::TFSActionRename(const IFSBaseItem &item, const QString &newName)
    : TFSAction(item), m_newName(newName), m_oldName(item->GetName())
{
}

QString TFSActionRename::GetCaption() const
{
    return QStringLiteral("Rename \"%1\" to \"%2\"").arg(GetItem()->GetName(), m_newName);
}

bool TFSActionRename::DoExecute()
{
    const IFSBaseItem item = GetItem();
    if (!item->DoRename(*this))
        return false;
    // Reached only after DoRename has accepted the name, so a refused rename leaves the item's
    // name and images as they were.
    RunInMainThread([&] {
        item->SetName(m_newName);
        item->ReleaseImages();
    });
    return true;
}

// Reload

TFSActionReload::TFSActionReload(const IFSBaseItem &item) : TFSAction(item)
{
    item->SetLoadState(lsLoading);
    // An async reload runs later, so a placeholder at index 0 stands in for the content until
    // Merge removes it.
    if (item->IsAsync())
        item->InsertChild(0, LoadingItem());
}

QString TFSActionReload::GetCaption() const
{
    QString name = GetItem()->GetName();
    if (name.isEmpty())
        name = QStringLiteral("/");
    return QStringLiteral("Reload \"%1\"").arg(name);
}

bool TFSActionReload::DoExecute()
{
    m_loadResult = false;
    // A guard object, so that Merge runs after DoLoadChildren returns and also when it throws.
    // m_loadResult is set to false beforehand, so an exception counts as a failed load.
    struct MergeAlways
    {
        TFSActionReload *self;
        ~MergeAlways()
        {
            self->RunInMainThread([this] { self->Merge(); });
        }
    } merge{this};
    m_loadResult = GetItem()->DoLoadChildren(*this);
    return m_loadResult;
}

void TFSActionReload::Merge()
{
    const IFSBaseItem item = GetItem();
    QList<IFSBaseItem> fresh;
    if (m_reloadList) {
        for (int i = 0; i < m_reloadList->GetCount(); ++i)
            if (IFSBaseItem child = item->CreateChild(m_reloadList->GetRecord(i)))
                fresh.append(child);
        m_reloadList.reset();
    }
    const IFSBaseItem placeholder = LoadingItem();
    // After a failed load with the placeholder still in the list, only the placeholder goes and
    // the other children stay.
    if (!m_loadResult && item->IndexOf(placeholder) >= 0) {
        m_removed.append(placeholder);
        item->ChildrenRemove(placeholder);
    } else {
        QMutexLocker lock(&item->ChildrenLock());
        // Sets of the items, not list searches: this runs on the main thread, and a folder
        // of a hundred thousand entries must not freeze the window.
        QSet<const TFSBaseItem *> listed;
        listed.reserve(fresh.size());
        for (const IFSBaseItem &child : std::as_const(fresh))
            listed.insert(child.get());
        QSet<const TFSBaseItem *> present;
        // Children that are not in the listing go, the placeholder among them, last index first so
        // that the earlier indexes stay right. With Loading, a, b and a listing of b, c, the list
        // becomes b, c; m_removed holds a and Loading, m_added holds c.
        for (int i = item->GetCount() - 1; i >= 0; --i) {
            IFSBaseItem child = item->GetChild(i);
            if (!listed.contains(child.get())) {
                m_removed.append(child);
                item->ChildrenDelete(i);
            } else {
                present.insert(child.get());
            }
        }
        for (const IFSBaseItem &child : std::as_const(fresh)) {
            if (!present.contains(child.get())) {
                // Noted at once, so a child listed twice is inserted once.
                present.insert(child.get());
                item->ChildrenInsert(-1, child);
                m_added.append(child);
            }
            // A still-present child is the same object as the listed one (one item per path),
            // so it already carries what the listing set on it.
        }
    }
    item->SetLoadState(lsLoaded);
}

// Insert child

TFSActionInsertChild::TFSActionInsertChild(const IFSBaseItem &folder, int index,
                                           const IFSBaseItem &child)
    : TFSAction(folder), m_childItem(child), m_index(index)
{
}

bool TFSActionInsertChild::DoExecute()
{
    const IFSBaseItem folder = GetItem();
    RunInMainThread([&] {
        // Tested in the same main-thread step as the insert, so a child that arrived in the
        // meantime is not inserted twice.
        if (folder->IndexOf(m_childItem) < 0)
            folder->ChildrenInsert(m_index, m_childItem);
    });
    return true;
}

// Load

TFSActionLoadStream::TFSActionLoadStream(const IFSFileItem &file)
    : TFSAction(file), m_fileItem(file)
{
}

QByteArray TFSActionLoadStream::GetStream() const
{
    // Hides a partly filled buffer from callers while a load is running or after it failed.
    return GetState() == asDone ? m_stream : QByteArray();
}

QString TFSActionLoadStream::GetCaption() const
{
    return QStringLiteral("Load file \"%1\"").arg(m_fileItem->GetPath());
}

bool TFSActionLoadStream::DoExecute()
{
    if (!m_fileItem->DoLoadStream(*this))
        return false;
    const qint64 size = m_stream.size();
    RunInMainThread([&] { m_fileItem->SetSize(size); });
    return true;
}

// Save

TFSActionSaveStream::TFSActionSaveStream(const IFSFileItem &file, const QByteArray &content)
    : TFSAction(file), m_fileItem(file), m_stream(content)
{
}

QString TFSActionSaveStream::GetCaption() const
{
    return QStringLiteral("Save file \"%1\"").arg(m_fileItem->GetPath());
}

bool TFSActionSaveStream::DoExecute()
{
    if (!m_fileItem->DoSaveStream(*this))
        return false;
    RunInMainThread([&] {
        m_fileItem->SetSize(m_stream.size());
        IFSDirectoryItem parent = m_fileItem->GetParent();
        // A parent that is not loaded is left alone, as its list does not show the folder's
        // content yet. The name test keeps a file that was merely overwritten from being added
        // again.
        if (parent && parent->GetLoadState() == lsLoaded
            && !parent->FindChild(m_fileItem->GetName()))
            parent->InsertChild(-1, m_fileItem);
    });
    return true;
}

// Delete child

TFSActionDeleteChild::TFSActionDeleteChild(const IFSBaseItem &folder, const IFSBaseItem &child)
    : TFSAction(folder), m_childItem(child)
{
}

QString TFSActionDeleteChild::GetCaption() const
{
    return QStringLiteral("Delete \"%1\"").arg(m_childItem->GetName());
}

bool TFSActionDeleteChild::DoExecute()
{
    const IFSBaseItem folder = GetItem();
    // The placeholder exists only in the list, so the folder is not asked to delete it.
    const bool ok = m_childItem == LoadingItem() || folder->DoDeleteChild(*this);
    if (ok)
        RunInMainThread([&] { folder->ChildrenRemove(m_childItem); });
    return ok;
}

// Deletes only when no child action is left; otherwise the folder stays and the step returns
// false.
bool TFSActionDeleteChild::DoAfterChildren()
{
    // The folder whose content child actions removed goes in this last step.
    return GetChildCount() == 0 && DoExecute();
}

// Create file

TFSActionCreateFile::TFSActionCreateFile(const IFSDirectoryItem &folder, bool ask,
                                         const QString &fileName)
    : TFSAction(folder), m_fileName(fileName), m_folder(folder), m_ask(ask)
{
}

QString TFSActionCreateFile::GetCaption() const
{
    return QStringLiteral("Create file \"%1\"").arg(m_fileName);
}

bool TFSActionCreateFile::DoExecute()
{
    CheckEntryName(m_fileName);
    if (m_ask) {
        // The name test below needs the folder's content, so a folder not loaded yet is loaded
        // first, within this action.
        if (m_folder->GetLoadState() != lsLoaded) {
            auto reload = std::make_shared<TFSActionReload>(m_folder);
            reload->RunSync();
        }
        if (m_folder->FindChild(m_fileName)) {
            // Starts as No, so that a question left without an answer creates nothing.
            int answer = IFSUserPrompt::No;
            RunInMainThread([&] {
                answer = AskFSQuestion(
                    QStringLiteral("File \"%1\" already exists. Do you want to create new?")
                        .arg(m_fileName),
                    IFSUserPrompt::YesNo);
            });
            // Lets the caller tell a refusal by the user from a failed creation, as both return
            // false.
            m_declined = answer != IFSUserPrompt::Yes;
            if (m_declined)
                return false;
        }
    }
    if (!m_folder->DoCreateFile(*this))
        return false;
    RunInMainThread([&] { m_folder->InsertChild(-1, m_createdItem); });
    return true;
}

// Create folder

TFSActionCreateDirectory::TFSActionCreateDirectory(const IFSDirectoryItem &folder,
                                                   const QString &folderName)
    : TFSAction(folder), m_folderName(folderName), m_folder(folder)
{
}

QString TFSActionCreateDirectory::GetCaption() const
{
    return QStringLiteral("Create folder \"%1\"").arg(m_folderName);
}

bool TFSActionCreateDirectory::DoExecute()
{
    // Throws before DoCreateDirectory is called, so a bad name changes nothing. Unlike the file
    // version, an existing name leads to no question here.
    CheckEntryName(m_folderName);
    if (!m_folder->DoCreateDirectory(*this))
        return false;
    RunInMainThread([&] { m_folder->InsertChild(-1, m_createdItem); });
    return true;
}
