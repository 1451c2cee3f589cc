/*
 * Splits CSS into tokens and answers which blanks between two tokens carry meaning. GetNextToken()
 * moves m_position forward by one token a call and hands what it read, except comments and the
 * end, to noteToken(), which keeps the stack of open blocks, the at-keyword of the statement and
 * the custom property state. The next call reads that state back to mark a token as part of a
 * selector or to read a custom value whole. BlankMatters(), WouldJoin() and BlankCanMatterAfter()
 * use no state and work on tokens already read.
 */
#include "tools/csstokenizer.h"

#include <cstring>

namespace {

bool cssIsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Expects the name in lower case, as noteToken() stores it; an at-rule not in the list, such as
// "@font-face", counts as holding declarations.
bool cssAtRuleHoldsRules(const QByteArray &name)
{
    static const char *const names[] = {
        "@media",     "@supports", "@document",       "@-moz-document", "@layer",
        "@container", "@scope",    "@starting-style", "@keyframes",     "@-webkit-keyframes"};
    for (const char *n : names) {
        if (name == n)
            return true;
    }
    return false;
}

bool cssIdentByte(char ch)
{
    const auto c = static_cast<unsigned char>(ch);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '%' || c == '\\' || c >= 0x80;
}

} // namespace

TCssTokenizer::TCssTokenizer(const QByteArray &input)
    : m_input(input)
{
}

bool TCssTokenizer::isWordChar(unsigned char c)
{
    static const char chars[] = "/abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                "_!@#$%^&*()=.-+";
    // strchr() also finds the terminating zero of the list, so a zero byte is ruled out first.
    return c >= 0x80 || (c != 0 && std::strchr(chars, c));
}

// GetNextToken() returns comments without calling this, so a comment between "--x" and its ":"
// does not break the sequence that leads to m_customValueNext.
void TCssTokenizer::noteToken(const TCssToken &token)
{
    const bool inDeclarations = !m_blocks.isEmpty() && !m_blocks.last();
    // Has to run before m_customName is overwritten for the current token.
    m_customValueNext = m_customName && token.Type == TK_COLON;
    m_customName = inDeclarations && token.Type == TK_WORD && token.Text.startsWith("--");
    switch (token.Type) {
    case TK_START_BLOCK:
        // For "@media x{" this pushes true, for "a{" false; nested blocks stack up, and a "}"
        // uncovers the state of the block around it.
        m_blocks.append(m_atRule.isEmpty() ? false : cssAtRuleHoldsRules(m_atRule));
        m_statementStart = true;
        m_atRule.clear();
        break;
    case TK_END_BLOCK:
        // A surplus "}" leaves the stack empty, which reads as top level.
        if (!m_blocks.isEmpty())
            m_blocks.removeLast();
        m_statementStart = true;
        m_atRule.clear();
        break;
    case TK_SEMICOLON:
        m_statementStart = true;
        m_atRule.clear();
        break;
    case TK_BLOCK_COMMENT:
    case TK_INLINE_COMMENT:
    case TK_EOF:
        break;
    default:
        // Only the first token of a statement can set the at-keyword; a later word such as the one
        // in "a @b" does not.
        if (m_statementStart && token.Text.startsWith('@'))
            m_atRule = token.Text.toLower();
        m_statementStart = false;
        break;
    }
}

