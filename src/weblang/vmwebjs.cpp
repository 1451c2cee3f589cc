// The JavaScript lexer of the web engine: identifiers and keywords, strings, template
// literals, comments, numbers, operators and regular-expression literals, across lines,
// leaving for markup at "</script".
//
// JavaScript fields of the range word (bits 29..31 language, 17..28 PHP's while PHP runs):
//   0..2   parenthesis depth inside the head of an if, for, while or with statement
//          (1 = the head's own "("; 0 = not inside one; saturates at 7), so that the ")"
//          closing the head is told from a ")" closing an expression
//   3      an if, for, while or with keyword was the last significant token
//   4      "." or "?." was the last significant token (a keyword after it is a name)
//   5..10  template stack: which open braces are "${" of a template literal (1) and which
//          are ordinary "{" inside one (0), innermost in bit 5; the highest set bit is a
//          sentinel, 0 is the empty stack (outside any substitution)
//   11..12 regular-expression sub-state: 0 body, 1 closing "/", 2 flags
//   13     the last significant token ended an operand, so "/" divides
//   14..16 range: 0 code, 1 line comment, 2 block comment, 3 and 4 double- and
//          single-quoted strings continued with "\", 5 regular expression, 6 the text of a
//          template literal

#include "weblang/vmwebbase.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmwebjstables.h"

#include <array>

namespace {

enum EsRange : int {
    serDefault = 0,
    serLineComment,
    serBlockComment,
    serDoubleString,
    serSingleString,
    serRegExp,
    serTemplate,
};
static_assert(serRegExp == TVmWebBase::EsRegExpRange);

constexpr int HeadDepthPos = 0;
constexpr int HeadDepthLen = 3;
constexpr int HeadKeywordBit = 3;
constexpr int AfterDotBit = 4;
constexpr int TemplateStackPos = 5;
constexpr int TemplateStackLen = 6;
constexpr int RegExpStatePos = 11;
constexpr int OperandBit = 13;

// Keyword indexes that open a statement head.
constexpr int KwFor = 10, KwIf = 12, KwWhile = 25, KwWith = 26;

// Symbol ids; 49 and up are the operators of later language editions.
enum : int {
    SymRegExpOpen = 0, SymRegExpClose = 1, SymDiv = 2, SymDivAssign = 3, SymPlusPlus = 20,
    SymMinusMinus = 23, SymBraceOpen = 33, SymBraceClose = 34, SymParenOpen = 37,
    SymParenClose = 38, SymBracketClose = 36, SymDot = 39,
    SymOptionalChain = 49, SymNullish = 50, SymNullishAssign = 51, SymPower = 52,
    SymPowerAssign = 53, SymArrow = 54, SymSpread = 55, SymAndAssign = 56, SymOrAssign = 57,
    SymTemplateOpen = 58, SymTemplateClose = 59,
};

enum CharClass : uint8_t { ccIdent = 1, ccHex = 2, ccDigit = 4, ccBlank = 8, ccEndTag = 16 };

constexpr std::array<uint8_t, 256> makeClasses()
{
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        uint8_t v = 0;
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (letter || digit || c == '$' || c == '_')
            v |= ccIdent;
        if (digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))
            v |= ccHex;
        if (digit)
            v |= ccDigit;
        if (c >= 1 && c <= 32)
            v |= ccBlank;
        if (c <= 32 || c == '>')
            v |= ccEndTag;
        t[size_t(c)] = v;
    }
    return t;
}

constexpr std::array<uint8_t, 256> Classes = makeClasses();

inline bool is(char c, uint8_t cls)
{
    return Classes[static_cast<unsigned char>(c)] & cls;
}

// Regular-expression flags: g, i, m, and the later s, u, y, d, v.
inline bool isRegExpFlag(char c)
{
    return c == 'g' || c == 'i' || c == 'm' || c == 's' || c == 'u' || c == 'y' || c == 'd'
           || c == 'v';
}

} // namespace

