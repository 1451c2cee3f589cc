#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// The desktop colour picker: shows a still image of the screen and gives the
// colour of the pixel the user clicks. It needs a desktop that lets programs read
// the screen (X11); elsewhere Pick answers no colour and says why in reason.
class TScreenColourPicker : public QWidget
{
    Q_OBJECT
public:
    // The picked colour; invalid when cancelled (Escape) or not possible.
    static QColor Pick(QString *reason);
    // Whether this desktop lets the picker read the screen.
    static bool Available();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit TScreenColourPicker(const QImage &screen, const QRect &geometry);

    QImage m_screen;
    QColor m_picked;
};
