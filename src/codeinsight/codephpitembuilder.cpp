#include "codeinsight/codephpitembuilder.h"

#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeinsightphp.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/codephpbuiltincontainer.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace {

bool IsIdentChar(QChar c)
{
    const ushort u = c.unicode();
    return u >= 127 || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || u == '_'
           || (u >= 'a' && u <= 'z');
}

// What the caret stands in.
struct Scope
{
    TCodeItem *Class = nullptr;
    TCodePhpContainer *Function = nullptr;
};

Scope ScopeAt(TCodeFileContainer *file, int x, int y)
{
    Scope scope;
    if (!file || !file->Php)
        return scope;
    for (TCodePhpContainer *c : file->Php->GetContainerStack(x, y)) {
        if (auto *object = dynamic_cast<TCodePhpObjectContainer *>(c))
            scope.Class = object->OwnerItem;
        else if (dynamic_cast<TCodePhpFunctionContainer *>(c))
            scope.Function = c;
    }
    return scope;
}

// The listed items, one per name where names must be unique.
class Collector
{
public:
    explicit Collector(QList<TCodeItem *> &items,
                       std::vector<std::unique_ptr<TCodeItem>> *made = nullptr)
        : Items(items)
        , Made(made)
    {
    }
    // A method of a trait as a "use" renames it or changes its visibility: a copy that
    // lives as long as the list. Null when this list keeps none.
    TCodeItem *Rename(const TCodeItem *method, const QByteArray &name, TCodeItemFlags flags)
    {
        if (!Made)
            return nullptr;
        auto item = std::make_unique<TCodeItem>();
        item->Name = name;
        item->Namespace = method->Namespace;
        item->Kind = method->Kind;
        item->Flags = flags;
        item->X = method->X;
        item->Y = method->Y;
        item->DescriptionSize = method->DescriptionSize;
        item->Description = method->Description;
        item->TypeName = method->TypeName;
        item->OwnerFile = method->OwnerFile;
        item->Function = method->Function;
        item->ReturnsRef = method->ReturnsRef;
        Made->push_back(std::move(item));
        return Made->back().get();
    }
    // A class or interface under the name class_alias() gives it: a copy that lives as long
    // as the list. Null when this list keeps none.
    TCodeItem *Alias(const TCodeItem *cls, const QByteArray &name, TCodeNamespaceRef space)
    {
        if (!Made)
            return nullptr;
        auto item = std::make_unique<TCodeItem>();
        item->Name = name;
        item->Namespace = space;
        item->Kind = cls->Kind;
        item->Flags = cls->Flags;
        item->X = cls->X;
        item->Y = cls->Y;
        item->DescriptionSize = cls->DescriptionSize;
        item->Description = cls->Description;
        item->OwnerFile = cls->OwnerFile;
        item->Class = cls->Class;
        Made->push_back(std::move(item));
        return Made->back().get();
    }
    void Add(TCodeItem *item) { Items << item; }
    bool AddUnique(TCodeItem *item)
    {
        // One set a kind, keyed by the shared name itself: no copy an item.
        QSet<QByteArray> &seen = Seen[item->Kind % KindCount];
        const qsizetype before = seen.size();
        seen.insert(item->Name);
        if (seen.size() == before)
            return false;
        Items << item;
        return true;
    }
    void AddList(const TCodeContainerBase *container, int list, bool unique)
    {
        if (!container || list >= container->ListCount())
            return;
        for (TCodeItem *item : container->Items(list)) {
            if (unique)
                AddUnique(item);
            else
                Add(item);
        }
    }

private:
    static constexpr int KindCount = 20;
    QList<TCodeItem *> &Items;
    std::vector<std::unique_ptr<TCodeItem>> *Made;
    QSet<QByteArray> Seen[KindCount];
};

QByteArray LowerFqn(const TCodeItem *cls)
{
    const QByteArray ns = cls->Namespace.bytes();
    const QByteArray space = ns.startsWith('\\') ? ns.mid(1) : ns;
    return (space.isEmpty() ? cls->Name : space + '\\' + cls->Name).toLower();
}

// The classes, interfaces, traits and enumerations of the parsed files and the built-ins,
// by fully qualified name, and the types of names and chains resolved against them.
class Classes
{
public:
    QList<TCodeFileContainer *> Files;
    TCodePhpBuiltInContainer *BuiltIns = nullptr;

    // A fully qualified name, with or without its leading "\".
    TCodeItem *FindFqn(const QByteArray &name) const
    {
        if (!Indexed)
            Index();
        return ByName.value((name.startsWith('\\') ? name.mid(1) : name).toLower(), nullptr);
    }

    // A class name as written in a file at a place; without a file the name stands as it
    // is.
    TCodeItem *Find(const QByteArray &written, const TCodeFileContainer *file, int x, int y) const
    {
        if (written.isEmpty())
            return nullptr;
        if (!file || !file->Php)
            return FindFqn(written);
        return FindFqn(file->Php->ResolveName(written, TCodePhpUse::Class, x, y));
    }

    // A name written in the declaration of item (its file, its place).
    TCodeItem *FindFrom(const QByteArray &written, const TCodeItem *item) const
    {
        return item ? Find(written, item->OwnerFile, item->X, item->Y) : FindFqn(written);
    }

    // A global function as a call names it at a place: the namespaced one first, the
    // global one when PHP falls back to it.
    TCodeItem *FindFunction(const QByteArray &written, const TCodeFileContainer *file, int x,
                            int y) const
    {
        bool global = false;
        const QByteArray fqn =
            file && file->Php
                ? file->Php->ResolveName(written, TCodePhpUse::Function, x, y, &global)
                : written;
        QByteArray space;
        QByteArray name = fqn;
        if (const qsizetype slash = fqn.lastIndexOf('\\'); slash >= 0) {
            space = fqn.left(slash);
            name = fqn.mid(slash + 1);
        }
        TCodeItem *fallback = nullptr;
        auto scan = [&](const TCodeContainerBase *c) -> TCodeItem * {
            if (!c || cplFunctions >= c->ListCount())
                return nullptr;
            for (TCodeItem *f : c->Items(cplFunctions)) {
                if (f->Kind != cikFunction || f->Name.compare(name, Qt::CaseInsensitive) != 0)
                    continue;
                const QByteArray ns = f->Namespace.bytes();
                const QByteArray own = ns.startsWith('\\') ? ns.mid(1) : ns;
                if (own.compare(space, Qt::CaseInsensitive) == 0)
                    return f;
                if (global && f->Namespace.isEmpty() && !fallback)
                    fallback = f;
            }
            return nullptr;
        };
        for (const TCodeFileContainer *f : Files) {
            if (TCodeItem *found = scan(f->Php))
                return found;
        }
        if (TCodeItem *found = scan(BuiltIns))
            return found;
        return fallback;
    }

    static TCodePhpClassContainer *Body(const TCodeItem *cls)
    {
        return cls && cls->Kind == cikClass
                   ? static_cast<TCodePhpClassContainer *>(cls->Class.Members)
                   : nullptr;
    }

