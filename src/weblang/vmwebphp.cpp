// The PHP side of the web lexer: where PHP blocks open and close inside markup, CSS
// and JavaScript, the open marker and heredoc label (range 0) and PHP code (range 1).
// Comments, strings and heredoc bodies (ranges 2-7) are in vmwebphpstrings.cpp.

#include "weblang/vmwebengine.h"
#include "weblang/vmwebkeywordtable.h"
#include "weblang/vmwebphpchars.h"
#include "weblang/vmwebphpids.h"
#include "weblang/vmwebphpwordtable.h"

#include <cstring>

using namespace vmwebphp;

namespace {

// Per byte: whether it continues a word, and whether it is a lower-case letter.
constexpr unsigned PhpWordChar = 1;
constexpr unsigned PhpWordLower = 2;
// Bytes from 127 up count as word characters, so a UTF-8 letter does not split a name.
constexpr auto kPhpWordBytes = vmWebCharTable<uint8_t>([](unsigned c) -> unsigned {
    const bool lower = c >= 'a' && c <= 'z';
    const bool word =
        lower || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 127;
    return (word ? PhpWordChar : 0) | (lower ? PhpWordLower : 0);
});

// Per byte, what it adds to the sum PhpWordProc takes over a word: 0 for a byte that ends
// the word; else the byte's hash value in the word table (bits 0-31), 1 in bits 32-62 for a
// lower-case letter, and bit 63, so that no byte of a word adds 0.
constexpr uint64_t PhpWordSumLower = uint64_t(1) << 32;
constexpr auto kPhpWordSums = vmWebCharTable<uint64_t>([](unsigned c) -> uint64_t {
    if (!(kPhpWordBytes[c] & PhpWordChar))
        return 0;
    // Bytes from 127 up have hash value 0 and are not lower-case letters; without bit 63 they
    // would add 0 and end the word.
    return VmWebHashValues[c] | ((kPhpWordBytes[c] & PhpWordLower) ? PhpWordSumLower : 0)
           | (uint64_t(1) << 63);
});

inline unsigned phpWordByte(char c)
{
    return kPhpWordBytes[static_cast<unsigned char>(c)];
}

// A procedure of the engine as a plain function, for the table of character procedures.
template <void (TVmWebEngine::*Proc)()> void charProc(TVmWebEngine *engine)
{
    (engine->*Proc)();
}

// Looks at the part of a token that was taken before PhpWordProc ran, which its pass over the word
// does not cover; "to" is exclusive.
[[gnu::noinline]] bool lowerLetterIn(const char *line, int from, int to)
{
    for (int i = from; i < to; ++i) {
        if (line[i] >= 'a' && line[i] <= 'z')
            return true;
    }
    return false;
}

} // namespace

static_assert(phpSymBackslash == 52 && phpSymAttributeOpen == 60);

