#pragma once

// TVmWebEngine: the one lexer shared by every web highlighter (markup, CSS, JavaScript,
// PHP). Toolkit-neutral; one engine serves one thread at a time.
//
// How it is used: an adapter (TVmWebBase) owns a TVmWebInstance, makes it current with
// setCurrentInstance(), stores the range word of the line above in it, calls SetLine()
// and then Next() until the token kind is VmWebEol. Every Next() scans exactly one token:
// TokenStart..Run (byte offsets in the UTF-8 line), TokenKind, TokenId. The range word
// after the end-of-line token is the whole state handed to the next line.
//
// Range word: bits 29..31 language (TVmWebLanguage); bits 0..16 markup, CSS or
// JavaScript state (whichever the language is, or PHP was entered from); bits 17..28 PHP
// state. Read and write fields only through ReadRangeBit/WriteRangeBit/ReadRangeField/
// WriteRangeField (and ReadPhpRange/WritePhpRange for the PHP range).
//
// Source split, so each language's lexer lives in files of its own:
//   vmwebengine.h/.cpp     engine core: SetLine, Next, switching, range accessors,
//                          registries, attributes, token-kind table, label CRC-8
//   vmwebengine_ml.cpp     markup lexer (MLNext and its range procedures), markup lookups
//   vmwebmltables.*        tag, attribute and entity tables (entities generated)
//   vmwebkeywordtable.*    the hash-bucket lookup every word table uses
//   vmwebengine_css.inc    CSS member declarations; vmwebcss*.cpp their definitions
//   vmwebengine_js.inc     JavaScript member declarations; vmwebjs*.cpp definitions
//   vmwebengine_php.inc    PHP member declarations; vmwebphp*.cpp definitions
// Each .inc is pasted into the class body below (in a public section) and may declare
// any functions, tables and data members its lexer needs; the engine core calls only:
//   CssMakeMethodTables(), CssNext(), CssQueryPropId()       (CSS)
//   EsMakeMethodTables(),  EsNext()                          (JavaScript)
//   PhpInitTables(), PhpScanNext(), PhpCliInlineNext(),
//   PhpOpenerAt(bool update), PhpOpen(int tagKind), PhpClose(bool rescanInHost) (PHP)
// Inside a lexer procedure the current scan record is m_cur.
// Language switches: SetHighlighterType(language, clearBits, deferred, boundaryToNew).
// CSS and JavaScript leave for markup with SetHighlighterType(swlML, true, false, false)
// followed by Next(), so markup scans "</style" / "</script" within the same call.
// PHP openers are tested with PhpOpenerAt(); PhpOpen()/PhpClose() enter and leave PHP.

#include "weblang/vmwebattribute.h"
#include "weblang/vmwebinstance.h"
#include "weblang/vmwebkeywordtable.h"
#include "weblang/vmwebtypes.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

class TVmWebBase;
class TVmWebEngine;
class TVmWebEngineOptions;

// The four special attributes and which of them are shown for active and inactive
// languages. Its attributes are owned by the engine's attribute list.
class TVmWebEngineSpecialAttributes
{
public:
    explicit TVmWebEngineSpecialAttributes(TVmWebEngine *engine);

    TVmWebSpecialAttriutes Options() const { return m_options; }
    TVmWebSpecialAttriutes InactiveOptions() const { return m_inactiveOptions; }
    void SetOptions(TVmWebSpecialAttriutes v);
    void SetInactiveOptions(TVmWebSpecialAttriutes v);

    // Index 0..3 (swsaPhpVarPrefix .. swsaTagStyle); any other index reads nullptr and
    // writes nothing. Writing copies the colours and style into the indexed attribute.
    TVmWebAttribute *attribute(int index) const;
    void setAttribute(int index, const TVmWebAttribute &value);

private:
    TVmWebEngine *m_engine;
    TVmWebSpecialAttriutes m_options;
    TVmWebSpecialAttriutes m_inactiveOptions;
    TVmWebAttribute *m_attris[4];
};

class TVmWebEngine
{
public:
    TVmWebEngine();
    ~TVmWebEngine();
    TVmWebEngine(const TVmWebEngine &) = delete;
    TVmWebEngine &operator=(const TVmWebEngine &) = delete;

    // --- registries -------------------------------------------------------------------
    // Takes ownership; the list is kept sorted by name (case-blind); a duplicate name
    // throws std::invalid_argument.
    void RegisterAttribute(TVmWebAttribute *attri);
    void RegisterHighlighter(TVmWebBase *adapter);
    void UnregisterHighlighter(TVmWebBase *adapter);
    void SetAttributesOnChange(const std::function<void()> &handler);
    void NotifyHighlighters();

