/*
 * Writes a style sheet back from its tokens with few blanks, as a list of pieces joined at the
 * end. Minify() reads each token, lets printSpaceFor() or printAfterLine() decide whether
 * something must stand before it, and then stores what the next decision needs: the last kind, the
 * last token and what happened to comments in between. A comment leaves m_lastToken alone, so
 * blanks are judged between the real tokens on its two sides. The tokenizer is not rewound, so an
 * object serves one run.
 */
#include "tools/cssminifier.h"

Tcss_min::Tcss_min(const QByteArray &input, int level, bool removeLastSemicolons,
                   bool removeComments)
    : m_tokenizer(input)
    , m_level(level)
    , m_removeLastSemicolons(removeLastSemicolons)
    , m_removeComments(removeComments)
{
}

void Tcss_min::PrintToken(const QByteArray &text)
{
    m_output.append(text);
}

void Tcss_min::PrintSpace()
{
    if (m_output.isEmpty())
        return;
    const QByteArray &last = m_output.last();
    if (last == " " || last == "\n" || last.isEmpty())
        return;
    m_output.append(QByteArrayLiteral(" "));
}

void Tcss_min::TrimOutput()
{
    while (!m_output.isEmpty() && (m_output.last() == " " || m_output.last().isEmpty()))
        m_output.removeLast();
}

void Tcss_min::PrintNewLine()
{
    // At level 0 this only trims, and the caller has to add a blank where one matters.
    TrimOutput();
    if (!m_output.isEmpty() && m_level == 1)
        m_output.append(QByteArrayLiteral("\n"));
}

bool Tcss_min::endsWithSpace() const
{
    // An empty output counts as ending in a blank, which also lets printSpaceFor() read the last
    // piece without checking that there is one.
    return m_output.isEmpty() || m_output.last().endsWith(' ') || m_output.last().endsWith('\n');
}

void Tcss_min::printSpaceFor(const TCssToken &token)
{
    // A blank before a comment separates the tokens around it as one after it does.
    if ((token.SpaceBefore || m_blankBeforeComment) &&
        TCssTokenizer::BlankMatters(m_lastToken, token))
        PrintSpace();
    else if (m_commentDropped && !endsWithSpace() &&
             TCssTokenizer::WouldJoin(m_output.last().back(), token))
        PrintSpace();
}

// A rule or a comment of its own line ends a line (level 1); on one line (level 0) the
// blank before a selector that comes after a comment may still matter.
void Tcss_min::printAfterLine(const TCssToken &token)
{
    if (m_lastType != TK_END_BLOCK && m_lastType != TK_BLOCK_COMMENT) {
        printSpaceFor(token);
        return;
    }
    PrintNewLine();
    if (!endsWithSpace())
        printSpaceFor(token);
}

QByteArray Tcss_min::Minify()
{
    m_output.clear();
    m_lastType = TK_END_BLOCK;
    m_lastToken = TCssToken();
    for (;;) {
        const TCssToken token = m_tokenizer.GetNextToken();
        if (token.Type == TK_EOF)
            break;
        if (token.Type == TK_BLOCK_COMMENT || token.Type == TK_INLINE_COMMENT)
            m_blankBeforeComment = m_blankBeforeComment || token.SpaceBefore;
        switch (token.Type) {
        case TK_BLOCK_COMMENT: {
            if (m_removeComments) {
                m_commentDropped = true;
                continue;
            }
            QByteArrayList lines = token.Text.split('\n');
            QByteArray joined = lines.takeFirst().trimmed();
            for (const QByteArray &line : lines) {
                joined.append(' ');
                joined.append(line.trimmed());
            }
            // Against the token before it, it stays there: a line break would be a blank.
            if (!token.SpaceBefore && TCssTokenizer::BlankCanMatterAfter(m_lastType)) {
                PrintToken(joined);
                m_commentDropped = false;
                // m_lastType is left alone here, so the next token is spaced as if it followed the
                // one before the comment.
                continue;
            }
            PrintNewLine();
            PrintToken(joined);
            m_lastType = TK_BLOCK_COMMENT;
            m_commentDropped = false;
            continue;
        }
        case TK_INLINE_COMMENT:
            if (m_removeComments) {
                m_commentDropped = true;
            } else {
                PrintToken(token.Text);
                m_commentDropped = false;
            }
            continue;
        case TK_END_BLOCK:
            // The ";" goes only when nothing but comments came after it.
            if (m_removeLastSemicolons && m_lastType == TK_SEMICOLON && m_lastSemicolon >= 0 &&
                m_lastSemicolon < m_output.size())
                m_output.removeAt(m_lastSemicolon);
            PrintToken(token.Text);
            break;
        case TK_SEMICOLON:
            // The index is stored because a kept comment on the same line may be written after the
            // ";" before the "}" comes. In "a{b:c;}" the pieces are a { b : c ; so the index is 5,
            // and that piece is removed.
            m_lastSemicolon = m_output.size();
            PrintToken(token.Text);
            break;
        case TK_START_BLOCK:
        case TK_COMMA:
        case TK_COLON:
            // A colon can open a selector, as in ":root", so after a "}" it needs the line
            // handling that "{" and "," do not get.
            if (token.Type == TK_COLON)
                printAfterLine(token);
            else
                printSpaceFor(token);
            PrintToken(token.Text);
            break;
        default: // words, strings and the other characters
            printAfterLine(token);
            PrintToken(token.Text);
            break;
        }
        m_lastType = token.Type;
        m_lastToken = token;
        m_commentDropped = false;
        m_blankBeforeComment = false;
    }
    QByteArray out = m_output.join();
    if (out.endsWith('\n'))
        out.chop(1);
    return out;
}

QByteArray CssMinify(const QByteArray &text, int level, bool removeLastSemicolons,
                     bool removeComments)
{
    Tcss_min minifier(text, level, removeLastSemicolons, removeComments);
    return minifier.Minify();
}
