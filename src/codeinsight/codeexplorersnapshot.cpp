#include "codeinsight/codeexplorersnapshot.h"

#include "base/frmconstants.h"
#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeitem.h"

#include <QFileInfo>

namespace {

void TakeExplorerCaption(QString &text, const QString &caption)
{
    if (!caption.isEmpty())
        text = caption;
}

QString ExplorerName(const QByteArray &name)
{
    return QString::fromUtf8(name);
}

// The flag words of a class member, each followed by a blank.
QString ExplorerMemberFlagWords(const TCodeItem *item)
{
    QString text;
    for (int bit = 0; bit < 7; ++bit) {
        if (item->Flags & (1u << bit))
            text += QLatin1String(CodeItemFlagNames[bit]) + QLatin1Char(' ');
    }
    return text;
}

QString ExplorerPhpParamText(const TCodeItem *param, bool withDefault)
{
    QString text = (param->Param.ByRef ? QStringLiteral("&$") : QStringLiteral("$")) +
                   ExplorerName(param->Name);
    const QByteArray def = param->defaultValue();
    if (withDefault && !def.isEmpty())
        text = QStringLiteral("%1 = %2").arg(text, QString::fromUtf8(def));
    return text;
}

QString ExplorerPhpParams(const TCodeItem *function, bool withDefaults)
{
    QStringList params;
    for (const TCodeItem *p = function->Function.FirstParam; p; p = p->Next)
        params << ExplorerPhpParamText(p, withDefaults);
    return params.join(QStringLiteral(", "));
}

QString ExplorerJsParams(const TCodeItem *function)
{
    QStringList params;
    for (const TCodeItem *p = function->Function.FirstParam; p; p = p->Next)
        params << ExplorerName(p->Name);
    return params.join(QStringLiteral(", "));
}

class TExplorerSnapshotBuilder
{
public:
    TExplorerSnapshotBuilder(const TCodeExplorerTexts &texts, const QString &title)
        : Texts(texts)
        , Title(title)
    {
    }

    TCodeExplorerEntry Entry(const TCodeItem *item, const QString &hint) const
    {
        TCodeExplorerEntry e;
        e.Name = item->Name;
        e.X = item->X;
        e.Y = item->Y;
        QString text = hint;
        text += QStringLiteral("\n\n*** %1 %2 %3 [%4:%5]")
                    .arg(Texts.DeclaredIn, Title, Texts.At)
                    .arg(item->Y)
                    .arg(item->X);
        const QString description = GetCodeItemDescription(item);
        if (!description.isEmpty())
            text += QStringLiteral("\n\n*** %1\n%2").arg(Texts.Description, description);
        e.Hint = text.replace(QLatin1Char('\t'), QLatin1Char(' '));
        return e;
    }

    TCodeExplorerEntry Function(const TCodeItem *item) const
    {
        QString hint = item->Function.OwnerClass ? ExplorerMemberFlagWords(item) : QString();
        hint += Texts.FunctionWord;
        hint += item->Function.ReturnsRef ? QStringLiteral(" &") : QStringLiteral(" ");
        hint +=
            ExplorerName(item->Name) + QLatin1Char('(') + ExplorerPhpParams(item, true) + QLatin1Char(')');
        TCodeExplorerEntry e = Entry(item, hint);
        e.Signature = (item->Function.ReturnsRef ? QStringLiteral("&") : QString()) +
                      ExplorerName(item->Name) + QLatin1Char('(') + ExplorerPhpParams(item, false) +
                      QLatin1Char(')');
        if (const TCodePhpFunctionContainer *locals = item->Function.Locals)
            e.Locals = Variables(locals->Items(cplVariables));
        return e;
    }

    TCodeExplorerEntry Variable(const TCodeItem *item) const
    {
        const QString name = QStringLiteral("$") + ExplorerName(item->Name);
        const QString hint = item->Variable.OwnerClass
                                 ? ExplorerMemberFlagWords(item).trimmed() + QLatin1Char(' ') + name
                                 : Texts.VariableWord + QLatin1Char(' ') + name;
        return Entry(item, hint.trimmed());
    }

    QList<TCodeExplorerEntry> Variables(const TCodeItemList &items) const
    {
        QList<TCodeExplorerEntry> list;
        for (const TCodeItem *item : items) {
            TCodeExplorerEntry e = Variable(item);
            for (const TCodeItem *next = item->Next; next; next = next->Next)
                e.Occurrences << Variable(next);
            list << e;
        }
        return list;
    }

