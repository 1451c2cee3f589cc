#include "codeinsight/codeparser.h"

#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeinsightlogging.h"
#include "codeinsight/codeitemmanager.h"
#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmwebtokenizer.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <cstring>

namespace {

constexpr uint32_t StartRanges[] = {0, vmweb::ResetRangeCss, vmweb::ResetRangeEs,
                                    vmweb::ResetRangePhpPlain};
constexpr TCodeItemFlags VisibilityFlags = cifPublic | cifProtected | cifPrivate;
constexpr uint32_t PhpCodeRange = 1u << 23; // PHP range 1: plain code

QByteArray lower(const QByteArray &s)
{
    return s.toLower();
}

// A token lower-cased on the stack: keywords are compared at nearly every token, and a
// copy on the heap for each cost more than the comparisons. Lowers ASCII only, as
// QByteArray::toLower does.
class TLowered
{
public:
    explicit TLowered(QByteArrayView text)
    {
        if (text.size() <= qsizetype(sizeof Buffer)) {
            for (qsizetype i = 0; i < text.size(); ++i) {
                const char c = text[i];
                Buffer[i] = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
            }
            Text = QByteArrayView(Buffer, text.size());
        } else {
            Long = text.toByteArray().toLower();
            Text = Long;
        }
    }
    TLowered(const TLowered &) = delete;
    TLowered &operator=(const TLowered &) = delete;

    QByteArrayView Text;

private:
    char Buffer[32];
    QByteArray Long;
};

// The PHP keywords the scan acts on.
enum TPhpWord : uint8_t {
    pwNone,
    pwVariable,
    pwAbstract,
    pwFinal,
    pwPrivate,
    pwProtected,
    pwPublic,
    pwStatic,
    pwCatch,
    pwClass,
    pwConst,
    pwCase,
    pwFunction,
    pwForeach,
    pwGlobal,
    pwInclude,
    pwIncludeOnce,
    pwRequire,
    pwRequireOnce,
    pwInstanceof,
    pwNew,
    pwInterface,
    pwNamespace,
    pwUse,
    pwVar,
    pwTrait,
    pwEnum,
    pwReadonly
};

// Which of them a keyword token is, in either case ("$" and "$$" are pwVariable); a
// plain name (exact) can only be one of the words the newest PHP made keywords.
TPhpWord phpWordOf(QByteArrayView text, bool plainName)
{
    const qsizetype n = text.size();
    // The length is known from the switch: each test compares a fixed number of bytes.
    const char *t = text.data();
    auto is = [&t]<size_t N>(const char(&literal)[N]) {
        return std::memcmp(t, literal, N - 1) == 0;
    };
    if (plainName) {
        switch (n) {
        case 4:
            return is("enum") ? pwEnum : pwNone;
        case 5:
            return is("trait") ? pwTrait : pwNone;
        case 8:
            return is("readonly") ? pwReadonly : pwNone;
        default:
            return pwNone;
        }
    }
    if (n > 0 && t[0] == '$')
        return pwVariable;
    char lowered[12];
    if (n < 3 || n > qsizetype(sizeof lowered))
        return pwNone;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = t[i];
        lowered[i] = c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    }
    t = lowered;
    switch (n) {
    case 3:
        return is("new") ? pwNew : is("use") ? pwUse : is("var") ? pwVar : pwNone;
    case 4:
        return is("case") ? pwCase : is("enum") ? pwEnum : pwNone;
    case 5:
        return is("final")   ? pwFinal
               : is("catch") ? pwCatch
               : is("class") ? pwClass
               : is("const") ? pwConst
               : is("trait") ? pwTrait
                             : pwNone;
    case 6:
        return is("public") ? pwPublic : is("static") ? pwStatic : is("global") ? pwGlobal : pwNone;
    case 7:
        return is("private")   ? pwPrivate
               : is("foreach") ? pwForeach
               : is("include") ? pwInclude
               : is("require") ? pwRequire
                               : pwNone;
    case 8:
        return is("abstract")   ? pwAbstract
               : is("function") ? pwFunction
               : is("readonly") ? pwReadonly
                                : pwNone;
    case 9:
        return is("protected")   ? pwProtected
               : is("interface") ? pwInterface
               : is("namespace") ? pwNamespace
                                 : pwNone;
    case 10:
        return is("instanceof") ? pwInstanceof : pwNone;
    case 12:
        return is("include_once") ? pwIncludeOnce : is("require_once") ? pwRequireOnce : pwNone;
    default:
        return pwNone;
    }
}

[[gnu::always_inline]] inline bool sameText(QByteArrayView text, const char *literal)
{
    const size_t n = std::strlen(literal);
    return size_t(text.size()) == n && std::memcmp(text.data(), literal, n) == 0;
}

// Against a lower-case literal, ASCII letters of the text in either case.
[[gnu::always_inline]] inline bool sameTextNoCase(QByteArrayView text, const char *lowered)
{
    const size_t n = std::strlen(lowered);
    if (size_t(text.size()) != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        const char c = text[qsizetype(i)];
        if ((c >= 'A' && c <= 'Z' ? char(c + 32) : c) != lowered[i])
            return false;
    }
    return true;
}

bool isIdentByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
           || uchar(c) >= 0x80;
}

// The first word of a doc tag's argument: a type as written ("\\App\\Title", "?Foo",
// "Foo|null", "Foo[]", "list<Foo>"); an array type written with blanks is "array".
QByteArray firstWord(QByteArrayView text)
{
    const QByteArrayView t = text.trimmed();
    qsizetype end = 0;
    // Array types keep what their elements are, for "$x[0]->".
    int angles = 0;
    while (end < t.size()) {
        const char c = t[end];
        if (c == '<')
            ++angles;
        else if (c == '>' && angles > 0)
            --angles;
        else if (c == '[' && end + 1 < t.size() && t[end + 1] == ']')
            ++end;
        else if (!(isIdentByte(c) || c == '\\' || c == '|' || c == '?' || (angles > 0 && c == ',')))
            break;
        ++end;
    }
    if (angles > 0 || (end < t.size() && t[end] == '['))
        return QByteArray("array");
    return t.first(end).toByteArray();
}

// A line of a doc comment without its blanks and leading "*".
// QByteArrayView::trimmed in place: the blanks it trims are those of ASCII.
[[gnu::always_inline]] inline QByteArrayView trimBlanks(QByteArrayView t)
{
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    qsizetype begin = 0;
    qsizetype end = t.size();
    while (begin < end && blank(t[begin]))
        ++begin;
    while (end > begin && blank(t[end - 1]))
        --end;
    return t.sliced(begin, end - begin);
}

QByteArrayView trimLeftStar(QByteArrayView t)
{
    t = trimBlanks(t);
    if (t.startsWith('*'))
        t = trimBlanks(t.sliced(1));
    return t;
}

// Appends bytes from outside the text: a resize and a copy, without the general insert's
// tests (a doc comment is appended to piece by piece, a line at a time).
inline void appendBytes(QByteArray &text, QByteArrayView piece)
{
    if (piece.isEmpty())
        return;
    const qsizetype at = text.size();
    text.resize(at + piece.size());
    std::memcpy(text.data() + at, piece.data(), size_t(piece.size()));
}

// Appends a piece of doc comment as QString::toUtf8 gives the piece decoded: a sequence
// that is not UTF-8 becomes U+FFFD, as when the text was kept decoded.
void appendDocText(QByteArray &doc, QByteArrayView piece)
{
    uchar any = 0;
    for (const char c : piece)
        any |= uchar(c);
    if (any < 0x80)
        appendBytes(doc, piece);
    else
        doc += QString::fromUtf8(piece).toUtf8();
}

// Doc comments up to this size are kept unpacked: deflating the doc comments of a project
// cost a tenth of its indexing and saved under 2 MB.
constexpr int PlainDocLimit = 4096;

// The bodies as the parser tells them apart, without a dynamic_cast.
TCodePhpFunctionContainer *asFunction(TCodePhpContainer *c)
{
    return c && c->Shape() == TCodePhpContainer::FunctionShape
               ? static_cast<TCodePhpFunctionContainer *>(c)
               : nullptr;
}

TCodePhpObjectContainer *asObject(TCodePhpContainer *c)
{
    return c && c->Shape() >= TCodePhpContainer::ObjectShape
               ? static_cast<TCodePhpObjectContainer *>(c)
               : nullptr;
}