// Fills the table in passes, and a later write wins: first the broad classes, then the characters
// with a procedure of their own, then the shared operators. A byte that no pass claims keeps
// PhpUnknownProc and becomes a one-byte error token.
void TVmWebEngine::PhpInitTables()
{
    for (int c = 0; c < 256; ++c) {
        PhpCharProc proc = charProc<&TVmWebEngine::PhpUnknownProc>;
        if (c == 0)
            proc = charProc<&TVmWebEngine::SetEolToken>;
        else if (isBlank(char(c)))
            proc = charProc<&TVmWebEngine::PhpBlankProc>;
        else if (isIdentStart(char(c)))
            proc = charProc<&TVmWebEngine::PhpWordProc>;
        else if (isDigit(char(c)))
            proc = charProc<&TVmWebEngine::PhpNumberProc>;
        m_phpCharProcs[c] = proc;
    }
    const struct
    {
        char c;
        PhpCharProc proc;
    } special[] = {
        {'$', charProc<&TVmWebEngine::PhpDollarProc>},
        {'@', charProc<&TVmWebEngine::PhpAtProc>},
        {'?', charProc<&TVmWebEngine::PhpQuestionProc>},
        {'%', charProc<&TVmWebEngine::PhpPercentProc>},
        {'<', charProc<&TVmWebEngine::PhpLessProc>},
        {'}', charProc<&TVmWebEngine::PhpRBraceProc>},
        {'{', charProc<&TVmWebEngine::PhpLBraceProc>},
        {';', charProc<&TVmWebEngine::PhpSemicolonProc>},
        {',', charProc<&TVmWebEngine::PhpCommaProc>},
        {'-', charProc<&TVmWebEngine::PhpMinusProc>},
        {':', charProc<&TVmWebEngine::PhpColonProc>},
        {'\\', charProc<&TVmWebEngine::PhpBackslashProc>},
        {'.', charProc<&TVmWebEngine::PhpDotProc>},
        {'#', charProc<&TVmWebEngine::PhpHashProc>},
        {'/', charProc<&TVmWebEngine::PhpSlashProc>},
        {'"', charProc<&TVmWebEngine::PhpDoubleQuoteProc>},
        {'\'', charProc<&TVmWebEngine::PhpSingleQuoteProc>},
        {'`', charProc<&TVmWebEngine::PhpBacktickProc>},
    };
    for (const auto &s : special)
        m_phpCharProcs[static_cast<unsigned char>(s.c)] = s.proc;
    for (char c : std::string_view("!&()*+=>[]^|~"))
        m_phpCharProcs[static_cast<unsigned char>(c)] = charProc<&TVmWebEngine::PhpOperatorProc>;

    // The index is the PHP range number that WritePhpRange stores and PhpScanNext reads back, so
    // the order here is fixed.
    m_phpRangeProcs[0] = &TVmWebEngine::PhpRangeOpenProc;
    m_phpRangeProcs[1] = &TVmWebEngine::PhpRangeCodeProc;
    m_phpRangeProcs[2] = &TVmWebEngine::PhpRangeCommentProc;
    m_phpRangeProcs[3] = &TVmWebEngine::PhpRangeDocCommentProc;
    m_phpRangeProcs[4] = &TVmWebEngine::PhpRangeDoubleQuotedProc;
    m_phpRangeProcs[5] = &TVmWebEngine::PhpRangeSingleQuotedProc;
    m_phpRangeProcs[6] = &TVmWebEngine::PhpRangeBacktickProc;
    m_phpRangeProcs[7] = &TVmWebEngine::PhpRangeHeredocProc;
}

// The line end is handled before the range is looked at, so a range procedure called from here
// starts on a real character.
void TVmWebEngine::PhpScanNext()
{
    m_cur->TokenStart = m_cur->Run;
    if (m_cur->Line[m_cur->Run] == 0) {
        SetEolToken();
        return;
    }
    // Plain code, the range of nearly every token, goes straight to its character's
    // procedure.
    const int range = ReadPhpRange();
    if (range == 1) {
        m_phpCharProcs[static_cast<unsigned char>(m_cur->Line[m_cur->Run])](this);
        return;
    }
    (this->*m_phpRangeProcs[range])();
}

// An empty delimiter matches nothing. strncmp stops at the line's closing 0, so a delimiter longer
// than the rest of the line is not read past the end.
bool TVmWebEngine::PhpSmartyDelimAt(const std::string &delim) const
{
    return !delim.empty() &&
           std::strncmp(m_cur->Line + m_cur->Run, delim.data(), delim.size()) == 0;
}

// Tests for an opener at Run and, with update set, also enters PHP. The kinds found here are 0 for
// the long tag, 1 for the short tag and the Smarty delimiter, and 3 for "<%". With short tags on,
// "<?phpx" is kind 1, since no blank follows "php"; with them off it opens nothing.
bool TVmWebEngine::PhpOpenerAt(bool update)
{
    const char *p = m_cur->Line + m_cur->Run;
    const TVmWebOptions &o = m_cur->Options;
    int kind;
    if (p[0] == '<') {
        if (!o.PhpEmbeded)
            return false;
        if (p[1] == '%') {
            if (!o.PhpAspTags)
                return false;
            kind = 3;
        } else if (p[1] == '?') {
            // "<?php" is the long tag only when a blank or the line end follows it.
            if (toLower(p[2]) == 'p' && toLower(p[3]) == 'h' && toLower(p[4]) == 'p' &&
                static_cast<unsigned char>(p[5]) <= 32) {
                kind = 0;
            } else if (o.PhpShortOpenTag) {
                kind = 1;
            } else {
                return false;
            }
        } else {
            return false;
        }
    } else if (p[0] == '{') {
        // Smarty delimiters open blocks whatever PhpEmbeded says: the Smarty
        // highlighter switches PhpEmbeded off so that only its delimiters count.
        if (!m_cur->SmartyMode || !PhpSmartyDelimAt(o.SmartyLDelim))
            return false;
        kind = 1;
    } else {
        return false;
    }
    if (update)
        PhpOpen(kind);
    return true;
}

