/*
 * Builds one fixed colour scheme from a table and hands out the same object on each call. The
 * table holds plain numbers in the notation of the scheme files, so a row can be compared with
 * such a file directly. The first call turns the rows into a THighlighterScheme through its own
 * colour parser; later calls return that finished scheme.
 */
#include "weblang/ui/vmwebdocumentscheme.h"

#include <QString>

// The reference stays good until the program ends, because the scheme is a function-local static.
const THighlighterScheme &VmWebDocumentScheme()
{
    // As the scheme files hold them: background, foreground (0x00BBGGRR; 536870911
    // none of its own, the editor's colour shows) and style (1 bold, 2 italic,
    // 4 underline, 8 strike-out).
    constexpr long long kNone = 536870911;
    // The low byte of a colour is red, so 33023 (0x0080FF) is red 255, green 128, blue 0, and
    // 16711680 (0xFF0000) is pure blue. Style bits add up: the 5 of "Es: Error" is bold and
    // underline.
    static const struct
    {
        const char *name;
        long long background;
        long long foreground;
        int style;
    } kAttributes[] = {
        {"Css: Class selector", kNone, 8388736, 0},
        {"Css: Comment", kNone, 33023, 0},
        {"Css: Error", kNone, 255, 4},
        {"Css: Id selector", kNone, 8388736, 0},
        {"Css: Number value", kNone, 16711680, 0},
        {"Css: Property", kNone, 4194432, 0},
        {"Css: Ruleset whitespace", kNone, kNone, 0},
        {"Css: Selector", kNone, 8388736, 1},
        {"Css: Special", kNone, kNone, 0},
        {"Css: String value", kNone, 16711680, 0},
        {"Css: Symbol", kNone, 16711680, 0},
        {"Css: Undefined property", kNone, 255, 4},
        {"Css: Undefined selector", kNone, 255, 0},
        {"Css: Undefined value", kNone, 255, 4},
        {"Css: Value", kNone, 16711680, 0},
        {"Css: Whitespace", kNone, kNone, 0},
        {"Es: Comment", kNone, 33023, 0},
        {"Es: Error", kNone, 255, 5},
        {"Es: Identifier", kNone, 16711680, 0},
        {"Es: Key", kNone, kNone, 1},
        {"Es: Number", kNone, 32768, 0},
        {"Es: String", kNone, 255, 0},
        {"Es: Symbol", kNone, kNone, 0},
        {"Es: Whitespace", kNone, kNone, 0},
        {"Global: Inactive", 16777215, 8421504, 0},
        {"ML: Comment", kNone, 33023, 0},
        {"ML: Error", kNone, 255, 4},
        {"ML: Escaped amps", kNone, 4227327, 0},
        {"ML: Key", kNone, 5803053, 0},
        {"ML: Quoted value", kNone, kNone, 0},
        {"ML: Symbol", kNone, kNone, 0},
        {"ML: Tag", kNone, 8388608, 0},
        {"ML: Tag name", kNone, 11432766, 0},
        {"ML: Text", kNone, kNone, 0},
        {"ML: Undefined key", kNone, 255, 4},
        {"ML: Undefined tag name", kNone, 255, 4},
        {"ML: Value", kNone, 16711935, 0},
        {"ML: Whitespace", kNone, kNone, 0},
        {"PHP: Comment", kNone, 10855845, 0},
        {"PHP: Constant", kNone, 16711808, 0},
        {"PHP: DocComment", kNone, 33023, 0},
        {"PHP: DocComment Tag", kNone, 16711680, 0},
        {"PHP: Error", kNone, 170, 4},
        {"PHP: Function", kNone, 32768, 1},
        {"PHP: Identifier", kNone, 32768, 0},
        {"PHP: Inline text", kNone, kNone, 0},
        {"PHP: Keyword", kNone, 12255232, 0},
        {"PHP: Method", kNone, 16744448, 0},
        {"PHP: Number", kNone, 12255232, 0},
        {"PHP: String", 14803425, 221, 0},
        {"PHP: String special", 14803425, 1842431, 1},
        {"PHP: Symbol", kNone, kNone, 0},
        {"PHP: Variable", kNone, 13395456, 0},
        {"PHP: Whitespace", kNone, kNone, 0},
    };
    // The lambda runs once, at first use; C++ makes concurrent first calls wait until it has
    // finished.
    static const THighlighterScheme scheme = [&] {
        THighlighterScheme s;
        // A row has the background before the foreground, while the scheme entry takes the
        // foreground first, so the two swap places here. Both go to parseColor as decimal text;
        // kNone takes the same path.
        for (const auto &a : kAttributes)
            s.set({QLatin1String(a.name),
                   THighlighterScheme::parseColor(QString::number(a.foreground)),
                   THighlighterScheme::parseColor(QString::number(a.background)), a.style});
        return s;
    }();
    return scheme;
}