// The order of the checks matters: "/" and "-" are word characters too, so comments and "-->" have
// to be recognised before words. Once the input is used up, further calls keep returning TK_EOF.
TCssToken TCssTokenizer::GetNextToken()
{
    TCssToken token;
    // Taken before the token is noted, so a "{" carries the state of the place it stands in, not
    // of the block it opens.
    token.InSelector = m_blocks.isEmpty() || m_blocks.last();
    const qsizetype size = m_input.size();
    if (m_customValueNext) {
        // A custom property keeps its value byte for byte, white space included, up to
        // the ";" or "}" that ends the declaration.
        m_customValueNext = false;
        int depth = 0;
        qsizetype i = m_position;
        while (i < size) {
            const char c = m_input.at(i);
            // Brackets are counted so that in "--x:{a;b};" the first ";" lies at depth 1 and stays
            // in the value, which ends at the second.
            if (depth == 0 && (c == ';' || c == '}'))
                break;
            if (c == '(' || c == '[' || c == '{') {
                ++depth;
            } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
                --depth;
            } else if (c == '"' || c == '\'') {
                ++i;
                while (i < size && m_input.at(i) != c && m_input.at(i) != '\n')
                    i += m_input.at(i) == '\\' ? 2 : 1;
            } else if (c == '\\') {
                ++i;
            } else if (c == '/' && i + 1 < size && m_input.at(i + 1) == '*') {
                const qsizetype end = m_input.indexOf("*/", i + 2);
                // Points at the "/" that closes the comment, which the shared step below then
                // passes.
                i = end < 0 ? size : end + 1;
            }
            ++i;
        }
        // Skipping an escaped pair can step past the end of the input.
        i = qMin(i, size);
        // White space before the ";" or "}" is no part of the value (an escaped blank is).
        while (i > m_position && cssIsSpace(m_input.at(i - 1)) &&
               !(i - 2 >= m_position && m_input.at(i - 2) == '\\'))
            --i;
        // An empty value gives no token of its own; the ";" or "}" is then read below as usual.
        if (i > m_position) {
            token.Text = m_input.mid(m_position, i - m_position);
            token.Type = TK_WORD;
            m_position = i;
            noteToken(token);
            return token;
        }
    }
    // The start of the text counts as a fresh line, so a comment there is a block comment.
    bool lineSeen = m_position == 0;
    while (m_position < size && cssIsSpace(m_input.at(m_position))) {
        if (m_input.at(m_position) == '\n' || m_input.at(m_position) == '\r')
            lineSeen = true;
        token.SpaceBefore = true;
        ++m_position;
    }
    if (m_position >= size)
        return token;
    const char c = m_input.at(m_position);
    const char next = m_position + 1 < size ? m_input.at(m_position + 1) : '\0';

    if (c == '/' && next == '*') {
        const qsizetype end = m_input.indexOf("*/", m_position + 2);
        const qsizetype stop = end < 0 ? size : end;
        const QByteArray body = m_input.mid(m_position + 2, stop - m_position - 2);
        const bool inline_ = !lineSeen && !body.contains('\n') && !body.contains('\r');
        // A comment left open runs to the end of the text and stays open.
        token.Text = "/*" + body + (end < 0 ? "" : "*/");
        token.Type = inline_ ? TK_INLINE_COMMENT : TK_BLOCK_COMMENT;
        m_position = end < 0 ? size : end + 2;
        return token;
    }
    if (c == '-' && m_inHtmlComment && m_input.mid(m_position, 3) == "-->") {
        m_inHtmlComment = false;
        m_position += 3;
        token.Text = "-->";
        token.Type = TK_BLOCK_COMMENT;
        return token;
    }
    if (c == '<' && m_input.mid(m_position, 4) == "<!--") {
        m_inHtmlComment = true;
        m_position += 4;
        token.Text = "<!--";
        token.Type = TK_BLOCK_COMMENT;
        return token;
    }
    if (c == '"' || c == '\'') {
        // A quoted string is one token, kept as written; an unescaped line break ends it
        // as it ends it for the browser.
        qsizetype i = m_position + 1;
        while (i < size && m_input.at(i) != c && m_input.at(i) != '\n') {
            // The byte after a backslash is skipped, so neither an escaped quote nor an escaped
            // line break ends the string.
            if (m_input.at(i) == '\\' && i + 1 < size)
                ++i;
            ++i;
        }
        if (i < size && m_input.at(i) == c)
            ++i;
        token.Text = m_input.mid(m_position, i - m_position);
        token.Type = TK_STRING;
        m_position = i;
        noteToken(token);
        return token;
    }
    // "+" counts as a word character: "1px + 2px" gives three words, and BlankMatters() therefore
    // keeps the blanks around the "+".
    if (isWordChar(static_cast<unsigned char>(c)) || c == '\\') {
        qsizetype i = m_position;
        while (i < size) {
            const char w = m_input.at(i);
            if (w == '\\') {
                i += i + 1 < size ? 2 : 1; // an escape keeps the next byte in the word
                continue;
            }
            if (!isWordChar(static_cast<unsigned char>(w)))
                break;
            if (w == '/' && i + 1 < size && m_input.at(i + 1) == '*')
                break;
            ++i;
            // var(...) is kept as written: the blanks of its fallback belong to the value.
            if (w == '(' && i - m_position >= 4 &&
                m_input.mid(i - 4, 4).compare("var(", Qt::CaseInsensitive) == 0) {
                int depth = 1;
                while (i < size && depth > 0) {
                    const char v = m_input.at(i);
                    if (v == '(') {
                        ++depth;
                    } else if (v == ')') {
                        --depth;
                    } else if (v == '"' || v == '\'') {
                        ++i;
                        while (i < size && m_input.at(i) != v && m_input.at(i) != '\n')
                            i += m_input.at(i) == '\\' ? 2 : 1;
                    } else if (v == '\\') {
                        ++i;
                    }
                    ++i;
                }
                i = qMin(i, size);
                // The word goes on after the closing parenthesis; blanks and commas inside it do
                // not become tokens.
                continue;
            }
            // An unquoted url(...) may hold any byte but ")" and white space.
            if (w == '(' && i - m_position >= 4 &&
                m_input.mid(i - 4, 4).compare("url(", Qt::CaseInsensitive) == 0) {
                // A quoted url("...") is left to the normal path: the word ends at the quote or
                // the blank before it, and the string follows as its own token.
                qsizetype j = i;
                while (j < size && cssIsSpace(m_input.at(j)))
                    ++j;
                if (j < size && m_input.at(j) != '"' && m_input.at(j) != '\'') {
                    while (j < size && m_input.at(j) != ')') {
                        if (m_input.at(j) == '\\' && j + 1 < size)
                            ++j;
                        ++j;
                    }
                    i = j < size ? j + 1 : size;
                    break;
                }
            }
        }
        token.Text = m_input.mid(m_position, i - m_position);
        token.Type = TK_WORD;
        m_position = i;
        noteToken(token);
        return token;
    }
    ++m_position;
    token.Text = QByteArray(1, c);
    switch (c) {
    case '{':
        token.Type = TK_START_BLOCK;
        break;
    case '}':
        token.Type = TK_END_BLOCK;
        break;
    case ';':
        token.Type = TK_SEMICOLON;
        break;
    case ':':
        token.Type = TK_COLON;
        break;
    case ',':
        token.Type = TK_COMMA;
        break;
    default:
        token.Type = TK_UNKNOWN;
        break;
    }
    noteToken(token);
    return token;
}

