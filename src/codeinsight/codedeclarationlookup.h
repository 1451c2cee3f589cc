#pragma once

#include "codeinsight/api/icodeinsightservices.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>

class TCodeContainerBase;
class TCodeFileContainer;
class TCodeManager;
struct TCodeItem;

// A set of code item kinds: bit k stands for kind k.
using TCodeItemKinds = uint32_t;
constexpr TCodeItemKinds AllDeclarationKinds = 0xFFFFF;
constexpr TCodeItemKinds JsDeclarationKinds = 0xF0000;
constexpr TCodeItemKinds CodeKindBit(int kind)
{
    return TCodeItemKinds(1) << kind;
}

// How a document's lines start: 1 style sheet, 2 script, 0 markup (and PHP). By its
// name's suffix, else by its editor's kind (1 or 2 where the editor is highlighted as a
// style sheet or a script, -1 otherwise): a new document's name has no suffix.
int CodeStartKindOfName(const QString &fileName, int editorKind = -1);

// Declarations of the parsed files: all of chosen kinds, or those meant by the word at a
// point of a document. The answers are copies (name, file, place, kind), so they stay valid
// when the parse thread replaces a file's items.
class TCodeDeclarationLookup
{
public:
    explicit TCodeDeclarationLookup(TCodeManager &manager);
    ~TCodeDeclarationLookup();
    TCodeDeclarationLookup(const TCodeDeclarationLookup &) = delete;
    TCodeDeclarationLookup &operator=(const TCodeDeclarationLookup &) = delete;

    // Every declaration of the kinds, of every parsed file in list order (only the file of
    // that name when fileName is not empty); with a name, only those of that name (any
    // case), a variable with every further occurrence. False while the parse thread still
    // works, so that the list may be incomplete.
    bool GetGlobalItems(TCodeItemKinds kinds, QList<TCodeDeclaration> &list,
                        const QByteArray &name = {}, const QString &fileName = {});
    // Every declaration of the kinds in the last result of every listed file: a file queued
    // for another parse (its text changed, another editor became current) keeps its items
    // meanwhile; one never parsed has none yet. For a list that follows the parse.
    void GetLastItems(TCodeItemKinds kinds, QList<TCodeDeclaration> &list);

    // The declarations the word at point means. lines: the document's lines; startKind: how
    // the document starts (TCodeParser's start kinds); point: 0-based byte column and line.
    // The document must be the code manager's current one. identifier gets the word. When
    // the lookup finds other than exactly one declaration, the answer is every declaration
    // of every parsed file, for the caller to filter by the identifier.
    QList<TCodeDeclaration> FindDeclarations(const QByteArrayList &lines, int startKind,
                                             QPoint point, QString &identifier);

    // For a method's "parent" alias, the declaration of the class it names (same name, same
    // case) among the parsed files; any other item, or a parent no file declares, as given.
    TCodeDeclaration ResolveParentClass(const TCodeDeclaration &item);

    static TCodeDeclaration DeclarationOf(const TCodeItem *item);
    // Every declaration of those kinds in one file, as GetGlobalItems lists them; reads only
    // the file, so the parse thread can list its own result.
    static void FileItems(const TCodeFileContainer *file, TCodeItemKinds kinds,
                          QList<TCodeDeclaration> &list);
    // Appends every item of one list of a container (cplFunctions...), as FileItems does.
    static void ListItems(const TCodeContainerBase *container, int list,
                          QList<TCodeDeclaration> &out);
    // The items FileItems and ListItems would list, in their order, handed to visit one
    // by one without their declarations: a list box needs only names and places, and the
    // declarations of a file of many thousands of classes took tens of megabytes.
    static void VisitFileItems(const TCodeFileContainer *file, TCodeItemKinds kinds,
                               const std::function<void(const TCodeItem *)> &visit);
    static void VisitListItems(const TCodeContainerBase *container, int list,
                               const std::function<void(const TCodeItem *)> &visit);
    // The class a PHP name at [wordStart, wordEnd) of a line (0-based y) of the current
    // file means; false when the word is no class name or names no parsed class.
    bool PhpClassAt(const QByteArray &line, int wordStart, int wordEnd, int y,
                    QList<TCodeDeclaration> &result);
    // Waits, at most timeoutMs in all (main thread), for the files queued to be parsed.
    static void WaitForQueuedFiles(TCodeManager &manager, int timeoutMs);

private:
    void CollectItems(bool lastResults, TCodeItemKinds kinds, QList<TCodeDeclaration> &list,
                      const QByteArray &name, const QString &wanted);
    TCodeManager &Manager;
};
