#include "codeinsight/codeexplorersnapshot.h"

#include "base/frmconstants.h"
#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeitem.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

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
        e.HintHead = hint;
        e.Description = GetCodeItemDescription(item);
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
        list.reserve(items.count());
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

    // The copies of many classes are made on a few threads at once: a file of tens of
    // thousands of classes kept the parse thread at it for seconds. Only the items are
    // read, and each copy is a thread's own.
    std::vector<TCodeExplorerEntry> ClassLikes(const std::vector<const TCodeItem *> &items) const
    {
        constexpr size_t perThread = 4096;
        const size_t n = items.size();
        const size_t threads =
            std::clamp<size_t>((n + perThread - 1) / perThread, 1,
                               std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
        std::vector<TCodeExplorerEntry> out(n);
        const auto work = [&](size_t part) {
            for (size_t i = part * n / threads; i < (part + 1) * n / threads; ++i)
                out[i] = ClassLike(items[i]);
        };
        std::vector<std::thread> helpers;
        for (size_t part = 1; part < threads; ++part)
            helpers.emplace_back(work, part);
        work(0);
        for (std::thread &helper : helpers)
            helper.join();
        return out;
    }

    void FillScope(TCodeExplorerScope &scope, const TCodePhpContainer *php, bool file) const
    {
        // What PHP gives every enumeration (cases(), from(), name...) is not written in it.
        auto implicit = [](const TCodeItem *item) { return item->Flags & cifImplicit; };
        // Sized first: a list that grows copies every entry it holds each time.
        scope.Functions.reserve(php->Items(cplFunctions).count());
        scope.Consts.reserve(php->Items(cplConstants).count());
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
        const TCodeItemList &classItems = php->Items(cplClasses);
        const std::vector<const TCodeItem *> classes(classItems.begin(), classItems.end());
        std::vector<TCodeExplorerEntry> built = ClassLikes(classes);
        scope.Classes.reserve(qsizetype(classes.size()));
        for (size_t i = 0; i < classes.size(); ++i) {
            // Traits and enumerations are kept with the classes, shown apart.
            const auto *body =
                dynamic_cast<const TCodePhpClassContainer *>(classes[i]->Class.Members);
            const int kind = body ? body->TypeKind : int(TCodePhpClassContainer::TypeClass);
            QList<TCodeExplorerEntry> &list =
                kind == TCodePhpClassContainer::TypeTrait  ? scope.Traits
                : kind == TCodePhpClassContainer::TypeEnum ? scope.Enums
                                                           : scope.Classes;
            list << std::move(built[i]);
        }
        const TCodeItemList &interfaceItems = php->Items(cplInterfaces);
        scope.Interfaces.reserve(interfaceItems.count());
        for (TCodeExplorerEntry &entry : ClassLikes(
                 std::vector<const TCodeItem *>(interfaceItems.begin(), interfaceItems.end())))
            scope.Interfaces << std::move(entry);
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

namespace {

bool SameExplorerEntries(const QList<TCodeExplorerEntry> &a, const QList<TCodeExplorerEntry> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!SameCodeExplorerEntry(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

bool SameExplorerScope(const TCodeExplorerScope *a, const TCodeExplorerScope *b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    return SameExplorerEntries(a->Includes, b->Includes) &&
           SameExplorerEntries(a->Functions, b->Functions) &&
           SameExplorerEntries(a->Consts, b->Consts) &&
           SameExplorerEntries(a->Variables, b->Variables) &&
           SameExplorerEntries(a->Classes, b->Classes) &&
           SameExplorerEntries(a->Interfaces, b->Interfaces) &&
           SameExplorerEntries(a->Traits, b->Traits) && SameExplorerEntries(a->Enums, b->Enums);
}

bool SameExplorerEntry(const std::shared_ptr<const TCodeExplorerEntry> &a,
                       const std::shared_ptr<const TCodeExplorerEntry> &b)
{
    if (a == b)
        return true;
    return a && b && SameCodeExplorerEntry(*a, *b);
}

} // namespace

QString CodeExplorerHint(const TCodeExplorerEntry &entry, const TCodeExplorerTexts &texts,
                         const QString &title)
{
    QString text = entry.HintHead + QStringLiteral("\n\n*** ") + texts.DeclaredIn +
                   QLatin1Char(' ') + title + QLatin1Char(' ') + texts.At + QStringLiteral(" [") +
                   QString::number(entry.Y) + QLatin1Char(':') + QString::number(entry.X) +
                   QLatin1Char(']');
    if (!entry.Description.isEmpty())
        text +=
            QStringLiteral("\n\n*** ") + texts.Description + QLatin1Char('\n') + entry.Description;
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

bool SameCodeExplorerEntry(const TCodeExplorerEntry &a, const TCodeExplorerEntry &b)
{
    return a.Name == b.Name && a.X == b.X && a.Y == b.Y && a.Dynamic == b.Dynamic &&
           a.IncludeKind == b.IncludeKind && a.IsClass == b.IsClass && a.HintHead == b.HintHead &&
           a.Description == b.Description && a.Signature == b.Signature &&
           a.ParentName == b.ParentName && a.Heritage == b.Heritage &&
           SameExplorerEntries(a.Occurrences, b.Occurrences) &&
           SameExplorerEntries(a.Locals, b.Locals) &&
           SameExplorerScope(a.Members.get(), b.Members.get()) &&
           SameExplorerEntry(a.Constructor, b.Constructor) &&
           SameExplorerEntry(a.Destructor, b.Destructor);
}

std::array<const QList<TCodeExplorerEntry> *, TCodeExplorerSnapshot::ListCount>
TCodeExplorerSnapshot::Lists() const
{
    return {&Php.Includes, &Php.Functions,  &Php.Consts, &Php.Variables,
            &Php.Classes,  &Php.Interfaces, &Php.Traits, &Php.Enums,
            &JsFunctions,  &JsVariables,    &CssClasses, &CssIds};
}

void TCodeExplorerSnapshot::Compare(const TCodeExplorerSnapshot *base)
{
    static std::atomic<quint64> serials{0};
    Serial = ++serials;
    Base = 0;
    for (TCodeExplorerUnchanged &u : Unchanged)
        u = {};
    if (!base || base->FileName != FileName || !(base->Texts == Texts))
        return;
    const auto mine = Lists();
    const auto theirs = base->Lists();
    for (int l = 0; l < ListCount; ++l) {
        const QList<TCodeExplorerEntry> &a = *theirs[size_t(l)];
        const QList<TCodeExplorerEntry> &b = *mine[size_t(l)];
        const qsizetype common = std::min(a.size(), b.size());
        qsizetype head = 0;
        while (head < common && SameCodeExplorerEntry(a.at(head), b.at(head)))
            ++head;
        qsizetype tail = 0;
        while (tail < common - head &&
               SameCodeExplorerEntry(a.at(a.size() - 1 - tail), b.at(b.size() - 1 - tail)))
            ++tail;
        Unchanged[l] = {head, tail};
    }
    Base = base->Serial;
}

void TCodeExplorerNames::Take(const QList<TCodeDeclaration> &items, const TCodeExplorerNames *last)
{
    Names.clear();
    Names.reserve(items.size());
    for (const TCodeDeclaration &item : items)
        Names << item.Name;
    Base = last ? last->Names : QStringList();
    Same = Compare(Names, Base);
    if (last && Same.Head == Names.size() && Same.Head == Base.size())
        Names = Base;
}

TCodeExplorerUnchanged TCodeExplorerNames::Compare(const QStringList &now,
                                                   const QStringList &before)
{
    const qsizetype common = std::min(now.size(), before.size());
    TCodeExplorerUnchanged same;
    while (same.Head < common && now.at(same.Head) == before.at(same.Head))
        ++same.Head;
    while (same.Tail < common - same.Head &&
           now.at(now.size() - 1 - same.Tail) == before.at(before.size() - 1 - same.Tail))
        ++same.Tail;
    return same;
}
