/*
 * Finds the PHP declaration before or after the caret and builds doc comment blocks for functions
 * and classes from the parsed model and the editor's lines. The methods ending in "In" do the work
 * on a given container; their counterparts fetch the current file's container through the manager
 * and copy the result out. For a block at the caret, ItemAt picks the declaration and ScanBody
 * finds its end and whether it returns a value; FunctionLines or ClassLines then writes the text.
 * Model positions count from 1, while carets, targets and block lines count from 0, so each
 * position passes through ItemPoint first.
 */
#include "codeinsight/codenavigator.h"

#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codelinescanner.h"
#include "codeinsight/codemanager.h"
#include "weblang/vmwebtypes.h"

#include <algorithm>
#include <tuple>

namespace {

// Positions compare by line, then column.
bool PointBefore(QPoint a, QPoint b)
{
    // std::tie binds to references, hence ry() and rx() on the by-value copies. The order is
    // strict: equal points are not before each other, which the callers rely on at the caret.
    return std::tie(a.ry(), a.rx()) < std::tie(b.ry(), b.rx());
}

QPoint ItemPoint(const TCodeItem *item)
{
    return QPoint(std::max(0, item->X - 1), std::max(0, item->Y - 1));
}

// Only blanks and tabs count, each a single byte, so the length of the result is also a byte
// column in the line.
QString LeadingBlanks(const QByteArray &line)
{
    int n = 0;
    while (n < line.size() && (line.at(n) == ' ' || line.at(n) == '\t'))
        ++n;
    return QString::fromUtf8(line.left(n));
}

// An index outside the text gives an empty line, so an item position beyond the given lines does
// no harm here.
QByteArray LineOf(const QByteArrayList &lines, int index)
{
    return index >= 0 && index < lines.size() ? lines.at(index) : QByteArray();
}

// Accepts a null container, a list number the container does not have and a list that is null,
// adding nothing in each case. Callers can therefore pass Class.Members unchecked.
void AddNavigatorList(const TCodeContainerBase *container, int list, QList<const TCodeItem *> &out)
{
    if (!container || list >= container->ListCount() || !container->GetList(list))
        return;
    for (const TCodeItem *item : *container->GetList(list))
        out << item;
}

// The PHP declarations of one file, in the order of the code model's lists.
QList<const TCodeItem *> CollectDeclarations(const TCodeFileContainer *file, TCodeItemKinds kinds)
{
    QList<const TCodeItem *> items;
    const TCodePhpFileContainer *php = file ? file->Php : nullptr;
    if (!php)
        return items;
    if (kinds & CodeKindBit(cikInclude))
        AddNavigatorList(php, cplIncludes, items);
    // Called for the file and then for each class and interface; namespaces are looked up only at
    // file level.
    auto addKinds = [&items, kinds](const TCodeContainerBase *c, bool namespaces) {
        if (namespaces && (kinds & CodeKindBit(cikNamespace)))
            AddNavigatorList(c, cplNamespaces, items);
        if (kinds & CodeKindBit(cikFunction))
            AddNavigatorList(c, cplFunctions, items);
        if (kinds & CodeKindBit(cikClass))
            AddNavigatorList(c, cplClasses, items);
        if (kinds & CodeKindBit(cikInterface))
            AddNavigatorList(c, cplInterfaces, items);
        if (kinds & CodeKindBit(cikConst))
            AddNavigatorList(c, cplConstants, items);
        if (kinds & CodeKindBit(cikVariable))
            AddNavigatorList(c, cplVariables, items);
    };
    addKinds(php, true);
    for (int list : {int(cplClasses), int(cplInterfaces)}) {
        for (const TCodeItem *object : php->Items(list))
            addKinds(object->Class.Members, false);
    }
    // Still grouped by list, with members behind all file-level items: whoever needs text order
    // calls SortByPosition next.
    return items;
}

void SortByPosition(QList<const TCodeItem *> &items)
{
    // Stable, so items at the same point keep the order of the model and repeated calls agree.
    std::stable_sort(items.begin(), items.end(), [](const TCodeItem *a, const TCodeItem *b) {
        return PointBefore(ItemPoint(a), ItemPoint(b));
    });
}

QString OwnerClassName(const TCodeItem *function)
{
    // The cast gives null both for a null OwnerClass and for another kind of container; the
    // function is then written without a class name.
    if (const auto *owner =
            dynamic_cast<const TCodePhpContainerEx *>(function->Function.OwnerClass))
        return QString::fromUtf8(owner->GetOwnerName());
    return {};
}

} // namespace

