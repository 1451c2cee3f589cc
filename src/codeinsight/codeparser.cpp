#include "codeinsight/codeparser.h"

#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeinsightlogging.h"
#include "codeinsight/codeitemmanager.h"
#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmwebtokenizer.h"

#include <QRegularExpression>

namespace {

constexpr uint32_t StartRanges[] = {0, vmweb::ResetRangeCss, vmweb::ResetRangeEs,
                                    vmweb::ResetRangePhpPlain};
constexpr TCodeItemFlags VisibilityFlags = cifPublic | cifProtected | cifPrivate;
constexpr uint32_t PhpCodeRange = 1u << 23; // PHP range 1: plain code

QByteArray lower(const QByteArray &s)
{
    return s.toLower();
}

bool isIdentByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
           || uchar(c) >= 0x80;
}

// The first word of a doc tag's argument: a type name; a qualified name gives its last part.
QByteArray firstWord(const QByteArray &text)
{
    const QByteArray t = text.trimmed();
    qsizetype end = 0;
    while (end < t.size() && (isIdentByte(t[end]) || t[end] == '\\'))
        ++end;
    QByteArray word = t.left(end);
    const qsizetype slash = word.lastIndexOf('\\');
    return slash >= 0 ? word.mid(slash + 1) : word;
}

