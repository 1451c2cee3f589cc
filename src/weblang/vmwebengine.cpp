/*
 * Sets up the shared lexer and drives it line by line: attributes are created and mapped to token
 * kinds, a line is copied into the current instance, and NextProc is pointed at the scan procedure
 * of the active language. SetLine takes that language from the top bits of Range, so an instance
 * must be current and hold the range word of the line above before the call. SetHighlighterType
 * changes language inside a line, at once or at the following Next(), and goes through the same
 * InstallLanguage. One name-sorted list owns the attributes; the named members, the kind table and
 * the special attributes only point into it. Option and attribute changes reach the adapters
 * through NotifyHighlighters.
 */
#include "weblang/vmwebengine.h"

#include "weblang/vmwebbase.h"
#include "weblang/vmwebchartable.h"
#include "weblang/vmweboptions.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Folds ASCII letters only: 'a' (97) becomes 65, while bytes from 128 up map to themselves, so
// UTF-8 sequences stay intact.
constexpr auto kUpperFold = vmWebCharTable<uint32_t>(
    [](unsigned c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; });
constexpr auto kIdentityFold = vmWebCharTable<uint32_t>([](unsigned c) { return c; });

// CRC-8, polynomial 0x07, most significant bit first: entry i is the CRC of byte i.
constexpr auto kCrc8 = vmWebCharTable<uint8_t>([](unsigned i) {
    unsigned crc = i;
    // Entry 1, for example: seven shifts bring the bit to 0x80, and the eighth pushes it out and
    // leaves 0x07.
    for (int b = 0; b < 8; ++b)
        crc = (crc & 0x80) ? ((crc << 1) ^ 0x07) & 0xFF : (crc << 1) & 0xFF;
    return crc;
});

// Case-blind order of the attribute list, as the attribute enumeration shows it.
bool nameLess(const std::string &a, const std::string &b)
{
    // Latin-1 turns each byte into one character, so the order is defined for any bytes a name may
    // hold.
    return QString::compare(QString::fromLatin1(a.data(), qsizetype(a.size())),
                            QString::fromLatin1(b.data(), qsizetype(b.size())),
                            Qt::CaseInsensitive)
           < 0;
}

// Indexed by token kind, so the order must follow the enumeration exactly, with "Eol" last at
// index 52. A new kind needs its name at the same position.
const char *const kKindNames[VmWebTokenKindCount] = {
    "MLWhitespace", "MLText", "MLEscape", "MLComment", "MLSymbol", "MLTag", "MLTagName",
    "MLTagNameUndef", "MLTagKey", "MLTagKeyUndef", "MLTagKeyValue", "MLTagKeyValueQuoted",
    "MLError", "CssWhitespace", "CssSelector", "CssSelectorUndef", "CssSelectorClass",
    "CssSelectorId", "CssSpecial", "CssComment", "CssProp", "CssPropUndef", "CssVal",
    "CssValUndef", "CssValString", "CssValNumber", "CssSymbol", "CssError", "EsWhitespace",
    "EsIdentifier", "EsKey", "EsString", "EsComment", "EsSymbol", "EsNumber", "EsError",
    "PhpWhitespace", "PhpCliInlineText", "PhpIdentifier", "PhpKey", "PhpFunction",
    "PhpVariable", "PhpConst", "PhpString", "PhpStringSpecial", "PhpComment", "PhpMethod",
    "PhpDocComment", "PhpDocCommentTag", "PhpSymbol", "PhpNumber", "PhpError", "Eol",
};

} // namespace

const char *vmWebTokenKindName(int kind)
{
    return (kind >= 0 && kind < VmWebTokenKindCount) ? kKindNames[kind] : "?";
}

const uint32_t *const TVmWebEngine::UpperFoldTable = kUpperFold.data();
const uint32_t *const TVmWebEngine::IdentityFoldTable = kIdentityFold.data();
const uint8_t *const TVmWebEngine::Crc8Table = kCrc8.data();

// --- special attributes ------------------------------------------------------------------

