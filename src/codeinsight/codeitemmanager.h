#pragma once

#include "codeinsight/codeitemlist.h"

#include <QByteArrayList>

#include <atomic>
#include <map>
#include <mutex>
#include <unordered_set>

// The namespace blocks of every file, by identity, and the names they declare with how
// many blocks declare each. A project may open one namespace in thousands of files (or one
// file thousands of times), so neither freeing a block nor listing the names may walk the
// blocks.
class TCodeNamespaceRegistry
{
    struct NameOrder
    {
        bool operator()(const QByteArray &a, const QByteArray &b) const
        {
            return CompareCodeNames(a, b) < 0;
        }
    };

public:
    void Add(TCodeItem *item)
    {
        if (Items.insert(item).second)
            ++Names[item->Name];
    }
    void Remove(TCodeItem *item)
    {
        if (!Items.erase(item))
            return;
        const auto name = Names.find(item->Name);
        if (name != Names.end() && --name->second == 0)
            Names.erase(name);
    }
    int count() const { return int(Items.size()); }
    // Each name declared once, in the order of the code lists.
    template <typename F> void ForEachName(F &&f) const
    {
        for (const auto &[name, blocks] : Names)
            f(name);
    }

private:
    std::unordered_set<TCodeItem *> Items;
    std::map<QByteArray, int, NameOrder> Names;
};

// A count that many threads change at once: each thread adds to a slot of its own, so that
// they do not take one cache line from each other at every change. Read, it is the sum.
class TSpreadCount
{
public:
    TSpreadCount &operator++()
    {
        Slot().fetch_add(1, std::memory_order_relaxed);
        return *this;
    }
    TSpreadCount &operator--()
    {
        Slot().fetch_sub(1, std::memory_order_relaxed);
        return *this;
    }
    operator int() const
    {
        int sum = 0;
        for (const TSlot &slot : Slots)
            sum += slot.Value.load(std::memory_order_relaxed);
        return sum;
    }

private:
    static constexpr int SlotCount = 16;
    struct alignas(64) TSlot
    {
        std::atomic<int> Value{0};
    };
    std::atomic<int> &Slot();
    TSlot Slots[SlotCount];
};

// The class-like items of one kind that have a body, counted: nothing lists them, and the
// workers of a project load make thousands at once, which a lock of their own had wait on
// each other.
class TCodeItemRegistry
{
public:
    void Add(TCodeItem *) { ++Count; }
    void Remove(TCodeItem *) { --Count; }
    int count() const { return Count; }

private:
    TSpreadCount Count;
};

// Allocates and frees every item and keeps the registries of classes, interfaces,
// namespaces and JavaScript classes. One manager outlives all containers it fills.
// Several threads may fill containers at once, each its own: the file and namespace being
// parsed belong to the calling thread.
class TCodeItemManager
{
public:
    TCodeItemManager();
    ~TCodeItemManager();
    TCodeItemManager(const TCodeItemManager &) = delete;
    TCodeItemManager &operator=(const TCodeItemManager &) = delete;

    // A class-like item comes with its body and in the registry of its kind; without
    // withBody it has neither: a method's "self" and "parent" only name a class.
    TCodeItem *AllocItem(const QByteArray &name, uint8_t kind, bool chained,
                         TCodeItemSortedList *list, bool withBody = true);
    void FreeItem(TCodeItem *item);
    void FreeItems(TCodeItemList *list);
    QByteArray InternNamespace(const QByteArray &name);
    // The namespace and the file the calling thread is filling.
    void SetCurrentNamespace(const QByteArray &name);
    const QByteArray &CurrentNamespace() const;
    void ApplyNamespace(TCodeItem *item) const
    {
        item->Namespace = TCodeNamespaceRef(CurrentNamespace());
    }
    void SetCurrentFile(TCodeFileContainer *file);
    TCodeFileContainer *CurrentFile() const;
    TCodeItem *FindOrAddNamespace(const QByteArray &name);

    TCodeItemRegistry Classes;
    TCodeItemRegistry Interfaces;
    TCodeNamespaceRegistry Namespaces;
    TCodeItemSortedList NamespaceLookup;
    TCodeItemRegistry JsClasses;
    // The items made and not yet freed.
    TSpreadCount ItemCount;
    QByteArrayList NamespaceNames; // sorted, case-sensitive; the interned strings
    // Guards Namespaces: the parse threads fill it while the main thread reads it and frees
    // the items of dropped files. A leaf lock: nothing else is taken while it is held.
    mutable std::mutex RegistryLock;
    // Guards NamespaceNames and NamespaceLookup; taken before RegistryLock, never after.
    std::mutex NamespaceLock;

private:
    void ReleaseItem(TCodeItem *item);
};