void TVmWebEngine::EsMakeMethodTables()
{
    m_esWords = TVmWebKeywordTable::once(
        [](TVmWebKeywordTable &t) { t.build(vmwebjs::KeywordNames, vmwebjs::KeywordCount); });
    const TVmWebProc procs[7] = {
        &TVmWebEngine::EsRangeDefault,      &TVmWebEngine::EsRangeLineComment,
        &TVmWebEngine::EsRangeBlockComment, &TVmWebEngine::EsRangeDoubleString,
        &TVmWebEngine::EsRangeSingleString, &TVmWebEngine::EsRangeRegExp,
        &TVmWebEngine::EsRangeTemplate,
    };
    std::fill(std::begin(m_esRangeProcs), std::end(m_esRangeProcs),
              &TVmWebEngine::EsRangeDefault);
    std::copy(std::begin(procs), std::end(procs), m_esRangeProcs);
}

int TVmWebEngine::EsKeywordLookup()
{
    TVmWebInstance &I = *m_cur;
    const char *p = I.Line + I.TokenStart;
    const int len = I.Run - I.TokenStart;
    I.IdentPtr = p;
    I.IdentLen = len;
    I.TokenId = m_esWords.find(p, len, [&](int i) {
        const std::string_view w = vmwebjs::KeywordNames[i];
        return int(w.size()) == len && w == std::string_view(p, size_t(len));
    });
    if (I.TokenId >= 0 && !(vmwebjs::KeywordFlags[I.TokenId] & vmwebjs::KwReserved))
        I.TokenId = -1;
    return I.TokenId >= 0 ? EsKey : EsIdentifier;
}

bool TVmWebEngine::EsScriptEndAt(int pos) const
{
    return HostEndTagAt(pos, "script");
}

bool TVmWebEngine::EsCheckScriptEnd(bool act)
{
    TVmWebInstance &I = *m_cur;
    if (I.Line[I.Run] == 0) {
        if (act)
            SetEolToken();
        return true;
    }
    if (!EsScriptEndAt(I.Run))
        return false;
    if (act) {
        SetHighlighterType(swlML, true, false, false);
        Next();
    }
    return true;
}

void TVmWebEngine::EsNext()
{
    TVmWebInstance &I = *m_cur;
    I.TokenStart = I.Run;
    I.TokenId = -1;
    (this->*m_esRangeProcs[EsGetRange()])();
    if (I.CurLanguage == swlEs && !I.Switched)
        EsUpdateOperand();
}