TCodePhpClassContainer *asClass(TCodePhpContainer *c)
{
    return c && c->Shape() == TCodePhpContainer::ClassShape
               ? static_cast<TCodePhpClassContainer *>(c)
               : nullptr;
}

} // namespace

TCodeParser::TCodeParser(TCodeItemManager *manager)
    : Manager(manager)
    , OwnEngine(std::make_unique<TVmWebEngine>())
    , OwnHighlighter(std::make_unique<TVmWebHtmlSyn>())
{
    OwnEngine->Options()->SetPhpAspTags(true);
    // Style sheets are read at the newest CSS level, so that the rules inside at-rule blocks
    // ("@media (...) { ... }", "@supports") reach the code model.
    OwnEngine->Options()->SetCssVersion(scvCss3);
    OwnHighlighter->SetEngine(OwnEngine.get());
    OwnHighlighter->Options()->SetUseEngineOptions(true);
    DocText.reserve(4096);
}

TCodeParser::~TCodeParser() = default;

void TCodeParser::SetPhpVersion(int version)
{
    OwnEngine->Options()->SetPhpVersion(version == 0 ? spvPhp4 : spvPhp8);
}

int TCodeParser::PhpVersion() const
{
    return OwnEngine->Options()->PhpVersion() == spvPhp4 ? 0 : 1;
}

// ---- raw tokens ----

bool TCodeParser::LoadLine(bool passBlanks)
{
    CurrentLine = Lines->Line(LineIndex);
    const std::string_view line(CurrentLine.constData(), size_t(CurrentLine.size()));
    if (!Engine) {
        Highlighter->SetLine(line, LineIndex, passBlanks);
        return true;
    }
    // What the highlighter's SetLine does, without the call: it runs for every line.
    Engine->setCurrentInstance(&Highlighter->instance());
    Engine->SetLine(line, LineIndex, true);
    if (passBlanks)
        Engine->PhpPassBlanks();
    Engine->Next();
    return true;
}

// The token tests below run several times per token. They are forced inline: in a library
// built as position-independent code the compiler would otherwise call each, and measure
// each literal's length on every call.
#define VELMORA_TOKEN_TEST [[gnu::always_inline]] inline

VELMORA_TOKEN_TEST bool TCodeParser::Next(bool passBlanks)
{
    if (!Highlighter->GetEol()) {
        // What the highlighter's Next does, without the call: it runs for every token.
        if (Engine) {
            Engine->setCurrentInstance(&Highlighter->instance());
            if (passBlanks)
                Engine->PhpPassBlanks();
            Engine->Next();
        } else {
            Highlighter->Next();
        }
        return true;
    }
    return NextLine(passBlanks);
}

bool TCodeParser::NextLine(bool passBlanks)
{
    ++LineIndex;
    if (LineIndex >= Lines->Count()) {
        LineIndex = Lines->Count();
        if (InPhp) {
            if (!SoftEnd)
                throw ECodeUnexceptedEndOfFile();
            Ended = true;
        }
        return false;
    }
    return LoadLine(passBlanks);
}

VELMORA_TOKEN_TEST int TCodeParser::Kind() const
{
    return Highlighter->GetTokenKind();
}

QByteArray TCodeParser::Text() const
{
    const qsizetype pos = Highlighter->GetTokenPos();
    const qsizetype len = Highlighter->GetTokenLen();
    // For a token that fills the line, mid gives the line itself, which may be a view into
    // a buffer that goes with the parse; items keep copies of their own.
    if (pos == 0 && len >= CurrentLine.size() && !CurrentLine.isEmpty())
        return QByteArray(CurrentLine.constData(), CurrentLine.size());
    return CurrentLine.mid(pos, len);
}

QByteArray TCodeParser::Shared(QByteArrayView text)
{
    if (text.isEmpty())
        return {};
    TSharedTexts &texts = SharedPool ? *SharedPool : SharedTexts;
    const auto found = texts.find(text);
    if (found != texts.end())
        return *found;
    return *texts.emplace(text.data(), text.size()).first;
}

inline int TCodeParser::X() const
{
    return Highlighter->GetTokenPos() + 1;
}

inline char TCodeParser::CharAfter() const
{
    const qsizetype at = Highlighter->GetTokenPos() + Highlighter->GetTokenLen();
    return at < CurrentLine.size() ? CurrentLine[at] : '\0';
}

inline char TCodeParser::CharBefore() const
{
    const qsizetype at = Highlighter->GetTokenPos() - 1;
    return at >= 0 && at < CurrentLine.size() ? CurrentLine[at] : '\0';
}

inline bool TCodeParser::IsPhpLanguage() const
{
    return Highlighter->GetActiveLanguage() >= swlPhpML;
}

// The current token in place, without a copy.
VELMORA_TOKEN_TEST QByteArrayView TCodeParser::View() const
{
    return QByteArrayView(CurrentLine.constData() + Highlighter->GetTokenPos(),
                          Highlighter->GetTokenLen());
}

VELMORA_TOKEN_TEST bool TCodeParser::IsSym(const char *symbol) const
{
    return Kind() == PhpSymbol && sameText(View(), symbol);
}

VELMORA_TOKEN_TEST bool TCodeParser::IsKey(const char *keyword) const
{
    return Kind() == PhpKey && sameTextNoCase(View(), keyword);
}

VELMORA_TOKEN_TEST bool TCodeParser::IsLaterKeyword(const char *word) const
{
    return (Kind() == PhpIdentifier && sameText(View(), word)) || IsKey(word);
}

VELMORA_TOKEN_TEST bool TCodeParser::IsDollar() const
{
    return Kind() == PhpKey && View().startsWith('$');
}

VELMORA_TOKEN_TEST bool TCodeParser::IsIdentLike() const
{
    const int k = Kind();
    return k == PhpIdentifier || k == PhpFunction || k == PhpConst;
}

// A string literal that ends on its line: the PHP state after it is plain code again.
bool TCodeParser::ClosedString() const
{
    return Kind() == PhpString && Highlighter->GetPhpRange() == 1;
}

// ---- parse ----

bool TCodeParser::Parse(const TVmWebLines &lines, TCodeFileContainer *file, int startKind)
{
    file->Clear();
    if (lines.Count() == 0)
        return true;
    Lines = &lines;
    FileContainer = file;
    Highlighter = ExternalHighlighter ? ExternalHighlighter : OwnHighlighter.get();
    Engine = Highlighter->Engine();
    LineIndex = 0;
    InPhp = false;
    DroppedScopes.clear();
    FileClassBodies.clear();
    Current = nullptr;
    SetCurrent(file->GetPhp(true));
    ScopeStack.assign(32, nullptr);
    Top = 0;
    ScopeStack[0] = Current;
    DocText.resize(0);
    ParamTypes.clear();
    PendingType.clear();
    QualifiedPrefix.clear();
    DocHasProperty = false;
    Ended = false;
    Highlighter->SetRange(startKind >= 0 && startKind <= 2 ? StartRanges[startKind]
                                                           : StartRanges[StartPhp]);
    LoadLine();

    Manager->SetCurrentFile(file);
    try {
        while (LineIndex < Lines->Count()) {
            const TVmWebLanguage language = Highlighter->GetActiveLanguage();
            if (language == swlCss) {
                CssStep();
            } else if (language == swlEs) {
                JsScan();
            } else if (language >= swlPhpML) {
                if (Kind() == MLTag && (View() == "<?" || View() == "<%")) {
                    Next();
                    if (Kind() == PhpKey && (lower(Text()) == "php" || View() == "="))
                        Next();
                }
                InPhp = true;
                PhpScan();
            } else if (!Next()) {
                break;
            }
        }
    } catch (const ECodeError &e) {
        // The end of the file inside PHP, or a name that came out empty: keep what was found.
        qCDebug(lcCodeInsight) << "The scan ended early:" << e.Message();
    }
    if (Ended)
        qCDebug(lcCodeInsight) << "The scan ended early:" << ECodeUnexceptedEndOfFile().Message();
    Manager->SetCurrentFile(nullptr);
    while (Top > 0)
        Pop();
    InPhp = false;
    SharedTexts = {};
    // The lines may be views into a text freed once the parse returns.
    CurrentLine = QByteArray();
    file->Pack();
    return true;
}

// ---- PHP ----