    TCodeItem *ParentOf(const TCodeItem *cls) const
    {
        const TCodePhpClassContainer *body = Body(cls);
        return body && !body->ParentName.isEmpty() ? FindFrom(body->ParentName, cls) : nullptr;
    }

private:
    // Built on the first lookup: a project holds thousands of classes.
    void Index() const
    {
        Indexed = true;
        auto add = [this](const TCodeContainerBase *c) {
            if (!c)
                return;
            for (int list : {int(cplClasses), int(cplInterfaces)}) {
                if (list >= c->ListCount())
                    continue;
                for (TCodeItem *item : c->Items(list)) {
                    if (!item->isClassLike())
                        continue;
                    const QByteArray key = LowerFqn(item);
                    if (!ByName.contains(key)) // the current file first, built-ins last
                        ByName.insert(key, item);
                }
            }
        };
        for (const TCodeFileContainer *f : Files)
            add(f->Php);
        add(BuiltIns);
        // The names class_alias() gives, once what they name is known: an alias of an
        // alias waits for a later round.
        QList<const TCodePhpClassAlias *> pending;
        for (const TCodeFileContainer *f : Files) {
            if (f->Php) {
                for (const TCodePhpClassAlias &alias : f->Php->ClassAliases)
                    pending << &alias;
            }
        }
        for (int round = 0; round < 8 && !pending.isEmpty(); ++round) {
            QList<const TCodePhpClassAlias *> later;
            for (const TCodePhpClassAlias *alias : std::as_const(pending)) {
                const QByteArray key = alias->Alias.toLower();
                if (ByName.contains(key))
                    continue; // a declared class of that name wins, as PHP refuses the alias
                if (TCodeItem *target = ByName.value(alias->Original.toLower(), nullptr)) {
                    ByName.insert(key, target);
                    AliasList << TAlias{alias, target};
                } else {
                    later << alias;
                }
            }
            if (later.size() == pending.size())
                break;
            pending = later;
        }
    }

public:
    struct TAlias
    {
        const TCodePhpClassAlias *Alias;
        TCodeItem *Target;
    };
    // The aliases that name a known class or interface.
    const QList<TAlias> &Aliases() const
    {
        if (!Indexed)
            Index();
        return AliasList;
    }

private:
    mutable bool Indexed = false;
    mutable QHash<QByteArray, TCodeItem *> ByName;
    mutable QList<TAlias> AliasList;
};

// Which members of a class a list admits: what code at the caret may reach.
enum TMemberFilter {
    mfAll = 0,             // every item (an interface, a declaration list)
    mfPublicStatic = 1,    // "Name::" from outside the class
    mfOwnStatic = 2,       // "self::" (or the class's own name) inside it
    mfInheritedStatic = 3, // "parent::" (or an ancestor's name) inside a descendant
    mfPublic = 4,          // "$x->" from outside the class
    mfOwn = 5,             // "$this->" inside it
    mfInherited = 6,       // what "$this->" reaches of an ancestor
};

// A member declared without a visibility is public. staticMethods: "::" reaches only the
// static methods (the class is not the caller's own nor one of its ancestors).
bool AdmitsFlags(int filter, uint8_t kind, TCodeItemFlags flags, bool staticMethods = false)
{
    const bool isPrivate = flags & cifPrivate;
    const bool isPublic = !isPrivate && !(flags & cifProtected);
    const bool isStatic = flags & cifStatic;
    // Through "::" a property is a static one and through "->" an instance one; a
    // constant counts as static.
    const bool property = kind == cikVariable;
    const bool valueMember = property || kind == cikConst;
    const bool method = kind == cikFunction;
    switch (filter) {
    case mfPublicStatic:
        return isPublic && isStatic;
    case mfOwnStatic:
        return (!property || isStatic) && !(method && staticMethods && !isStatic);
    case mfInheritedStatic:
        return !isPrivate && (!property || isStatic) && !(method && staticMethods && !isStatic);
    case mfPublic:
        return isPublic && !(valueMember && isStatic);
    case mfOwn:
        return !(valueMember && isStatic);
    case mfInherited:
        return !isPrivate && !(valueMember && isStatic);
    default:
        return true;
    }
}

// Whether one class descends from the other.
bool Related(const Classes &classes, TCodeItem *a, TCodeItem *b);

// What code of a class (Scope; none: code outside every class) reaches of the classes of a
// chain: at each class up the hierarchy, its own members when it is the scope, what it
// shares with a related class, else the public ones; "::" gives static properties and
// constants, and instance methods only on the scope's own class or an ancestor.
struct TReach
{
    TCodeItem *Scope = nullptr;
    bool Static = false;
    bool AllMethods = false;
    int Fixed = -1; // one filter for every class, whatever the scope

    int FilterAt(const Classes &classes, TCodeItem *level) const
    {
        if (Fixed >= 0)
            return Fixed;
        const int visibility = level == Scope ? 2 : Scope && Related(classes, Scope, level) ? 1 : 0;
        if (Static)
            return visibility == 2   ? mfOwnStatic
                   : visibility == 1 ? mfInheritedStatic
                                     : mfPublicStatic;
        return visibility == 2 ? mfOwn : visibility == 1 ? mfInherited : mfPublic;
    }
    static TReach Of(int filter)
    {
        TReach reach;
        reach.Fixed = filter;
        return reach;
    }
};

constexpr TCodeItemFlags VisibilityFlags = cifPublic | cifProtected | cifPrivate;

// The traits a class body uses, with the methods each must leave out ("insteadof") and
// those it renames or gives another visibility ("as").
struct TraitUse
{
    TCodeItem *Trait;
    QList<QByteArray> Hidden;
    QList<TCodePhpObjectContainer::TraitAlias> Aliases;
};

QList<TraitUse> TraitsOf(const Classes &classes, const TCodeItem *cls)
{
    QList<TraitUse> traits;
    if (!cls || !cls->Class.Members)
        return traits;
    const auto *object = dynamic_cast<const TCodePhpObjectContainer *>(cls->Class.Members);
    if (!object || !object->TraitUses)
        return traits;
    const TCodePhpObjectContainer::TTraitUses &uses = *object->TraitUses;
    for (const QByteArray &name : uses.Traits) {
        TCodeItem *trait = classes.FindFrom(name, cls);
        if (!trait)
            continue;
        TraitUse use{trait, {}, {}};
        for (const auto &rule : uses.Exclusions) {
            if (classes.FindFrom(rule.Excluded, cls) == trait)
                use.Hidden << rule.Method.toLower();
        }
        for (const auto &alias : uses.Aliases) {
            if (alias.Trait.isEmpty() || classes.FindFrom(alias.Trait, cls) == trait)
                use.Aliases << alias;
        }
        traits << use;
    }
    return traits;
}