TVmWebEngineSpecialAttributes::TVmWebEngineSpecialAttributes(TVmWebEngine *engine)
    : m_engine(engine)
    , m_options(1u << swsaPhpMarker)
    , m_inactiveOptions(1u << swsaPhpMarker)
{
    m_attris[swsaPhpVarPrefix] = new TVmWebAttribute("Special: Php Variable prefix");
    m_attris[swsaPhpMarker] = new TVmWebAttribute("Special: Php marker");
    m_attris[swsaPhpMarker]->setForeground(TVmWebColor::fromRgb(0x000080));
    m_attris[swsaPhpMarker]->setStyle(TVmWebAttribute::Bold);
    m_attris[swsaTagScript] = new TVmWebAttribute("Special: Script tag");
    m_attris[swsaTagStyle] = new TVmWebAttribute("Special: Style tag");
    // The engine's list takes ownership here; m_attris keeps plain pointers and deletes nothing.
    for (TVmWebAttribute *a : m_attris)
        engine->RegisterAttribute(a);
}

void TVmWebEngineSpecialAttributes::SetOptions(TVmWebSpecialAttriutes v)
{
    m_options = v;
    m_engine->NotifyHighlighters();
}

void TVmWebEngineSpecialAttributes::SetInactiveOptions(TVmWebSpecialAttriutes v)
{
    m_inactiveOptions = v;
    m_engine->NotifyHighlighters();
}

TVmWebAttribute *TVmWebEngineSpecialAttributes::attribute(int index) const
{
    return (index >= 0 && index < 4) ? m_attris[index] : nullptr;
}

// Copies into the existing object instead of replacing it, so pointers held elsewhere stay valid
// and the name, which fixes its place in the sorted list, is untouched.
void TVmWebEngineSpecialAttributes::setAttribute(int index, const TVmWebAttribute &value)
{
    if (index < 0 || index >= 4)
        return;
    m_attris[index]->setForeground(value.foreground());
    m_attris[index]->setBackground(value.background());
    m_attris[index]->setStyle(value.style());
}

// --- engine ----------------------------------------------------------------------------

TVmWebAttribute *TVmWebEngine::makeAttri(const char *name, TVmWebColor fg, TVmWebColor bg,
                                         uint8_t style)
{
    // No cleanup is needed when the name is a duplicate: RegisterAttribute deletes the object
    // before it throws.
    auto *a = new TVmWebAttribute(name);
    a->setForeground(fg);
    a->setBackground(bg);
    a->setStyle(style);
    RegisterAttribute(a);
    return a;
}

