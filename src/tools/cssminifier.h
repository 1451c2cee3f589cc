#pragma once

#include "tools/csstokenizer.h"

#include <QByteArray>
#include <QByteArrayList>

// Writes CSS tokens back with as few blanks and line breaks as the style sheet allows.
// Level 0 ("minimal") writes no line breaks; level 1 ("normal") starts each rule and each
// block comment on a line of its own. A comment of several lines becomes one line.
class Tcss_min
{
public:
    Tcss_min(const QByteArray &input, int level, bool removeLastSemicolons, bool removeComments);

    // UTF-8 in, UTF-8 out with line feeds; never fails.
    QByteArray Minify();

private:
    void PrintToken(const QByteArray &text);
    void PrintSpace();
    void PrintNewLine();
    void TrimOutput();
    bool endsWithSpace() const;
    void printSpaceFor(const TCssToken &token);
    void printAfterLine(const TCssToken &token);

    TCssTokenizer m_tokenizer;
    int m_level;
    bool m_removeLastSemicolons;
    bool m_removeComments;
    QByteArrayList m_output;
    TCssTokenType m_lastType = TK_END_BLOCK;
    TCssToken m_lastToken;          // the last token written that is not a comment
    bool m_commentDropped = false;  // a dropped comment stands between it and the next
    bool m_blankBeforeComment = false; // white space stood before a comment since it
    qsizetype m_lastSemicolon = -1; // output index of the ";" the next "}" may drop
};

QByteArray CssMinify(const QByteArray &text, int level, bool removeLastSemicolons,
                     bool removeComments);
