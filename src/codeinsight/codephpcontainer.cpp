/*
 * Fills, packs and searches the tree of PHP scopes in which a file holds classes, interfaces and
 * functions, and a class holds its methods. Items enter through the Add methods, which allocate
 * them from the manager into one of the container's numbered lists. Namespace blocks and imports
 * are recorded beside the tree and tied together by block index, so they must be added in source
 * order. Lookups take a place as column x and line y: one path returns the nested containers
 * around it, the other turns a written name into a fully qualified one.
 */
#include "codeinsight/codephpcontainer.h"

#include "codeinsight/codeitem.h"
#include "codeinsight/codeitemmanager.h"

#include <mutex>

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
    // Items of one name can hang off a listed item through Next, so each chain is walked to reach
    // every class body. Their methods are packed in turn by the same virtual call.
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

TCodeItem *TCodePhpContainer::AddClassAlias(const QByteArray &name)
{
    return Manager->AllocItem(name, cikClass, false, NeedList(cplClasses), false);
}

void TCodePhpFunctionContainer::MakeImplicitLocals() const
{
    // Acquire pairs with the release store at the end: a thread that reads true here also sees the
    // finished items, without taking the lock.
    if (ImplicitMade.load(std::memory_order_acquire))
        return;
    // Readers of one file take turns under the code manager's list lock; this lock keeps
    // two that do not from making the items twice.
    static std::mutex making;
    std::lock_guard lock(making);
    // A thread that waited for the lock may find the work done by the one before it; without this
    // second test it would add everything again.
    if (ImplicitMade.load(std::memory_order_relaxed))
        return;
    auto *self = const_cast<TCodePhpFunctionContainer *>(this);
    const TCodeItem *f = OwnerItem;
    auto made = [&](const QByteArray &name, uint8_t kind, int list, const QByteArray &type, int x,
                    int y) {
        // Class names go through AddClassAlias, which picks the class list itself; list matters
        // for the variables only.
        TCodeItem *item = kind == cikClass
                              ? self->AddClassAlias(name)
                              : Manager->AllocItem(name, kind, true, self->NeedList(list));
        item->OwnerFile = f->OwnerFile;
        item->TypeName = type;
        item->X = x;
        item->Y = y;
    };
    // A function without a body (abstract, in an interface, given by PHP) has none.
    if (f && f->Kind == cikFunction && StartY > 0) {
        const TCodePhpContainer *owner = f->Function.OwnerClass;
        // The shape test is what makes the static_cast below valid.
        if (owner && owner->Shape() == ClassShape) {
            const auto *cls = static_cast<const TCodePhpClassContainer *>(owner);
            const TCodeItem *clsItem = cls->OwnerItem;
            const int cx = clsItem ? clsItem->X : 0;
            const int cy = clsItem ? clsItem->Y : 0;
            // The names every method repeats share one constant text.
            static const QByteArray selfName = QByteArrayLiteral("self");
            static const QByteArray parentName = QByteArrayLiteral("parent");
            static const QByteArray thisName = QByteArrayLiteral("this");
            // These names carry the place of the class, not of the method, so that the type is
            // later resolved with the namespace and imports in force at the class declaration.
            made(selfName, cikClass, cplClasses, cls->GetOwnerName(), cx, cy);
            if (!cls->ParentName.isEmpty())
                made(parentName, cikClass, cplClasses, cls->ParentName, cx, cy);
            made(thisName, cikVariable, cplParams, cls->GetOwnerName(), cx, cy);
        }
        for (const TCodeItem *p = f->Function.FirstParam; p; p = p->Next)
            made(p->Name, cikVariable, cplParams, p->TypeName, p->X, p->Y);
    }
    // Set last: set any earlier, it would let another reader past the first test to half-filled
    // lists.
    ImplicitMade.store(true, std::memory_order_release);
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
    // Clear still uses Heritage, so the delete has to come after it.
    TCodePhpObjectContainer::Clear();
    delete Heritage;
}

