/*
 * Checks the text commands as plain functions, with no editor or window behind them. The tests
 * walk tables of inputs and expected results and name the row that fails. Literals pass through
 * QString::fromUtf8 first, so letters outside ASCII reach the commands whole.
 */
#include "app/textcommands.h"

#include <gtest/gtest.h>

namespace {
struct TextCase
{
    const char *input;
    const char *expected;
};
} // namespace

TEST(TextCommands, CaseMapping)
{
    // A letter after a blank, a hyphen or a digit starts a word, one after an apostrophe does not:
    // 3rd becomes 3Rd, but o'neil keeps its small n. The other letters are lowered, as in WORLD to
    // World.
    const TextCase capitalize[] = {
        {"hello WORLD o'neil x-ray 3rd", "Hello World O'neil X-Ray 3Rd"},
        {"école ÉCOLE", "École École"},
        {"straße", "Straße"}, // no one-character upper case: stays
        {"ßa", "ßa"},
        {"e\u0301cole", "E\u0301cole"}, // a combining accent is part of its letter
        {"", ""},
        {"  a\tb\nc", "  A\tB\nC"},
        {"ǆemal", "Ǆemal"}, // upper case, not title case: the same mapping as Uppercase
    };
    for (const TextCase &c : capitalize)
        EXPECT_EQ(TTextCommands::CapitalizeWords(QString::fromUtf8(c.input)),
                  QString::fromUtf8(c.expected))
            << c.input;

    const TextCase upper[] = {
        {"søren æble å", "SØREN ÆBLE Å"},
        {"ß é ü ω", "ß É Ü Ω"},
        {"a\U0001D41Ab", "A\U0001D41AB"}, // outside the basic plane, kept whole
        {"\U00010428", "\U00010400"},      // Deseret: a letter with a case outside the BMP
    };
    for (const TextCase &c : upper) {
        EXPECT_EQ(TTextCommands::UpperCase(QString::fromUtf8(c.input)),
                  QString::fromUtf8(c.expected))
            << c.input;
        // A LowerCase that ignored its input would pass this too, so the check after the loop
        // compares with fixed letters.
        EXPECT_EQ(TTextCommands::LowerCase(QString::fromUtf8(c.expected)),
                  TTextCommands::LowerCase(QString::fromUtf8(c.input)));
    }
    EXPECT_EQ(TTextCommands::LowerCase(QString::fromUtf8("ÆØÅ É")), QString::fromUtf8("æøå é"));
}

