// The CSS lexer of the web engine: selectors, declaration blocks, values, numbers,
// strings, comments, at-rules and value functions, judged against the CSS version of
// the scan record (properties, values and units that the version lacks come out as
// the undefined kinds or as errors).
//
// CSS fields of the range word (bits 29..31 language, 17..28 PHP's while PHP runs):
//   0..7   property id (declaration and value ranges; the tag id + 1 after an element
//          selector); bit 10 is its ninth bit in ranges 4..12 and 14, and 511 marks a
//          vendor property, 510 a custom one, 509 a feature value block of
//          @font-feature-values (its names are the author's own)
//   8..10  flags A, B, C of the current range (sub-states in ranges 1, 3, 7, 8, 11, 12)
//   4..7   at-rule sub-states in range 3
//   11     inside an at-rule block (@media and, in CSS 3, the other block at-rules)
//   12     inside a comment; 13..16 the range to return to
//   13..16 range 0..12, or 14 for the "(" right after a function name (its target
//          function range in bits 8..9)
//   17..20 parenthesis depth inside a function argument list (range 8 only, cleared
//          whenever CSS is left, so it never reaches markup or PHP)
//   21..24 at-rule blocks open inside the one bit 11 marks ("@supports { @media {");
//          a PHP block in between clears them, and the later "}" are then errors
//   25..26 declaration blocks (up to three) around the nested rule being scanned (CSS 3
//          nesting, "&:hover { }" inside a rule, and @page's margin boxes): its "}"
//          returns to their declarations; a PHP block in between clears them too

#include "weblang/vmwebcsstables.h"
#include "weblang/vmwebengine.h"

#include <array>
#include <cctype>
#include <cstring>

namespace {

enum CssRange : int {
    scrSelector = 0,
    scrAttrib,
    scrPseudo,
    scrAtRule,
    scrDeclaration,
    scrValue,
    scrValueString,
    scrColorFunc,
    scrFunc,
    scrAfterNumber,
    scrImportant,
    scrUrl,
    scrRect,
    scrComment,
    scrParen,
};

constexpr int FlagA = 8;
constexpr int FlagB = 9;
constexpr int FlagC = 10;
constexpr int InBlock = 11;
constexpr int InComment = 12;
constexpr int NestedBlocksPos = 21;
constexpr int NestedRulesPos = 25;
constexpr int VendorProp = 511;
constexpr int CustomProp = 510; // "--name": a vendor property whose value may hold blocks
constexpr int FeatureProp = 509; // in "@styleset { nice: 2 }": any name, integers
static_assert(vmwebcss::PropertyCount < FeatureProp);

enum CharClass : uint16_t {
    ccLetter = 1,
    ccIdentStart = 2,
    ccIdentPart = 4,
    ccHex = 8,
    ccNumber = 16,
    ccHandOver = 32,
    ccPseudo = 64,
    ccEndTag = 128,
    ccUrlStop = 256,
    ccDigit = 512,
};

constexpr std::array<uint16_t, 256> makeClasses()
{
    std::array<uint16_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        uint16_t v = 0;
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (letter)
            v |= ccLetter | ccPseudo;
        if (letter || c == '_' || c == '-' || c == '\\')
            v |= ccIdentStart | ccIdentPart;
        if (digit)
            v |= ccIdentPart | ccNumber | ccDigit;
        if (digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))
            v |= ccHex;
        if (c == '.')
            v |= ccNumber;
        if (c == '-')
            v |= ccPseudo;
        if (c <= 35 || c == '\'' || c == '+' || c == ',' || c == '-' || c == '.' || c == '/'
            || digit || c == ';' || c == '<' || c == '}')
            v |= ccHandOver;
        if (c <= 32 || c == '>')
            v |= ccEndTag;
        // An unquoted URL may hold commas ("url(data:image/png;base64,...)").
        if (c <= 32 || c == '(' || c == ')' || c == '<' || c == '\\' || c == '{')
            v |= ccUrlStop;
        t[size_t(c)] = v;
    }
    return t;
}

constexpr std::array<uint16_t, 256> Classes = makeClasses();

inline bool is(char c, uint16_t cls)
{
    return Classes[static_cast<unsigned char>(c)] & cls;
}

inline char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

// Compares a table name with the token p[0..len), skipping the backslash of each
// escape pair; `unescaped` is the token's length with escape pairs counted once.
bool nameEquals(std::string_view name, const char *p, int len, int unescaped)
{
    if (int(name.size()) != unescaped)
        return false;
    int j = 0;
    for (char n : name) {
        if (j < len && p[j] == '\\')
            ++j;
        if (j >= len || upper(p[j]) != upper(n))
            return false;
        ++j;
    }
    return true;
}

// Units of CSS 3 modules that the special-keyword table predates; a number with one
// of them is a number of the kinds given, never an error.
struct ExtraUnit
{
    std::string_view name;
    uint32_t flags;
};
constexpr uint32_t LengthUnit = vmwebcss::FlagNegLength | vmwebcss::FlagLength;
constexpr uint32_t NumberUnit = vmwebcss::FlagNegNumber | vmwebcss::FlagNumber;
constexpr ExtraUnit ExtraUnits[] = {
    {"vmin", LengthUnit}, {"vmax", LengthUnit}, {"fr", LengthUnit},  {"q", LengthUnit},
    {"svh", LengthUnit},  {"svw", LengthUnit},  {"lvh", LengthUnit}, {"lvw", LengthUnit},
    {"dvh", LengthUnit},  {"dvw", LengthUnit},  {"vi", LengthUnit},  {"vb", LengthUnit},
    {"cqw", LengthUnit},  {"cqh", LengthUnit},  {"lh", LengthUnit},  {"rlh", LengthUnit},
    {"dpi", NumberUnit},  {"dpcm", NumberUnit}, {"dppx", NumberUnit}, {"x", NumberUnit},
};

// CSS 3 pseudo-classes and -elements that the special-keyword table predates.
constexpr std::string_view ExtraPseudos[] = {
    "any-link",
    "autofill",
    "backdrop",
    "default",
    "defined",
    "file-selector-button",
    "focus-visible",
    "focus-within",
    "fullscreen",
    "in-range",
    "indeterminate",
    "invalid",
    "marker",
    "optional",
    "out-of-range",
    "placeholder",
    "placeholder-shown",
    "read-only",
    "read-write",
    "required",
    "scope",
    "selection",
    "valid",
    // The states of WebKit's scrollbar pieces ("::-webkit-scrollbar:vertical").
    "corner-present",
    "decrement",
    "double-button",
    "end",
    "horizontal",
    "increment",
    "no-button",
    "single-button",
    "start",
    "vertical",
    "window-inactive",
};
constexpr std::string_view ExtraFunctionalPseudos[] = {"has", "is", "where"};

// At-rules of CSS 3 modules besides the four with grammars of their own; their
// preludes are scanned loosely and their blocks hold rule sets.
constexpr std::string_view ExtraAtRules[] = {
    "container", "document", "font-feature-values", "keyframes", "layer", "namespace",
    "scope", "starting-style", "supports",
};
// The feature value blocks inside @font-feature-values: declarations of the author's names.
constexpr std::string_view FeatureValueAtRules[] = {
    "annotation", "character-variant", "historical-forms", "ornaments", "styleset", "stylistic",
    "swash",
};
// Those whose block holds declarations, as @page's does.
constexpr std::string_view ExtraDeclarationAtRules[] = {
    "counter-style", "font-palette-values", "property", "viewport",
    // The margin boxes inside @page.
    "top-left-corner", "top-left", "top-center", "top-right", "top-right-corner",
    "bottom-left-corner", "bottom-left", "bottom-center", "bottom-right",
    "bottom-right-corner", "left-top", "left-middle", "left-bottom", "right-top",
    "right-middle", "right-bottom",
};

bool listed(std::string_view word, const std::string_view *list, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const std::string_view n = list[i];
        if (n.size() != word.size())
            continue;
        size_t k = 0;
        while (k < n.size() && upper(word[k]) == upper(n[k]))
            ++k;
        if (k == n.size())
            return true;
    }
    return false;
}

template<size_t N>
bool listed(std::string_view word, const std::string_view (&list)[N])
{
    return listed(word, list, N);
}

// A vendor-prefixed name: "-" letters "-" rest.
std::string_view unprefixed(std::string_view word)
{
    if (word.size() > 2 && word[0] == '-') {
        const size_t dash = word.find('-', 1);
        if (dash != std::string_view::npos && dash > 1)
            return word.substr(dash + 1);
    }
    return word;
}

} // namespace

// --- tables and entry points ------------------------------------------------------------

void TVmWebEngine::CssMakeMethodTables()
{
    m_cssProps = TVmWebKeywordTable::once(
        [](TVmWebKeywordTable &t) { t.build(vmwebcss::PropertyNames, vmwebcss::PropertyCount); });
    m_cssValues = TVmWebKeywordTable::once(
        [](TVmWebKeywordTable &t) { t.build(vmwebcss::ValueNames, vmwebcss::ValueCount); });
    m_cssSpecials = TVmWebKeywordTable::once(
        [](TVmWebKeywordTable &t) { t.build(vmwebcss::SpecialNames, vmwebcss::SpecialCount); });
    const TVmWebProc procs[15] = {
        &TVmWebEngine::CssRangeSelector,    &TVmWebEngine::CssRangeAttrib,
        &TVmWebEngine::CssRangePseudo,      &TVmWebEngine::CssRangeAtRule,
        &TVmWebEngine::CssRangeDeclaration, &TVmWebEngine::CssRangeValue,
        &TVmWebEngine::CssRangeValueString, &TVmWebEngine::CssRangeColorFunc,
        &TVmWebEngine::CssRangeFunc,        &TVmWebEngine::CssRangeAfterNumber,
        &TVmWebEngine::CssRangeImportant,   &TVmWebEngine::CssRangeUrl,
        &TVmWebEngine::CssRangeRect,        &TVmWebEngine::CssRangeComment,
        &TVmWebEngine::CssRangeParen,
    };
    std::copy(std::begin(procs), std::end(procs), m_cssRangeProcs);
    for (int i = 0; i < vmwebcss::PropertyCount; ++i) {
        if (vmwebcss::PropertyNames[i] == "font")
            m_cssFontProp = i + 1;
    }
}

