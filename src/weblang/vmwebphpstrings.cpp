// PHP comments, doc comments, strings and heredoc bodies (PHP ranges 2-7). Each range
// procedure scans one token and leaves the range when its text closes; the range word
// carries an open comment or string from line to line.

#include "weblang/vmwebchartable.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmwebphpchars.h"
#include "weblang/vmwebphpids.h"
#include "weblang/vmwebtokenizer.h"

using namespace vmwebphp;

namespace {

// Whether the line starts with optional spaces and tabs and a "*"; returns the
// position after the "*", or -1.
int docStarEnd(const char *line)
{
    int i = 0;
    while (line[i] == ' ' || line[i] == '\t')
        ++i;
    return line[i] == '*' ? i + 1 : -1;
}

// Whether the text before pos is optional spaces and tabs, a "*", optional spaces and
// tabs: a doc tag there stands first on its line.
bool docTagFirstOnLine(const char *line, int pos)
{
    int i = docStarEnd(line);
    if (i < 0 || i > pos)
        return false;
    while (i < pos && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    return i == pos;
}

// The end of a PHP expression embedded in a string by "{$" or "${", scanned from
// `from` (just after the opening brace's "$" or "{"): PHP reads any code there up to the
// brace that matches the opening one, so brackets and braces nest and quoted strings are
// skipped whole. -1 when the line ends first.
int embeddedExpressionEnd(const char *line, int from)
{
    int depth = 1;
    int run = from;
    for (;;) {
        const char c = line[run];
        if (c == 0)
            return -1;
        ++run;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0)
                return run;
        } else if (c == '\'' || c == '"' || c == '`') {
            while (line[run] != 0 && line[run] != c) {
                if (line[run] == '\\' && line[run + 1] != 0)
                    ++run;
                ++run;
            }
            if (line[run] == 0)
                return -1;
            ++run;
        }
    }
}

} // namespace

void TVmWebEngine::PhpQuoteOpen(int range, std::string_view alone, TVmWebProc continueProc)
{
    ++m_cur->Run;
    WritePhpRange(range);
    const char n = m_cur->Line[m_cur->Run];
    if (n == 0 || alone.find(n) != std::string_view::npos)
        m_cur->TokenKind = PhpString;
    else
        (this->*continueProc)();
}

void TVmWebEngine::PhpDoubleQuoteProc()
{
    PhpQuoteOpen(4, "$\\{", &TVmWebEngine::PhpRangeDoubleQuotedProc);
}

// PhpQuoteOpen(5, "\\", PhpRangeSingleQuotedProc) without its look-ups: single-quoted
// strings are the commonest.
void TVmWebEngine::PhpSingleQuoteProc()
{
    ++m_cur->Run;
    WritePhpRange(5);
    const char n = m_cur->Line[m_cur->Run];
    if (n == 0 || n == '\\')
        m_cur->TokenKind = PhpString;
    else
        PhpRangeSingleQuotedProc();
}

void TVmWebEngine::PhpBacktickProc()
{
    // A special sequence right after the backtick forms one token with it.
    PhpQuoteOpen(6, "`", &TVmWebEngine::PhpRangeBacktickProc);
}

void TVmWebEngine::PhpRangeCommentProc()
{
    const char *line = m_cur->Line;
    int &run = m_cur->Run;
    m_cur->TokenKind = PhpComment;
    if (m_cur->SmartyMode) {
        const std::string &rdelim = m_cur->Options.SmartyRDelim;
        while (line[run] != 0) {
            if (line[run] == '*') {
                ++run;
                if (PhpSmartyDelimAt(rdelim)) {
                    run += int(rdelim.size());
                    PhpClose(false);
                    return;
                }
            } else {
                ++run;
            }
        }
        return;
    }
    for (;;) {
        skipTo<'*'>(line, run);
        if (line[run] == 0)
            return;
        if (line[run + 1] == '/') {
            run += 2;
            WritePhpRange(1);
            return;
        }
        ++run;
    }
}

void TVmWebEngine::PhpRangeDocCommentProc()
{
    const char *line = m_cur->Line;
    int &run = m_cur->Run;
    auto closesHere = [&] { return line[run] == '*' && line[run + 1] == '/'; };

    if (ReadRangeBit(19)) {
        // An inline tag ("{@link ...") runs on from the line above.
        if (closesHere()) {
            run += 2;
            m_cur->TokenKind = PhpDocComment;
            WritePhpRange(1);
            return;
        }
        m_cur->TokenKind = PhpDocCommentTag;
        while (line[run] != 0 && !closesHere()) {
            if (line[run] == '}') {
                ++run;
                WriteRangeBit(19, false);
                return;
            }
            ++run;
        }
        if (line[run] != 0)
            WriteRangeBit(19, false);
        return;
    }

    const bool started = run > m_cur->TokenStart; // continuing the "/**" token
    if (!started && line[run] == '@' && (line[run + 1] == '-' || isLetter(line[run + 1]))) {
        ++run;
        while (line[run] == '-' || isLetter(line[run]))
            ++run;
        if (docTagFirstOnLine(line, m_cur->TokenStart)) {
            m_cur->TokenKind = PhpDocCommentTag;
            return;
        }
    } else if (!started && line[run] == '{' && line[run + 1] == '@' && isLetter(line[run + 2])) {
        run += 3;
        bool open = true;
        while (line[run] != 0 && !closesHere()) {
            if (line[run++] == '}') {
                open = false;
                break;
            }
        }
        if (docStarEnd(line) >= 0) {
            m_cur->TokenKind = PhpDocCommentTag;
            if (open && line[run] == 0)
                WriteRangeBit(19, true);
            return;
        }
    }

    // Ordinary doc-comment text.
    m_cur->TokenKind = PhpDocComment;
    for (;;) {
        skipTo<'*', '@', '{'>(line, run);
        if (line[run] == 0)
            return;
        if (closesHere()) {
            run += 2;
            WritePhpRange(1);
            return;
        }
        if (run > m_cur->TokenStart &&
            ((line[run] == '@' && isLetter(line[run + 1])) ||
             (line[run] == '{' && line[run + 1] == '@' && isLetter(line[run + 2]))))
            return;
        ++run;
    }
}

