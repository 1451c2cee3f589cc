#pragma once

#include "codeinsight/codecontainerbase.h"

#include <QStringList>

#include <QList>

// Lists of every PHP container.
enum TCodePhpListIndex {
    cplFunctions = 0,
    cplVariables = 1,
    cplConstants = 2,
    cplInterfaces = 3,
    cplClasses = 4,
    cplParams = 5, // parameters seen as variables, and "this"
    // built-in container
    cplSuperGlobals = 6,
    cplMagicMethods = 7,
    cplPhpDocTags = 8,
    cplSmarty = 9,
    cplKeywords = 10,
    cplClassKeywords = 11,
    // file container
    cplIncludes = 6,
    cplNamespaces = 7,
};

class TCodePhpContainer : public TCodeContainerBase
{
public:
    explicit TCodePhpContainer(TCodeItemManager *manager, int listCount = 6);
    void Pack() override;

    TCodeItem *AddFunction(const QByteArray &name);
    TCodeItem *AddVariable(const QByteArray &name);
    TCodeItem *AddConstant(const QByteArray &name);
    TCodeItem *AddInterface(const QByteArray &name);
    TCodeItem *AddClass(const QByteArray &name);
};

class TCodePhpContainerEx : public TCodePhpContainer
{
public:
    using TCodePhpContainer::TCodePhpContainer;
    ~TCodePhpContainerEx() override;
    void Clear() override;
    QByteArray GetOwnerName() const { return OwnerItem ? OwnerItem->Name : QByteArray(); }

    TCodeItem *OwnerItem = nullptr;
};

class TCodePhpFunctionContainer : public TCodePhpContainerEx
{
public:
    using TCodePhpContainerEx::TCodePhpContainerEx;
};

// A class or interface body; Heritage holds the implemented or extended names.
class TCodePhpObjectContainer : public TCodePhpContainerEx
{
public:
    using TCodePhpContainerEx::TCodePhpContainerEx;
    ~TCodePhpObjectContainer() override;
    void Pack() override;
    void Clear() override;
    void AddHeritage(const QString &name);

    QStringList *Heritage = nullptr; // sorted, no duplicates, created on first use
};

class TCodePhpInterfaceContainer : public TCodePhpObjectContainer
{
public:
    using TCodePhpObjectContainer::TCodePhpObjectContainer;
};

class TCodePhpClassContainer : public TCodePhpObjectContainer
{
public:
    using TCodePhpObjectContainer::TCodePhpObjectContainer;
    void Clear() override;
    // Appends a constructor to the chain (Constructor, Next, Last).
    void AddConstructor(TCodeItem *function);

    QByteArray ParentName;
    uint8_t ClassKind = 0; // 0 plain, 1 abstract, 2 final
    TCodeItem *Constructor = nullptr;
    TCodeItem *Destructor = nullptr;
};

struct TCodePhpNamespace
{
    QByteArray Name;
    int32_t X = 0;
    int32_t Y = 0;
};

using TCodePhpContainerStack = QList<TCodePhpContainer *>;

class TCodePhpFileContainer : public TCodePhpContainer
{
public:
    explicit TCodePhpFileContainer(TCodeItemManager *manager);
    ~TCodePhpFileContainer() override;
    void Clear() override;

    TCodeItem *AddInclude(const QByteArray &name);
    TCodeItem *AddNamespace(const QByteArray &name, int x, int y);
    void AddGlobalNamespace(int x, int y);
    QByteArray GetNamespaceAt(int x, int y) const;
    TCodePhpContainerStack GetContainerStack(int x, int y);

    QList<TCodePhpNamespace> Namespaces;
};

// The class, interface or function a PHP method, property or constant belongs
// to; none for a global item.
const TCodePhpContainerEx *OwnerClassOf(const TCodeItem *item);
