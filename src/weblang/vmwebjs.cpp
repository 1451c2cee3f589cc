// The JavaScript lexer of the web engine: identifiers and the 58 keywords, strings,
// comments, numbers, operators and regular-expression literals, across lines, leaving
// for markup at "</script".
//
// JavaScript fields of the range word (bits 29..31 language, 17..28 PHP's while PHP runs):
//   0..4   parenthesis depth inside the head of an if, for, while or with statement
//          (1 = the head's own "("; 0 = not inside one), so that the ")" closing the
//          head is told from a ")" closing an expression
//   5      an if, for, while or with keyword was the last significant token
//   6      "." was the last significant token (a keyword after it is a property name)
//   11..12 regular-expression sub-state: 0 body, 1 closing "/", 2 flags
//   13     the last significant token ended an operand, so "/" divides
//   14..16 range: 0 code, 1 line comment, 2 block comment, 3 and 4 double- and
//          single-quoted strings continued with "\", 5 regular expression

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
};

constexpr int HeadDepthPos = 0;
constexpr int HeadKeywordBit = 5;
constexpr int AfterDotBit = 6;
constexpr int RegExpStatePos = 11;
constexpr int OperandBit = 13;

// Keyword indexes with a meaning for the regular-expression choice.
constexpr int KwFalse = 8, KwFor = 10, KwIf = 12, KwThis = 18, KwTrue = 20, KwWhile = 25,
              KwWith = 26, KwSuper = 53;

// Symbol ids.
enum : int {
    SymRegExpOpen = 0, SymRegExpClose = 1, SymDiv = 2, SymDivAssign = 3, SymPlusPlus = 20,
    SymMinusMinus = 23, SymParenOpen = 37, SymParenClose = 38, SymBracketClose = 36,
    SymDot = 39,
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
    m_esWords.build(vmwebjs::KeywordNames, vmwebjs::KeywordCount);
    const TVmWebProc procs[6] = {
        &TVmWebEngine::EsRangeDefault,      &TVmWebEngine::EsRangeLineComment,
        &TVmWebEngine::EsRangeBlockComment, &TVmWebEngine::EsRangeDoubleString,
        &TVmWebEngine::EsRangeSingleString, &TVmWebEngine::EsRangeRegExp,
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
// this, true, false and super, a regular expression's closing "/", and a keyword used
// as a property name after "." end operands too; "++" and "--" leave the choice as it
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
    int depth = int(ReadRangeField(5, HeadDepthPos));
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
            operand = id == KwThis || id == KwTrue || id == KwFalse || id == KwSuper;
            headKeyword = id == KwIf || id == KwFor || id == KwWhile || id == KwWith;
        }
        break;
    }
    case EsSymbol:
        switch (I.SymbolId) {
        case SymParenOpen:
            if (ReadRangeBit(HeadKeywordBit))
                depth = 1;
            else if (depth > 0 && depth < 31)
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
    WriteRangeBit(AfterDotBit, kind == EsSymbol && I.SymbolId == SymDot);
    WriteRangeField(5, HeadDepthPos, uint32_t(depth));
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
        if (n1 == '=')
            return sym(1, SymDivAssign);
        if (ReadRangeBit(OperandBit)) {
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
    case '{':
        if (PhpOpenerAt(true))
            return;
        return sym(1, 33);
    case '=':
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
        return n1 == '&' ? sym(2, 17) : (n1 == '=' ? sym(2, 16) : sym(1, 15));
    case '+':
        return n1 == '+' ? sym(2, 20) : (n1 == '=' ? sym(2, 19) : sym(1, 18));
    case '-':
        return n1 == '-' ? sym(2, 23) : (n1 == '=' ? sym(2, 22) : sym(1, 21));
    case '|':
        return n1 == '|' ? sym(2, 26) : (n1 == '=' ? sym(2, 25) : sym(1, 24));
    case '*':
        return n1 == '=' ? sym(2, 28) : sym(1, 27);
    case '%':
        return n1 == '=' ? sym(2, 30) : sym(1, 29);
    case '^':
        return n1 == '=' ? sym(2, 32) : sym(1, 31);
    case '}': return sym(1, 34);
    case '[': return sym(1, 35);
    case ']': return sym(1, 36);
    case '(': return sym(1, 37);
    case ')': return sym(1, 38);
    case '.':
        // ".5" is a number; a lone "." is the member operator.
        if (is(n1, ccDigit))
            return EsScanNumber();
        return sym(1, 39);
    case ';': return sym(1, 40);
    case ',': return sym(1, 41);
    case '?': return sym(1, 42);
    case ':': return sym(1, 43);
    case '~': return sym(1, 44);
    case '\\': return sym(1, 45);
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
        return;
    }
    ++I.Run;
    I.TokenKind = EsError;
}

void TVmWebEngine::EsScanNumber()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    I.TokenKind = EsError;
    if (L[I.Run] == '0' && (L[I.Run + 1] == 'x' || L[I.Run + 1] == 'X')) {
        I.Run += 2;
        if (!is(L[I.Run], ccHex))
            return;
        while (is(L[I.Run], ccHex))
            ++I.Run;
        I.TokenKind = EsNumber;
        return;
    }
    while (is(L[I.Run], ccDigit))
        ++I.Run;
    if (L[I.Run] == '.') {
        ++I.Run;
        if (!is(L[I.Run], ccDigit))
            return;
        while (is(L[I.Run], ccDigit))
            ++I.Run;
    }
    if (L[I.Run] == 'e' || L[I.Run] == 'E') {
        ++I.Run;
        if (L[I.Run] == '+' || L[I.Run] == '-')
            ++I.Run;
        if (!is(L[I.Run], ccDigit))
            return;
        while (is(L[I.Run], ccDigit))
            ++I.Run;
    }
    I.TokenKind = EsNumber;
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
        if (!is(L[I.Run], ccHex) || !is(L[I.Run + 1], ccHex))
            return false;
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
            ++I.Run;
            skipBlanks();
            if (is(L[I.Run], ccDigit)) {
                while (is(L[I.Run], ccDigit))
                    ++I.Run;
                skipBlanks();
                if (L[I.Run] == ',') {
                    ++I.Run;
                    skipBlanks();
                    while (is(L[I.Run], ccDigit))
                        ++I.Run;
                    skipBlanks();
                }
            } else {
                ok = false;
                while (L[I.Run] != 0 && L[I.Run] != '/' && L[I.Run] != '}')
                    ++I.Run;
            }
            if (L[I.Run] == '}')
                ++I.Run;
            else
                ok = false;
            break;
        }
        default:
            ++I.Run;
            break;
        }
    }
}