TCodeNavigator::TCodeNavigator(TCodeManager &manager)
    : Manager(manager)
{
}

// Guesses from the look of the default text alone: "TRUE" gives bool, "'a'" string, "-1" integer.
// No default, null, array() or a constant's name gives mixed.
QString TCodeNavigator::ParamTypeOf(const QByteArray &defaultValue)
{
    const QByteArray value = defaultValue.trimmed();
    if (value.isEmpty())
        return QStringLiteral("mixed");
    const QByteArray lower = value.toLower();
    if (lower == "true" || lower == "false")
        return QStringLiteral("bool");
    const char c = value.at(0);
    if (c == '\'' || c == '"')
        return QStringLiteral("string");
    if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9'))
        return QStringLiteral("integer");
    return QStringLiteral("mixed");
}

bool TCodeNavigator::FindDeclarationIn(const TCodeFileContainer *file, TCodeItemKinds kinds,
                                       QPoint caret, bool forward, QPoint &target)
{
    QList<const TCodeItem *> items = CollectDeclarations(file, kinds);
    SortByPosition(items);
    if (forward) {
        for (const TCodeItem *item : std::as_const(items)) {
            if (PointBefore(caret, ItemPoint(item))) {
                target = ItemPoint(item);
                return true;
            }
        }
    } else {
        for (auto it = items.crbegin(); it != items.crend(); ++it) {
            if (PointBefore(ItemPoint(*it), caret)) {
                target = ItemPoint(*it);
                return true;
            }
        }
    }
    // target keeps its old value here.
    return false;
}

bool TCodeNavigator::FindDeclaration(TCodeItemKinds kinds, QPoint caret, bool forward,
                                     QPoint &target)
{
    bool found = false;
    // The items belong to the container and are used only inside the callback; just the point
    // leaves it. The callback runs under the manager's ListLock, a non-recursive mutex, so nothing
    // in it may call a manager method that takes that lock.
    Manager.ReadCurrentFile([&](TCodeFileContainer *file) {
        found = FindDeclarationIn(file, kinds, caret, forward, target);
    });
    return found;
}

// Scans from the declaration's line to its closing brace or ";". With returns false the search for
// return statements is skipped and only the extent matters.
TCodeNavigator::TBody TCodeNavigator::ScanBody(TCodeLineScanner &scanner,
                                               const QByteArrayList &lines, int startKind,
                                               const TCodeItem *item, bool returns)
{
    TBody body;
    const QPoint at = ItemPoint(item);
    // The declaration starts with its line's first word (modifiers, "function", "class").
    body.Start = QPoint(int(LeadingBlanks(LineOf(lines, at.y())).toUtf8().size()), at.y());
    // The start never lies behind the name, even if the line's indent now reaches further than the
    // model's column.
    if (body.Start.x() > at.x())
        body.Start.setX(at.x());
    // Kept when the scan finds no end, as with a body still being typed: it then reaches to the
    // end of the text. Without lines this is (0, 0).
    body.End = QPoint(int(LineOf(lines, int(lines.size()) - 1).size()),
                      std::max(0, int(lines.size()) - 1));
    int depth = 0;
    bool afterReturn = false;
    scanner.Scan(lines, startKind, at.y(), [&](const TCodeLineToken &t) {
        // Skips what stands before the name on its line. In "class A { function f() {" the brace
        // of the class must not count towards the depth of f.
        if (t.Line == at.y() && t.Start < at.x())
            return true;
        // Tokens of languages ordered below swlPhpML are ignored, so a brace in them cannot end
        // the body.
        if (t.Language < swlPhpML)
            return true;
        if (t.Kind == PhpWhitespace || t.Kind == PhpComment || t.Kind == PhpDocComment ||
            t.Kind == PhpDocCommentTag)
            return true;
        if (afterReturn) {
            // "return;" gives nothing back.
            afterReturn = false;
            if (!(t.Kind == PhpSymbol && t.Text == ";"))
                body.Returns = true;
        }
        if (returns && t.Kind == PhpKey && t.Text.compare("return", Qt::CaseInsensitive) == 0) {
            // The next token that is neither blank nor comment decides whether a value follows.
            afterReturn = true;
        } else if (t.Kind == PhpSymbol && t.Text == "{") {
            ++depth;
        } else if (t.Kind == PhpSymbol && t.Text == "}") {
            // For "{ if ($a) { } }" the depth runs 1, 2, 1, 0 and the last brace ends the body.
            // The end lies one column past the brace, so a caret right behind it is still inside.
            if (--depth <= 0) {
                body.End = QPoint(t.Start + 1, t.Line);
                return false;
            }
        } else if (t.Kind == PhpSymbol && t.Text == ";" && depth == 0) {
            // An abstract or interface method ends at its ";".
            body.End = QPoint(t.Start + 1, t.Line);
            return false;
        }
        return true;
    });
    return body;
}

