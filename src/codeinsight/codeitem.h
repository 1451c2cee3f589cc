#pragma once

#include "base/velmoraerror.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <cstring>

class TCodeFileContainer;
class TCodeContainerBase;
class TCodePhpContainer;
class TCodePhpFunctionContainer;

// Failure raised by the code model and its readers.
class ECodeError : public EVelmoraError
{
public:
    using EVelmoraError::EVelmoraError;
};

enum TCodeItemKind : uint8_t {
    cikNone = 0,
    cikKeyword = 1,
    cikParam = 2,
    cikFunction = 3,
    cikVariable = 4,
    cikConst = 5,
    cikClass = 6,
    cikInterface = 7,
    cikPhpDocTag = 8,
    cikInclude = 9,
    cikNamespace = 10,
    cikSmartyTag = 11,
    cikSmartyVariable = 12,
    cikSmartyMethod = 13,
    cikCssId = 14,
    cikCssClass = 15,
    cikJsFunction = 16,
    cikJsVariable = 17,
    cikJsConst = 18,
    cikJsClass = 19,
};

// Flags are kept as a one-byte set of these masks.
enum TCodeItemFlag : uint8_t {
    cifPublic = 1,
    cifProtected = 2,
    cifPrivate = 4,
    cifStatic = 8,
    cifAbstract = 16,
    cifFinal = 32,
    cifVar = 64,
    // Given by PHP, not written in the file: an enumeration's cases(), from(), name...
    cifImplicit = 128,
};
using TCodeItemFlags = uint8_t;

extern const char *const CodeItemFlagNames[7];
extern const char *const CodeClassKindNames[3];
extern const char *const CodeIncludeKindNames[4];
extern const char *const CodeItemKindNames[20];

// Blocks for the code model's small records (items, their lists and bodies), kept in pools
// by size; FreeCodeBlock takes the size the block was asked for with.
void *AllocCodeBlock(size_t size);
void FreeCodeBlock(void *block, size_t size);
// Gives the calling thread's free blocks back to the pools, as its end does.
void ReleaseThreadCodeBlocks();
// Gives the system back the pools' regions whose blocks are all free, after the calling
// thread's own free blocks went back to the pools; the bytes given back.
size_t TrimCodeBlocks();
// The bytes the pools hold from the system: 0 where the blocks come from the general heap.
size_t CodeBlockPoolBytes();

// The namespace of a class, function or constant: one of its manager's interned names
// (TCodeItemManager::InternNamespace), which last as long as the manager and never change,
// so that an item holds a pointer where a string took three words. Null for other items.
class TCodeNamespaceRef
{
public:
    TCodeNamespaceRef() = default;
    explicit TCodeNamespaceRef(const QByteArray &interned)
        : Text(interned.isEmpty() ? nullptr : interned.constData())
    {
    }

    bool isEmpty() const { return !Text; }
    const char *constData() const { return Text ? Text : ""; }
    qsizetype size() const { return Text ? qsizetype(std::strlen(Text)) : 0; }
    // The name's bytes, not copied: for use while the manager lives.
    QByteArray bytes() const { return Text ? QByteArray::fromRawData(Text, size()) : QByteArray(); }
    operator QByteArray() const { return bytes(); }

private:
    const char *Text = nullptr;
};

// One declaration: a small record, never an object with virtual methods. The variant part
// depends on Kind; only the member of the union named after the kind is meaningful.
struct TCodeItem
{
    // Pointers first and the small fields together: a project holds some hundred thousand
    // items, and the padding between fields would round each up to the next heap block.
    QByteArray Name;
    TCodeNamespaceRef Namespace;
    QByteArray TypeName;
    TCodeItem *Next = nullptr;
    TCodeItem *Last = nullptr;
    TCodeFileContainer *OwnerFile = nullptr;
    char *Description = nullptr;
    int32_t X = 0;
    int32_t Y = 0;
    uint16_t DescriptionSize = 0; // low 15 bits: byte count; 0x8000: deflated
    uint8_t Kind = cikNone;
    TCodeItemFlags Flags = 0;
    // A function's "&" before its name; here rather than in its part, where it took a word.
    uint8_t ReturnsRef = 0;