// With softEnd, the end of the file inside PHP returns false instead of throwing; a heredoc
// or doc comment cut by the end still throws.
bool TCodeParser::Step(bool softEnd)
{
    if (!Advance(softEnd))
        return false;
    for (;;) {
        const int k = Kind();
        if ((k == PhpSymbol || k == PhpError) && View() == "<<<") {
            SkipHeredoc();
        } else if (k == PhpWhitespace || k == PhpComment || k == VmWebEol) {
            if (!Advance(softEnd))
                return false;
        } else if (k == PhpDocComment) {
            ReadDoc();
        } else {
            break;
        }
    }
    if (!QualifiedPrefix.isEmpty())
        QualifiedPrefix.clear();
    // Nearly every token is a plain one: a qualified name begins with "\\" or is followed
    // by one.
    if (CharAfter() == '\\' || IsSym("\\"))
        ConsumeQualified();
    return true;
}

inline bool TCodeParser::Advance(bool softEnd)
{
    if (softEnd)
        SoftEnd = true;
    // The blanks before the next token, and the indentation of a next line, are passed
    // without making them a token: Step skips whitespace tokens, and about every other
    // token of code is one.
    Next(true);
    if (!softEnd)
        return true;
    SoftEnd = false;
    return !Ended;
}

// Heredoc and nowdoc bodies are text, whatever they hold. The lexer does not know nowdoc
// ("<<<'EOT'") nor closing labels that are indented, and would read such a body as code, where
// its braces would shift every scope after it. So the body is skipped up to the line that
// closes it, and the scan resumes as plain PHP code after the closing label.
void TCodeParser::SkipHeredoc()
{
    const int opener = LineIndex;
    Next();
    while (Kind() == PhpWhitespace && LineIndex == opener)
        Next();
    if (LineIndex != opener)
        return;
    QByteArray label = Text();
    if (label.size() >= 2 && (label[0] == '\'' || label[0] == '"') && label.endsWith(label[0]))
        label = label.mid(1, label.size() - 2);
    if (label.isEmpty() || !isIdentByte(label[0]))
        return;
    int line = LineIndex + 1;
    qsizetype end = 0;
    for (; line < Lines->Count(); ++line) {
        const QByteArray text = Lines->Line(line);
        qsizetype at = 0;
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
            ++at;
        end = at + label.size();
        if (text.mid(at, label.size()) == label && (end >= text.size() || !isIdentByte(text[end])))
            break;
    }
    if (line >= Lines->Count())
        return; // never closed: the lexer's reading stands
    LineIndex = line;
    Highlighter->SetRange((Highlighter->GetRange() & ~vmweb::PhpBitsMask) | PhpCodeRange);
    LoadLine();
    while (!Highlighter->GetEol() && Highlighter->GetTokenPos() < end)
        Highlighter->Next();
}

void TCodeParser::ConsumeQualified()
{
    const bool leading = IsSym("\\");
    const bool relative = IsKey("namespace") && CharAfter() == '\\';
    if (!leading && !relative && !(IsIdentLike() && CharAfter() == '\\'))
        return;
    QByteArray prefix;
    if (relative)
        prefix = Manager->CurrentNamespace().isEmpty() ? QByteArray("\\")
                                                      : Manager->CurrentNamespace();
    else if (leading)
        prefix = "\\";
    else
        prefix = Text();
    if (!leading)
        Next(); // onto the backslash
    Next();     // the part after it
    while (IsIdentLike() && CharAfter() == '\\') {
        prefix += prefix.isEmpty() || prefix == "\\" ? Text() : "\\" + Text();
        Next();
        Next();
    }
    QualifiedPrefix = prefix;
}

void TCodeParser::SkipExpression()
{
    int depth = 0;
    while (Kind() != MLTag && IsPhpLanguage() && !EndsExpression(depth, true))
        Step();
}

// Whether the current token ends an expression: "," (and ";" when asked) or an unmatched
// closing parenthesis or bracket. Brackets nest like parentheses, so "[1, 2]" stays one value.
bool TCodeParser::EndsExpression(int &depth, bool semicolon) const
{
    if (Kind() != PhpSymbol)
        return false;
    const QByteArrayView t = View();
    if (depth == 0 && (t == "," || (semicolon && t == ";")))
        return true;
    if (t == "(" || t == "[") {
        ++depth;
    } else if (t == ")" || t == "]") {
        if (depth == 0)
            return true;
        --depth;
    }
    return false;
}

// Whether a doc comment type says more than a declared one would: a class name or a
// union, rather than a bare keyword like "array" or "mixed".
bool TCodeParser::DocTypeIsPrecise(const QByteArray &type)
{
    static const QByteArrayList vague = {"array", "mixed", "object", "iterable", "void", "null"};
    return !vague.contains(type.toLower());
}

// What PHP gives every enumeration: its cases(), for a backed one from() and tryFrom(),
// and the name (and value) of each case.
void TCodeParser::AddEnumMembers(TCodePhpClassContainer *members)
{
    TCodeItem *owner = members->OwnerItem;
    const bool backed = !members->BackingType.isEmpty();
    auto method = [&](const QByteArray &name, const QByteArray &returns, bool param) {
        TCodeItem *f = members->AddFunction(name);
        f->X = owner ? owner->X : 0;
        f->Y = owner ? owner->Y : 0;
        f->Flags = cifPublic | cifStatic | cifImplicit;
        f->TypeName = returns;
        f->Function.OwnerClass = members;
        if (param) {
            TCodeItem *p = Manager->AllocItem("value", cikParam, false, nullptr);
            p->TypeName = "int|string";
            p->Param.OwnerFunction = f;
            AppendCodeItemChain(f->Function.FirstParam, p);
        }
    };
    auto property = [&](const QByteArray &name, const QByteArray &type) {
        TCodeItem *v = members->AddVariable(name);
        v->X = owner ? owner->X : 0;
        v->Y = owner ? owner->Y : 0;
        v->Flags = cifPublic | cifImplicit;
        v->TypeName = type;
        v->Variable.OwnerClass = members;
        v->Variable.Initialized = 1;
        SetCodeItemDescription(v, QStringLiteral("readonly"));
    };
    method("cases", "array", false);
    property("name", "string");
    if (backed) {
        method("from", "static", true);
        method("tryFrom", "?static", true);
        property("value", members->BackingType);
    }
}

bool TCodeParser::InClass() const
{
    return CurrentIsClass;
}

bool TCodeParser::InObject() const
{
    return CurrentIsObject;
}

// Every variable and constant asks what the scope is: it is looked up once per scope.
void TCodeParser::SetCurrent(TCodePhpContainer *container)
{
    if (container == Current)
        return;
    Current = container;
    CurrentDropped = !DroppedScopes.empty() && DroppedScopes.count(container) > 0;
    CurrentIsClass = asClass(container) != nullptr;
    CurrentIsObject = asObject(container) != nullptr;
}

TCodePhpFileContainer *TCodeParser::PhpFile() const
{
    return FileContainer->GetPhp(true);
}

void TCodeParser::PhpScan()
{
    while (Kind() != MLTag && IsPhpLanguage()) {
        const int k = Kind();
        // Each token is tested by its kind first, and a keyword is named once: most tokens
        // are no keyword the scan acts on.
        const TPhpWord word = k == PhpKey          ? phpWordOf(View(), false)
                              : k == PhpIdentifier ? phpWordOf(View(), true)
                                                   : pwNone;
        if (word == pwTrait || word == pwEnum) {
            Class(0, word == pwEnum ? TCodePhpClassContainer::TypeEnum
                                    : TCodePhpClassContainer::TypeTrait);
        } else if (word == pwReadonly) {
            Modifiers();
        } else if (k == PhpKey) {
            switch (word) {
            case pwAbstract:
            case pwFinal:
            case pwPrivate:
            case pwProtected:
            case pwPublic:
            case pwStatic:
                Modifiers();
                break;
            case pwVariable:
                Variables(0);
                break;
            case pwCatch:
                Catch();
                break;
            case pwClass:
                Class(0, TCodePhpClassContainer::TypeClass);
                break;
            case pwConst:
                Step();
                Constants(InObject() ? cifPublic | cifStatic : cifPublic);
                break;
            case pwFunction:
                Function(0);
                break;
            case pwForeach:
                Foreach();
                break;
            case pwGlobal:
                if (asFunction(Current))
                    Global();
                else
                    Step();
                break;
            case pwInclude:
                Include(0);
                break;
            case pwIncludeOnce:
                Include(1);
                break;
            case pwRequire:
                Include(2);
                break;
            case pwRequireOnce:
                Include(3);
                break;
            case pwInstanceof:
            case pwNew:
                if (!Step(true) || !Step(true))
                    return;
                break;
            case pwInterface:
                Interface();
                break;
            case pwNamespace:
                Namespace();
                break;
            case pwUse:
                if (InObject())
                    TraitUse();
                else
                    Use();
                break;
            case pwVar:
                Step();
                Variables(cifVar);
                break;
            case pwCase:
                if (InClass()) {
                    Step(); // a case of an enumeration is one of its constants
                    Constants(cifPublic | cifStatic);
                    break;
                }
                [[fallthrough]];
            default:
                if (!Step(true))
                    return;
                break;
            }
        } else if (k == PhpFunction && sameTextNoCase(View(), "define")) {
            Define();
        } else if (k == PhpFunction && sameTextNoCase(View(), "class_alias")) {
            ClassAlias();
        } else if (k == PhpSymbol && IsSym("::")) {
            if (!Step(true) || (IsDollar() && !Step(true)))
                return;
        } else if (k == PhpSymbol && IsSym("{")) {
            Push(nullptr);
            if (!Step(true))
                return;
        } else if (k == PhpSymbol && IsSym("}")) {
            Pop();
            if (!Step(true))
                return;
        } else if (!Step(true)) {
            return;
        }
    }
    if (Kind() == MLTag) {
        Next();
        InPhp = false;
        if (Kind() == VmWebEol)
            Next();
    } else {
        InPhp = false; // left PHP without a closing tag (a script element ended)
    }
}

