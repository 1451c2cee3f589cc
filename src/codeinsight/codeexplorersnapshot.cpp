/*
 * Turns a parse result into a snapshot of entries that hold their own text, and compares one
 * snapshot with another. PHP functions, variables and constants pass through a byte format that
 * one class writes and another reads in exactly the same order. Those at file level are unpacked
 * at once, while a class body stays packed in its entry until UnpackCodeExplorerMembers is called.
 * JavaScript, CSS, includes and class heads are copied straight from the items. Compare runs on a
 * filled snapshot before its lists are shared, because it swaps entries equal to the earlier
 * snapshot's for that one's.
 */
#include "codeinsight/codeexplorersnapshot.h"

#include "base/frmconstants.h"
#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeitem.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <string>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// An empty caption leaves the text as it is, so the caller passes a text that already holds its
// default.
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
QString ExplorerMemberFlagWords(uint8_t flags)
{
    QString text;
    // Bits 0 to 6 have a word and bit 7 has none. Flags of 5 (bits 0 and 2) give name 0, a blank,
    // name 2 and a blank; flags of 0 give an empty text.
    for (int bit = 0; bit < 7; ++bit) {
        if (flags & (1u << bit))
            text += QLatin1String(CodeItemFlagNames[bit]) + QLatin1Char(' ');
    }
    return text;
}

// Follows the parameter chain through Next and joins the bare names, so a function without
// parameters gives an empty text between the caller's parentheses.
QString ExplorerJsParams(const TCodeItem *function)
{
    QStringList params;
    for (const TCodeItem *p = function->Function.FirstParam; p; p = p->Next)
        params << ExplorerName(p->Name);
    return params.join(QStringLiteral(", "));
}

// What a PHP function, variable or constant shows, packed into bytes: copying a large
// file's class members this way takes one block per class where their entries took some
// twenty. Every such entry is unpacked from these bytes, so that packed members show what
// members copied at once show.
enum TExplorerPackedKind : uint8_t { epkFunction = 1, epkVariable, epkConst };

// Appends fields without padding, tags or an end mark, and numbers in the machine's own byte
// order, so the bytes make sense only to TExplorerUnpacker in the same program. A field added,
// dropped or moved here needs the same change there.
class TExplorerPacker
{
public:
    explicit TExplorerPacker(std::string &out)
        : Out(out)
    {
    }

    // Writes the common part, the by-reference byte, the parameters and then the local variables.
    // TExplorerUnpacker::Function reads them back in this order.
    void Function(const TCodeItem *item)
    {
        Base(epkFunction, item, item->Function.OwnerClass != nullptr);
        Byte(item->ReturnsRef ? 1 : 0);
        // The parameters form a chain without a stored length, so a first walk counts them; the
        // reader needs the number before the first parameter.
        uint32_t params = 0;
        for (const TCodeItem *p = item->Function.FirstParam; p; p = p->Next)
            ++params;
        Number(params);
        for (const TCodeItem *p = item->Function.FirstParam; p; p = p->Next) {
            Byte(p->Param.ByRef ? 1 : 0);
            Text(p->Name.constData(), p->Name.size());
            // A default is looked up only on an item of kind cikParam. Otherwise, or when it is
            // null, an empty text is written, and the unpacker shows the parameter by its name
            // alone.
            const char *def = p->Kind == cikParam ? p->Param.DefaultValue : nullptr;
            Text(def, def ? qsizetype(std::strlen(def)) : 0);
        }
        // A function without a locals container still writes a count of 0, because the reader
        // expects a count after every function's parameters.
        if (const TCodePhpFunctionContainer *locals = item->Function.Locals)
            Variables(locals->Items(cplVariables));
        else
            Number(0);
    }

