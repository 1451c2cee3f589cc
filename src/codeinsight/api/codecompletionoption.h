/*
 * Numbers the completion switches from 0 to 28, so that a whole set of them fits in one 32-bit
 * mask.
 */
#pragma once

#include <cstdint>

// The completion switches, one bit each (the default set is DefaultCompletionOptions).
enum TCodeCompletionOption : uint8_t {
    ccoPhpUseBuildinConstants,
    ccoSpaceCancel,
    ccoSelectFullMatch,
    ccoAutoTrigger,
    ccoHtmlTriggerTagOpen,
    ccoHtmlTriggerTagClose,
    ccoHtmlTriggerSpecialEntity,
    ccoHtmlAutoCompleteTags,
    ccoPhpTriggerClassMethod,
    ccoPhpTriggerObjectMethod,
    ccoPhpTriggerVariable,
    ccoPhpRemoveDuplicatedVariables,
    ccoPhpShowFunctionParameters,
    ccoPhpUseKeywords,
    ccoAcceptByTab,
    ccoAcceptOnlyByEnter,
    ccoCloseIfEmpty,
    ccoPhpShowDescInParamHint,
    ccoPhpSortItems,
    ccoSelectFirstIfNoMatch,
    ccoReplaceKeyword,
    ccoPhpAddClosingBraceAtEnd,
    ccoDisablePhpCompletion,
    ccoDisableHtmlCompletion,
    ccoDisableCssCompetion,
    ccoDisableJsCompetion,
    ccoDisablePhpCodeHint,
    ccoDisableJsCodeHint,
    ccoJSAddBraceAfterFunctionCompletion,
};
// Right only while the enumerator named here stays the last one: 28 + 1 = 29.
constexpr int CodeCompletionOptionCount = ccoJSAddBraceAfterFunctionCompletion + 1;
using TCodeCompletionOptions = uint32_t;
// Sets bits 0, 2 to 14, 17, 19, 20 and 28, so ccoSpaceCancel (1) and ccoAcceptOnlyByEnter (15),
// for example, start off. An enumerator put in the middle would shift the meaning of the later
// bits.
constexpr TCodeCompletionOptions DefaultCompletionOptions = 0x101A7FFD;
