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
#include <mutex>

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
    explicit Collector(QList<TCodeItem *> &items) : Items(items) {}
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
    QSet<QByteArray> Seen[KindCount];
};

class Classes
{
public:
    QList<TCodeFileContainer *> Files;
    TCodePhpBuiltInContainer *BuiltIns = nullptr;

    TCodeItem *Find(const QByteArray &name) const
    {
        QByteArray plain = name.startsWith('\\') ? name.mid(1) : name;
        if (const qsizetype slash = plain.lastIndexOf('\\'); slash >= 0)
            plain = plain.mid(slash + 1);
        if (!Indexed)
            Index();
        return ByName.value(plain.toLower(), nullptr);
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
                    const QByteArray key = item->Name.toLower();
                    if (!ByName.contains(key)) // the current file first, built-ins last
                        ByName.insert(key, item);
                }
            }
        };
        for (const TCodeFileContainer *f : Files)
            add(f->Php);
        add(BuiltIns);
    }

    mutable bool Indexed = false;
    mutable QHash<QByteArray, TCodeItem *> ByName;
};

enum Access { Public = 0, Protected = 1, Private = 2 };

bool Visible(const TCodeItem *member, int access)
{
    if (member->Flags & cifPrivate)
        return access >= Private;
    if (member->Flags & cifProtected)
        return access >= Protected;
    return true;
}

// Members of cls and its ancestors; a name met in a descendant hides the ancestor's.
void AddMembers(const Classes &classes, TCodeItem *cls, int access, bool staticAccess,
                bool allMethods, Collector &out, QSet<TCodeItem *> &visited)
{
    if (!cls || visited.contains(cls) || visited.size() > 64 || !cls->Class.Members)
        return;
    visited.insert(cls);
    const TCodeContainerBase *members = cls->Class.Members;
    for (TCodeItem *f : members->Items(cplFunctions)) {
        const bool isStatic = f->Flags & cifStatic;
        if (Visible(f, access) && (!staticAccess || isStatic || allMethods))
            out.AddUnique(f);
    }
    for (TCodeItem *v : members->Items(cplVariables)) {
        const bool isStatic = v->Flags & cifStatic;
        if (Visible(v, access) && isStatic == staticAccess)
            out.AddUnique(v);
    }
    if (staticAccess) {
        for (TCodeItem *c : members->Items(cplConstants)) {
            if (Visible(c, access))
                out.AddUnique(c);
        }
    }
    // Private members of an ancestor are not reachable from here.
    const int inherited = std::min(access, int(Protected));
    if (cls->Kind == cikClass) {
        const auto *body = static_cast<const TCodePhpClassContainer *>(members);
        if (!body->ParentName.isEmpty())
            AddMembers(classes, classes.Find(body->ParentName), inherited, staticAccess,
                       allMethods, out, visited);
    }
    const auto *object = static_cast<const TCodePhpObjectContainer *>(members);
    if (object->Heritage) {
        for (const QString &name : *object->Heritage)
            AddMembers(classes, classes.Find(name.toUtf8()), inherited, staticAccess,
                       allMethods, out, visited);
    }
}

// Whether derived is cls or descends from it.
bool DescendsFrom(const Classes &classes, TCodeItem *derived, TCodeItem *cls)
{
    for (int depth = 0; derived && depth < 64; ++depth) {
        if (derived == cls)
            return true;
        if (derived->Kind != cikClass || !derived->Class.Members)
            return false;
        const auto *body = static_cast<const TCodePhpClassContainer *>(derived->Class.Members);
        derived = body->ParentName.isEmpty() ? nullptr : classes.Find(body->ParentName);
    }
    return false;
}

