#include "app/ui/dialogscreenfit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

TDialogScreenFit::TDialogScreenFit(QObject *parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

bool TDialogScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    // Before the dialog reaches the screen and is placed, so that it shows at that
    // size once and is placed at it.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *window = static_cast<QWidget *>(watched);
        if (window->isWindow() &&
            (qobject_cast<QDialog *>(window) || window->windowType() == Qt::Dialog))
            Fit(window);
    }
    return false;
}

void TDialogScreenFit::Fit(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    // The dialog's own frame is not known before the window manager has put it on;
    // its owner's is the nearest guess, and a twentieth of the room is left over for
    // what that guess misses (a maximised owner has no sides).
    QMargins frame;
    if (const QWidget *owner = window->parentWidget())
        if (const QWindow *handle = owner->window()->windowHandle())
            frame = handle->frameMargins();
    const QRect area = screen->availableGeometry();
    const QSize room((area.width() - frame.left() - frame.right()) * 19 / 20,
                     (area.height() - frame.top() - frame.bottom()) * 19 / 20);
    if (room.isEmpty())
        return;
    const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (size != window->size())
        window->resize(size);
}
