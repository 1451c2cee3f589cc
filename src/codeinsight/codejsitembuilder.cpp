#include "codeinsight/codejsitembuilder.h"

#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeinsightjs.h"
#include "codeinsight/codejsbuiltincontainer.h"
#include "codeinsight/codemanager.h"

#include <QSet>

namespace {

bool IsJsWordChar(QChar c)
{
    const ushort u = c.unicode();
    return u == '$' || u == '_' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z')
           || (u >= 'a' && u <= 'z') || u >= 128;
}

// Skips a bracketed group backwards from its closing bracket at i; the index before it.
int SkipGroup(const QString &text, int i)
{
    const QChar close = text.at(i);
    const QChar open = close == QLatin1Char(')') ? QLatin1Char('(') : QLatin1Char('[');
    int depth = 0;
    for (; i >= 0; --i) {
        if (text.at(i) == close)
            ++depth;
        else if (text.at(i) == open && --depth == 0)
            return i - 1;
    }
    return -1;
}

struct Types
{
    TCodeJsBuiltInContainer *BuiltIns = nullptr;

    TCodeItem *Class(const QByteArray &name) const
    {
        if (!BuiltIns || name.isEmpty())
            return nullptr;
        if (name == "Window")
            return BuiltIns->Window;
        int index = 0;
        TCodeItemSortedList *classes = BuiltIns->GetList(cjlClasses);
        if (classes && classes->Find(name, index))
            return classes->GetItem(index);
        return nullptr;
    }
    // The member of that name of cls or of its ancestors.
    TCodeItem *Member(TCodeItem *cls, const QByteArray &name) const
    {
        QSet<TCodeItem *> seen;
        while (cls && !seen.contains(cls) && cls->Class.Members) {
            seen.insert(cls);
            for (int list : {int(cjlVariables), int(cjlFunctions), int(cjlConstants)}) {
                for (TCodeItem *m : cls->Class.Members->Items(list)) {
                    if (m->Name == name)
                        return m;
                }
            }
            const auto *body = static_cast<const TCodeJsClassContainer *>(cls->Class.Members);
            cls = Class(body->Extends);
        }
        return nullptr;
    }
    void AddMembers(TCodeItem *cls, QList<TCodeItem *> &out) const
    {
        QSet<QByteArray> names;
        QSet<TCodeItem *> seen;
        while (cls && !seen.contains(cls) && cls->Class.Members) {
            seen.insert(cls);
            for (int list : {int(cjlVariables), int(cjlFunctions), int(cjlConstants)}) {
                for (TCodeItem *m : cls->Class.Members->Items(list)) {
                    if (!names.contains(m->Name)) {
                        names.insert(m->Name);
                        out << m;
                    }
                }
            }
            const auto *body = static_cast<const TCodeJsClassContainer *>(cls->Class.Members);
            cls = Class(body->Extends);
        }
    }
};

} // namespace

QStringList TCodeJsItemBuilder::ChainBefore(const QString &before, QString &identifier)
{
    int i = int(before.size()) - 1;
    while (i >= 0 && IsJsWordChar(before.at(i)))
        --i;
    identifier = before.mid(i + 1);
    QStringList chain;
    while (i >= 0 && before.at(i) == QLatin1Char('.')) {
        --i;
        while (i >= 0 && (before.at(i) == QLatin1Char(')') || before.at(i) == QLatin1Char(']')))
            i = SkipGroup(before, i);
        const int end = i;
        while (i >= 0 && IsJsWordChar(before.at(i)))
            --i;
        if (end == i)
            return {};
        chain.prepend(before.mid(i + 1, end - i));
    }
    return chain;
}

void TCodeJsItemBuilder::Fill(const QString &before)
{
    Provider.Clear();
    Provider.Mode = TCodeInsight::ModeJs;
    QString identifier;
    const QStringList chain = ChainBefore(before, identifier);
    Types types;
    types.BuiltIns = Manager.JsBuiltIns();
    if (!chain.isEmpty()) {
        TCodeItem *type = nullptr;
        for (int k = 0; k < chain.size(); ++k) {
            const QByteArray name = chain.at(k).toUtf8();
            if (k == 0) {
                if (name == "window" || name == "self") {
                    type = types.BuiltIns ? types.BuiltIns->Window : nullptr;
                    continue;
                }
                TCodeItem *global = types.BuiltIns ? types.Member(types.BuiltIns->Window, name)
                                                   : nullptr;
                type = global ? types.Class(global->TypeName) : types.Class(name);
            } else {
                TCodeItem *member = types.Member(type, name);
                type = member ? types.Class(member->TypeName) : nullptr;
            }
            if (!type)
                break;
        }
        types.AddMembers(type, Provider.AllItems);
    } else {
        QSet<QByteArray> names;
        auto add = [&](const TCodeContainerBase *c, int list) {
            if (!c || list >= c->ListCount())
                return;
            for (TCodeItem *item : c->Items(list)) {
                if (!names.contains(item->Name)) {
                    names.insert(item->Name);
                    Provider.AllItems << item;
                }
            }
        };
        Manager.ReadParsedFiles(
            [&](TCodeManager::TCodeFileRecord &record, bool) {
                for (int list : {int(cjlVariables), int(cjlFunctions), int(cjlConstants)})
                    add(record.Container->Js, list);
            },
            true);
        if (types.BuiltIns) {
            if (types.BuiltIns->Window)
                types.AddMembers(types.BuiltIns->Window, Provider.AllItems);
            add(types.BuiltIns, cjlClasses);
            add(types.BuiltIns, cjlReservedWords);
        }
    }
    Provider.SetFilter(identifier);
}
