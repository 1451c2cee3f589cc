/*
 * Finds which JavaScript names can follow the caret and puts them into the provider. Fill and
 * FindFunctions clear the provider and run Build, one for a completion list, the other for the
 * functions of one name. Build resolves the first chain element to type names, and JsList follows
 * these through the built-in classes, element by element, until the last one's members are added.
 * If that yields nothing, the names of the files and the built-ins are offered instead.
 */
#include "codeinsight/codejsitembuilder.h"

#include "codeinsight/codecompletionchain.h"
#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeinsightjs.h"
#include "codeinsight/codejsbuiltincontainer.h"
#include "codeinsight/codemanager.h"

#include <QSet>

namespace {

// One list being built: the items by name (a descendant's member hides its ancestor's),
// the classes listed once, and a chain's names.
class JsList
{
public:
    JsList(TCodeJsBuiltInContainer *builtIns, QList<TCodeItem *> &out,
           const TCodeCompletionStackItem *chain, const QByteArray *name)
        : BuiltIns(builtIns)
        , Out(out)
        , Chain(chain)
        , Name(name)
    {
    }

    TCodeItem *Class(const QByteArray &name) const
    {
        if (!BuiltIns || name.isEmpty())
            return nullptr;
        // Window stands in no class list, so a search there would miss it.
        if (name == "Window")
            return BuiltIns->Window;
        int index = 0;
        TCodeItemSortedList *classes = BuiltIns->GetList(cjlClasses);
        if (classes && classes->Find(name, index))
            return classes->GetItem(index);
        return nullptr;
    }
    static const TCodeJsClassContainer *Body(const TCodeItem *cls)
    {
        // The cast relies on a class item's Members being a TCodeJsClassContainer, so only class
        // items may be passed.
        return cls ? static_cast<const TCodeJsClassContainer *>(cls->Class.Members) : nullptr;
    }
    bool Empty() const { return Out.isEmpty(); }
    int Last() const { return Chain->Count() - 1; }

    // With a name (the hint), only functions of that name; otherwise each name once.
    void Add(TCodeItem *item)
    {
        // Seen is left alone in this mode, so several functions of one name, say a class's and its
        // ancestor's, all reach the hint.
        if (Name) {
            if (item->Kind != cikJsFunction || item->Name != *Name)
                return;
        } else if (Seen.contains(item->Name)) {
            return;
        } else {
            Seen.insert(item->Name);
        }
        Out << item;
    }
    void AddList(const TCodeContainerBase *c, int list)
    {
        // Containers differ in their number of lists: a class body has no cjlClasses, for
        // instance.
        if (!c || list >= c->ListCount())
            return;
        for (TCodeItem *item : c->Items(list))
            Add(item);
    }

    // The members of a class and of its ancestors.
    void AddClassMembers(const QByteArray &className)
    {
        // Visited ends the walk when ancestors form a ring: with A extending B and B extending A,
        // both are added once and the second A stops it. It also spares a class that is reached
        // again by another path.
        for (int depth = 0; depth < 32 && !Visited.contains(className); ++depth) {
            TCodeItem *cls = Class(className);
            if (!cls || !cls->Class.Members)
                return;
            Visited.insert(className);
            // A class's own members go in before the walk moves to the ancestor. Seen keeps the
            // first item of a name, so this order is what makes them hide inherited ones.
            for (int list : {int(cjlVariables), int(cjlFunctions), int(cjlConstants)})
                AddList(cls->Class.Members, list);
            return AddClassMembers(Body(cls)->Extends);
        }
    }
    // Element a of the chain is a value of the class: the members of the element after it,
    // or the class's own when a is the last.
    void AddClassChain(int a, const QByteArray &className, int depth = 0)
    {
        // For "document.body." Last() is 1. If document is typed Document, the call with a = 0
        // looks for "body" in Document and its ancestors, and the type found there comes back with
        // a = 1, whose members are added.
        TCodeItem *cls = Class(className);
        if (!cls || !cls->Class.Members || depth > 32)
            return;
        if (a >= Last()) {
            AddClassMembers(className);
            return;
        }
        for (int list : {int(cjlVariables), int(cjlFunctions), int(cjlConstants)})
            AddChainElement(a + 1, cls->Class.Members->Items(list));
        // Visited is not used here, since a chain may rightly pass one class twice. The depth
        // limit ends a ring of ancestors instead. It starts again at 0 for the next element, but a
        // grows then, so the chain's length bounds the whole.
        AddClassChain(a, Body(cls)->Extends, depth + 1);
    }
    // The items of a list named like element a: the type of each goes on.
    template <typename List> void AddChainElement(int a, const List &items)
    {
        const QByteArray name = Chain->Name(a);
        for (TCodeItem *item : items) {
            if (item->Name != name)
                continue;
            // An item without a type is tried as a class of its own name.
            const QByteArray type = item->TypeName.isEmpty() ? item->Name : item->TypeName;
            AddClassChain(a, type);
        }
    }

