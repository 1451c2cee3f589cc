/*
 * Converts colours between HTML text and the platform's byte order, using one name table in both
 * directions. Both ways go through the same red and blue swap, which is its own inverse. A swapped
 * colour has at most 24 bits, so it can't be mistaken for kNoColor.
 */
#include "base/htmlcolors.h"

#include "base/passwordcipher.h"

namespace {

struct NamedColor
{
    const char *name;
    quint32 rgb;
};

const NamedColor kColors[] = {
    {"black", 0x000000},  {"silver", 0xC0C0C0}, {"gray", 0x808080},   {"white", 0xFFFFFF},
    {"maroon", 0x800000}, {"red", 0xFF0000},    {"purple", 0x800080}, {"fuchsia", 0xFF00FF},
    {"green", 0x008000},  {"lime", 0x00FF00},   {"olive", 0x808000},  {"yellow", 0xFFFF00},
    {"navy", 0x000080},   {"blue", 0x0000FF},   {"teal", 0x008080},   {"aqua", 0x00FFFF},
};

} // namespace

quint32 RgbToPlatformColor(quint32 rgb)
{
    // The top byte is dropped, which also cuts HTML values of seven or eight digits down to their
    // low six.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

quint32 PlatformColorToRgb(quint32 color)
{
    return RgbToPlatformColor(color);
}

quint32 HtmlToColor(const QString &text)
{
    for (const NamedColor &c : kColors)
        if (text == QLatin1String(c.name))
            return RgbToPlatformColor(c.rgb);
    if (!text.startsWith(QLatin1Char('#')))
        return kNoColor;
    const QString digits = text.mid(1);
    if (digits.isEmpty() || digits.size() > 8)
        return kNoColor;
    quint32 value = 0;
    for (QChar ch : digits) {
        const int d = HexDigitValue(ch);
        if (d < 0)
            return kNoColor;
        // Digits fill from the right, so "#FF" is 0x0000FF, blue, and becomes 0xFF0000.
        value = (value << 4) | quint32(d);
    }
    return RgbToPlatformColor(value);
}

QString ColorToHtml(quint32 color)
{
    if (color == kNoColor)
        return {};
    const quint32 rgb = PlatformColorToRgb(color);
    // Names win over digits: 0x0000FF is red here and gives "red", while 0x332211 gives "#112233".
    for (const NamedColor &c : kColors)
        if (c.rgb == rgb)
            return QLatin1String(c.name);
    return QLatin1Char('#') +
           QString::number(rgb, 16).toUpper().rightJustified(6, QLatin1Char('0'));
}
