#pragma once

#include "codeinsight/api/icodeinsightservices.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <mutex>

class TCodeFileContainer;
struct TCodeItem;
struct TCodeExplorerScope;
struct TCodeExplorerTexts;

struct TCodeExplorerEntry;

// An entry as the snapshot's lists and the tree's nodes hold it: shared, never copied, and
// never changed once made. A file of many thousands of classes holds one entry for each,
// not one in the snapshot and another in its tree node; the entries of a snapshot that are
// the same in the snapshot before it are that one's (TCodeExplorerSnapshot::Compare), so
// that the tree's nodes keep sharing them while keys are typed.
class TCodeExplorerEntryRef
{
public:
    TCodeExplorerEntryRef() = default;
    TCodeExplorerEntryRef(TCodeExplorerEntry entry);

    const TCodeExplorerEntry &operator*() const { return *Entry; }
    const TCodeExplorerEntry *operator->() const { return Entry.get(); }
    operator const TCodeExplorerEntry &() const { return *Entry; }
    const TCodeExplorerEntry *get() const { return Entry.get(); }
    explicit operator bool() const { return Entry != nullptr; }

private:
    std::shared_ptr<const TCodeExplorerEntry> Entry;
};

// What the code explorer shows of one declaration. A copy, never the item itself: the parse
// thread frees a file's items when it swaps in a newer result, and the tree must not read
// them afterwards.
struct TCodeExplorerEntry
{
    QByteArray Name;
    int X = 0;         // 1-based byte column
    int Y = 0;         // 1-based line
    QString Signature; // a function with its parameters, as shown when asked for
    // The hint's first part (what is declared) and the declaration's description; where
    // it stands is added when the hint is shown (CodeExplorerHint), not kept in every copy.
    QString HintHead;
    QString Description;
    bool Dynamic = false; // an include whose path is no plain quoted literal
    bool IsClass = false; // a class, not an interface
    int IncludeKind = -1; // 0 include, 1 include_once, 2 require, 3 require_once
    QList<TCodeExplorerEntryRef> Occurrences; // further places of the same variable
    QList<TCodeExplorerEntryRef> Locals;      // a function's local variables, sorted
    // Classes and interfaces. The body's members, packed as the parse left them until
    // someone asks for them (a view opening the class, a filter) and unpacked then
    // (UnpackCodeExplorerMembers): a file of many thousands of classes is copied and
    // shown with a few blocks per class.
    QByteArray Members;
    QByteArray ParentName;
    QByteArrayList Heritage; // implemented (class) or extended (interface) interfaces
    TCodeExplorerEntryRef Constructor;
    TCodeExplorerEntryRef Destructor;
};

inline TCodeExplorerEntryRef::TCodeExplorerEntryRef(TCodeExplorerEntry entry)
    : Entry(std::make_shared<const TCodeExplorerEntry>(std::move(entry)))
{
}

// The PHP declarations of a file or of a class body; every list sorted as the code model
// sorts names, but Includes, which keep their order.
struct TCodeExplorerScope
{
    QList<TCodeExplorerEntryRef> Includes;
    QList<TCodeExplorerEntryRef> Functions;
    QList<TCodeExplorerEntryRef> Consts;
    QList<TCodeExplorerEntryRef> Variables;
    QList<TCodeExplorerEntryRef> Classes;
    QList<TCodeExplorerEntryRef> Interfaces;
    QList<TCodeExplorerEntryRef> Traits;
    QList<TCodeExplorerEntryRef> Enums;
};

// The texts of the tree and its hints; the program-wide ones follow the message texts.
struct TCodeExplorerTexts
{
    QString Untitled = QStringLiteral("Untitled");
    QString SearchResultsIn = QStringLiteral("Search results in");
    QString Dependencies = QStringLiteral("Dependencies");
    QString Functions = QStringLiteral("Functions");
    QString Variables = QStringLiteral("Variables");
    QString Classes = QStringLiteral("Classes");
    QString ClassConstructor = QStringLiteral("Class constructor");
    QString ClassDestructor = QStringLiteral("Class destructor");
    QString Extends = QStringLiteral("Extends");
    QString Implements = QStringLiteral("Implements");
    QString Interfaces = QStringLiteral("Interfaces");
    QString Traits = QStringLiteral("Traits");
    QString Enums = QStringLiteral("Enums");
    QString Consts = QStringLiteral("Consts");
    QString Dynamic = QStringLiteral("dynamic");
    QString FunctionWord = QStringLiteral("function");
    QString ConstWord = QStringLiteral("const");
    QString VariableWord = QStringLiteral("variable");
    QString ClassWord = QStringLiteral("class");
    QString ExtendsWord = QStringLiteral("extends");
    QString ImplementsWord = QStringLiteral("implements");
    QString DeclaredIn = QStringLiteral("Declared in");
    QString At = QStringLiteral("at");
    QString Description = QStringLiteral("Description");

