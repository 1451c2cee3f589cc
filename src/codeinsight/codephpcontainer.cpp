#include "codeinsight/codephpcontainer.h"

#include "codeinsight/codeitem.h"
#include "codeinsight/codeitemmanager.h"

TCodePhpContainer::TCodePhpContainer(TCodeItemManager *manager, int listCount)
    : TCodeContainerBase(manager, listCount)
{
}

void TCodePhpContainer::Pack()
{
    TCodeContainerBase::Pack();
    // Functions are inserted one by one; their Next links constructors, not same names.
    for (TCodeItem *item : Items(cplFunctions)) {
        if (item->Kind == cikFunction && item->Function.Locals)
            item->Function.Locals->Pack();
    }
    for (int index : {int(cplInterfaces), int(cplClasses)}) {
        for (TCodeItem *item : Items(index)) {
            for (TCodeItem *c = item; c; c = c->Next) {
                if (c->isClassLike() && c->Class.Members)
                    c->Class.Members->Pack();
            }
        }
    }
}

TCodeItem *TCodePhpContainer::AddFunction(const QByteArray &name)
{
    return Manager->AllocItem(name, cikFunction, false, NeedList(cplFunctions));
}

TCodeItem *TCodePhpContainer::AddVariable(const QByteArray &name)
{
    return Manager->AllocItem(name, cikVariable, true, NeedList(cplVariables));
}

TCodeItem *TCodePhpContainer::AddConstant(const QByteArray &name)
{
    return Manager->AllocItem(name, cikConst, true, NeedList(cplConstants));
}

TCodeItem *TCodePhpContainer::AddInterface(const QByteArray &name)
{
    return Manager->AllocItem(name, cikInterface, true, NeedList(cplInterfaces));
}

TCodeItem *TCodePhpContainer::AddClass(const QByteArray &name)
{
    return Manager->AllocItem(name, cikClass, false, NeedList(cplClasses));
}

TCodePhpContainerEx::~TCodePhpContainerEx()
{
    TCodePhpContainerEx::Clear();
}

void TCodePhpContainerEx::Clear()
{
    TCodePhpContainer::Clear();
    OwnerItem = nullptr;
}

TCodePhpObjectContainer::~TCodePhpObjectContainer()
{
    TCodePhpObjectContainer::Clear();
    delete Heritage;
}

void TCodePhpObjectContainer::Pack()
{
    TCodePhpContainerEx::Pack();
    if (Heritage && Heritage->isEmpty()) {
        delete Heritage;
        Heritage = nullptr;
    }
}

void TCodePhpObjectContainer::Clear()
{
    TCodePhpContainerEx::Clear();
    if (Heritage)
        Heritage->clear();
}

void TCodePhpObjectContainer::AddHeritage(const QString &name)
{
    if (!Heritage)
        Heritage = new QStringList;
    auto it = std::lower_bound(Heritage->begin(), Heritage->end(), name);
    if (it == Heritage->end() || *it != name)
        Heritage->insert(it, name);
}

void TCodePhpClassContainer::Clear()
{
    TCodePhpObjectContainer::Clear();
    Constructor = nullptr;
    Destructor = nullptr;
}

void TCodePhpClassContainer::AddConstructor(TCodeItem *function)
{
    AppendCodeItemChain(Constructor, function);
}

TCodePhpFileContainer::TCodePhpFileContainer(TCodeItemManager *manager)
    : TCodePhpContainer(manager, 8)
{
}

TCodePhpFileContainer::~TCodePhpFileContainer()
{
    TCodePhpFileContainer::Clear();
}

void TCodePhpFileContainer::Clear()
{
    TCodePhpContainer::Clear();
    Namespaces.clear();
}

TCodeItem *TCodePhpFileContainer::AddInclude(const QByteArray &name)
{
    return Manager->AllocItem(name, cikInclude, true, NeedList(cplIncludes));
}

TCodeItem *TCodePhpFileContainer::AddNamespace(const QByteArray &name, int x, int y)
{
    TCodeItem *item = Manager->AllocItem(name, cikNamespace, true, NeedList(cplNamespaces));
    item->X = x;
    item->Y = y;
    Manager->SetCurrentNamespace(name);
    Namespaces.append({name, x, y});
    return item;
}

void TCodePhpFileContainer::AddGlobalNamespace(int x, int y)
{
    Manager->SetCurrentNamespace(QByteArray());
    Namespaces.append({QByteArray(), x, y});
}

QByteArray TCodePhpFileContainer::GetNamespaceAt(int x, int y) const
{
    QByteArray name;
    for (const TCodePhpNamespace &ns : Namespaces) {
        if (ns.Y < y || (ns.Y == y && ns.X <= x))
            name = ns.Name;
    }
    return name;
}

namespace {
bool strictlyInside(const TCodeContainerBase *c, int x, int y)
{
    const bool afterStart = y > c->StartY || (y == c->StartY && x > c->StartX);
    const bool beforeEnd = y < c->EndY || (y == c->EndY && x < c->EndX);
    return afterStart && beforeEnd;
}

void collectStack(TCodePhpContainer *container, int x, int y, TCodePhpContainerStack &stack)
{
    auto visit = [&](TCodePhpContainer *inner) {
        if (inner && strictlyInside(inner, x, y)) {
            stack.append(inner);
            collectStack(inner, x, y, stack);
        }
    };
    for (int index : {int(cplClasses), int(cplInterfaces)}) {
        for (TCodeItem *item : container->Items(index)) {
            for (TCodeItem *c = item; c; c = c->Next) {
                if (c->isClassLike())
                    visit(static_cast<TCodePhpContainer *>(c->Class.Members));
            }
        }
    }
    for (TCodeItem *item : container->Items(cplFunctions)) {
        if (item->Kind == cikFunction)
            visit(item->Function.Locals);
    }
}
} // namespace

TCodePhpContainerStack TCodePhpFileContainer::GetContainerStack(int x, int y)
{
    TCodePhpContainerStack stack;
    stack.append(this);
    collectStack(this, x, y, stack);
    return stack;
}

const TCodePhpContainerEx *OwnerClassOf(const TCodeItem *item)
{
    const TCodePhpContainer *owner = nullptr;
    if (item->Kind == cikFunction)
        owner = item->Function.OwnerClass;
    else if (item->Kind == cikVariable)
        owner = item->Variable.OwnerClass;
    else if (item->Kind == cikConst)
        owner = item->Const.OwnerClass;
    return dynamic_cast<const TCodePhpContainerEx *>(owner);
}
