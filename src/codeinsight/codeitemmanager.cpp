/*
 * Makes and frees code items together with the bodies they own, and keeps the registries in step
 * with both. A thread sets its current file and then its namespace; AllocItem stamps the file on
 * each new item, while the namespace waits for ApplyNamespace. Freeing runs from FreeItems through
 * FreeItem to ReleaseItem, which comes back to FreeItem for parameters. Namespace names and lookup
 * items are shared by the threads under NamespaceLock, which is taken before RegistryLock.
 */
#include "codeinsight/codeitemmanager.h"

#include "codeinsight/codejscontainer.h"
#include "codeinsight/codephpcontainer.h"

#include <algorithm>

namespace {

// A thread fills one container at a time, whichever manager it belongs to.
thread_local TCodeFileContainer *FillingFile = nullptr;
// Shares the buffer of an interned name, so the pointer ApplyNamespace takes from it outlasts the
// next change of namespace.
thread_local QByteArray FillingNamespace;

} // namespace

std::atomic<int> &TSpreadCount::Slot()
{
    static std::atomic<int> threads{0};
    // A thread keeps one slot number for all counters. The 17th thread gets 16 % 16 = 0 and shares
    // a slot with the first, so the slots must be atomic. One slot may go negative when another
    // thread frees the items; only the sum counts.
    thread_local const int slot = threads.fetch_add(1, std::memory_order_relaxed) % SlotCount;
    return Slots[slot].Value;
}

TCodeItemManager::TCodeItemManager() = default;

void TCodeItemManager::SetCurrentNamespace(const QByteArray &name)
{
    FillingNamespace = InternNamespace(name);
}

const QByteArray &TCodeItemManager::CurrentNamespace() const
{
    return FillingNamespace;
}

void TCodeItemManager::SetCurrentFile(TCodeFileContainer *file)
{
    FillingFile = file;
    // A namespace does not carry over to the next file, so the file must be set before the
    // namespace.
    FillingNamespace.clear();
}

TCodeFileContainer *TCodeItemManager::CurrentFile() const
{
    return FillingFile;
}

TCodeItemManager::~TCodeItemManager()
{
    // Done in the body, while the registries and locks that ReleaseItem uses still exist.
    FreeItems(&NamespaceLookup);
}

TCodeItem *TCodeItemManager::AllocItem(const QByteArray &name, uint8_t kind, bool chained,
                                       TCodeItemSortedList *list, bool withBody)
{
    if (name.isEmpty())
        throw ECodeError(QStringLiteral("Internal error: AllocItem with empty name!"));
    auto *item = new TCodeItem;
    item->Name = name;
    item->Kind = kind;
    item->OwnerFile = FillingFile;
    ++ItemCount;
    // The list is the caller's own container's; only the registries are shared.
    TCodeItemRegistry *registry = nullptr;
    bool isNamespace = false;
    // Without a body the kind is switched as cikNone: nothing is made or registered, and the union
    // stays zeroed by the constructor, so Members reads as null.
    switch (withBody ? kind : uint8_t(cikNone)) {
    case cikFunction: {
        auto *locals = new TCodePhpFunctionContainer(this);
        locals->OwnerItem = item;
        item->Function.Locals = locals;
        break;
    }
    case cikClass: {
        auto *members = new TCodePhpClassContainer(this);
        members->OwnerItem = item;
        item->Class.Members = members;
        registry = &Classes;
        break;
    }
    case cikInterface: {
        auto *members = new TCodePhpInterfaceContainer(this);
        members->OwnerItem = item;
        item->Class.Members = members;
        registry = &Interfaces;
        break;
    }
    case cikNamespace:
        isNamespace = true;
        break;
    case cikJsClass: {
        auto *members = new TCodeJsClassContainer(this);
        members->OwnerItem = item;
        item->Class.Members = members;
        item->TypeName = name;
        registry = &JsClasses;
        break;
    }
    default:
        break;
    }
    if (registry) {
        registry->Add(item);
    } else if (isNamespace) {
        // The lock ends with this block; FindOrAddNamespace takes it again after the call, and a
        // std::mutex cannot be locked twice by one thread.
        std::lock_guard registries(RegistryLock);
        Namespaces.Add(item);
    }
    if (list) {
        // Chained, an item whose name is already listed hangs from the first one; otherwise it
        // gets its own place.
        if (chained)
            list->Add(item);
        else
            list->InsertSorted(item);
    }
    return item;
}

