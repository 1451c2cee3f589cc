/*
 * Holds the fixed table of named characters and derives a locale-ordered list from it. All owns
 * the single table and hands it out by reference; Sorted works on its own list, so ordering for
 * one locale never changes the filling order or the result for another. A row stores the bare name
 * and the code point, from which the entity text and the character are built on demand.
 */
#include "authoring/specialcharacters.h"

#include <QCollator>

#include <algorithm>

namespace SpecialCharacters {

const QList<TSpecialCharacter> &All()
{
    // Built on the first call and kept until the program ends, so references to it stay valid
    // between calls. The row order is meaningful, not numeric: "reg" (0xAE) comes before "copy"
    // (0xA9). Names are case-sensitive, as in HTML: "Agrave" is 0xC0 and "agrave" is 0xE0. They
    // are stored without the ampersand and semicolon because Entity adds both, and a name
    // containing them would get them twice.
    static const QList<TSpecialCharacter> rows = {
        {"reg", 0xAE, "Register mark"},
        {"copy", 0xA9, "Copyright"},
        {"trade", 0x2122, "Trademark"},
        {"nbsp", 0xA0, "No break space"},
        {"quot", 0x22, "Quote"},
        {"amp", 0x26, "Ampersand"},
        {"lt", 0x3C, "Less than"},
        {"gt", 0x3E, "Greater than"},
        {"Agrave", 0xC0, "Capital A grave accent"},
        {"Aacute", 0xC1, "Captial A acute accent"},
        {"Acirc", 0xC2, "Capital A circumflex"},
        {"Atilde", 0xC3, "Capital A tilde"},
        {"Auml", 0xC4, "Capital A umlaut"},
        {"Aring", 0xC5, "Capital A ring"},
        {"AElig", 0xC6, "AE dipthong (ligature)"},
        {"Ccedil", 0xC7, "Capital C Cedilla"},
        {"Egrave", 0xC8, "Capital E grave accent"},
        {"Eacute", 0xC9, "Capital E acute accent"},
        {"Ecirc", 0xCA, "Capital E circumflex"},
        {"Euml", 0xCB, "Capital E umlaut"},
        {"Igrave", 0xCC, "Capital I grave accent"},
        {"Iacute", 0xCD, "Capital I acute accent"},
        {"Icirc", 0xCE, "Capital I circumflex"},
        {"Iuml", 0xCF, "Capital I umlaut"},
        {"ETH", 0xD0, "Capital Eth, Icelandic"},
        {"Ntilde", 0xD1, "Capital N tilde"},
        {"Ograve", 0xD2, "Capital O grave accent"},
        {"Oacute", 0xD3, "Capital O acute accent"},
        {"Ocirc", 0xD4, "Capital O circumflex"},
        {"Otilde", 0xD5, "Capital O tilde"},
        {"Ouml", 0xD6, "Capital O umlaut"},
        {"Oslash", 0xD8, "Capital O slash"},
        {"Ugrave", 0xD9, "Capital U grave accent"},
        {"Uacute", 0xDA, "Capital U acute accent"},
        {"Ucirc", 0xDB, "Capital U circumflex"},
        {"Uuml", 0xDC, "Capital U umlaut"},
        {"Yacute", 0xDD, "Capital Y acute"},
        {"THORN", 0xDE, "Capital thorn, Icelandic"},
        {"szlig", 0xDF, "Small sharp s (German sz ligature)"},
        {"agrave", 0xE0, "Small a grave accent"},
        {"aacute", 0xE1, "Small a acute accent"},
        {"acirc", 0xE2, "Small a circumflex"},
        {"atilde", 0xE3, "Small a tilde"},
        {"auml", 0xE4, "Small a umlaut"},
        {"aring", 0xE5, "Small a ring"},
        {"aelig", 0xE6, "Small ae dipthong (ligature)"},
        {"ccedil", 0xE7, "Small c cedilla"},
        {"egrave", 0xE8, "Small e grave accent"},
        {"eacute", 0xE9, "Small e acute accent"},
        {"ecirc", 0xEA, "Small e circumflex"},
        {"euml", 0xEB, "Small e umlaut"},
        {"igrave", 0xEC, "Small i grave accent"},
        {"iacute", 0xED, "Small i acute accent"},
        {"icirc", 0xEE, "Small i circumflex"},
        {"iuml", 0xEF, "Small i umlaut"},
        {"eth", 0xF0, "Small eth, Icelandic"},
        {"ntilde", 0xF1, "Small n tilde"},
        {"ograve", 0xF2, "Small o grave acent"},
        {"oacute", 0xF3, "Small o acute accent"},
        {"ocirc", 0xF4, "Small o circumflex"},
        {"otilde", 0xF5, "Small o tilde"},
        {"ouml", 0xF6, "Small o umlaut"},
        {"oslash", 0xF8, "Small o slash"},
        {"ugrave", 0xF9, "Small u grave accent"},
        {"uacute", 0xFA, "Small u acute accent"},
        {"ucirc", 0xFB, "Small u circumflex"},
        {"uuml", 0xFC, "Small u umlaut"},
        {"yacute", 0xFD, "Small y acute accent"},
        {"thorn", 0xFE, "Small thorn, Icelandic"},
        {"yuml", 0xFF, "Small y umlaut"},
        {"euro", 0x20AC, "EURO"},
        {"pound", 0xA3, "Pound sign"},
        {"deg", 0xB0, "Degree"},
        {"raquo", 0xBB, "Right double angle quotes"},
        {"laquo", 0xAB, "Left double angle quotes"},
        {"rsaquo", 0x203A, "Right angle quotes"},
        {"lsaquo", 0x2039, "Left angle quotes"},
        {"plusmn", 0xB1, "Plus-or-minus sign"},
        {"frac14", 0xBC, "fraction one quarter"},
        {"frac12", 0xBD, "fraction one half"},
        {"frac34", 0xBE, "fraction three quarters"},
        {"divide", 0xF7, "Division sign"},
        {"sect", 0xA7, "section sign"},
        {"not", 0xAC, "not sign"},
        {"macr", 0xAF, "Spacing macron - overline"},
        {"iexcl", 0xA1, "Inverted exclamation"},
        {"iquest", 0xBF, "Inverted question mark"},
    };
    return rows;
}

// Sorts anew on each call and caches nothing, so a caller that changes the locale has to call
// again to get the matching order.
QList<TSpecialCharacter> Sorted(const QLocale &locale)
{
    // This has to be a list of its own, not a reference, because the sort below moves rows in
    // place. QList shares its data until the first write, so the real copy is made when the sort
    // asks for begin(), and the shared table keeps its order. The text pointers in the copied rows
    // still point at the same string literals.
    QList<TSpecialCharacter> rows = All();
    // One collator serves the whole sort, as setting one up for each comparison would be costly.
    // The lambda holds it by reference, which is fine because the sort finishes before this
    // function returns.
    QCollator collator(locale);
    // Equal characters under the collation keep their filling order.
    std::stable_sort(rows.begin(), rows.end(),
                     [&collator](const TSpecialCharacter &a, const TSpecialCharacter &b) {
                         // Compares the characters themselves, not their names or code points, so
                         // accented letters land where the locale's alphabet puts them. The strict
                         // "less than zero" matters: a comparison that also accepted zero would
                         // break the ordering std::stable_sort requires and lose the filling order
                         // among equals.
                         return collator.compare(a.Character(), b.Character()) < 0;
                     });
    return rows;
}

} // namespace SpecialCharacters