void TVmWebEngine::CssNext()
{
    TVmWebInstance &I = *m_cur;
    I.TokenStart = I.Run;
    I.TokenId = -1;
    // Inside a style attribute its closing quote ends the CSS whatever the CSS range.
    if (ReadRangeBit(vmweb::StyleAttrBit) && CssStyleEndAt(I.Run)) {
        CssCheckStyleEnd(true);
        return;
    }
    (this->*m_cssRangeProcs[CssGetRange()])();
    if (I.TokenKind == CssWhitespace && I.CurLanguage == swlCss)
        CssInstallWhitespace();
}

int TVmWebEngine::CssQueryPropId()
{
    const int id = CssGetProp();
    return id > 0 ? id - 1 : -1;
}

bool TVmWebEngine::CssStyleEndAt(int pos) const
{
    if (ReadRangeBit(vmweb::StyleAttrBit))
        return m_cur->Line[pos] == (ReadRangeBit(vmweb::StyleAttrDQuoteBit) ? '"' : '\'');
    return HostEndTagAt(pos, "style");
}

// "</" and the element name (compared through the case-fold table) followed by a blank,
// the line end or ">", in a highlighter whose class language is markup.
bool TVmWebEngine::HostEndTagAt(int pos, std::string_view name) const
{
    const TVmWebInstance &I = *m_cur;
    const char *p = I.Line + pos;
    if (I.BaseLanguage != 0 || p[0] != '<' || p[1] != '/')
        return false;
    for (size_t k = 0; k < name.size(); ++k) {
        if (p[2 + k] == 0)
            return false;
        if (I.CaseFold[static_cast<unsigned char>(p[2 + k])]
            != I.CaseFold[static_cast<unsigned char>(name[k])])
            return false;
    }
    return is(p[2 + name.size()], ccEndTag);
}

bool TVmWebEngine::CssCheckStyleEnd(bool act)
{
    TVmWebInstance &I = *m_cur;
    if (I.Line[I.Run] == 0) {
        if (act)
            SetEolToken();
        return true;
    }
    if (!CssStyleEndAt(I.Run))
        return false;
    if (act) {
        CssSetDepth(0);
        const bool attr = ReadRangeBit(vmweb::StyleAttrBit);
        const bool dquote = ReadRangeBit(vmweb::StyleAttrDQuoteBit);
        SetHighlighterType(swlML, true, false, false);
        if (attr) {
            // Markup scans the closing quote as the end of the attribute value.
            WriteRangeField(12, 17, 0);
            MLSetRange(dquote ? 11 : 10);
        }
        Next();
    }
    return true;
}

// Whether a PHP opener starts at pos (the run stays where it is).
bool TVmWebEngine::HostOpenerAt(int pos)
{
    TVmWebInstance &I = *m_cur;
    const int run = I.Run;
    I.Run = pos;
    const bool open = PhpOpenerAt(false);
    I.Run = run;
    return open;
}

// --- range word fields --------------------------------------------------------------------

int TVmWebEngine::CssGetRange() const
{
    if (ReadRangeBit(InComment))
        return scrComment;
    const int r = int(ReadRangeField(4, 13));
    return r <= scrParen ? r : scrSelector;
}

void TVmWebEngine::CssSetRange(int range)
{
    if (range == scrComment) {
        WriteRangeBit(InComment, true);
        return;
    }
    WriteRangeField(4, 13, uint32_t(range));
    if (range == scrSelector)
        WriteRangeField(11, 0, 0);
    // A custom property's value keeps the depth of its braces (it never enters a
    // function range) through numbers, strings and "!important".
    const bool customValue = range >= scrValue && range <= scrImportant && CssIsCustomProp();
    if (range != scrFunc && !customValue)
        CssSetDepth(0);
}

int TVmWebEngine::CssDepth() const
{
    return int(ReadRangeField(4, 17));
}

void TVmWebEngine::CssSetDepth(int depth)
{
    WriteRangeField(4, 17, uint32_t(depth < 0 ? 0 : (depth > 15 ? 15 : depth)));
}

void TVmWebEngine::CssOpenAtBlock()
{
    if (!ReadRangeBit(InBlock)) {
        WriteRangeBit(InBlock, true);
        return;
    }
    const uint32_t nested = ReadRangeField(4, NestedBlocksPos);
    if (nested < 15)
        WriteRangeField(4, NestedBlocksPos, nested + 1);
}

int TVmWebEngine::CssNestedRules() const
{
    return int(ReadRangeField(2, NestedRulesPos));
}

void TVmWebEngine::CssSetNestedRules(int count)
{
    WriteRangeField(2, NestedRulesPos, uint32_t(count < 0 ? 0 : (count > 3 ? 3 : count)));
}

// Back to the declarations of the block that holds the nested rule just ended.
void TVmWebEngine::CssReturnToDeclarations()
{
    CssSetNestedRules(CssNestedRules() - 1);
    WriteRangeField(11, 0, 0);
    CssSetRange(scrDeclaration);
}

// A "}" ends a declaration block: the block of a nested rule returns to the declarations
// around it, any other to selectors.
void TVmWebEngine::CssCloseDeclarations()
{
    if (CssNestedRules() > 0)
        CssReturnToDeclarations();
    else
        CssSetRange(scrSelector);
}

bool TVmWebEngine::CssCloseAtBlock()
{
    if (const uint32_t nested = ReadRangeField(4, NestedBlocksPos)) {
        WriteRangeField(4, NestedBlocksPos, nested - 1);
        return true;
    }
    if (!ReadRangeBit(InBlock))
        return false;
    WriteRangeBit(InBlock, false);
    return true;
}

int TVmWebEngine::CssGetProp() const
{
    const int r = int(ReadRangeField(4, 13));
    int id = int(ReadRangeField(8, 0));
    if ((r >= scrDeclaration && r <= scrRect) || r == scrParen)
        id |= int(ReadRangeField(1, FlagC)) << 8;
    if (id > vmwebcss::PropertyCount)
        return 0;
    return id;
}

void TVmWebEngine::CssSetProp(int id)
{
    m_cur->FullCssPropId = id;
    WriteRangeField(8, 0, uint32_t(id & 0xFF));
    WriteRangeBit(FlagC, (id >> 8) & 1);
}

void TVmWebEngine::CssSetVendorProp(bool custom)
{
    WriteRangeField(8, 0, (custom ? CustomProp : VendorProp) & 0xFF);
    WriteRangeBit(FlagC, true);
}

bool TVmWebEngine::CssIsVendorProp() const
{
    const uint32_t id = ReadRangeField(8, 0);
    return (id == (VendorProp & 0xFF) || id == (CustomProp & 0xFF)) && ReadRangeBit(FlagC);
}

bool TVmWebEngine::CssIsCustomProp() const
{
    return ReadRangeField(8, 0) == (CustomProp & 0xFF) && ReadRangeBit(FlagC);
}

bool TVmWebEngine::CssPropAccepts(uint32_t flag)
{
    if (CssIsVendorProp()) {
        if (!OnCssGetVendorPropertyFlags)
            return true;
        uint32_t flags = 0xFFFFFFFFu;
        OnCssGetVendorPropertyFlags(m_cur->VendorPropId, flags);
        return (flags | 7u) & flag;
    }
    const int id = CssGetProp();
    return id == 0 || (vmwebcss::propertyFlags(id - 1, m_cur->Options.CssVersion) & flag);
}

// --- word lookups ----------------------------------------------------------------------

int TVmWebEngine::CssPropLookup()
{
    TVmWebInstance &I = *m_cur;
    const char *p = I.Line + I.TokenStart;
    const int len = I.Run - I.TokenStart;
    I.TokenId = -1;
    const int idx = m_cssProps.find(p, len, [&](int i) {
        return nameEquals(vmwebcss::PropertyNames[i], p, len, I.UnescapedLen);
    });
    int kind = CssPropUndef;
    if (idx >= 0) {
        I.TokenId = idx;
        if (vmwebcss::PropertyFlags[idx] & (1u << I.Options.CssVersion))
            kind = CssProp;
    }
    if (kind == CssPropUndef) {
        bool vendor = p[0] == '-' || (len >= 4 && std::memcmp(p, "mso-", 4) == 0);
        if (OnCssCheckVendorProperty) {
            I.VendorPropId = -1;
            OnCssCheckVendorProperty(std::string(p, size_t(len)), vendor, I.VendorPropId);
            if (!vendor)
                I.VendorPropId = -1;
        }
        if (vendor) {
            I.TokenId = -1;
            CssSetVendorProp(len > 2 && p[0] == '-' && p[1] == '-');
            return CssProp;
        }
    }
    CssSetProp(I.TokenId + 1);
    return kind;
}

int TVmWebEngine::CssValueLookup()
{
    TVmWebInstance &I = *m_cur;
    const char *p = I.Line + I.TokenStart;
    const int len = I.Run - I.TokenStart;
    int kind;
    if (CssIsVendorProp()) {
        kind = CssVal;
        if (OnCssCheckVendorValue) {
            bool valid = true;
            OnCssCheckVendorValue(I.VendorPropId, std::string(p, size_t(len)), valid);
            kind = valid ? CssVal : CssValUndef;
        }
    } else {
        I.TokenId = -1;
        const int idx = m_cssValues.find(p, len, [&](int i) {
            return nameEquals(vmwebcss::ValueNames[i], p, len, I.UnescapedLen);
        });
        if (idx < 0) {
            kind = CssValUndef;
        } else {
            I.TokenId = idx;
            const int prop = CssGetProp();
            kind = (prop == 0 || vmwebcss::valueAllowed(idx, prop - 1, I.Options.CssVersion))
                       ? CssVal
                       : CssValUndef;
            // A font size keyword may be followed by "/" and the line height.
            if (prop == m_cssFontProp && I.Line[I.Run] == '/' && I.Line[I.Run + 1] != '*') {
                static const std::string_view sizes[] = {
                    "large", "larger", "medium", "small", "smaller", "x-large", "x-small",
                    "xx-large", "xx-small"};
                if (listed(vmwebcss::ValueNames[idx], sizes))
                    WriteRangeBit(FlagA, true);
            }
        }
    }
    if (kind == CssValUndef && CssPropAccepts(vmwebcss::FlagAnyIdent))
        kind = CssSymbol;
    return kind;
}

