#pragma once

#include <QString>

// What the "Output" page and the escape check box of an element dialog do to the
// finished text: escape its double quotes, and enclose it as a PHP string literal
// with an escape sequence in front of the closing quote.
struct TOutputOptions
{
    enum class TEnclosure { None, SingleQuotes, DoubleQuotes };
    enum class TTail { None, Tab, NewLine, CarriageReturn };

    bool EscapeDoubleQuotes = false;
    TEnclosure Enclosure = TEnclosure::None;
    // Only with an enclosure.
    TTail Tail = TTail::None;
};

// The text with the options applied. An enclosed text is always a valid PHP literal
// that prints the text: single quotes escape ' and \; double quotes escape ", \ and $
// (a double quote once, whether or not the escape option is on). Without an
// enclosure the escape option puts a backslash in front of every double quote.
QString ApplyOutputOptions(const QString &text, const TOutputOptions &options);
