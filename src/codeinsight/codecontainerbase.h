#pragma once

#include "codeinsight/codeitemlist.h"

#include <vector>

class TCodeItemManager;

// Base of every container: a fixed number of sorted lists (created on need) and the scope
// range that the parser sets (1-based).
class TCodeContainerBase
{
public:
    TCodeContainerBase(TCodeItemManager *manager, int listCount);
    virtual ~TCodeContainerBase();
    TCodeContainerBase(const TCodeContainerBase &) = delete;
    TCodeContainerBase &operator=(const TCodeContainerBase &) = delete;

    int ListCount() const { return int(Lists.size()); }
    virtual bool IsEmpty() const { return true; }
    virtual void Pack();
    virtual void Clear();

    TCodeItemSortedList *GetList(int index) const { return Lists[size_t(index)]; }
    TCodeItemSortedList *NeedList(int index);
    void CreateAllLists();
    // Items of one list, or nothing; for range-for loops.
    const TCodeItemList &Items(int index) const;

    TCodeItemManager *Manager;
    std::vector<TCodeItemSortedList *> Lists;
    int32_t StartX = 0;
    int32_t StartY = 0;
    int32_t EndX = 0;
    int32_t EndY = 0;
};

// True for nil; with pack, the container is packed first.
bool IsCodeContainerEmpty(TCodeContainerBase *container, bool pack);
