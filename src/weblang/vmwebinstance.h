#pragma once

#include "weblang/vmwebtypes.h"

#include <cstdint>
#include <string>

class TVmWebAttribute;
class TVmWebBase;
class TVmWebEngine;
class TVmWebLines;

// A language or range procedure of the engine: a member function, so one table serves
// every scan record; procedures reach the state only through the current instance.
using TVmWebProc = void (TVmWebEngine::*)();

// The scan record of one adapter. The engine works on exactly one of these at a time
// (its current instance); all positions are 0-based byte offsets into the line.
struct TVmWebInstance
{
    int32_t Run = 0;          // next character to scan
    uint32_t Range = 0;       // the range word
    const char *Line = nullptr; // first character of LineText
    std::string LineText;     // the line as scanned: NULs made blanks, NUL-terminated
    int32_t LineNumber = 0;   // 0-based
    int32_t TokenId = -1;     // keyword/tag/attribute/entity index, -1 none; PHP markers < -1
    int32_t TokenStart = 0;
    uint8_t TokenKind = VmWebEol;
    int32_t IdentLen = 0;     // length of the word being looked up
    int32_t UnescapedLen = 0; // CSS identifier length after escapes
    int32_t SymbolId = -1;    // last JavaScript or PHP symbol
    const char *IdentPtr = nullptr; // first character of the word being looked up
    const uint32_t *CaseFold = nullptr; // identity in XML mode, upper-case fold otherwise
    bool DeferredReset = false;
    bool DeferredAtEnd = false;
    bool AtEnd = false;       // the "boundary" flag of the last switch
    TVmWebLanguage CurLanguage = swlML;
    TVmWebLanguage PrevLanguage = swlML;
    TVmWebLanguage DeferredLanguage = swlML;
    bool Switched = false;
    uint8_t BaseLanguage = 0; // 0 markup/plain PHP, 1 CSS, 2 JavaScript, 3 PHP file
    uint32_t NumberMask = 0;  // CSS number classification
    TVmWebProc NextProc = nullptr;
    TVmWebAttribute *DefaultCommentAttri = nullptr;
    TVmWebAttribute *DefaultStringAttri = nullptr;
    TVmWebAttribute *DefaultWhitespaceAttri = nullptr;
    TVmWebOptions Options;
    TVmWebBase *Owner = nullptr;
    int32_t VendorPropId = -1;
    int32_t FullCssPropId = -1;
    bool SmartyMode = false;  // the owner is a Smarty template adapter
    // The text being scanned, when the caller has it: the engine reads the lines above
    // one that starts inside a heredoc to find the heredoc's label again.
    const TVmWebLines *Lines = nullptr;
    // The open heredoc's label as its opener wrote it, for the line HereDocLine; the
    // range word keeps only the label's CRC-8 (HereDocKey: range bits 17..25).
    std::string HereDocLabel;
    int32_t HereDocLine = -1;
    uint32_t HereDocKey = 0;
    const TVmWebLines *HereDocLines = nullptr; // the Lines it was learned with
};