int TVmWebEngine::CssSpecialLookup(int start, int length)
{
    TVmWebInstance &I = *m_cur;
    const char *p = I.Line + start;
    const int idx = m_cssSpecials.find(p, length, [&](int i) {
        return nameEquals(vmwebcss::SpecialNames[i], p, length, length);
    });
    I.TokenId = idx;
    return idx;
}

// Whether the word at start is a special keyword or a CSS 3 unit; its flags to flags.
bool TVmWebEngine::CssUnitFlags(int start, int length, uint32_t &flags)
{
    TVmWebInstance &I = *m_cur;
    const int idx = CssSpecialLookup(start, length);
    I.TokenId = -1;
    if (idx >= 0) {
        flags = vmwebcss::SpecialFlags[idx];
        return true;
    }
    if (I.Options.CssVersion == scvCss3) {
        const std::string_view word(I.Line + start, size_t(length));
        for (const ExtraUnit &u : ExtraUnits) {
            if (listed(word, &u.name, 1)) {
                flags = u.flags;
                return true;
            }
        }
    }
    return false;
}

// --- shared scanning steps -------------------------------------------------------------

bool TVmWebEngine::CssIdentStartAt(int pos) const
{
    const char *p = m_cur->Line + pos;
    if (!is(p[0], ccIdentStart))
        return false;
    return !(p[0] == '\\' && static_cast<unsigned char>(p[1]) < 32);
}

bool TVmWebEngine::CssScanIdent()
{
    TVmWebInstance &I = *m_cur;
    if (!CssIdentStartAt(I.Run))
        return false;
    int n = 0;
    for (;;) {
        const char c = I.Line[I.Run];
        if (c == '\\' && is(I.Line[I.Run + 1], ccHex)) {
            // A code point: up to six hexadecimal digits and the one blank that may end
            // them (".\31 0" is the class "10").
            ++I.Run;
            for (int k = 0; k < 6 && is(I.Line[I.Run], ccHex); ++k)
                ++I.Run;
            if (I.Line[I.Run] == ' ' || I.Line[I.Run] == '\t')
                ++I.Run;
        } else if (c == '\\') {
            if (static_cast<unsigned char>(I.Line[I.Run + 1]) < 32)
                break;
            I.Run += 2;
        } else if (is(c, ccIdentPart)) {
            ++I.Run;
        } else {
            break;
        }
        ++n;
    }
    I.UnescapedLen = n;
    return true;
}

// A blank, the line end, "/" (and "</style" or a PHP opener) make their own token.
bool TVmWebEngine::CssRangeStart()
{
    TVmWebInstance &I = *m_cur;
    if (CssCheckStyleEnd(true) || PhpOpenerAt(true))
        return true;
    const char c = I.Line[I.Run];
    if (static_cast<unsigned char>(c) <= 32 || c == '/') {
        CssCharProc();
        return true;
    }
    return false;
}

// Scans a quoted string from the run; the opening quote is already taken unless the
// string continues from an earlier line or PHP block. True when the string ended in CSS
// (false also when markup or PHP took over).
bool TVmWebEngine::CssScanString(char quote, bool continuing)
{
    TVmWebInstance &I = *m_cur;
    const bool css1 = I.Options.CssVersion == scvCss1;
    I.TokenKind = CssValString;
    if (continuing) {
        if (I.Line[I.Run] == 0) {
            SetEolToken();
            return !(I.Run > 0 && !css1 && I.Line[I.Run - 1] == '\\');
        }
        if (CssStyleEndAt(I.Run)) {
            CssCheckStyleEnd(true);
            return false; // markup took over; the caller has no CSS state to update
        }
        if (PhpOpenerAt(true))
            return false;
    } else if (I.Line[I.Run] == 0 || CssStyleEndAt(I.Run)) {
        I.TokenKind = CssError;
        return true;
    }
    for (;;) {
        const char c = I.Line[I.Run];
        if ((c == '"' || c == '\'') && CssStyleEndAt(I.Run)) {
            I.TokenKind = CssError;
            return true;
        }
        if (c == quote) {
            ++I.Run;
            I.TokenKind = CssValString;
            return true;
        }
        if (c == 0) {
            I.TokenKind = CssError;
            return true;
        }
        if (c == '\\') {
            ++I.Run;
            if (I.Line[I.Run] == 0) {
                I.TokenKind = css1 ? CssError : CssValString;
                return css1;
            }
            if (!CssStyleEndAt(I.Run) && !HostOpenerAt(I.Run))
                ++I.Run;
            continue;
        }
        if (c == '<' || c == '{') {
            if (CssStyleEndAt(I.Run)) {
                I.TokenKind = CssError;
                return true;
            }
            if (HostOpenerAt(I.Run)) {
                I.TokenKind = CssValString;
                return false;
            }
        }
        ++I.Run;
    }
}

// A string that goes on from an earlier line, when the state field (len bits at pos)
// holds `single` or `dbl`; the field becomes `done` when the string ends. False for any
// other state.
bool TVmWebEngine::CssContinueString(int len, int pos, int single, int dbl, int done)
{
    const int state = int(ReadRangeField(len, pos));
    if (state != single && state != dbl)
        return false;
    if (CssScanString(state == single ? '\'' : '"', true))
        WriteRangeField(len, pos, uint32_t(done));
    return true;
}

// A string opening at the run's quote: the state field becomes `done` when it ends on
// this line, else `single` or `dbl` by the quote.
void TVmWebEngine::CssOpenString(int len, int pos, int single, int dbl, int done)
{
    TVmWebInstance &I = *m_cur;
    const char quote = I.Line[I.Run++];
    const bool ended = CssScanString(quote, false);
    WriteRangeField(len, pos, uint32_t(ended ? done : (quote == '"' ? dbl : single)));
}

// Scans the number at the run (its sign, if any, already taken) with the number-kind
// mask set by the caller; in a value the unit or "%" is left for range 9, in a function
// argument it belongs to the token.
void TVmWebEngine::CssScanValueNumber(bool inFunction)
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    const TVmWebCssVersion ver = I.Options.CssVersion;
    uint32_t &mask = I.NumberMask;
    while (is(L[I.Run], ccDigit))
        ++I.Run;
    if (L[I.Run] == '.') {
        mask &= 0xFF800000u;
        ++I.Run;
        if (!is(L[I.Run], ccDigit)) {
            I.TokenKind = CssError;
            return;
        }
        while (is(L[I.Run], ccDigit))
            ++I.Run;
    }
    // An exponent ("1.2e3px", "1e-3").
    if (ver == scvCss3 && (L[I.Run] == 'e' || L[I.Run] == 'E')) {
        const int sign = L[I.Run + 1] == '+' || L[I.Run + 1] == '-' ? 1 : 0;
        if (is(L[I.Run + 1 + sign], ccDigit)) {
            mask &= 0xFF800000u;
            I.Run += 1 + sign;
            while (is(L[I.Run], ccDigit))
                ++I.Run;
        }
    }
    bool unitDone = false;
    if (L[I.Run] == '%') {
        mask &= 0x06000000u;
        if (inFunction) {
            ++I.Run;
        } else {
            CssSetRange(scrAfterNumber);
            if (CssGetProp() == m_cssFontProp)
                WriteRangeBit(FlagA, true);
        }
        unitDone = true;
    } else if (ver == scvCss3 && inFunction && L[I.Run] == 'n' && !is(L[I.Run + 1], ccIdentPart)) {
        ++I.Run;
        unitDone = true;
    } else {
        const int numEnd = I.Run;
        if (CssScanIdent()) {
            uint32_t flags = 0;
            if (!CssUnitFlags(numEnd, I.Run - numEnd, flags)) {
                if (ver != scvCss1) {
                    I.TokenKind = CssError;
                    return;
                }
                I.Run = numEnd;
            } else {
                mask &= flags;
                if (!inFunction) {
                    CssSetRange(scrAfterNumber);
                    if (L[I.Run] == '/' && L[I.Run + 1] != '*')
                        WriteRangeBit(FlagA, true);
                    I.Run = numEnd;
                }
                unitDone = true;
            }
        }
    }
    if (!unitDone) {
        const bool zero = I.Run - I.TokenStart == 1 && L[I.TokenStart] == '0';
        mask &= zero ? 0xF5400000u : 0x01E20000u;
        if (I.TokenStart > 1 && L[I.TokenStart - 1] == '/' && L[I.TokenStart - 2] != '*')
            mask |= 0x18000000u;
    }
    if (mask & vmwebcss::FlagWeightNumber) {
        const char *t = L + I.TokenStart;
        if (!(I.Run - I.TokenStart == 3 && t[0] >= '1' && t[0] <= '9' && t[1] == '0'
              && t[2] == '0'))
            mask &= ~uint32_t(vmwebcss::FlagWeightNumber);
    }
    uint32_t accepted = 0xFFFFFFFFu;
    if (!inFunction) {
        if (CssIsVendorProp()) {
            if (OnCssGetVendorPropertyFlags) {
                OnCssGetVendorPropertyFlags(I.VendorPropId, accepted);
                accepted |= 7u;
            }
        } else if (const int id = CssGetProp()) {
            accepted = vmwebcss::propertyFlags(id - 1, ver);
        }
    }
    I.TokenKind = (mask & accepted) ? CssValNumber : CssValUndef;
}

void TVmWebEngine::CssStartComment()
{
    m_cur->Run += 2;
    WriteRangeBit(InComment, true);
    CssCommentBody();
}

// Takes comment text up to "*/" (which ends the comment), the line end, "</style" or
// a PHP opener (after which the comment goes on).
void TVmWebEngine::CssCommentBody()
{
    TVmWebInstance &I = *m_cur;
    I.TokenKind = CssComment;
    for (;;) {
        const char c = I.Line[I.Run];
        if (c == 0)
            return;
        if (c == '*' && I.Line[I.Run + 1] == '/') {
            I.Run += 2;
            WriteRangeBit(InComment, false);
            return;
        }
        if ((c == '<' || c == '{') && (CssStyleEndAt(I.Run) || HostOpenerAt(I.Run)))
            return;
        if ((c == '"' || c == '\'') && CssStyleEndAt(I.Run))
            return;
        ++I.Run;
    }
}