// Returns null when no candidate starts at or before the caret, or when the chosen one ends before
// it. body is filled only once a candidate is chosen.
const TCodeItem *TCodeNavigator::ItemAt(const QByteArrayList &lines, int startKind, QPoint caret,
                                        const QList<const TCodeItem *> &candidates, TBody &body)
{
    // The candidate whose declaration starts last, not after the caret.
    const TCodeItem *best = nullptr;
    QPoint bestStart;
    for (const TCodeItem *item : candidates) {
        const QPoint at = ItemPoint(item);
        // The same start as in ScanBody: a caret on "public" in front of "function" already
        // belongs to the method, one in the indent does not.
        QPoint start(int(LeadingBlanks(LineOf(lines, at.y())).toUtf8().size()), at.y());
        if (start.x() > at.x())
            start.setX(at.x());
        if (PointBefore(caret, start))
            continue;
        // On one line the later name wins.
        if (!best || PointBefore(bestStart, start) ||
            (bestStart == start && PointBefore(ItemPoint(best), at))) {
            best = item;
            bestStart = start;
        }
    }
    if (!best)
        return nullptr;
    TCodeLineScanner scanner;
    // Only the winner is scanned, as finding an end means reading tokens from its line on. Classes
    // need no search for returns.
    body = ScanBody(scanner, lines, startKind, best, best->Kind == cikFunction);
    if (PointBefore(body.End, caret))
        return nullptr;
    return best;
}

// For a method save of class Doc with a parameter id defaulting to 0 this gives " * Doc::save()",
// " * @param integer $id" and the return line. simple drops only the @param lines.
QStringList TCodeNavigator::FunctionLines(const TCodeItem *item, bool simple, bool returns,
                                          const QString &indent)
{
    QStringList out;
    out << QStringLiteral("/**");
    const QString owner = OwnerClassName(item);
    const QString name = QString::fromUtf8(item->Name);
    out << (owner.isEmpty() ? QStringLiteral(" * %1()").arg(name)
                            : QStringLiteral(" * %1::%2()").arg(owner, name));
    out << QStringLiteral(" * ");
    if (!simple) {
        for (const TCodeItem *p = item->Function.FirstParam; p; p = p->Next)
            out << QStringLiteral(" * @param %1 $%2")
                       .arg(ParamTypeOf(p->defaultValue()), QString::fromUtf8(p->Name));
    }
    // A bare "@return" is no valid tag for doc readers: a value of unknown type is "mixed".
    out << (returns ? QStringLiteral(" * @return mixed") : QStringLiteral(" * @return void"));
    out << QStringLiteral(" */");
    // The indent is added last, to every line alike, so the block lines up with its declaration.
    for (QString &line : out)
        line.prepend(indent);
    return out;
}

// The tags are always written, in this order; an empty value leaves its tag without text.
QStringList TCodeNavigator::ClassLines(const TCodeItem *item, const TCodeClassDocValues &values,
                                       const QString &indent)
{
    QStringList out{QStringLiteral("/**"),
                    QStringLiteral(" * %1").arg(QString::fromUtf8(item->Name)),
                    QStringLiteral(" * "),
                    QStringLiteral(" * @package %1").arg(values.Package),
                    QStringLiteral(" * @author %1").arg(values.Author),
                    QStringLiteral(" * @copyright %1").arg(values.Copyright),
                    QStringLiteral(" * @version %1").arg(values.Version),
                    QStringLiteral(" * @access %1").arg(values.Access),
                    QStringLiteral(" */")};
    for (QString &line : out)
        line.prepend(indent);
    return out;
}

namespace {

// File-level functions and the methods of classes. Interfaces are not visited here, unlike in
// CollectDeclarations.
QList<const TCodeItem *> FunctionCandidates(const TCodeFileContainer *file)
{
    QList<const TCodeItem *> items;
    if (!file || !file->Php)
        return items;
    AddNavigatorList(file->Php, cplFunctions, items);
    for (const TCodeItem *cls : file->Php->Items(cplClasses))
        AddNavigatorList(cls->Class.Members, cplFunctions, items);
    return items;
}

QList<const TCodeItem *> ClassCandidates(const TCodeFileContainer *file)
{
    QList<const TCodeItem *> items;
    if (file && file->Php)
        AddNavigatorList(file->Php, cplClasses, items);
    return items;
}

} // namespace

