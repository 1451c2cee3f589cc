/*
 * Holds an item's children and turns the operations on an item into actions. An operation builds
 * its action and gives it to RunAction, which queues it or runs it before returning; the action
 * then calls back into the Do methods and changes the list through ChildrenInsert, ChildrenDelete
 * and ChildrenRemove. m_childrenLock guards the list, and GetChildren hands out a copy that stays
 * valid while the list changes. The operations use shared_from_this, so the item must already be
 * owned by a shared pointer.
 */
#include "remotefs/fsbaseitem.h"

#include "remotefs/fsactiondragdrop.h"
#include "remotefs/fsactionexecutor.h"
#include "remotefs/fsactionkinds.h"
#include "remotefs/fsvirtualitem.h"

#include <QMutex>
#include <QUuid>

namespace {
QMutex g_imageLoaderLock;
std::function<void(TFSBaseItem *)> g_imageLoader;
} // namespace

TFSBaseItem::TFSBaseItem(bool async) : m_async(async) {}

TFSBaseItem::~TFSBaseItem() = default;

bool TFSBaseItem::HasChildren()
{
    // The list says nothing about a folder that is not loaded yet, so DoHasChildren answers
    // instead.
    if (GetLoadState() == lsNotLoaded)
        return DoHasChildren();
    return GetCount() > 0;
}

int TFSBaseItem::GetCount() const
{
    QMutexLocker lock(&m_childrenLock);
    return m_children.size();
}

IFSBaseItem TFSBaseItem::GetChild(int index) const
{
    QMutexLocker lock(&m_childrenLock);
    if (index < 0 || index >= m_children.size())
        return nullptr;
    return m_children[index];
}

int TFSBaseItem::IndexOf(const IFSBaseItem &item) const
{
    QMutexLocker lock(&m_childrenLock);
    return m_children.indexOf(item);
}

QList<IFSBaseItem> TFSBaseItem::GetChildren() const
{
    QMutexLocker lock(&m_childrenLock);
    return m_children;
}

QByteArray TFSBaseItem::GetId()
{
    if (m_id.isEmpty())
        m_id = QUuid::createUuid().toByteArray(QUuid::WithBraces).toUpper();
    return m_id;
}

void TFSBaseItem::ReleaseImages()
{
    // Copied out so that the callback runs without the lock and may itself call
    // SetShellImageLoader.
    std::function<void(TFSBaseItem *)> release;
    {
        QMutexLocker lock(&g_imageLoaderLock);
        release = g_imageLoader;
    }
    if (release)
        release(this);
}

void TFSBaseItem::SetShellImageLoader(std::function<void(TFSBaseItem *)> release)
{
    QMutexLocker lock(&g_imageLoaderLock);
    g_imageLoader = std::move(release);
}

TFSDropEffects TFSBaseItem::GetDropEffects(const IFSBaseItem &sourceParent,
                                           const IFSBaseItem &item, bool &preferCopy, int index)
{
    preferCopy = false;
    // No drop onto the item itself or into its own contents, which would make the tree a loop.
    if (!sourceParent || !item || item.get() == this || item->Contains(shared_from_this()))
        return 0;
    TFSDropEffects effects = DoGetDropEffects(sourceParent, item, preferCopy, index);
    // Within the same parent copying is not offered; the other effects are kept.
    if (sourceParent.get() == this)
        effects &= ~deCopy;
    return effects;
}

IFSActionDragDrop TFSBaseItem::DragDrop(const IFSBaseItem &sourceParent, const IFSBaseItem &item,
                                        const TFSActionHandler &handler, uint8_t mode, int index)
{
    auto action =
        std::make_shared<TFSActionDragDrop>(shared_from_this(), sourceParent, item, mode, index);
    RunAction(action, rmQueue, handler);
    return action;
}

void TFSBaseItem::BeginBatch()
{
    TFSActionExecutor::Instance()->BeginBatch();
}

void TFSBaseItem::EndBatch()
{
    TFSActionExecutor::Instance()->EndBatch();
}

IFSActionDeleteChild TFSBaseItem::DeleteChild(int index, const TFSActionHandler &handler)
{
    IFSBaseItem child = GetChild(index);
    if (!child)
        return nullptr;
    auto action = std::make_shared<TFSActionDeleteChild>(shared_from_this(), child);
    // The placeholder and the children of a virtual item are deleted before the call returns, even
    // when this item is async.
    const bool inlineDelete =
        FSSupports<TFSVirtualItem>(shared_from_this()) || child == LoadingItem();
    RunAction(action, inlineDelete ? rmInline : rmDefault, handler);
    return action;
}

