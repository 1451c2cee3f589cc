#pragma once

#include "codeinsight/codeitemlist.h"

class TCodeItemManager;

// The list slots of a container, a fixed number set at construction. A PHP class or method
// body has six, kept in place: a project holds hundreds of thousands of such containers.
class TCodeContainerLists
{
public:
    explicit TCodeContainerLists(int count)
        : Data(count > InlineCount ? new TCodeItemSortedList *[size_t(count)]() : Inline)
        , Count(count)
    {
    }
    ~TCodeContainerLists()
    {
        if (Data != Inline)
            delete[] Data;
    }
    TCodeContainerLists(const TCodeContainerLists &) = delete;
    TCodeContainerLists &operator=(const TCodeContainerLists &) = delete;

    size_t size() const { return size_t(Count); }
    TCodeItemSortedList *&operator[](size_t index) { return Data[index]; }
    TCodeItemSortedList *operator[](size_t index) const { return Data[index]; }
    TCodeItemSortedList **begin() { return Data; }
    TCodeItemSortedList **end() { return Data + Count; }
    TCodeItemSortedList *const *begin() const { return Data; }
    TCodeItemSortedList *const *end() const { return Data + Count; }

private:
    static constexpr int InlineCount = 6;
    TCodeItemSortedList *Inline[InlineCount] = {};
    TCodeItemSortedList **Data;
    int Count;
};

// Base of every container: a fixed number of sorted lists (created on need) and the scope
// range that the parser sets (1-based).
class TCodeContainerBase
{
public:
    TCodeContainerBase(TCodeItemManager *manager, int listCount);
    virtual ~TCodeContainerBase();
    // From the code model's pools, as items are: every class and method has a body.
    static void *operator new(size_t size) { return AllocCodeBlock(size); }
    static void operator delete(void *block, size_t size) { FreeCodeBlock(block, size); }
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
    TCodeContainerLists Lists;
    int32_t StartX = 0;
    int32_t StartY = 0;
    int32_t EndX = 0;
    int32_t EndY = 0;
};

// True for nil; with pack, the container is packed first.
bool IsCodeContainerEmpty(TCodeContainerBase *container, bool pack);