// Releases what one item owns, without following Next.
void TCodeItemManager::ReleaseItem(TCodeItem *item)
{
    --ItemCount;
    // Only a namespace takes the registries' lock: the workers free the locals of every
    // function they read, and a lock per item had them wait on each other.
    const uint8_t kind = item->Kind;
    // A class-like item without Members was never counted, so taking it off would make the
    // registry's count too low.
    const bool registered = kind == cikNamespace || (item->isClassLike() && item->Class.Members);
    if (registered) {
        switch (kind) {
        case cikClass:
            Classes.Remove(item);
            break;
        case cikInterface:
            Interfaces.Remove(item);
            break;
        case cikNamespace: {
            std::lock_guard registries(RegistryLock);
            Namespaces.Remove(item);
            break;
        }
        case cikJsClass:
            JsClasses.Remove(item);
            break;
        default:
            break;
        }
    }
    switch (item->Kind) {
    case cikParam:
        item->setDefaultValue(QByteArray());
        break;
    case cikFunction:
        // One call frees the whole parameter list, as parameters are linked through Next.
        if (item->Function.FirstParam)
            FreeItem(item->Function.FirstParam);
        delete item->Function.Locals;
        break;
    case cikClass:
    case cikInterface:
        delete item->Class.Members;
        break;
    case cikJsFunction:
        if (item->Function.FirstParam)
            FreeItem(item->Function.FirstParam);
        break;
    case cikJsClass:
        delete item->Class.Members;
        break;
    default:
        break;
    }
    FreeCodeItemDescription(item);
}

void TCodeItemManager::FreeItem(TCodeItem *item)
{
    // A same-name chain or a parameter chain goes with its first item. Walk it in a loop:
    // a chain of many thousands of items must not take one stack frame per item.
    while (item) {
        // A function's Next links further constructors, which stand in lists themselves.
        TCodeItem *next = item->Kind == cikFunction ? nullptr : item->Next;
        ReleaseItem(item);
        delete item;
        item = next;
    }
}

void TCodeItemManager::FreeItems(TCodeItemList *list)
{
    // Empties the list even when an exception leaves the loop, so it does not keep pointers to
    // freed items.
    struct ClearOnExit
    {
        TCodeItemList *list;
        ~ClearOnExit() { list->Clear(); }
    } guard{list};
    for (int i = list->count() - 1; i >= 0; --i)
        FreeItem(list->GetItem(i));
}

QByteArray TCodeItemManager::InternNamespace(const QByteArray &name)
{
    std::lock_guard names(NamespaceLock);
    // One leading backslash is dropped, so \App\Models and App\Models give the same name.
    const QByteArray key = name.startsWith('\\') ? name.mid(1) : name;
    auto it = std::lower_bound(
        NamespaceNames.begin(), NamespaceNames.end(), key,
        [](const QByteArray &a, const QByteArray &b) { return CompareCodeNames(a, b) < 0; });
    if (it != NamespaceNames.end() && *it == key)
        return *it;
    // The array copies share one buffer, so its address stays the same when later inserts move the
    // entries.
    NamespaceNames.insert(it, key);
    return key;
}

TCodeItem *TCodeItemManager::FindOrAddNamespace(const QByteArray &name)
{
    std::lock_guard names(NamespaceLock);
    int index;
    if (NamespaceLookup.Find(name, index))
        return NamespaceLookup.GetItem(index);
    TCodeItem *item = AllocItem(name, cikNamespace, true, &NamespaceLookup);
    std::lock_guard registries(RegistryLock);
    // AllocItem registered the item as a namespace block, but it only serves lookups. Taken out
    // again, it does not count as a declaration in ForEachName.
    Namespaces.Remove(item);
    return item;
}