    int attributeCount() const { return int(m_attributes.size()); }
    TVmWebAttribute *attribute(int index) const; // nullptr outside the list
    TVmWebAttribute *attributeByName(std::string_view name) const;
    // The token-kind table; nullptr for kind 52 and kinds outside 0..52.
    TVmWebAttribute *kindAttribute(int kind) const;
    const std::vector<TVmWebBase *> &highlighters() const { return m_highlighters; }
    const std::vector<std::string> &PhpHereDocList() const { return m_phpHereDocList; }
    TVmWebEngineOptions *Options() const { return m_options.get(); }
    TVmWebOptions &optionRecord() { return m_optionRecord; }
    TVmWebEngineSpecialAttributes *SpecialAttri() const { return m_specialAttri.get(); }

    // The pending special attribute of the current token.
    bool hasSpecialAttri() const { return m_specialAttriSet; }
    TVmWebSpecialAttriute pendingSpecialAttri() const { return m_specialAttri_; }

    // --- current instance ---------------------------------------------------------------
    void setCurrentInstance(TVmWebInstance *inst) { m_cur = inst; }
    TVmWebInstance *currentInstance() const { return m_cur; }

    // --- range word of the current instance -----------------------------------------------
    bool ReadRangeBit(int bit) const { return (m_cur->Range >> bit) & 1u; }
    void WriteRangeBit(int bit, bool on)
    {
        if (on)
            m_cur->Range |= (1u << bit);
        else
            m_cur->Range &= ~(1u << bit);
    }
    uint32_t ReadRangeField(int len, int pos) const
    {
        return (m_cur->Range >> pos) & fieldMask(len);
    }
    void WriteRangeField(int len, int pos, uint32_t value)
    {
        const uint32_t m = fieldMask(len) << pos;
        m_cur->Range = (m_cur->Range & ~m) | ((value << pos) & m);
    }
    // Read at every PHP token: kept inline.
    int ReadPhpRange() const { return ReadRangeBit(26) ? 7 : int(ReadRangeField(3, 23)); }
    void WritePhpRange(int range)
    {
        if (range == 7) {
            WriteRangeBit(26, true);
            return;
        }
        WriteRangeBit(26, false);
        WriteRangeField(3, 17, 0);
        WriteRangeField(3, 23, uint32_t(range));
    }

    static uint8_t LabelCrc8(std::string_view text);
    static const uint8_t *const Crc8Table; // 256 entries

    // --- scanning ---------------------------------------------------------------------
    // The line is copied; NULs become blanks, and with highBytesAsLetters every byte above
    // 0x7F becomes "a" once the line's here-document state is settled. Takes the language
    // from the range word.
    void SetLine(std::string_view line, int lineNumber, bool highBytesAsLetters = false);
    void Next()
    {
        m_specialAttriSet = false;
        m_cur->Switched = false;
        (this->*m_cur->NextProc)();
    }
    void SetEolToken() { m_cur->TokenKind = VmWebEol; }
    void CopyTokenText(std::string &text) const;
    std::string_view tokenText() const
    {
        return std::string_view(m_cur->Line + m_cur->TokenStart,
                                size_t(m_cur->Run - m_cur->TokenStart));
    }
    void UseSpecialAttri(TVmWebSpecialAttriute which);
    void SetHighlighterType(TVmWebLanguage language, bool clearBits, bool deferred,
                            bool boundaryToNew);
    void InstallLanguage(bool clearBits);

    // --- case folding ---------------------------------------------------------------------
    static const uint32_t *const UpperFoldTable;    // 256 entries: a..z to A..Z
    static const uint32_t *const IdentityFoldTable; // 256 entries

    // --- markup tables and lookups (vmwebengine_ml.cpp) ----------------------------------------
    int MLTagLookup();                       // 6 or 7; token id and bits 0..7 set
    int MLAttrLookup();                      // 8 or 9; token id set
    int MLEntityLookup(int start, int len);  // entity index or -1; token id set
    // Whether attribute `attr` is defined on tag `tag` in `dialect` (the same test the
    // lexer uses for MLTagKey; code insight asks it too).
    static bool MLAttrAllowed(int attr, int tag, int dialect);
    static bool MLTagIsEmpty(int tag);
    static bool MLTagIsPI(int tag);
    static bool MLTagNotCssSelector(int tag);
    const TVmWebKeywordTable &MLTagTable() const { return m_mlTags; }
    const TVmWebKeywordTable &MLAttrTable() const { return m_mlAttrs; }
    const TVmWebKeywordTable &MLEntityTable() const { return m_mlEntities; }
    void MLNext();
    int MLGetRange() const { return int(ReadRangeField(4, 13)); }
    void MLSetRange(int r) { WriteRangeField(4, 13, uint32_t(r)); }
    int MLGetTag() const { return int(ReadRangeField(8, 0)); }
    void MLSetTag(int t) { WriteRangeField(8, 0, uint32_t(t)); }