// Drops back to selector scanning; the character is scanned as in range 0 and the
// token counts as an error.
void TVmWebEngine::CssRecover()
{
    TVmWebInstance &I = *m_cur;
    CssSetRange(scrSelector);
    CssCharProc();
    if (I.CurLanguage == swlCss && !I.Switched && I.TokenKind != VmWebEol)
        I.TokenKind = CssError;
}

// A function name was read and "(" follows: the next token is the "(" (range 14),
// which then enters the function's own range.
void TVmWebEngine::CssEnterFunction(int target)
{
    int t = 1;
    switch (target) {
    case scrColorFunc: t = 0; break;
    case scrUrl: t = 2; break;
    case scrRect: t = 3; break;
    default: break;
    }
    CssSetRange(scrParen);
    WriteRangeField(2, 8, uint32_t(t));
}

// The digits after "#": three or six hexadecimal digits (in CSS 3 also four or eight)
// are a colour.
void TVmWebEngine::CssHashDigits(bool inFunction)
{
    TVmWebInstance &I = *m_cur;
    bool hex = true;
    while (is(I.Line[I.Run], ccIdentPart)) {
        hex = hex && is(I.Line[I.Run], ccHex);
        ++I.Run;
    }
    const int n = I.Run - I.TokenStart;
    const bool css3 = I.Options.CssVersion == scvCss3;
    const bool colour = hex && (n == 3 || n == 6 || (css3 && (n == 4 || n == 8)));
    I.TokenKind = colour && (inFunction || CssPropAccepts(vmwebcss::FlagColor)) ? CssValNumber
                                                                                 : CssValUndef;
}

// --- character procedures -------------------------------------------------------------

void TVmWebEngine::CssCharProc()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    const char c = L[I.Run];
    const bool value = CssGetRange() == scrValue;
    const TVmWebCssVersion ver = I.Options.CssVersion;
    const auto one = [&](uint8_t kind) {
        ++I.Run;
        I.TokenKind = kind;
    };
    switch (c) {
    case 0:
        SetEolToken();
        return;
    case '!':
        if (!value)
            return one(CssError);
        WriteRangeBit(FlagA, false);
        CssSetRange(scrImportant);
        return one(CssSymbol);
    case '"':
    case '\'': {
        if (!value)
            return one(CssError);
        ++I.Run;
        if (!CssScanString(c, false)) {
            CssSetRange(scrValueString);
            WriteRangeBit(c == '\'' ? FlagA : FlagB, true);
        }
        if (I.TokenKind == CssValString && !CssPropAccepts(vmwebcss::FlagString))
            I.TokenKind = CssValUndef;
        return;
    }
    case '#':
        if (value) {
            if (is(L[I.Run + 1], ccHex) && is(L[I.Run + 2], ccHex) && is(L[I.Run + 3], ccHex)) {
                CssSetRange(scrAfterNumber);
                return one(CssSymbol);
            }
            return one(CssError);
        }
        if (CssIdentStartAt(I.Run + 1)) {
            WriteRangeBit(FlagA, true);
            return one(CssSymbol);
        }
        return one(CssError);
    case '*':
    case '>':
        return one(ver == scvCss1 ? CssError : CssSymbol);
    case '&':
        // The parent rule of a nested rule.
        return one(!value && ver == scvCss3 ? CssSymbol : CssError);
    case '|':
        // A namespace prefix: "svg|a", "*|*", "|a".
        if (!value && ver == scvCss3 && (CssIdentStartAt(I.Run + 1) || L[I.Run + 1] == '*'))
            return one(CssSymbol);
        return one(CssError);
    case '~':
        return one(ver == scvCss3 ? CssSymbol : CssError);
    case '+':
        if (!value)
            return one(ver == scvCss1 ? CssError : CssSymbol);
        ++I.Run;
        if (is(L[I.Run], ccNumber)) {
            I.NumberMask = 0xF5400000u;
            CssScanValueNumber(false);
        } else {
            // Custom and vendor property values are free text (calc() operands).
            I.TokenKind = CssIsVendorProp() ? CssSymbol : CssError;
        }
        return;
    case ',':
        // CSS 3 modules give many more properties comma lists (src, transition, layered
        // backgrounds) than the property flags record.
        return one(!value || ver == scvCss3 || CssPropAccepts(vmwebcss::FlagList) ? CssSymbol
                                                                                  : CssError);
    case '-':
        if (value) {
            ++I.Run;
            if (CssIdentStartAt(I.Run)) {
                CssScanIdent();
                I.TokenKind = CssVal;
                if (L[I.Run] == '(' && !CssIsVendorProp())
                    CssEnterFunction(scrFunc);
            } else if (is(L[I.Run], ccNumber)) {
                // Negative times are delays that start part-way ("animation-delay: -1s").
                I.NumberMask = 0x8AA00000u | (ver == scvCss3 ? uint32_t(vmwebcss::FlagTime) : 0u);
                CssScanValueNumber(false);
            } else {
                I.TokenKind = CssIsVendorProp() ? CssSymbol : CssError;
            }
            return;
        }
        if (CssGetRange() == scrSelector && L[I.Run + 1] == '-' && L[I.Run + 2] == '>') {
            I.Run += 3;
            I.TokenKind = MLComment;
            return;
        }
        return one(CssError);
    case '.':
        if (value) {
            if (is(L[I.Run + 1], ccDigit)) {
                I.NumberMask = 0xF5000000u;
                CssScanValueNumber(false);
                return;
            }
            return one(CssError);
        }
        if (CssIdentStartAt(I.Run + 1)) {
            WriteRangeBit(FlagB, true);
            return one(CssSymbol);
        }
        return one(CssError);
    case '/':
        if (L[I.Run + 1] == '*')
            return CssStartComment();
        if (value) {
            // CSS 3 separates value parts with "/" in many properties (grid lines,
            // border radii, aspect ratios), so it is a symbol there.
            if (CssIsVendorProp() || ver == scvCss3
                || (CssGetProp() == m_cssFontProp && ReadRangeBit(FlagA))) {
                WriteRangeBit(FlagA, false);
                return one(CssSymbol);
            }
        }
        return one(CssError);
    case ':':
        if (value)
            return one(CssError);
        {
            int n = 1;
            if (ver == scvCss3 && L[I.Run + 1] == ':')
                n = 2;
            const char next = L[I.Run + n];
            if (is(next, ccLetter) || (ver == scvCss3 && next == '-')) {
                I.Run += n;
                CssSetRange(scrPseudo);
                I.TokenKind = CssSymbol;
                return;
            }
        }
        return one(CssError);
    case ';':
        if (!value) {
            // What looked like a nested rule was a declaration after all.
            if (CssNestedRules() > 0 && CssGetRange() == scrSelector)
                CssReturnToDeclarations();
            return one(CssError);
        }
        // A custom property's value goes on inside its braces.
        if (CssIsCustomProp() && CssDepth() > 0)
            return one(CssSymbol);
        WriteRangeBit(FlagA, false);
        CssSetRange(scrDeclaration);
        return one(CssSymbol);
    case '<':
        if (CssCheckStyleEnd(true) || PhpOpenerAt(true))
            return;
        if (L[I.Run + 1] == '!' && L[I.Run + 2] == '-' && L[I.Run + 3] == '-') {
            I.Run += 4;
            I.TokenKind = MLComment;
            return;
        }
        return one(CssError);
    case '@':
        if (!value && is(L[I.Run + 1], ccLetter | ccIdentStart)) {
            CssSetRange(scrAtRule);
            return one(CssSymbol);
        }
        return one(CssError);
    case '[':
        if (value || ver == scvCss1)
            return one(CssError);
        CssSetRange(scrAttrib);
        return one(CssSymbol);
    case '{':
        if (value)
            return one(CssError);
        if (PhpOpenerAt(true))
            return;
        CssSetRange(scrDeclaration);
        return one(CssSymbol);
    case '}':
        if (value) {
            if (CssIsCustomProp() && CssDepth() > 0) {
                CssSetDepth(CssDepth() - 1);
                return one(CssSymbol);
            }
            CssCloseDeclarations();
            return one(CssSymbol);
        }
        // Before the "{" of a nested rule: the block that holds it ends.
        if (CssNestedRules() > 0 && CssGetRange() == scrSelector) {
            CssSetNestedRules(CssNestedRules() - 1);
            CssCloseDeclarations();
            return one(CssSymbol);
        }
        return one(CssCloseAtBlock() ? CssSymbol : CssError);
    default:
        break;
    }
    if (static_cast<unsigned char>(c) <= 32) {
        while (L[I.Run] != 0 && static_cast<unsigned char>(L[I.Run]) <= 32)
            ++I.Run;
        I.TokenKind = CssWhitespace;
        return;
    }
    if (!value && is(c, ccDigit) && ver == scvCss3) {
        // Key frame selectors: "50%".
        while (is(L[I.Run], ccNumber))
            ++I.Run;
        if (L[I.Run] == '%') {
            ++I.Run;
            I.TokenKind = CssValNumber;
            return;
        }
        I.Run = I.TokenStart;
    }
    if (value && is(c, ccDigit)) {
        I.NumberMask = 0xF5420000u;
        CssScanValueNumber(false);
        return;
    }
    if (!value && (is(c, ccLetter) || c == '\\' || c == '_')) {
        if (!CssScanIdent())
            return one(CssError);
        I.IdentPtr = L + I.TokenStart;
        I.IdentLen = I.Run - I.TokenStart;
        int kind = MLTagLookup();
        if (kind != MLTagName && ver == scvCss3 && I.Options.MLVersion < smlHtml5) {
            // Style sheets of today are written for HTML5 elements whatever the
            // page's HTML 4 dialect says.
            const TVmWebMLVersion own = I.Options.MLVersion;
            I.Options.MLVersion = smlHtml5;
            kind = MLTagLookup();
            I.Options.MLVersion = own;
        }
        // A known name without a table index is an element of inline SVG or MathML.
        I.TokenKind = (kind == MLTagName && (I.TokenId < 0 || !MLTagNotCssSelector(I.TokenId)))
                          ? CssSelector
                          : CssSelectorUndef;
        // Key frame selectors "from" and "to", taken anywhere like "50%" above.
        if (I.TokenKind == CssSelectorUndef && ver == scvCss3) {
            const auto named = [&](std::string_view word) {
                if (I.IdentLen != int(word.size()))
                    return false;
                for (size_t i = 0; i < word.size(); ++i) {
                    if (std::tolower(static_cast<unsigned char>(I.IdentPtr[i])) != word[i])
                        return false;
                }
                return true;
            };
            if (named("from") || named("to"))
                I.TokenKind = CssSelector;
        }
        return;
    }
    one(CssError);
}