    struct FunctionPart
    {
        TCodeItem *FirstParam; // also the parameters of a JavaScript function
        TCodePhpContainer *OwnerClass;
        TCodePhpFunctionContainer *Locals;
    };
    struct ClassPart
    {
        TCodeContainerBase *Members;
    };
    struct ParamPart
    {
        uint8_t ByRef;
        uint8_t Optional;
        char *DefaultValue;
        TCodeItem *OwnerFunction;
    };
    struct VariablePart
    {
        TCodePhpContainer *OwnerClass;
        uint8_t Initialized;
        uint8_t IsGlobal;
    };
    struct ConstPart
    {
        TCodePhpContainer *OwnerClass;
    };
    struct IncludePart
    {
        uint8_t IncludeKind;
        uint8_t Dynamic;
    };
    union {
        FunctionPart Function;
        ClassPart Class;
        ParamPart Param;
        VariablePart Variable;
        ConstPart Const;
        IncludePart Include;
    };

    TCodeItem() : Function{} {}
    TCodeItem(const TCodeItem &) = delete;
    TCodeItem &operator=(const TCodeItem &) = delete;

    // Items come from the code model's pools (AllocCodeBlock): a large file's parse makes
    // them by the hundred thousand, and a reparse frees and makes them again.
    static void *operator new(size_t size) { return AllocCodeBlock(size); }
    static void operator delete(void *block, size_t size) { FreeCodeBlock(block, size); }

    bool isClassLike() const
    {
        return Kind == cikClass || Kind == cikInterface || Kind == cikJsClass;
    }
    // The owned default-value text of a parameter; empty when there is none.
    QByteArray defaultValue() const;
    void setDefaultValue(const QByteArray &text);
};
// A project holds some hundred thousand items, each a block of the pool of its size.
static_assert(sizeof(TCodeItem) <= 128, "an item outgrows its pool's block size");
using PCodeItem = TCodeItem *;

// Appends an item to a chain linked through Next (parameters, constructors, same names);
// the chain's first item keeps Last, so appending takes constant time.
void AppendCodeItemChain(TCodeItem *&first, TCodeItem *item);

QString GetCodeItemDescription(const TCodeItem *item);
// The same of a description kept elsewhere: the bytes and the size as an item holds them.
QString CodeItemDescriptionText(const char *data, uint16_t size);
void SetCodeItemDescription(TCodeItem *item, const QString &text);
// The same for a text already in UTF-8 (valid, as QString::toUtf8 gives it). Texts up to
// plainLimit bytes are kept as they are, longer ones deflated when that makes them smaller.
void SetCodeItemDescriptionUtf8(TCodeItem *item, QByteArrayView utf8, int plainLimit = 255);
// Releases the description buffer; used when the item is freed.
void FreeCodeItemDescription(TCodeItem *item);

// A hash of a name or a type for the sets that share them: eight bytes at a time, multiplied
// and folded. Names are short, and a general-purpose hash cost more than the rest of a
// lookup.
inline size_t CodeTextHash(QByteArrayView text) noexcept
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    size_t n = size_t(text.size());
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    for (; n >= 8; n -= 8, p += 8) {
        uint64_t word = 0;
        for (int i = 0; i < 8; ++i)
            word |= uint64_t(p[i]) << (8 * i);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    if (n > 0) {
        uint64_t word = 0;
        for (size_t i = 0; i < n; ++i)
            word |= uint64_t(p[i]) << (8 * i);
        h = (h ^ word) * 0xC4CEB9FE1A85EC53ull;
    }
    h ^= h >> 29;
    return size_t(h);
}

// Byte-wise order of names (unsigned bytes; a prefix sorts first).
int CompareCodeNames(const char *a, qsizetype alen, const char *b, qsizetype blen);
inline int CompareCodeNames(const QByteArray &a, const QByteArray &b)
{
    return CompareCodeNames(a.constData(), a.size(), b.constData(), b.size());
}