QString trimLeftStar(QByteArray t)
{
    t = t.trimmed();
    if (t.startsWith('*'))
        t = t.mid(1).trimmed();
    return QString::fromUtf8(t);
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

bool TCodeParser::LoadLine()
{
    CurrentLine = Lines->Line(LineIndex);
    Highlighter->SetLine(std::string_view(CurrentLine.constData(), size_t(CurrentLine.size())),
                         LineIndex);
    return true;
}

bool TCodeParser::Next()
{
    if (!Highlighter->GetEol()) {
        Highlighter->Next();
        return true;
    }
    ++LineIndex;
    if (LineIndex >= Lines->Count()) {
        LineIndex = Lines->Count();
        if (InPhp)
            throw ECodeUnexceptedEndOfFile();
        return false;
    }
    return LoadLine();
}

int TCodeParser::Kind() const
{
    return Highlighter->GetTokenKind();
}

QByteArray TCodeParser::Text() const
{
    return CurrentLine.mid(Highlighter->GetTokenPos(), Highlighter->GetTokenLen());
}

int TCodeParser::X() const
{
    return Highlighter->GetTokenPos() + 1;
}

char TCodeParser::CharAfter() const
{
    const qsizetype at = Highlighter->GetTokenPos() + Highlighter->GetTokenLen();
    return at < CurrentLine.size() ? CurrentLine[at] : '\0';
}

char TCodeParser::CharBefore() const
{
    const qsizetype at = Highlighter->GetTokenPos() - 1;
    return at >= 0 && at < CurrentLine.size() ? CurrentLine[at] : '\0';
}

bool TCodeParser::IsPhpLanguage() const
{
    return Highlighter->GetActiveLanguage() >= swlPhpML;
}

// The current token in place, without a copy: the tests below run several times per token.
QByteArrayView TCodeParser::View() const
{
    return QByteArrayView(CurrentLine.constData() + Highlighter->GetTokenPos(),
                          Highlighter->GetTokenLen());
}

bool TCodeParser::IsSym(const char *symbol) const
{
    return Kind() == PhpSymbol && View() == QByteArrayView(symbol);
}

bool TCodeParser::IsKey(const char *keyword) const
{
    return Kind() == PhpKey && View().compare(QByteArrayView(keyword), Qt::CaseInsensitive) == 0;
}

bool TCodeParser::IsLaterKeyword(const char *word) const
{
    return (Kind() == PhpIdentifier && View() == QByteArrayView(word)) || IsKey(word);
}

bool TCodeParser::IsDollar() const
{
    return Kind() == PhpKey && View().startsWith('$');
}

bool TCodeParser::IsIdentLike() const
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
    LineIndex = 0;
    InPhp = false;
    Current = file->GetPhp(true);
    ScopeStack.assign(32, nullptr);
    Top = 0;
    ScopeStack[0] = Current;
    DocText.clear();
    ParamTypes.clear();
    UseAliases.clear();
    PendingType.clear();
    QualifiedPrefix.clear();
    DocHasProperty = false;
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
                if (Kind() == MLTag && (Text() == "<?" || Text() == "<%")) {
                    Next();
                    if (Kind() == PhpKey && (lower(Text()) == "php" || Text() == "="))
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
    Manager->SetCurrentFile(nullptr);
    while (Top > 0)
        Pop();
    InPhp = false;
    file->Pack();
    return true;
}

// ---- PHP ----

void TCodeParser::Step()
{
    Next();
    for (;;) {
        const int k = Kind();
        if ((k == PhpSymbol || k == PhpError) && Text() == "<<<") {
            SkipHeredoc();
        } else if (k == PhpWhitespace || k == PhpComment || k == VmWebEol) {
            Next();
        } else if (k == PhpDocComment) {
            ReadDoc();
        } else {
            break;
        }
    }
    QualifiedPrefix.clear();
    ConsumeQualified();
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
        prefix = Manager->CurrentNamespace;
    else if (!leading)
        prefix = Text();
    if (!leading)
        Next(); // onto the backslash
    Next();     // the part after it
    while (IsIdentLike() && CharAfter() == '\\') {
        prefix += prefix.isEmpty() ? Text() : "\\" + Text();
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

bool TCodeParser::InClass() const
{
    return dynamic_cast<TCodePhpClassContainer *>(Current) != nullptr;
}

bool TCodeParser::InObject() const
{
    return dynamic_cast<TCodePhpObjectContainer *>(Current) != nullptr;
}

TCodePhpFileContainer *TCodeParser::PhpFile() const
{
    return FileContainer->GetPhp(true);
}

void TCodeParser::PhpScan()
{
    while (Kind() != MLTag && IsPhpLanguage()) {
        const int k = Kind();
        if (IsLaterKeyword("trait") || IsLaterKeyword("enum")) {
            Class(0, IsLaterKeyword("enum"));
        } else if (IsLaterKeyword("readonly")) {
            Modifiers();
        } else if (k == PhpKey) {
            const QByteArray kw = lower(Text());
            if (kw.startsWith('$')) {
                Variables(0);
            } else if (kw == "abstract" || kw == "final" || kw == "private" || kw == "protected"
                       || kw == "public" || kw == "static") {
                Modifiers();
            } else if (kw == "catch") {
                Catch();
            } else if (kw == "class") {
                Class(0, false);
            } else if (kw == "const") {
                Step();
                Constants(InObject() ? cifPublic | cifStatic : cifPublic);
            } else if (kw == "case" && InClass()) {
                Step(); // a case of an enumeration is one of its constants
                Constants(cifPublic | cifStatic);
            } else if (kw == "function") {
                Function(0);
            } else if (kw == "global") {
                if (dynamic_cast<TCodePhpFunctionContainer *>(Current))
                    Global();
                else
                    Step();
            } else if (kw == "include" || kw == "include_once" || kw == "require"
                       || kw == "require_once") {
                Include(kw == "include" ? 0 : kw == "include_once" ? 1 : kw == "require" ? 2 : 3);
            } else if (kw == "instanceof" || kw == "new") {
                Step();
                Step();
            } else if (kw == "interface") {
                Interface();
            } else if (kw == "namespace") {
                Namespace();
            } else if (kw == "use") {
                Use();
            } else if (kw == "var") {
                Step();
                Variables(cifVar);
            } else {
                Step();
            }
        } else if (k == PhpFunction && lower(Text()) == "define") {
            Define();
        } else if (IsSym("::")) {
            Step();
            if (IsDollar())
                Step();
        } else if (IsSym("{")) {
            Push(nullptr);
            Step();
        } else if (IsSym("}")) {
            Pop();
            Step();
        } else {
            Step();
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
        const QByteArray kw = Kind() == PhpKey ? lower(Text()) : QByteArray();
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
    // A declared property type between the modifiers and the variable.
    static const QByteArrayList typeKeywords = {"array", "bool", "boolean", "int", "integer",
                                                "float", "double", "string", "object", "null",
                                                "false", "true", "self", "parent", "real"};
    while (IsIdentLike() || IsSym("?") || IsSym("|") || IsSym("(") || IsSym(")")
           || (Kind() == PhpKey && typeKeywords.contains(lower(Text()))))
        Step();
    if (IsDollar())
        Variables(flags);
    else if (IsKey("class"))
        Class(classKind, false);
    else if (IsKey("function"))
        Function(flags);
}

QString TCodeParser::TakeDoc()
{
    // The line breaks around the comment's first and last lines are not part of the text.
    QString text = DocText.trimmed();
    DocText.clear();
    return text;
}

QByteArray TCodeParser::Resolve(const QByteArray &name) const
{
    return UseAliases.value(name, name);
}

void TCodeParser::Variables(TCodeItemFlags flags)
{
    const bool inClass = InClass();
    if (inClass && !(flags & VisibilityFlags))
        flags |= cifPublic;
    QList<TCodeItem *> declared;
    while (IsDollar()) {
        Step();
        if (Kind() != PhpVariable)
            break;
        TCodeItem *v = Current->AddVariable(Text());
        v->X = X();
        v->Y = Y();
        v->Flags = flags;
        if (!PendingType.isEmpty())
            v->TypeName = PendingType;
        if (inClass)
            v->Variable.OwnerClass = Current;
        SetCodeItemDescription(v, TakeDoc());
        Step();
        if (IsSym("=")) {
            v->Variable.Initialized = 1;
            Step();
            if (inClass) {
                SkipExpression();
            } else {
                declared.append(v);
                auto typeAll = [&](const QByteArray &type) {
                    for (TCodeItem *d : declared) {
                        if (d->TypeName.isEmpty())
                            d->TypeName = Resolve(type);
                    }
                };
                if (IsKey("new")) {
                    Step();
                    if (IsIdentLike()) {
                        typeAll(Text());
                        Step();
                    }
                } else if (IsDollar()) {
                    continue;
                } else if (IsIdentLike() || Kind() == PhpKey || Kind() == PhpMethod) {
                    typeAll(Text());
                    Step();
                }
                break;
            }
        } else if (IsSym("->") && v->Name == "this") {
            auto *locals = dynamic_cast<TCodePhpFunctionContainer *>(Current);
            TCodePhpContainer *cls = locals && locals->OwnerItem
                                         ? locals->OwnerItem->Function.OwnerClass
                                         : nullptr;
            if (dynamic_cast<TCodePhpClassContainer *>(cls)) {
                Step();
                if (Kind() == PhpMethod) {
                    int index;
                    TCodeItemSortedList *props = cls->GetList(cplVariables);
                    TCodeItem *prop = props && props->Find(Text(), index) ? props->GetItem(index)
                                                                          : nullptr;
                    Step();
                    if (prop && IsSym("=")) {
                        Step();
                        if (IsKey("new")) {
                            Step();
                            if (IsIdentLike()) {
                                prop->TypeName = Resolve(Text());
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
        TCodeItem *c = Current->AddConstant(Text());
        c->X = X();
        c->Y = Y();
        c->Flags = flags;
        if (inObject)
            c->Const.OwnerClass = Current;
        else
            Manager->ApplyNamespace(c);
        SetCodeItemDescription(c, TakeDoc());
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
    TCodeItem *f = Current->AddFunction(Text());
    f->TypeName = PendingType;
    PendingType.clear();
    f->X = X();
    f->Y = Y();
    f->Function.ReturnsRef = returnsRef;
    SetCodeItemDescription(f, TakeDoc());
    auto *owner = dynamic_cast<TCodePhpObjectContainer *>(Current);
    if (owner) {
        f->Function.OwnerClass = owner;
        if (!(flags & VisibilityFlags))
            flags |= cifPublic;
        if (auto *cls = dynamic_cast<TCodePhpClassContainer *>(owner)) {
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
    QList<TCodeItem *> params;
    for (TCodeItem *p = f->Function.FirstParam; p; p = p->Next)
        params.prepend(p);
    for (TCodeItem *p : params) {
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
    SkipReturnType();
    if (!IsSym("{"))
        return;
    TCodePhpFunctionContainer *locals = f->Function.Locals;
    Push(locals);
    if (auto *cls = dynamic_cast<TCodePhpClassContainer *>(owner)) {
        TCodeItem *clsItem = cls->OwnerItem;
        const int cx = clsItem ? clsItem->X : 0;
        const int cy = clsItem ? clsItem->Y : 0;
        TCodeItem *self = locals->AddClass("self");
        self->TypeName = cls->GetOwnerName();
        self->X = cx;
        self->Y = cy;
        if (!cls->ParentName.isEmpty()) {
            TCodeItem *parent = locals->AddClass("parent");
            parent->TypeName = cls->ParentName;
            parent->X = cx;
            parent->Y = cy;
        }
        TCodeItem *self2 = Manager->AllocItem("this", cikVariable, true,
                                              locals->NeedList(cplParams));
        self2->TypeName = cls->GetOwnerName();
        self2->X = cx;
        self2->Y = cy;
    }
    for (TCodeItem *p = f->Function.FirstParam; p; p = p->Next) {
        TCodeItem *v = Manager->AllocItem(p->Name, cikVariable, true, locals->NeedList(cplParams));
        v->X = p->X;
        v->Y = p->Y;
        v->TypeName = p->TypeName;
    }
    Step();
}

// A declared return type (": ?Foo", ": static", ": A|B") between ")" and the body.
void TCodeParser::SkipReturnType()
{
    if (!IsSym(":"))
        return;
    Step();
    while (IsIdentLike() || IsSym("?") || IsSym("|") || IsSym("&") || IsSym("(")
           || IsSym(")") || (Kind() == PhpKey && !IsDollar()))
        Step();
}

bool TCodeParser::ReadParam(TCodeItem *function, int index)
{
    QByteArray type;
    if (index < ParamTypes.size())
        type = ParamTypes.at(index).toUtf8();
    // Modifiers of a promoted constructor parameter.
    while (IsKey("public") || IsKey("protected") || IsKey("private")
           || IsLaterKeyword("readonly"))
        Step();
    if (IsSym("?"))
        Step();
    if (IsIdentLike() || (Kind() == PhpKey && !IsDollar())) {
        type = Text();
        Step();
        // Union and intersection types: the first name stands for the type.
        while (IsSym("|") || (IsSym("&") && CharAfter() != '$' && CharAfter() != '.'
                              && CharAfter() != ' ')) {
            Step();
            if (IsIdentLike() || (Kind() == PhpKey && !IsDollar()))
                Step();
        }
    }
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
    TCodeItem *p = Manager->AllocItem(Text(), cikParam, false, nullptr);
    p->X = X();
    p->Y = Y();
    p->Param.OwnerFunction = function;
    p->Param.ByRef = byRef;
    p->TypeName = type;
    AppendCodeItemChain(function->Function.FirstParam, p);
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

void TCodeParser::Class(uint8_t classKind, bool isEnum)
{
    Step();
    if (!IsIdentLike())
        return;
    TCodeItem *cls = Current->AddClass(Text());
    cls->X = X();
    cls->Y = Y();
    auto *members = static_cast<TCodePhpClassContainer *>(cls->Class.Members);
    members->ClassKind = classKind;
    Manager->ApplyNamespace(cls);
    const bool hadProperty = DocHasProperty;
    const QString doc = TakeDoc();
    if (hadProperty && !doc.isEmpty())
        ApplyPropertyRule(cls, doc);
    Step();
    if (isEnum && IsSym(":")) { // the backing type of an enumeration
        Step();
        Step();
    }
    if (IsKey("extends")) {
        Step();
        if (!IsIdentLike())
            return;
        members->ParentName = Resolve(Text());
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
        members->AddHeritage(QString::fromUtf8(Text()));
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
    SetCodeItemDescription(item, TakeDoc());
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
    Step();
    for (;;) {
        if (IsDollar()) {
            Step();
            if (Kind() != PhpVariable)
                break;
            TCodeItem *v = Current->AddVariable(Text());
            v->X = X();
            v->Y = Y();
            v->Variable.IsGlobal = 1;
            Step();
        } else if (IsSym(",") || (Kind() == PhpError && Text() == "$")) {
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
            type = Text();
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
    TCodeItem *v = Current->AddVariable(Text());
    v->X = X();
    v->Y = Y();
    v->TypeName = type;
}

void TCodeParser::Namespace()
{
    Step();
    if (IsSym("{")) {
        PhpFile()->AddGlobalNamespace(X(), Y());
        UseAliases.clear();
        return;
    }
    if (!IsIdentLike())
        return;
    const QByteArray name = QualifiedPrefix.isEmpty() ? "\\" + Text()
                                                      : "\\" + QualifiedPrefix + "\\" + Text();
    PhpFile()->AddNamespace(name, X(), Y());
    Step();
}

void TCodeParser::Use()
{
    Step();
    if (IsKey("function") || IsKey("const")) // imported functions and constants declare nothing
        Step();
    while (IsIdentLike()) {
        const QByteArray name = Text();
        Step();
        if (IsKey("as")) {
            Step();
            if (IsIdentLike()) {
                UseAliases.insert(Text(), name);
                Step();
            }
        }
        if (!IsSym(","))
            break;
        Step();
    }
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
        SetCodeItemDescription(c, TakeDoc());
    }
}

void TCodeParser::ReadDoc()
{
    DocText.clear();
    ParamTypes.clear();
    DocHasProperty = false;
    QByteArray first = Text();
    if (first.endsWith("*/") && Highlighter->GetPhpRange() == 1) {
        DocText = QString::fromUtf8(first.mid(3, first.size() - 5).trimmed());
        Next();
        return;
    }
    auto append = [this](const QString &t) {
        if (!t.isEmpty())
            DocText += t;
    };
    append(QString::fromUtf8(first.mid(3).trimmed()));
    Next();
    if (Kind() == VmWebEol) {
        Next();
        DocText += QStringLiteral("\r\n");
    }
    auto *cls = dynamic_cast<TCodePhpClassContainer *>(Current);
    const QByteArray className = cls ? cls->GetOwnerName() : QByteArray();
    bool lineStart = true;
    QByteArray pendingTag;
    for (;;) {
        const int k = Kind();
        if (k == VmWebEol) {
            DocText += QStringLiteral("\r\n");
            Next();
            lineStart = true;
            continue;
        }
        if (k != PhpDocComment && k != PhpDocCommentTag)
            return; // the comment ended without its closing token
        QByteArray t = Text();
        const bool closes = k == PhpDocComment && t.endsWith("*/")
                            && Highlighter->GetPhpRange() == 1;
        if (!pendingTag.isEmpty()) {
            const QByteArray word = firstWord(closes ? t.left(t.size() - 2) : t);
            if (pendingTag == "param") {
                ParamTypes << QString::fromUtf8(word);
            } else {
                const QByteArray w = lower(word);
                PendingType = (!className.isEmpty()
                               && (w == "object" || w == "this" || w == "self"))
                                  ? className
                                  : word;
            }
            pendingTag.clear();
        }
        if (closes) {
            t.chop(2);
            append(trimLeftStar(t));
            Next();
            return;
        }
        if (lineStart) {
            append(trimLeftStar(t));
        } else {
            append(QString::fromUtf8(t));
            if (k == PhpDocCommentTag) {
                const QByteArray tag = lower(t.trimmed());
                if (tag == "@property" || tag == "@property-read" || tag == "@property-write")
                    DocHasProperty = true;
                else if (tag == "@var" || tag == "@return")
                    pendingTag = "type";
                else if (tag == "@param")
                    pendingTag = "param";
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
        Current = container;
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
        Current = file;
        return;
    }
    TCodePhpContainer *below = ScopeStack[size_t(Top)] ? ScopeStack[size_t(Top)] : file;
    if (below != Current) {
        Current->EndX = X() - 1;
        Current->EndY = Y();
    }
    ScopeStack[size_t(Top) + 1] = nullptr;
    Current = below;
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
    return Kind() == EsSymbol && View() == QByteArrayView(symbol);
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
            if (Kind() == EsKey && Text() == "function") {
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
            } else {
                if (Kind() == EsKey && Text() == "new" && !JsStep())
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
        } else if (Kind() == EsKey && Text() == "function") {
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
        TCodeItem *p = Manager->AllocItem(Text(), cikParam, false, nullptr);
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