// --- range procedures ----------------------------------------------------------------

void TVmWebEngine::CssRangeSelector()
{
    TVmWebInstance &I = *m_cur;
    if (ReadRangeBit(FlagA) || ReadRangeBit(FlagB)) {
        const bool id = ReadRangeBit(FlagA);
        WriteRangeBit(FlagA, false);
        WriteRangeBit(FlagB, false);
        if (CssScanIdent()) {
            I.TokenKind = id ? CssSelectorId : CssSelectorClass;
            return;
        }
    }
    CssCharProc();
}

void TVmWebEngine::CssRangeAttrib()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    const int sub = int(ReadRangeField(3, 8));
    const auto setSub = [this](int s) { WriteRangeField(3, 8, uint32_t(s)); };
    if (CssContinueString(3, 8, 3, 4, 5))
        return;
    if (CssRangeStart())
        return;
    const char c = L[I.Run];
    switch (sub) {
    case 0:
        if (CssScanIdent()) {
            I.TokenKind = CssVal;
            setSub(1);
            return;
        }
        break;
    case 1:
        if (c == '$' || c == '*' || c == '^' || c == '|' || c == '~') {
            if (L[I.Run + 1] == '=') {
                I.Run += 2;
                const bool css3Only = c == '$' || c == '*' || c == '^';
                I.TokenKind = (!css3Only || I.Options.CssVersion == scvCss3) ? CssSymbol
                                                                             : CssError;
            } else {
                ++I.Run;
                I.TokenKind = CssError;
            }
            setSub(2);
            return;
        }
        if (c == '=') {
            ++I.Run;
            I.TokenKind = CssSymbol;
            setSub(2);
            return;
        }
        if (c == ']') {
            ++I.Run;
            I.TokenKind = CssSymbol;
            CssSetRange(scrSelector);
            return;
        }
        break;
    case 2:
        if (c == '"' || c == '\'') {
            CssOpenString(3, 8, 3, 4, 5);
            return;
        }
        if (CssScanIdent()) {
            I.TokenKind = CssValString;
            setSub(5);
            return;
        }
        break;
    default:
        if (c == ']') {
            ++I.Run;
            I.TokenKind = CssSymbol;
            CssSetRange(scrSelector);
            return;
        }
        // "[type=checkbox i]": a case flag of CSS 3 selectors.
        if (I.Options.CssVersion == scvCss3 && (c == 'i' || c == 's' || c == 'I' || c == 'S')
            && !is(L[I.Run + 1], ccIdentPart)) {
            ++I.Run;
            I.TokenKind = CssVal;
            return;
        }
        break;
    }
    CssRecover();
}

void TVmWebEngine::CssRangePseudo()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    const bool css3 = I.Options.CssVersion == scvCss3;
    if (!ReadRangeBit(FlagC)) {
        ++I.Run;
        while (is(L[I.Run], ccPseudo))
            ++I.Run;
        const int len = I.Run - I.TokenStart;
        const std::string_view name(L + I.TokenStart, size_t(len));
        const int idx = CssSpecialLookup(I.TokenStart, len);
        const uint32_t f = idx >= 0 ? vmwebcss::SpecialFlags[idx] : 0;
        bool valid = (f & vmwebcss::SpecialPseudo) && (f & (1u << I.Options.CssVersion));
        bool functional = valid && (f & vmwebcss::SpecialFunctional);
        if (!valid && css3) {
            valid = name[0] == '-' || listed(name, ExtraPseudos);
            functional = listed(name, ExtraFunctionalPseudos);
            valid = valid || functional;
            if (name[0] == '-' && L[I.Run] == '(')
                functional = true;
        }
        if (valid && functional) {
            if (L[I.Run] == '(') {
                WriteRangeBit(FlagC, true);
                I.TokenKind = CssSpecial;
            } else {
                I.TokenKind = CssError;
                CssSetRange(scrSelector);
            }
            return;
        }
        I.TokenKind = valid ? CssSpecial : CssError;
        CssSetRange(scrSelector);
        return;
    }
    if (!ReadRangeBit(FlagB)) {
        ++I.Run;
        I.TokenKind = CssSymbol;
        WriteRangeBit(FlagB, true);
        return;
    }
    if (CssRangeStart())
        return;
    const char c = L[I.Run];
    const bool operand = ReadRangeBit(FlagA);
    const auto one = [&](uint8_t kind) {
        ++I.Run;
        I.TokenKind = kind;
    };
    const char before = I.Run > 0 ? L[I.Run - 1] : 0;
    if (c == ')') {
        one(operand ? CssSymbol : CssError);
        CssSetRange(scrSelector);
        return;
    }
    if (c == '+' || c == '-') {
        if (c == '-' && CssIdentStartAt(I.Run + 1) && L[I.Run + 1] != '-' && css3
            && L[I.Run + 1] != 'n') {
            CssScanIdent();
            I.TokenKind = CssVal;
            WriteRangeBit(FlagA, true);
            return;
        }
        WriteRangeBit(FlagA, false);
        return one(css3 ? CssSymbol : CssError);
    }
    if (c == ',') {
        WriteRangeBit(FlagA, false);
        return one(operand || css3 ? CssSymbol : CssError);
    }
    if (is(c, ccDigit)) {
        if (operand)
            return one(CssError);
        I.NumberMask = 0x00400000u;
        CssScanValueNumber(true);
        WriteRangeBit(FlagA, true);
        return;
    }
    if (css3 && c == 'n' && !is(L[I.Run + 1], ccIdentPart)) {
        WriteRangeBit(FlagA, true);
        return one(CssValNumber);
    }
    if (css3) {
        // Selector arguments of :not() and the like: ".class", "#id", ":pseudo",
        // "[attr]", "*", combinators.
        if ((c == '.' || c == '#') && CssIdentStartAt(I.Run + 1))
            return one(CssSymbol);
        if (c == ':') {
            if (L[I.Run + 1] == ':')
                ++I.Run;
            return one(CssSymbol);
        }
        if (c == '*' || c == '>' || c == '~' || c == '[' || c == ']' || c == '=') {
            WriteRangeBit(FlagA, c == '*' || c == ']');
            return one(CssSymbol);
        }
        if (c == '"' || c == '\'') {
            ++I.Run;
            CssScanString(c, false);
            WriteRangeBit(FlagA, true);
            return;
        }
    }
    if (CssIdentStartAt(I.Run)) {
        CssScanIdent();
        WriteRangeBit(FlagA, true);
        if (css3 && (before == '.' || before == '#')) {
            I.TokenKind = before == '.' ? CssSelectorClass : CssSelectorId;
            return;
        }
        if (css3 && before == ':') {
            const int idx = CssSpecialLookup(I.TokenStart, I.Run - I.TokenStart);
            const std::string_view name(L + I.TokenStart, size_t(I.Run - I.TokenStart));
            const bool known = (idx >= 0 && (vmwebcss::SpecialFlags[idx] & vmwebcss::SpecialPseudo))
                               || name[0] == '-' || listed(name, ExtraPseudos);
            I.TokenKind = known ? CssSpecial : CssError;
            return;
        }
        if (css3 && before != '(' && !operand) {
            I.TokenKind = CssVal;
            return;
        }
        I.TokenKind = operand && !css3 ? CssError : CssVal;
        return;
    }
    CssRecover();
}

namespace {

// Whether the name at p starts a type selector where a declaration could: "p {",
// "div > span {", "a:hover {". A property's name is followed by ":" and its value by ";"
// or "}", never by "{" (custom properties start with "--", no letter). Only the line is
// read: a name alone on its line is taken for a property.
bool cssTypeSelectorAt(const char *p)
{
    while (is(*p, ccIdentPart) || (*p == '\\' && static_cast<unsigned char>(p[1]) >= 32))
        p += *p == '\\' ? 2 : 1;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (p[0] != '/' || p[1] != '*')
            break;
        const char *end = std::strstr(p + 2, "*/");
        if (!end)
            return false;
        p = end + 2;
    }
    if (*p == 0 || *p == '<')
        return false;
    if (*p != ':')
        return true;
    // "a:hover {" or "color: red;": whichever of "{", ";" and "}" comes first.
    int parens = 0;
    for (; *p != 0; ++p) {
        const char c = *p;
        if (c == '"' || c == '\'') {
            const char *end = std::strchr(p + 1, c);
            if (!end)
                return false;
            p = end;
        } else if (c == '(') {
            ++parens;
        } else if (c == ')') {
            --parens;
        } else if (parens <= 0 && (c == '{' || c == ';' || c == '}')) {
            return c == '{';
        }
    }
    return false;
}

} // namespace

// Whether a nested rule of CSS 3 starts at pos, where a declaration could: a selector
// that no property name starts like ("&", ".a", "#a", ":hover", "[a]", "> a", "+ a",
// "~ a"), a type selector, or an at-rule.
bool TVmWebEngine::CssNestedRuleAt(int pos) const
{
    const TVmWebInstance &I = *m_cur;
    if (I.Options.CssVersion != scvCss3 || ReadRangeBit(vmweb::StyleAttrBit))
        return false;
    const char *p = I.Line + pos;
    if (is(p[0], ccLetter))
        return cssTypeSelectorAt(p);
    switch (p[0]) {
    case '&':
    case '[':
    case '>':
    case '+':
    case '~':
        return true;
    case '.':
    case '#':
        return CssIdentStartAt(pos + 1);
    case ':':
        return is(p[1], ccLetter) || p[1] == ':' || p[1] == '-';
    case '@':
        return is(p[1], ccLetter | ccIdentStart);
    default:
        return false;
    }
}