// Runs in numbered steps whose order matters at the end: the change handler is attached last,
// after the special attributes have joined the list, so that it covers them all and the colour
// settings made here do not trigger it.
TVmWebEngine::TVmWebEngine()
{
    using C = TVmWebColor;
    constexpr uint8_t B = TVmWebAttribute::Bold;
    constexpr uint8_t I = TVmWebAttribute::Italic;
    constexpr uint8_t U = TVmWebAttribute::Underline;
    auto rgb = [](uint32_t v) { return C::fromRgb(v); };

    // 1. Options over the engine's own record.
    m_options = std::make_unique<TVmWebEngineOptions>(&m_optionRecord);
    m_options->OnChange = [this] { NotifyHighlighters(); };

    // 2. The here-document labels, sorted case-sensitively.
    m_phpHereDocList = {"EOF", "eof", "EOT", "eot", "EOL", "eol", "EOD", "eod", "HTML", "html",
                        "CONTENT", "content", "HEREDOC", "heredoc", "OUT", "out", "STRING",
                        "string"};
    // Byte order puts capitals first, so "CONTENT" gets index 0 and "string" index 17.
    std::sort(m_phpHereDocList.begin(), m_phpHereDocList.end());

    // 3, 4. Markup.
    MLMakeMethodTables();
    MLWhitespaceAttri = makeAttri("ML: Whitespace");
    MLCommentAttri = makeAttri("ML: Comment", rgb(0xA0A0A4));
    MLTextAttri = makeAttri("ML: Text");
    MLEscapeAttri = makeAttri("ML: Escaped amps", rgb(0x008080));
    MLSymbolAttri = makeAttri("ML: Symbol", rgb(0x000000));
    MLTagAttri = makeAttri("ML: Tag", rgb(0x000080));
    MLTagNameAttri = makeAttri("ML: Tag name", rgb(0x0000FF));
    MLTagNameUndefAttri = makeAttri("ML: Undefined tag name", rgb(0x0000FF), {}, U);
    MLTagKeyAttri = makeAttri("ML: Key", rgb(0xFF0000));
    MLTagKeyUndefAttri = makeAttri("ML: Undefined key", rgb(0xFF0000), {}, U);
    MLTagKeyValueAttri = makeAttri("ML: Value", rgb(0xFF00FF));
    MLTagKeyValueQuotedAttri = makeAttri("ML: Quoted value", rgb(0xFF00FF));
    MLErrorAttri = makeAttri("ML: Error", rgb(0xFF0000), {}, B | U);
    // Listed in token-kind order, not in the order of creation above: the comment attribute is
    // made second but stands fourth. A swapped entry would colour the wrong kind without any
    // error.
    TVmWebAttribute *ml[] = {MLWhitespaceAttri, MLTextAttri, MLEscapeAttri, MLCommentAttri,
                             MLSymbolAttri, MLTagAttri, MLTagNameAttri, MLTagNameUndefAttri,
                             MLTagKeyAttri, MLTagKeyUndefAttri, MLTagKeyValueAttri,
                             MLTagKeyValueQuotedAttri, MLErrorAttri};
    std::copy(std::begin(ml), std::end(ml), m_kindAttri + MLWhitespace);

    // 5. CSS.
    CssMakeMethodTables();
    CssWhitespaceAttri = makeAttri("Css: Whitespace", {}, rgb(0xFFFFF0));
    CssRulesetWhitespaceAttri = makeAttri("Css: Ruleset whitespace", {},
                                          C{C::SystemTooltipBase, 0});
    CssSelectorAttri = makeAttri("Css: Selector", rgb(0x0000FF), {}, B);
    CssSelectorUndefAttri = makeAttri("Css: Undefined selector", rgb(0x0000FF), {}, B | U);
    CssSelectorClassAttri = makeAttri("Css: Class selector", rgb(0x0080C0), {}, B);
    CssSelectorIdAttri = makeAttri("Css: Id selector", rgb(0x008000), {}, B);
    CssSpecialAttri = makeAttri("Css: Special", rgb(0x000080));
    CssCommentAttri = makeAttri("Css: Comment", rgb(0xA0A0A4), {}, I);
    CssPropAttri = makeAttri("Css: Property", rgb(0x0000FF));
    CssPropUndefAttri = makeAttri("Css: Undefined property", rgb(0x0000FF), {}, U);
    CssValAttri = makeAttri("Css: Value", rgb(0xFF0000));
    CssValUndefAttri = makeAttri("Css: Undefined value", rgb(0xFF0000), {}, U);
    CssValStringAttri = makeAttri("Css: String value", rgb(0xFF00FF));
    CssValNumberAttri = makeAttri("Css: Number value", rgb(0x008000));
    CssSymbolAttri = makeAttri("Css: Symbol", rgb(0x000000));
    CssErrorAttri = makeAttri("Css: Error", rgb(0xFF0000), {}, B | U);
    // CssRulesetWhitespaceAttri is left out because it has no kind of its own:
    // CssInstallWhitespace puts it in the CssWhitespace slot when the state calls for it.
    TVmWebAttribute *css[] = {CssWhitespaceAttri, CssSelectorAttri, CssSelectorUndefAttri,
                              CssSelectorClassAttri, CssSelectorIdAttri, CssSpecialAttri,
                              CssCommentAttri, CssPropAttri, CssPropUndefAttri, CssValAttri,
                              CssValUndefAttri, CssValStringAttri, CssValNumberAttri,
                              CssSymbolAttri, CssErrorAttri};
    std::copy(std::begin(css), std::end(css), m_kindAttri + CssWhitespace);

    // 6. JavaScript.
    EsMakeMethodTables();
    EsWhitespaceAttri = makeAttri("Es: Whitespace", {}, rgb(0xF0F0FF));
    EsIdentifierAttri = makeAttri("Es: Identifier", rgb(0x0000FF));
    EsKeyAttri = makeAttri("Es: Key", {}, {}, B);
    EsCommentAttri = makeAttri("Es: Comment", rgb(0x008000));
    EsStringAttri = makeAttri("Es: String", rgb(0xFF0000));
    EsNumberAttri = makeAttri("Es: Number", rgb(0xFF00FF));
    EsSymbolAttri = makeAttri("Es: Symbol");
    EsErrorAttri = makeAttri("Es: Error", rgb(0xFF0000), {}, B | U);
    // Here too kind order rules: strings come before comments, the reverse of their creation.
    TVmWebAttribute *es[] = {EsWhitespaceAttri, EsIdentifierAttri, EsKeyAttri, EsStringAttri,
                             EsCommentAttri, EsSymbolAttri, EsNumberAttri, EsErrorAttri};
    std::copy(std::begin(es), std::end(es), m_kindAttri + EsWhitespace);

    // 7. PHP.
    PhpInitTables();
    PhpWhitespaceAttri = makeAttri("PHP: Whitespace", {}, rgb(0xF5F5F5));
    PhpCliInlineTextAttri = makeAttri("PHP: Inline text");
    PhpIdentifierAttri = makeAttri("PHP: Identifier", rgb(0x800000));
    PhpKeyAttri = makeAttri("PHP: Keyword", rgb(0x0000FF));
    PhpFunctionAttri = makeAttri("PHP: Function", rgb(0xFF0000));
    PhpVariableAttri = makeAttri("PHP: Variable", rgb(0x008080));
    PhpConstAttri = makeAttri("PHP: Constant", rgb(0xFF8000));
    PhpMethodAttri = makeAttri("PHP: Method", rgb(0x0080FF));
    PhpStringAttri = makeAttri("PHP: String", rgb(0xFF00FF));
    PhpStringSpecialAttri = makeAttri("PHP: String special", rgb(0xFF00FF), rgb(0xEAEAEA));
    PhpCommentAttri = makeAttri("PHP: Comment", rgb(0x008000), {}, I);
    PhpDocCommentAttri = makeAttri("PHP: DocComment", rgb(0x008000), {}, B | I);
    PhpDocCommentTagAttri = makeAttri("PHP: DocComment Tag", rgb(0x0000FF), {}, B | I);
    PhpSymbolAttri = makeAttri("PHP: Symbol");
    PhpNumberAttri = makeAttri("PHP: Number", rgb(0x800080));
    PhpErrorAttri = makeAttri("PHP: Error", rgb(0xFF0000), {}, B | U);
    // The method attribute follows the comment attribute here, as PhpMethod does among the kinds,
    // although it is created before the strings.
    TVmWebAttribute *php[] = {PhpWhitespaceAttri, PhpCliInlineTextAttri, PhpIdentifierAttri,
                              PhpKeyAttri, PhpFunctionAttri, PhpVariableAttri, PhpConstAttri,
                              PhpStringAttri, PhpStringSpecialAttri, PhpCommentAttri,
                              PhpMethodAttri, PhpDocCommentAttri, PhpDocCommentTagAttri,
                              PhpSymbolAttri, PhpNumberAttri, PhpErrorAttri};
    std::copy(std::begin(php), std::end(php), m_kindAttri + PhpWhitespace);

    // 8. The rest.
    InactiveAttri = makeAttri("Global: Inactive", C{C::SystemInactiveCaptionText, 0});
    // The end of line has no text to colour, so callers of kindAttribute() must expect nullptr for
    // this kind.
    m_kindAttri[VmWebEol] = nullptr;
    m_specialAttri = std::make_unique<TVmWebEngineSpecialAttributes>(this);

    // 9.
    SetAttributesOnChange([this] { NotifyHighlighters(); });
}

