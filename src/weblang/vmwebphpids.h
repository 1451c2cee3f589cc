#pragma once

// Ids that PHP tokens carry and that the code parser, completion and the beautifier
// compare with fixed values.

// Token ids of PHP tokens that are not word-table entries (word-table hits carry their
// index, 0..VmWebPhpWordTable::WordCount - 1; any other word -1).
enum VmWebPhpTokenId : int {
    phpIdWord = -1,
    phpIdVarPrefix = -2,   // "$" or "$$"
    phpIdSilence = -3,     // "@" or "@@"
    phpIdOpenPhp = -4,     // the "php" of "<?php"
    phpIdOpenEcho = -5,    // the "=" of "<?="
    phpIdHereDocOpen = -6, // the label after "<<<"
    phpIdHereDocClose = -7,
};

// Symbol ids of PhpSymbol tokens. 0..52 are the classic operators; the later
// operators (53..59) and the attribute opener (60) are single tokens too, so that no
// consumer of the token stream can split one of them into two different operators.
enum VmWebPhpSymbolId : int {
    phpSymQuestion = 0,
    phpSymAmp,
    phpSymAmpAssign,
    phpSymAndAnd,
    phpSymPipe,
    phpSymPipeAssign,
    phpSymOrOr,
    phpSymAssign,
    phpSymEqual,
    phpSymIdentical,
    phpSymDoubleArrow,
    phpSymGreater,
    phpSymGreaterEqual,
    phpSymShiftRight,
    phpSymShiftRightAssign,
    phpSymLess,
    phpSymLessEqual,
    phpSymShiftLeft,
    phpSymShiftLeftAssign,
    phpSymHereDoc,
    phpSymPlus,
    phpSymPlusAssign,
    phpSymIncrement,
    phpSymMinus,
    phpSymMinusAssign,
    phpSymDecrement,
    phpSymArrow,
    phpSymStar,
    phpSymStarAssign,
    phpSymSlash,
    phpSymSlashAssign,
    phpSymPercent,
    phpSymPercentAssign,
    phpSymCaret,
    phpSymCaretAssign,
    phpSymNot,
    phpSymNotEqual,
    phpSymLessGreater,
    phpSymNotIdentical,
    phpSymDot,
    phpSymDotAssign,
    phpSymColon,
    phpSymDoubleColon,
    phpSymLParen,
    phpSymRParen,
    phpSymLBracket,
    phpSymRBracket,
    phpSymLBrace,
    phpSymRBrace,
    phpSymTilde,
    phpSymComma,
    phpSymSemicolon,
    phpSymBackslash,
    phpSymCoalesce = 53,  // "??"
    phpSymCoalesceAssign, // "??="
    phpSymSpaceship,      // "<=>"
    phpSymPower,          // "**"
    phpSymPowerAssign,    // "**="
    phpSymEllipsis,       // "..."
    phpSymNullsafeArrow,  // "?->"
    phpSymAttributeOpen,  // "#["
};