void TVmWebEngine::CssRangeDeclaration()
{
    TVmWebInstance &I = *m_cur;
    if (CssRangeStart())
        return;
    const char c = I.Line[I.Run];
    if (ReadRangeBit(FlagA)) {
        ++I.Run;
        if (c == ':') {
            WriteRangeBit(FlagA, false);
            CssSetRange(scrValue);
            I.TokenKind = CssSymbol;
        } else if (c == '}') {
            CssCloseDeclarations();
            I.TokenKind = CssError;
        } else {
            I.TokenKind = CssError;
        }
        return;
    }
    if (CssNestedRuleAt(I.Run)) {
        CssSetNestedRules(CssNestedRules() + 1);
        CssSetRange(scrSelector);
        CssCharProc();
        return;
    }
    // In a feature value block every name is the author's.
    const bool feature = CssGetProp() == 0 && int(ReadRangeField(8, 0)) == (FeatureProp & 0xFF) &&
                         ReadRangeBit(FlagC);
    if (CssScanIdent()) {
        I.TokenKind = feature ? CssProp : CssPropLookup();
        WriteRangeBit(FlagA, true);
        return;
    }
    if (!feature)
        CssSetProp(0);
    ++I.Run;
    if (c == ':') {
        CssSetRange(scrValue);
        I.TokenKind = CssError;
    } else if (c == '}') {
        CssCloseDeclarations();
        I.TokenKind = CssSymbol;
    } else if (c == ';' && I.Options.CssVersion == scvCss3) {
        I.TokenKind = CssSymbol; // an empty declaration (";;")
    } else {
        I.TokenKind = CssError;
    }
}

void TVmWebEngine::CssRangeValue()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    const char c = L[I.Run];
    const bool css3 = I.Options.CssVersion == scvCss3;
    if (CssIsCustomProp() && (c == '{' || c == ':')) {
        // A custom property's value may hold any block ("--a: {\"b\": 1}").
        if (c == '{')
            CssSetDepth(CssDepth() + 1);
        ++I.Run;
        I.TokenKind = CssSymbol;
        return;
    }
    if (is(c, ccHandOver)) {
        CssCharProc();
        return;
    }
    // A range of code points: "U+0-7F", "U+4??".
    if (css3 && (c == 'u' || c == 'U') && L[I.Run + 1] == '+'
        && (is(L[I.Run + 2], ccHex) || L[I.Run + 2] == '?')) {
        I.Run += 2;
        for (int k = 0; k < 6 && (is(L[I.Run], ccHex) || L[I.Run] == '?'); ++k)
            ++I.Run;
        if (L[I.Run] == '-' && is(L[I.Run + 1], ccHex)) {
            ++I.Run;
            for (int k = 0; k < 6 && is(L[I.Run], ccHex); ++k)
                ++I.Run;
        }
        I.TokenKind = CssValNumber;
        return;
    }
    if (CssScanIdent()) {
        if (CssIsVendorProp()) {
            I.TokenKind = CssValueLookup();
            return;
        }
        I.TokenKind = CssValueLookup();
        const int idx = I.TokenId;
        if (idx >= 0 && vmwebcss::valueIsFunction(idx)) {
            if (L[I.Run] != '(') {
                I.TokenKind = CssValUndef;
                return;
            }
            const std::string_view name = vmwebcss::ValueNames[idx];
            WriteRangeField(2, 8, 0);
            if (name == "rgb" || name == "rgba" || name == "hsl" || name == "hsla")
                CssEnterFunction(scrColorFunc);
            else if (name == "rect")
                CssEnterFunction(scrRect);
            else if (name == "url")
                CssEnterFunction(scrUrl);
            else
                CssEnterFunction(scrFunc);
            return;
        }
        if (L[I.Run] == '(') {
            // Any other function call (calc, var, linear-gradient, ...) is a value form
            // of CSS 3; its arguments are scanned like those of the known functions.
            I.TokenKind = I.Options.CssVersion == scvCss3 ? CssVal : CssValUndef;
            CssEnterFunction(scrFunc);
        }
        return;
    }
    ++I.Run;
    // Vendor and custom property values are free text: brackets, "=" and the "*" of
    // calc() are symbols there.
    const bool free = c == '(' || c == ')' || c == '=' || c == '*' || c == '[' || c == ']';
    // The named lines of grids: "[a] 1fr [b]".
    const int prop = CssGetProp();
    const bool gridLine = css3 && (c == '[' || c == ']') && prop > 0
                          && vmwebcss::PropertyNames[prop - 1].substr(0, 4) == "grid";
    I.TokenKind = ((CssIsVendorProp() && free) || gridLine) ? CssSymbol : CssError;
}

void TVmWebEngine::CssRangeValueString()
{
    TVmWebInstance &I = *m_cur;
    const bool single = ReadRangeBit(FlagA);
    if (CssScanString(single ? '\'' : '"', true)) {
        if (I.CurLanguage != swlCss || I.Switched)
            return;
        CssSetRange(scrValue);
        WriteRangeField(2, 8, 0);
    }
    if (I.TokenKind == CssValString && !CssPropAccepts(vmwebcss::FlagString))
        I.TokenKind = CssValUndef;
}

void TVmWebEngine::CssRangeParen()
{
    TVmWebInstance &I = *m_cur;
    static const int targets[4] = {scrColorFunc, scrFunc, scrUrl, scrRect};
    const int target = targets[ReadRangeField(2, 8)];
    WriteRangeField(2, 8, 0);
    if (I.Line[I.Run] != '(') {
        CssSetRange(scrValue);
        CssRangeValue();
        return;
    }
    ++I.Run;
    I.TokenKind = CssSymbol;
    CssSetRange(target);
}

// ")", ",", ";" and "}" in the operand lists of colour functions and rect(): flag A says
// an operand was just read. False for any other character.
bool TVmWebEngine::CssListPunctuation(char c, bool operand)
{
    TVmWebInstance &I = *m_cur;
    switch (c) {
    case ')':
        I.TokenKind = operand ? CssSymbol : CssError;
        CssSetRange(scrValue);
        WriteRangeField(2, 8, 0);
        break;
    case ',':
        WriteRangeBit(FlagA, false);
        I.TokenKind = operand ? CssSymbol : CssError;
        break;
    case ';':
        I.TokenKind = CssError;
        CssSetRange(scrDeclaration);
        WriteRangeField(2, 8, 0);
        break;
    case '}':
        I.TokenKind = CssError;
        CssCloseDeclarations();
        break;
    default:
        return false;
    }
    ++I.Run;
    return true;
}

void TVmWebEngine::CssRangeColorFunc()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    const bool css3 = I.Options.CssVersion == scvCss3;
    const bool operand = ReadRangeBit(FlagA);
    const auto one = [&](uint8_t kind) {
        ++I.Run;
        I.TokenKind = kind;
    };
    // CSS 3's space-separated form, "rgb(0 0 0 / 50%)": "/" puts the alpha after the
    // channels.
    if (css3 && L[I.Run] == '/' && L[I.Run + 1] != '*') {
        WriteRangeBit(FlagA, false);
        return one(operand ? CssSymbol : CssError);
    }
    if (CssRangeStart())
        return;
    const char c = L[I.Run];
    if (c == '%')
        return one(I.Run > 0 && is(L[I.Run - 1], ccDigit) ? CssSymbol : CssError);
    if (CssListPunctuation(c, operand))
        return;
    if (c == '+' || c == '.' || is(c, ccDigit)) {
        I.TokenKind = operand && !css3 ? CssError : CssValNumber;
        WriteRangeBit(FlagA, true);
        if (c == '+') {
            if (!is(L[I.Run + 1], ccNumber)) {
                one(CssError);
                return;
            }
            ++I.Run;
        }
        while (is(L[I.Run], ccDigit))
            ++I.Run;
        if (L[I.Run] != '.')
            return;
        ++I.Run;
        if (is(L[I.Run], ccDigit)) {
            while (is(L[I.Run], ccDigit))
                ++I.Run;
            if (L[I.Run] == '%')
                return;
        }
        if (I.Options.CssVersion != scvCss3)
            I.TokenKind = CssError;
        return;
    }
    if (css3 && CssIdentStartAt(I.Run)) {
        const int start = I.Run;
        CssScanIdent();
        const std::string_view word(L + start, size_t(I.Run - start));
        // A hue's angle unit right after its number, and the "none" channel.
        static constexpr std::string_view angleUnits[] = {"deg", "grad", "rad", "turn"};
        if (operand && start > 0 && is(L[start - 1], ccDigit) && listed(word, angleUnits)) {
            I.TokenKind = CssSymbol;
            return;
        }
        if (word == "none") {
            I.TokenKind = CssVal;
            WriteRangeBit(FlagA, true);
            return;
        }
        if (L[I.Run] == '(') {
            // A nested function (var(), calc()): the rest of the list is scanned as
            // generic function arguments.
            I.TokenKind = CssVal;
            CssSetRange(scrFunc);
            WriteRangeField(2, 8, 0);
            return;
        }
        I.Run = start;
    }
    CssSetRange(scrValue);
    WriteRangeField(2, 8, 0);
    CssRangeValue();
    if (I.CurLanguage == swlCss && !I.Switched && I.TokenKind != VmWebEol)
        I.TokenKind = CssError;
}