    // Each variable with its further places.
    template <typename Items> void Variables(const Items &items)
    {
        // The length comes from the iterators, so the code model's lists and the filtered vector
        // in PackExplorerMembers both fit.
        Number(uint32_t(std::end(items) - std::begin(items)));
        for (const TCodeItem *item : items) {
            Variable(item);
            // A variable with three places is written as its first place, the number 2 and then
            // the two others. Those others carry no count of their own.
            uint32_t more = 0;
            for (const TCodeItem *next = item->Next; next; next = next->Next)
                ++more;
            Number(more);
            for (const TCodeItem *next = item->Next; next; next = next->Next)
                Variable(next);
        }
    }

    void Variable(const TCodeItem *item)
    {
        Base(epkVariable, item, item->Variable.OwnerClass != nullptr);
    }

    void Const(const TCodeItem *item) { Base(epkConst, item, item->Const.OwnerClass != nullptr); }

    // Public because PackExplorerMembers writes the counts of the function and constant lists
    // itself.
    void Number(uint32_t n) { Out.append(reinterpret_cast<const char *>(&n), sizeof n); }

private:
    void Byte(uint8_t b) { Out.push_back(char(b)); }
    // The size goes first, so a text may be empty or contain zero bytes.
    void Text(const char *data, qsizetype size)
    {
        Number(uint32_t(size));
        Out.append(data, size);
    }
    // The part every kind starts with: kind, flags and member byte, 8 bytes of place and 2 bytes
    // of description size make 13 bytes, then come the description and the name. A constant named
    // foo without a description takes 13 + 4 + 3 = 20 bytes.
    void Base(uint8_t kind, const TCodeItem *item, bool member)
    {
        Byte(kind);
        Byte(item->Flags);
        Byte(member ? 1 : 0);
        const int32_t place[2] = {item->X, item->Y};
        Out.append(reinterpret_cast<const char *>(place), sizeof place);
        // The size word is stored whole, but only its low 15 bits are a length: 0x8005 is followed
        // by 5 bytes. The top bit travels along for CodeItemDescriptionText. Without a description
        // the word is 0.
        const uint16_t description = item->Description ? item->DescriptionSize : 0;
        Out.append(reinterpret_cast<const char *>(&description), sizeof description);
        if (description)
            Out.append(item->Description, description & 0x7FFF);
        Text(item->Name.constData(), item->Name.size());
    }

    std::string &Out;
};

// A cursor over packed bytes that only moves forward. Each read must match the write made at that
// point, since nothing in the bytes lets a reader find its place again. The bytes and the texts
// are not copied and must outlive the unpacker.
class TExplorerUnpacker
{
public:
    TExplorerUnpacker(QByteArrayView in, const TCodeExplorerTexts &texts)
        : At(in.data())
        , Texts(texts)
    {
    }

    uint32_t Number()
    {
        uint32_t n;
        // Copied rather than read through a cast pointer, because names and descriptions of any
        // length leave the numbers at unaligned addresses.
        std::memcpy(&n, At, sizeof n);
        At += sizeof n;
        return n;
    }

    // The next entry, of any kind.
    TCodeExplorerEntry Entry()
    {
        // Looks at the kind byte without stepping over it; Base does that.
        switch (uint8_t(*At)) {
        case epkFunction:
            return Function();
        case epkVariable:
            return VariableWithOccurrences();
        default:
            return Const();
        }
    }

    // Reads a count and that many entries, and stops at whatever follows. Three calls in a row
    // therefore give the functions, constants and variables of a packed body.
    QList<TCodeExplorerEntryRef> Entries()
    {
        QList<TCodeExplorerEntryRef> list;
        const uint32_t count = Number();
        list.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            list << Entry();
        return list;
    }

private:
    // What the entry makers need besides the entry itself. Name points into the packed bytes and
    // is valid only as long as they are.
    struct TBase
    {
        uint8_t Flags = 0;
        bool Member = false;
        QByteArrayView Name;
    };

