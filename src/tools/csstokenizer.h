#pragma once

#include <QByteArray>
#include <QList>

// Token kinds of the CSS minifier and beautifier.
enum TCssTokenType {
    TK_EOF,
    TK_WORD,
    TK_STRING,
    TK_START_BLOCK,
    TK_END_BLOCK,
    TK_SEMICOLON,
    TK_COLON,
    TK_COMMA,
    TK_BLOCK_COMMENT,
    TK_INLINE_COMMENT,
    TK_UNKNOWN,
};

struct TCssToken
{
    QByteArray Text;
    TCssTokenType Type = TK_EOF;
    // White space stood just before the token in the source.
    bool SpaceBefore = false;
    // The token stands where selectors do (top level or inside @media and the like),
    // where a blank before ":" is a descendant combinator.
    bool InSelector = true;
};

// Cuts CSS into words, strings, punctuation and comments. Words run over the characters
// that make up selectors and values ("/", letters, digits, "_!@#$%^&*()=.-+"), bytes from
// 0x80 up and escapes; a quoted string and an unquoted url(...) are one token copied byte
// for byte. "<!--" and "-->" around a style sheet are block comments. A comment is inline
// when it shares its line with the code before it.
class TCssTokenizer
{
public:
    explicit TCssTokenizer(const QByteArray &input);

    TCssToken GetNextToken();

    // Whether a blank between prev and next must stay: blanks next to braces,
    // semicolons, commas, ">", "~", inside brackets and parentheses and (outside
    // selectors) around colons carry no meaning.
    static bool BlankMatters(const TCssToken &prev, const TCssToken &next);
    // Whether writing next straight after a text ending in last would run them together
    // into one token (a comment that separated them was dropped).
    static bool WouldJoin(char last, const TCssToken &next);
    // Whether a blank after a token of this kind can matter (before a comment whose
    // other side is not known yet): after words, strings, other characters and ":".
    static bool BlankCanMatterAfter(TCssTokenType type);

private:
    static bool isWordChar(unsigned char c);
    void noteToken(const TCssToken &token);

    QByteArray m_input;
    qsizetype m_position = 0;
    bool m_inHtmlComment = false;
    // Per open block: whether it holds rules (true) or declarations.
    QList<bool> m_blocks;
    bool m_statementStart = true;
    QByteArray m_atRule; // the at-keyword that opened the statement, lower case
    // The last token was a custom property's name ("--x") and a colon may follow; after
    // that colon the value is read as it stands.
    bool m_customName = false;
    bool m_customValueNext = false;
};
