#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Removes comments and the white space JavaScript does not need, with a two-item window
// (current and following), a one-byte look-ahead and three actions. Levels: 1 keeps every
// line break (runs collapse), 2 only those the language may need, 3 also drops the break
// after a closing bracket, "+", "-" or a quote. Comments opening with "/*!" stay.
//
// The text is UTF-8 with line feeds only (FormatterText::NormalizeLineBreaks); bytes from
// 0x80 up count as word characters, so no character is split. Strings, template literals
// (with their "${...}" parts) and regular expressions are copied byte for byte. A slash
// starts a regular expression where the language's own lexer would read one. The HTML-like
// comments of classic scripts go as comments do: "-->" at a line's start to the line's
// end; a line from "<!--" on stays as it stands, since a module reads it as code.
class TJsMinifier
{
public:
    TJsMinifier(const QByteArray &input, int level);

    // The minified text; false with Error set when a comment, string or regular
    // expression does not end.
    bool Execute(QByteArray &output);
    QString Error() const { return m_error; }

private:
    // An item of the window: a byte, the end of the input, or a kept comment.
    struct TItem
    {
        int Code = -1;   // a byte 0..255, EndOfInput or KeptComment
        QByteArray Text; // the kept comment
    };
    static constexpr int EndOfInput = -1;
    static constexpr int KeptComment = -2;

    struct TFailure
    {
        QString Message;
    };

    int readRaw();
    int readChar();
    int peekChar();
    TItem nextToken();
    TItem nextItem();
    QByteArray readLine();
    void action(int d);
    void run();
    bool isAlphanum(const TItem &item) const;
    static bool isAlphanumByte(int c);
    void write(const TItem &item);
    void writeByte(char c);
    void copyString(int quote);
    void copyTemplate();
    void copyRegExp();
    void takeFollowing();
    bool regExpAllowed() const;
    qsizetype nextSignificant() const;
    bool breakMayEndStatement() const;
    bool dotWouldJoinNumber() const;
    qsizetype depth() const { return m_parens.size() + m_braces.size(); }
    void noteClassHeading(char c);
    bool breakEndsClassField() const;
    [[noreturn]] static void fail(const QString &message);

    QByteArray m_input;
    qsizetype m_position = 0;
    int m_lookAhead = EndOfInput;
    bool m_hasLookAhead = false;
    int m_level = 2;
    TItem m_current;
    TItem m_following;
    bool m_currentEndsRegExp = false;
    qsizetype m_regExpEnd = -1; // output size just after the last regular expression
    // Opening parentheses written so far: whether each belongs to if, while, for or with,
    // after whose condition a slash starts a regular expression.
    QByteArray m_parens;
    bool m_lastParenWasCondition = false;
    // Opening braces written so far: '1' for an arrow function's body, whose closing
    // brace ends an expression that nothing on the next line can continue; 'c' for a
    // class body, where a line break may end a field without a value; '0' for others.
    QByteArray m_braces;
    // The depths (parentheses and braces open) of the class headings whose body has not
    // opened yet ("class A extends B" before its "{").
    QList<qsizetype> m_classHeadings;
    // No item but white space and comments since the last line break (or the start).
    bool m_lineStart = true;
    QByteArray m_output;
    QString m_error;
};

// Minifies text at a level (1 minimal, 2 normal, 3 aggressive; others act as 2). On a
// failure the result is empty and error holds "Error: Unterminated comment.", "Error:
// unterminated string literal: " and the byte met, or "Error: unterminated Regular
// Expression literal".
QByteArray JsMinify(const QByteArray &text, int level, QString *error = nullptr);

// The end (exclusive) of the template literal whose backquote stands at start, or -1 when
// it does not end. The "${...}" parts are read as code: their strings, nested templates,
// comments and regular expressions (a slash where an expression starts) are skipped
// whole, so a backquote or brace inside them ends nothing.
qsizetype JsTemplateLiteralEnd(const QByteArray &text, qsizetype start);
