/*
 * Adds named items to the sorted lists of the JavaScript containers. The three member methods
 * differ in list and item kind and share AddReplacing, while AddClass can hand back an existing
 * class instead. Returned items stay in their list, so callers fill them in place.
 */
#include "codeinsight/codejscontainer.h"

#include "codeinsight/codeitemmanager.h"

TCodeItem *TCodeJsContainerBase::AddReplacing(int list, const QByteArray &name, uint8_t kind,
                                              bool replace)
{
    TCodeItemSortedList *items = NeedList(list);
    // Reserve the name check before freeing so that an empty name frees nothing.
    TCodeItem *item = Manager->AllocItem(name, kind, false, nullptr);
    if (replace) {
        int index;
        if (items->Find(name, index)) {
            TCodeItem *old = items->GetItem(index);
            // Taken out of the list before it is freed, so that the list holds no dead pointer.
            // Pointers to the old item kept elsewhere are invalid from here on.
            items->Delete(index);
            Manager->FreeItem(old);
        }
    }
    items->InsertSorted(item);
    return item;
}

TCodeItem *TCodeJsContainerBase::AddVariable(const QByteArray &name, bool replace)
{
    return AddReplacing(cjlVariables, name, cikJsVariable, replace);
}

TCodeItem *TCodeJsContainerBase::AddFunction(const QByteArray &name, bool replace)
{
    return AddReplacing(cjlFunctions, name, cikJsFunction, replace);
}

TCodeItem *TCodeJsContainerBase::AddConstant(const QByteArray &name, bool replace)
{
    return AddReplacing(cjlConstants, name, cikJsConst, replace);
}

TCodeItem *TCodeJsContainer::AddClass(const QByteArray &name, bool reuse)
{
    TCodeItemSortedList *classes = NeedList(cjlClasses);
    if (reuse) {
        int index;
        if (classes->Find(name, index))
            return classes->GetItem(index);
    }
    // Without reuse a new class is allocated even when the name is already there.
    return Manager->AllocItem(name, cikJsClass, true, classes);
}

TCodeJsClassContainer::~TCodeJsClassContainer()
{
    TCodeJsClassContainer::Clear();
}

void TCodeJsClassContainer::Clear()
{
    TCodeJsContainerBase::Clear();
    // The pointer is just dropped: the owning item is not freed from here.
    OwnerItem = nullptr;
}