// Whether a "/" that follows divides: set after an operand. Beyond the bare rule
// (identifiers, strings, numbers and ")" end operands), "]", the literal keywords
// this, true, false, super and null, the contextual words that are mostly names (get,
// set, async, let, ...), a regular expression's closing "/", and a keyword used as a
// property name after "." end operands too; "++" and "--" leave the choice as it
// was; and the ")" that closes the head of an if, for, while or with statement does not
// end one, so "/" after it opens a regular expression.
void TVmWebEngine::EsUpdateOperand()
{
    TVmWebInstance &I = *m_cur;
    const uint8_t kind = I.TokenKind;
    if (kind == EsWhitespace || kind == EsComment || kind == VmWebEol)
        return;
    const bool afterDot = ReadRangeBit(AfterDotBit);
    bool headKeyword = false;
    int depth = int(ReadRangeField(HeadDepthLen, HeadDepthPos));
    bool operand = false;
    switch (kind) {
    case EsIdentifier:
    case EsString:
    case EsNumber:
        operand = true;
        break;
    case EsKey: {
        const int id = I.TokenId;
        if (afterDot) {
            I.TokenKind = EsIdentifier;
            operand = true;
        } else {
            operand = (vmwebjs::KeywordFlags[id] & vmwebjs::KwOperand) != 0;
            headKeyword = id == KwIf || id == KwFor || id == KwWhile || id == KwWith;
        }
        break;
    }
    case EsSymbol:
        switch (I.SymbolId) {
        case SymParenOpen:
            if (ReadRangeBit(HeadKeywordBit))
                depth = 1;
            else if (depth > 0 && depth < 7)
                ++depth;
            break;
        case SymParenClose:
            operand = true;
            if (depth > 0) {
                --depth;
                operand = depth > 0;
            }
            break;
        case SymBracketClose:
        case SymRegExpClose:
            operand = true;
            break;
        case SymPlusPlus:
        case SymMinusMinus:
            operand = ReadRangeBit(OperandBit);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    WriteRangeBit(OperandBit, operand);
    WriteRangeBit(HeadKeywordBit, headKeyword);
    WriteRangeBit(AfterDotBit, kind == EsSymbol
                                   && (I.SymbolId == SymDot || I.SymbolId == SymOptionalChain));
    WriteRangeField(HeadDepthLen, HeadDepthPos, uint32_t(depth));
}

void TVmWebEngine::EsRangeDefault()
{
    EsCharProc();
}

void TVmWebEngine::EsCharProc()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    const char c = L[I.Run];
    const auto sym = [&](int len, int id) {
        I.Run += len;
        EsSetSymbol(id);
    };
    const char n1 = c ? L[I.Run + 1] : 0;
    const char n2 = n1 ? L[I.Run + 2] : 0;
    switch (c) {
    case 0:
        SetEolToken();
        return;
    case '"':
    case '\'':
        ++I.Run;
        if (EsCheckScriptEnd(false)) {
            I.TokenKind = EsError;
            return;
        }
        EsSetRange(c == '"' ? serDoubleString : serSingleString);
        if (PhpOpenerAt(false)) {
            I.TokenKind = EsString;
            return;
        }
        EsStringBody(c);
        return;
    case '/':
        ++I.Run;
        if (n1 == '*' || n1 == '/') {
            ++I.Run;
            EsSetRange(n1 == '*' ? serBlockComment : serLineComment);
            I.TokenKind = EsComment;
            if (L[I.Run] == 0) {
                if (n1 == '/')
                    EsSetRange(serDefault);
                return;
            }
            if (EsScriptEndAt(I.Run) || HostOpenerAt(I.Run))
                return;
            if (n1 == '*')
                EsRangeBlockComment();
            else
                EsRangeLineComment();
            return;
        }
        // After an operand "/" divides; after anything else a regular expression
        // starts, whatever its first character ("/=>/").
        if (ReadRangeBit(OperandBit)) {
            if (n1 == '=')
                return sym(1, SymDivAssign);
            EsSetSymbol(SymDiv);
            return;
        }
        if (L[I.Run] == 0) {
            // A regular expression cannot go on past the line end.
            I.TokenKind = EsError;
            return;
        }
        EsSetSymbol(SymRegExpOpen);
        WriteRangeField(2, RegExpStatePos, 0);
        EsSetRange(serRegExp);
        return;
    case '<':
        if (EsCheckScriptEnd(true) || PhpOpenerAt(true))
            return;
        if (n1 == '<') {
            if (HostOpenerAt(I.Run + 1))
                return sym(1, 4);
            return n2 == '=' ? sym(3, 7) : sym(2, 6);
        }
        return n1 == '=' ? sym(2, 5) : sym(1, 4);
    case '`':
        ++I.Run;
        EsSetRange(serTemplate);
        if (PhpOpenerAt(false)) {
            I.TokenKind = EsString;
            return;
        }
        EsTemplateBody();
        return;
    case '{':
        if (PhpOpenerAt(true))
            return;
        if (ReadRangeField(TemplateStackLen, TemplateStackPos) != 0)
            EsTemplatePush(false);
        return sym(1, SymBraceOpen);
    case '}':
        if (EsTemplatePop() == 1) {
            EsSetRange(serTemplate);
            return sym(1, SymTemplateClose);
        }
        return sym(1, SymBraceClose);
    case '=':
        if (n1 == '>')
            return sym(2, SymArrow);
        if (n1 == '=')
            return n2 == '=' ? sym(3, 10) : sym(2, 9);
        return sym(1, 8);
    case '!':
        if (n1 == '=')
            return n2 == '=' ? sym(3, 48) : sym(2, 47);
        return sym(1, 46);
    case '>':
        if (n1 == '=')
            return sym(2, 12);
        if (n1 == '>')
            return n2 == '=' ? sym(3, 14) : sym(2, 13);
        return sym(1, 11);
    case '&':
        if (n1 == '&')
            return n2 == '=' ? sym(3, SymAndAssign) : sym(2, 17);
        return n1 == '=' ? sym(2, 16) : sym(1, 15);
    case '+':
        return n1 == '+' ? sym(2, 20) : (n1 == '=' ? sym(2, 19) : sym(1, 18));
    case '-':
        return n1 == '-' ? sym(2, 23) : (n1 == '=' ? sym(2, 22) : sym(1, 21));
    case '|':
        if (n1 == '|')
            return n2 == '=' ? sym(3, SymOrAssign) : sym(2, 26);
        return n1 == '=' ? sym(2, 25) : sym(1, 24);
    case '*':
        if (n1 == '*')
            return n2 == '=' ? sym(3, SymPowerAssign) : sym(2, SymPower);
        return n1 == '=' ? sym(2, 28) : sym(1, 27);
    case '%':
        return n1 == '=' ? sym(2, 30) : sym(1, 29);
    case '^':
        return n1 == '=' ? sym(2, 32) : sym(1, 31);
    case '[': return sym(1, 35);
    case ']': return sym(1, 36);
    case '(': return sym(1, 37);
    case ')': return sym(1, 38);
    case '.':
        // ".5" is a number; "..." spreads; a lone "." is the member operator.
        if (n1 == '.' && n2 == '.')
            return sym(3, SymSpread);
        if (is(n1, ccDigit))
            return EsScanNumber();
        return sym(1, 39);
    case ';': return sym(1, 40);
    case ',': return sym(1, 41);
    case '?':
        if (n1 == '?')
            return n2 == '=' ? sym(3, SymNullishAssign) : sym(2, SymNullish);
        // "a?.5:b" is a conditional with the number .5.
        if (n1 == '.' && !is(n2, ccDigit))
            return sym(2, SymOptionalChain);
        return sym(1, 42);
    case ':': return sym(1, 43);
    case '~': return sym(1, 44);
    case '\\': return sym(1, 45);
    case '#':
        // A "#!" line starting a script file is the interpreter line.
        if (n1 == '!' && I.Run == 0 && I.LineNumber == 0 && I.BaseLanguage == swlEs) {
            while (L[I.Run] != 0)
                ++I.Run;
            I.TokenKind = EsComment;
            return;
        }
        // A private class member name.
        if (is(n1, ccIdent) && !is(n1, ccDigit)) {
            ++I.Run;
            while (is(L[I.Run], ccIdent))
                ++I.Run;
            I.TokenKind = EsIdentifier;
            return;
        }
        break;
    default:
        break;
    }
    if (is(c, ccBlank)) {
        while (is(L[I.Run], ccBlank))
            ++I.Run;
        I.TokenKind = EsWhitespace;
        return;
    }
    if (is(c, ccDigit))
        return EsScanNumber();
    if (is(c, ccIdent)) {
        while (is(L[I.Run], ccIdent))
            ++I.Run;
        I.TokenKind = uint8_t(EsKeywordLookup());
        if (I.TokenKind == EsKey && !EsKeywordInPlace()) {
            I.TokenKind = EsIdentifier;
            I.TokenId = -1;
        }
        return;
    }
    ++I.Run;
    I.TokenKind = EsError;
}

// Digits of one class with "_" separators between them; false when none or when a
// separator is not between two digits.
bool TVmWebEngine::EsScanDigits(bool (*digit)(char))
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    if (!digit(L[I.Run]))
        return false;
    for (;;) {
        while (digit(L[I.Run]))
            ++I.Run;
        if (L[I.Run] != '_')
            return true;
        ++I.Run;
        if (!digit(L[I.Run]))
            return false;
    }
}