void TCodeParser::Modifiers()
{
    TCodeItemFlags flags = 0;
    uint8_t classKind = 0;
    for (;;) {
        const TLowered lowered(Kind() == PhpKey ? View() : QByteArrayView());
        const QByteArrayView kw = lowered.Text;
        if (kw == "public")
            flags |= cifPublic;
        else if (kw == "protected")
            flags |= cifProtected;
        else if (kw == "private")
            flags |= cifPrivate;
        else if (kw == "static")
            flags |= cifStatic;
        else if (kw == "abstract") {
            flags |= cifAbstract;
            classKind = 1;
        } else if (kw == "final") {
            flags |= cifFinal;
            classKind = 2;
        } else if (!IsLaterKeyword("readonly"))
            break;
        Step();
    }
    if (IsKey("const")) { // a class constant keeps its visibility
        Step();
        if (InObject())
            flags |= cifStatic;
        // "const int X = 1": a typed constant names its type first.
        if ((IsIdentLike() || Kind() == PhpKey) && CharAfter() == ' ') {
            const qsizetype at = Highlighter->GetTokenPos() + Highlighter->GetTokenLen() + 1;
            if (at < CurrentLine.size() && isIdentByte(CurrentLine[at]))
                Step();
        }
        Constants(flags);
        return;
    }
    // A declared property type between the modifiers and the variable.
    const QByteArray type = ReadType();
    if (IsDollar()) {
        if (!type.isEmpty() && PendingType.isEmpty())
            PendingType = type;
        Variables(flags);
    } else if (IsKey("class"))
        Class(classKind, TCodePhpClassContainer::TypeClass);
    else if (IsKey("function"))
        Function(flags);
}

QByteArray TCodeParser::TakeDoc()
{
    // The line breaks around the comment's first and last lines are not part of the text.
    // Blanks are trimmed as QString::trimmed does: in place when the text ends in ASCII
    // characters, where both agree, else through the decoded text.
    const QByteArrayView t = QByteArrayView(DocText).trimmed();
    QByteArray text = !t.isEmpty() && (uchar(t.front()) >= 0x80 || uchar(t.back()) >= 0x80)
                          ? QString::fromUtf8(DocText).trimmed().toUtf8()
                          : t.toByteArray();
    DocText.resize(0);
    return text;
}

void TCodeParser::TakeDocInto(TCodeItem *item)
{
    if (DocText.isEmpty()) {
        FreeCodeItemDescription(item);
        return;
    }
    // Nearly every doc comment ends in ASCII: its trimmed text goes in without a copy.
    const QByteArrayView t = QByteArrayView(DocText).trimmed();
    if (t.isEmpty() || (uchar(t.front()) < 0x80 && uchar(t.back()) < 0x80)) {
        SetCodeItemDescriptionUtf8(item, t, PlainDocLimit);
        DocText.resize(0);
        return;
    }
    SetCodeItemDescriptionUtf8(item, TakeDoc(), PlainDocLimit);
}

// The rest of a chain whose first name (a variable with its "$", or a class) was just read,
// as "=" and the chain with its calls and indexes emptied: "=$a->b()->c", "=Foo::make()".
// Empty when the value is more than a chain (an operator follows, or a closure). In a scope
// whose variables are dropped nobody reads the chain: it is passed over the same way, and
// only "=" tells that it was one.
QByteArray TCodeParser::ReadChain(const QByteArray &head)
{
    const bool spell = !CurrentDropped;
    QByteArray chain = spell ? "=" + head : QByteArrayLiteral("=");
    while (Kind() != MLTag && IsPhpLanguage()) {
        if (IsSym("->") || IsSym("?->") || IsSym("::")) {
            const char *op = IsSym("::") ? "::" : "->";
            Step();
            if (IsDollar()) {
                Step();
                if (Kind() != PhpVariable)
                    return {};
                if (spell) {
                    chain += op;
                    chain += '$';
                    chain += View();
                }
            } else if (Kind() != PhpSymbol && Kind() != PhpString && !View().isEmpty() &&
                       isIdentByte(View().front())) {
                if (spell) {
                    chain += op;
                    chain += View();
                }
            } else {
                return {};
            }
            Step();
        } else if (IsSym("(") || IsSym("[")) {
            const bool call = IsSym("(");
            int depth = 0;
            do {
                if (IsSym("{"))
                    return {}; // a closure among the arguments: its body is scanned as usual
                if (IsSym("(") || IsSym("["))
                    ++depth;
                else if (IsSym(")") || IsSym("]"))
                    --depth;
                Step();
            } while (depth > 0 && Kind() != MLTag && IsPhpLanguage());
            if (spell)
                chain += call ? "()" : "[]";
        } else {
            break;
        }
    }
    if (IsSym(";") || IsSym(",") || IsSym(")") || IsKey("as") || Kind() == MLTag)
        return chain;
    return {};
}

// "foreach ($list as $key => $value)": the value is an element of the list, typed when
// asked for ("=$list[]").
void TCodeParser::Foreach()
{
    ScratchUsed = 0;
    Step();
    if (!IsSym("("))
        return;
    Step();
    if (!IsDollar())
        return; // any other list is read by the main loop
    Step();
    if (Kind() != PhpVariable)
        return;
    const QByteArray head = CurrentDropped ? QByteArray() : "$" + Text();
    Step();
    const QByteArray list = ReadChain(head);
    if (list.isEmpty() || !IsKey("as"))
        return;
    Step();
    TCodeItem *value = nullptr;
    for (int i = 0; i < 2; ++i) {
        if (IsSym("&"))
            Step();
        if (!IsDollar())
            return;
        Step();
        if (Kind() != PhpVariable)
            return;
        value = NewVariable(View());
        value->X = X();
        value->Y = Y();
        Step();
        if (!IsSym("=>"))
            break;
        Step();
    }
    if (value && value->TypeName.isEmpty() && !CurrentDropped)
        value->TypeName = list + "[]";
}

TCodeItem *TCodeParser::NewVariable(QByteArrayView name)
{
    if (!CurrentDropped)
        return Current->AddVariable(Shared(name));
    if (name.isEmpty())
        throw ECodeError(QStringLiteral("Internal error: AllocItem with empty name!"));
    if (ScratchUsed == ScratchItems.size())
        ScratchItems.push_back(std::make_unique<TCodeItem>());
    TCodeItem *v = ScratchItems[ScratchUsed++].get();
    // Copied into the record's own buffer, which it keeps from one use to the next.
    v->Name.resize(name.size());
    std::memcpy(v->Name.data(), name.data(), size_t(name.size()));
    v->TypeName.clear();
    v->Kind = cikVariable;
    v->Flags = 0;
    v->Variable = {};
    return v;
}

QByteArray TCodeParser::QualifiedText() const
{
    if (QualifiedPrefix.isEmpty())
        return Text();
    QByteArray text;
    AppendQualifiedText(text);
    return text;
}

void TCodeParser::AppendQualifiedText(QByteArray &text) const
{
    if (QualifiedPrefix == "\\")
        text += '\\';
    else if (!QualifiedPrefix.isEmpty())
        text += QualifiedPrefix + '\\';
    text += View();
}