// The method of that name a trait (or a trait it uses) declares.
TCodeItem *TraitMethod(const Classes &classes, const TCodeItem *trait, const QByteArray &name,
                       int depth = 0)
{
    if (!trait || !trait->Class.Members || depth > 16)
        return nullptr;
    for (TCodeItem *f : trait->Class.Members->Items(cplFunctions)) {
        if (f->Name.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    }
    for (const TraitUse &use : TraitsOf(classes, trait)) {
        if (TCodeItem *f = TraitMethod(classes, use.Trait, name, depth + 1))
            return f;
    }
    return nullptr;
}

// Members of cls and its ancestors that the reach admits; a name met in a descendant hides
// the ancestor's. Trait members count as the using class's own (level).
void AddMembers(const Classes &classes, TCodeItem *cls, const TReach &reach, Collector &out,
                QSet<TCodeItem *> &visited, const QList<QByteArray> &hidden = {},
                TCodeItem *level = nullptr)
{
    if (!cls || visited.contains(cls) || visited.size() > 64 || !cls->Class.Members)
        return;
    visited.insert(cls);
    const int filter = reach.FilterAt(classes, level ? level : cls);
    const bool staticMethods = reach.Static && !reach.AllMethods;
    const TCodeContainerBase *members = cls->Class.Members;
    for (TCodeItem *f : members->Items(cplFunctions)) {
        if (!hidden.contains(f->Name.toLower()) &&
            AdmitsFlags(filter, f->Kind, f->Flags, staticMethods))
            out.AddUnique(f);
    }
    for (int list : {int(cplVariables), int(cplConstants)}) {
        for (TCodeItem *v : members->Items(list)) {
            if (AdmitsFlags(filter, v->Kind, v->Flags))
                out.AddUnique(v);
        }
    }
    for (const TraitUse &use : TraitsOf(classes, cls)) {
        QList<QByteArray> traitHidden = use.Hidden;
        for (const auto &alias : use.Aliases) {
            TCodeItem *method = TraitMethod(classes, use.Trait, alias.Method);
            if (!method)
                continue;
            const TCodeItemFlags flags =
                alias.Visibility
                    ? TCodeItemFlags((method->Flags & ~VisibilityFlags) | alias.Visibility)
                    : method->Flags;
            // "x as protected" changes x itself; "x as y" adds y beside x.
            if (alias.Alias.isEmpty())
                traitHidden << alias.Method.toLower();
            if (!AdmitsFlags(filter, cikFunction, flags, staticMethods))
                continue;
            if (TCodeItem *renamed =
                    out.Rename(method, alias.Alias.isEmpty() ? method->Name : alias.Alias, flags))
                out.AddUnique(renamed);
        }
        AddMembers(classes, use.Trait, reach, out, visited, traitHidden, level ? level : cls);
    }
    if (cls->Kind == cikClass)
        AddMembers(classes, classes.ParentOf(cls), reach, out, visited);
    const auto *object = static_cast<const TCodePhpObjectContainer *>(members);
    if (object->Heritage) {
        for (const QString &name : *object->Heritage)
            AddMembers(classes, classes.FindFrom(name.toUtf8(), cls), reach, out, visited);
    }
}

// Whether derived is cls or descends from it.
bool DescendsFrom(const Classes &classes, TCodeItem *derived, TCodeItem *cls)
{
    for (int depth = 0; derived && depth < 64; ++depth) {
        if (derived == cls)
            return true;
        derived = classes.ParentOf(derived);
    }
    return false;
}

bool Related(const Classes &classes, TCodeItem *a, TCodeItem *b)
{
    return DescendsFrom(classes, a, b) || DescendsFrom(classes, b, a);
}

// Every item of that name a variable of a scope holds, parameters first.
QList<TCodeItem *> VariablesNamed(const TCodeContainerBase *container, const QByteArray &name)
{
    QList<TCodeItem *> found;
    if (!container)
        return found;
    for (int list : {int(cplParams), int(cplVariables)}) {
        if (list >= container->ListCount())
            continue;
        for (TCodeItem *v : container->Items(list)) {
            if (v->Name == name)
                found << v;
        }
    }
    return found;
}

// One link of a chain: a name and how it is used.
struct Link
{
    QByteArray Name;     // "$" in front of a variable
    bool Static = false; // reached through "::"
    bool Call = false;   // followed by "(...)"
    int Indexes = 0;     // "[...]" after it
    bool Made = false;   // the class of "new": its value is an instance
};

// The parts of text split at sep outside "<...>" and "(...)".
QList<QByteArray> SplitTopLevel(const QByteArray &text, char sep)
{
    QList<QByteArray> parts;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '<' || c == '(')
            ++depth;
        else if ((c == '>' || c == ')') && depth > 0)
            --depth;
        else if (c == sep && depth == 0) {
            parts << text.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    parts << text.mid(start).trimmed();
    return parts;
}

// The members of a class (its ancestors and traits included) of one name, that a link
// reaches: methods for a call, constants or static properties after "::", properties
// after "->".
TCodeItem *FindMember(const Classes &classes, TCodeItem *cls, const Link &link,
                      QSet<TCodeItem *> &visited)
{
    if (!cls || visited.contains(cls) || visited.size() > 64 || !cls->Class.Members)
        return nullptr;
    visited.insert(cls);
    const TCodeContainerBase *members = cls->Class.Members;
    QByteArray name = link.Name;
    int list = cplVariables;
    if (link.Call) {
        list = cplFunctions;
    } else if (link.Static) {
        list = name.startsWith('$') ? int(cplVariables) : int(cplConstants);
        if (name.startsWith('$'))
            name = name.mid(1);
    }
    if (list < members->ListCount()) {
        for (TCodeItem *m : members->Items(list)) {
            const bool same = list == cplFunctions ? m->Name.compare(name, Qt::CaseInsensitive) == 0
                                                   : m->Name == name;
            if (same)
                return m;
        }
    }
    for (const TraitUse &use : TraitsOf(classes, cls)) {
        if (!link.Call)
            continue;
        for (const auto &alias : use.Aliases) {
            if (!alias.Alias.isEmpty() && alias.Alias.compare(name, Qt::CaseInsensitive) == 0) {
                if (TCodeItem *m = TraitMethod(classes, use.Trait, alias.Method))
                    return m;
            }
        }
    }
    for (const TraitUse &use : TraitsOf(classes, cls)) {
        if (TCodeItem *m = FindMember(classes, use.Trait, link, visited))
            return m;
    }
    if (TCodeItem *m = FindMember(classes, classes.ParentOf(cls), link, visited))
        return m;
    const auto *object = static_cast<const TCodePhpObjectContainer *>(members);
    if (object->Heritage) {
        for (const QString &h : *object->Heritage) {
            if (TCodeItem *m =
                    FindMember(classes, classes.FindFrom(h.toUtf8(), cls), link, visited))
                return m;
        }
    }
    return nullptr;
}

// Reads "=$a->b()->c" or "Foo::make()[]" into links.
QList<Link> ParseChainText(const QByteArray &text)
{
    QList<Link> links;
    qsizetype i = text.startsWith('=') ? 1 : 0;
    bool staticNext = false;
    while (i < text.size()) {
        qsizetype start = i;
        if (text[i] == '$')
            ++i;
        while (i < text.size() && (isalnum(uchar(text[i])) || text[i] == '_' || text[i] == '\\' ||
                                   uchar(text[i]) >= 0x80))
            ++i;
        if (i == start)
            return {};
        Link link;
        link.Name = text.mid(start, i - start);
        link.Static = staticNext;
        for (;;) {
            if (text.mid(i, 2) == "()") {
                link.Call = true;
                i += 2;
            } else if (text.mid(i, 2) == "[]") {
                ++link.Indexes;
                i += 2;
            } else {
                break;
            }
        }
        links << link;
        if (i >= text.size())
            break;
        if (text.mid(i, 2) == "->")
            staticNext = false;
        else if (text.mid(i, 2) == "::")
            staticNext = true;
        else
            return {};
        i += 2;
    }
    return links;
}

// Where a type is read: the file and place that wrote it, the class "self" means there,
// and the class "static" stands for.
struct TypeContext
{
    const TCodeFileContainer *File = nullptr;
    int X = 0;
    int Y = 0;
    TCodeItem *Self = nullptr;
    TCodeItem *Static = nullptr;
    const TCodeContainerBase *Locals = nullptr; // the function whose variables are seen
};

class ChainResolver
{
public:
    explicit ChainResolver(const Classes &classes)
        : Index(classes)
    {
    }

    // The classes a written type names: every member of a union, "?" and null left out.
    // indexes: how many "[...]" are applied to a value of that type: "Foo[]",
    // "array<int,Foo>" and "list<Foo>" give their elements, a class its offsetGet().
    QList<TCodeItem *> TypeClasses(const QByteArray &type, const TypeContext &at, int depth,
                                   int indexes = 0)
    {
        QList<TCodeItem *> result;
        if (type.isEmpty() || depth > 12)
            return result;
        if (type.startsWith('=')) {
            QList<Link> links = ParseChainText(type);
            if (links.isEmpty())
                return result;
            links.last().Indexes += indexes;
            return Resolve(links, at, depth + 1);
        }
        auto add = [&](const QList<TCodeItem *> &found) {
            for (TCodeItem *cls : found) {
                if (cls && !result.contains(cls))
                    result << cls;
            }
        };
        if (indexes > 0) {
            for (QByteArray part : SplitTopLevel(type, '|')) {
                while (part.startsWith('?') || part.startsWith('('))
                    part = part.mid(1).trimmed();
                while (part.endsWith(')'))
                    part.chop(1);
                if (part.endsWith("[]")) {
                    add(TypeClasses(part.chopped(2), at, depth + 1, indexes - 1));
                } else if (const qsizetype open = part.indexOf('<');
                           open > 0 && part.endsWith('>')) {
                    const QList<QByteArray> args =
                        SplitTopLevel(part.mid(open + 1, part.size() - open - 2), ',');
                    add(TypeClasses(args.last(), at, depth + 1, indexes - 1));
                } else {
                    // An object read like an array: what its offsetGet() returns.
                    Link offsetGet;
                    offsetGet.Name = "offsetGet";
                    offsetGet.Call = true;
                    for (TCodeItem *cls : TypeClasses(part, at, depth + 1)) {
                        QSet<TCodeItem *> visited;
                        if (TCodeItem *m = FindMember(Index, cls, offsetGet, visited))
                            add(TypeClasses(m->TypeName, ContextOf(m, cls), depth + 1,
                                            indexes - 1));
                    }
                }
            }
            return result;
        }
        for (QByteArray part : SplitTopLevel(type, '|')) {
            // "Collection<Foo>": the class itself.
            if (const qsizetype open = part.indexOf('<'); open > 0)
                part.truncate(open);
            for (char &c : part) {
                if (c == '(' || c == ')' || c == '?' || c == '&')
                    c = '|';
            }
            for (const QByteArray &piece : part.split('|')) {
                const QByteArray t = piece.trimmed();
                const QByteArray lower = t.toLower();
                if (t.isEmpty() || t.endsWith("[]"))
                    continue;
                TCodeItem *cls = nullptr;
                if (lower == "self")
                    cls = at.Self;
                else if (lower == "static" || lower == "$this" || lower == "this")
                    cls = at.Static ? at.Static : at.Self;
                else if (lower == "parent")
                    cls = Index.ParentOf(at.Self);
                else
                    cls = Index.Find(t, at.File, at.X, at.Y);
                if (cls && !result.contains(cls))
                    result << cls;
            }
        }
        return result;
    }

    // The classes of the value a whole chain gives.
    QList<TCodeItem *> Resolve(const QList<Link> &links, const TypeContext &at, int depth = 0)
    {
        QList<TCodeItem *> current;
        if (links.isEmpty() || depth > 12)
            return current;
        const Link &head = links.first();
        const QByteArray lower = head.Name.toLower();
        if (head.Made) {
            current = TypeClasses(head.Name, at, depth);
            if (head.Indexes > 0)
                current = IndexedClasses(current, head.Indexes, depth);
        } else if (lower == "$this") {
            if (at.Static || at.Self)
                current << (at.Static ? at.Static : at.Self);
            if (head.Indexes > 0)
                current = IndexedClasses(current, head.Indexes, depth);
        } else if (head.Name.startsWith('$')) {
            current = VariableClasses(head.Name.mid(1), at, depth, head.Indexes);
        } else if (head.Call) {
            TCodeItem *f = Index.FindFunction(head.Name, at.File, at.X, at.Y);
            if (f)
                current = TypeClasses(f->TypeName, ContextOf(f, nullptr), depth + 1, head.Indexes);
        } else {
            if (head.Indexes > 0)
                return {};
            current = TypeClasses(head.Name, at, depth);
        }
        for (qsizetype i = 1; i < links.size() && !current.isEmpty(); ++i) {
            QList<TCodeItem *> next;
            for (TCodeItem *cls : std::as_const(current)) {
                QSet<TCodeItem *> visited;
                TCodeItem *member = FindMember(Index, cls, links.at(i), visited);
                if (!member)
                    continue;
                QList<TCodeItem *> types;
                if (member->Kind == cikConst && links.at(i).Indexes == 0) {
                    // An enumeration's case is an instance of it.
                    const TCodePhpClassContainer *body = Classes::Body(cls);
                    const TCodeItem *owner =
                        OwnerClassOf(member) ? OwnerClassOf(member)->OwnerItem : nullptr;
                    const auto *ownerBody = owner ? Classes::Body(owner)
                                                  : static_cast<TCodePhpClassContainer *>(nullptr);
                    Q_UNUSED(body);
                    if (ownerBody && ownerBody->TypeKind == TCodePhpClassContainer::TypeEnum)
                        types << const_cast<TCodeItem *>(owner);
                } else if (member->Kind != cikConst) {
                    types = TypeClasses(member->TypeName, ContextOf(member, cls), depth + 1,
                                        links.at(i).Indexes);
                }
                for (TCodeItem *t : std::as_const(types)) {
                    if (!next.contains(t))
                        next << t;
                }
            }
            current = next;
        }
        return current;
    }

    // The context a member's or variable's type is written in; "static" is the class it
    // was reached through.
    TypeContext ContextOf(const TCodeItem *item, TCodeItem *through) const
    {
        TypeContext at;
        at.File = item->OwnerFile;
        at.X = item->X;
        at.Y = item->Y;
        const TCodePhpContainerEx *owner = OwnerClassOf(item);
        if (owner && owner->OwnerItem && owner->OwnerItem->isClassLike())
            at.Self = owner->OwnerItem;
        else if (owner && owner->OwnerItem && owner->OwnerItem->Kind == cikFunction) {
            // A local of a method: its class.
            const TCodePhpContainer *cls = owner->OwnerItem->Function.OwnerClass;
            if (auto *ex = dynamic_cast<const TCodePhpContainerEx *>(cls))
                at.Self = ex->OwnerItem;
            if (owner->Shape() == TCodePhpContainer::FunctionShape)
                static_cast<const TCodePhpFunctionContainer *>(owner)->MakeImplicitLocals();
            at.Locals = owner;
        }
        at.Static = through ? through : at.Self;
        return at;
    }

private:
    // What "[...]" gives on objects of these classes: their offsetGet()'s type.
    QList<TCodeItem *> IndexedClasses(const QList<TCodeItem *> &classes, int indexes, int depth)
    {
        QList<TCodeItem *> result;
        for (TCodeItem *cls : classes) {
            TypeContext at;
            at.File = cls->OwnerFile;
            at.X = cls->X;
            at.Y = cls->Y;
            at.Self = at.Static = cls;
            for (TCodeItem *t : TypeClasses(LowerFqnType(cls), at, depth + 1, indexes)) {
                if (!result.contains(t))
                    result << t;
            }
        }
        return result;
    }
    static QByteArray LowerFqnType(const TCodeItem *cls) { return "\\" + LowerFqn(cls); }

    // The types of a variable at a place: the last assignment before it that names a type,
    // else a parameter's or any typed occurrence.
    QList<TCodeItem *> VariableClasses(const QByteArray &name, const TypeContext &at, int depth,
                                       int indexes = 0)
    {
        const QList<TCodeItem *> found = VariablesNamed(at.Locals, name);
        TCodeItem *best = nullptr;
        TCodeItem *any = nullptr;
        for (TCodeItem *v : found) {
            if (v->TypeName.isEmpty())
                continue;
            if (!any)
                any = v;
            const bool before = v->Y < at.Y || (v->Y == at.Y && v->X < at.X);
            if (before && (!best || v->Y > best->Y || (v->Y == best->Y && v->X > best->X)))
                best = v;
        }
        TCodeItem *v = best ? best : any;
        if (!v)
            return {};
        TypeContext inner = at;
        inner.X = v->X;
        inner.Y = v->Y;
        if (v->TypeName.startsWith('=')) {
            // The value assigned: read where it was written, before the variable itself.
            inner.X = std::max(0, v->X - 1);
        }
        return TypeClasses(v->TypeName, inner, depth + 1, indexes);
    }

    const Classes &Index;
};

// The chain that ends at the end of text with "->" or "::": its links, first name first.
// Empty when what stands before the operator is no chain of names, calls and indexes.
QList<Link> ChainBefore(const QString &text)
{
    QList<Link> links;
    qsizetype end = text.size();
    auto skipBlanks = [&] {
        while (end > 0 && text.at(end - 1).isSpace())
            --end;
    };
    // Moves end before the bracket group that closes at end - 1.
    auto skipGroup = [&](QChar open, QChar close) {
        int depth = 0;
        while (end > 0) {
            const QChar c = text.at(--end);
            if (c == close)
                ++depth;
            else if (c == open && --depth == 0)
                return true;
            else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                while (end > 0 && text.at(end - 1) != c)
                    --end;
                if (end > 0)
                    --end;
            }
        }
        return false;
    };
    bool staticOp = false;
    auto takeOperator = [&]() {
        skipBlanks();
        if (text.mid(end - 2, 2) == QLatin1String("->")) {
            end -= text.mid(end - 3, 3) == QLatin1String("?->") ? 3 : 2;
            staticOp = false;
            return true;
        }
        if (text.mid(end - 2, 2) == QLatin1String("::")) {
            end -= 2;
            staticOp = true;
            return true;
        }
        return false;
    };
    if (!takeOperator())
        return {};
    for (int guard = 0; guard < 64; ++guard) {
        Link link;
        skipBlanks();
        bool grouped = false;
        while (end > 0 &&
               (text.at(end - 1) == QLatin1Char(']') || text.at(end - 1) == QLatin1Char(')'))) {
            const bool call = text.at(end - 1) == QLatin1Char(')');
            const qsizetype close = end;
            if (!skipGroup(call ? QLatin1Char('(') : QLatin1Char('['),
                           call ? QLatin1Char(')') : QLatin1Char(']')))
                return {};
            if (call) {
                // "(new Foo(...))->": the class made stands for the chain's start.
                const QString inner = text.mid(end + 1, close - end - 2).trimmed();
                if (inner.startsWith(QLatin1String("new "), Qt::CaseInsensitive) && !grouped &&
                    link.Indexes == 0) {
                    QString cls = inner.mid(4).trimmed();
                    qsizetype n = 0;
                    while (n < cls.size() &&
                           (IsIdentChar(cls.at(n)) || cls.at(n) == QLatin1Char('\\')))
                        ++n;
                    cls.truncate(n);
                    skipBlanks();
                    if (!cls.isEmpty() && (end == 0 || !IsIdentChar(text.at(end - 1)))) {
                        link.Name = cls.toUtf8();
                        links.prepend(link);
                        return links;
                    }
                }
                link.Call = true;
            } else {
                ++link.Indexes;
            }
            grouped = true;
            skipBlanks();
        }
        qsizetype start = end;
        while (start > 0 &&
               (IsIdentChar(text.at(start - 1)) || text.at(start - 1) == QLatin1Char('\\')))
            --start;
        if (start > 0 && text.at(start - 1) == QLatin1Char('$'))
            --start;
        if (start == end)
            return {};
        link.Name = text.mid(start, end - start).toUtf8();
        end = start;
        links.prepend(link);
        // The operator before a name tells how its link was reached; none: the chain's start.
        if (!takeOperator())
            break;
        links.first().Static = staticOp;
    }
    return links;
}