// Whether the keyword just scanned is one where it stands: a contextual word is a name
// unless what follows it (on this line) fits its keyword use.
bool TVmWebEngine::EsKeywordInPlace() const
{
    const TVmWebInstance &I = *m_cur;
    const uint8_t flags = vmwebjs::KeywordFlags[I.TokenId];
    if (!(flags & (vmwebjs::KwBeforeName | vmwebjs::KwNotBeforeAssign)))
        return true;
    const char *p = I.Line + I.Run;
    while (is(*p, ccBlank))
        ++p;
    const char c = *p;
    if (flags & vmwebjs::KwNotBeforeAssign)
        return !(c == ':' || (c == '=' && p[1] != '=' && p[1] != '>'));
    return c == 0 || (is(c, ccIdent) && !is(c, ccDigit)) || c == '#' || c == '[' || c == '{'
           || c == '*' || c == '"' || c == '\'' || c == '`'
           || (c == '(' && (flags & vmwebjs::KwBeforeParen));
}

// A malformed number takes the name characters glued to it ("0b2", "3in", "1.x").
void TVmWebEngine::EsScanNumber()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    I.TokenKind = EsError;
    if (!EsScanNumberBody() || (is(L[I.Run], ccIdent) && !is(L[I.Run], ccDigit))) {
        while (is(L[I.Run], ccIdent))
            ++I.Run;
        return;
    }
    I.TokenKind = EsNumber;
}