// A declared type as written, up to what follows it: "?Foo", "A|B", "\\App\\Title",
// "(A&B)|null". Stops on the variable, the body or anything that is no part of a type.
QByteArray TCodeParser::ReadType()
{
    static constexpr QByteArrayView typeKeywords[] = {
        "array",  "bool",   "boolean", "int",   "integer", "float",    "double",
        "string", "object", "null",    "false", "true",    "self",     "parent",
        "real",   "static", "void",    "never", "mixed",   "iterable", "callable"};
    const auto isTypeKeyword = [this] {
        if (Kind() != PhpKey)
            return false;
        const TLowered lowered(View());
        for (const QByteArrayView word : typeKeywords) {
            if (lowered.Text == word)
                return true;
        }
        return false;
    };
    QByteArray type;
    int depth = 0; // "(A&B)|null": the brackets of a type, never those around it
    for (;;) {
        const bool opens = IsSym("(") && (type.isEmpty() || type.endsWith('|'));
        const bool closes = IsSym(")") && depth > 0;
        if (opens || closes || IsSym("?") || IsSym("|") ||
            (IsSym("&") && CharAfter() != '$' && CharAfter() != '.' && CharAfter() != ' ' &&
             CharAfter() != '&')) {
            depth += opens ? 1 : closes ? -1 : 0;
            type += View();
        } else if (IsIdentLike() || isTypeKeyword()) {
            AppendQualifiedText(type);
        } else {
            break;
        }
        Step();
    }
    return type;
}

void TCodeParser::Variables(TCodeItemFlags flags)
{
    const bool inClass = InClass();
    if (inClass && !(flags & VisibilityFlags))
        flags |= cifPublic;
    // Nearly always one or two: kept on the stack.
    QVarLengthArray<TCodeItem *, 8> declared;
    ScratchUsed = 0;
    while (IsDollar()) {
        Step();
        if (Kind() != PhpVariable)
            break;
        TCodeItem *v = NewVariable(View());
        v->X = X();
        v->Y = Y();
        v->Flags = flags;
        if (!PendingType.isEmpty())
            v->TypeName = Shared(PendingType);
        if (inClass)
            v->Variable.OwnerClass = Current;
        if (!CurrentDropped)
            TakeDocInto(v);
        else if (!DocText.isEmpty())
            DocText.resize(0);
        Step();
        if (IsSym("=")) {
            v->Variable.Initialized = 1;
            Step();
            if (inClass) {
                SkipExpression();
            } else {
                declared.append(v);
                // The variables of a dropped scope are not kept: their types are not
                // spelled out either.
                const bool typed = !CurrentDropped;
                auto typeAll = [&](const QByteArray &type) {
                    for (TCodeItem *d : declared) {
                        if (d->TypeName.isEmpty())
                            d->TypeName = type;
                    }
                };
                if (IsKey("new")) {
                    Step();
                    if (IsIdentLike()) {
                        if (typed)
                            typeAll(QualifiedText());
                        Step();
                    }
                } else if (IsDollar()) {
                    continue; // "$a = $b = new X" types both; "$a = $b->c()" below
                } else if (IsIdentLike() || Kind() == PhpKey || Kind() == PhpMethod) {
                    const QByteArray name = typed ? QualifiedText() : QByteArray();
                    const bool keyword = Kind() == PhpKey; // "function (", "array ("
                    Step();
                    if (IsSym("::")) {
                        const QByteArray chain = ReadChain(name);
                        if (typed)
                            typeAll(chain.isEmpty() ? name : chain);
                    } else if (IsSym("(") && !keyword) {
                        // A function's value: typed by what it returns, when asked for.
                        const QByteArray chain = ReadChain(name);
                        if (typed && !chain.isEmpty())
                            typeAll(chain);
                    } else if (typed) {
                        typeAll(name);
                    }
                }
                break;
            }
        } else if (!declared.isEmpty() &&
                   (IsSym("->") || IsSym("::") || IsSym("[") || IsSym(";"))) {
            // The value of another variable or of a chain on it: typed when asked for.
            const QByteArray chain = ReadChain(CurrentDropped ? QByteArray() : "$" + v->Name);
            for (TCodeItem *d : declared) {
                if (d != v && d->TypeName.isEmpty())
                    d->TypeName = chain;
            }
            break;
        } else if (IsSym("->") && v->Name == "this") {
            auto *locals = asFunction(Current);
            TCodePhpContainer *cls = locals && locals->OwnerItem
                                         ? locals->OwnerItem->Function.OwnerClass
                                         : nullptr;
            if (asClass(cls)) {
                Step();
                if (Kind() == PhpMethod) {
                    int index;
                    TCodeItemSortedList *props = cls->GetList(cplVariables);
                    // looked up by the token's bytes in place
                    const QByteArrayView name = View();
                    TCodeItem *prop =
                        props && props->Find(QByteArray::fromRawData(name.data(), name.size()),
                                             index)
                            ? props->GetItem(index)
                            : nullptr;
                    Step();
                    if (prop && IsSym("=")) {
                        Step();
                        if (IsKey("new")) {
                            Step();
                            if (IsIdentLike()) {
                                prop->TypeName = QualifiedText();
                                Step();
                            }
                        }
                    }
                }
            }
            break;
        }
        if (inClass && IsSym(",")) {
            Step();
            continue;
        }
        break;
    }
    PendingType.clear();
}

void TCodeParser::Constants(TCodeItemFlags flags)
{
    if (!(flags & VisibilityFlags))
        flags |= cifPublic;
    const bool inObject = InObject();
    while (IsIdentLike() || (Kind() == PhpKey && !IsDollar())) {
        TCodeItem *c = Current->AddConstant(SharedText());
        c->X = X();
        c->Y = Y();
        c->Flags = flags;
        if (inObject)
            c->Const.OwnerClass = Current;
        else
            Manager->ApplyNamespace(c);
        TakeDocInto(c);
        Step();
        if (IsSym("=")) {
            Step();
            SkipExpression();
        }
        if (!IsSym(","))
            break;
        Step();
    }
}

void TCodeParser::Function(TCodeItemFlags flags)
{
    Step();
    bool returnsRef = false;
    if (IsSym("&")) {
        returnsRef = true;
        Step();
    }
    if (!IsIdentLike())
        return; // a closure: the caller looks at this token again
    TCodeItem *f = Current->AddFunction(SharedText());
    f->TypeName = PendingType;
    PendingType.clear();
    f->X = X();
    f->Y = Y();
    f->ReturnsRef = returnsRef;
    TakeDocInto(f);
    auto *owner = asObject(Current);
    if (owner) {
        f->Function.OwnerClass = owner;
        if (!(flags & VisibilityFlags))
            flags |= cifPublic;
        if (auto *cls = asClass(owner)) {
            if (f->Name == "__construct" || f->Name == cls->GetOwnerName())
                cls->AddConstructor(f);
            else if (f->Name == "__destruct")
                cls->Destructor = f;
        }
    } else {
        Manager->ApplyNamespace(f);
    }
    f->Flags = flags;
    Step();
    if (IsSym("(")) {
        Step();
        int index = 0;
        while (ReadParam(f, index++)) {
            if (!IsSym(","))
                break;
            Step();
        }
    }
    // As in PHP, a default value before a required parameter does not make it optional.
    bool required = false;
    QVarLengthArray<TCodeItem *, 16> params; // last first, as they are chained
    for (TCodeItem *p = f->Function.FirstParam; p; p = p->Next)
        params.append(p);
    for (auto at = params.rbegin(); at != params.rend(); ++at) {
        TCodeItem *p = *at;
        if (!p->Param.Optional)
            required = true;
        else if (required)
            p->Param.Optional = 0;
    }
    if (!IsSym(")")) {
        Step();
        return;
    }
    Step();
    const QByteArray declared = SkipReturnType();
    // The declared type names the class unless the doc comment is more precise about it.
    if (!declared.isEmpty() && (f->TypeName.isEmpty() || !DocTypeIsPrecise(f->TypeName)))
        f->TypeName = Shared(declared);
    if (!IsSym("{"))
        return;
    TCodePhpFunctionContainer *locals = f->Function.Locals;
    if (!KeepLocals && (CurrentDropped || Current == PhpFile() || FileClassBodies.count(Current)))
        DroppedScopes.insert(locals);
    Push(locals);
    Step();
}

