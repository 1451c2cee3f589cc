#pragma once

#include <QString>

// Platform colours hold red in the low byte, green in the middle and blue in the
// third byte (0x00BBGGRR); HTML texts are #RRGGBB.
constexpr quint32 kNoColor = 0x1FFFFFFF;

quint32 RgbToPlatformColor(quint32 rgb);
quint32 PlatformColorToRgb(quint32 color);

// One of the 16 HTML colour names (exact case) or "#" and up to eight hex
// digits; anything else gives kNoColor.
quint32 HtmlToColor(const QString &text);
// The colour's name when it has one, else "#RRGGBB"; empty for kNoColor.
QString ColorToHtml(quint32 color);