    // --- attributes (owned by the attribute list) ----------------------------------------
    TVmWebAttribute *MLWhitespaceAttri, *MLCommentAttri, *MLTextAttri, *MLEscapeAttri,
        *MLSymbolAttri, *MLTagAttri, *MLTagNameAttri, *MLTagNameUndefAttri, *MLTagKeyAttri,
        *MLTagKeyUndefAttri, *MLTagKeyValueAttri, *MLTagKeyValueQuotedAttri, *MLErrorAttri;
    TVmWebAttribute *CssWhitespaceAttri, *CssRulesetWhitespaceAttri, *CssSelectorAttri,
        *CssSelectorUndefAttri, *CssSelectorClassAttri, *CssSelectorIdAttri, *CssSpecialAttri,
        *CssCommentAttri, *CssPropAttri, *CssPropUndefAttri, *CssValAttri, *CssValUndefAttri,
        *CssValStringAttri, *CssValNumberAttri, *CssSymbolAttri, *CssErrorAttri;
    TVmWebAttribute *EsWhitespaceAttri, *EsIdentifierAttri, *EsKeyAttri, *EsCommentAttri,
        *EsStringAttri, *EsNumberAttri, *EsSymbolAttri, *EsErrorAttri;
    TVmWebAttribute *PhpWhitespaceAttri, *PhpCliInlineTextAttri, *PhpIdentifierAttri,
        *PhpKeyAttri, *PhpFunctionAttri, *PhpVariableAttri, *PhpConstAttri, *PhpMethodAttri,
        *PhpStringAttri, *PhpStringSpecialAttri, *PhpCommentAttri, *PhpDocCommentAttri,
        *PhpDocCommentTagAttri, *PhpSymbolAttri, *PhpNumberAttri, *PhpErrorAttri;
    TVmWebAttribute *InactiveAttri;

    // Sets the token-kind table entry of one kind (the CSS lexer swaps kind 13).
    void setKindAttribute(int kind, TVmWebAttribute *attri) { m_kindAttri[kind] = attri; }

private:
    static constexpr uint32_t fieldMask(int len)
    {
        return len >= 32 ? 0xFFFFFFFFu : ((1u << len) - 1u);
    }
    TVmWebAttribute *makeAttri(const char *name, TVmWebColor fg = {}, TVmWebColor bg = {},
                               uint8_t style = 0);
    void ApplyDeferredSwitch();
    [[gnu::noinline, gnu::cold]] void SetOwnLine(std::string_view line, int lineNumber,
                                                 bool highBytesAsLetters);
    void CssInstallWhitespace();

    // Markup lexer.
    void MLMakeMethodTables();
    void MLRangeTextProc();
    void MLRangeCommentProc();
    void MLRangeCommentCloseProc();
    void MLRangeTagProc();
    void MLRangeTagCloseProc();
    void MLRangeDoctypeProc();
    void MLRangeCDATAProc();
    void MLRangeTagKeyProc();
    void MLRangeTagKeyEqProc();
    void MLRangeTagKeyValueProc();
    void MLRangeTagKeyValueQuoted1Proc();
    void MLRangeTagKeyValueQuoted2Proc();
    void MLRangeTagKeyValueQuotedProc(char quote);
    void MLTagEnd();
    bool MLEolCheck()
    {
        if (m_cur->Line[m_cur->Run] != '\0')
            return false;
        SetEolToken();
        return true;
    }
    // Most "<" open a tag: only "<?" and "<%" need the full test.
    bool MLCheckOpener() { return maybeOpener() && PhpOpenerAt(true); }
    bool MLOpenerAhead() { return maybeOpener() && PhpOpenerAt(false); }
    bool maybeOpener() const
    {
        const char *p = m_cur->Line + m_cur->Run;
        return p[0] != '<' || p[1] == '?' || p[1] == '%';
    }
    void MLWhitespaceToken();
    char MLScanTo(uint32_t stops);
    void MLEntity();

    TVmWebInstance *m_cur = nullptr;

    std::vector<TVmWebBase *> m_highlighters;
    std::vector<TVmWebAttribute *> m_attributes; // sorted by name, owned
    TVmWebAttribute *m_kindAttri[VmWebTokenKindCount] = {};
    std::vector<std::string> m_phpHereDocList;
    TVmWebOptions m_optionRecord;
    std::unique_ptr<TVmWebEngineOptions> m_options;
    std::unique_ptr<TVmWebEngineSpecialAttributes> m_specialAttri;
    bool m_specialAttriSet = false;
    TVmWebSpecialAttriute m_specialAttri_ = swsaPhpVarPrefix;

    TVmWebKeywordTable m_mlTags;
    TVmWebKeywordTable m_mlAttrs;
    TVmWebKeywordTable m_mlEntities;
    TVmWebProc m_mlRangeProcs[12] = {};

    friend class TVmWebEngineSpecialAttributes;

public:
#include "weblang/vmwebengine_css.inc"

public:
#include "weblang/vmwebengine_js.inc"

public:
#include "weblang/vmwebengine_php.inc"
};