// A declared return type (": ?Foo", ": static", ": A|B") between ")" and the body, as
// written.
QByteArray TCodeParser::SkipReturnType()
{
    if (!IsSym(":"))
        return {};
    Step();
    QByteArray type;
    while (IsIdentLike() || IsSym("?") || IsSym("|") || IsSym("&") || IsSym("(") || IsSym(")") ||
           (Kind() == PhpKey && !IsDollar())) {
        if (IsIdentLike())
            AppendQualifiedText(type);
        else
            type += View();
        Step();
    }
    return type;
}

bool TCodeParser::ReadParam(TCodeItem *function, int index)
{
    QByteArray type;
    // The doc comment's type, by the name that follows; read once the name is known.
    auto docType = [this, index](const QByteArray &name) {
        for (const auto &entry : std::as_const(ParamTypes)) {
            if (entry.first == name)
                return entry.second;
        }
        if (index < ParamTypes.size() && ParamTypes.at(index).first.isEmpty())
            return ParamTypes.at(index).second;
        return QByteArray();
    };
    // Modifiers of a promoted constructor parameter: it declares a property as well.
    TCodeItemFlags promoted = 0;
    bool readonly = false;
    while (IsKey("public") || IsKey("protected") || IsKey("private") ||
           IsLaterKeyword("readonly")) {
        const QByteArray m = lower(Text());
        promoted |= m == "public"      ? cifPublic
                    : m == "protected" ? cifProtected
                    : m == "private"   ? cifPrivate
                                       : 0;
        readonly = readonly || m == "readonly";
        Step();
    }
    if (readonly && !(promoted & VisibilityFlags))
        promoted |= cifPublic;
    const QByteArray declared = ReadType();
    if (!declared.isEmpty())
        type = declared;
    bool byRef = false;
    if (IsSym("&")) {
        byRef = true;
        Step();
    }
    bool variadic = false;
    if (IsSym("...")) {
        variadic = true;
        Step();
    } else {
        while (IsSym(".")) {
            variadic = true;
            Step();
        }
    }
    if (!IsDollar())
        return false;
    Step();
    if (Kind() != PhpVariable)
        return false;
    TCodeItem *p = Manager->AllocItem(SharedText(), cikParam, false, nullptr);
    p->X = X();
    p->Y = Y();
    p->Param.OwnerFunction = function;
    p->Param.ByRef = byRef;
    // A doc comment names the class where the declaration says less ("array", nothing).
    const QByteArray documented = docType(p->Name);
    if (type.isEmpty() || (!documented.isEmpty() && !DocTypeIsPrecise(type)))
        type = documented;
    p->TypeName = Shared(type);
    AppendCodeItemChain(function->Function.FirstParam, p);
    if (promoted) {
        auto *cls = asClass(Current);
        if (cls && function->Function.OwnerClass == cls) {
            TCodeItem *property = cls->AddVariable(p->Name);
            property->X = p->X;
            property->Y = p->Y;
            property->Flags = promoted;
            property->TypeName = p->TypeName;
            property->Variable.OwnerClass = cls;
            property->Variable.Initialized = 1;
            if (readonly)
                SetCodeItemDescription(property, QStringLiteral("readonly"));
        }
    }
    Step();
    QByteArray value;
    if (IsSym("=")) {
        Step();
        int depth = 0;
        for (;;) {
            if (Kind() == MLTag || !IsPhpLanguage())
                return false;
            if (EndsExpression(depth, false))
                break;
            value += Text();
            Step();
        }
    }
    if (!value.isEmpty()) {
        p->Param.Optional = 1;
        p->setDefaultValue(value);
    } else if (variadic) {
        p->Param.Optional = 1;
    }
    return true;
}

void TCodeParser::Class(uint8_t classKind, int typeKind)
{
    const bool isEnum = typeKind == TCodePhpClassContainer::TypeEnum;
    Step();
    if (!IsIdentLike())
        return;
    TCodeItem *cls = Current->AddClass(Text());
    cls->X = X();
    cls->Y = Y();
    auto *members = static_cast<TCodePhpClassContainer *>(cls->Class.Members);
    if (!KeepLocals && Current == PhpFile())
        FileClassBodies.insert(members);
    members->ClassKind = classKind;
    members->TypeKind = uint8_t(typeKind);
    Manager->ApplyNamespace(cls);
    const bool hadProperty = DocHasProperty;
    const QString doc = QString::fromUtf8(TakeDoc());
    if (hadProperty && !doc.isEmpty())
        ApplyPropertyRule(cls, doc);
    Step();
    if (isEnum && IsSym(":")) { // the backing type of an enumeration
        Step();
        members->BackingType = lower(Text());
        Step();
    }
    if (isEnum)
        AddEnumMembers(members);
    if (IsKey("extends")) {
        Step();
        if (!IsIdentLike())
            return;
        members->ParentName = Shared(QualifiedText());
        Step();
    }
    if (IsKey("implements") && !ReadHeritage(members))
        return;
    if (IsSym("{")) {
        Push(members);
        Step();
    }
}

// Names separated by "," after implements (classes) or extends (interfaces); false when a
// name is missing.
bool TCodeParser::ReadHeritage(TCodePhpObjectContainer *members)
{
    for (;;) {
        Step();
        if (!IsIdentLike())
            return false;
        members->AddHeritage(QString::fromUtf8(QualifiedText()));
        Step();
        if (!IsSym(","))
            return true;
    }
}

void TCodeParser::Interface()
{
    Step();
    if (!IsIdentLike())
        return;
    TCodeItem *item = Current->AddInterface(Text());
    item->X = X();
    item->Y = Y();
    Manager->ApplyNamespace(item);
    TakeDocInto(item);
    auto *members = static_cast<TCodePhpObjectContainer *>(item->Class.Members);
    Step();
    if (IsKey("extends") && !ReadHeritage(members))
        return;
    if (IsSym("{")) {
        Push(members);
        Step();
    }
}