    uint8_t Byte() { return uint8_t(*At++); }
    QByteArrayView Text()
    {
        const uint32_t size = Number();
        const QByteArrayView text(At, qsizetype(size));
        At += size;
        return text;
    }
    TBase Base(TCodeExplorerEntry &e)
    {
        TBase b;
        ++At; // the kind
        b.Flags = Byte();
        b.Member = Byte() != 0;
        int32_t place[2];
        std::memcpy(place, At, sizeof place);
        At += sizeof place;
        uint16_t description;
        std::memcpy(&description, At, sizeof description);
        At += sizeof description;
        // Takes the whole size word, top bit included, while the step after it uses just the low
        // 15 bits.
        e.Description = CodeItemDescriptionText(At, description);
        At += description & 0x7FFF;
        b.Name = Text();
        // A deep copy, so the entry stays valid once the packed bytes are gone.
        e.Name = b.Name.toByteArray();
        e.X = place[0];
        e.Y = place[1];
        return b;
    }

    // Builds two texts side by side: the hint has flag words and defaults, the signature has
    // neither. With the default texts, a plain function f with a by-reference a and a b defaulting
    // to 1 gives the hint "function f(&$a, $b = 1)" and the signature "f(&$a, $b)".
    TCodeExplorerEntry Function()
    {
        TCodeExplorerEntry e;
        const TBase b = Base(e);
        const bool returnsRef = Byte() != 0;
        const QString name = QString::fromUtf8(b.Name);
        QString hint = b.Member ? ExplorerMemberFlagWords(b.Flags) : QString();
        hint += Texts.FunctionWord;
        hint += returnsRef ? QStringLiteral(" &") : QStringLiteral(" ");
        hint += name + QLatin1Char('(');
        QString signature = (returnsRef ? QStringLiteral("&") : QString()) + name + QLatin1Char('(');
        const uint32_t params = Number();
        for (uint32_t i = 0; i < params; ++i) {
            const bool byRef = Byte() != 0;
            const QString param =
                (byRef ? QStringLiteral("&$") : QStringLiteral("$")) + QString::fromUtf8(Text());
            const QByteArrayView def = Text();
            if (i > 0) {
                hint += QStringLiteral(", ");
                signature += QStringLiteral(", ");
            }
            // Both values go into one arg call, which fills the places in a single pass; with two
            // chained calls, a default that itself contains %2 would be filled in as well.
            hint += def.isEmpty() ? param
                                  : QStringLiteral("%1 = %2").arg(param, QString::fromUtf8(def));
            signature += param;
        }
        e.HintHead = hint + QLatin1Char(')');
        e.Signature = signature + QLatin1Char(')');
        const uint32_t locals = Number();
        e.Locals.reserve(locals);
        for (uint32_t i = 0; i < locals; ++i)
            e.Locals << VariableWithOccurrences();
        return e;
    }

    TCodeExplorerEntry Variable()
    {
        TCodeExplorerEntry e;
        const TBase b = Base(e);
        const QString name = QStringLiteral("$") + QString::fromUtf8(b.Name);
        const QString hint = b.Member ? ExplorerMemberFlagWords(b.Flags).trimmed() +
                                            QLatin1Char(' ') + name
                                      : Texts.VariableWord + QLatin1Char(' ') + name;
        // A member without flag words begins with the blank put before its name, and this removes
        // it.
        e.HintHead = hint.trimmed();
        return e;
    }

    TCodeExplorerEntry VariableWithOccurrences()
    {
        TCodeExplorerEntry e = Variable();
        const uint32_t more = Number();
        // Further places are read with Variable, not with this method, because the packer writes
        // no count after them.
        for (uint32_t i = 0; i < more; ++i)
            e.Occurrences << Variable();
        return e;
    }

    TCodeExplorerEntry Const()
    {
        TCodeExplorerEntry e;
        const TBase b = Base(e);
        const QString name = QString::fromUtf8(b.Name);
        // The flag words already end in a blank, so the constant word follows them directly.
        e.HintHead = b.Member ? ExplorerMemberFlagWords(b.Flags) + Texts.ConstWord +
                                    QLatin1Char(' ') + name
                              : Texts.ConstWord + QLatin1Char(' ') + name;
        return e;
    }