// Enters the PHP language that belongs to the current host, whose number is 3 higher; PhpClose
// subtracts the same 3. Kind 2 has no marker to scan and starts directly in code, while the other
// kinds scan their marker as the first PHP token.
void TVmWebEngine::PhpOpen(int tagKind)
{
    // Read before SetHighlighterType, because the test depends on the host still being the current
    // language.
    const bool styleAttr = m_cur->CurLanguage == swlCss && ReadRangeBit(vmweb::StyleAttrBit);
    SetHighlighterType(TVmWebLanguage(m_cur->CurLanguage + 3), false, true, tagKind == 2);
    // Clears the PHP state from bit 17 up. Twelve bits reach bit 28; inside a style attribute only
    // ten are cleared, so that bits 27 and 28 keep their value.
    WriteRangeField(styleAttr ? 10 : 12, 17, 0);
    if (tagKind == 2) {
        WritePhpRange(1);
        return;
    }
    // Tells PhpRangeOpenProc that "php" follows the "<?" and belongs to the opener.
    if (tagKind == 0)
        WriteRangeBit(19, true);
    // Run has not moved, so this scans the marker itself, now in the PHP language.
    Next();
}

// Goes back to the host language. With rescanInHost the character at Run is still unread and the
// host scans it as this token; otherwise the caller has already made the close marker the current
// token.
void TVmWebEngine::PhpClose(bool rescanInHost)
{
    const auto host = TVmWebLanguage(m_cur->CurLanguage - 3);
    const bool styleAttr = host == swlCss && ReadRangeBit(vmweb::StyleAttrBit);
    WriteRangeField(styleAttr ? 10 : 12, 17, 0);
    if (m_cur->Line[m_cur->Run] == 0) {
        // Nothing is left on this line: only the next line starts in the host.
        WriteRangeField(3, 29, host);
        return;
    }
    SetHighlighterType(host, rescanInHost, true, !rescanInHost);
    if (rescanInHost)
        Next();
}

// Scans the text outside PHP blocks. An opener at Run makes the token through PhpOpenerAt;
// otherwise the text runs up to the next real opener, so in "a < b <?php" the first "<" stays part
// of the text.
void TVmWebEngine::PhpCliInlineNext()
{
    m_cur->TokenStart = m_cur->Run;
    m_cur->TokenKind = PhpCliInlineText;
    if (m_cur->Line[m_cur->Run] == 0) {
        SetEolToken();
        return;
    }
    if (PhpOpenerAt(true))
        return;
    // The opener test has failed here, so this character is text; stepping over it also makes sure
    // that the scan moves on.
    ++m_cur->Run;
    while (m_cur->Line[m_cur->Run] != 0) {
        if (m_cur->Line[m_cur->Run] == '<' && PhpOpenerAt(false))
            break;
        ++m_cur->Run;
    }
}

void TVmWebEngine::PhpMarkerToken(int length)
{
    m_cur->Run += length;
    m_cur->TokenKind = MLTag;
    UseSpecialAttri(swsaPhpMarker);
}

bool TVmWebEngine::PhpModern() const
{
    return m_cur->Options.PhpVersion >= spvPhp8;
}

// PHP inside CSS gets no nowdoc mark; its range word may still carry the host's style-attribute
// bit, which PhpOpen takes care to leave.
bool TVmWebEngine::PhpNowdocBitFree() const
{
    return m_cur->CurLanguage != swlPhpCss;
}

int TVmWebEngine::PhpHereDocLabelIndex(std::string_view label) const
{
    const std::vector<std::string> &list = m_phpHereDocList;
    // The index must fit the 8-bit label field of the range word, so entries from 256 on are not
    // found and their labels are kept as a checksum instead.
    for (size_t i = 0; i < list.size() && i < 256; ++i) {
        if (list[i] == label)
            return int(i);
    }
    return -1;
}