void TVmWebEngine::CssRangeFunc()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    const bool css3 = I.Options.CssVersion == scvCss3;
    if (CssContinueString(2, 8, 1, 2, 0))
        return;
    const auto one = [&](uint8_t kind) {
        ++I.Run;
        I.TokenKind = kind;
    };
    if (css3 && L[I.Run] == '/' && L[I.Run + 1] != '*')
        return one(CssSymbol);
    if (CssRangeStart())
        return;
    const char c = L[I.Run];
    const auto leave = [&](int range) {
        CssSetRange(range);
        WriteRangeField(2, 8, 0);
    };
    switch (c) {
    case '"':
    case '\'':
        CssOpenString(2, 8, 1, 2, 0);
        return;
    case ')':
        one(CssSymbol);
        if (CssDepth() > 0)
            CssSetDepth(CssDepth() - 1);
        else
            leave(scrValue);
        return;
    case '(':
        one(CssSymbol);
        CssSetDepth(CssDepth() + 1);
        return;
    case ',':
        return one(CssSymbol);
    case ';':
        one(CssError);
        leave(scrDeclaration);
        return;
    case '}':
        one(CssError);
        CssCloseDeclarations();
        return;
    case '-':
        // A negative number ("-50%") or a name ("-webkit-..., --var"); alone, in CSS 3,
        // the minus of calc().
        if (is(L[I.Run + 1], ccDigit) || (L[I.Run + 1] == '.' && is(L[I.Run + 2], ccDigit))) {
            ++I.Run;
            I.NumberMask = 0x8AA00000u;
            CssScanValueNumber(true);
            return;
        }
        if (CssScanIdent() && I.Run - I.TokenStart > 1) {
            I.TokenKind = CssVal;
            return;
        }
        I.Run = I.TokenStart;
        return one(css3 ? CssSymbol : CssError);
    case '+':
        ++I.Run;
        if (is(L[I.Run], ccNumber)) {
            I.NumberMask = 0xF5400000u;
            CssScanValueNumber(true);
        } else {
            I.TokenKind = css3 ? CssSymbol : CssError;
        }
        return;
    case '.':
        if (is(L[I.Run + 1], ccDigit)) {
            I.NumberMask = 0xF5000000u;
            CssScanValueNumber(true);
            return;
        }
        return one(CssError);
    case '*':
        return one(css3 ? CssSymbol : CssError);
    case '#':
        return one(is(L[I.Run + 1], ccIdentPart) ? CssSymbol : CssError);
    default:
        break;
    }
    if (is(c, ccDigit)) {
        if (I.Run > 0 && L[I.Run - 1] == '#') {
            CssHashDigits(true);
            return;
        }
        I.NumberMask = 0xF5420000u;
        CssScanValueNumber(true);
        return;
    }
    if (CssScanIdent()) {
        if (I.TokenStart > 0 && L[I.TokenStart - 1] == '#') {
            I.Run = I.TokenStart;
            CssHashDigits(true);
            return;
        }
        I.TokenKind = CssVal;
        return;
    }
    one(CssError);
}

void TVmWebEngine::CssRangeAfterNumber()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    if (L[I.Run] == '%') {
        ++I.Run;
        I.TokenKind = CssSymbol;
    } else if (I.Run > 0 && L[I.Run - 1] == '#') {
        CssHashDigits(false);
    } else if (CssScanIdent()) {
        I.TokenKind = CssSymbol;
    } else {
        WriteRangeField(4, 13, scrValue);
        CssRangeValue();
        return;
    }
    WriteRangeField(4, 13, scrValue);
}

void TVmWebEngine::CssRangeImportant()
{
    TVmWebInstance &I = *m_cur;
    if (CssRangeStart())
        return;
    const char c = I.Line[I.Run];
    const bool read = ReadRangeBit(FlagA);
    if (c == ';' || c == '}') {
        ++I.Run;
        I.TokenKind = read ? CssSymbol : CssError;
        WriteRangeBit(FlagA, false);
        if (c == ';')
            CssSetRange(scrDeclaration);
        else
            CssCloseDeclarations();
        return;
    }
    if (CssScanIdent()) {
        if (read) {
            I.TokenKind = CssError;
        } else {
            const int idx = CssSpecialLookup(I.TokenStart, I.Run - I.TokenStart);
            I.TokenKind = (idx >= 0 && vmwebcss::SpecialNames[idx] == "important") ? CssSpecial
                                                                                   : CssError;
        }
        WriteRangeBit(FlagA, true);
        return;
    }
    ++I.Run;
    I.TokenKind = CssError;
}

void TVmWebEngine::CssUnquotedUrl()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    if (is(L[I.Run], ccUrlStop)) {
        CssRecover();
        return;
    }
    for (;;) {
        while (!is(L[I.Run], ccUrlStop))
            ++I.Run;
        const char c = L[I.Run];
        if ((c == '<' || c == '{') && !CssStyleEndAt(I.Run) && !HostOpenerAt(I.Run)) {
            ++I.Run;
            continue;
        }
        if (c == '\\' && L[I.Run + 1] != 0) {
            I.Run += 2;
            continue;
        }
        if (c == '\\')
            ++I.Run;
        break;
    }
    I.TokenKind = CssValString;
}

void TVmWebEngine::CssRangeUrl()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    if (CssContinueString(2, 8, 1, 2, 3))
        return;
    const int state = int(ReadRangeField(2, 8));
    if (state == 3) {
        if (CssRangeStart())
            return;
        WriteRangeField(2, 8, 0);
        CssSetRange(scrValue);
        if (L[I.Run] == ')') {
            ++I.Run;
            I.TokenKind = CssSymbol;
            return;
        }
        CssRangeValue();
        if (I.CurLanguage == swlCss && !I.Switched && I.TokenKind != VmWebEol)
            I.TokenKind = CssError;
        return;
    }
    if (CssCheckStyleEnd(true) || PhpOpenerAt(true))
        return;
    const char c = L[I.Run];
    if (static_cast<unsigned char>(c) <= 32) {
        CssCharProc();
        return;
    }
    if (c == '/' && L[I.Run + 1] == '*') {
        CssStartComment();
        return;
    }
    switch (c) {
    case '"':
    case '\'':
        CssOpenString(2, 8, 1, 2, 3);
        return;
    case ')':
        ++I.Run;
        I.TokenKind = CssError;
        CssSetRange(scrValue);
        WriteRangeField(2, 8, 0);
        return;
    case ';':
        ++I.Run;
        I.TokenKind = CssError;
        CssSetRange(scrDeclaration);
        WriteRangeField(2, 8, 0);
        return;
    case '}':
        ++I.Run;
        I.TokenKind = CssError;
        CssCloseDeclarations();
        return;
    default:
        break;
    }
    CssUnquotedUrl();
    if (I.CurLanguage == swlCss && CssGetRange() == scrUrl)
        WriteRangeField(2, 8, 3);
}

void TVmWebEngine::CssRangeRect()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    const bool operand = ReadRangeBit(FlagA);
    const bool css1 = I.Options.CssVersion == scvCss1;
    // CSS 3 also separates the four offsets by blanks alone ("rect(0 0 0 0)").
    const bool adjacent = operand && I.Options.CssVersion != scvCss3;
    if (ReadRangeBit(FlagB)) {
        CssScanIdent();
        I.TokenKind = adjacent ? CssError : CssSymbol;
        WriteRangeBit(FlagB, false);
        WriteRangeBit(FlagA, true);
        return;
    }
    if (CssRangeStart())
        return;
    const char c = L[I.Run];
    const auto one = [&](uint8_t kind) {
        ++I.Run;
        I.TokenKind = kind;
    };
    if (CssListPunctuation(c, operand))
        return;
    if (c == '.' || is(c, ccDigit)) {
        while (is(L[I.Run], ccDigit))
            ++I.Run;
        if (L[I.Run] == '.') {
            ++I.Run;
            if (!is(L[I.Run], ccDigit)) {
                I.TokenKind = CssError;
                return;
            }
            while (is(L[I.Run], ccDigit))
                ++I.Run;
        }
        const int numEnd = I.Run;
        if (CssScanIdent()) {
            uint32_t flags = 0;
            if (CssUnitFlags(numEnd, I.Run - numEnd, flags)) {
                I.Run = numEnd;
                WriteRangeBit(FlagB, true);
                const bool length = (flags & vmwebcss::FlagLength) != 0;
                I.TokenKind = length && !adjacent ? CssValNumber : CssError;
                return;
            }
            if (!css1) {
                I.TokenKind = CssError;
                return;
            }
            I.Run = numEnd;
        }
        const bool zero = I.Run - I.TokenStart == 1 && L[I.TokenStart] == '0';
        I.TokenKind = adjacent ? CssError : (zero ? CssValNumber : CssValUndef);
        WriteRangeBit(FlagA, true);
        return;
    }
    if (CssScanIdent()) {
        const int idx = CssSpecialLookup(I.TokenStart, I.Run - I.TokenStart);
        I.TokenId = -1;
        I.TokenKind =
            adjacent ? CssError
                     : ((idx >= 0 && vmwebcss::SpecialNames[idx] == "auto") ? CssVal : CssValUndef);
        WriteRangeBit(FlagA, true);
        return;
    }
    one(CssError);
}

void TVmWebEngine::CssRangeComment()
{
    if (CssCheckStyleEnd(true) || PhpOpenerAt(true))
        return;
    CssCommentBody();
}

// --- at-rules ---------------------------------------------------------------------------
// Range 3 fields: bit 10 the name has been read; bits 8..9 the kind (0 @import, 1 @media
// and, with bit 4, the loosely scanned preludes of CSS 3 (bit 5: the block holds
// declarations, not rule sets; bit 6: a feature value block), 2 @page and @font-face,
// 3 @charset); bits 4..7 the @import state; bit 7 a media type was just read; bits 6..7
// the @page and @charset state.

namespace {
enum AtKind { AtImport = 0, AtMedia = 1, AtPage = 2, AtCharset = 3 };
}

