#pragma once

#include "codeinsight/codecontainerbase.h"

#include <QByteArrayList>
#include <QStringList>

#include <QList>

#include <atomic>
#include <memory>

// Lists of every PHP container.
enum TCodePhpListIndex {
    cplFunctions = 0,
    cplVariables = 1,
    cplConstants = 2,
    cplInterfaces = 3,
    cplClasses = 4,
    cplParams = 5, // parameters seen as variables, and "this"
    // built-in container
    cplSuperGlobals = 6,
    cplMagicMethods = 7,
    cplPhpDocTags = 8,
    cplSmarty = 9,
    cplKeywords = 10,
    cplClassKeywords = 11,
    // file container
    cplIncludes = 6,
    cplNamespaces = 7,
};

class TCodePhpContainer : public TCodeContainerBase
{
public:
    explicit TCodePhpContainer(TCodeItemManager *manager, int listCount = 6);
    void Pack() override;

    TCodeItem *AddFunction(const QByteArray &name);
    TCodeItem *AddVariable(const QByteArray &name);
    TCodeItem *AddConstant(const QByteArray &name);
    TCodeItem *AddInterface(const QByteArray &name);
    TCodeItem *AddClass(const QByteArray &name);
    // A name that stands for a class ("self", "parent" in a method): no body of its own.
    TCodeItem *AddClassAlias(const QByteArray &name);

    // Which body this is: asked once a scope or a "$this" by the parser, where a
    // dynamic_cast each time cost more than the work around it.
    enum TShape : uint8_t { PlainShape, FunctionShape, ObjectShape, InterfaceShape, ClassShape };
    virtual TShape Shape() const { return PlainShape; }
};

class TCodePhpContainerEx : public TCodePhpContainer
{
public:
    using TCodePhpContainer::TCodePhpContainer;
    ~TCodePhpContainerEx() override;
    void Clear() override;
    QByteArray GetOwnerName() const { return OwnerItem ? OwnerItem->Name : QByteArray(); }

    TCodeItem *OwnerItem = nullptr;
};

class TCodePhpFunctionContainer : public TCodePhpContainerEx
{
public:
    using TCodePhpContainerEx::TCodePhpContainerEx;
    TShape Shape() const override { return FunctionShape; }
    // Makes, once, the locals every body has without writing them: a method's "self",
    // "parent" and "$this", and the parameters seen as variables. They follow from the
    // function and its class, so they are made when a scope is first looked into (the
    // container stack, a dump) rather than by the parse: a file of many thousands of
    // methods kept them all, at some 480 bytes a method, for the few ever looked into.
    void MakeImplicitLocals() const;

private:
    mutable std::atomic<bool> ImplicitMade{false};
};

// A class or interface body; Heritage holds the implemented or extended names.
class TCodePhpObjectContainer : public TCodePhpContainerEx
{
public:
    using TCodePhpContainerEx::TCodePhpContainerEx;
    ~TCodePhpObjectContainer() override;
    void Pack() override;
    void Clear() override;
    void AddHeritage(const QString &name);
    TShape Shape() const override { return ObjectShape; }

    QStringList *Heritage = nullptr; // sorted, no duplicates, created on first use
    // "name as [visibility] alias" of a trait use; Alias empty when only the visibility
    // changes.
    struct TraitAlias
    {
        QByteArray Trait; // "A" of "A::name as ...", as written; empty: any trait used
        QByteArray Method;
        QByteArray Alias;
        TCodeItemFlags Visibility = 0;
    };
    // "A::name insteadof B": the method name taken from the trait A, hidden in B.
    struct TraitExclusion
    {
        QByteArray Method;
        QByteArray Excluded; // the trait whose method is not used, as written
    };
    // What the body's "use" of traits brings in.
    struct TTraitUses
    {
        // The traits, as written, in order.
        QByteArrayList Traits;
        QList<TraitAlias> Aliases;
        QList<TraitExclusion> Exclusions;
    };
    // Null where the body uses no trait: most do not, and the lists took 72 bytes in
    // every class body of a file of many thousands.
    std::unique_ptr<TTraitUses> TraitUses;
    TTraitUses &NeedTraitUses();
};

class TCodePhpInterfaceContainer : public TCodePhpObjectContainer
{
public:
    using TCodePhpObjectContainer::TCodePhpObjectContainer;
    TShape Shape() const override { return InterfaceShape; }
};

class TCodePhpClassContainer : public TCodePhpObjectContainer
{
public:
    using TCodePhpObjectContainer::TCodePhpObjectContainer;
    void Clear() override;
    TShape Shape() const override { return ClassShape; }
    // Appends a constructor to the chain (Constructor, Next, Last).
    void AddConstructor(TCodeItem *function);

    QByteArray ParentName;
    uint8_t ClassKind = 0; // 0 plain, 1 abstract, 2 final
    enum { TypeClass = 0, TypeTrait = 1, TypeEnum = 2 };
    uint8_t TypeKind = TypeClass;
    QByteArray BackingType; // "int" or "string" for a backed enumeration
    TCodeItem *Constructor = nullptr;
    TCodeItem *Destructor = nullptr;
};

struct TCodePhpNamespace
{
    QByteArray Name;
    int32_t X = 0;
    int32_t Y = 0;
};

// An import of a file: "use A\B as C", "use function A\f", "use const A\X".
struct TCodePhpUse
{
    enum { Class = 0, Function = 1, Const = 2 };
    uint8_t Kind = Class;
    QByteArray Alias; // the name code writes for it
    QByteArray Name;  // fully qualified, without the leading "\"
    int Block = -1;   // the index in Namespaces of its namespace block; -1 before any
};
Q_DECLARE_TYPEINFO(TCodePhpUse, Q_RELOCATABLE_TYPE);

// A name class_alias() gives a class or interface; both fully qualified, without the
// leading "\".
struct TCodePhpClassAlias
{
    QByteArray Alias;
    QByteArray Original;
    int32_t X = 0;
    int32_t Y = 0;
};
Q_DECLARE_TYPEINFO(TCodePhpClassAlias, Q_RELOCATABLE_TYPE);

using TCodePhpContainerStack = QList<TCodePhpContainer *>;

class TCodePhpFileContainer : public TCodePhpContainer
{
public:
    explicit TCodePhpFileContainer(TCodeItemManager *manager);
    ~TCodePhpFileContainer() override;
    void Clear() override;

    TCodeItem *AddInclude(const QByteArray &name);
    TCodeItem *AddNamespace(const QByteArray &name, int x, int y);
    void AddGlobalNamespace(int x, int y);
    QByteArray GetNamespaceAt(int x, int y) const;
    TCodePhpContainerStack GetContainerStack(int x, int y);
    // The index in Namespaces of the block that holds the place; -1 before any.
    int NamespaceBlockAt(int x, int y) const;
    // A name as written at a place, made fully qualified as PHP does (without the leading
    // "\"): a leading "\" is absolute, "namespace\" the block's namespace, a first part
    // that an import of the kind names is replaced by the import, anything else gets the
    // namespace in front. For a function or constant that no import names, PHP falls back
    // to the global name: global is set when that fallback applies.
    QByteArray ResolveName(const QByteArray &written, int kind, int x, int y,
                           bool *global = nullptr) const;
    void AddUse(uint8_t kind, const QByteArray &name, const QByteArray &alias);

    QList<TCodePhpNamespace> Namespaces;
    QList<TCodePhpUse> Uses;
    QList<TCodePhpClassAlias> ClassAliases;
};

// The class, interface or function a PHP method, property or constant belongs
// to; none for a global item.
const TCodePhpContainerEx *OwnerClassOf(const TCodeItem *item);