// Range 0: the open marker ("<?", "<%", the Smarty left delimiter), the part after it,
// or, after "<<<", the heredoc label.
void TVmWebEngine::PhpRangeOpenProc()
{
    const char *line = m_cur->Line;
    int &run = m_cur->Run;
    // Bits 20 to 22 hold the step within the opener. "<?php" takes two calls: step 0 gives "<?"
    // and sets step 1, which gives "php" and enters code. Step 2 is set by PhpLessProc after
    // "<<<".
    switch (ReadRangeField(3, 20)) {
    case 0:
        if (m_cur->SmartyMode) {
            run += int(m_cur->Options.SmartyLDelim.size());
            // The star is taken together with the delimiter, so "{*" is a single comment token and
            // range 2 continues after it.
            if (line[run] == '*') {
                ++run;
                m_cur->TokenKind = PhpComment;
                WritePhpRange(2);
            } else {
                WritePhpRange(1);
                m_cur->TokenKind = MLTag;
                UseSpecialAttri(swsaPhpMarker);
            }
        } else {
            PhpMarkerToken(2);
            WriteRangeField(3, 20, 1);
        }
        return;
    case 1: {
        const bool phpPart = ReadRangeBit(19);
        WriteRangeField(3, 20, 0);
        WritePhpRange(1);
        if (phpPart) {
            PhpMarkerToken(3);
            // Replaces the MLTag kind that PhpMarkerToken has just set.
            m_cur->TokenKind = PhpKey;
            m_cur->TokenId = phpIdOpenPhp;
        } else if (line[run] == '=' && m_cur->Options.PhpShortOpenTag) {
            PhpMarkerToken(1);
            m_cur->TokenKind = PhpKey;
            m_cur->TokenId = phpIdOpenEcho;
        } else {
            // Nothing more belongs to the opener, so this call must still produce a token: the
            // first one of the code.
            m_phpCharProcs[static_cast<unsigned char>(line[run])](this);
        }
        return;
    }
    default: { // 2: after "<<<"
        // The step stays at 2, so the next call finds the label after the blanks.
        if (isBlank(line[run])) {
            PhpBlankProc();
            return;
        }
        const char quote = line[run] == '\'' || line[run] == '"' ? line[run] : 0;
        if (quote)
            ++run;
        const int labelStart = run;
        // The first character needs no test: PhpLessProc enters this step only after seeing an
        // identifier start behind the blanks and the optional quote.
        ++run;
        while (isIdentChar(line[run]))
            ++run;
        const std::string_view label(line + labelStart, size_t(run - labelStart));
        const bool closed = !quote || line[run] == quote;
        if (quote && closed)
            ++run;
        // The label must end the line; otherwise it opens nothing.
        if (!closed || line[run] != 0) {
            // With "<<<EOT;" the label is followed by ";", so "EOT" becomes an error token and
            // scanning goes on in plain code.
            m_cur->TokenKind = PhpError;
            WritePhpRange(1);
            return;
        }
        m_cur->TokenKind = PhpKey;
        m_cur->TokenId = phpIdHereDocOpen;
        WritePhpRange(7);
        // A label from the list is stored by its index, another one by its 8-bit checksum; bit 25
        // tells which. Different labels can share a checksum, so the text itself is also kept in
        // the instance below.
        const int index = PhpHereDocLabelIndex(label);
        if (index >= 0) {
            WriteRangeField(8, 17, uint32_t(index));
            WriteRangeBit(25, true);
        } else {
            WriteRangeField(8, 17, LabelCrc8(label));
            WriteRangeBit(25, false);
        }
        m_cur->HereDocLabel.assign(label);
        m_cur->HereDocLine = m_cur->LineNumber;
        // Must follow the writes above: it takes the 8-bit value and bit 25 as one number, so list
        // index 3 gives 256 + 3 = 259.
        m_cur->HereDocKey = ReadRangeField(9, 17);
        m_cur->HereDocLines = m_cur->Lines;
        if (quote == '\'' && PhpNowdocBitFree())
            WriteRangeBit(PhpNowdocBit, true);
        return;
    }
    }
}

void TVmWebEngine::PhpRangeCodeProc()
{
    m_phpCharProcs[static_cast<unsigned char>(m_cur->Line[m_cur->Run])](this);
}

// Leaves the marks in bits 17 to 19 alone, so in "$a -> b" the word after the blank is still taken
// as a method.
void TVmWebEngine::PhpBlankProc()
{
    const char *line = m_cur->Line;
    int run = m_cur->Run;
    while (isBlank(line[run]))
        ++run;
    m_cur->Run = run;
    m_cur->TokenKind = PhpWhitespace;
}

void TVmWebEngine::PhpUnknownProc()
{
    ++m_cur->Run;
    m_cur->TokenKind = PhpError;
}

// Hashes the whole token from TokenStart, for a caller whose own hash covers just a part of it.
int TVmWebEngine::PhpWordLookup()
{
    return PhpWordLookup(
        VmWebPhpWordTable::hash(m_cur->Line + m_cur->TokenStart, m_cur->Run - m_cur->TokenStart));
}