    TCodeExplorerEntry Const(const TCodeItem *item) const
    {
        const QString hint = item->Const.OwnerClass
                                 ? ExplorerMemberFlagWords(item) + Texts.ConstWord + QLatin1Char(' ') +
                                       ExplorerName(item->Name)
                                 : Texts.ConstWord + QLatin1Char(' ') + ExplorerName(item->Name);
        return Entry(item, hint);
    }

    TCodeExplorerEntry Include(const TCodeItem *item) const
    {
        const int kind = item->Include.IncludeKind;
        QString hint =
            kind >= 0 && kind < 4 ? QLatin1String(CodeIncludeKindNames[kind]) : QString();
        if (item->Include.Dynamic)
            hint = Texts.Dynamic + QLatin1Char(' ') + hint;
        hint += QLatin1Char(' ') + ExplorerName(item->Name);
        TCodeExplorerEntry e = Entry(item, hint);
        e.Dynamic = item->Include.Dynamic;
        e.IncludeKind = kind;
        return e;
    }

    TCodeExplorerEntry ClassLike(const TCodeItem *item) const
    {
        const auto *object = dynamic_cast<const TCodePhpObjectContainer *>(item->Class.Members);
        const auto *cls = dynamic_cast<const TCodePhpClassContainer *>(item->Class.Members);
        const bool isClass = item->Kind == cikClass;
        QByteArrayList heritage;
        if (object && object->Heritage) {
            for (const QString &name : *object->Heritage)
                heritage << name.toUtf8();
        }
        QString hint;
        if (isClass) {
            if (cls && cls->ClassKind > 0 && cls->ClassKind < 3)
                hint = QLatin1String(CodeClassKindNames[cls->ClassKind]) + QLatin1Char(' ');
            hint += Texts.ClassWord + QLatin1Char(' ') + ExplorerName(item->Name);
            if (cls && !cls->ParentName.isEmpty())
                hint += QLatin1Char(' ') + Texts.ExtendsWord + QLatin1Char(' ') +
                        ExplorerName(cls->ParentName);
        } else {
            hint = QStringLiteral("interface ") + ExplorerName(item->Name);
        }
        if (cls && cls->TypeKind != TCodePhpClassContainer::TypeClass)
            hint = (cls->TypeKind == TCodePhpClassContainer::TypeTrait ? QStringLiteral("trait ")
                                                                       : QStringLiteral("enum ")) +
                   ExplorerName(item->Name);
        for (int i = 0; i < heritage.size(); ++i) {
            if (i == 0)
                hint += QLatin1Char('\n') + (isClass ? Texts.ImplementsWord : Texts.ExtendsWord) +
                        QLatin1Char(' ');
            else
                hint += QStringLiteral(", ");
            hint += ExplorerName(heritage.at(i));
        }
        TCodeExplorerEntry e = Entry(item, hint);
        e.IsClass = isClass;
        e.Heritage = heritage;
        if (cls) {
            e.ParentName = cls->ParentName;
            if (cls->Constructor)
                e.Constructor = std::make_shared<TCodeExplorerEntry>(Function(cls->Constructor));
            if (cls->Destructor)
                e.Destructor = std::make_shared<TCodeExplorerEntry>(Function(cls->Destructor));
        }
        if (object) {
            auto members = std::make_shared<TCodeExplorerScope>();
            FillScope(*members, object, false);
            e.Members = members;
        }
        return e;
    }

    void FillScope(TCodeExplorerScope &scope, const TCodePhpContainer *php, bool file) const
    {
        // What PHP gives every enumeration (cases(), from(), name...) is not written in it.
        auto implicit = [](const TCodeItem *item) { return item->Flags & cifImplicit; };
        for (const TCodeItem *item : php->Items(cplFunctions)) {
            if (!implicit(item))
                scope.Functions << Function(item);
        }
        for (const TCodeItem *item : php->Items(cplConstants))
            scope.Consts << Const(item);
        TCodeItemList variables;
        for (TCodeItem *item : php->Items(cplVariables)) {
            if (!implicit(item))
                variables.Add(item);
        }
        scope.Variables = Variables(variables);
        if (!file)
            return;
        for (const TCodeItem *item : php->Items(cplClasses)) {
            // Traits and enumerations are kept with the classes, shown apart.
            const auto *body = dynamic_cast<const TCodePhpClassContainer *>(item->Class.Members);
            const int kind = body ? body->TypeKind : TCodePhpClassContainer::TypeClass;
            QList<TCodeExplorerEntry> &list =
                kind == TCodePhpClassContainer::TypeTrait  ? scope.Traits
                : kind == TCodePhpClassContainer::TypeEnum ? scope.Enums
                                                           : scope.Classes;
            list << ClassLike(item);
        }
        for (const TCodeItem *item : php->Items(cplInterfaces))
            scope.Interfaces << ClassLike(item);
        for (const TCodeItem *item : php->Items(cplIncludes)) {
            for (const TCodeItem *same = item; same; same = same->Next)
                scope.Includes << Include(same);
        }
    }

