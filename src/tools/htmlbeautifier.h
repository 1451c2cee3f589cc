#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>

struct THtmlBeautifyOptions
{
    int IndentSize = 1;
    char IndentChar = '\t';
    int MaxLineLength = 200;
    bool FormatHtml = true;
    bool FormatJavaScript = false;
    bool FormatCss = false;
};

// Re-indents HTML by nesting depth, wraps text and tags at a maximum line length, keeps
// links, comments and CDATA sections unformatted and hands script and style blocks to the
// JavaScript and CSS beautifiers. PHP blocks, the contents of pre, textarea, xmp and the
// other elements a browser reads as raw text or shows as written, and scripts that are
// not JavaScript are copied byte for byte; a script ends where a browser ends it. With
// HTML formatting off only script and style blocks change. UTF-8 in (line feeds only),
// UTF-8 out with line feeds.
class THtmlBeautifier
{
public:
    THtmlBeautifier(const QByteArray &input, const THtmlBeautifyOptions &options);

    QByteArray Beautify();

    enum TTokenType {
        TK_TAG_START,
        TK_TAG_END,
        TK_TAG_SINGLE,
        TK_TAG_SCRIPT,
        TK_TAG_STYLE,
        TK_CONTENT,
        TK_RAW, // copied as it is, with no line break around it
        TK_EOF,
    };

private:
    enum TTagType { SINGLE, SCRIPT, STYLE, START, END };
    struct TToken
    {
        QByteArray Text;
        TTokenType Type = TK_EOF;
    };

    TToken GetToken();
    TToken GetContent();
    TToken GetTag();
    QByteArray GetUnformatted(const QByteArray &delimiter, const QByteArray &tagSoFar = {});
    // The text from the read position up to the end tag of the element (the end of the
    // input when it has none), read as the HTML parser reads the element's content.
    QByteArray GetScript(const QByteArray &element);
    void RecordTag(const QByteArray &name);
    void RetrieveTag(const QByteArray &name);
    void PrintNewLine(bool ignore, QByteArrayList &list);
    void PrintToken(const QByteArray &text) { m_output.append(text); }
    void Indent() { ++m_indentLevel; }
    void Unindent()
    {
        if (m_indentLevel > 0)
            --m_indentLevel;
    }
    QByteArray FormatEmbedded();
    QByteArray formatScript(const QByteArray &text, int level) const;
    QByteArray formatStyle(const QByteArray &text, int level) const;
    QByteArray indentText(int level) const;
    bool phpAt(qsizetype position) const;
    // The end of a template tag that opens at position inside an attribute value; -1
    // when none does.
    qsizetype nestedTagEnd(qsizetype position) const;

    QByteArray m_input;
    QByteArray m_lower;
    qsizetype m_position = 0;
    THtmlBeautifyOptions m_options;
    QByteArray m_indentString;
    int m_indentLevel = 0;
    int m_lineLength = 0;
    bool m_contentMode = true;
    TTagType m_tagType = START;
    TTokenType m_lastTokenType = TK_CONTENT;
    QByteArrayList m_output;
    QHash<QByteArray, QByteArray> m_tags;
    bool m_scriptIsCode = true; // the last script or style holds JavaScript or CSS
    QByteArray m_rawElement;    // the pre, textarea, xmp... just opened, its text to copy
    bool m_afterRaw = false;
    bool m_spaceBefore = true; // white space stood before the token being read
    bool m_tagIsBlock = false; // the tag just read is of a block element
};

QByteArray HtmlBeautify(const QByteArray &text, const THtmlBeautifyOptions &options);

// The end (exclusive) of the PHP block that opens at start ("<?"), past its "?>"; the
// text's size when it runs to the end. Strings and comments are skipped, so a "?>" or
// "->" inside them does not end it.
qsizetype PhpBlockEnd(const QByteArray &text, qsizetype start);