bool TCssTokenizer::BlankMatters(const TCssToken &prev, const TCssToken &next)
{
    switch (prev.Type) {
    case TK_EOF:
    case TK_START_BLOCK:
    case TK_END_BLOCK:
    case TK_SEMICOLON:
    case TK_COMMA:
    case TK_COLON:
        return false;
    default:
        break;
    }
    switch (next.Type) {
    case TK_START_BLOCK:
    case TK_END_BLOCK:
    case TK_SEMICOLON:
    case TK_COMMA:
        return false;
    // In "a :hover" the blank is kept; in "color : red" inside a rule it is dropped.
    case TK_COLON:
        return next.InSelector;
    default:
        break;
    }
    if (prev.Type == TK_UNKNOWN && (prev.Text == ">" || prev.Text == "~" || prev.Text == "["))
        return false;
    if (next.Type == TK_UNKNOWN && (next.Text == ">" || next.Text == "~" || next.Text == "]"))
        return false;
    // "=", "~=", "^=" and the like inside attribute selectors need no blanks.
    if (prev.Type == TK_WORD && prev.Text.endsWith('='))
        return false;
    if (next.Type == TK_WORD && next.Text.startsWith('='))
        return false;
    // With "calc( 1px )" both inner blanks go, which gives "calc(1px)".
    if (prev.Type == TK_WORD && prev.Text.endsWith('('))
        return false;
    if (next.Type == TK_WORD && next.Text.startsWith(')'))
        return false;
    return true;
}

bool TCssTokenizer::WouldJoin(char last, const TCssToken &next)
{
    if (next.Text.isEmpty())
        return false;
    // With a dropped comment between them, "a" and "b" would become "ab" and need a blank; "a" and
    // ".b" do not, since "." is no identifier byte.
    return cssIdentByte(last) && cssIdentByte(next.Text.at(0));
}

bool TCssTokenizer::BlankCanMatterAfter(TCssTokenType type)
{
    return type == TK_WORD || type == TK_STRING || type == TK_UNKNOWN || type == TK_COLON;
}