void TCodePhpObjectContainer::Pack()
{
    TCodePhpContainerEx::Pack();
    // An emptied list is given back; AddHeritage makes a new one when needed, and readers have to
    // test for null.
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

TCodePhpObjectContainer::TTraitUses &TCodePhpObjectContainer::NeedTraitUses()
{
    if (!TraitUses)
        TraitUses = std::make_unique<TTraitUses>();
    return *TraitUses;
}

void TCodePhpObjectContainer::AddHeritage(const QString &name)
{
    if (!Heritage)
        Heritage = new QStringList;
    // The binary search needs the sorted order and also keeps it: with A and C present, B lands at
    // C's position and goes in front of it, while a second C is found equal and dropped.
    // Comparison is case-sensitive, and the order written in the source is lost.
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
    Uses.clear();
    ClassAliases.clear();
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
    // The unnamed block gets no item but needs its entry: without it, places after it would still
    // count as part of the block before.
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

int TCodePhpFileContainer::NamespaceBlockAt(int x, int y) const
{
    // Unlike the name alone, the index tells a place before any block (-1) from one in a global
    // block, whose name is also empty.
    int block = -1;
    for (int i = 0; i < Namespaces.size(); ++i) {
        const TCodePhpNamespace &ns = Namespaces.at(i);
        if (ns.Y < y || (ns.Y == y && ns.X <= x))
            block = i;
    }
    return block;
}

void TCodePhpFileContainer::AddUse(uint8_t kind, const QByteArray &name, const QByteArray &alias)
{
    TCodePhpUse use;
    use.Kind = kind;
    use.Name = name.startsWith('\\') ? name.mid(1) : name;
    use.Alias = alias;
    // Without an alias the last part serves: A\B\C is written as C, and a plain Foo as Foo.
    if (use.Alias.isEmpty()) {
        const qsizetype slash = use.Name.lastIndexOf('\\');
        use.Alias = slash >= 0 ? use.Name.mid(slash + 1) : use.Name;
    }
    // An import belongs to the block added most recently, so it must be recorded before the next
    // block is.
    use.Block = int(Namespaces.size()) - 1;
    Uses.append(std::move(use));
}

// Words such as "self" and "parent" get no special treatment and would be prefixed like any name;
// a caller has to handle them first, as ClassNamed does.
QByteArray TCodePhpFileContainer::ResolveName(const QByteArray &written, int kind, int x, int y,
                                              bool *global) const
{
    if (global)
        *global = false;
    QByteArray name = written.trimmed();
    if (name.startsWith('?'))
        name = name.mid(1);
    if (name.startsWith('\\'))
        return name.mid(1);
    const int block = NamespaceBlockAt(x, y);
    QByteArray space = block >= 0 ? Namespaces.at(block).Name : QByteArray();
    if (space.startsWith('\\'))
        space = space.mid(1);
    const QByteArray lead = space.isEmpty() ? QByteArray() : space + '\\';
    // The prefix is 10 characters long; the size test demands something after it.
    if (name.size() > 10 && name.left(10).compare("namespace\\", Qt::CaseInsensitive) == 0)
        return lead + name.mid(10);
    const qsizetype slash = name.indexOf('\\');
    const QByteArray first = slash >= 0 ? name.left(slash) : name;
    // A qualified name goes through the class imports whatever it names; a plain one
    // through the imports of its own kind. Class names ignore case, others keep it for
    // constants.
    const int importKind = slash >= 0 ? int(TCodePhpUse::Class) : kind;
    for (const TCodePhpUse &use : Uses) {
        // An import holds only in its own block, so the same alias may mean different things in
        // two blocks of one file.
        if (use.Block != block || use.Kind != importKind)
            continue;
        const bool same = importKind == TCodePhpUse::Const
                              ? use.Alias == first
                              : use.Alias.compare(first, Qt::CaseInsensitive) == 0;
        // With A\B imported as C, the name C\D has first part C and its rest, from the slash on,
        // is \D, which gives A\B\D.
        if (same)
            return slash >= 0 ? use.Name + name.mid(slash) : use.Name;
    }
    // In namespace App an unimported strlen comes back as App\strlen with global set, and
    // FindFunction then accepts the global function if the namespaced one is not found.
    if (global && slash < 0 && kind != TCodePhpUse::Class)
        *global = true;
    return lead + name;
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
            // Appending before descending orders the stack from outermost to innermost; ScopeAt
            // relies on this when later entries replace earlier ones.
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
        if (item->Kind == cikFunction && item->Function.Locals &&
            strictlyInside(item->Function.Locals, x, y)) {
            // Made only for functions around the place, and before the caller can read their
            // lists.
            item->Function.Locals->MakeImplicitLocals();
            visit(item->Function.Locals);
        }
    }
}
} // namespace

TCodePhpContainerStack TCodePhpFileContainer::GetContainerStack(int x, int y)
{
    TCodePhpContainerStack stack;
    // The file goes in without a range test, so the stack is never empty.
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
    // The cast yields null for no owner and also for an owner that is a plain or file container,
    // which has no OwnerItem.
    return dynamic_cast<const TCodePhpContainerEx *>(owner);
}
