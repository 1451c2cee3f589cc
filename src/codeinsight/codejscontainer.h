/*
 * Declares the containers for JavaScript names, layered by how many lists they need. The base has
 * variables, functions and constants, which is enough for a class body, and TCodeJsContainer adds
 * a list of classes for files and the built-ins. Code that takes a container by its base type must
 * compare a list index with ListCount first.
 */
#pragma once

#include "codeinsight/codecontainerbase.h"

// The values are list indexes and must match the constructors' list counts: three lists reach
// cjlConstants, four reach cjlClasses.
enum TCodeJsListIndex {
    cjlVariables = 0,
    cjlFunctions = 1,
    cjlConstants = 2,
    cjlClasses = 3,
    cjlReservedWords = 4, // built-in container only
};

class TCodeJsContainerBase : public TCodeContainerBase
{
public:
    explicit TCodeJsContainerBase(TCodeItemManager *manager, int listCount = 3)
        : TCodeContainerBase(manager, listCount)
    {
    }
    // With replace, an item of the same name is freed and removed first.
    TCodeItem *AddVariable(const QByteArray &name, bool replace);
    TCodeItem *AddFunction(const QByteArray &name, bool replace);
    TCodeItem *AddConstant(const QByteArray &name, bool replace);

private:
    TCodeItem *AddReplacing(int list, const QByteArray &name, uint8_t kind, bool replace);
};

class TCodeJsContainer : public TCodeJsContainerBase
{
public:
    explicit TCodeJsContainer(TCodeItemManager *manager, int listCount = 4)
        : TCodeJsContainerBase(manager, listCount)
    {
    }
    // With reuse, an existing class of that name is returned.
    TCodeItem *AddClass(const QByteArray &name, bool reuse);
};

class TCodeJsFileContainer : public TCodeJsContainer
{
public:
    using TCodeJsContainer::TCodeJsContainer;
};

class TCodeJsClassContainer : public TCodeJsContainerBase
{
public:
    using TCodeJsContainerBase::TCodeJsContainerBase;
    ~TCodeJsClassContainer() override;
    void Clear() override;
    QByteArray GetName() const { return OwnerItem ? OwnerItem->Name : QByteArray(); }

    // The ancestor's name, not a pointer: it is looked up among the built-in classes when members
    // are listed, and an empty name ends that walk.
    QByteArray Extends;
    TCodeItem *OwnerItem = nullptr;
};