TVmWebEngine::~TVmWebEngine()
{
    // Goes first because it holds plain pointers to the engine and to attributes deleted below.
    m_specialAttri.reset();
    // Each SetEngine(nullptr) has to take its adapter off the list, since the loop ends only when
    // the list is empty. The attributes still exist while the adapters detach.
    while (!m_highlighters.empty())
        m_highlighters.back()->SetEngine(nullptr); // unregisters itself
    for (auto it = m_attributes.rbegin(); it != m_attributes.rend(); ++it)
        delete *it;
    m_attributes.clear();
}

// Ownership passes on entry, even when the call fails: a rejected attribute is deleted before the
// exception, so the caller must not touch it again.
void TVmWebEngine::RegisterAttribute(TVmWebAttribute *attri)
{
    auto pos = std::lower_bound(m_attributes.begin(), m_attributes.end(), attri,
                                [](const TVmWebAttribute *a, const TVmWebAttribute *b) {
                                    return nameLess(a->name(), b->name());
                                });
    // lower_bound gives the first entry that is not less than the new one; if the new one is not
    // less than that entry either, the names are equal. "css: value" therefore collides with "Css:
    // Value".
    if (pos != m_attributes.end() && !nameLess(attri->name(), (*pos)->name())) {
        delete attri;
        throw std::invalid_argument("duplicate attribute name");
    }
    m_attributes.insert(pos, attri);
}