IFSActionRename TFSBaseItem::Rename(const QString &newName, const TFSActionHandler &handler)
{
    auto action = std::make_shared<TFSActionRename>(shared_from_this(), newName);
    RunAction(action, rmDefault, handler);
    return action;
}

IFSActionReload TFSBaseItem::Reload(const TFSActionHandler &handler)
{
    ReleaseImages();
    for (const IFSBaseItem &child : GetChildren())
        child->ReleaseImages();
    auto action = std::make_shared<TFSActionReload>(shared_from_this());
    RunAction(action, rmDefault, handler);
    return action;
}

// rmDefault queues for an async item and runs at once for others. The handler is added first,
// since a queued action can end on the worker before this method returns.
void TFSBaseItem::RunAction(const IFSAction &action, TFSRunMode mode,
                            const TFSActionHandler &handler)
{
    action->AddHandler(handler);
    const bool queue = mode == rmQueue || (mode == rmDefault && IsAsync());
    if (queue) {
        // Set before Start, because the executor refuses an action not marked as queued.
        action->SetQueued(true);
        action->Start(false);
    } else {
        action->RunSync();
    }
}

void TFSBaseItem::InsertChild(int index, const IFSBaseItem &item)
{
    if (!item || item.get() == this || IndexOf(item) >= 0 || item->Contains(shared_from_this()))
        return;
    // A negative index means the end: with three children it becomes 3.
    if (index < 0)
        index = GetCount();
    auto action = std::make_shared<TFSActionInsertChild>(shared_from_this(), index, item);
    action->RunSync();
}

bool TFSBaseItem::DoHasChildren()
{
    return GetCount() > 0;
}

// Accepts a name if a character is left once codes below 33 (controls and the space) are trimmed
// from both ends. For space, a, space the range is 1 to 2 and it passes; for two spaces it is 2 to
// 2 and it fails. The trimmed text is only tested, not stored.
bool TFSBaseItem::DoRename(TFSActionRename &action)
{
    QString name = action.GetNewName();
    int start = 0;
    int end = name.size();
    while (start < end && name[start].unicode() < 33)
        ++start;
    while (end > start && name[end - 1].unicode() < 33)
        --end;
    return end > start;
}

// This default and the ones after it refuse, so a class that supports an operation must override
// its method.
bool TFSBaseItem::DoLoadChildren(TFSActionReload &)
{
    return false;
}

IFSBaseItem TFSBaseItem::CreateChild(const TFSReloadRecord &)
{
    return nullptr;
}

bool TFSBaseItem::DoDeleteChild(TFSActionDeleteChild &)
{
    return false;
}

bool TFSBaseItem::DoDragDrop(TFSActionDragDrop &)
{
    return false;
}

TFSDropEffects TFSBaseItem::DoGetDropEffects(const IFSBaseItem &, const IFSBaseItem &,
                                             bool &preferCopy, int)
{
    preferCopy = false;
    return 0;
}

void TFSBaseItem::ChildrenInsert(int index, const IFSBaseItem &item)
{
    QMutexLocker lock(&m_childrenLock);
    // An index that is out of range is turned into the end rather than refused.
    if (index < 0 || index > m_children.size())
        index = m_children.size();
    m_children.insert(index, item);
}

void TFSBaseItem::ChildrenDelete(int index)
{
    // Declared outside the lock, so that a child whose last reference this is gets destroyed after
    // the lock is released.
    IFSBaseItem gone;
    {
        QMutexLocker lock(&m_childrenLock);
        if (index < 0 || index >= m_children.size())
            return;
        gone = m_children.takeAt(index);
    }
}

bool TFSBaseItem::ChildrenRemove(const IFSBaseItem &item)
{
    IFSBaseItem gone;
    QMutexLocker lock(&m_childrenLock);
    const int index = m_children.indexOf(item);
    if (index < 0)
        return false;
    gone = m_children.takeAt(index);
    lock.unlock();
    return true;
}

QString TFSLoadingItem::GetName() const
{
    return QStringLiteral("Loading folder content...");
}

bool TFSLoadingItem::Assign(const IFSBaseItem &source)
{
    return bool(FSSupports<TFSLoadingItem>(source));
}

IFSBaseItem LoadingItem()
{
    // One object for the whole process, which lets other code recognise the placeholder by
    // comparing pointers.
    static const IFSBaseItem item = std::make_shared<TFSLoadingItem>();
    return item;
}
