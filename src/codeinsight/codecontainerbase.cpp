/*
 * Creates, packs and clears the sorted lists in a container's fixed slots. A slot is null until
 * NeedList fills it, and Pack makes it null again when its list is empty, so readers must accept
 * null or go through Items. Clear gives the items back to the manager before it deletes their
 * list.
 */
#include "codeinsight/codecontainerbase.h"

#include "codeinsight/codeitemmanager.h"

TCodeContainerBase::TCodeContainerBase(TCodeItemManager *manager, int listCount)
    : Manager(manager)
    , Lists(listCount)
{
}

TCodeContainerBase::~TCodeContainerBase()
{
    // Only the slots are cleared here: the derived part is already gone, so a derived class must
    // free its own extras.
    TCodeContainerBase::Clear();
}

TCodeItemSortedList *TCodeContainerBase::NeedList(int index)
{
    // A reference to the slot itself, so the assignment below stores the new list in the
    // container.
    TCodeItemSortedList *&list = Lists[size_t(index)];
    if (!list)
        list = new TCodeItemSortedList;
    return list;
}

void TCodeContainerBase::CreateAllLists()
{
    for (int i = 0; i < ListCount(); ++i)
        NeedList(i);
}

const TCodeItemList &TCodeContainerBase::Items(int index) const
{
    static const TCodeItemSortedList empty;
    const TCodeItemSortedList *list = Lists[size_t(index)];
    return list ? *list : empty;
}

void TCodeContainerBase::Pack()
{
    for (TCodeItemSortedList *&list : Lists) {
        if (!list)
            continue;
        if (list->count() > 0) {
            list->Pack();
        } else {
            delete list;
            list = nullptr;
        }
    }
}

void TCodeContainerBase::Clear()
{
    for (TCodeItemSortedList *&list : Lists) {
        if (!list)
            continue;
        Manager->FreeItems(list);
        delete list;
        list = nullptr;
    }
}

bool IsCodeContainerEmpty(TCodeContainerBase *container, bool pack)
{
    if (!container)
        return true;
    if (pack)
        container->Pack();
    // The base class answers true, which leaves the decision to the lists below.
    if (!container->IsEmpty())
        return false;
    for (const TCodeItemSortedList *list : container->Lists) {
        if (list && list->count() > 0)
            return false;
    }
    return true;
}
