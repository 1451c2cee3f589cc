/*
 * Freezes the primary screen as an image, covers the screen with a frameless window showing it,
 * and reads the pixel under the click. Pick does the whole round: it grabs the image, shows the
 * picker and processes events until a click or Escape hides it.
 */
#include "authoring/ui/screencolourpicker.h"

#include <QEventLoop>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <algorithm>

TScreenColourPicker::TScreenColourPicker(const QImage &screen, const QRect &geometry)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
    , m_screen(screen)
{
    // The picker lives on the stack in Pick, so closing it must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setCursor(Qt::CrossCursor);
    setGeometry(geometry);
}

bool TScreenColourPicker::Available()
{
    // Wayland compositors give no screen image to programs; X11 does.
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QColor TScreenColourPicker::Pick(QString *reason)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!Available() || !screen) {
        if (reason)
            *reason = QStringLiteral("The colour picker cannot read the screen on this desktop "
                                     "(%1).")
                          .arg(QGuiApplication::platformName());
        return {};
    }
    const QImage image = screen->grabWindow(0).toImage();
    if (image.isNull()) {
        if (reason)
            *reason = QStringLiteral("The screen could not be read.");
        return {};
    }
    TScreenColourPicker picker(image, screen->geometry());
    QEventLoop loop;
    picker.setWindowModality(Qt::ApplicationModal);
    picker.show();
    picker.activateWindow();
    // With the keyboard grabbed, Escape reaches the picker even when another widget has the focus.
    picker.grabKeyboard();
    // The loop ends when the picker hides.
    while (picker.isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    picker.releaseKeyboard();
    return picker.m_picked;
}

void TScreenColourPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(rect(), m_screen);
}

void TScreenColourPicker::mousePressEvent(QMouseEvent *event)
{
    // The image has the screen's device pixels.
    const double ratio = double(m_screen.width()) / std::max(1, width());
    const QPoint at = (event->position() * ratio).toPoint();
    // A point outside the image leaves m_picked invalid, which the caller sees as a cancelled
    // pick.
    if (m_screen.rect().contains(at))
        m_picked = m_screen.pixelColor(at);
    hide();
}

void TScreenColourPicker::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        hide();
}
