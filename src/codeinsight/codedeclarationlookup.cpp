/*
 * Finds where names are declared and turns code items into TCodeDeclaration records.
 * FindDeclarations takes the word at a point, asks the line scanner for the token and its
 * language, and chooses a lookup by them; PHP words try class resolution first and the item
 * builder next. GetGlobalItems and GetLastItems both go through CollectItems, which hands the
 * container of each file record to AddFileItems. ForFileKindLists decides which lists belong to
 * the wanted kinds and in what order, so counting, listing and visiting cover the same lists.
 */
#include "codeinsight/codedeclarationlookup.h"

#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeinsightphp.h"
#include "codeinsight/codelinescanner.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/codeparser.h"
#include "codeinsight/codephpcontainer.h"
#include "codeinsight/codephpitembuilder.h"
#include "weblang/vmwebtypes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>

namespace {

// Bytes from 0x80 up count as word bytes, so a UTF-8 letter is never cut in half. "$" does not
// count: the word in "$name" is "name".
bool IsLookupWordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           uchar(c) >= 0x80;
}

// The word around a byte column: identifier bytes on both sides.
QByteArray LookupWordAt(const QByteArray &line, int column, int *start = nullptr,
                        int *end = nullptr)
{
    // The column is a gap between bytes. In "foo bar" column 3 gives "foo" and column 4 gives
    // "bar"; between two blanks the word is empty and start equals end.
    int s = std::clamp(column, 0, int(line.size()));
    int e = s;
    while (s > 0 && IsLookupWordByte(line.at(s - 1)))
        --s;
    while (e < line.size() && IsLookupWordByte(line.at(e)))
        ++e;
    if (start)
        *start = s;
    if (end)
        *end = e;
    return line.mid(s, e - s);
}

// An attribute value's word: up to blanks, quotes, "/", "<", "=" or ">".
QByteArray AttributeValueWordAt(const QByteArray &line, int column)
{
    // A hyphen does not stop the word, so in class="a nav-bar" a caret in the second name gives
    // "nav-bar", where LookupWordAt would give only "nav" or "bar".
    auto stops = [](char c) {
        return c == '\t' || c == ' ' || c == '"' || c == '\'' || c == '/' || c == '<' || c == '=' ||
               c == '>';
    };
    int s = std::clamp(column, 0, int(line.size()));
    int e = s;
    while (s > 0 && !stops(line.at(s - 1)))
        --s;
    while (e < line.size() && !stops(line.at(e)))
        ++e;
    return line.mid(s, e - s);
}

QByteArray SelectorName(QByteArray text)
{
    // One leading mark is cut: ".box" becomes "box", and a text without a mark stays as it is.
    if (text.startsWith('.') || text.startsWith('#'))
        text = text.mid(1);
    return text;
}

// The item's name, kind and place (0-based line and column).
TCodeDeclaration PlaceOf(const TCodeItem *item)
{
    TCodeDeclaration d;
    d.Name = QString::fromUtf8(item->Name);
    d.FileName = item->OwnerFile ? item->OwnerFile->FileName : QString();
    d.Line = std::max(0, item->Y - 1);
    d.Column = std::max(0, item->X - 1);
    d.Kind = item->Kind;
    return d;
}

QString DeclarationOwnerClass(const TCodeItem *item)
{
    if (const TCodePhpContainerEx *ex = OwnerClassOf(item))
        return QString::fromUtf8(ex->GetOwnerName());
    return {};
}

