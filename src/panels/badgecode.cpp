/*
 * Builds the HTML of a link-back badge from a fixed table of picture names, checking the index
 * before the table is read.
 */
#include "panels/badgecode.h"

namespace {
// The position is the badge's index, so reordering the names changes which picture an index means.
const char *const kBadgeFiles[TBadgeCode::Count] = {
    "velmora_button_rfl_blue.png",   "velmora_button_rfl_black.png",
    "velmora_button_rfl_green.png",  "velmora_button_rfl_purple.png",
    "velmora_button_rfl_orange.png", "velmora_button_blue.png",
    "velmora_button_black.png",      "velmora_button_green.png",
    "velmora_button_purple.png",     "velmora_button_orange.png",
    "velmora_button_rfl_pink.png",   "velmora_button_pink.png",
};
} // namespace

QString TBadgeCode::HomePage()
{
    return QStringLiteral("https://www.velmora.org");
}

QString TBadgeCode::FileName(int index)
{
    return index >= 0 && index < Count ? QLatin1String(kBadgeFiles[index]) : QString();
}

QString TBadgeCode::Code(int index)
{
    // An index out of range falls back to the first badge: Code(12) equals Code(0), whereas
    // FileName(12) is empty and would leave the image address without a file.
    const QString file = FileName(index >= 0 && index < Count ? index : 0);
    return QStringLiteral("<a href=\"") + HomePage() +
           QStringLiteral("/\"><img border=\"0\" src=\"") + HomePage() +
           QStringLiteral("/images/buttons/") + file +
           QStringLiteral("\" alt=\"Velmora - the best PHP IDE and PHP editor!\" /></a>");
}
