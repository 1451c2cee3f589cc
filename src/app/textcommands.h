#pragma once

#include <QList>
#include <QString>

// The text work of the editing commands, apart from any editor: case mapping,
// capitalising, removing empty lines, uncommenting, counting, the name under the
// caret, colour words and the choice of the next or previous bookmark.
class TTextCommands
{
public:
    // Every letter by its one-character case mapping ("ß" has none and stays).
    static QString UpperCase(const QString &text);
    static QString LowerCase(const QString &text);
    // Lower-cases the text, then upper-cases each letter that starts a word. Any
    // character other than a letter, a combining mark or the apostrophe breaks a
    // word ("3rd" gives "3Rd", "o'neil" gives "O'neil").
    static QString CapitalizeWords(const QString &text);
    // Drops every line that holds only blanks and control characters. Lines are
    // split at "\n"; a "\r" before it is part of the blanks.
    static QString RemoveEmptyLines(const QString &text);
    // Removes the "//" that opens a comment in the line, once; a "//" inside a
    // string or a block comment (a URL) stays. Returns the line unchanged
    // without such a "//".
    static QString UncommentLine(const QString &line);
    // Removes a "//" that starts the line after its indentation; any other "//"
    // (in a string, a URL or after code) stays.
    static QString UncommentLineStart(const QString &line);
    // Words are runs of characters other than white space.
    static int CountWords(const QString &text);
    // Characters (code points), each line break counted as two (CR LF).
    static int CountCharacters(const QString &text);
    // The run of name characters around index (file names: letters, digits,
    // "-", ".", "/", ":", "\\", "_"); empty when the character at index is none.
    static QString NameAt(const QString &line, int index);
    static bool IsNameCharacter(QChar c);
    // A colour word of 3 (each digit doubled) or 6 hexadecimal digits as
    // 0xRRGGBB; -1 for any other word.
    static int ColourOfWord(const QString &word);

    struct TBookmark
    {
        int number;
        int line;
        int column;
    };
    // The bookmark Next (forward) or Previous goes to from the caret: the
    // smallest distance in lines, wrapping past the end (or the start), then
    // the smallest column, then the lower number; -1 without bookmarks.
    static int ChooseBookmark(const QList<TBookmark> &bookmarks, int caretLine, int caretColumn,
                              int lineCount, bool forward);
};