// Adds the items of one list: all, or those of the name (any case), a variable with its
// later occurrences.
void AddLookupList(const TCodeContainerBase *container, int list, const QByteArray &name,
                   QList<TCodeDeclaration> &out)
{
    // Containers differ in their number of lists, so the index is checked before GetList, which
    // does not check it.
    if (!container || list >= container->ListCount() || !container->GetList(list))
        return;
    const TCodeItemSortedList *items = container->GetList(list);
    if (name.isEmpty()) {
        // The items of one list mostly share their class and namespace: those texts are
        // made once, not once per item (a large file lists a hundred thousand methods).
        const TCodePhpContainerEx *owner = nullptr;
        QString ownerText;
        QByteArray space;
        QString spaceText;
        bool first = true;
        for (const TCodeItem *item : *items) {
            TCodeDeclaration d = PlaceOf(item);
            const TCodePhpContainerEx *ex = OwnerClassOf(item);
            if (first || ex != owner) {
                owner = ex;
                ownerText = ex ? QString::fromUtf8(ex->GetOwnerName()) : QString();
            }
            d.OwnerClass = ownerText;
            // Comparing the data pointer and size finds a shared namespace text without reading
            // it. The copy in space keeps that buffer alive, so the same address means the same
            // text; an equal text in another buffer only costs one more conversion.
            if (first || item->Namespace.constData() != space.constData() ||
                item->Namespace.size() != space.size()) {
                space = item->Namespace;
                spaceText = QString::fromUtf8(space);
            }
            d.Namespace = spaceText;
            if (!item->TypeName.isNull())
                d.TypeName = QString::fromUtf8(item->TypeName);
            first = false;
            out << std::move(d);
        }
        return;
    }
    // The list is ordered byte-wise, so names that differ in case need not stand together.
    for (const TCodeItem *item : *items) {
        if (item->Name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        out << TCodeDeclarationLookup::DeclarationOf(item);
        if (item->Kind == cikVariable) {
            // Next links the later occurrences of a variable, so one list entry can give several
            // declarations here, while the listing without a name gives one per entry.
            for (const TCodeItem *more = item->Next; more; more = more->Next)
                out << TCodeDeclarationLookup::DeclarationOf(more);
        }
    }
}

// The lists of a PHP container that hold the kinds, in the order lookups list them.
template<typename Each>
void ForPhpKindLists(const TCodeContainerBase *php, TCodeItemKinds kinds, bool withNamespaces,
                     const Each &each)
{
    if (!php)
        return;
    // Only the file level asks for namespaces; the calls for class and interface members pass
    // false.
    if (withNamespaces && (kinds & CodeKindBit(cikNamespace)))
        each(php, int(cplNamespaces));
    if (kinds & CodeKindBit(cikFunction))
        each(php, int(cplFunctions));
    if (kinds & CodeKindBit(cikClass))
        each(php, int(cplClasses));
    if (kinds & CodeKindBit(cikInterface))
        each(php, int(cplInterfaces));
    if (kinds & CodeKindBit(cikConst))
        each(php, int(cplConstants));
    if (kinds & CodeKindBit(cikVariable))
        each(php, int(cplVariables));
}

// The lists of a file that hold the kinds, in the order lookups list them: the PHP
// file's, its classes' and interfaces' members, then JavaScript's and CSS's.
template<typename Each>
void ForFileKindLists(const TCodeFileContainer *file, TCodeItemKinds kinds, const Each &each)
{
    if (const TCodePhpFileContainer *php = file->Php) {
        ForPhpKindLists(php, kinds, true, each);
        // Members are searched with the same kinds as the file, so cikFunction gives the file's
        // functions first and then the methods of each class and interface. An object without a
        // member container is skipped by the null check in ForPhpKindLists.
        for (int list : {int(cplClasses), int(cplInterfaces)}) {
            for (const TCodeItem *object : php->Items(list))
                ForPhpKindLists(object->Class.Members, kinds, false, each);
        }
    }
    if (const TCodeJsFileContainer *js = file->Js) {
        if (kinds & CodeKindBit(cikJsFunction))
            each(js, int(cjlFunctions));
        if (kinds & CodeKindBit(cikJsVariable))
            each(js, int(cjlVariables));
        if (kinds & CodeKindBit(cikJsConst))
            each(js, int(cjlConstants));
        if (kinds & CodeKindBit(cikJsClass))
            each(js, int(cjlClasses));
    }
    if (const TCodeCssFileContainer *css = file->Css) {
        if (kinds & CodeKindBit(cikCssId))
            each(css, int(cclIds));
        if (kinds & CodeKindBit(cikCssClass))
            each(css, int(cclClasses));
    }
}

void AddFileItems(const TCodeFileContainer *file, TCodeItemKinds kinds, const QByteArray &name,
                  QList<TCodeDeclaration> &out)
{
    ForFileKindLists(file, kinds, [&](const TCodeContainerBase *container, int list) {
        AddLookupList(container, list, name, out);
    });
}

} // namespace

int CodeStartKindOfName(const QString &fileName, int editorKind)
{
    // Either the suffix or the editor's kind is enough, and CSS is tested first: "a.js" with
    // StartCss gives StartCss. A name that matches neither is read as markup.
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.compare(QLatin1String("css"), Qt::CaseInsensitive) == 0 ||
        editorKind == TCodeParser::StartCss)
        return TCodeParser::StartCss;
    if (suffix.compare(QLatin1String("js"), Qt::CaseInsensitive) == 0 ||
        editorKind == TCodeParser::StartJs)
        return TCodeParser::StartJs;
    return TCodeParser::StartMarkup;
}

