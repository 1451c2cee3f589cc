#pragma once

#include "codeinsight/codeitemlist.h"

#include <QByteArrayList>

#include <atomic>
#include <mutex>
#include <unordered_set>

// Items kept by identity: adding and removing one costs the same however many the project
// holds, since a reparse of a large file frees and adds every one of its classes.
class TCodeItemRegistry
{
public:
    void Add(TCodeItem *item) { Items.insert(item); }
    void Remove(TCodeItem *item) { Items.erase(item); }
    int count() const { return int(Items.size()); }

private:
    std::unordered_set<TCodeItem *> Items;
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

    TCodeItem *AllocItem(const QByteArray &name, uint8_t kind, bool chained,
                         TCodeItemSortedList *list);
    void FreeItem(TCodeItem *item);
    void FreeItems(TCodeItemList *list);
    QByteArray InternNamespace(const QByteArray &name);
    // The namespace and the file the calling thread is filling.
    void SetCurrentNamespace(const QByteArray &name);
    const QByteArray &CurrentNamespace() const;
    void ApplyNamespace(TCodeItem *item) const { item->Namespace = CurrentNamespace(); }
    void SetCurrentFile(TCodeFileContainer *file);
    TCodeFileContainer *CurrentFile() const;
    TCodeItem *FindOrAddNamespace(const QByteArray &name);

    TCodeItemRegistry Classes;
    TCodeItemRegistry Interfaces;
    TCodeItemSortedList Namespaces;
    TCodeItemSortedList NamespaceLookup;
    TCodeItemRegistry JsClasses;
    std::atomic<int> ItemCount{0};
    QByteArrayList NamespaceNames; // sorted, case-sensitive; the interned strings
    // Guards the registries above (Classes, Interfaces, Namespaces, JsClasses): the parse
    // threads fill them while the main thread reads them and frees the items of dropped
    // files. A leaf lock: nothing else is taken while it is held.
    mutable std::mutex RegistryLock;
    // Guards NamespaceNames and NamespaceLookup; taken before RegistryLock, never after.
    std::mutex NamespaceLock;

private:
    void ReleaseItem(TCodeItem *item);
};
