#pragma once

// Value types shared by the web lexer engine, its lexers and its adapters.

#include <cstdint>
#include <string>

// Scanning language; stored in bits 29..31 of the range word.
enum TVmWebLanguage : uint8_t {
    swlML = 0,     // markup (HTML, XHTML, HTML5, WML, XSLT, XML, Smarty templates)
    swlCss = 1,
    swlEs = 2,     // JavaScript
    swlPhpML = 3,  // PHP entered from markup (also plain PHP files)
    swlPhpCss = 4, // PHP entered from CSS
    swlPhpEs = 5,  // PHP entered from JavaScript
};

// One bit per TVmWebLanguage value.
using TVmWebLanguages = uint8_t;
constexpr TVmWebLanguages swlAllLanguages = 63;
constexpr TVmWebLanguages vmWebLanguageBit(TVmWebLanguage l) { return TVmWebLanguages(1u << l); }

// Token kinds 0..52; kind 52 is the end of the line.
enum TVmWebTokenKind : uint8_t {
    MLWhitespace = 0, MLText, MLEscape, MLComment, MLSymbol, MLTag, MLTagName, MLTagNameUndef,
    MLTagKey, MLTagKeyUndef, MLTagKeyValue, MLTagKeyValueQuoted, MLError,
    CssWhitespace = 13, CssSelector, CssSelectorUndef, CssSelectorClass, CssSelectorId,
    CssSpecial, CssComment, CssProp, CssPropUndef, CssVal, CssValUndef, CssValString,
    CssValNumber, CssSymbol, CssError,
    EsWhitespace = 28, EsIdentifier, EsKey, EsString, EsComment, EsSymbol, EsNumber, EsError,
    PhpWhitespace = 36, PhpCliInlineText, PhpIdentifier, PhpKey, PhpFunction, PhpVariable,
    PhpConst, PhpString, PhpStringSpecial, PhpComment, PhpMethod, PhpDocComment,
    PhpDocCommentTag, PhpSymbol, PhpNumber, PhpError,
    VmWebEol = 52,
};
constexpr int VmWebTokenKindCount = 53;

// Name of a token kind ("MLWhitespace" .. "PhpError", "Eol"), for dumps and tests.
const char *vmWebTokenKindName(int kind);

enum TVmWebHtmlVersion : uint8_t {
    shvHtml401Strict, shvHtml401Transitional, shvHtml401Frameset, shvHtml5,
    shvXHtml10Strict, shvXHtml10Transitional, shvXHtml10Frameset,
};
enum TVmWebWmlVersion : uint8_t { swvWml11, swvWml12, swvWml13 };
enum TVmWebXsltVersion : uint8_t { swvXslt10, swvXslt20 };
enum TVmWebCssVersion : uint8_t { scvCss1, scvCss21, scvCss3 };
// spvPhp8: the vocabulary and lexical forms of PHP 5.3 to 8.3.
enum TVmWebPhpVersion : uint8_t { spvPhp4, spvPhp5, spvPhp8 };

// Markup dialects on one scale: 0..6 HtmlVersion, 7..9 WML, 10..11 XSLT, 12 XML.
using TVmWebMLVersion = uint8_t;
enum : uint8_t {
    smlHtml401Strict = 0, smlHtml401Transitional, smlHtml401Frameset, smlHtml5,
    smlXHtml10Strict, smlXHtml10Transitional, smlXHtml10Frameset,
    smlWml11, smlWml12, smlWml13, smlXslt10, smlXslt20, smlXml,
};
constexpr int VmWebDialectCount = 13;

enum TVmWebSpecialAttriute : uint8_t {
    swsaPhpVarPrefix = 0, swsaPhpMarker, swsaTagScript, swsaTagStyle,
};
using TVmWebSpecialAttriutes = uint8_t; // one bit per TVmWebSpecialAttriute

// The option record: one per adapter (inside its scan record) and one in the engine.
struct TVmWebOptions
{
    TVmWebMLVersion MLVersion = 0;
    TVmWebHtmlVersion HtmlVersion = shvXHtml10Transitional;
    bool Html5XmlMode = true;
    TVmWebWmlVersion WmlVersion = swvWml13;
    TVmWebXsltVersion XsltVersion = swvXslt20;
    TVmWebCssVersion CssVersion = scvCss21;
    TVmWebPhpVersion PhpVersion = spvPhp8;
    bool PhpShortOpenTag = true;
    bool PhpAspTags = false;
    bool AllowASPTags = true;
    bool XmlMode = true;
    bool PhpEmbeded = false;
    bool CssEmbeded = false;
    bool EsEmbeded = false;
    std::string SmartyLDelim;
    std::string SmartyRDelim;
};

// Range-word layout shared by every lexer of the engine.
namespace vmweb {
constexpr uint32_t LanguageShift = 29;
constexpr uint32_t HostBitsMask = 0x0001FFFFu; // bits 0..16: markup, CSS or JavaScript
constexpr uint32_t PhpBitsMask = 0x1FFE0000u;  // bits 17..28: PHP
// CSS inside a markup style="..." value: bit 27 marks it, bit 28 says the value is
// double-quoted. Both survive PHP blocks inside the value (PHP's own state ends at bit
// 26). CSS needs all of bits 0..20, so the tag being scanned is not kept: markup goes on
// after the value as in an unknown tag (later attributes are not judged).
constexpr int StyleAttrBit = 27;
constexpr int StyleAttrDQuoteBit = 28;
// Markup: the attribute name just scanned is "style" (ranges 8 and 9 only).
constexpr int MLStyleAttrNameBit = 10;
constexpr uint32_t ResetRangeCss = 0x20000000u;
constexpr uint32_t ResetRangeEs = 0x40000000u;
constexpr uint32_t ResetRangePhpPlain = 0x60800000u;
} // namespace vmweb