// The links of a chain the token scan built.
QList<Link> LinksOf(const TCodeCompletionStackItem &chain)
{
    QList<Link> links;
    for (int i = 0; i < chain.Count(); ++i) {
        const TCodeCompletionStackItem::TElement &e = chain.Element(i);
        Link link;
        link.Name = e.Name;
        link.Static = i > 0 && chain.Element(i - 1).Kind == cckStatic;
        link.Call = e.Kind == cckCall;
        link.Indexes = (e.Kind == cckIndex ? 1 : 0) + e.MoreIndexes;
        link.Made = e.Made;
        links << link;
    }
    return links;
}

} // namespace

QString TCodePhpItemBuilder::IdentifierBefore(const QString &before)
{
    int start = int(before.size());
    while (start > 0 && IsIdentChar(before.at(start - 1)))
        --start;
    int dollars = 0;
    while (start > 0 && dollars < 2 && before.at(start - 1) == QLatin1Char('$')) {
        --start;
        ++dollars;
    }
    return before.mid(start);
}

QString TCodePhpItemBuilder::NamespacePrefix(const QString &head,
                                             const QByteArray &fileNamespace)
{
    int start = int(head.size());
    while (start > 0) {
        const QChar c = head.at(start - 1);
        if (c.unicode() >= 127 || (!IsIdentChar(c) && c != QLatin1Char('\\')))
            break;
        --start;
    }
    QString run = head.mid(start);
    if (run.isEmpty() || !run.contains(QLatin1Char('\\')))
        return {};
    if (fileNamespace.isEmpty() || run.startsWith(QLatin1Char('\\')))
        return run;
    const QString space = QString::fromUtf8(fileNamespace) + QLatin1Char('\\');
    if (run.startsWith(QLatin1String("namespace\\"), Qt::CaseInsensitive))
        return space + run.mid(10);
    return space + run;
}

