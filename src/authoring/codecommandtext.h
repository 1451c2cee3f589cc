#pragma once

#include <QString>
#include <QStringList>

// The text work of the insert commands with algorithms of their own: comments,
// conversion of markup lines into PHP statements, quote escaping, DocBlocks and
// colour values. Every function works on editor text as it stands (UTF-8 in
// the editor, so no character is lost) and hands back the text that replaces
// the selection; eol is the document's line break.
class TCodeCommandText
{
public:
    // A selection as lines: split at CR LF, LF or CR; a final line break adds no
    // empty last line.
    static QStringList MemoLines(const QString &text);
    // The leading white space of a line (every character up to the first one
    // above blank); the whole line when it holds nothing else.
    static QString LineIndentation(const QString &line);
    // The indentation of the nearest line at or above index (0-based) that is not
    // empty; a line holding only white space ends the walk and gives that space.
    static QString IndentationAbove(const QStringList &lines, int index);

    // "<!--", the selected lines each on its own line, and "-->".
    static QString HtmlComment(const QString &selected, const QString &eol);
    // Every selected line, empty ones included, begins with marker. A selection
    // of whole lines keeps its final line break, so the next line stays as it is.
    static QString LineComment(const QString &selected, const QString &marker, const QString &eol);
    // open and a line break; each line as indent, linePrefix and the line (an
    // empty line stays empty); then indent and close. The PHP block comment is
    // ("/**", " * ", " */"), the JavaScript one ("/*", " ", " */").
    static QString BlockComment(const QString &selected, const QString &indent, const QString &open,
                                const QString &linePrefix, const QString &close,
                                const QString &eol);
    // "/**", "* " and each line, "*/".
    static QString DocBlock(const QString &selected, const QString &eol);

    // A Convert command's statement parts, read from its empty-selection texts:
    // open is the prefix and the quote, close the line escape, the quote and the
    // terminator.
    struct TConvertForm
    {
        QString Prefix;
        QChar Quote;
        QString LineEscape;
        QString Terminator;
    };
    static TConvertForm ConvertFormOf(const QString &open, const QString &close);
    // The quoted literal of text inside quote: the backslash and the quote (and
    // "$" inside double quotes) escaped, so PHP reads back exactly text.
    static QString PhpStringBody(const QString &text, QChar quote);
    // Each selected line as one statement. removeIndent is taken off the start of
    // every line; before is the text on the selection's first line in front of it,
    // whose indentation the later statements take.
    static QString ConvertLines(const QString &selected, const TConvertForm &form,
                                const QString &removeIndent, const QString &before,
                                const QString &eol);

    // Every escaped quote is unescaped, then every quote escaped: escaping twice
    // gives what escaping once gives. around adds the quote at both ends.
    static QString EscapeQuotes(const QString &text, QChar quote, bool around);

    // "#RRGGBB" in upper-case hexadecimal, of a colour given as 0xRRGGBB.
    static QString ColourText(unsigned rgb);
};