    const char *At;
    const TCodeExplorerTexts &Texts;
};

// What PHP gives every enumeration (cases(), from(), name...) is not written in it.
bool ExplorerImplicit(const TCodeItem *item)
{
    return item->Flags & cifImplicit;
}

// The functions, constants and variables of a PHP container, packed in that order.
QByteArray PackExplorerMembers(const TCodePhpContainer *php)
{
    // Packed in a buffer of the thread's, then copied into a block of the exact size.
    thread_local std::string packed;
    // The buffer still holds the body this thread packed last. Clearing drops the bytes but
    // normally keeps the memory, so later classes rarely need to grow it.
    packed.clear();
    TExplorerPacker pack(packed);
    const TCodeItemList &functions = php->Items(cplFunctions);
    // Implicit functions are left out of the count by the same test that skips them below. If the
    // two tests differed, the reader would take the wrong number of entries and lose its place.
    uint32_t count = 0;
    for (const TCodeItem *item : functions)
        count += ExplorerImplicit(item) ? 0 : 1;
    pack.Number(count);
    for (const TCodeItem *item : functions) {
        if (!ExplorerImplicit(item))
            pack.Function(item);
    }
    const TCodeItemList &consts = php->Items(cplConstants);
    pack.Number(uint32_t(consts.count()));
    for (const TCodeItem *item : consts)
        pack.Const(item);
    // Collected first because Variables takes its count from the range it is given. An implicit
    // variable is dropped together with its whole chain.
    std::vector<const TCodeItem *> variables;
    for (const TCodeItem *item : php->Items(cplVariables)) {
        if (!ExplorerImplicit(item))
            variables.push_back(item);
    }
    pack.Variables(variables);
    return QByteArray(packed.data(), qsizetype(packed.size()));
}

