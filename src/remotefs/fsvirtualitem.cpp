/*
 * Implements an in-memory folder whose children are shared pointers, so adding an item links it
 * and copies nothing. The adding and inserting methods end in InsertChild. A drop that moves first
 * removes the item from its source, then inserts it here on the main thread.
 */
#include "remotefs/fsvirtualitem.h"

#include "remotefs/fsactiondragdrop.h"
#include "remotefs/fsactionkinds.h"
#include "remotefs/fsfilebase.h"

TFSVirtualItem::TFSVirtualItem(const QString &name) : TFSBaseItem(false), m_name(name)
{
    // There is nothing to fetch, so the folder counts as loaded from the start.
    SetLoadState(lsLoaded);
}

IFSVirtualItem TFSVirtualItem::New(const QString &name)
{
    return std::make_shared<TFSVirtualItem>(name);
}

QString TFSVirtualItem::GetName() const
{
    QMutexLocker lock(&m_nameLock);
    return m_name;
}

void TFSVirtualItem::SetName(const QString &name)
{
    QMutexLocker lock(&m_nameLock);
    m_name = name;
}

bool TFSVirtualItem::Assign(const IFSBaseItem &source)
{
    // Takes over the name, not the children; a source of another kind changes nothing and gives
    // false.
    auto v = FSSupports<TFSVirtualItem>(source);
    if (v)
        SetName(v->GetName());
    return bool(v);
}

bool TFSVirtualItem::Contains(const IFSBaseItem &item) const
{
    for (const IFSBaseItem &child : GetChildren()) {
        if (child == item)
            return true;
        // Descends into virtual folders only; the content of a linked directory is not searched.
        if (auto v = FSSupports<TFSVirtualItem>(child); v && v->Contains(item))
            return true;
    }
    return false;
}

IFSVirtualItem TFSVirtualItem::AddVirtualItem(const QString &name)
{
    return InsertVirtualItem(GetCount(), name);
}

int TFSVirtualItem::Add(const IFSBaseItem &item)
{
    const int index = GetCount();
    Insert(index, item);
    return index;
}

IFSVirtualItem TFSVirtualItem::InsertVirtualItem(int index, const QString &name)
{
    IFSVirtualItem item = New(name);
    InsertChild(index, item);
    return item;
}

void TFSVirtualItem::Insert(int index, const IFSBaseItem &item)
{
    InsertChild(index, item);
}

TFSDropEffects TFSVirtualItem::DoGetDropEffects(const IFSBaseItem &sourceParent,
                                                const IFSBaseItem &item, bool &preferCopy, int)
{
    preferCopy = false;
    if (FSSupports<TFSVirtualItem>(sourceParent))
        return deCopy | deMove;
    if (FSSupports<TFSFileBase>(item))
        return deCopy;
    return 0;
}

bool TFSVirtualItem::DoDragDrop(TFSActionDragDrop &drop)
{
    IFSBaseItem existing;
    if (drop.GetIndex() >= 0)
        existing = GetChild(drop.GetIndex());
    const IFSBaseItem dragged = drop.GetDraggedItem();
    if (drop.GetMode() == dmMove) {
        // An item dropped on itself is gone after the removal and cannot mark a place, so it goes
        // to the end.
        if (dragged == existing)
            existing.reset();
        auto remove = std::make_shared<TFSActionDeleteChild>(drop.GetSourceParent(), dragged);
        remove->RunSync();
    }
    drop.RunInMainThread([&] {
        // The index is looked up after the removal, which may have shifted it: moving row 1 onto
        // row 3 of the same folder finds the target at 2.
        if (existing)
            Insert(IndexOf(existing), dragged);
        else
            Add(dragged);
    });
    return true;
}
