/*
 * Turns the loaded JavaScript definitions into code items for completion. LoadDefinitions walks
 * the root from the reserved words through the root window to the enabled modules, and hands
 * Window and the modules' interfaces to ReadInterface, which fills one class with its members.
 * Type names pass through MapJsTypeName on the way, while the description texts keep the
 * definition's own spelling. A failure ends the walk but keeps the items made so far, with its
 * message in LastError.
 */
#include "codeinsight/codejsbuiltincontainer.h"

#include "codeinsight/codeinsightlogging.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/jsdefinitions.h"

// Asks for five lists, one more than a plain script container has, so that index cjlReservedWords
// exists.
TCodeJsBuiltInContainer::TCodeJsBuiltInContainer(TCodeItemManager *manager)
    : TCodeJsContainer(manager, 5)
{
    // Window is allocated into no list, so a search of the class list does not find it and the
    // destructor has to free it itself.
    Window = Manager->AllocItem("Window", cikJsClass, false, nullptr);
}

TCodeJsBuiltInContainer::~TCodeJsBuiltInContainer()
{
    // The class is named in the call because a destructor does not dispatch to overrides of
    // derived classes.
    TCodeJsBuiltInContainer::Clear();
    Manager->FreeItem(Window);
}

// Matches the exact spelling: "unsigned long" becomes "Number", while a name not listed here, such
// as an interface's, passes unchanged and can be looked up as a class. "void" gives an empty name,
// which TCodeJsItemBuilder takes as no type given and replaces with the item's own name.
QByteArray MapJsTypeName(const QString &type)
{
    if (type == QLatin1String("DOMString"))
        return "String";
    if (type == QLatin1String("int") || type == QLatin1String("long")
        || type == QLatin1String("unsigned long") || type == QLatin1String("unsigned short"))
        return "Number";
    if (type == QLatin1String("bool") || type == QLatin1String("boolean"))
        return "Boolean";
    if (type == QLatin1String("void"))
        return {};
    return type.toUtf8();
}

namespace {
QString leadingDescription(const QString &description)
{
    // The line break belongs to the description, so a member without one starts directly with its
    // "Class:" line.
    return description.isEmpty() ? QString() : description + QStringLiteral("\r\n");
}
} // namespace

