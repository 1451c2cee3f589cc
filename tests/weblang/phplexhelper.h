#pragma once

// Drives a highlighter adapter over lines and records the PHP-relevant facts of every
// token, for the PHP lexer tests.

#include "weblang/vmwebbase.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace phptest {

struct Token
{
    int line = 0;
    int start = 0;
    int length = 0;
    int kind = 0;
    int id = -1;     // token id (meaningful for PhpKey and PhpFunction)
    int symbol = -1; // symbol id (meaningful for PhpSymbol)
    // The PHP range the token was scanned in; -1 when the line state before it was not
    // a PHP language.
    int phpRangeBefore = -1;
    bool special = false; // shown in a special attribute
    int specialWhich = -1;
    int language = 0; // TVmWebLanguage the token was scanned in
    std::string text;
};

// Splits at "\r\n", "\n" and "\r"; the line breaks are not part of the lines.
std::vector<std::string_view> splitLines(std::string_view text);

// Scans the lines starting from `range` and leaves the range word after the last line
// in it. The adapter must be bound to an engine.
std::vector<Token> lex(TVmWebBase &hl, const std::vector<std::string_view> &lines, uint32_t &range);

// One line of tokens in a compact form: Kind[text], "Php" left off the kind names, the id
// after a PhpKey or PhpFunction, "*" after a token shown in a special attribute; tokens
// separated by blanks, lines by " | ".
std::string dump(const std::vector<Token> &tokens);

// Lexes `text` (lines split as above) from the adapter's reset range and dumps it.
std::string lexDump(TVmWebBase &hl, std::string_view text);

} // namespace phptest
