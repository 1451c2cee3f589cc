/*
 * Turns CSS tokens into text with one declaration to a line, collecting the result as a list of
 * small pieces that is joined at the end. Beautify() pulls tokens from the tokenizer and picks
 * blanks and line breaks mainly from the kind of the token before. The print helpers look only at
 * the last pieces of the list, so a blank or an indentation step has to be a piece of its own. The
 * tokenizer is not rewound, so an object serves one run.
 */
#include "tools/cssbeautifier.h"

TCssBeautifier::TCssBeautifier(const QByteArray &input, int indentSize, char indentChar, int level)
    : m_tokenizer(input)
    , m_indentString(qMax(indentSize, 1), indentChar)
    , m_level(qMax(level, 0))
{
}

void TCssBeautifier::PrintToken(const QByteArray &text)
{
    m_output.append(text);
}

// Adds no blank at the start of the output or after a blank, a line break or an indentation piece,
// so calls in a row give one blank.
void TCssBeautifier::PrintSpace()
{
    if (m_output.isEmpty())
        return;
    const QByteArray &last = m_output.last();
    if (last == " " || last == "\n" || last == m_indentString)
        return;
    m_output.append(QByteArrayLiteral(" "));
}

void TCssBeautifier::TrimOutput()
{
    while (!m_output.isEmpty() && (m_output.last() == " " || m_output.last() == m_indentString))
        m_output.removeLast();
}

// The indentation of a line that stayed empty is trimmed first, so two calls in a row give an
// empty line without trailing blanks.
void TCssBeautifier::PrintNewLine()
{
    TrimOutput();
    if (m_output.isEmpty())
        return;
    m_output.append(QByteArrayLiteral("\n"));
    for (int i = 0; i < m_level; ++i)
        m_output.append(m_indentString);
}

QByteArray TCssBeautifier::Beautify()
{
    m_output.clear();
    // The first token is treated as if it followed a "}"; no empty line results, since
    // PrintNewLine() writes nothing into an empty output.
    m_lastType = TK_END_BLOCK;
    for (;;) {
        const TCssToken token = m_tokenizer.GetNextToken();
        if (token.Type == TK_EOF)
            break;
        const bool blank = token.SpaceBefore && TCssTokenizer::BlankMatters(m_lastToken, token);
        switch (token.Type) {
        case TK_WORD:
        case TK_STRING:
        case TK_UNKNOWN:
        case TK_COLON:
            if (m_lastType == TK_START_BLOCK || m_lastType == TK_SEMICOLON ||
                m_lastType == TK_BLOCK_COMMENT) {
                PrintNewLine();
            } else if (m_lastType == TK_END_BLOCK) {
                PrintNewLine();
                PrintNewLine();
            } else if (blank) {
                PrintSpace();
            }
            PrintToken(token.Text);
            break;
        case TK_COMMA:
        case TK_SEMICOLON:
            PrintToken(token.Text);
            break;
        case TK_START_BLOCK:
            PrintSpace();
            PrintToken(token.Text);
            break;
        case TK_END_BLOCK:
            PrintNewLine();
            PrintToken(token.Text);
            break;
        case TK_BLOCK_COMMENT: {
            // Against the token before it, it stays there as written: a line break
            // would be a blank between them ("a/* x\n */.b" is one compound selector).
            if (!token.SpaceBefore && TCssTokenizer::BlankCanMatterAfter(m_lastType)) {
                PrintToken(token.Text);
                continue;
            }
            // Lines after the first carry the indentation written before; it is not added twice.
            const QByteArray indentation = m_indentString.repeated(m_level);
            const QByteArrayList lines = token.Text.split('\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                PrintNewLine();
                const QByteArray &line = lines.at(i);
                // At level 1 with four blanks of indentation, a line "    b" loses its four and
                // gets them back from PrintNewLine(); a line indented less is kept whole.
                PrintToken(i > 0 && m_level > 0 && line.startsWith(indentation)
                               ? line.mid(indentation.size())
                               : line);
            }
        }
            m_lastType = TK_BLOCK_COMMENT;
            continue;
        case TK_INLINE_COMMENT:
            // Written against a word where it stood so: a blank there would join two
            // selectors by a descendant combinator (".r/* e */.s" is one element).
            if (token.SpaceBefore || !TCssTokenizer::BlankCanMatterAfter(m_lastType))
                PrintSpace();
            PrintToken(token.Text);
            continue;
        default:
            break;
        }
        m_lastType = token.Type;
        m_lastToken = token;
    }
    QByteArray out = m_output.join();
    if (out.endsWith('\n'))
        out.chop(1);
    return out;
}

QByteArray CssBeautify(const QByteArray &text, int indentSize, char indentChar, int level)
{
    TCssBeautifier beautifier(text, indentSize, indentChar, level);
    return beautifier.Beautify();
}