TCodeDeclarationLookup::TCodeDeclarationLookup(TCodeManager &manager)
    : Manager(manager)
{
}

TCodeDeclarationLookup::~TCodeDeclarationLookup() = default;

TCodeDeclaration TCodeDeclarationLookup::DeclarationOf(const TCodeItem *item)
{
    TCodeDeclaration d = PlaceOf(item);
    d.OwnerClass = DeclarationOwnerClass(item);
    d.Namespace = QString::fromUtf8(item->Namespace);
    d.TypeName = QString::fromUtf8(item->TypeName);
    return d;
}

void TCodeDeclarationLookup::FileItems(const TCodeFileContainer *file, TCodeItemKinds kinds,
                                       QList<TCodeDeclaration> &list)
{
    // The list is cleared even for a null file, so the caller never keeps items of an earlier
    // file.
    list.clear();
    if (file)
        AddFileItems(file, kinds, {}, list);
}

void TCodeDeclarationLookup::ListItems(const TCodeContainerBase *container, int list,
                                       QList<TCodeDeclaration> &out)
{
    // Unlike FileItems, this adds to out without clearing it, so several lists can be gathered in
    // one.
    AddLookupList(container, list, {}, out);
}

void TCodeDeclarationLookup::VisitFileItems(const TCodeFileContainer *file, TCodeItemKinds kinds,
                                            const std::function<void(const TCodeItem *)> &visit)
{
    if (!file)
        return;
    // Hands out the items themselves, in the same order as FileItems, without building a
    // declaration and its texts for each.
    ForFileKindLists(file, kinds, [&](const TCodeContainerBase *container, int list) {
        VisitListItems(container, list, visit);
    });
}

void TCodeDeclarationLookup::VisitListItems(const TCodeContainerBase *container, int list,
                                            const std::function<void(const TCodeItem *)> &visit)
{
    if (!container || list >= container->ListCount() || !container->GetList(list))
        return;
    for (const TCodeItem *item : *container->GetList(list))
        visit(item);
}

TCodeDeclaration TCodeDeclarationLookup::ResolveParentClass(const TCodeDeclaration &item)
{
    // Only "parent" with the name of another class as its type is resolved; every other
    // declaration comes back unchanged.
    if (item.Name != QLatin1String("parent") || item.TypeName.isEmpty()
        || item.TypeName == item.Name)
        return item;
    QList<TCodeDeclaration> classes;
    GetGlobalItems(CodeKindBit(cikClass), classes, item.TypeName.toUtf8());
    for (const TCodeDeclaration &found : std::as_const(classes)) {
        // The lookup by name ignores case, so the exact spelling is required here; the first such
        // class is taken.
        if (found.Name == item.TypeName)
            return found;
    }
    return item;
}

void TCodeDeclarationLookup::WaitForQueuedFiles(TCodeManager &manager, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    for (const QString &name : manager.QueueOrder()) {
        // The timeout is one budget for the whole queue, not one per file: with 500 ms given and
        // 300 already spent, the next file may take at most 200.
        const int left = timeoutMs - int(waited.elapsed());
        if (left <= 0)
            break;
        const int state = manager.StateOf(name);
        // The queue order is read once, so a file may have been finished since then and needs no
        // wait.
        if (state == TCodeManager::cfsQueued || state == TCodeManager::cfsParsing)
            manager.WaitForFile(name, left);
    }
}