void TCodeParser::ApplyPropertyRule(TCodeItem *cls, const QString &doc)
{
    static const QRegularExpression re(
        QStringLiteral("property(-read|-write)?\\s+([a-zA-Z_]+)\\s+\\$([a-zA-Z_]+)\\s*(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    auto *members = static_cast<TCodePhpContainer *>(cls->Class.Members);
    auto it = re.globalMatch(doc);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        TCodeItem *v = members->AddVariable(m.captured(3).toUtf8());
        v->TypeName = m.captured(2).toUtf8();
        v->X = cls->X;
        v->Y = cls->Y;
        v->Flags = cifPublic;
        v->Variable.OwnerClass = members;
        QString text = m.captured(4);
        const QString access = m.captured(1).toLower();
        if (access == QLatin1String("-read"))
            text += QStringLiteral("\r\n[Read-only]");
        else if (access == QLatin1String("-write"))
            text += QStringLiteral("\r\n[Write-only]");
        SetCodeItemDescription(v, text);
    }
}

void TCodeParser::Include(uint8_t kind)
{
    const int kx = X();
    const int ky = Y();
    Step();
    QByteArrayList parts;
    bool paren = false;
    if (IsSym("(")) {
        parts << Text();
        paren = true;
        Step();
    }
    if (ClosedString()) {
        const QByteArray literal = Text();
        const int lx = X();
        const int ly = Y();
        parts << literal;
        Step();
        bool closed = !paren;
        if (paren && IsSym(")")) {
            parts << Text();
            closed = true;
            Step();
        }
        if (closed && (IsSym(";") || Kind() == MLTag) && literal.size() >= 2) {
            TCodeItem *inc = PhpFile()->AddInclude(literal.mid(1, literal.size() - 2));
            inc->X = lx;
            inc->Y = ly;
            inc->Include.IncludeKind = kind;
            return;
        }
    }
    int depth = paren ? 1 : 0;
    for (;;) {
        if (Kind() == MLTag || !IsPhpLanguage())
            break;
        if (Kind() == PhpSymbol) {
            const QByteArray t = Text();
            if (t == ";" && depth == 0)
                break;
            if (t == "(")
                ++depth;
            else if (t == ")") {
                if (depth == 0)
                    break;
                --depth;
            }
        }
        parts << Text();
        Step();
    }
    QByteArray text = parts.join();
    if (text.endsWith(';'))
        text.chop(1);
    if (text.startsWith('(') && text.endsWith(')'))
        text = text.mid(1, text.size() - 2);
    if (text.isEmpty())
        return;
    TCodeItem *inc = PhpFile()->AddInclude(text);
    inc->X = kx;
    inc->Y = ky;
    inc->Include.IncludeKind = kind;
    inc->Include.Dynamic = 1;
}

void TCodeParser::Global()
{
    ScratchUsed = 0;
    Step();
    for (;;) {
        if (IsDollar()) {
            Step();
            if (Kind() != PhpVariable)
                break;
            TCodeItem *v = NewVariable(View());
            v->X = X();
            v->Y = Y();
            v->Variable.IsGlobal = 1;
            Step();
        } else if (IsSym(",") || (Kind() == PhpError && View() == "$")) {
            Step();
        } else {
            break;
        }
    }
}

void TCodeParser::Catch()
{
    Step();
    if (!IsSym("("))
        return;
    Step();
    QByteArray type;
    const int k = Kind();
    if (k == PhpIdentifier || k == PhpKey || k == PhpFunction || k == PhpMethod
        || k == PhpConst) {
        if (!IsDollar()) {
            type = QualifiedText();
            Step();
            while (IsSym("|")) { // several exception classes: the first names the type
                Step();
                Step();
            }
        }
    }
    if (!IsDollar())
        return;
    Step();
    if (Kind() != PhpVariable)
        return;
    ScratchUsed = 0;
    TCodeItem *v = NewVariable(View());
    v->X = X();
    v->Y = Y();
    v->TypeName = type;
}

void TCodeParser::Namespace()
{
    Step();
    if (IsSym("{")) {
        PhpFile()->AddGlobalNamespace(X(), Y());
        return;
    }
    if (!IsIdentLike())
        return;
    const QByteArray name = QualifiedPrefix.isEmpty() ? "\\" + Text()
                                                      : "\\" + QualifiedPrefix + "\\" + Text();
    PhpFile()->AddNamespace(name, X(), Y());
    Step();
}

// "use A\B;", "use A\B as C, D;", "use function A\f;", "use const A\X;" and the grouped
// "use A\{B, C as D, function f};": the imports through which the file's names resolve.
void TCodeParser::Use()
{
    Step();
    auto kindOf = [this](uint8_t fallback) -> uint8_t {
        if (IsKey("function")) {
            Step();
            return TCodePhpUse::Function;
        }
        if (IsKey("const")) {
            Step();
            return TCodePhpUse::Const;
        }
        return fallback;
    };
    const uint8_t kind = kindOf(TCodePhpUse::Class);
    for (;;) {
        QByteArray prefix = QualifiedPrefix;
        if (prefix == "\\")
            prefix.clear();
        if (IsSym("{") || (IsSym("\\") && !prefix.isEmpty())) {
            // A group: the prefix before the "{" is shared.
            if (IsSym("\\"))
                Step();
            if (!IsSym("{"))
                return;
            Step();
            while (IsIdentLike() || IsKey("function") || IsKey("const")) {
                const uint8_t inner = kindOf(kind);
                if (!IsIdentLike())
                    return;
                QByteArray name = QualifiedText();
                if (name.startsWith('\\'))
                    name = name.mid(1);
                name = prefix + "\\" + name;
                Step();
                QByteArray alias;
                if (IsKey("as")) {
                    Step();
                    alias = Text();
                    Step();
                }
                PhpFile()->AddUse(inner, name, alias);
                if (!IsSym(","))
                    break;
                Step();
            }
            if (IsSym("}"))
                Step();
        } else if (IsIdentLike()) {
            const QByteArray name = QualifiedText();
            Step();
            QByteArray alias;
            if (IsKey("as")) {
                Step();
                if (IsIdentLike() || Kind() == PhpKey) {
                    alias = Text();
                    Step();
                }
            }
            PhpFile()->AddUse(kind, name, alias);
        } else {
            return;
        }
        if (!IsSym(","))
            return;
        Step();
    }
}

// "use A, B { A::x insteadof B; B::x as y; z as protected; }" in a class body.
void TCodeParser::TraitUse()
{
    auto *members = asObject(Current);
    Step();
    while (IsIdentLike()) {
        members->NeedTraitUses().Traits << QualifiedText();
        Step();
        if (!IsSym(","))
            break;
        Step();
    }
    if (!IsSym("{"))
        return;
    Step();
    while (Kind() != MLTag && IsPhpLanguage() && !IsSym("}")) {
        QByteArray trait;
        QByteArray method;
        if (IsIdentLike() || Kind() == PhpMethod || Kind() == PhpKey) {
            method = QualifiedText();
            Step();
        }
        if (IsSym("::")) {
            trait = method;
            Step();
            method = Text();
            Step();
        }
        if (IsKey("insteadof")) {
            Step();
            while (IsIdentLike()) {
                members->NeedTraitUses().Exclusions.append({method, QualifiedText()});
                Step();
                if (!IsSym(","))
                    break;
                Step();
            }
        } else if (IsKey("as")) {
            Step();
            TCodePhpObjectContainer::TraitAlias alias;
            alias.Trait = trait;
            alias.Method = method;
            if (IsKey("public") || IsKey("protected") || IsKey("private")) {
                const QByteArray v = lower(Text());
                alias.Visibility = v == "public"      ? cifPublic
                                   : v == "protected" ? cifProtected
                                                      : cifPrivate;
                Step();
            }
            if (!IsSym(";") && !IsSym("}")) {
                alias.Alias = Text();
                Step();
            }
            members->NeedTraitUses().Aliases.append(alias);
        }
        while (!IsSym(";") && !IsSym("}") && Kind() != MLTag && IsPhpLanguage())
            Step();
        if (IsSym(";"))
            Step();
    }
    if (IsSym("}"))
        Step();
}

void TCodeParser::Define()
{
    Step();
    if (IsSym("("))
        Step();
    if (ClosedString() && Text().size() >= 3) {
        const QByteArray literal = Text();
        TCodeItem *c = PhpFile()->AddConstant(literal.mid(1, literal.size() - 2));
        c->X = X() + 1;
        c->Y = Y();
        TakeDocInto(c);
    }
}

void TCodeParser::ClassAlias()
{
    const int x = X();
    const int y = Y();

    if (!Step(true) || !IsSym("(") || !Step(true))
        return;
    const QByteArray original = ClassNameArgument(x, y);

    if (original.isEmpty() || !IsSym(",") || !Step(true))
        return;
    const QByteArray alias = ClassNameArgument(x, y);
    if (alias.isEmpty() || alias.compare(original, Qt::CaseInsensitive) == 0)
        return;
    PhpFile()->ClassAliases.append({alias, original, x, y});
}

QByteArray TCodeParser::ClassNameArgument(int x, int y)
{
    if (Kind() == PhpString) {
        // The lexer parts a string at its escapes: the literal is read from the line.
        const qsizetype start = Highlighter->GetTokenPos();
        const char quote = start < CurrentLine.size() ? CurrentLine.at(start) : 0;
        if (quote != '\'' && quote != '"')
            return {};
        QByteArray name;
        qsizetype i = start + 1;
        for (; i < CurrentLine.size() && CurrentLine.at(i) != quote; ++i) {
            const char c = CurrentLine.at(i);
            // "\\" is one backslash in either kind of quotes.
            if (c == '\\' && i + 1 < CurrentLine.size() && CurrentLine.at(i + 1) == '\\')
                ++i;
            else if (!isIdentByte(c) && c != '\\')
                return {}; // a variable or an escape: not a name known here
            name += CurrentLine.at(i);
        }
        if (i >= CurrentLine.size() || name.isEmpty())
            return {};
        const int line = LineIndex;
        while (Step(true) && LineIndex == line && Highlighter->GetTokenPos() <= i) {
        }
        return name.startsWith('\\') ? name.mid(1) : name;
    }
    if (!IsIdentLike() && Kind() != PhpKey)
        return {};
    const QByteArray written = QualifiedText();
    const QByteArray lower = written.toLower();
    if (lower == "self" || lower == "static" || lower == "parent")
        return {};
    if (!Step(true) || !IsSym("::") || !Step(true) || !sameTextNoCase(View(), "class") ||
        !Step(true))
        return {};
    return PhpFile()->ResolveName(written, TCodePhpUse::Class, x, y);
}

void TCodeParser::ReadDoc()
{
    DocText.resize(0);
    ParamTypes.clear();
    DocHasProperty = false;
    const QByteArrayView first = View();
    // "/** @var Foo */" on one line: the lexer gives its tags as plain text, so they are
    // read from the text.
    auto readInlineTags = [this] {
        static const QRegularExpression tag(
            QStringLiteral("@(var|return|param)\\s+([^\\s*]+)(?:\\s+\\$(\\w+))?"));
        if (!DocText.contains('@'))
            return; // no tag: the expression is spared
        auto it = tag.globalMatch(QString::fromUtf8(DocText));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const QByteArray word = firstWord(m.captured(2).toUtf8());
            if (m.captured(1) == QLatin1String("param")) {
                ParamTypes.append({m.captured(3).toUtf8(), word});
            } else {
                auto *cls = asClass(Current);
                const QByteArray w = lower(word);
                PendingType = cls && (w == "object" || w == "this" || w == "self")
                                  ? cls->GetOwnerName()
                                  : word;
            }
        }
    };
    if (first.size() >= 5 && first.endsWith("*/")) {
        appendDocText(DocText, first.sliced(3, first.size() - 5).trimmed());
        readInlineTags();
        Next();
        return;
    }
    appendDocText(DocText, first.size() > 3 ? first.sliced(3).trimmed() : QByteArrayView());
    Next();
    // Tags on the opening line ("/** @var Foo") count like those on later lines.
    bool lineStart = false;
    if (Kind() == VmWebEol) {
        Next();
        appendBytes(DocText, "\r\n");
        lineStart = true;
    }
    // The tag whose argument comes next: none, "@var" or "@return", "@param".
    enum { NoTag, TypeTag, ParamTag } pendingTag = NoTag;
    for (;;) {
        const int k = Kind();
        if (k == VmWebEol) {
            appendBytes(DocText, "\r\n");
            Next();
            lineStart = true;
            continue;
        }
        if (k != PhpDocComment && k != PhpDocCommentTag)
            return; // the comment ended without its closing token
        QByteArrayView t = View();
        const bool closes = k == PhpDocComment && t.size() >= 2 && t[t.size() - 2] == '*' &&
                            t.back() == '/' && Highlighter->GetPhpRange() == 1;
        if (pendingTag != NoTag) {
            const QByteArrayView rest = closes ? t.chopped(2) : t;
            const QByteArray word = firstWord(rest);
            if (pendingTag == ParamTag) {
                const qsizetype dollar = rest.indexOf('$');
                QByteArray name;
                if (dollar >= 0) {
                    qsizetype end = dollar + 1;
                    while (end < rest.size() && isIdentByte(rest[end]))
                        ++end;
                    name = rest.sliced(dollar + 1, end - dollar - 1).toByteArray();
                }
                ParamTypes.append({name, word});
            } else {
                auto *cls = asClass(Current);
                const QByteArray className = cls ? cls->GetOwnerName() : QByteArray();
                const QByteArray w = lower(word);
                PendingType =
                    (!className.isEmpty() && (w == "object" || w == "this" || w == "self"))
                        ? className
                        : word;
            }
            pendingTag = NoTag;
        }
        if (closes) {
            appendDocText(DocText, trimLeftStar(t.chopped(2)));
            Next();
            if (!DocText.contains('\n') && PendingType.isEmpty() && ParamTypes.isEmpty())
                readInlineTags();
            return;
        }
        if (lineStart) {
            appendDocText(DocText, trimLeftStar(t));
        } else {
            appendDocText(DocText, t);
            if (k == PhpDocCommentTag) {
                const TLowered tag(trimBlanks(t));
                if (tag.Text == "@property" || tag.Text == "@property-read" ||
                    tag.Text == "@property-write")
                    DocHasProperty = true;
                else if (tag.Text == "@var" || tag.Text == "@return")
                    pendingTag = TypeTag;
                else if (tag.Text == "@param")
                    pendingTag = ParamTag;
            }
        }
        lineStart = false;
        Next();
    }
}