    TCodeExplorerEntry JsFunction(const TCodeItem *item) const
    {
        const QString call =
            ExplorerName(item->Name) + QLatin1Char('(') + ExplorerJsParams(item) + QLatin1Char(')');
        TCodeExplorerEntry e = Entry(item, Texts.FunctionWord + QLatin1Char(' ') + call);
        e.Signature = call;
        return e;
    }

    TCodeExplorerEntry JsVariable(const TCodeItem *item) const
    {
        TCodeExplorerEntry e =
            Entry(item, Texts.VariableWord + QLatin1Char(' ') + ExplorerName(item->Name));
        for (const TCodeItem *next = item->Next; next; next = next->Next)
            e.Occurrences << Entry(next, Texts.VariableWord + QLatin1Char(' ') +
                                             ExplorerName(next->Name));
        return e;
    }

    const TCodeExplorerTexts &Texts;
    QString Title;
};

} // namespace

TCodeExplorerTexts TCodeExplorerTexts::Current()
{
    TCodeExplorerTexts t;
    const TCaptionCopies &c = CaptionCopies;
    TakeExplorerCaption(t.Untitled, c.DefaultFilename);
    TakeExplorerCaption(t.SearchResultsIn, c.CodeExplorerFunctionSearchResultIn);
    TakeExplorerCaption(t.Dependencies, c.CodeExplorerDependencies);
    TakeExplorerCaption(t.Functions, c.CodeExplorerFunctions);
    TakeExplorerCaption(t.Variables, c.CodeExplorerVariables);
    TakeExplorerCaption(t.Classes, c.CodeExplorerClasses);
    TakeExplorerCaption(t.ClassConstructor, c.CodeExplorerClassConstructor);
    TakeExplorerCaption(t.ClassDestructor, c.CodeExplorerClassDestructor);
    TakeExplorerCaption(t.Extends, c.CodeExplorerExtends);
    TakeExplorerCaption(t.Implements, c.CodeExplorerImplements);
    TakeExplorerCaption(t.Interfaces, c.CodeExplorerInterfaces);
    TakeExplorerCaption(t.Consts, c.CodeExplorerConsts);
    TakeExplorerCaption(t.Dynamic, c.CodeExplorerDynamic);
    TakeExplorerCaption(t.FunctionWord, c.CodeExplorerFunctionLower);
    TakeExplorerCaption(t.ClassWord, c.CodeExplorerClassLower);
    TakeExplorerCaption(t.ExtendsWord, c.CodeExplorerExtendsLower);
    TakeExplorerCaption(t.ImplementsWord, c.CodeExplorerImplementsLower);
    TakeExplorerCaption(t.DeclaredIn, c.CodeExplorerDeclared);
    TakeExplorerCaption(t.At, c.CodeExplorerAt);
    TakeExplorerCaption(t.Description, c.CodeExplorerFunctionDescription);
    return t;
}

TCodeExplorerSnapshot BuildCodeExplorerSnapshot(const TCodeFileContainer &file,
                                                const TCodeExplorerTexts &texts)
{
    TCodeExplorerSnapshot s;
    s.FileName = file.FileName;
    s.Texts = texts;
    TExplorerSnapshotBuilder b(texts, QFileInfo(file.FileName).fileName());
    if (file.Php)
        b.FillScope(s.Php, file.Php, true);
    if (file.Js) {
        for (const TCodeItem *item : file.Js->Items(cjlFunctions))
            s.JsFunctions << b.JsFunction(item);
        for (const TCodeItem *item : file.Js->Items(cjlVariables))
            s.JsVariables << b.JsVariable(item);
    }
    if (file.Css) {
        for (const TCodeItem *item : file.Css->Items(cclClasses))
            s.CssClasses << b.Entry(item, QStringLiteral("CSS class selector: ") +
                                              ExplorerName(item->Name));
        for (const TCodeItem *item : file.Css->Items(cclIds))
            s.CssIds << b.Entry(item,
                                QStringLiteral("CSS id selector: ") + ExplorerName(item->Name));
    }
    return s;
}