// Resolves the word as a class name and adds its declaration. False leaves the word to the chain
// lookup in FindDeclarations, which handles members, variables and function calls.
bool TCodeDeclarationLookup::PhpClassAt(const QByteArray &line, int wordStart, int wordEnd, int y,
                                        QList<TCodeDeclaration> &result)
{
    auto identByte = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || uchar(c) >= 0x80;
    };
    // The whole qualified name around the word ("App\Models\Title").
    int start = wordStart;
    while (start > 0 && (identByte(line.at(start - 1)) || line.at(start - 1) == '\\'))
        --start;
    int end = wordEnd;
    while (end < line.size() && (identByte(line.at(end)) || line.at(end) == '\\'))
        ++end;
    if (start >= line.size() || line.at(start) == '$' || start >= end)
        return false;
    // Blanks are skipped, so "-> title" still counts as a member access.
    int before = start;
    while (before > 0 && (line.at(before - 1) == ' ' || line.at(before - 1) == '\t'))
        --before;
    if (before > 0 && (line.at(before - 1) == '$' || line.at(before - 1) == '>' ||
                       (before > 1 && line.mid(before - 2, 2) == "::")))
        return false; // a member or a variable
    int after = end;
    while (after < line.size() && (line.at(after) == ' ' || line.at(after) == '\t'))
        ++after;
    // "(" alone means a function call, but after "new" the same text names a class: "new Foo(1)"
    // goes on, "Foo(1)" returns false.
    const bool call = after < line.size() && line.at(after) == '(';
    const QByteArray lead = line.left(start).trimmed().toLower();
    const bool isNew = lead.endsWith("new");
    if (call && !isNew)
        return false; // a function call
    // Only the part up to the word itself: "App\Models" when the caret is on "Models"
    // names the namespace, not a class.
    if (end != wordEnd)
        return false;
    // An import names its class in full.
    const bool absolute = lead == "use" || (lead.startsWith("use ") && !lead.contains('('));
    const QByteArray written = line.mid(start, end - start);
    TCodeItem *cls =
        TCodePhpItemBuilder::ResolveClass(Manager, written, wordEnd + 1, y + 1, absolute);
    // A class without an owner file has no place to go to, so nothing is added and the result
    // stays as it was.
    if (cls && cls->OwnerFile)
        result << DeclarationOf(cls);
    // Release the files only after DeclarationOf has copied the item's texts; cls must not be used
    // after this.
    Manager.ReleaseHeldFiles();
    return !result.isEmpty();
}

bool TCodeDeclarationLookup::GetGlobalItems(TCodeItemKinds kinds, QList<TCodeDeclaration> &list,
                                            const QByteArray &name, const QString &fileName)
{
    // Both sides of the comparison are cleaned, so "src/../a.php" and "a.php" name the same file.
    // An empty name stays empty and means every file.
    const QString wanted = fileName.isEmpty() ? QString() : QDir::cleanPath(fileName);
    CollectItems(false, kinds, list, name, wanted);
    // False tells the caller that the parse thread is still at work and the list may not be
    // complete yet.
    return !Manager.IsThreadWorking();
}

void TCodeDeclarationLookup::GetLastItems(TCodeItemKinds kinds, QList<TCodeDeclaration> &list)
{
    // Reads the last results instead of the parsed files, with no filter by name or file.
    CollectItems(true, kinds, list, {}, {});
}

void TCodeDeclarationLookup::CollectItems(bool lastResults, TCodeItemKinds kinds,
                                          QList<TCodeDeclaration> &list, const QByteArray &name,
                                          const QString &wanted)
{
    list.clear();
    // Both passes below read through this one function, so the count and the items come from the
    // same source.
    const auto read = [this, lastResults](const TCodeManager::TRecordVisit &visit) {
        if (lastResults)
            Manager.ReadLastResults(visit);
        else
            Manager.ReadParsedFiles(visit, false);
    };
    // With a name or a file given, few items are expected to remain, and the counting pass is left
    // out.
    if (name.isEmpty() && wanted.isEmpty()) {
        // Room for every item at once: a list of a whole project grew through a hundred
        // thousand items, each growth moving them all.
        qsizetype count = 0;
        read([&](TCodeManager::TCodeFileRecord &record, bool) {
            if (!record.Container)
                return;
            ForFileKindLists(record.Container, kinds,
                             [&count](const TCodeContainerBase *container, int kind) {
                                 // The same test as in AddLookupList, so only lists that will be
                                 // added are counted.
                                 if (kind < container->ListCount() && container->GetList(kind))
                                     count += container->GetList(kind)->count();
                             });
        });
        // The count only reserves room; if the records change between the two passes, the list
        // still grows as needed.
        list.reserve(count);
    }
    read([&](TCodeManager::TCodeFileRecord &record, bool) {
        if (!record.Container)
            return;
        // The file is compared before its lists are walked, so other files cost only a path
        // comparison.
        if (!wanted.isEmpty() && QDir::cleanPath(record.Container->FileName) != wanted)
            return;
        AddFileItems(record.Container, kinds, name, list);
    });
}

