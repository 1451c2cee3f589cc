#pragma once

#include "tools/csstokenizer.h"

#include <QByteArray>
#include <QByteArrayList>

// Writes CSS with one declaration a line and an empty line between rules, every line at
// one fixed indentation level (0 for a style sheet, the nesting depth for a style block
// inside HTML). It reads with the minifier's tokenizer.
class TCssBeautifier
{
public:
    TCssBeautifier(const QByteArray &input, int indentSize, char indentChar, int level);

    // UTF-8 in, UTF-8 out with line feeds; never fails.
    QByteArray Beautify();

private:
    void PrintToken(const QByteArray &text);
    void PrintSpace();
    void PrintNewLine();
    void TrimOutput();

    TCssTokenizer m_tokenizer;
    QByteArray m_indentString;
    int m_level;
    QByteArrayList m_output;
    TCssTokenType m_lastType = TK_END_BLOCK;
    TCssToken m_lastToken;
};

QByteArray CssBeautify(const QByteArray &text, int indentSize, char indentChar, int level);