void TVmWebEngine::RegisterHighlighter(TVmWebBase *adapter)
{
    // Registering twice keeps one entry, so an adapter is notified once per change.
    if (std::find(m_highlighters.begin(), m_highlighters.end(), adapter)
        == m_highlighters.end())
        m_highlighters.push_back(adapter);
}

void TVmWebEngine::UnregisterHighlighter(TVmWebBase *adapter)
{
    m_highlighters.erase(std::remove(m_highlighters.begin(), m_highlighters.end(), adapter),
                         m_highlighters.end());
}

// Reaches only the attributes in the list at the time of the call; one registered later gets no
// handler from here.
void TVmWebEngine::SetAttributesOnChange(const std::function<void()> &handler)
{
    for (auto it = m_attributes.rbegin(); it != m_attributes.rend(); ++it) {
        (*it)->setOnChange(handler);
        (*it)->saveDefaults();
    }
}

void TVmWebEngine::NotifyHighlighters()
{
    // A copy: an adapter's handler may register or drop adapters.
    const std::vector<TVmWebBase *> list = m_highlighters;
    // An adapter dropped by an earlier handler in this round is still called, so it must stay
    // alive until the loop ends.
    for (TVmWebBase *h : list)
        h->UpdateOptions();
}

TVmWebAttribute *TVmWebEngine::attribute(int index) const
{
    return (index >= 0 && index < int(m_attributes.size())) ? m_attributes[index] : nullptr;
}

// Compares exactly, unlike the case-blind order of the list: "ml: tag" does not find "ML: Tag".
TVmWebAttribute *TVmWebEngine::attributeByName(std::string_view name) const
{
    for (TVmWebAttribute *a : m_attributes) {
        if (a->name() == name)
            return a;
    }
    return nullptr;
}

TVmWebAttribute *TVmWebEngine::kindAttribute(int kind) const
{
    return (kind >= 0 && kind < VmWebTokenKindCount) ? m_kindAttri[kind] : nullptr;
}

// Starts from the length, modulo 256, and then runs each byte through the table. For "A" the start
// is 1, 1 ^ 0x41 is 0x40, and entry 0x40 gives 0xC7; empty text gives 0. With only 256 results,
// different labels can share one.
uint8_t TVmWebEngine::LabelCrc8(std::string_view text)
{
    uint8_t v = uint8_t(text.size() & 0xFF);
    for (unsigned char b : text)
        v = Crc8Table[v ^ b];
    return v;
}