QList<TCodeDeclaration> TCodeDeclarationLookup::FindDeclarations(const QByteArrayList &lines,
                                                                 int startKind, QPoint point,
                                                                 QString &identifier)
{
    QList<TCodeDeclaration> result;
    identifier.clear();
    // A point outside the lines gives an empty result and an empty identifier, without the full
    // list that ends the other paths.
    if (point.y() < 0 || point.y() >= lines.size())
        return result;
    const QByteArray line = lines.at(point.y());
    // The point's x is a byte column, as the word search and the token starts are, not a character
    // column.
    const int x = std::clamp(point.x(), 0, int(line.size()));
    int wordStart = 0;
    int wordEnd = 0;
    QByteArray ident = LookupWordAt(line, x, &wordStart, &wordEnd);

    TCodeLineScanner scanner;
    // The scanner gets all lines and the start kind, because the language of a line can depend on
    // what was opened above it.
    const QList<TCodeLineToken> tokens = scanner.LineTokens(lines, startKind, point.y());
    // The token at the point and the one before it.
    int at = -1;
    for (int i = 0; i < tokens.size(); ++i) {
        // A token covers its start but not its end: one with start 4 and length 3 holds columns 4
        // to 6, and a caret at 7 belongs to the next one.
        if (tokens.at(i).Start <= x && x < tokens.at(i).Start + tokens.at(i).Length) {
            at = i;
            break;
        }
    }
    if (at < 0 && !tokens.isEmpty())
        at = int(tokens.size()); // past the last token: only the one before counts
    const TCodeLineToken none;
    const TCodeLineToken &token = at >= 0 && at < tokens.size() ? tokens.at(at) : none;
    const TCodeLineToken &before = at > 0 ? tokens.at(at - 1) : none;
    // The token at the point decides, then the one before it. A line without tokens counts as
    // markup.
    const int language = at >= 0 && at < tokens.size() ? token.Language
                         : at > 0                      ? before.Language
                                                       : swlML;

    auto byName = [this, &result](TCodeItemKinds kinds, const QByteArray &name) {
        // GetGlobalItems clears the list it is given, so a list of its own keeps what result
        // already holds.
        QList<TCodeDeclaration> found;
        GetGlobalItems(kinds, found, name);
        result << found;
    };
    if (language == swlML) {
        // Outside an attribute value the markup gives no hint about the kind, so every declaration
        // kind is searched.
        if (token.Kind != MLTagKeyValue && token.Kind != MLTagKeyValueQuoted) {
            byName(AllDeclarationKinds, ident);
        } else {
            // Walks the tokens that end at or before the caret and keeps the last attribute name.
            // In <a id="x" class="box"> with the caret in "box", "id" is replaced by "class"; a
            // new tag forgets the name.
            QByteArray attribute;
            for (const TCodeLineToken &t : tokens) {
                if (t.Start + t.Length > x)
                    break;
                if (t.Kind == MLTag)
                    attribute.clear();
                else if (t.Kind == MLTagKey)
                    attribute = t.Text;
            }
            const QByteArray lower = attribute.toLower();
            if (lower == "class" || lower == "id") {
                ident = AttributeValueWordAt(line, x);
                byName(CodeKindBit(lower == "class" ? cikCssClass : cikCssId), ident);
            } else {
                // The value of any other attribute, such as an event handler, is looked up as
                // JavaScript.
                byName(JsDeclarationKinds, ident);
            }
        }
    } else if (language == swlCss) {
        // The token before counts too, because a caret right behind "#main" is already past that
        // token's end.
        if (token.Kind == CssSelectorId || before.Kind == CssSelectorId) {
            // The token's text is searched, not ident, which stops at a hyphen: for "#nav-bar"
            // ident may be just "nav".
            const TCodeLineToken &t = token.Kind == CssSelectorId ? token : before;
            byName(CodeKindBit(cikCssId), SelectorName(t.Text));
        } else if (token.Kind == CssSelectorClass || before.Kind == CssSelectorClass) {
            const TCodeLineToken &t = token.Kind == CssSelectorClass ? token : before;
            byName(CodeKindBit(cikCssClass), SelectorName(t.Text));
        } else {
            byName(AllDeclarationKinds, ident);
        }
    } else if (language == swlEs) {
        // As with selectors, a caret directly behind an identifier still means that identifier.
        if (token.Kind == EsIdentifier || before.Kind == EsIdentifier) {
            const TCodeLineToken &t = token.Kind == EsIdentifier ? token : before;
            byName(JsDeclarationKinds, t.Text);
        } else {
            byName(AllDeclarationKinds, ident);
        }
    } else if (!ident.isEmpty() && PhpClassAt(line, wordStart, wordEnd, point.y(), result)) {
        // A class name, resolved as PHP does through the namespace and the imports.
    } else if (!ident.isEmpty()) {
        // The chain before the word decides: members of a class after "->" and "::",
        // variables after "$", the plain names otherwise.
        const QString head = QString::fromUtf8(line.left(wordEnd));
        TCodeInsightPhp provider;
        TCodePhpItemBuilder(Manager, provider).Fill(head, wordEnd + 1, point.y() + 1);
        QList<TCodeDeclaration> found;
        const QString lowerIdent = QString::fromUtf8(ident).toLower();
        for (const TCodeItem *item : std::as_const(provider.AllItems)) {
            if (!item->OwnerFile)
                continue; // built-ins have no place to go to
            // Both names are compared in lower case, so a word written in another case still finds
            // its declaration.
            const QString lowerName = QString::fromUtf8(item->Name).toLower();
            // A namespace matches on a part of its name, so "models" finds "App\Models"; other
            // kinds need the whole name.
            if (item->Kind == cikNamespace ? lowerName.contains(lowerIdent)
                                           : lowerName == lowerIdent)
                found << DeclarationOf(item);
        }
        // The provider's items are dropped and the files released only now, when found holds
        // copies of all it needs.
        provider.Clear();
        Manager.ReleaseHeldFiles();
        // "self" and "parent" are the method's own aliases, listed with its locals.
        if (found.isEmpty() &&
            (lowerIdent == QLatin1String("self") || lowerIdent == QLatin1String("parent"))) {
            const QByteArray alias = lowerIdent.toUtf8();
            // The current file is read only inside this callback, so the aliases are turned into
            // declarations before it returns.
            Manager.ReadCurrentFile([&](TCodeFileContainer *file) {
                if (!file || !file->Php)
                    return;
                const TCodePhpContainer *method = nullptr;
                for (TCodePhpContainer *c : file->Php->GetContainerStack(wordStart + 1,
                                                                         point.y() + 1)) {
                    // Each later match replaces the earlier one, so the last function container on
                    // the stack is used.
                    if (dynamic_cast<TCodePhpFunctionContainer *>(c))
                        method = c;
                }
                if (!method || cplClasses >= method->ListCount())
                    return;
                for (const TCodeItem *item : method->Items(cplClasses)) {
                    // The stored name is compared exactly with the lower-case alias, so "SELF" in
                    // the code still finds an item named "self".
                    if (item->Name == alias)
                        found << DeclarationOf(item);
                }
            });
        }
        // A method and a property may share a name: "(" after the word means the method.
        int after = wordEnd;
        while (after < line.size() && (line.at(after) == ' ' || line.at(after) == '\t'))
            ++after;
        const bool call = after < line.size() && line.at(after) == '(';
        QList<TCodeDeclaration> sameUse;
        for (const TCodeDeclaration &d : std::as_const(found)) {
            // For "$o->size(" only functions stay, and for "$o->size" only the other kinds.
            if ((d.Kind == cikFunction) == call)
                sameUse << d;
        }
        // When the filter would leave nothing, the unfiltered finds stay: a method named without
        // "(" can still be reached.
        if (!sameUse.isEmpty())
            found = sameUse;
        // The builder lists a global name once; a name declared in several places must
        // offer them all. A method's "self" and "parent" are its own, not global names.
        const bool alias = found.size() == 1 && found.first().Kind == cikClass &&
                           !found.first().TypeName.isEmpty() &&
                           (found.first().Name == QLatin1String("self") ||
                            found.first().Name == QLatin1String("parent"));
        // Only a single global name is widened. A class member, a variable or a namespace was
        // found through its context, and a search by name would bring in unrelated ones.
        if (found.size() == 1 && !alias && found.first().OwnerClass.isEmpty() &&
            found.first().Kind != cikVariable && found.first().Kind != cikNamespace) {
            QList<TCodeDeclaration> same;
            GetGlobalItems(CodeKindBit(found.first().Kind), same, ident);
            // One hit or none adds nothing new, so the builder's own find is kept.
            if (same.size() > 1)
                found = same;
        }
        // The last resort ignores the chain and searches every declaration kind for the bare word.
        if (found.isEmpty())
            byName(AllDeclarationKinds, ident);
        else
            result << found;
    }
    // Set whether or not anything was found; for a class or id attribute it is the full value
    // word, hyphens included.
    identifier = QString::fromUtf8(ident);
    // GetGlobalItems clears the list first, so no hit or several hits are replaced by all
    // declarations: 2 finds in a project of 900 items return 900. A caller can go straight to the
    // place only when exactly one entry comes back.
    if (result.size() != 1)
        GetGlobalItems(AllDeclarationKinds, result);
    return result;
}
