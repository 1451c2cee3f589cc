/*
 * Turns the parse result of one file into text lines, one for each item visited and one for each
 * CSS colour value. DumpCodeFile passes the PHP, CSS and JavaScript parts to a Dumper in that
 * order. For PHP, container() fixes the order of the lists, list() walks one of them, and item()
 * writes a line, then goes back into container() one level deeper for class members and, on
 * request, function locals. All lines land in the shared Out, so the order of the calls is the
 * order of the output.
 */
#include "codeinsight/codemodeldump.h"

#include "codeinsight/codefilecontainer.h"

namespace {

// A by-reference parameter a of type array with the default 1 reads "array &a = 1". An optional
// parameter without default text gets " = ?", which keeps it apart from a required one.
QString paramText(const TCodeItem *p)
{
    QString s;
    if (!p->TypeName.isEmpty())
        s += QString::fromUtf8(p->TypeName) + QLatin1Char(' ');
    if (p->Param.ByRef)
        s += QLatin1Char('&');
    s += QString::fromUtf8(p->Name);
    const QByteArray def = p->defaultValue();
    if (!def.isEmpty())
        s += QStringLiteral(" = ") + QString::fromUtf8(def);
    else if (p->Param.Optional)
        s += QStringLiteral(" = ?");
    return s;
}

class Dumper
{
public:
    QStringList Out;
    // Has to be set before the walk starts: item() looks at it for each PHP function, at any
    // depth.
    bool Locals = false;

    // owner names the enclosing class and is empty at file level and for locals. The indent is two
    // blanks per depth.
    void item(const TCodeItem *i, const QString &owner, int depth)
    {
        QString line = QString(depth * 2, QLatin1Char(' '));
        // Line before column. A kind of 20 or more falls back to the name at index 0, which keeps
        // the lookup in range.
        line += QStringLiteral("%1:%2 %3 ").arg(i->Y).arg(i->X).arg(
            QString::fromLatin1(CodeItemKindNames[i->Kind < 20 ? i->Kind : 0]));
        if (!i->Namespace.isEmpty())
            line += QString::fromUtf8(i->Namespace) + QLatin1Char('\\');
        line += QString::fromUtf8(i->Name);
        if (i->Kind == cikFunction || i->Kind == cikJsFunction) {
            QStringList params;
            for (const TCodeItem *p = i->Function.FirstParam; p; p = p->Next)
                params << paramText(p);
            line += QLatin1Char('(') + params.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        if (i->Kind == cikInclude) {
            // The mask limits the index to 0 to 3.
            line += QLatin1Char(' ') + QLatin1String(CodeIncludeKindNames[i->Include.IncludeKind & 3]);
            if (i->Include.Dynamic)
                line += QStringLiteral(" dynamic");
        }
        if (!i->TypeName.isEmpty())
            line += QStringLiteral(" : ") + QString::fromUtf8(i->TypeName);
        if (!owner.isEmpty())
            line += QStringLiteral(" in ") + owner;
        QStringList flags;
        // Bit b stands for name b of the table: a Flags value of 5 prints names 0 and 2.
        for (int b = 0; b < 7; ++b) {
            if (i->Flags & (1 << b))
                flags << QLatin1String(CodeItemFlagNames[b]);
        }
        if (i->Kind == cikVariable && i->Variable.IsGlobal)
            flags << QStringLiteral("global");
        if (i->Kind == cikFunction && i->ReturnsRef)
            flags << QStringLiteral("returns-ref");
        if (!flags.isEmpty())
            line += QStringLiteral(" [") + flags.join(QLatin1Char(' ')) + QLatin1Char(']');
        // The casts are tried independently of each other, so one member container can add several
        // of these parts.
        if (i->isClassLike() && i->Class.Members) {
            if (auto *cls = dynamic_cast<const TCodePhpClassContainer *>(i->Class.Members)) {
                if (cls->ClassKind)
                    line += QStringLiteral(" ") + QLatin1String(CodeClassKindNames[cls->ClassKind]);
                if (!cls->ParentName.isEmpty())
                    line += QStringLiteral(" extends ") + QString::fromUtf8(cls->ParentName);
            }
            if (auto *obj = dynamic_cast<const TCodePhpObjectContainer *>(i->Class.Members)) {
                if (obj->Heritage && !obj->Heritage->isEmpty())
                    line += (i->Kind == cikInterface ? QStringLiteral(" extends ")
                                                     : QStringLiteral(" implements "))
                            + obj->Heritage->join(QLatin1Char(','));
            }
            if (auto *js = dynamic_cast<const TCodeJsClassContainer *>(i->Class.Members)) {
                if (!js->Extends.isEmpty())
                    line += QStringLiteral(" extends ") + QString::fromUtf8(js->Extends);
            }
        }
        Out << line;
        // The own line went out above, so a class precedes its members. JavaScript classes have to
        // stay out: their members are no TCodePhpContainer, and the static_cast would not notice.
        if (i->isClassLike() && i->Class.Members && i->Kind != cikJsClass)
            container(static_cast<const TCodePhpContainer *>(i->Class.Members),
                      QString::fromUtf8(i->Name), depth + 1, false);
        if (Locals && i->Kind == cikFunction && i->Function.Locals) {
            // Comes before the walk, so that the locals it makes are listed too.
            i->Function.Locals->MakeImplicitLocals();
            container(i->Function.Locals, QString(), depth + 1, true);
        }
    }

    void list(const TCodeContainerBase *c, int index, const QString &owner, int depth)
    {
        // Containers differ in their number of lists; one that a container lacks prints nothing,
        // so callers need not check.
        if (index >= c->ListCount())
            return;
        for (const TCodeItem *first : c->Items(index)) {
            // Same-name chains stand behind their first item; functions link constructors.
            for (const TCodeItem *i = first; i; i = i->Kind == cikFunction ? nullptr : i->Next)
                item(i, owner, depth);
        }
    }

    // With locals set, the parameters are listed and the namespaces and includes left out.
    void container(const TCodePhpContainer *c, const QString &owner, int depth, bool locals)
    {
        // Namespaces and includes first, then constants, variables, functions, types.
        if (!locals && c->ListCount() > cplNamespaces) {
            list(c, cplNamespaces, owner, depth);
            list(c, cplIncludes, owner, depth);
        }
        list(c, cplConstants, owner, depth);
        list(c, cplVariables, owner, depth);
        if (locals)
            list(c, cplParams, owner, depth);
        list(c, cplFunctions, owner, depth);
        list(c, cplInterfaces, owner, depth);
        list(c, cplClasses, owner, depth);
    }
};

} // namespace

QStringList DumpCodeFile(const TCodeFileContainer *file, bool withLocals)
{
    Dumper d;
    d.Locals = withLocals;
    if (file->Php)
        d.container(file->Php, QString(), 0, false);
    if (file->Css) {
        d.list(file->Css, cclIds, QString(), 0);
        d.list(file->Css, cclClasses, QString(), 0);
        if (file->Css->HashValues)
            for (const QString &v : *file->Css->HashValues)
                d.Out << QStringLiteral("colour ") + v;
    }
    // Locals never follow a JavaScript function, since item() descends only for cikFunction.
    if (file->Js) {
        for (int index : {int(cjlVariables), int(cjlFunctions), int(cjlConstants),
                          int(cjlClasses)})
            d.list(file->Js, index, QString(), 0);
    }
    return d.Out;
}