namespace {

// The lexers take a NUL as the end of the line, so one inside the text would cut the scan short.
// Blanks keep the length and all offsets.
[[gnu::noinline, gnu::cold]] void blankNuls(char *text, size_t n)
{
    std::replace(text, text + n, '\0', ' ');
}

// Replaces byte for byte, so a two-byte UTF-8 character becomes "aa" and token offsets still fit
// the original line.
[[gnu::noinline]] void highBytesToLetters(char *text, size_t n)
{
    for (size_t i = 0; i < n; ++i) // without a branch, so it runs many bytes at a time
        text[i] = (static_cast<unsigned char>(text[i]) & 0x80) ? 'a' : text[i];
}

} // namespace

// Copies the text, resets the scan position and picks the language from Range, which is otherwise
// left as the line above handed it over. Nothing is scanned until Next().
void TVmWebEngine::SetLine(std::string_view line, int lineNumber, bool highBytesAsLetters)
{
    TVmWebInstance &I = *m_cur;
    const size_t n = line.size();
    const char *from = line.data();
    // One unsigned comparison tests both ends of the buffer: a pointer below its start wraps round
    // to a huge value and fails as well. With a buffer at 1000 and a capacity of 64, 1010 gives 10
    // and matches, while 990 does not. Such a source would be overwritten or moved while it is
    // being copied.
    if (static_cast<size_t>(reinterpret_cast<uintptr_t>(from)
                            - reinterpret_cast<uintptr_t>(I.LineText.data()))
            < I.LineText.capacity()
        && n > 0) {
        // Its own line again, or a part of it: copied through a string of its own first.
        SetOwnLine(line, lineNumber, highBytesAsLetters);
        return;
    }
    // Most lines hold neither NULs nor bytes above ASCII: the copy notes both as it goes, 16,
    // 8 or 4 bytes at a time, the line's end again in part, and spares such lines the
    // passes that change bytes.
    char *to = I.LineText.prepare(n);
    constexpr uint64_t Ones = 0x0101010101010101u;
    constexpr uint64_t Highs = 0x8080808080808080u;
    uint64_t bits = 0;
    uint64_t zeros = 0; // with Highs, some byte was NUL when not 0
    // Copies one word at any alignment and notes its bytes. The type parameter lets 4-byte words
    // use the low half of the same masks.
    auto word = [&]<typename W>(W, size_t at) {
        W w;
        std::memcpy(&w, from + at, sizeof w);
        std::memcpy(to + at, &w, sizeof w);
        bits |= w;
        // Leaves a high bit set exactly when the word holds a zero byte. For 0x41004241 the
        // difference is 0x3FFF4140; combined with the inverted word it is 0x3EFF0100, and Highs
        // keeps 0x00800000. A borrow can mark a further byte, but only above a real zero, so the
        // yes-or-no answer holds.
        zeros |= uint64_t(W(w - W(Ones)) & W(~w));
    };
    if (n >= 16) {
#ifdef __SSE2__
        __m128i anyBits = _mm_setzero_si128();
        __m128i anyNul = _mm_setzero_si128();
        auto block = [&](size_t at) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + at));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + at), b);
            anyBits = _mm_or_si128(anyBits, b);
            anyNul = _mm_or_si128(anyNul, _mm_cmpeq_epi8(b, _mm_setzero_si128()));
        };
        size_t i = 0;
        for (; i + 16 <= n; i += 16)
            block(i);
        // With 20 bytes the loop copies 0..15 and this block copies 4..19, so nothing past the end
        // of the line is read.
        if (i < n)
            block(n - 16); // the last 16 bytes again: both notes only grow
        // Brings both notes to the form the word path leaves, so the tests against Highs below
        // serve either build.
        bits = _mm_movemask_epi8(anyBits) ? Highs : 0;
        zeros = _mm_movemask_epi8(anyNul) ? Highs : 0;
#else
        size_t i = 0;
        for (; i + 8 <= n; i += 8)
            word(uint64_t(), i);
        // With 21 bytes the loop copies words at 0 and 8, and this one starts at 13.
        if (i < n)
            word(uint64_t(), n - 8);