TCodeItem *FindVariable(const TCodeContainerBase *container, const QByteArray &name)
{
    if (!container)
        return nullptr;
    for (int list : {int(cplParams), int(cplVariables)}) {
        if (list >= container->ListCount())
            continue;
        for (TCodeItem *v : container->Items(list)) {
            if (v->Name == name)
                return v;
        }
    }
    return nullptr;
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

void TCodePhpItemBuilder::Fill(const QString &before, int x, int y, int context)
{
    Provider.Clear();
    const QString ident = IdentifierBefore(before);
    const QString head = before.left(before.size() - ident.size());
    const TCodeCompletionOptions options = Provider.Options;

    // The built-ins first: they are loaded under the parse lock, never inside the list lock.
    TCodePhpBuiltInContainer *builtIns = Manager.PhpBuiltIns();
    Classes classes;
    classes.BuiltIns = builtIns;
    TCodeFileContainer *current = nullptr;
    Manager.ReadParsedFiles(
        [&](TCodeManager::TCodeFileRecord &record, bool isCurrent) {
            if (isCurrent) {
                current = record.Container;
                classes.Files.prepend(record.Container);
            } else {
                classes.Files << record.Container;
            }
        },
        true);

    Collector out(Provider.AllItems);
    const Scope scope = ScopeAt(current, x, y);
    if (context == ctxDocComment || context == ctxSmarty) {
        if (builtIns)
            out.AddList(builtIns, context == ctxDocComment ? cplPhpDocTags : cplSmarty, false);
    }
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
        TCodeItemManager *items = Manager.ItemManager();
        QList<QByteArray> children;
        {
            std::lock_guard registries(items->RegistryLock);
            for (int i = 0; i < items->Namespaces.count(); ++i) {
                const QByteArray name = items->Namespaces.GetItem(i)->Name;
                const QByteArray bare = name.startsWith('\\') ? name.mid(1) : name;
                if (bare.startsWith(lead) && bare.size() > lead.size()
                    && !children.contains(bare.mid(lead.size())))
                    children << bare.mid(lead.size());
            }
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
        if (space.isEmpty() && builtIns) {
            out.AddList(builtIns, cplClasses, true);
            out.AddList(builtIns, cplInterfaces, true);
            out.AddList(builtIns, cplFunctions, true);
            out.AddList(builtIns, cplConstants, true);
        }
        Provider.Mode = TCodeInsight::ModePhp;
        Provider.DeclarationContext = context;
        if (HasOption(options, ccoPhpSortItems)) {
            std::stable_sort(Provider.AllItems.begin(), Provider.AllItems.end(),
                             [](const TCodeItem *a, const TCodeItem *b) {
                                 return TCodeInsight::UpperAscii(QString::fromUtf8(a->Name))
                                        < TCodeInsight::UpperAscii(QString::fromUtf8(b->Name));
                             });
        }
        Provider.SetFilter(ident);
        return;
    }
    QString trimmed = head;
    while (trimmed.endsWith(QLatin1Char(' ')) || trimmed.endsWith(QLatin1Char('\t')))
        trimmed.chop(1);
    const bool member = trimmed.endsWith(QLatin1String("->"));
    const bool staticAccess = trimmed.endsWith(QLatin1String("::"));
    if (member || staticAccess) {
        Provider.Mode = member ? TCodeInsight::ModePhpMember : TCodeInsight::ModePhpStatic;
        const QString object = IdentifierBefore(trimmed.chopped(2));
        TCodeItem *cls = nullptr;
        bool allMethods = false;
        const QString lower = object.toLower();
        if (lower == QLatin1String("$this") || lower == QLatin1String("self")
            || lower == QLatin1String("static")) {
            cls = scope.Class;
            allMethods = true;
        } else if (lower == QLatin1String("parent")) {
            if (scope.Class && scope.Class->Kind == cikClass) {
                const auto *body =
                    static_cast<const TCodePhpClassContainer *>(scope.Class->Class.Members);
                cls = classes.Find(body->ParentName);
            }
            allMethods = true;
        } else if (object.startsWith(QLatin1Char('$'))) {
            const QByteArray name = object.mid(1).toUtf8();
            TCodeItem *v = FindVariable(scope.Function, name);
            if (!v && current)
                v = FindVariable(current->Php, name);
            if (v && !v->TypeName.isEmpty())
                cls = classes.Find(v->TypeName);
        } else if (!object.isEmpty()) {
            cls = classes.Find(object.toUtf8());
        }
        if (cls) {
            int access = Public;
            if (scope.Class == cls)
                access = Private;
            else if (scope.Class && DescendsFrom(classes, scope.Class, cls))
                access = Protected;
            QSet<TCodeItem *> visited;
            AddMembers(classes, cls, access, staticAccess, allMethods, out, visited);
        }
    } else {
        Provider.Mode = TCodeInsight::ModePhp;
        Provider.DeclarationContext = context;
        if (!ident.startsWith(QLatin1Char('$'))) {
            // The namespaces declared anywhere, by their names as typed without the "\\".
            TCodeItemManager *items = Manager.ItemManager();
            QList<QByteArray> names;
            {
                std::lock_guard registries(items->RegistryLock);
                for (int i = 0; i < items->Namespaces.count(); ++i) {
                    const QByteArray name = items->Namespaces.GetItem(i)->Name;
                    const QByteArray bare = name.startsWith('\\') ? name.mid(1) : name;
                    if (!bare.isEmpty() && !names.contains(bare))
                        names << bare;
                }
            }
            for (const QByteArray &name : std::as_const(names))
                out.AddUnique(items->FindOrAddNamespace(name));
        }
        if (context == ctxCode && scope.Class && !scope.Function) {
            // A class or interface body: the methods of its ancestors may be declared here.
            Provider.DeclarationContext = scope.Class->Kind == cikInterface ? 4 : 3;
            QList<TCodeItem *> inherited;
            Collector methods(inherited);
            QSet<TCodeItem *> visited{scope.Class};
            const auto *object =
                static_cast<const TCodePhpObjectContainer *>(scope.Class->Class.Members);
            QList<QByteArray> ancestors;
            if (scope.Class->Kind == cikClass) {
                const auto *body = static_cast<const TCodePhpClassContainer *>(object);
                if (!body->ParentName.isEmpty())
                    ancestors << body->ParentName;
            }
            if (object && object->Heritage) {
                for (const QString &name : *object->Heritage)
                    ancestors << name.toUtf8();
            }
            for (const QByteArray &name : ancestors)
                AddMembers(classes, classes.Find(name), Protected, false, true, methods, visited);
            for (TCodeItem *item : std::as_const(inherited)) {
                if (item->Kind == cikFunction)
                    out.AddUnique(item);
            }
        }
        const bool dedupe = HasOption(options, ccoPhpRemoveDuplicatedVariables);
        if (ident.isEmpty() || ident.startsWith(QLatin1Char('$'))) {
            if (scope.Function) {
                out.AddList(scope.Function, cplParams, dedupe);
                out.AddList(scope.Function, cplVariables, dedupe);
            } else if (current && current->Php) {
                out.AddList(current->Php, cplVariables, dedupe);
            }
            if (builtIns)
                out.AddList(builtIns, cplSuperGlobals, dedupe);
        }
        if (!ident.startsWith(QLatin1Char('$'))) {
            for (const TCodeFileContainer *file : std::as_const(classes.Files)) {
                if (!file->Php)
                    continue;
                out.AddList(file->Php, cplFunctions, true);
                out.AddList(file->Php, cplClasses, true);
                out.AddList(file->Php, cplInterfaces, true);
                out.AddList(file->Php, cplConstants, true);
            }
            if (builtIns) {
                out.AddList(builtIns, cplFunctions, true);
                out.AddList(builtIns, cplClasses, true);
                out.AddList(builtIns, cplInterfaces, true);
                if (HasOption(options, ccoPhpUseBuildinConstants))
                    out.AddList(builtIns, cplConstants, true);
                if (HasOption(options, ccoPhpUseKeywords))
                    out.AddList(builtIns, cplKeywords, true);
            }
        }
    }
    if (HasOption(options, ccoPhpSortItems)) {
        std::stable_sort(Provider.AllItems.begin(), Provider.AllItems.end(),
                         [](const TCodeItem *a, const TCodeItem *b) {
                             return TCodeInsight::UpperAscii(QString::fromUtf8(a->Name))
                                    < TCodeInsight::UpperAscii(QString::fromUtf8(b->Name));
                         });
    }
    Provider.SetFilter(ident);
}

void TCodePhpItemBuilder::FindFunctions(const QString &before, int x, int y,
                                        const QByteArray &name)
{
    Provider.Clear();
    if (name.isEmpty())
        return;
    Fill(before + QString::fromUtf8(name), x, y);
    QList<TCodeItem *> matches;
    for (TCodeItem *item : std::as_const(Provider.AllItems)) {
        if (item->Kind == cikFunction && item->Name.compare(name, Qt::CaseInsensitive) == 0)
            matches << item;
    }
    Provider.Clear();
    Provider.AllItems = matches;
    Provider.FilteredItems = matches;
}