// Decimal, hexadecimal, octal and binary numbers with "_" separators, and BigInt
// integers ("10n"); false at a malformed one.
bool TVmWebEngine::EsScanNumberBody()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    const auto dec = [](char c) { return c >= '0' && c <= '9'; };
    const char radix = L[I.Run] == '0' ? char(L[I.Run + 1] | 0x20) : 0;
    if (radix == 'x' || radix == 'o' || radix == 'b') {
        I.Run += 2;
        bool ok;
        if (radix == 'x')
            ok = EsScanDigits([](char c) { return is(c, ccHex); });
        else if (radix == 'o')
            ok = EsScanDigits([](char c) { return c >= '0' && c <= '7'; });
        else
            ok = EsScanDigits([](char c) { return c == '0' || c == '1'; });
        if (ok && L[I.Run] == 'n')
            ++I.Run;
        return ok;
    }
    bool integer = true;
    if (L[I.Run] != '.' && !EsScanDigits(dec))
        return false;
    if (L[I.Run] == '.') {
        // "1." is a number too ("1..toString()").
        integer = false;
        ++I.Run;
        if (dec(L[I.Run]) && !EsScanDigits(dec))
            return false;
    }
    if (L[I.Run] == 'e' || L[I.Run] == 'E') {
        integer = false;
        ++I.Run;
        if (L[I.Run] == '+' || L[I.Run] == '-')
            ++I.Run;
        if (!EsScanDigits(dec))
            return false;
    }
    if (integer && L[I.Run] == 'n')
        ++I.Run;
    return true;
}

// The rest of a string from the run; the range is 3 or 4 on entry and says whether the
// string goes on past this token.
void TVmWebEngine::EsStringBody(char quote)
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    for (;;) {
        const char c = L[I.Run];
        if (c == quote) {
            ++I.Run;
            I.TokenKind = EsString;
            EsSetRange(serDefault);
            return;
        }
        if (c == 0) {
            I.TokenKind = EsError;
            EsSetRange(serDefault);
            return;
        }
        if (c == '\\') {
            ++I.Run;
            if (L[I.Run] == quote || L[I.Run] == '\\') {
                ++I.Run;
            } else if (L[I.Run] == 0) {
                I.TokenKind = EsString;
                return;
            }
            continue;
        }
        if ((c == '<' || c == '{') && HostOpenerAt(I.Run)) {
            I.TokenKind = EsString;
            return;
        }
        ++I.Run;
    }
}

