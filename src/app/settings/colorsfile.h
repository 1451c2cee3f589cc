#pragma once

#include "base/damagedfiles.h"

#include <array>
#include <optional>

#include <QString>

// The 16 custom colours of the colour dialog, slot A first.
using TCustomColors = std::array<std::optional<quint32>, 16>;

// "colors.txt": lines "ColorA=" ... "ColorP=" with the platform colour
// (0x00BBGGRR) as at least six lower-case hex digits; a missing line or an empty
// value leaves its slot unset.
class TColorsFile
{
public:
    static QStringList toLines(const TCustomColors &colors);
    // False when a line is not of that form; the good lines still count.
    static bool fromLines(const QStringList &lines, TCustomColors &colors);

    static bool save(const QString &path, const TCustomColors &colors, QString *error = nullptr);
    // True when the file was read whole; a damaged one is kept aside in damaged.
    static bool load(const QString &path, TCustomColors &colors, TDamagedFiles *damaged = nullptr);
};
