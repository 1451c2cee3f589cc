#pragma once

#include <QList>
#include <QLocale>
#include <QString>

// The named character references the special-character dialog offers.
struct TSpecialCharacter
{
    const char *Name;        // "copy"
    char32_t CodePoint;      // U+00A9
    const char *Description; // "Copyright"

    // "&copy;": what the dialog inserts.
    QString Entity() const { return u'&' + QLatin1String(Name) + u';'; }
    QString Character() const { return QString::fromUcs4(&CodePoint, 1); }
};

namespace SpecialCharacters {
// The rows in the order the dialog fills them.
const QList<TSpecialCharacter> &All();
// The rows sorted by their characters in the locale's collation, as the list shows them.
QList<TSpecialCharacter> Sorted(const QLocale &locale = QLocale());
} // namespace SpecialCharacters
