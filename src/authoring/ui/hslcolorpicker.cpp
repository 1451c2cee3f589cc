/*
 * Paints and edits one colour through three numbers, hue from 0 to 359 and saturation and
 * lightness from 0 to 255, kept beside the RGB colour. Painting and mouse handling take their
 * geometry from the same two rectangles, so a hit lands on what is drawn. A pick updates the
 * numbers, rebuilds the colour from them, repaints and emits the signal; setting a colour from
 * code fills the same state but stays silent.
 */
#include "authoring/ui/hslcolorpicker.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kLightnessBarWidth = 16;
constexpr int kPickerGap = 6;
} // namespace

THslColorPicker::THslColorPicker(QWidget *parent)
    : QWidget(parent)
{
    // Qt sends move events without a pressed button only when tracking is on, and the hover
    // tooltip depends on them.
    setMouseTracking(true);
    // At this minimum the field is still 120 - 16 - 6 = 98 pixels wide, so the clamps in pickAt
    // have a valid range.
    setMinimumSize(120, 80);
}

QRect THslColorPicker::fieldRect() const
{
    return QRect(0, 0, width() - kLightnessBarWidth - kPickerGap, height());
}

QRect THslColorPicker::barRect() const
{
    return QRect(width() - kLightnessBarWidth, 0, kLightnessBarWidth, height());
}

void THslColorPicker::SetColour(const QColor &colour)
{
    m_colour = colour.toRgb();
    const QColor hsl = m_colour.toHsl();
    // A grey has no hue of its own; keep the one the field shows.
    if (hsl.hslHue() >= 0)
        m_hue = hsl.hslHue();
    m_saturation = hsl.hslSaturation();
    m_lightness = hsl.lightness();
    update();
}

void THslColorPicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect field = fieldRect();
    // The field is drawn at lightness 128 whatever m_lightness holds, so it changes with the size
    // only.
    QImage image(field.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                           QColor::fromHsl(359 * x / std::max(1, image.width() - 1),
                                           255 - 255 * y / std::max(1, image.height() - 1), 128)
                               .rgb());
    p.drawImage(field.topLeft(), image);
    const QRect bar = barRect();
    for (int y = 0; y < bar.height(); ++y) {
        p.setPen(
            QColor::fromHsl(m_hue, m_saturation, 255 - 255 * y / std::max(1, bar.height() - 1)));
        p.drawLine(bar.left(), y, bar.right(), y);
    }
    // Where the colour stands.
    p.setPen(Qt::white);
    // In a field 198 pixels wide, hue 180 is marked at 198 * 180 / 360 = 99, and a pick there
    // gives 359 * 99 / 197 = 180 again.
    const int x = field.width() * m_hue / 360;
    const int y = field.height() - 1 - (field.height() - 1) * m_saturation / 255;
    p.drawEllipse(QPoint(x, y), 4, 4);
    const int ly = bar.height() - 1 - (bar.height() - 1) * m_lightness / 255;
    p.drawRect(bar.left(), ly - 1, bar.width() - 1, 2);
}

// The side is chosen anew at each call, so a drag that crosses into the bar starts to change
// lightness. The gap counts as field and clamps to its right edge, hue 359.
void THslColorPicker::pickAt(const QPoint &point)
{
    const QRect field = fieldRect();
    const QRect bar = barRect();
    if (point.x() >= bar.left()) {
        const int y = std::clamp(point.y(), 0, bar.height() - 1);
        m_lightness = 255 - 255 * y / std::max(1, bar.height() - 1);
    } else {
        const int x = std::clamp(point.x(), 0, field.width() - 1);
        const int y = std::clamp(point.y(), 0, field.height() - 1);
        m_hue = 359 * x / std::max(1, field.width() - 1);
        m_saturation = 255 - 255 * y / std::max(1, field.height() - 1);
        // A pick in the field from black or white shows the hue at mid lightness.
        if (m_lightness == 0 || m_lightness == 255)
            m_lightness = 128;
    }
    m_colour = QColor::fromHsl(m_hue, m_saturation, m_lightness).toRgb();
    update();
    emit ColourChanged(m_colour);
}

void THslColorPicker::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pickAt(event->position().toPoint());
}

void THslColorPicker::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        pickAt(event->position().toPoint());
        return;
    }
    const QRect field = fieldRect();
    const QPoint at = event->position().toPoint();
    if (field.contains(at)) {
        const int hue = 359 * at.x() / std::max(1, field.width() - 1);
        const int saturation = 255 - 255 * at.y() / std::max(1, field.height() - 1);
        const QColor c = QColor::fromHsl(hue, saturation, 128);
        setToolTip(QStringLiteral("Hue: %1\nS: %2 L: %3\nHex: %4")
                       .arg(hue)
                       .arg(saturation)
                       .arg(128)
                       .arg(c.name().mid(1).toUpper()));
    } else {
        // Over the gap and the bar the tip shows the current hue, not one derived from the mouse
        // position.
        setToolTip(QStringLiteral("Hue: %1").arg(m_hue));
    }
}
