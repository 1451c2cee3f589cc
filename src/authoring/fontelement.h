#pragma once

#include <QString>

// The text of the font dialog: a paragraph with inline font styles holding the
// text, wrapped in the checked phrase elements and, when any span style is
// chosen, in a styled span. Built apart from the dialog so that it can be tried
// without a screen.
class TFontElement
{
public:
    enum TSpacing { SpacingNone, SpacingNormal, SpacingExpanded, SpacingCondensed };

    struct TFields
    {
        QString Text;
        QString Font;
        QString Size;
        QString Colour;
        QString Style;
        QString Class;
        QString Id;
        QString AccessKey;
        QString TabIndex;
        QString Direction;
        QString Language;
        QString Title;
        // Phrase elements, in the order they wrap the paragraph.
        bool Bold = false;
        bool Italic = false;
        bool Underline = false;
        bool Superscript = false;
        bool Subscript = false;
        bool Strong = false;
        bool Emphasis = false;
        bool Sample = false;
        bool Definition = false;
        bool Citation = false;
        bool Variable = false;
        bool Keyboard = false;
        bool Code = false;
        // Span styles.
        bool SmallCaps = false;
        bool AllCaps = false;
        bool Capitalize = false;
        bool Hidden = false;
        QString Position;
        TSpacing Spacing = SpacingNone;
        QString SpacingPoints = QStringLiteral("1");
        // "Escape double quotes": the start tags' quotes get a backslash.
        bool Escape = false;
    };

    static QString Build(const TFields &fields);

    // A size of the size list as CSS: "1" to "7" are the keywords x-small to
    // xxx-large, "+n" and "-n" count from 3 and stop at either end; any other
    // text (12pt, 1.2em, small) is taken as typed.
    static QString CssFontSize(const QString &size);

    // A colour 0xRRGGBB as "#" and six upper-case hexadecimal digits.
    static QString ColourText(int rgb);
};