void TVmWebEngine::EsRangeDoubleString()
{
    TVmWebInstance &I = *m_cur;
    if (I.Line[I.Run] == 0) {
        SetEolToken();
        if (I.Run == 0)
            EsSetRange(serDefault);
        return;
    }
    if (PhpOpenerAt(true))
        return;
    EsStringBody(EsGetRange() == serDoubleString ? '"' : '\'');
}

void TVmWebEngine::EsRangeSingleString()
{
    EsRangeDoubleString();
}

// Template stack: push a "${" (true) or a "{" inside a substitution (false); a full
// stack keeps what it has.
void TVmWebEngine::EsTemplatePush(bool substitution)
{
    uint32_t stack = ReadRangeField(TemplateStackLen, TemplateStackPos);
    if (stack == 0)
        stack = 2u;
    else if (stack < (1u << (TemplateStackLen - 1)))
        stack <<= 1;
    else
        return;
    WriteRangeField(TemplateStackLen, TemplateStackPos, stack | uint32_t(substitution));
}

// Pops the innermost entry: 1 for a "${", 0 for a "{", -1 outside any substitution.
int TVmWebEngine::EsTemplatePop()
{
    uint32_t stack = ReadRangeField(TemplateStackLen, TemplateStackPos);
    if (stack == 0)
        return -1;
    const int top = int(stack & 1u);
    stack >>= 1;
    WriteRangeField(TemplateStackLen, TemplateStackPos, stack == 1u ? 0u : stack);
    return top;
}

// Template text from the run, up to and with the closing grave accent, or up to a "${",
// a PHP opener or the line end (the range stays 6: the text goes on).
void TVmWebEngine::EsTemplateBody()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    I.TokenKind = EsString;
    for (;;) {
        const char c = L[I.Run];
        if (c == '`') {
            ++I.Run;
            EsSetRange(serDefault);
            return;
        }
        if (c == 0 || (c == '$' && L[I.Run + 1] == '{'))
            return;
        if (c == '\\') {
            ++I.Run;
            if (L[I.Run] != 0)
                ++I.Run;
            continue;
        }
        if ((c == '<' || c == '{') && HostOpenerAt(I.Run))
            return;
        ++I.Run;
    }
}

void TVmWebEngine::EsRangeTemplate()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    if (L[I.Run] == 0) {
        SetEolToken();
        return;
    }
    if (PhpOpenerAt(true))
        return;
    if (L[I.Run] == '$' && L[I.Run + 1] == '{') {
        I.Run += 2;
        EsSetSymbol(SymTemplateOpen);
        EsTemplatePush(true);
        EsSetRange(serDefault);
        return;
    }
    EsTemplateBody();
}

void TVmWebEngine::EsRangeLineComment()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    if (I.Run == I.TokenStart) {
        if (L[I.Run] == 0) {
            SetEolToken();
            EsSetRange(serDefault);
            return;
        }
        if (EsCheckScriptEnd(true) || PhpOpenerAt(true))
            return;
    }
    I.TokenKind = EsComment;
    for (;;) {
        const char c = L[I.Run];
        if (c == 0) {
            EsSetRange(serDefault);
            return;
        }
        if (c == '<' || c == '{') {
            if (HostOpenerAt(I.Run))
                return;
            if (EsScriptEndAt(I.Run)) {
                EsSetRange(serDefault);
                return;
            }
        }
        ++I.Run;
    }
}

void TVmWebEngine::EsRangeBlockComment()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    if (I.Run == I.TokenStart && (EsCheckScriptEnd(true) || PhpOpenerAt(true)))
        return;
    I.TokenKind = EsComment;
    for (;;) {
        const char c = L[I.Run];
        if (c == 0)
            return;
        if (c == '*' && L[I.Run + 1] == '/') {
            I.Run += 2;
            EsSetRange(serDefault);
            return;
        }
        if ((c == '<' || c == '{') && (EsScriptEndAt(I.Run) || HostOpenerAt(I.Run)))
            return;
        ++I.Run;
    }
}