    TCodeJsBuiltInContainer *BuiltIns;

private:
    QList<TCodeItem *> &Out;
    const TCodeCompletionStackItem *Chain;
    const QByteArray *Name;
    QSet<QByteArray> Seen;
    QSet<QByteArray> Visited;
};

} // namespace

void TCodeJsItemBuilder::Fill(const TCodeCompletionStackItem *chain, const QString &identifier,
                              int x, int y)
{
    Provider.Clear();
    Provider.Mode = TCodeInsight::ModeJs;
    Build(chain, nullptr, x, y);
    // Narrowing by the typed word comes last, over the complete list.
    Provider.SetFilter(identifier);
}

void TCodeJsItemBuilder::FindFunctions(const TCodeCompletionStackItem *chain,
                                       const QByteArray &name, int x, int y)
{
    Provider.Clear();
    Provider.Mode = TCodeInsight::ModeJs;
    // Without a name the provider stays empty.
    if (!name.isEmpty())
        Build(chain, &name, x, y);
    // The items were already chosen by exact name, so no filter is applied.
    Provider.FilteredItems = Provider.AllItems;
}

void TCodeJsItemBuilder::Build(const TCodeCompletionStackItem *chain, const QByteArray *name, int x,
                               int y)
{
    // Fetched before any visit of the files. JsBuiltIns takes ParseLock, and the parse thread
    // takes ListLock while it holds ParseLock, so asking for it inside ReadParsedFiles, which
    // holds ListLock, could deadlock.
    TCodeJsBuiltInContainer *builtIns = Manager.JsBuiltIns();
    JsList list(builtIns, Provider.AllItems, chain, name);
    TCodeItem *window = builtIns ? builtIns->Window : nullptr;
    const TCodeContainerBase *globals = window ? window->Class.Members : nullptr;
    auto globalItems = [&](int l) {
        QList<TCodeItem *> items;
        if (globals && l < globals->ListCount()) {
            for (TCodeItem *item : globals->Items(l))
                items << item;
        }
        return items;
    };
    // The files' own names, the current file's first.
    auto addFileItems = [&] {
        // The list keeps pointers to these files' items, so the visit marks parsed files as held.
        // They are then not parsed again, and their items not freed, until ReleaseHeldFiles lets
        // them go or a requeue finds the popup closed.
        Manager.ReadParsedFiles(
            [&](TCodeManager::TCodeFileRecord &record, bool isCurrent) {
                const TCodeContainerBase *js = record.Container->Js;
                if (!js)
                    return;
                // Parameters go in before the file's other names and so win over a variable of the
                // same name. The hint looks for functions alone and skips them.
                if (isCurrent && !name && cjlFunctions < js->ListCount()) {
                    // The parameters of the current file's functions.
                    for (const TCodeItem *f : js->Items(cjlFunctions)) {
                        for (TCodeItem *p = f->Function.FirstParam; p; p = p->Next)
                            list.Add(p);
                    }
                }
                for (int l :
                     {int(cjlVariables), int(cjlFunctions), int(cjlConstants), int(cjlClasses)})
                    list.AddList(js, l);
            },
            true);
    };
    auto addBuiltIns = [&] {
        for (int l : {int(cjlVariables), int(cjlFunctions), int(cjlConstants)}) {
            for (TCodeItem *item : globalItems(l))
                list.Add(item);
        }
        if (!builtIns)
            return;
        list.AddList(builtIns, cjlClasses);
        // The type is unknown here, so the members of all built-in classes are offered, after the
        // globals and class names.
        for (TCodeItem *cls : builtIns->Items(cjlClasses)) {
            for (int l : {int(cjlVariables), int(cjlFunctions), int(cjlConstants)})
                list.AddList(cls->Class.Members, l);
        }
        list.AddList(builtIns, cjlReservedWords);
    };
    if (chain && chain->Count() > 0) {
        const TCodeCompletionStackItem::TElement &first = chain->Element(0);
        if (first.Made) {
            // A literal or "new Name": an instance of the class.
            list.AddClassChain(0, first.Name);
        } else if (first.Kind == cckMember) {
            // The first name may be a member of Window or itself the name of a class, so both
            // readings are tried and their results joined.
            list.AddChainElement(0, globalItems(cjlVariables));
            list.AddChainElement(0, globalItems(cjlConstants));
            list.AddClassChain(0, first.Name);
            if (first.Name == "window" || first.Name == "self")
                list.AddClassChain(0, "Window");
            // The types the files' assignments give the name: in the current file the last
            // one before the caret, else any.
            QList<QByteArray> types;
            bool inCurrent = false;
            Manager.ReadParsedFiles(
                [&](TCodeManager::TCodeFileRecord &record, bool isCurrent) {
                    const TCodeContainerBase *js = record.Container->Js;
                    // Once the current file has given a type, the other files no longer count.
                    if (!js || cjlVariables >= js->ListCount() || (inCurrent && !isCurrent))
                        return;
                    const TCodeItem *latest = nullptr;
                    QList<QByteArray> found;
                    // Assignments of one name are chained behind the first.
                    QList<const TCodeItem *> named;
                    for (const TCodeItem *head : js->Items(cjlVariables)) {
                        if (head->Name != first.Name)
                            continue;
                        for (const TCodeItem *v = head; v; v = v->Next)
                            named << v;
                    }
                    for (const TCodeItem *v : std::as_const(named)) {
                        // Assignments of unknown type are passed over, so the last one with a type
                        // counts.
                        if (v->TypeName.isEmpty())
                            continue;
                        found << v->TypeName;
                        const bool earlier = v->Y < y || (v->Y == y && v->X < x);
                        if (isCurrent && earlier &&
                            (!latest || v->Y > latest->Y ||
                             (v->Y == latest->Y && v->X > latest->X)))
                            latest = v;
                    }
                    if (isCurrent && !found.isEmpty()) {
                        inCurrent = true;
                        // Assigned, not appended: this drops the types gathered from files visited
                        // before the current one. If no assignment stands before the caret, all
                        // types found in this file are used.
                        types = latest ? QList<QByteArray>{latest->TypeName} : found;
                    } else {
                        types << found;
                    }
                },
                false);
            // Only type names were copied out of the visit, no items, which is why that visit did
            // not need to hold the files.
            for (const QByteArray &type : std::as_const(types))
                list.AddClassChain(0, type);
        } else if (first.Kind == cckCall) {
            // A function's TypeName is its return type, so the chain goes on from what the call
            // gives.
            list.AddChainElement(0, globalItems(cjlFunctions));
        } else if (first.Kind == cckIndex) {
            list.AddChainElement(0, globalItems(cjlVariables));
        }
        // Both callers cleared AllItems, so an empty list means that no reading of the chain led
        // to a member.
        if (list.Empty()) {
            addFileItems();
            addBuiltIns();
        }
    } else {
        // The files' names go in first and hide built-ins of the same name.
        addFileItems();
        // Without a chain, of the built-in members just Window's are offered, since those of other
        // classes need an object before them.
        for (int l : {int(cjlVariables), int(cjlFunctions), int(cjlConstants)}) {
            for (TCodeItem *item : globalItems(l))
                list.Add(item);
        }
        if (builtIns) {
            list.AddList(builtIns, cjlClasses);
            list.AddList(builtIns, cjlReservedWords);
        }
    }
}