namespace {

void SortByName(QList<TCodeItem *> &items)
{
    std::stable_sort(items.begin(), items.end(), [](const TCodeItem *a, const TCodeItem *b) {
        return TCodeInsight::UpperAscii(QString::fromUtf8(a->Name)) <
               TCodeInsight::UpperAscii(QString::fromUtf8(b->Name));
    });
}

bool IsTrait(const TCodeItem *cls)
{
    const TCodePhpClassContainer *body = Classes::Body(cls);
    return body && body->TypeKind == TCodePhpClassContainer::TypeTrait;
}

// The namespaces declared anywhere, by their names as typed without the "\"; with the
// keyword, "namespace" leads them.
void AddNamespaces(TCodeItemManager *items, const TCodePhpBuiltInContainer *builtIns,
                   Collector &out, bool keyword)
{
    if (keyword && builtIns && cplKeywords < builtIns->ListCount()) {
        for (TCodeItem *item : builtIns->Items(cplKeywords)) {
            if (item->Name == "namespace")
                out.AddUnique(item);
        }
    }
    QList<QByteArray> names;
    {
        std::lock_guard registries(items->RegistryLock);
        items->Namespaces.ForEachName([&](const QByteArray &name) {
            const QByteArray bare = name.startsWith('\\') ? name.mid(1) : name;
            if (!bare.isEmpty() && !names.contains(bare))
                names << bare;
        });
    }
    for (const QByteArray &name : std::as_const(names))
        out.AddUnique(items->FindOrAddNamespace(name));
}

// The classes PHP declares ("new" and "extends" take them, not traits or interfaces), or the
// interfaces, of the files and the built-ins, with the names class_alias() gives them.
void AddClassList(const Classes &classes, TCodeItemManager *items, Collector &out, bool interfaces)
{
    const int list = interfaces ? int(cplInterfaces) : int(cplClasses);
    const uint8_t kind = interfaces ? uint8_t(cikInterface) : uint8_t(cikClass);
    auto add = [&](const TCodeContainerBase *c) {
        if (!c || list >= c->ListCount())
            return;
        for (TCodeItem *item : c->Items(list)) {
            if (item->Kind == kind && item->Class.Members && !IsTrait(item))
                out.AddUnique(item);
        }
    };
    for (const TCodeFileContainer *f : classes.Files)
        add(f->Php);
    add(classes.BuiltIns);
    for (const Classes::TAlias &alias : classes.Aliases()) {
        if (alias.Target->Kind != kind || IsTrait(alias.Target))
            continue;
        const QByteArray &fqn = alias.Alias->Alias;
        const qsizetype slash = fqn.lastIndexOf('\\');
        const QByteArray space = slash > 0 ? fqn.left(slash) : QByteArray();
        if (TCodeItem *made = out.Alias(alias.Target, fqn.mid(slash + 1),
                                        TCodeNamespaceRef(items->InternNamespace(space))))
            out.AddUnique(made);
    }
}

// Every class-like item of the files and the built-ins.
template <typename F> void ForEachClass(const Classes &classes, F &&visit)
{
    auto walk = [&](const TCodeContainerBase *c) {
        if (!c)
            return;
        for (int list : {int(cplClasses), int(cplInterfaces)}) {
            if (list >= c->ListCount())
                continue;
            for (TCodeItem *item : c->Items(list)) {
                if (item->isClassLike() && item->Class.Members)
                    visit(item);
            }
        }
    };
    for (const TCodeFileContainer *f : classes.Files)
        walk(f->Php);
    walk(classes.BuiltIns);
}

// The classes of the parsed files, the current file's first (held until released); the
// current file's container.
TCodeFileContainer *ReadClasses(TCodeManager &manager, Classes &classes)
{
    TCodeFileContainer *current = nullptr;
    manager.ReadParsedFiles(
        [&](TCodeManager::TCodeFileRecord &record, bool isCurrent) {
            if (isCurrent) {
                current = record.Container;
                classes.Files.prepend(record.Container);
            } else {
                classes.Files << record.Container;
            }
        },
        true);
    return current;
}

// The class a name written at a place of the current file means; "self", "static" and
// "parent" by the class around that place.
TCodeItem *ClassNamed(const Classes &classes, TCodeFileContainer *current,
                      const QByteArray &written, int x, int y)
{
    const QByteArray lower = written.toLower();
    if (lower == "self" || lower == "static" || lower == "parent") {
        const Scope scope = ScopeAt(current, x, y);
        return lower == "parent" ? classes.ParentOf(scope.Class) : scope.Class;
    }
    return classes.Find(written, current, x, y);
}

// The constructor "new" calls for a class: its own, else the nearest ancestor's.
TCodeItem *ConstructorOf(const Classes &classes, TCodeItem *cls)
{
    QSet<TCodeItem *> seen;
    for (; cls && !seen.contains(cls) && seen.size() < 64; cls = classes.ParentOf(cls)) {
        seen.insert(cls);
        const TCodePhpClassContainer *body = Classes::Body(cls);
        if (!body)
            return nullptr;
        TCodeItem *own = nullptr;
        for (TCodeItem *f : body->Items(cplFunctions)) {
            if (f->Name.compare("__construct", Qt::CaseInsensitive) == 0)
                return f;
            if (!own && f->Name.compare(cls->Name, Qt::CaseInsensitive) == 0 &&
                cls->Namespace.isEmpty())
                own = f; // the old style, named after its class, where no namespace is
        }
        if (own)
            return own;
        // A trait's constructor is the class's own.
        for (const TraitUse &use : TraitsOf(classes, cls)) {
            if (TCodeItem *f = TraitMethod(classes, use.Trait, "__construct"))
                return f;
        }
    }
    return nullptr;
}

} // namespace