// Classifies the token from TokenStart to Run and gives its kind. The hash must be that of exactly
// this text. A word that is not found keeps the id phpIdWord set here.
int TVmWebEngine::PhpWordLookup(int hash)
{
    m_cur->TokenId = phpIdWord;
    m_cur->IdentPtr = m_cur->Line + m_cur->TokenStart;
    m_cur->IdentLen = m_cur->Run - m_cur->TokenStart;
    const int index = VmWebPhpWordTable::findHashed(m_cur->IdentPtr, m_cur->IdentLen, hash,
                                                    m_cur->Options.PhpVersion);
    if (index < 0)
        return PhpIdentifier;
    m_cur->TokenId = index;
    if (VmWebPhpWordTable::isKeyword(index)) {
        // Writes bits 18 and 19 together. Bit 18 makes the next word a plain name, and bit 19
        // makes PhpCommaProc set bit 18 again after a comma. A keyword with flag 0 therefore ends
        // such a list.
        WriteRangeField(2, 18, VmWebPhpWordTable::keywordFlag(index));
        return PhpKey;
    }
    return PhpFunction;
}

// Decides a word's kind in a fixed order: variable after "$", plain name by bit 18, method by bit
// 17, then the word table. The marks come before the table, so a keyword's spelling after "->" or
// "::" is still a method.
void TVmWebEngine::PhpWordProc()
{
    TVmWebInstance &I = *m_cur;
    const char *line = I.Line;
    const int start = I.TokenStart;
    const int from = I.Run;
    int run = from; // kept in a register: the line's bytes could alias the record
    I.TokenId = phpIdWord;
    // The "$" is a token of its own from PhpDollarProc, so the variable is recognised by the byte
    // before the token.
    if (start > 0 && line[start - 1] == '$') {
        while (phpWordByte(line[run]) & PhpWordChar)
            ++run;
        I.Run = run;
        I.TokenKind = PhpVariable;
        return;
    }
    // The word's hash in the word table, and whether it has a lower-case letter, are
    // taken in the same pass over it.
    uint64_t sum = 0;
    // For "If" the low half sums to 9 + 6 = 15 and the count of lower-case letters to 1; the two
    // bits 63 overflow out of the sum without harm.
    for (uint64_t add; (add = kPhpWordSums[static_cast<unsigned char>(line[run])]) != 0; ++run)
        sum += add;
    const int hash = int(uint32_t(sum));
    // The mask drops bit 63, which an odd number of bytes leaves set and which would otherwise
    // read as a lower-case letter.
    unsigned seen = (sum >> 32) & 0x7FFFFFFFu ? PhpWordLower : 0;
    I.Run = run;
    // Each mark serves one word and is cleared on use. If both are set, this one goes first and
    // bit 17 waits for the word after.
    if (ReadRangeBit(18)) {
        WriteRangeBit(18, false);
        I.TokenKind = PhpIdentifier;
        return;
    }
    if (ReadRangeBit(17)) {
        WriteRangeBit(17, false);
        I.TokenKind = PhpMethod;
        return;
    }
    int kind;
    if (from == start) {
        kind = PhpWordLookup(hash);
    } else { // a token begun before: the whole of it counts
        // The sum started at Run, not at the token's start, so both its hash and its letter test
        // miss the beginning.
        seen |= lowerLetterIn(line, start, from) ? PhpWordLower : 0;
        kind = PhpWordLookup();
    }
    // A word written without lower-case letters reads as a constant.
    if (kind == PhpIdentifier && !(seen & PhpWordLower))
        kind = PhpConst;
    I.TokenKind = uint8_t(kind);
}

// Also reached from PhpDotProc with Run on the dot, for numbers such as ".5". A malformed number
// becomes one error token up to where numberEnd stopped.
void TVmWebEngine::PhpNumberProc()
{
    bool ok = true;
    m_cur->Run = numberEnd(m_cur->Line, m_cur->Run, ok, PhpModern());
    m_cur->TokenKind = ok ? PhpNumber : PhpError;
}

// Takes "$" or "$$" as a prefix token; the name after it is scanned by the next call. A prefix
// with neither a name nor "{" behind it is an error.
void TVmWebEngine::PhpDollarProc()
{
    const char *line = m_cur->Line;
    int &run = m_cur->Run;
    ++run;
    if (line[run] == '$')
        ++run;
    m_cur->TokenId = phpIdVarPrefix;
    if (isIdentStart(line[run]) || line[run] == '{') {
        m_cur->TokenKind = PhpKey;
        UseSpecialAttri(swsaPhpVarPrefix);
    } else {
        m_cur->TokenKind = PhpError;
    }
    // PhpWordProc returns for a variable without using up the marks. In "$a->$b" the mark set by
    // the arrow would otherwise stay and turn a later word into a method.
    WriteRangeField(3, 17, 0);
}