// lines should be the text that file was parsed from, since the item's position is used as an
// index into them. block is changed only when the result is true.
bool TCodeNavigator::FunctionDocIn(const TCodeFileContainer *file, const QByteArrayList &lines,
                                   int startKind, QPoint caret, bool simple, TCodeDocBlock &block)
{
    TBody body;
    const TCodeItem *item = ItemAt(lines, startKind, caret, FunctionCandidates(file), body);
    if (!item)
        return false;
    const int line = ItemPoint(item).y();
    block.Line = line;
    // The indent comes from the declaration's own line, tabs included.
    block.Lines = FunctionLines(item, simple, body.Returns, LeadingBlanks(LineOf(lines, line)));
    return true;
}

bool TCodeNavigator::ClassDocIn(const TCodeFileContainer *file, const QByteArrayList &lines,
                                int startKind, QPoint caret, const TCodeClassDocValues &values,
                                TCodeDocBlock &block)
{
    TBody body;
    const TCodeItem *item = ItemAt(lines, startKind, caret, ClassCandidates(file), body);
    if (!item)
        return false;
    const int line = ItemPoint(item).y();
    block.Line = line;
    block.Lines = ClassLines(item, values, LeadingBlanks(LineOf(lines, line)));
    return true;
}

QList<TCodeDocBlock> TCodeNavigator::AllFunctionDocsIn(const TCodeFileContainer *file,
                                                       const QByteArrayList &lines, int startKind,
                                                       bool simple)
{
    QList<TCodeDocBlock> blocks;
    QList<const TCodeItem *> items = CollectDeclarations(file, CodeKindBit(cikFunction));
    SortByPosition(items);
    TCodeLineScanner scanner;
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        const int line = ItemPoint(*it).y();
        const TBody body = ScanBody(scanner, lines, startKind, *it, true);
        blocks << TCodeDocBlock{
            line, FunctionLines(*it, simple, body.Returns, LeadingBlanks(LineOf(lines, line)))};
    }
    return blocks;
}

// Class blocks depend on the name and the given values alone, so no body is scanned. The order is
// again from the bottom up.
QList<TCodeDocBlock> TCodeNavigator::AllClassDocsIn(const TCodeFileContainer *file,
                                                    const QByteArrayList &lines,
                                                    const TCodeClassDocValues &values)
{
    QList<TCodeDocBlock> blocks;
    QList<const TCodeItem *> items = CollectDeclarations(file, CodeKindBit(cikClass));
    SortByPosition(items);
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        const int line = ItemPoint(*it).y();
        blocks << TCodeDocBlock{line, ClassLines(*it, values, LeadingBlanks(LineOf(lines, line)))};
    }
    return blocks;
}

bool TCodeNavigator::FunctionDocAt(const QByteArrayList &lines, int startKind, QPoint caret,
                                   bool simple, TCodeDocBlock &block)
{
    bool found = false;
    // Scanning and building both happen inside the callback, while the items are valid. The block
    // holds strings of its own and can outlive it.
    Manager.ReadCurrentFile([&](TCodeFileContainer *file) {
        found = FunctionDocIn(file, lines, startKind, caret, simple, block);
    });
    return found;
}

bool TCodeNavigator::ClassDocAt(const QByteArrayList &lines, int startKind, QPoint caret,
                                const TCodeClassDocValues &values, TCodeDocBlock &block)
{
    bool found = false;
    Manager.ReadCurrentFile([&](TCodeFileContainer *file) {
        found = ClassDocIn(file, lines, startKind, caret, values, block);
    });
    return found;
}

QList<TCodeDocBlock> TCodeNavigator::AllFunctionDocs(const QByteArrayList &lines, int startKind,
                                                     bool simple)
{
    QList<TCodeDocBlock> blocks;
    // The list stays empty if the callback does not run, so callers see the same result as for a
    // file without functions.
    Manager.ReadCurrentFile([&](TCodeFileContainer *file) {
        blocks = AllFunctionDocsIn(file, lines, startKind, simple);
    });
    return blocks;
}

QList<TCodeDocBlock> TCodeNavigator::AllClassDocs(const QByteArrayList &lines, int startKind,
                                                  const TCodeClassDocValues &values)
{
    QList<TCodeDocBlock> blocks;
    (void)startKind;
    Manager.ReadCurrentFile(
        [&](TCodeFileContainer *file) { blocks = AllClassDocsIn(file, lines, values); });
    return blocks;
}