void TVmWebEngine::CssRangeAtRule()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    if (ReadRangeBit(FlagC)) {
        switch (ReadRangeField(2, 8)) {
        case AtImport: return CssAtImport();
        case AtMedia: return ReadRangeBit(4) ? CssAtPrelude() : CssAtMedia();
        case AtPage: return CssAtPage();
        default: return CssAtCharset();
        }
    }
    const TVmWebCssVersion ver = I.Options.CssVersion;
    const bool css3 = ver == scvCss3;
    WriteRangeBit(FlagC, true);
    WriteRangeField(4, 4, 0);
    if (css3) {
        if (L[I.Run] == '-')
            ++I.Run;
        while (is(L[I.Run], ccLetter | ccDigit) || L[I.Run] == '-')
            ++I.Run;
    } else {
        while (is(L[I.Run], ccLetter))
            ++I.Run;
    }
    if (I.Run == I.TokenStart)
        ++I.Run;
    I.TokenKind = CssError;
    if (ReadRangeBit(InBlock) && !css3) {
        CssSetRange(scrSelector);
        return;
    }
    const int len = I.Run - I.TokenStart;
    const std::string_view name(L + I.TokenStart, size_t(len));
    const int idx = CssSpecialLookup(I.TokenStart, len);
    int kind = -1;
    if (idx >= 0 && (vmwebcss::SpecialFlags[idx] & vmwebcss::SpecialAtRule)) {
        const std::string_view n = vmwebcss::SpecialNames[idx];
        if (n == "import")
            kind = AtImport;
        else if (n == "media")
            kind = AtMedia;
        else if (n == "page" || (n == "font-face" && css3))
            kind = AtPage;
        else if (n == "charset")
            kind = AtCharset;
        if (ver == scvCss1 && kind != AtImport)
            kind = -1;
    } else if (css3 && listed(unprefixed(name), ExtraAtRules)) {
        kind = AtMedia;
    } else if (css3 && listed(unprefixed(name), ExtraDeclarationAtRules)) {
        kind = AtMedia;
        WriteRangeBit(5, true);
    } else if (css3 && listed(name, FeatureValueAtRules)) {
        kind = AtMedia;
        WriteRangeBit(5, true);
        WriteRangeBit(6, true);
    }
    if (kind < 0) {
        CssSetRange(scrSelector);
        return;
    }
    I.TokenKind = CssSpecial;
    WriteRangeField(2, 8, uint32_t(kind));
    // Media queries of CSS 3 ("(min-width: 40em) and ...") and the other block at-rules
    // are scanned by the loose prelude.
    if (kind == AtMedia && css3)
        WriteRangeBit(4, true);
}

void TVmWebEngine::CssAtImport()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    const int state = int(ReadRangeField(4, 4));
    const auto setState = [this](int s) { WriteRangeField(4, 4, uint32_t(s)); };
    const auto isMedia = [&]() {
        const int idx = CssSpecialLookup(I.TokenStart, I.Run - I.TokenStart);
        I.TokenId = -1;
        return idx >= 0 && (vmwebcss::SpecialFlags[idx] & vmwebcss::SpecialMedia);
    };
    if (CssContinueString(4, 4, 1, 2, 8) || CssContinueString(4, 4, 5, 6, 7))
        return;
    switch (state) {
    case 3:
        if (L[I.Run] == '(' && L[I.Run + 1] != 0) {
            ++I.Run;
            I.TokenKind = CssSymbol;
            setState(4);
            return;
        }
        return CssRecover();
    case 4: {
        if (CssCheckStyleEnd(true) || PhpOpenerAt(true))
            return;
        const char c = L[I.Run];
        if (static_cast<unsigned char>(c) <= 32)
            return CssCharProc();
        if (c == '/' && L[I.Run + 1] == '*')
            return CssStartComment();
        if (c == '"' || c == '\'') {
            CssOpenString(4, 4, 5, 6, 7);
            return;
        }
        CssUnquotedUrl();
        if (CssGetRange() == scrAtRule && I.TokenKind == CssValString)
            setState(7);
        return;
    }
    default:
        break;
    }
    if (CssRangeStart())
        return;
    const char c = L[I.Run];
    switch (state) {
    case 0:
        if (c == '"' || c == '\'') {
            CssOpenString(4, 4, 1, 2, 8);
            return;
        }
        if (CssScanIdent()) {
            const int idx = CssSpecialLookup(I.TokenStart, I.Run - I.TokenStart);
            I.TokenId = -1;
            if (idx >= 0 && vmwebcss::SpecialNames[idx] == "url" && L[I.Run] == '(') {
                I.TokenKind = CssVal;
                setState(3);
            } else {
                I.TokenKind = CssValUndef;
                setState(8);
            }
            return;
        }
        break;
    case 7:
        if (c == ')') {
            ++I.Run;
            I.TokenKind = CssSymbol;
            setState(8);
            return;
        }
        break;
    case 8:
    case 9:
        if (c == ';') {
            ++I.Run;
            I.TokenKind = CssSymbol;
            CssSetRange(scrSelector);
            return;
        }
        if (state == 9 && c == ',') {
            ++I.Run;
            I.TokenKind = CssSymbol;
            setState(10);
            return;
        }
        if (state == 8 && CssScanIdent()) {
            I.TokenKind = isMedia() ? CssVal : CssValUndef;
            setState(9);
            return;
        }
        break;
    case 10:
        if (CssScanIdent()) {
            I.TokenKind = isMedia() ? CssVal : CssValUndef;
            setState(9);
            return;
        }
        break;
    default:
        break;
    }
    // After the address, CSS 3's media queries, layer() and supports() are read by the
    // loose prelude ("url(x.css) screen and (orientation: landscape)").
    if (I.Options.CssVersion == scvCss3 && state >= 8) {
        WriteRangeField(2, 8, AtMedia);
        WriteRangeField(4, 4, 1);
        CssAtPrelude();
        return;
    }
    CssRecover();
}

void TVmWebEngine::CssAtMedia()
{
    TVmWebInstance &I = *m_cur;
    if (CssRangeStart())
        return;
    const char c = I.Line[I.Run];
    if (ReadRangeBit(7)) {
        WriteRangeBit(7, false);
        if (c == ',') {
            ++I.Run;
            I.TokenKind = CssSymbol;
            return;
        }
        if (c == '{') {
            ++I.Run;
            I.TokenKind = CssSymbol;
            CssOpenAtBlock();
            CssSetRange(scrSelector);
            return;
        }
    } else if (CssScanIdent()) {
        const int idx = CssSpecialLookup(I.TokenStart, I.Run - I.TokenStart);
        I.TokenId = -1;
        I.TokenKind = (idx >= 0 && (vmwebcss::SpecialFlags[idx] & vmwebcss::SpecialMedia))
                          ? CssVal
                          : CssValUndef;
        WriteRangeBit(7, true);
        return;
    }
    CssRecover();
}

// The prelude of a CSS 3 media query or other block at-rule: words, numbers with
// units, strings and punctuation up to "{" (a block of rule sets) or ";".
void TVmWebEngine::CssAtPrelude()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    const auto one = [&](uint8_t kind) {
        ++I.Run;
        I.TokenKind = kind;
    };
    // A ratio ("aspect-ratio: 16 / 9") or a division in calc(); "/*" is a comment.
    if (L[I.Run] == '/' && L[I.Run + 1] != '*')
        return one(CssSymbol);
    if (CssRangeStart())
        return;
    const char c = L[I.Run];
    switch (c) {
    case '{':
        one(CssSymbol);
        // Nested in a rule, a conditional rule's block holds declarations as the rule's.
        if (ReadRangeBit(5) || CssNestedRules() > 0) {
            const bool feature = ReadRangeBit(6);
            WriteRangeField(11, 0, 0);
            CssSetRange(scrDeclaration);
            if (feature)
                CssSetProp(FeatureProp);
            return;
        }
        CssOpenAtBlock();
        CssSetRange(scrSelector);
        return;
    case ';':
        one(CssSymbol);
        if (CssNestedRules() > 0)
            CssReturnToDeclarations();
        else
            CssSetRange(scrSelector);
        return;
    case '(':
    case ')':
    case ':':
    case ',':
    case '<':
    case '>':
    case '=':
    // calc()'s operators and the selectors of "@supports selector(...)".
    case '*':
    case '#':
    case '!':
    case '%':
    case '[':
    case ']':
    case '&':
    case '|':
    case '~':
    case '^':
    case '$':
        return one(CssSymbol);
    case '"':
    case '\'':
        ++I.Run;
        CssScanString(c, false);
        return;
    case '}':
        return CssRecover();
    default:
        break;
    }
    if (is(c, ccDigit) || (c == '.' && is(L[I.Run + 1], ccDigit))
        || ((c == '-' || c == '+') && is(L[I.Run + 1], ccNumber))) {
        if (!is(c, ccNumber))
            ++I.Run;
        I.NumberMask = 0xF5420000u;
        CssScanValueNumber(true);
        return;
    }
    // The unquoted address of a url() ("@namespace m url( http://... )").
    int j = I.Run - 1;
    while (j >= 0 && static_cast<unsigned char>(L[j]) <= 32 && L[j] != 0)
        --j;
    if (j >= 3 && L[j] == '(' && (L[j - 3] | 0x20) == 'u' && (L[j - 2] | 0x20) == 'r' &&
        (L[j - 1] | 0x20) == 'l' && (j == 3 || !is(L[j - 4], ccIdentPart))) {
        CssUnquotedUrl();
        return;
    }
    if (CssScanIdent()) {
        I.TokenKind = CssVal;
        return;
    }
    // calc()'s "+" and "-", a class selector's ".", where no number or name follows.
    one(c == '+' || c == '-' || c == '.' ? CssSymbol : CssError);
}

void TVmWebEngine::CssAtPage()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    const int state = int(ReadRangeField(2, 6));
    if (state == 1) {
        if (CssScanIdent()) {
            const int idx = CssSpecialLookup(I.TokenStart, I.Run - I.TokenStart);
            I.TokenKind = (idx >= 0 && (vmwebcss::SpecialFlags[idx] & vmwebcss::SpecialPage))
                              ? CssSpecial
                              : CssError;
            WriteRangeField(2, 6, 2);
            return;
        }
        return CssRecover();
    }
    if (CssRangeStart())
        return;
    const char c = L[I.Run];
    if (c == '{') {
        WriteRangeField(11, 0, 0);
        ++I.Run;
        I.TokenKind = CssSymbol;
        CssSetRange(scrDeclaration);
        return;
    }
    if (state == 0 && c == ':' && CssIdentStartAt(I.Run + 1)) {
        ++I.Run;
        I.TokenKind = CssSymbol;
        WriteRangeField(2, 6, 1);
        return;
    }
    CssRecover();
}

void TVmWebEngine::CssAtCharset()
{
    TVmWebInstance &I = *m_cur;
    const char *L = I.Line;
    if (CssContinueString(2, 6, 1, 2, 3))
        return;
    const int state = int(ReadRangeField(2, 6));
    if (CssRangeStart())
        return;
    const char c = L[I.Run];
    if (state == 0 && (c == '"' || c == '\'')) {
        CssOpenString(2, 6, 1, 2, 3);
        return;
    }
    if (state == 3 && c == ';') {
        ++I.Run;
        I.TokenKind = CssSymbol;
        CssSetRange(scrSelector);
        return;
    }
    CssRecover();
}