void TVmWebEngine::PhpAtProc()
{
    int &run = m_cur->Run;
    ++run;
    if (m_cur->Line[run] == '@')
        ++run;
    m_cur->TokenKind = PhpKey;
    m_cur->TokenId = phpIdSilence;
}

void TVmWebEngine::PhpQuestionProc()
{
    const char *p = m_cur->Line + m_cur->Run;
    // Tested first, and only for embedded PHP; elsewhere "?>" falls through to the last branch and
    // gives a plain "?" symbol.
    if (p[1] == '>' && m_cur->Options.PhpEmbeded) {
        PhpMarkerToken(2);
        PhpClose(false);
    } else if (p[1] == '?') {
        PhpSymbolToken(p[2] == '=' ? 3 : 2, p[2] == '=' ? phpSymCoalesceAssign : phpSymCoalesce);
    } else if (p[1] == '-' && p[2] == '>') {
        PhpSymbolToken(3, phpSymNullsafeArrow);
        // As after "->", the next word is a method name.
        WriteRangeBit(17, true);
    } else {
        PhpSymbolToken(1, phpSymQuestion);
    }
}

void TVmWebEngine::PhpPercentProc()
{
    const char *p = m_cur->Line + m_cur->Run;
    const TVmWebOptions &o = m_cur->Options;
    if (p[1] == '>' && o.PhpEmbeded) {
        // With ASP tags off, "%>" in embedded PHP is one error token of two characters and the
        // block stays open.
        if (o.PhpAspTags) {
            PhpMarkerToken(2);
            PhpClose(false);
        } else {
            m_cur->Run += 2;
            m_cur->TokenKind = PhpError;
        }
    } else if (p[1] == '=') {
        PhpSymbolToken(2, phpSymPercentAssign);
    } else {
        PhpSymbolToken(1, phpSymPercent);
    }
}

void TVmWebEngine::PhpLessProc()
{
    const char *p = m_cur->Line + m_cur->Run;
    // An instance without a fold table of its own compares through the upper-case one.
    const uint32_t *fold = m_cur->CaseFold ? m_cur->CaseFold : UpperFoldTable;
    auto foldedIs = [&](int at, char c) {
        return fold[static_cast<unsigned char>(p[at])] == fold[static_cast<unsigned char>(c)];
    };
    if (p[1] == '/') {
        static const char script[] = "script";
        bool match = true;
        // Stops at the first mismatch, which includes the line's closing 0, so p[8] below is read
        // only when all six letters are there. "</scripts" does not close the block, since an "s"
        // stands at p[8].
        for (int i = 0; i < 6 && match; ++i)
            match = foldedIs(2 + i, script[i]);
        if (match && (isBlank(p[8]) || p[8] == '>' || p[8] == 0)) {
            // The host lexer scans the closing tag itself, from the "<".
            PhpClose(true);
            return;
        }
    }
    // Looks ahead for the start of a label before choosing range 0, because the label step relies
    // on finding one. Without it, as in "1 <<< 2", the three characters are an error token and the
    // range stays plain code.
    if (p[1] == '<' && p[2] == '<') {
        int i = 3;
        while (isBlank(p[i]))
            ++i;
        // Newer versions also take a quoted label: "EOT" (heredoc) or 'EOT' (nowdoc).
        if (PhpModern() && (p[i] == '\'' || p[i] == '"'))
            ++i;
        if (isIdentStart(p[i])) {
            PhpSymbolToken(3, phpSymHereDoc);
            WritePhpRange(0);
            WriteRangeField(3, 20, 2);
        } else {
            m_cur->Run += 3;
            m_cur->TokenKind = PhpError;
        }
        return;
    }
    // Longer operators are tested before their own beginnings: "<=>" would otherwise be split into
    // "<=" and ">".
    if (p[1] == '<')
        PhpSymbolToken(p[2] == '=' ? 3 : 2, p[2] == '=' ? phpSymShiftLeftAssign : phpSymShiftLeft);
    else if (p[1] == '=' && p[2] == '>')
        PhpSymbolToken(3, phpSymSpaceship);
    else if (p[1] == '=')
        PhpSymbolToken(2, phpSymLessEqual);
    else if (p[1] == '>')
        PhpSymbolToken(2, phpSymLessGreater);
    else
        PhpSymbolToken(1, phpSymLess);
}

