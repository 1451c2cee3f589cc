#pragma once

#include "codeinsight/codeitem.h"

// A list of item pointers. It never owns the items. Most lists of a class or method hold one
// or two items, so those live in the list itself: a block of their own for each would cost an
// allocation and more bytes than the pointers.
class TCodeItemList
{
public:
    TCodeItemList() = default;
    virtual ~TCodeItemList();
    // From the code model's pools, as items are: every class and method has a few.
    static void *operator new(size_t size) { return AllocCodeBlock(size); }
    static void operator delete(void *block, size_t size) { FreeCodeBlock(block, size); }
    TCodeItemList(const TCodeItemList &) = delete;
    TCodeItemList &operator=(const TCodeItemList &) = delete;

    virtual int Add(TCodeItem *item);
    virtual void AddList(const TCodeItemList *list);
    TCodeItem *GetItem(int index) const { return Items[index]; }
    void SetItem(int index, TCodeItem *item) { Items[index] = item; }
    void Insert(int index, TCodeItem *item);
    void Delete(int index);
    void Pack() { SetCapacity(Count); }
    void Clear();
    void Remove(TCodeItem *item);
    bool FindNoCase(const QByteArray &name, int &index) const;
    bool FindNextNoCase(const QByteArray &name, int &index) const;
    void SetCapacity(int capacity);

    int count() const { return Count; }
    int capacity() const { return Capacity; }
    TCodeItem *operator[](int index) const { return Items[index]; }
    TCodeItem *const *begin() const { return Items; }
    TCodeItem *const *end() const { return Items + Count; }

protected:
    void Grow();
    bool IsInline() const { return Items == Inline; }
    // Lower bound by name over the whole list; reports whether the name was met.
    bool LowerBound(const char *name, qsizetype size, int &index) const;

    static constexpr int InlineCapacity = 2;
    TCodeItem *Inline[InlineCapacity] = {};
    TCodeItem **Items = Inline;
    int Count = 0;
    int Capacity = InlineCapacity;
};

// Items ordered by Name, byte-wise.
class TCodeItemSortedList : public TCodeItemList
{
public:
    int Add(TCodeItem *item) override;
    void AddList(const TCodeItemList *list) override;
    int InsertSorted(TCodeItem *item);
    int AddUnsorted(TCodeItem *item) { return TCodeItemList::Add(item); }
    bool Find(const TCodeItem *item, int &index) const;
    bool Find(const QByteArray &name, int &index) const;
    bool FindNext(const QByteArray &name, int &index) const;
    bool Contains(const TCodeItem *item) const;
    // Removes by binary search; the base Remove does the same on any list.
};
