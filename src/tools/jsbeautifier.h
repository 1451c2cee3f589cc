#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>

// Options of one JavaScript beautifier run.
struct TJsBeautifyOptions
{
    int IndentSize = 4;
    char IndentChar = ' ';
    bool PreserveEmptyLines = true;
    int InitialIndentationLevel = 0;
    bool BracesOnOwnLine = false;
    bool KeepArrayIndentation = false;
};

// Re-indents and re-spaces JavaScript: one statement a line, blocks one indent string
// deeper, blanks around binary operators, comments kept. A tokenizer that may already
// write the line breaks it must keep, a stack of modes, and printing driven by the
// current and the previous token. Strings, template literals and regular expressions
// are copied byte for byte; a line break that automatic semicolon insertion needs stays.
// UTF-8 in (line feeds only), UTF-8 out with line feeds; no error case.
class TJsBeautifier
{
public:
    TJsBeautifier(const QByteArray &input, const TJsBeautifyOptions &options);

    QByteArray Beautify();

    enum TTokenType {
        TK_START_EXPR,
        TK_END_EXPR,
        TK_START_BLOCK,
        TK_END_BLOCK,
        TK_WORD,
        TK_SEMICOLON,
        TK_STRING,
        TK_EQUALS,
        TK_OPERATOR,
        TK_BLOCK_COMMENT,
        TK_INLINE_COMMENT,
        TK_COMMENT,
        TK_UNKNOWN,
        TK_EOF,
    };
    enum TMode { BLOCK, DO_BLOCK, EXPRESSION, ARRAY_EXPRESSION, ARRAY_INDENTED, OBJECT };

private:
    struct TFlags
    {
        TMode PreviousMode = BLOCK;
        TMode Mode = BLOCK;
        bool VarLine = false;
        bool VarLineTainted = false;
        bool VarLineReindented = false;
        bool ArrowBody = false; // the block is an arrow function's body
        bool IfLine = false;
        bool InCase = false;
        bool ConditionParen = false; // the parentheses of if, while, for or with
        // The parentheses of a heading whose body may follow on the next line: a
        // condition, catch, switch, or the parameters of a function or method.
        bool HeadingParen = false;
        // A class body or an object literal: its members are names, methods and fields,
        // never statements.
        bool MemberBlock = false;
        bool ClassBody = false;
        int IndentationBaseline = -1;
        int IndentationLevel = 0;
        // The "?" written at this level whose ":" has not come yet: a ":" while one is
        // open ends a conditional expression, else it follows a key or a label.
        int OpenConditionals = 0;
    };
    struct TToken
    {
        QByteArray Text;
        TTokenType Type = TK_EOF;
    };

    TToken GetNextToken();
    void PrintNewLine(bool ignoreRepeated = true);
    void PrintSpace();
    void PrintToken(const QByteArray &text);
    void TrimOutput(bool eatNewlines = false);
    void Indent() { ++m_flags.IndentationLevel; }
    void RemoveIndent();
    void SetMode(TMode mode);
    void RestoreMode();
    static bool IsArray(TMode mode) { return mode == ARRAY_EXPRESSION || mode == ARRAY_INDENTED; }
    static bool IsExpression(TMode mode) { return IsArray(mode) || mode == EXPRESSION; }
    bool IsTernaryOp() const;

    bool lastIsLineStarter() const;
    bool lastEndsExpression() const;
    bool braceStartsStatement() const;
    bool braceOpensObject() const;
    bool inClassHeading() const;
    bool atClassMemberStart() const;
    void handleStartExpr(const QByteArray &text);
    void handleEndExpr(const QByteArray &text);
    void handleStartBlock();
    void handleEndBlock(const QByteArray &text);
    void handleWord(const QByteArray &text);
    void handleOperator(const QByteArray &text);
    void handleBlockComment(const QByteArray &text);

    QByteArray m_input;
    qsizetype m_position = 0;
    TJsBeautifyOptions m_options;
    QByteArray m_indentString;
    QByteArrayList m_output;
    TTokenType m_lastType = TK_START_EXPR;
    QByteArray m_lastText;
    QByteArray m_lastLastText;
    QByteArray m_lastWord;
    bool m_lastIsProperty = false; // the last token is a word after a dot
    int m_newlineCount = 0;
    bool m_wantedNewline = false;
    bool m_justAddedNewline = false;
    // The token being laid out follows a comment (one inside a line included).
    bool m_followsComment = false;
    bool m_inlineCommentLast = false;
    // A line break stood before a comment inside a line and was not written: it counts
    // for the token after the comment, which may need it to end its statement.
    bool m_newlineBeforeComment = false;
    // The last ")" closed the condition of if, while, for or with: a statement follows,
    // and a slash there starts a regular expression.
    bool m_lastParenWasCondition = false;
    // The last ")" closed the parentheses of a heading (HeadingParen).
    bool m_lastParenWasHeading = false;
    // Between "function" and the "(" of its parameters ("function* g(").
    bool m_functionHeading = false;
    bool m_doBlockJustClosed = false;
    // The last "}" closed an arrow function's body, which nothing can continue: a line
    // break after it ends the statement.
    bool m_arrowBodyJustClosed = false;
    // Between "class" and the "{" of its body ("class A extends B {"): the depth of the
    // mode stack where the word stood, -1 outside a class heading.
    int m_classHeadingDepth = -1;
    TFlags m_flags;
    QList<TFlags> m_stack;
};

QByteArray JsBeautify(const QByteArray &text, const TJsBeautifyOptions &options);