// Adds to what the class already holds, so several calls for one class gather their members. Its
// ancestor and description are set anew by each call, and the last call's stand. A read that
// throws leaves the members added before it in place.
void TCodeJsBuiltInContainer::ReadInterface(const TXML_JS_InterfaceType &element, TCodeItem *cls,
                                            bool replace)
{
    auto *members = static_cast<TCodeJsClassContainer *>(cls->Class.Members);
    const QString className = QString::fromUtf8(cls->Name);
    members->Extends = element.Extends().toUtf8();
    SetCodeItemDescription(cls, element.Description());

    const TXML_JS_ConstsType consts = element.Consts();
    for (int i = 0; i < consts.Count(); ++i) {
        const TXML_JS_ConstType c = consts.Item(i);
        TCodeItem *item = members->AddConstant(c.Name().toUtf8(), replace);
        item->TypeName = MapJsTypeName(c.Type());
        // One arg call with all four texts fills the places in a single pass, so a "%1" inside a
        // description or value is not taken for a place. Chained calls would replace it.
        SetCodeItemDescription(item, QStringLiteral("%1Class: %2\r\nType: %3\r\nValue: %4")
                                         .arg(leadingDescription(c.Description()), className,
                                              c.Type(), c.Value()));
    }
    const TXML_JS_AttributesType attributes = element.Attributes();
    for (int i = 0; i < attributes.Count(); ++i) {
        const TXML_JS_AttributeType a = attributes.Item(i);
        const bool readonly = a.Readonly(); // a failure stops before the item exists
        TCodeItem *item = members->AddVariable(a.Name().toUtf8(), replace);
        item->TypeName = MapJsTypeName(a.Type());
        QString text = QStringLiteral("%1Class: %2\r\nType: %3")
                           .arg(leadingDescription(a.Description()), className, a.Type());
        if (readonly)
            text += QStringLiteral("\r\nReadonly");
        SetCodeItemDescription(item, text);
    }
    const TXML_JS_FunctionsType functions = element.Functions();
    for (int i = 0; i < functions.Count(); ++i) {
        const TXML_JS_FunctionType f = functions.Item(i);
        TCodeItem *item = members->AddFunction(f.Name().toUtf8(), replace);
        item->TypeName = MapJsTypeName(f.Returns());
        QString text = QStringLiteral("%1Class: %2\r\nReturns: %3")
                           .arg(leadingDescription(f.Description()), className, f.Returns());
        const TXML_JS_RaisesType raises = f.Raises();
        for (int r = 0; r < raises.Count(); ++r) {
            // The first exception brings the label and later ones a comma: A and B give "Raises:
            // A, B".
            text = r == 0 ? QStringLiteral("%1\r\nRaises: %2").arg(text, raises.Item(r).Name())
                          : QStringLiteral("%1, %2").arg(text, raises.Item(r).Name());
        }
        SetCodeItemDescription(item, text);
        const TXML_JS_ParamsType params = f.Params();
        for (int p = 0; p < params.Count(); ++p) {
            const TXML_JS_ParamType param = params.Item(p);
            // Read before the parameter is allocated: if this throws, no item is left that no
            // function holds.
            const bool optional = param.Optional();
            TCodeItem *pi = Manager->AllocItem(param.Name().toUtf8(), cikParam, false, nullptr);
            pi->Param.OwnerFunction = item;
            // Linked before its type is read, so that a throw there leaves the parameter reachable
            // from its function.
            AppendCodeItemChain(item->Function.FirstParam, pi);
            pi->Param.Optional = optional;
            pi->TypeName = MapJsTypeName(param.Type());
        }
    }
}

bool TCodeJsBuiltInContainer::LoadDefinitions(const TXML_JS_JavascriptType &root, bool replace)
{
    LastError.clear();
    bool ok = true;
    try {
        const TXML_JS_KeywordsType words = root.ReservedWords().Current();
        // The words go straight into their list, without the replace handling that members get.
        for (int i = 0; i < words.Count(); ++i)
            Manager->AllocItem(words.Item(i).Name().toUtf8(), cikKeyword, true,
                               NeedList(cjlReservedWords));
        CreateAllLists();
        // The root's window comes first, so with replace a module's global of the same name takes
        // its place.
        ReadInterface(root.Window(), Window, replace);
        const TXML_JS_ModulesType modules = root.Modules();
        for (int m = 0; m < modules.Count(); ++m) {
            const TXML_JS_ModuleType module = modules.Item(m);
            bool disabled = false;
            // Has its own handler so that a bad flag costs nothing but the flag. Any other
            // ECodeError in a module reaches the outer handler and ends the load, with the modules
            // after it unread.
            try {
                disabled = module.Disabled();
            } catch (const ECodeError &e) {
                // A module whose flag cannot be read stays enabled.
                qCWarning(lcCodeInsight)
                    << "A JavaScript module's disabled flag was passed over:" << e.Message();
                disabled = false;
            }
            if (disabled)
                continue;
            // A module's globals become members of Window, beside those of the root.
            ReadInterface(module.Global(), Window, replace);
            const TXML_JS_InterfacesType interfaces = module.Interfaces();
            for (int i = 0; i < interfaces.Count(); ++i) {
                const TXML_JS_InterfaceType element = interfaces.Item(i);
                // Reusing the class lets several modules add to one interface. Whether same-name
                // members are replaced is decided by replace alone.
                ReadInterface(element, AddClass(element.Name().toUtf8(), true), replace);
            }
        }
    } catch (const ECodeError &e) {
        LastError = e.Message();
        ok = false;
    }
    // Packed after a failure too, since what was read stays in use. Window needs its own call
    // because it stands in none of the lists.
    Pack();
    Window->Class.Members->Pack();
    return ok;
}