void TCodePhpItemBuilder::Fill(const QString &before, int x, int y, int context,
                               const TCodeCompletionStackItem *chain, int keywordContext)
{
    Provider.Clear();
    const QString ident = IdentifierBefore(before);
    const QString head = before.left(before.size() - ident.size());
    const TCodeCompletionOptions options = Provider.Options;
    const bool dedupe = HasOption(options, ccoPhpRemoveDuplicatedVariables);

    // The built-ins first: they are loaded under the parse lock, never inside the list lock.
    TCodePhpBuiltInContainer *builtIns = Manager.PhpBuiltIns();
    Classes classes;
    classes.BuiltIns = builtIns;
    TCodeFileContainer *current = ReadClasses(Manager, classes);
    TCodeItemManager *items = Manager.ItemManager();

    Collector out(Provider.AllItems, &Provider.MadeItems);
    const Scope scope = ScopeAt(current, x, y);
    Provider.Mode = TCodeInsight::ModePhp;
    Provider.DeclarationContext = context;
    auto finish = [&] {
        if (HasOption(options, ccoPhpSortItems))
            SortByName(Provider.AllItems);
        Provider.SetFilter(ident);
    };
    if (context == ctxDocComment || context == ctxSmarty) {
        if (builtIns)
            out.AddList(builtIns, context == ctxDocComment ? cplPhpDocTags : cplSmarty, false);
        // After "@" only a tag may stand; elsewhere a comment names types and functions.
        if (context == ctxDocComment && head.endsWith(QLatin1Char('@'))) {
            finish();
            return;
        }
    }
    // The container whose locals the caret sees: a function's, or the file's.
    const TCodeContainerBase *locals = scope.Function
                                           ? static_cast<TCodeContainerBase *>(scope.Function)
                                       : current ? current->Php
                                                 : nullptr;
    // A namespace qualifier before the name: its child namespaces and the names declared
    // in it.
    const QByteArray fileNamespace =
        current && current->Php ? current->Php->GetNamespaceAt(x, y) : QByteArray();
    const QString prefix = NamespacePrefix(head, fileNamespace);
    const bool qualified = !prefix.isEmpty() && !head.trimmed().endsWith(QLatin1String("->"))
                           && !head.trimmed().endsWith(QLatin1String("::"));
    if (qualified) {
        QString absolute = prefix.startsWith(QLatin1Char('\\')) ? prefix.mid(1) : prefix;
        if (absolute.endsWith(QLatin1Char('\\')))
            absolute.chop(1);
        const QByteArray space = absolute.toUtf8();
        const QByteArray lead = space.isEmpty() ? QByteArray() : space + '\\';
        QList<QByteArray> children;
        {
            std::lock_guard registries(items->RegistryLock);
            items->Namespaces.ForEachName([&](const QByteArray &name) {
                const QByteArray bare = name.startsWith('\\') ? name.mid(1) : name;
                if (bare.startsWith(lead) && bare.size() > lead.size()
                    && !children.contains(bare.mid(lead.size())))
                    children << bare.mid(lead.size());
            });
        }
        for (const QByteArray &child : std::as_const(children))
            out.AddUnique(items->FindOrAddNamespace(child));
        for (const TCodeFileContainer *file : std::as_const(classes.Files)) {
            if (!file->Php)
                continue;
            for (int list : {int(cplClasses), int(cplInterfaces), int(cplFunctions),
                             int(cplConstants)}) {
                if (list >= file->Php->ListCount())
                    continue;
                for (TCodeItem *item : file->Php->Items(list)) {
                    if (item->Namespace == space)
                        out.AddUnique(item);
                }
            }
        }
        for (const Classes::TAlias &alias : classes.Aliases()) {
            const QByteArray &fqn = alias.Alias->Alias;
            const qsizetype slash = fqn.lastIndexOf('\\');
            if ((slash > 0 ? fqn.left(slash) : QByteArray()) != space)
                continue;
            if (TCodeItem *made = out.Alias(alias.Target, fqn.mid(slash + 1),
                                            TCodeNamespaceRef(items->InternNamespace(space))))
                out.AddUnique(made);
        }
        if (space.isEmpty() && builtIns) {
            out.AddList(builtIns, cplClasses, true);
            out.AddList(builtIns, cplInterfaces, true);
            out.AddList(builtIns, cplFunctions, true);
            out.AddList(builtIns, cplConstants, true);
        }
        finish();
        return;
    }
    // A keyword before the name says what may stand there.
    switch (keywordContext) {
    case TCodeInsightPhp::kcGlobal:
        // The variables of the files' top levels.
        for (const TCodeFileContainer *file : std::as_const(classes.Files))
            out.AddList(file->Php, cplVariables, true);
        finish();
        return;
    case TCodeInsightPhp::kcNew:
        AddNamespaces(items, builtIns, out, true);
        AddClassList(classes, items, out, false);
        // "new $class".
        out.AddList(locals, cplParams, dedupe);
        out.AddList(locals, cplVariables, dedupe);
        finish();
        return;
    case TCodeInsightPhp::kcExtends:
        AddNamespaces(items, builtIns, out, true);
        AddClassList(classes, items, out, false);
        finish();
        return;
    case TCodeInsightPhp::kcInstanceof:
        // A class or an interface; a variable holding an object or a class name.
        AddNamespaces(items, builtIns, out, true);
        AddClassList(classes, items, out, false);
        AddClassList(classes, items, out, true);
        out.AddList(locals, cplParams, dedupe);
        out.AddList(locals, cplVariables, dedupe);
        finish();
        return;
    case TCodeInsightPhp::kcImplements:
    case TCodeInsightPhp::kcInterfaceExtends:
        AddClassList(classes, items, out, true);
        finish();
        return;
    default:
        break;
    }
    QString trimmed = head;
    while (trimmed.endsWith(QLatin1Char(' ')) || trimmed.endsWith(QLatin1Char('\t')))
        trimmed.chop(1);
    const bool member = chain ? chain->Access == 1 : trimmed.endsWith(QLatin1String("->"));
    const bool staticAccess = chain ? chain->Access == 2 : trimmed.endsWith(QLatin1String("::"));
    if (member || staticAccess) {
        Provider.Mode = member ? TCodeInsight::ModePhpMember : TCodeInsight::ModePhpStatic;
        const QList<Link> links = chain ? LinksOf(*chain) : ChainBefore(trimmed);
        // The classes the chain gives, and what the caret's code may reach of them.
        QList<TCodeItem *> targets;
        TReach reach;
        reach.Scope = scope.Class;
        reach.Static = staticAccess;
        const QByteArray lower = links.size() == 1 && !links.first().Call && !links.first().Made &&
                                         links.first().Indexes == 0
                                     ? links.first().Name.toLower()
                                     : QByteArray();
        if (lower == "$this" || lower == "self" || lower == "static") {
            if (scope.Class)
                targets << scope.Class;
        } else if (lower == "parent") {
            if (TCodeItem *parent = classes.ParentOf(scope.Class))
                targets << parent;
        } else if (!links.isEmpty()) {
            ChainResolver resolver(classes);
            TypeContext at;
            at.File = current;
            at.X = x;
            at.Y = y;
            at.Self = scope.Class;
            at.Static = scope.Class;
            at.Locals = locals;
            targets = resolver.Resolve(links, at);
            if (targets.isEmpty() && links.size() > 1) {
                // The type of the chain is not known: a member of that name in any class
                // may tell it.
                const Link &last = links.last();
                const QByteArray plain = last.Name.startsWith('$') ? last.Name.mid(1) : last.Name;
                ForEachClass(classes, [&](TCodeItem *cls) {
                    const TCodeContainerBase *body = cls->Class.Members;
                    const QList<int> lists = last.Call ? QList<int>{cplFunctions}
                                                       : QList<int>{cplVariables, cplConstants};
                    for (int list : lists) {
                        for (TCodeItem *m : body->Items(list)) {
                            const bool same =
                                list == cplFunctions
                                    ? m->Name.compare(last.Name, Qt::CaseInsensitive) == 0
                                    : m->Name == plain;
                            if (!same || m->TypeName.isEmpty())
                                continue;
                            for (TCodeItem *t : resolver.TypeClasses(
                                     m->TypeName, resolver.ContextOf(m, cls), 1, last.Indexes)) {
                                if (!targets.contains(t))
                                    targets << t;
                            }
                        }
                    }
                });
                reach = TReach::Of(staticAccess ? mfPublicStatic : mfPublic);
            }
        }
        if (targets.isEmpty()) {
            // Nothing tells the class: the members of every class.
            const TReach any = TReach::Of(staticAccess ? mfPublicStatic : mfPublic);
            ForEachClass(classes, [&](TCodeItem *cls) {
                QSet<TCodeItem *> visited;
                AddMembers(classes, cls, any, out, visited);
            });
        }
        for (TCodeItem *cls : std::as_const(targets)) {
            // "::" on the caller's own class or an ancestor reaches its instance methods too.
            TReach at = reach;
            at.AllMethods = scope.Class && DescendsFrom(classes, scope.Class, cls);
            QSet<TCodeItem *> visited;
            AddMembers(classes, cls, at, out, visited);
        }
        finish();
        return;
    }
    if (!ident.startsWith(QLatin1Char('$')))
        AddNamespaces(items, builtIns, out, false);
    if (scope.Class && !scope.Function) {
        // A class or interface body: what may be declared here, the methods of its
        // ancestors to implement or override among them.
        if (context == ctxCode)
            Provider.DeclarationContext = scope.Class->Kind == cikInterface ? 4 : 3;
        QList<TCodeItem *> inherited;
        Collector methods(inherited);
        QSet<TCodeItem *> visited{scope.Class};
        const auto *object =
            static_cast<const TCodePhpObjectContainer *>(scope.Class->Class.Members);
        QList<TCodeItem *> ancestors;
        if (TCodeItem *parent = classes.ParentOf(scope.Class))
            ancestors << parent;
        if (object && object->Heritage) {
            for (const QString &name : *object->Heritage)
                ancestors << classes.FindFrom(name.toUtf8(), scope.Class);
        }
        for (TCodeItem *ancestor : ancestors)
            AddMembers(classes, ancestor, TReach::Of(mfInheritedStatic), methods, visited);
        for (TCodeItem *item : std::as_const(inherited)) {
            if (item->Kind == cikFunction)
                out.AddUnique(item);
        }
        if (builtIns) {
            out.AddList(builtIns, cplMagicMethods, true);
            // An interface declares public methods and constants only, nothing abstract
            // (all of it is), no properties.
            const bool interface = scope.Class->Kind == cikInterface;
            for (TCodeItem *word : builtIns->Items(cplClassKeywords)) {
                const QByteArray &w = word->Name;
                if (!interface ||
                    (w != "abstract" && w != "private" && w != "protected" && w != "var"))
                    out.AddUnique(word);
            }
        }
        finish();
        return;
    }
    // Plain code: the names in scope.
    const bool variables = ident.isEmpty() || ident.startsWith(QLatin1Char('$'));
    const bool others = !ident.startsWith(QLatin1Char('$'));
    auto addDeclared = [&](const TCodeContainerBase *c) {
        out.AddList(c, cplFunctions, true);
        out.AddList(c, cplConstants, true);
        out.AddList(c, cplClasses, true);
        out.AddList(c, cplInterfaces, true);
    };
    if (scope.Function || scope.Class) {
        // A function or method sees its own locals; of the files, no variables.
        if (variables) {
            out.AddList(locals, cplParams, dedupe);
            out.AddList(locals, cplVariables, dedupe);
        }
        if (others) {
            addDeclared(locals);
            for (const TCodeFileContainer *file : std::as_const(classes.Files))
                addDeclared(file->Php);
        }
    } else {
        for (const TCodeFileContainer *file : std::as_const(classes.Files)) {
            if (variables)
                out.AddList(file->Php, cplVariables, dedupe);
            if (others)
                addDeclared(file->Php);
        }
    }
    if (others) {
        for (const Classes::TAlias &alias : classes.Aliases()) {
            const QByteArray &fqn = alias.Alias->Alias;
            const qsizetype slash = fqn.lastIndexOf('\\');
            if (TCodeItem *made = out.Alias(alias.Target, fqn.mid(slash + 1),
                                            TCodeNamespaceRef(items->InternNamespace(
                                                slash > 0 ? fqn.left(slash) : QByteArray()))))
                out.AddUnique(made);
        }
    }
    if (builtIns) {
        if (variables) {
            out.AddList(builtIns, cplSuperGlobals, dedupe);
            if (!scope.Function)
                out.AddList(builtIns, cplVariables, dedupe);
        }
        if (others) {
            out.AddList(builtIns, cplFunctions, true);
            out.AddList(builtIns, cplClasses, true);
            out.AddList(builtIns, cplInterfaces, true);
            if (HasOption(options, ccoPhpUseBuildinConstants))
                out.AddList(builtIns, cplConstants, true);
            if (HasOption(options, ccoPhpUseKeywords))
                out.AddList(builtIns, cplKeywords, true);
        }
    }
    finish();
}