void TVmWebEngine::PhpRBraceProc()
{
    // The delimiter begins with "}" itself, so it must be tested before the plain brace; with the
    // default "}" each one met in Smarty code closes the block.
    if (m_cur->SmartyMode && PhpSmartyDelimAt(m_cur->Options.SmartyRDelim)) {
        PhpMarkerToken(int(m_cur->Options.SmartyRDelim.size()));
        PhpClose(false);
        return;
    }
    PhpSymbolToken(1, phpSymRBrace);
}

void TVmWebEngine::PhpLBraceProc()
{
    PhpSymbolToken(1, phpSymLBrace);
    // Clears bits 17 to 19, so neither a pending method or name mark nor a keyword's list state
    // reaches into the block.
    WriteRangeField(3, 17, 0);
}

void TVmWebEngine::PhpSemicolonProc()
{
    PhpSymbolToken(1, phpSymSemicolon);
    // The statement ends here, and with it the list state that a keyword set in bit 19.
    WriteRangeField(3, 17, 0);
}

void TVmWebEngine::PhpCommaProc()
{
    PhpSymbolToken(1, phpSymComma);
    // In a list begun by a keyword with bit 19, as "A, B;", the comma marks B as a plain name,
    // just as the keyword's bit 18 did for A.
    if (ReadRangeBit(19))
        WriteRangeBit(18, true);
}

void TVmWebEngine::PhpMinusProc()
{
    const char n = m_cur->Line[m_cur->Run + 1];
    if (n == '>') {
        PhpSymbolToken(2, phpSymArrow);
        WriteRangeBit(17, true);
    } else if (n == '-') {
        PhpSymbolToken(2, phpSymDecrement);
    } else if (n == '=') {
        PhpSymbolToken(2, phpSymMinusAssign);
    } else {
        PhpSymbolToken(1, phpSymMinus);
    }
}

void TVmWebEngine::PhpColonProc()
{
    if (m_cur->Line[m_cur->Run + 1] == ':') {
        PhpSymbolToken(2, phpSymDoubleColon);
        // In "Foo::bar" this makes "bar" a method without a look into the word table.
        WriteRangeBit(17, true);
    } else {
        PhpSymbolToken(1, phpSymColon);
    }
}

void TVmWebEngine::PhpBackslashProc()
{
    PhpSymbolToken(1, phpSymBackslash);
    // The part after a namespace separator is a plain name, even when it is spelled like a keyword
    // or a known function.
    WriteRangeBit(18, true);
}

// Two dots without a third give two separate "." symbols; a dot before a digit starts a number.
void TVmWebEngine::PhpDotProc()
{
    const char *p = m_cur->Line + m_cur->Run;
    if (p[1] == '=')
        PhpSymbolToken(2, phpSymDotAssign);
    else if (isDigit(p[1]))
        PhpNumberProc();
    else if (p[1] == '.' && p[2] == '.')
        PhpSymbolToken(3, phpSymEllipsis);
    else
        PhpSymbolToken(1, phpSymDot);
}

void TVmWebEngine::PhpHashProc()
{
    if (m_cur->SmartyMode) {
        // A Smarty config variable marker; it keeps the symbol id it finds.
        ++m_cur->Run;
        m_cur->TokenKind = PhpSymbol;
    } else if (m_cur->Line[m_cur->Run + 1] == '[') {
        // Must be tested before the comment, or the attribute and the rest of its line would be
        // lost in it.
        PhpSymbolToken(2, phpSymAttributeOpen);
    } else {
        PhpOneLineComment();
    }
}

// In Smarty mode "/" does not start a comment, so "{/if}" gives a slash and then the word "if".
void TVmWebEngine::PhpSlashProc()
{
    const char n = m_cur->Line[m_cur->Run + 1];
    if (n == '=') {
        PhpSymbolToken(2, phpSymSlashAssign);
    } else if (m_cur->SmartyMode) {
        PhpSymbolToken(1, phpSymSlash);
    } else if (n == '*') {
        int &run = m_cur->Run;
        run += 2;
        const char *line = m_cur->Line;
        if (line[run] == '*' && static_cast<unsigned char>(line[run + 1]) <= 32) {
            ++run;
            WritePhpRange(3);
            // Nothing is left to scan on this line, so the kind is set here; the range already
            // written carries the comment to the next line.
            if (line[run] == 0)
                m_cur->TokenKind = PhpDocComment;
            else
                PhpRangeDocCommentProc();
        } else {
            WritePhpRange(2);
            if (line[run] == 0)
                m_cur->TokenKind = PhpComment;
            else
                PhpRangeCommentProc();
        }
    } else if (n == '/') {
        PhpOneLineComment();
    } else {
        PhpSymbolToken(1, phpSymSlash);
    }
}