    bool operator==(const TCodeExplorerTexts &) const = default;

    // The defaults, with the message texts of the current language where they are loaded.
    static TCodeExplorerTexts Current();
};

// Of one list against the same list of an earlier snapshot: the first Head and the last
// Tail entries are the same there.
struct TCodeExplorerUnchanged
{
    qsizetype Head = 0;
    qsizetype Tail = 0;
    bool operator==(const TCodeExplorerUnchanged &) const = default;
};

// Where a declaration a list box shows stands (0-based line, byte column).
struct TCodeExplorerPlace
{
    int Line = 0;
    int Column = 0;
};

// Names as a list box shows them, and what they share with the list made before them
// (Base): its first Same.Head and last Same.Tail names. Where nothing changed, Names is
// Base itself. Places holds where each name stands.
struct TCodeExplorerNames
{
    QStringList Names;
    QStringList Base;
    TCodeExplorerUnchanged Same;
    QList<TCodeExplorerPlace> Places;

    void Take(const QList<TCodeDeclaration> &items, const TCodeExplorerNames *last);
    // Appends an item's name and place (0-based line and column), as Take takes them.
    void Append(const TCodeItem *item);
    // Once the names are in: what they share with the last list's.
    void CompareWith(const TCodeExplorerNames *last);
    static TCodeExplorerUnchanged Compare(const QStringList &now, const QStringList &before);
};

struct TCodeExplorerSnapshot
{
    enum { ListCount = 12 };

    QString FileName;
    TCodeExplorerTexts Texts; // those it was made with
    TCodeExplorerScope Php;
    QList<TCodeExplorerEntryRef> JsFunctions;
    QList<TCodeExplorerEntryRef> JsVariables;
    QList<TCodeExplorerEntryRef> CssClasses;
    QList<TCodeExplorerEntryRef> CssIds;
    // Told apart by Serial. Where Base is not 0, Unchanged says, for each of Lists(), what
    // this snapshot shares with snapshot Base: a tree that shows Base whole merges only the
    // entries between, so a typed key costs the window the declarations it changed.
    quint64 Serial = 0;
    quint64 Base = 0;
    TCodeExplorerUnchanged Unchanged[ListCount];
    // The PHP toolbar's boxes, where made with the snapshot: the file's classes, and its
    // functions with the classes' methods; the names compared with the last snapshot's.
    bool HasBoxLists = false;
    TCodeExplorerNames BoxClassNames;
    TCodeExplorerNames BoxFunctionNames;

    // Every list, always in the same order.
    std::array<const QList<TCodeExplorerEntryRef> *, ListCount> Lists() const;
    // Takes a new Serial and, when base is of the same file and texts, compares with it.
    void Compare(const TCodeExplorerSnapshot *base);
};

// The hint of a declaration of the file named title, as shown over its node.
QString CodeExplorerHint(const TCodeExplorerEntry &entry, const TCodeExplorerTexts &texts,
                         const QString &title);

// The members of a class body as an entry keeps them packed (TCodeExplorerEntry::Members).
TCodeExplorerScope UnpackCodeExplorerMembers(const QByteArray &packed,
                                             const TCodeExplorerTexts &texts);

// Whether a tree node showing a shows b the same, children included.
bool SameCodeExplorerEntry(const TCodeExplorerEntry &a, const TCodeExplorerEntry &b);

// Copies what the explorer shows of a parse result; hints name the file as FileTitle does.
TCodeExplorerSnapshot BuildCodeExplorerSnapshot(const TCodeFileContainer &file,
                                                const TCodeExplorerTexts &texts);