void TCodePhpItemBuilder::FindFunctions(const QString &before, int x, int y,
                                        const QByteArray &name,
                                        const TCodeCompletionStackItem *chain)
{
    Provider.Clear();
    if (name.isEmpty())
        return;
    if (chain && (chain->Flags() & ccfNew) && chain->Count() == 0) {
        // "new Name(": the constructor the class has or inherits.
        Classes classes;
        classes.BuiltIns = Manager.PhpBuiltIns();
        TCodeFileContainer *current = ReadClasses(Manager, classes);
        if (TCodeItem *constructor =
                ConstructorOf(classes, ClassNamed(classes, current, name, x, y))) {
            Provider.AllItems << constructor;
            Provider.FilteredItems << constructor;
        }
        return;
    }
    Fill(before + QString::fromUtf8(name), x, y, ctxCode, chain);
    QList<TCodeItem *> matches;
    for (TCodeItem *item : std::as_const(Provider.AllItems)) {
        if (item->Kind == cikFunction && item->Name.compare(name, Qt::CaseInsensitive) == 0)
            matches << item;
    }
    // A renamed trait method stays with the list.
    std::vector<std::unique_ptr<TCodeItem>> made = std::move(Provider.MadeItems);
    Provider.Clear();
    Provider.MadeItems = std::move(made);
    Provider.AllItems = matches;
    Provider.FilteredItems = matches;
}

void TCodePhpItemBuilder::FindCalled(TCodeCompletionStackItem &call, const QString &head, int x,
                                     int y)
{
    Provider.Clear();
    if (call.Count() == 0)
        return;
    QString text = head;
    while (text.endsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char('\t')))
        text.chop(1);
    const QString name = IdentifierBefore(text);
    // What stands before the called name: the chain with the name taken off, reached as the
    // name was.
    const uint8_t reached = call.Element(call.Count() - 1).Reached;
    const QByteArray called = call.PopName();
    call.Access = reached;
    // After "new" the name is the class, whose constructor the call runs.
    const bool made = (call.Flags() & ccfNew) && call.Count() == 0;
    FindFunctions(text.left(text.size() - name.size()), x, y, made ? called : name.toUtf8(), &call);
}

TCodeItem *TCodePhpItemBuilder::ResolveClass(TCodeManager &manager, const QByteArray &written,
                                             int x, int y, bool absolute)
{
    Classes classes;
    classes.BuiltIns = manager.PhpBuiltIns();
    TCodeFileContainer *current = ReadClasses(manager, classes);
    if (absolute)
        return classes.FindFqn(written);
    return ClassNamed(classes, current, written, x, y);
}