void TCodeParser::Push(TCodePhpContainer *container)
{
    ++Top;
    while (Top >= int(ScopeStack.size()))
        ScopeStack.resize(ScopeStack.size() + 32, nullptr);
    if (container) {
        SetCurrent(container);
        container->StartX = X();
        container->StartY = Y();
    }
    ScopeStack[size_t(Top)] = Current;
}

void TCodeParser::Pop()
{
    --Top;
    TCodePhpContainer *file = PhpFile();
    if (Top < 0) {
        // More "}" than "{": later declarations belong to the file.
        Top = 0;
        ScopeStack[0] = file;
        SetCurrent(file);
        return;
    }
    TCodePhpContainer *below = ScopeStack[size_t(Top)] ? ScopeStack[size_t(Top)] : file;
    if (below != Current) {
        Current->EndX = X() - 1;
        Current->EndY = Y();
    }
    ScopeStack[size_t(Top) + 1] = nullptr;
    SetCurrent(below);
}

// ---- CSS ----

void TCodeParser::CssStep()
{
    const int k = Kind();
    if (k == CssSelectorClass || k == CssSelectorId) {
        QByteArray name = Text();
        if (name.startsWith('.') || name.startsWith('#'))
            name = name.mid(1);
        if (!name.isEmpty()) {
            TCodeCssFileContainer *css = FileContainer->GetCss(true);
            TCodeItem *item = k == CssSelectorClass ? css->AddClass(name) : css->AddId(name);
            item->X = X();
            item->Y = Y();
        }
    } else if (k == CssValNumber && CharBefore() == '#') {
        FileContainer->GetCss(true)->AddHashValue(QStringLiteral("#") + QString::fromUtf8(Text()));
    }
    Next();
}

// ---- JavaScript ----

bool TCodeParser::IsEsSym(const char *symbol) const
{
    return Kind() == EsSymbol && sameText(View(), symbol);
}

bool TCodeParser::JsStep()
{
    if (!Next())
        return false;
    while (Kind() == EsWhitespace || Kind() == EsComment || Kind() == VmWebEol) {
        if (!Next())
            return false;
    }
    return true;
}

void TCodeParser::JsScan()
{
    while (LineIndex < Lines->Count() && Highlighter->GetActiveLanguage() == swlEs) {
        if (Kind() == EsIdentifier) {
            const QByteArray name = Text();
            const int x = X();
            const int y = Y();
            if (!JsStep())
                return;
            if (!IsEsSym("=") && !IsEsSym(":"))
                continue;
            if (!JsStep())
                return;
            if (Kind() == EsKey && View() == "function") {
                if (!JsStep())
                    return;
                JsFunction(name, x, y);
                continue;
            }
            TCodeJsFileContainer *js = FileContainer->GetJs(true);
            TCodeItem *v = Manager->AllocItem(name, cikJsVariable, true, js->NeedList(cjlVariables));
            v->X = x;
            v->Y = y;
            if (Kind() == EsSymbol && Highlighter->GetEsSymbolId() == 0) {
                v->TypeName = "RegExp";
            } else if (Kind() == EsString) {
                v->TypeName = "String";
            } else if (Kind() == EsNumber || IsEsSym("+") || IsEsSym("-")) {
                v->TypeName = "Number";
            } else if (IsEsSym("[")) {
                v->TypeName = "Array";
            } else {
                if (Kind() == EsKey && View() == "new" && !JsStep())
                    return;
                QByteArray type;
                while (Kind() == EsIdentifier) {
                    type += type.isEmpty() ? Text() : "." + Text();
                    if (!JsStep())
                        break;
                    if (!IsEsSym("."))
                        break;
                    if (!JsStep())
                        break;
                }
                v->TypeName = type;
            }
        } else if (Kind() == EsKey && View() == "function") {
            if (!JsStep())
                return;
            if (Kind() != EsIdentifier)
                continue;
            const QByteArray name = Text();
            const int x = X();
            const int y = Y();
            if (!JsStep())
                return;
            JsFunction(name, x, y);
        } else if (!JsStep()) {
            return;
        }
    }
}

void TCodeParser::JsFunction(const QByteArray &name, int x, int y)
{
    if (!IsEsSym("("))
        return;
    TCodeItem *f = Manager->AllocItem(name, cikJsFunction, false, nullptr);
    f->X = x;
    f->Y = y;
    bool more = true;
    for (;;) {
        if (!(more = JsStep()))
            break;
        if (Kind() != EsIdentifier)
            break;
        TCodeItem *p = Manager->AllocItem(SharedText(), cikParam, false, nullptr);
        p->X = X();
        p->Y = Y();
        p->Param.OwnerFunction = f;
        AppendCodeItemChain(f->Function.FirstParam, p);
        if (!(more = JsStep()))
            break;
        if (!IsEsSym(","))
            break;
    }
    if (more && IsEsSym(")")) {
        FileContainer->GetJs(true)->NeedList(cjlFunctions)->Add(f);
        JsStep();
    } else {
        Manager->FreeItem(f);
    }
}