void TVmWebEngine::PhpRangeDoubleQuotedProc()
{
    if (PhpStringPart(false, '"')) {
        ++m_cur->Run;
        m_cur->TokenKind = PhpString;
        WritePhpRange(1);
    }
}

void TVmWebEngine::PhpRangeBacktickProc()
{
    if (PhpStringPart(false, '`')) {
        ++m_cur->Run;
        m_cur->TokenKind = PhpString;
        WritePhpRange(1);
    }
}

void TVmWebEngine::PhpRangeSingleQuotedProc()
{
    const char *line = m_cur->Line;
    int &run = m_cur->Run;
    if (line[run] == '\\' && (line[run + 1] == '\'' || line[run + 1] == '\\')) {
        run += 2;
        m_cur->TokenKind = PhpStringSpecial;
        return;
    }
    m_cur->TokenKind = PhpString;
    if (line[run] == '\\')
        ++run;
    skipTo<'\'', '\\'>(line, run);
    if (line[run] == '\'') {
        ++run;
        WritePhpRange(1);
    }
}

std::string_view TVmWebEngine::PhpHereDocOpenerLabel(std::string_view line)
{
    size_t end = line.size();
    const char quote =
        end > 0 && (line[end - 1] == '\'' || line[end - 1] == '"') ? line[end - 1] : 0;
    if (quote)
        --end;
    size_t start = end;
    while (start > 0 && isIdentChar(line[start - 1]))
        --start;
    if (start == end || !isIdentStart(line[start]))
        return {};
    size_t i = start;
    if (quote) {
        if (i == 0 || line[i - 1] != quote)
            return {};
        --i;
    }
    while (i > 0 && isBlank(line[i - 1]))
        --i;
    if (i < 3 || line.substr(i - 3, 3) != "<<<")
        return {};
    return line.substr(start, end - start);
}

void TVmWebEngine::PhpHereDocLineStart()
{
    TVmWebInstance &I = *m_cur;
    if (ReadRangeBit(25))
        return; // a label of the list: the range word names it exactly
    const uint32_t key = ReadRangeField(9, 17);
    if (I.HereDocKey == key && I.HereDocLines == I.Lines && I.HereDocLine >= 0 &&
        I.HereDocLine == I.LineNumber - 1) {
        I.HereDocLine = I.LineNumber; // scanned in order from the line above
        return;
    }
    I.HereDocLine = -1;
    if (!I.Lines)
        return;
    // Up through the body (lines that start in this heredoc) to the opener.
    const uint32_t mask = (0x1FFu << 17) | (1u << 26) | (7u << vmweb::LanguageShift);
    const uint32_t body = I.Range & mask;
    int line = I.LineNumber - 1;
    for (; line > 0; --line) {
        uint32_t before = 0;
        if (!I.Lines->StoredRange(line - 1, before))
            return;
        if ((before & mask) != body)
            break;
    }
    if (line < 0 || line >= I.Lines->Count())
        return;
    // The line as the scanner saw it: bytes of multi-byte characters read as a letter.
    QByteArray text = I.Lines->Line(line);
    for (char &c : text)
        if (static_cast<unsigned char>(c) > 0x7F)
            c = 'a';
    const std::string_view label =
        PhpHereDocOpenerLabel(std::string_view(text.constData(), size_t(text.size())));
    if (label.empty() || LabelCrc8(label) != ReadRangeField(8, 17))
        return;
    I.HereDocLabel.assign(label);
    I.HereDocKey = key;
    I.HereDocLines = I.Lines;
    I.HereDocLine = I.LineNumber;
}

bool TVmWebEngine::PhpHereDocLabelMatches(std::string_view label) const
{
    const uint32_t id = ReadRangeField(8, 17);
    if (ReadRangeBit(25))
        return id < m_phpHereDocList.size() && m_phpHereDocList[id] == label;
    // The opener's own text when it is known; the CRC-8 only for a caller that scans a
    // line on its own without giving the lines above it.
    if (m_cur->HereDocLine == m_cur->LineNumber && m_cur->HereDocKey == ReadRangeField(9, 17))
        return m_cur->HereDocLabel == label;
    return LabelCrc8(label) == id;
}