// Makes entries from items. Its methods are const and change nothing in the builder, which
// ClassLikes relies on when several threads call ClassLike on the same object. The texts are held
// by reference and must outlive it.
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

    // Packs one function and unpacks it at once, so a constructor or destructor reads exactly like
    // a function from a member list.
    TCodeExplorerEntry Function(const TCodeItem *item) const
    {
        std::string packed;
        TExplorerPacker(packed).Function(item);
        return TExplorerUnpacker(QByteArrayView(packed.data(), qsizetype(packed.size())), Texts)
            .Entry();
    }

    // The file's own members: few, copied at once.
    void FillMembers(TCodeExplorerScope &scope, const TCodePhpContainer *php) const
    {
        // Kept in a local variable because the unpacker holds just a pointer into these bytes
        // while the three lists are read.
        const QByteArray packed = PackExplorerMembers(php);
        TExplorerUnpacker unpack(packed, Texts);
        scope.Functions = unpack.Entries();
        scope.Consts = unpack.Entries();
        scope.Variables = unpack.Entries();
    }

    TCodeExplorerEntry Include(const TCodeItem *item) const
    {
        const int kind = item->Include.IncludeKind;
        // A kind outside 0 to 3 gets no word, which keeps the index inside the name table, but the
        // entry still stores the number.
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
        // Both casts give null for a missing body or one of another type, so each use below tests
        // its pointer. Heritage and members need only the first type; parent, kinds, constructor
        // and destructor need the second.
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
            // Only kinds 1 and 2 add a word before the class word.
            if (cls && cls->ClassKind > 0 && cls->ClassKind < 3)
                hint = QLatin1String(CodeClassKindNames[cls->ClassKind]) + QLatin1Char(' ');
            hint += Texts.ClassWord + QLatin1Char(' ') + ExplorerName(item->Name);
            if (cls && !cls->ParentName.isEmpty())
                hint += QLatin1Char(' ') + Texts.ExtendsWord + QLatin1Char(' ') +
                        ExplorerName(cls->ParentName);
        } else {
            hint = QStringLiteral("interface ") + ExplorerName(item->Name);
        }
        // Assigns instead of appending: a trait or enumeration drops the class head built above,
        // parent included. The heritage is still added after it.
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
            // Constructor and destructor are unpacked right away, while Members below stays as
            // bytes.
            if (cls->Constructor)
                e.Constructor = Function(cls->Constructor);
            if (cls->Destructor)
                e.Destructor = Function(cls->Destructor);
        }
        // Without a body Members stays empty, which UnpackCodeExplorerMembers accepts as no
        // members.
        if (object)
            e.Members = PackExplorerMembers(object);
        return e;
    }

    // The copies of many classes are made on a few threads at once: a file of tens of
    // thousands of classes kept the parse thread at it for seconds. Only the items are
    // read, and each copy is a thread's own. Made in place in the list the snapshot keeps.
    QList<TCodeExplorerEntryRef> ClassLikes(const TCodeItemList &items) const
    {
        constexpr size_t perThread = 4096;
        const size_t n = size_t(items.count());
        // One thread per started 4096 items, at least 1 and at most 4 or what the machine offers:
        // 10000 items give 14095 / 4096 = 3. hardware_concurrency may return 0 when the number is
        // unknown, hence the lower limit of 1.
        const size_t threads =
            std::clamp<size_t>((n + perThread - 1) / perThread, 1,
                               std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
        // All slots exist before any thread starts, and data() is called once here, since it may
        // detach the list. The threads then write through the plain pointer, each to its own
        // slots, so no lock is needed.
        QList<TCodeExplorerEntryRef> out(static_cast<qsizetype>(n));
        TCodeExplorerEntryRef *at = out.data();
        const auto work = [&](size_t part) {
            // Neighbouring parts share their boundary, so no item is skipped or made twice: 10000
            // items on 3 threads split into 0 to 3333, 3333 to 6666 and 6666 to 10000, each end
            // excluded.
            for (size_t i = part * n / threads; i < (part + 1) * n / threads; ++i)
                at[i] = ClassLike(items.GetItem(int(i)));
        };
        std::vector<std::thread> helpers;
        // Starts at 1 because the calling thread does part 0 itself; a short list starts no helper
        // at all.
        for (size_t part = 1; part < threads; ++part)
            helpers.emplace_back(work, part);
        work(0);
        // The helpers use this function's locals by reference, so they must finish before it
        // returns. Destroying a thread that was not joined would also end the program.
        for (std::thread &helper : helpers)
            helper.join();
        return out;
    }

    void FillScope(TCodeExplorerScope &scope, const TCodePhpFileContainer *php) const
    {
        FillMembers(scope, php);
        const TCodeItemList &classItems = php->Items(cplClasses);
        scope.Classes = ClassLikes(classItems);
        // Traits and enumerations are kept with the classes, shown apart.
        const auto kindOf = [](const TCodeItem *item) {
            // An item without a class body counts as a plain class.
            const auto *body = dynamic_cast<const TCodePhpClassContainer *>(item->Class.Members);
            return body ? int(body->TypeKind) : int(TCodePhpClassContainer::TypeClass);
        };
        // Sorts the list in place: kept is the next free slot for a plain class and never passes
        // i. For class, trait, class, enumeration, the entry at 2 moves to slot 1 and kept ends at
        // 2. Every list keeps its entries in their former order.
        qsizetype kept = 0;
        for (qsizetype i = 0; i < scope.Classes.size(); ++i) {
            // Works because ClassLikes puts the entry of item i at position i.
            const int kind = kindOf(classItems.GetItem(int(i)));
            if (kind == TCodePhpClassContainer::TypeClass) {
                if (kept != i)
                    scope.Classes[kept] = std::move(scope.Classes[i]);
                ++kept;
            } else {
                (kind == TCodePhpClassContainer::TypeTrait ? scope.Traits : scope.Enums)
                    << std::move(scope.Classes[i]);
            }
        }
        // Cuts off the slots whose entries were moved away and are now null.
        scope.Classes.resize(kept);
        scope.Interfaces = ClassLikes(php->Items(cplInterfaces));
        for (const TCodeItem *item : php->Items(cplIncludes)) {
            // Each item in a chain becomes an include of its own, unlike a variable's further
            // places, which go into Occurrences.
            for (const TCodeItem *same = item; same; same = same->Next)
                scope.Includes << Include(same);
        }
    }

    // The signature is the name with its parameters, such as f(a, b); the hint is the same text
    // after the function word.
    TCodeExplorerEntry JsFunction(const TCodeItem *item) const
    {
        const QString call =
            ExplorerName(item->Name) + QLatin1Char('(') + ExplorerJsParams(item) + QLatin1Char(')');
        TCodeExplorerEntry e = Entry(item, Texts.FunctionWord + QLatin1Char(' ') + call);
        e.Signature = call;
        return e;
    }

    // The first item of the chain becomes the entry and the rest its Occurrences, each with its
    // own place and description.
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

TCodeExplorerScope UnpackCodeExplorerMembers(const QByteArray &packed,
                                             const TCodeExplorerTexts &texts)
{
    TCodeExplorerScope scope;
    // An entry without a body has no bytes, and reading a count from them would run past the end.
    // A body without members is not empty: it holds three counts of 0, which is 12 bytes.
    if (packed.isEmpty())
        return scope;
    TExplorerUnpacker unpack(packed, texts);
    scope.Functions = unpack.Entries();
    scope.Consts = unpack.Entries();
    scope.Variables = unpack.Entries();
    return scope;
}

// Starts from the defaults in the struct and lays the loaded captions over them. Traits, Enums,
// ConstWord and VariableWord take no caption here and keep their defaults.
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

// Reads the items while it runs, so they must stay alive and unchanged until it returns. A
// language the file has no container for leaves its lists empty. Serial and Base stay 0 until
// Compare is called.
TCodeExplorerSnapshot BuildCodeExplorerSnapshot(const TCodeFileContainer &file,
                                                const TCodeExplorerTexts &texts)
{
    TCodeExplorerSnapshot s;
    s.FileName = file.FileName;
    s.Texts = texts;
    TExplorerSnapshotBuilder b(texts, QFileInfo(file.FileName).fileName());
    if (file.Php)
        b.FillScope(s.Php, file.Php);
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

// One shared entry, or two nulls, are the same without a look inside, which makes comparing cheap
// once Compare has let snapshots share entries. A null and an entry differ.
bool SameExplorerEntry(const TCodeExplorerEntryRef &a, const TCodeExplorerEntryRef &b)
{
    if (a.get() == b.get())
        return true;
    return a && b && SameCodeExplorerEntry(*a, *b);
}

bool SameExplorerEntries(const QList<TCodeExplorerEntryRef> &a,
                         const QList<TCodeExplorerEntryRef> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!SameExplorerEntry(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

} // namespace

// Puts the place as line, then column: Y 12 and X 5 in a.php give "Declared in a.php at [12:5]"
// with the default texts. Tabs become blanks in the whole text, description included.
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

// Goes down into occurrences, locals, constructor and destructor, but compares class members as
// packed bytes without unpacking them. Places count too, both here and in those bytes, so a line
// inserted above a declaration makes it differ.
bool SameCodeExplorerEntry(const TCodeExplorerEntry &a, const TCodeExplorerEntry &b)
{
    return a.Name == b.Name && a.X == b.X && a.Y == b.Y && a.Dynamic == b.Dynamic &&
           a.IncludeKind == b.IncludeKind && a.IsClass == b.IsClass && a.HintHead == b.HintHead &&
           a.Description == b.Description && a.Signature == b.Signature &&
           a.ParentName == b.ParentName && a.Heritage == b.Heritage &&
           SameExplorerEntries(a.Occurrences, b.Occurrences) &&
           SameExplorerEntries(a.Locals, b.Locals) && a.Members == b.Members &&
           SameExplorerEntry(a.Constructor, b.Constructor) &&
           SameExplorerEntry(a.Destructor, b.Destructor);
}

// A list's position here is its index in Unchanged, and Compare pairs the lists of two snapshots
// by it. A new list needs a larger ListCount as well.
std::array<const QList<TCodeExplorerEntryRef> *, TCodeExplorerSnapshot::ListCount>
TCodeExplorerSnapshot::Lists() const
{
    return {&Php.Includes, &Php.Functions,  &Php.Consts, &Php.Variables,
            &Php.Classes,  &Php.Interfaces, &Php.Traits, &Php.Enums,
            &JsFunctions,  &JsVariables,    &CssClasses, &CssIds};
}

void TCodeExplorerSnapshot::Compare(const TCodeExplorerSnapshot *base)
{
    static std::atomic<quint64> serials{0};
    // Atomic, so snapshots compared on different threads still get different serials. Counting
    // starts at 1, which leaves 0 free to mean no base.
    Serial = ++serials;
    Base = 0;
    for (TCodeExplorerUnchanged &u : Unchanged)
        u = {};
    // Leaves Base at 0 and Unchanged cleared. Other texts rule out sharing because the hints were
    // built from them.
    if (!base || base->FileName != FileName || !(base->Texts == Texts))
        return;
    const auto mine = Lists();
    const auto theirs = base->Lists();
    for (int l = 0; l < ListCount; ++l) {
        const QList<TCodeExplorerEntryRef> &a = *theirs[size_t(l)];
        // This snapshot's own lists, not shared yet: the entries that are the same take
        // the base's, which the tree holds.
        auto &b = const_cast<QList<TCodeExplorerEntryRef> &>(*mine[size_t(l)]);
        const qsizetype common = std::min(a.size(), b.size());
        // Matches from the front, then from the back. A B C D against a new A B X C D gives a head
        // of 2 and a tail of 2, with only X between them.
        qsizetype head = 0;
        for (; head < common && SameExplorerEntry(a.at(head), b.at(head)); ++head)
            b[head] = a.at(head);
        qsizetype tail = 0;
        // Limited to what the head left over, so no entry is counted twice: A A against a new A
        // gives a head of 1 and a tail of 0.
        for (; tail < common - head &&
               SameExplorerEntry(a.at(a.size() - 1 - tail), b.at(b.size() - 1 - tail));
             ++tail)
            b[b.size() - 1 - tail] = a.at(a.size() - 1 - tail);
        Unchanged[l] = {head, tail};
    }
    // A base that never went through Compare has serial 0, so this snapshot then counts as having
    // no base.
    Base = base->Serial;
}

// Name i and place i belong together. The old names are cleared before the comparison, so last
// must be another object than this one.
void TCodeExplorerNames::Take(const QList<TCodeDeclaration> &items, const TCodeExplorerNames *last)
{
    Names.clear();
    Names.reserve(items.size());
    Places.clear();
    Places.reserve(items.size());
    for (const TCodeDeclaration &item : items) {
        Names << item.Name;
        Places << TCodeExplorerPlace{item.Line, item.Column};
    }
    CompareWith(last);
}

void TCodeExplorerNames::Append(const TCodeItem *item)
{
    Names << QString::fromUtf8(item->Name);
    Places << TCodeExplorerPlace{std::max(0, item->Y - 1), std::max(0, item->X - 1)};
}

// Call it after the last Append, since names added later are not covered by Same. With a null
// last, Base is empty and Same is 0 and 0.
void TCodeExplorerNames::CompareWith(const TCodeExplorerNames *last)
{
    Base = last ? last->Names : QStringList();
    Same = Compare(Names, Base);
    // The head must cover both lists, as a list that merely begins like the longer one also
    // matches to its own end. Taking Base then lets both share one block of strings.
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
    // Stops where the head ended, so a repeated name is not counted from both sides.
    while (same.Tail < common - same.Head &&
           now.at(now.size() - 1 - same.Tail) == before.at(before.size() - 1 - same.Tail))
        ++same.Tail;
    return same;
}
