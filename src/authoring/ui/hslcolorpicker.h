#pragma once

#include <QColor>
#include <QWidget>

// A hue and saturation field with a lightness bar at its right: a click or a
// drag picks a colour. Its tooltip names the hue, saturation, lightness and the
// hexadecimal form under the mouse.
class THslColorPicker : public QWidget
{
    Q_OBJECT
public:
    explicit THslColorPicker(QWidget *parent = nullptr);

    QColor Colour() const { return m_colour; }
    // Shows the colour without raising ColourChanged.
    void SetColour(const QColor &colour);
    QSize sizeHint() const override { return {220, 160}; }

signals:
    // The user picked a colour.
    void ColourChanged(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QRect fieldRect() const;
    QRect barRect() const;
    void pickAt(const QPoint &point);

    QColor m_colour = Qt::black;
    int m_hue = 0;
    int m_saturation = 0;
    int m_lightness = 0;
};