void TVmWebEngine::EsRangeRegExp()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    WriteRangeBit(OperandBit, true);
    switch (ReadRangeField(2, RegExpStatePos)) {
    case 1:
        ++I.Run;
        EsSetSymbol(SymRegExpClose);
        if (isRegExpFlag(L[I.Run])) {
            WriteRangeField(2, RegExpStatePos, 2);
        } else {
            WriteRangeField(2, RegExpStatePos, 0);
            EsSetRange(serDefault);
        }
        return;
    case 2:
        while (isRegExpFlag(L[I.Run]))
            ++I.Run;
        I.TokenKind = EsString;
        WriteRangeField(2, RegExpStatePos, 0);
        EsSetRange(serDefault);
        return;
    default:
        EsRegExpBody();
        return;
    }
}

// Takes a regular-expression escape at the run ("\" included); false on an error.
bool TVmWebEngine::EsRegExpEscape()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    ++I.Run;
    const char c = L[I.Run];
    if (c == 0)
        return false;
    ++I.Run;
    if (c == 'c') {
        if (L[I.Run] >= 'A' && L[I.Run] <= 'Z')
            ++I.Run;
    } else if (c == 'u') {
        if (is(L[I.Run], ccHex) && is(L[I.Run + 1], ccHex) && is(L[I.Run + 2], ccHex)
            && is(L[I.Run + 3], ccHex))
            I.Run += 4;
    } else if (c == 'x') {
        // Without two hexadecimal digits "\x" matches the letter x, as browsers read a
        // pattern without the "u" flag (which comes after the pattern, too late here).
        if (is(L[I.Run], ccHex) && is(L[I.Run + 1], ccHex))
            I.Run += 2;
    }
    return true;
}

void TVmWebEngine::EsRegExpBody()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    bool ok = true;
    int nesting = 0;
    const auto skipBlanks = [&]() {
        while (is(L[I.Run], ccBlank))
            ++I.Run;
    };
    for (;;) {
        skipBlanks();
        const char c = L[I.Run];
        if (c == '/' || c == 0) {
            if (nesting != 0)
                ok = false;
            if (c == '/') {
                WriteRangeField(2, RegExpStatePos, 1);
                I.TokenKind = ok ? EsString : EsError;
            } else {
                I.TokenKind = EsError;
                EsSetRange(serDefault);
            }
            return;
        }
        switch (c) {
        case '(':
            ++I.Run;
            ++nesting;
            break;
        case ')':
            ++I.Run;
            if (--nesting < 0)
                ok = false;
            break;
        case '[':
            ++I.Run;
            for (;;) {
                const char k = L[I.Run];
                if (k == ']') {
                    ++I.Run;
                    break;
                }
                if (k == 0) {
                    ok = false;
                    break;
                }
                if (k == '\\') {
                    if (!EsRegExpEscape())
                        ok = false;
                    continue;
                }
                ++I.Run;
            }
            break;
        case '\\':
            if (!EsRegExpEscape())
                ok = false;
            break;
        case '{': {
            // A quantifier ("{2}", "{2,}", "{2,5}"); any other brace is a character of
            // its own, as browsers read it ("/\${/", "/{{/").
            const int open = I.Run;
            ++I.Run;
            if (is(L[I.Run], ccDigit)) {
                while (is(L[I.Run], ccDigit))
                    ++I.Run;
                if (L[I.Run] == ',') {
                    ++I.Run;
                    while (is(L[I.Run], ccDigit))
                        ++I.Run;
                }
                if (L[I.Run] == '}')
                    ++I.Run;
                else
                    I.Run = open + 1;
            }
            break;
        }
        default:
            ++I.Run;
            break;
        }
    }
}