TEST(TextCommands, RemoveEmptyLines)
{
    // Lines are parted at the line feed alone, and those with nothing but blanks or control
    // characters are dropped. In the third row the last kept line is b with its carriage return,
    // so only the final line feed goes.
    const TextCase cases[] = {
        {"a\n\nb", "a\nb"},
        {"a\n\t\t\n  \nb\n", "a\nb"},
        {"a\r\n\r\nb\r\n", "a\r\nb\r"},
        {"\n\n", ""},
        {"x", "x"},
        {"\x01\n y", " y"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(TTextCommands::RemoveEmptyLines(QString::fromUtf8(c.input)),
                  QString::fromUtf8(c.expected))
            << c.input;
}

TEST(TextCommands, UncommentRemovesOnlyTheCommentOpener)
{
    // Only the first // outside quotes, backticks and block comments goes, and just those two
    // characters: the blank behind it stays, and ////twice keeps two slashes. A quote after a
    // backslash does not end the string.
    const TextCase cases[] = {
        {"// echo 1;", " echo 1;"},
        {"    //$a = 1;", "    $a = 1;"},
        {"$u = 'http://example.com'; // note", "$u = 'http://example.com';  note"},
        {"$u = \"http://x/\";", "$u = \"http://x/\";"},
        {"$u = \"a\\\"//b\"; //c", "$u = \"a\\\"//b\"; c"},
        {"/* http://x */ //y", "/* http://x */ y"},
        {"s = `//`; //z", "s = `//`; z"},
        {"////twice", "//twice"},
        {"no comment", "no comment"},
        {"", ""},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(TTextCommands::UncommentLine(QString::fromUtf8(c.input)),
                  QString::fromUtf8(c.expected))
            << c.input;
}

TEST(TextCommands, Counting)
{
    struct Case
    {
        const char *text;
        int words;
        int characters;
    };
    // Words are runs without white space, so blanks alone hold none, and a carriage return with
    // its line feed parts two words just once.
    const Case cases[] = {
        {"", 0, 0},
        {"one two", 2, 7},
        {"one\ttwo\nthree", 3, 14},
        {"a\r\nb", 2, 4},
        {"  ", 0, 2},
        {"école", 1, 5},     // characters, not UTF-8 bytes
        {"a\U0001F600", 1, 2}, // one character outside the basic plane
        {"x\u00A0y", 2, 3},  // a no-break space is white space
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(TTextCommands::CountWords(text), c.words) << c.text;
        EXPECT_EQ(TTextCommands::CountCharacters(text), c.characters) << c.text;
    }
}

TEST(TextCommands, NameAtAndColours)
{
    struct Case
    {
        const char *line;
        int index;
        const char *name;
    };
    // The index counts from 0: 12 is the slash inside the name and 9 its first letter, and both
    // give the whole name. Index 3 in abc is just past the end.
    const Case names[] = {
        {"include 'lib/a-b.php';", 12, "lib/a-b.php"},
        {"include 'lib/a-b.php';", 9, "lib/a-b.php"},
        {"include 'lib/a-b.php';", 7, ""}, // the blank between words
        {"x C:\\dir\\f.txt y", 5, "C:\\dir\\f.txt"},
        {"abc", 3, ""},
        {"abc", -1, ""},
    };
    for (const Case &c : names)
        EXPECT_EQ(TTextCommands::NameAt(QString::fromUtf8(c.line), c.index),
                  QString::fromUtf8(c.name))
            << c.line << " " << c.index;

    // Three digits are each doubled, f0c to ff00cc. A word that is no colour gives -1, which lies
    // outside the colour range; +12 has three characters, but a sign is no hex digit.
    EXPECT_EQ(TTextCommands::ColourOfWord("f0c"), 0xFF00CC);
    EXPECT_EQ(TTextCommands::ColourOfWord("A0B1C2"), 0xA0B1C2);
    EXPECT_EQ(TTextCommands::ColourOfWord("abcd"), -1);
    EXPECT_EQ(TTextCommands::ColourOfWord("ggg"), -1);
    EXPECT_EQ(TTextCommands::ColourOfWord("+12"), -1);
    EXPECT_EQ(TTextCommands::ColourOfWord(""), -1);
}

TEST(TextCommands, NextAndPreviousBookmark)
{
    using B = TTextCommands::TBookmark;
    struct Case
    {
        QList<B> marks;
        int line, column, lines;
        int next, previous;
    };
    const Case cases[] = {
        {{}, 3, 0, 10, -1, -1},
        {{{1, 5, 0}, {2, 20, 0}}, 10, 0, 30, 2, 1},
        {{{1, 5, 0}, {2, 20, 0}}, 25, 0, 30, 1, 2},
        // Two on the caret line, at columns 2 and 8, caret at 5.
        {{{4, 3, 2}, {7, 3, 8}}, 3, 5, 10, 7, 4},
        // One line: both are at distance 0 either way; the smaller column wins.
        {{{4, 0, 2}, {7, 0, 8}}, 0, 5, 1, 4, 4},
        // Same line and column: the lower number.
        {{{6, 8, 1}, {2, 8, 1}}, 0, 0, 10, 2, 2},
        // Only one bookmark, on the caret: wraps to itself.
        {{{0, 4, 3}}, 4, 3, 9, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TTextCommands::ChooseBookmark(c.marks, c.line, c.column, c.lines, true), c.next)
            << c.line << ":" << c.column;
        EXPECT_EQ(TTextCommands::ChooseBookmark(c.marks, c.line, c.column, c.lines, false),
                  c.previous)
            << c.line << ":" << c.column;
    }
}
