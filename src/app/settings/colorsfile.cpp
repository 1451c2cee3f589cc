/*
 * Converts the sixteen colour slots to text lines and back, and saves or loads them as a file.
 * Parsing tolerates bad lines, but loading accepts a file only when every line is good.
 */
#include "app/settings/colorsfile.h"

#include "base/safefile.h"
#include "base/userfiles.h"

#include <QRegularExpression>

// Writes all sixteen lines, unset slots with an empty value. Padding turns 0xFF into "0000ff".
QStringList TColorsFile::toLines(const TCustomColors &colors)
{
    QStringList lines;
    for (int i = 0; i < 16; ++i) {
        const QString value =
            colors[i] ? QString::number(*colors[i], 16).rightJustified(6, QLatin1Char('0'))
                      : QString();
        lines.append(QStringLiteral("Color") + QChar(char16_t('A' + i)) + QLatin1Char('=') + value);
    }
    return lines;
}

// Replaces all of colors, so slots without a line end up unset. If a slot is named twice, the last
// non-empty value counts.
bool TColorsFile::fromLines(const QStringList &lines, TCustomColors &colors)
{
    static const QRegularExpression re(QStringLiteral("^Color([A-P])=([0-9A-Fa-f]{0,8})$"));
    TCustomColors read{};
    bool wellFormed = true;
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        const auto m = re.match(line.trimmed());
        if (!m.hasMatch()) {
            wellFormed = false;
            continue;
        }
        // The pattern admits only A to P, so the slot is 0 to 15; "ColorC" gives 2.
        const int slot = m.captured(1).at(0).unicode() - 'A';
        if (!m.captured(2).isEmpty())
            read[slot] = m.captured(2).toUInt(nullptr, 16);
    }
    colors = read;
    return wellFormed;
}

bool TColorsFile::save(const QString &path, const TCustomColors &colors, QString *error)
{
    return TSafeFile::writeLines(path, toLines(colors), TSafeFile::TextFormat::Utf8,
                                 TSafeFile::Access::Normal, error);
}

bool TColorsFile::load(const QString &path, TCustomColors &colors, TDamagedFiles *damaged)
{
    QStringList lines;
    if (TUserFiles::ReadLines(path, lines, damaged) != TFileRead::Whole)
        return false;
    // Only a whole file sets the colours.
    TCustomColors read{};
    // Parsed into a local first, so the caller's colours stay untouched on failure.
    if (!fromLines(lines, read)) {
        if (damaged)
            damaged->keep(path, QStringLiteral("A line is not a colour entry"));
        return false;
    }
    colors = read;
    return true;
}