#endif
    } else if (n >= 8) {
        // Two overlapping words cover 8 to 15 bytes: for 11 they start at 0 and 3.
        word(uint64_t(), 0);
        word(uint64_t(), n - 8);
    } else if (n >= 4) {
        // The same with 4-byte words for 4 to 7 bytes: for 5 they start at 0 and 1.
        word(uint32_t(), 0);
        word(uint32_t(), n - 4);
    } else {
        // Up to three bytes; an empty line copies nothing and leaves both notes at 0.
        for (size_t i = 0; i < n; ++i) {
            const auto b = static_cast<unsigned char>(from[i]);
            to[i] = char(b);
            bits |= b;
            // 0x80 is the lowest bit of Highs, so the test below sees a NUL found here too.
            zeros |= b == 0 ? 0x80u : 0u;
        }
    }
    // Must come before anything reads the line, the here-document test included.
    if (zeros & Highs)
        blankNuls(to, n);
    I.Line = to;
    I.Run = 0;
    I.TokenStart = 0;
    I.LineNumber = lineNumber;
    // The language fills the top three bits, so the shift alone isolates it.
    auto language = TVmWebLanguage(I.Range >> vmweb::LanguageShift);
    if (language > swlPhpEs) // never written by the lexers; read as markup
        language = swlML;
    I.CurLanguage = language;
    I.PrevLanguage = language;
    I.Switched = false;
    I.VendorPropId = -1;
    // Relies on the PHP languages being numbered after all the others. The settings must stay the
    // same as in the default case of InstallLanguage.
    if (language >= swlPhpML) {
        // InstallLanguage(false) for PHP, the language of nearly every line the code
        // parser reads.
        I.NextProc = &TVmWebEngine::PhpScanNext;
        I.DefaultCommentAttri = PhpCommentAttri;
        I.DefaultStringAttri = PhpStringAttri;
        I.DefaultWhitespaceAttri = PhpWhitespaceAttri;
        // PHP range 7 marks a here-document carried over from the line above, which has to be
        // looked at before the first token is scanned.
        if (ReadPhpRange() == 7)
            PhpHereDocLineStart();
    } else {
        // The state bits are kept, because they continue the line above.
        InstallLanguage(false);
    }
    // After the here-document test, which reads the label's own bytes.
    if (highBytesAsLetters && (bits & Highs))
        highBytesToLetters(to, n);
}

// The second call cannot come back here, since the copy lies outside the instance's buffer. The
// copy may die on return because SetLine keeps no pointer to its argument.
void TVmWebEngine::SetOwnLine(std::string_view line, int lineNumber, bool highBytesAsLetters)
{
    const std::string copy(line);
    SetLine(copy, lineNumber, highBytesAsLetters);
}

void TVmWebEngine::CopyTokenText(std::string &text) const
{
    text.assign(tokenText());
}

void TVmWebEngine::UseSpecialAttri(TVmWebSpecialAttriute which)
{
    // Holds for the current token only: the following Next() clears the flag before it scans.
    m_specialAttriSet = true;
    m_specialAttri_ = which;
}

void TVmWebEngine::SetHighlighterType(TVmWebLanguage language, bool clearBits, bool deferred,
                                      bool boundaryToNew)
{
    TVmWebInstance &I = *m_cur;
    // A deferred switch only records its arguments and redirects NextProc, so the token being
    // scanned still ends in the old language, and CurLanguage and Range stay unchanged until the
    // next call.
    if (deferred) {
        I.DeferredLanguage = language;
        I.DeferredReset = clearBits;
        I.DeferredAtEnd = boundaryToNew;
        I.NextProc = &TVmWebEngine::ApplyDeferredSwitch;
        return;
    }
    I.AtEnd = boundaryToNew;
    I.Switched = true;
    I.PrevLanguage = I.CurLanguage;
    I.CurLanguage = language;
    // Stored in the range word as well, so the next line starts in the new language. CurLanguage
    // is set first because InstallLanguage chooses by it.
    WriteRangeField(3, vmweb::LanguageShift, language);
    InstallLanguage(clearBits);
}

