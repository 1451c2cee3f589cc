/*
 * Turns source text into tokens and tokens into one comparable string. The range word links the
 * lines: each line starts from the state the previous one ended in, so lines must be scanned in
 * order. The split lines are views into the caller's text, which has to outlive them, while tokens
 * own a copy of theirs.
 */
#include "phplexhelper.h"

#include "weblang/vmwebengine.h"

namespace phptest {

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    // The rest is added even when empty: "" gives one empty line, and "a\n" gives "a" and "".
    lines.push_back(text.substr(start));
    return lines;
}

std::vector<Token> lex(TVmWebBase &hl, const std::vector<std::string_view> &lines, uint32_t &range)
{
    std::vector<Token> tokens;
    TVmWebEngine *engine = hl.Engine();
    for (size_t n = 0; n < lines.size(); ++n) {
        // SetLine scans the first token already, as the editor expects.
        hl.SetRange(range);
        uint32_t before = range;
        // The range is read before Next moves on, so it is the state after the current token and
        // thus before the following one.
        for (hl.SetLine(lines[n], int(n)); !hl.GetEol(); before = hl.GetRange(), hl.Next()) {
            Token t;
            t.line = int(n);
            t.start = hl.GetTokenPos();
            t.length = hl.GetTokenLen();
            t.kind = hl.GetTokenKind();
            t.id = hl.instance().TokenId;
            t.symbol = hl.instance().SymbolId;
            // The top three bits must be at least 3. Then bit 26 means 7, otherwise bits 23 to 25
            // hold the value: 0x61000000 gives 2, 0x65000000 gives 7.
            if ((before >> 29) >= 3)
                t.phpRangeBefore = (before >> 26) & 1 ? 7 : int((before >> 23) & 7);
            t.language = hl.GetActiveLanguage();
            t.special = engine->hasSpecialAttri();
            if (t.special)
                t.specialWhich = engine->pendingSpecialAttri();
            t.text = std::string(lines[n].substr(size_t(t.start), size_t(t.length)));
            tokens.push_back(std::move(t));
        }
        range = hl.GetRange();
    }
    return tokens;
}

std::string dump(const std::vector<Token> &tokens)
{
    std::string out;
    int line = tokens.empty() ? 0 : tokens.front().line;
    for (const Token &t : tokens) {
        if (!out.empty())
            out += t.line != line ? " | " : " ";
        line = t.line;
        std::string_view kind = vmWebTokenKindName(t.kind);
        if (kind.substr(0, 3) == "Php")
            kind.remove_prefix(3);
        out += kind;
        out += '[';
        out += t.text;
        out += ']';
        if (t.kind == PhpKey || t.kind == PhpFunction)
            out += std::to_string(t.id);
        if (t.special)
            out += '*';
    }
    return out;
}

std::string lexDump(TVmWebBase &hl, std::string_view text)
{
    uint32_t range = hl.resetRange();
    return dump(lex(hl, splitLines(text), range));
}

} // namespace phptest