void TVmWebEngine::PhpRangeHeredocProc()
{
    const char *line = m_cur->Line;
    int &run = m_cur->Run;
    if (PhpModern()) {
        // The closing label starts a line, may be indented by blanks and tabs and ends
        // before any character that cannot continue a name; the indent is part of it.
        if (run == 0) {
            int i = 0;
            while (line[i] == ' ' || line[i] == '\t')
                ++i;
            int end = i;
            while (isIdentChar(line[end]))
                ++end;
            if (end > i && isIdentStart(line[i]) &&
                PhpHereDocLabelMatches(std::string_view(line + i, size_t(end - i)))) {
                run = end;
                m_cur->TokenKind = PhpKey;
                m_cur->TokenId = phpIdHereDocClose;
                if (PhpNowdocBitFree())
                    WriteRangeBit(PhpNowdocBit, false);
                WritePhpRange(1);
                return;
            }
        }
        if (PhpNowdocBitFree() && ReadRangeBit(PhpNowdocBit)) {
            // A nowdoc body is plain text: no variables, no escapes.
            while (line[run] != 0)
                ++run;
            m_cur->TokenKind = PhpString;
            return;
        }
        PhpStringPart(true, '`');
        return;
    }
    if (isIdentStart(line[run])) {
        while (isIdentChar(line[run]))
            ++run;
        if ((line[run] == 0 || (line[run] == ';' && line[run + 1] == 0)) &&
            PhpHereDocLabelMatches(tokenText())) {
            m_cur->TokenKind = PhpKey;
            m_cur->TokenId = phpIdHereDocClose;
            WritePhpRange(1);
            return;
        }
        run = m_cur->TokenStart;
    }
    PhpStringPart(true, '`');
}

bool TVmWebEngine::PhpStringPart(bool inHeredoc, char terminator)
{
    const char *line = m_cur->Line;
    int &run = m_cur->Run;
    const char c = line[run];
    const char n = line[run + 1];
    auto name = [&] {
        if (!isIdentStart(line[run]))
            return false;
        while (isIdentChar(line[run]))
            ++run;
        return true;
    };
    // "{$" or "${": any expression up to the matching "}". Unclosed on this line, the
    // opener and the name after it are the error; the rest reads as text again.
    auto complex = [&] {
        const int end = embeddedExpressionEnd(line, run + 2);
        if (end >= 0) {
            run = end;
            m_cur->TokenKind = PhpStringSpecial;
        } else {
            run += 2;
            name();
            m_cur->TokenKind = PhpError;
        }
        return false;
    };

    if (c == '$' && isIdentStart(n)) {
        // A variable with one member ("->name", "?->name") or one index: "[name]",
        // "[$name]" or a whole number, negative ones too.
        ++run;
        name();
        m_cur->TokenKind = PhpStringSpecial;
        const bool nullsafe = line[run] == '?' && PhpModern();
        const int arrow = run + (nullsafe ? 1 : 0);
        if (line[arrow] == '-' && line[arrow + 1] == '>' && isIdentStart(line[arrow + 2])) {
            run = arrow + 2;
            name();
        } else if (line[run] == '[') {
            ++run;
            bool ok = true;
            if (line[run] == '$' && isIdentStart(line[run + 1])) {
                ++run;
                name();
            } else if (isDigit(line[run]) || (line[run] == '-' && isDigit(line[run + 1]))) {
                if (line[run] == '-')
                    ++run;
                while (isIdentChar(line[run]))
                    ++run; // 12, 0x1F, 0b101, 1_000: PHP reads the word as the key
            } else {
                ok = name();
            }
            if (ok && line[run] == ']')
                ++run;
            else
                m_cur->TokenKind = PhpError;
        }
        return false;
    }
    if ((c == '$' || c == '{') && n == (c == '$' ? '{' : '$'))
        return complex();
    if (c == '\\') {
        if (n == 'x') {
            if (isHexDigit(line[run + 2])) {
                run += 3;
                if (isHexDigit(line[run]))
                    ++run;
                m_cur->TokenKind = PhpStringSpecial;
                return false;
            }
        } else if (isOctalDigit(n)) {
            run += 2;
            for (int i = 0; i < 2 && isOctalDigit(line[run]); ++i)
                ++run;
            m_cur->TokenKind = PhpStringSpecial;
            return false;
        } else if (n == '"' || n == '$' || n == '\\' || n == 'n' || n == 'r' || n == 't') {
            run += 2;
            m_cur->TokenKind = PhpStringSpecial;
            return false;
        }
    }

    // Plain text up to the next character that could start something.
    m_cur->TokenKind = PhpString;
    const int plainStart = run;
    for (;;) {
        const char ch = line[run];
        if (ch == 0)
            return false;
        if (ch == terminator) {
            if (!inHeredoc)
                return true;
        } else if ((ch == '$' || ch == '\\' || ch == '{') && run > plainStart) {
            return false;
        }
        ++run;
    }
}