void TVmWebEngine::ApplyDeferredSwitch()
{
    TVmWebInstance &I = *m_cur;
    // Must precede Next(): it replaces NextProc, which still points at this procedure and would
    // otherwise call it again without end.
    SetHighlighterType(I.DeferredLanguage, I.DeferredReset, false, I.DeferredAtEnd);
    const int run = I.Run;
    Next();
    // The new lexer may use its first call to change state without consuming a byte. A second scan
    // then gives the caller a real token, except at the end of the line, which is a valid result
    // with no text.
    if (I.Run == run && I.TokenKind != VmWebEol)
        Next();
    // Next() cleared the flag, so it is set again for the caller to see the switch.
    I.Switched = true;
}

// CSS ranges 4 to 12 with bit 12 clear use the ruleset attribute: range 5 does, but not with bit
// 12 set, and neither does range 3. The kind table belongs to the engine, not to the instance, so
// the slot has to be set again whenever CSS is installed for a line.
void TVmWebEngine::CssInstallWhitespace()
{
    const uint32_t r = ReadRangeField(4, 13);
    TVmWebAttribute *ws = (r >= 4 && r <= 12 && !ReadRangeBit(12)) ? CssRulesetWhitespaceAttri
                                                                   : CssWhitespaceAttri;
    m_cur->DefaultWhitespaceAttri = ws;
    m_kindAttri[CssWhitespace] = ws;
}

// Sets the scan procedure and default attributes for CurLanguage. clearBits wipes only the state
// of the side being entered: markup, CSS and JavaScript clear the host bits, PHP clears its own,
// so the host state survives a stretch of PHP and can be resumed after it.
void TVmWebEngine::InstallLanguage(bool clearBits)
{
    TVmWebInstance &I = *m_cur;
    switch (I.CurLanguage) {
    case swlML:
        if (clearBits)
            I.Range &= ~vmweb::HostBitsMask;
        // With this base language, text outside PHP is not scanned as markup, and all three
        // defaults share the inline text attribute.
        if (I.BaseLanguage == 3) {
            I.NextProc = &TVmWebEngine::PhpCliInlineNext;
            I.DefaultCommentAttri = PhpCliInlineTextAttri;
            I.DefaultStringAttri = PhpCliInlineTextAttri;
            I.DefaultWhitespaceAttri = PhpCliInlineTextAttri;
        } else {
            I.NextProc = &TVmWebEngine::MLNext;
            I.DefaultCommentAttri = MLCommentAttri;
            I.DefaultStringAttri = MLTagKeyValueQuotedAttri;
            I.DefaultWhitespaceAttri = MLWhitespaceAttri;
        }
        break;
    case swlCss:
        if (clearBits)
            I.Range &= ~vmweb::HostBitsMask;
        I.NextProc = &TVmWebEngine::CssNext;
        I.DefaultCommentAttri = CssCommentAttri;
        I.DefaultStringAttri = CssValStringAttri;
        // Has to follow the clearing above, since it chooses the attribute from the host bits.
        CssInstallWhitespace();
        break;
    case swlEs:
        if (clearBits)
            I.Range &= ~vmweb::HostBitsMask;
        I.NextProc = &TVmWebEngine::EsNext;
        I.DefaultCommentAttri = EsCommentAttri;
        I.DefaultStringAttri = EsStringAttri;
        I.DefaultWhitespaceAttri = EsWhitespaceAttri;
        break;
    // Takes in all PHP languages, whichever host they were entered from; the lexer is the same for
    // each.
    default:
        if (clearBits)
            I.Range &= ~vmweb::PhpBitsMask;
        I.NextProc = &TVmWebEngine::PhpScanNext;
        I.DefaultCommentAttri = PhpCommentAttri;
        I.DefaultStringAttri = PhpStringAttri;
        I.DefaultWhitespaceAttri = PhpWhitespaceAttri;
        break;
    }
}
