#pragma once

#include "codeinsight/codeitemlist.h"

#include <QByteArrayList>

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
    void SetCurrentNamespace(const QByteArray &name) { CurrentNamespace = InternNamespace(name); }
    void ApplyNamespace(TCodeItem *item) const { item->Namespace = CurrentNamespace; }
    void SetCurrentFile(TCodeFileContainer *file)
    {
        CurrentFile = file;
        CurrentNamespace.clear();
    }
    TCodeItem *FindOrAddNamespace(const QByteArray &name);

    TCodeItemRegistry Classes;
    TCodeItemRegistry Interfaces;
    TCodeItemSortedList Namespaces;
    TCodeItemSortedList NamespaceLookup;
    TCodeItemRegistry JsClasses;
    QByteArray CurrentNamespace;
    int ItemCount = 0;
    TCodeFileContainer *CurrentFile = nullptr;
    QByteArrayList NamespaceNames; // sorted, case-sensitive; the interned strings
    // Guards the registries above (Classes, Interfaces, Namespaces, JsClasses) and
    // ItemCount: the parse thread fills them while the main thread reads them and frees
    // the items of dropped files. A leaf lock: nothing else is taken while it is held.
    mutable std::mutex RegistryLock;

private:
    void ReleaseItem(TCodeItem *item);
};