// Leaves the range as it is, so the comment ends with the line. In "// a ?> b" it stops before the
// "?", and the next call finds the close marker in plain code.
void TVmWebEngine::PhpOneLineComment()
{
    const char *line = m_cur->Line;
    int &run = m_cur->Run;
    const TVmWebOptions &o = m_cur->Options;
    for (;;) {
        // Only a "?" or "%" may start the close marker that ends the comment early.
        skipTo<'?', '%'>(line, run);
        if (line[run] == 0 || (o.PhpEmbeded && line[run + 1] == '>' &&
                               (line[run] == '?' || (line[run] == '%' && o.PhpAspTags))))
            break;
        // A lone "?" or "%" belongs to the comment; without this step skipTo would stop at it
        // again.
        ++run;
    }
    m_cur->TokenKind = PhpComment;
}

// Takes the longest operator that starts at Run: "**=" is tried before "**", and that before "*".
// The comparisons may look ahead freely, as each further character is read only after the one
// before it matched.
void TVmWebEngine::PhpOperatorProc()
{
    const char *p = m_cur->Line + m_cur->Run;
    switch (p[0]) {
    case '!':
        if (p[1] == '=')
            PhpSymbolToken(p[2] == '=' ? 3 : 2, p[2] == '=' ? phpSymNotIdentical : phpSymNotEqual);
        else
            PhpSymbolToken(1, phpSymNot);
        break;
    case '&':
        if (p[1] == '&')
            PhpSymbolToken(2, phpSymAndAnd);
        else if (p[1] == '=')
            PhpSymbolToken(2, phpSymAmpAssign);
        else
            PhpSymbolToken(1, phpSymAmp);
        break;
    case '|':
        if (p[1] == '|')
            PhpSymbolToken(2, phpSymOrOr);
        else if (p[1] == '=')
            PhpSymbolToken(2, phpSymPipeAssign);
        else
            PhpSymbolToken(1, phpSymPipe);
        break;
    case '(':
        PhpSymbolToken(1, phpSymLParen);
        break;
    case ')':
        PhpSymbolToken(1, phpSymRParen);
        break;
    case '[':
        PhpSymbolToken(1, phpSymLBracket);
        break;
    case ']':
        PhpSymbolToken(1, phpSymRBracket);
        break;
    case '~':
        PhpSymbolToken(1, phpSymTilde);
        break;
    case '*':
        if (p[1] == '*')
            PhpSymbolToken(p[2] == '=' ? 3 : 2, p[2] == '=' ? phpSymPowerAssign : phpSymPower);
        else if (p[1] == '=')
            PhpSymbolToken(2, phpSymStarAssign);
        else
            PhpSymbolToken(1, phpSymStar);
        break;
    case '+':
        if (p[1] == '+')
            PhpSymbolToken(2, phpSymIncrement);
        else if (p[1] == '=')
            PhpSymbolToken(2, phpSymPlusAssign);
        else
            PhpSymbolToken(1, phpSymPlus);
        break;
    case '=':
        if (p[1] == '=')
            PhpSymbolToken(p[2] == '=' ? 3 : 2, p[2] == '=' ? phpSymIdentical : phpSymEqual);
        else if (p[1] == '>')
            PhpSymbolToken(2, phpSymDoubleArrow);
        else
            PhpSymbolToken(1, phpSymAssign);
        break;
    case '>':
        if (p[1] == '>')
            PhpSymbolToken(p[2] == '=' ? 3 : 2,
                           p[2] == '=' ? phpSymShiftRightAssign : phpSymShiftRight);
        else if (p[1] == '=')
            PhpSymbolToken(2, phpSymGreaterEqual);
        else
            PhpSymbolToken(1, phpSymGreater);
        break;
    case '^':
        if (p[1] == '=')
            PhpSymbolToken(2, phpSymCaretAssign);
        else
            PhpSymbolToken(1, phpSymCaret);
        break;
    default:
        // The characters that PhpInitTables sends here each have a case above; one added only to
        // that list would end up as an error token.
        PhpUnknownProc();
        break;
    }
}
