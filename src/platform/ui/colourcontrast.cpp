/*
 * Measures the contrast of two colours and shifts a text colour until it reads. Ratio compares
 * luminances, TextOn picks black or white by it, and Readable blends towards that pick.
 * MakeReadable applies this to a lexer's styles, so their colours and papers must be set first.
 */
#include "platform/ui/colourcontrast.h"

#include <Qsci/qscilexer.h>

#include <algorithm>
#include <cmath>

namespace ColourContrast {
namespace {
double channel(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}
} // namespace

double Ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so argument order does not matter; 0.05 keeps the divisor
    // above zero. Black and white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor TextOn(const QColor &background)
{
    return Ratio(Qt::black, background) >= Ratio(Qt::white, background) ? QColor(Qt::black)
                                                                         : QColor(Qt::white);
}

QColor Readable(const QColor &colour, const QColor &background, double ratio)
{
    if (Ratio(colour, background) >= ratio)
        return colour;
    // Towards the end that reads better on the background, in small steps.
    const QColor end = TextOn(background);
    for (int step = 1; step <= 10; ++step) {
        const double t = step / 10.0;
        const QColor mixed = QColor::fromRgbF(
            float(colour.redF() + (end.redF() - colour.redF()) * t),
            float(colour.greenF() + (end.greenF() - colour.greenF()) * t),
            float(colour.blueF() + (end.blueF() - colour.blueF()) * t));
        if (Ratio(mixed, background) >= ratio)
            return mixed;
    }
    // Reached only when even black or white misses the ratio; the better one gives at least about
    // 4.58, so 3.0 is met in the loop.
    return end;
}

void MakeReadable(QsciLexer *lexer, const QColor &editorBackground, double ratio)
{
    for (int style = 0; style < 128; ++style) {
        // An empty description marks a style number the lexer does not use.
        if (lexer->description(style).isEmpty())
            continue;
        const QColor paper = lexer->paper(style);
        const QColor on = paper == lexer->defaultPaper() ? editorBackground : paper;
        const QColor ink = lexer->color(style);
        const QColor readable = Readable(ink, on, ratio);
        if (readable != ink)
            lexer->setColor(readable, style);
    }
}
} // namespace ColourContrast
