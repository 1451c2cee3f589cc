#include "app/ui/dialogscreenfit.h"

#include "platform/ui/windowroom.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>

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
    const QSize room = WindowRoom(*window);
    if (room.isEmpty())
        return;
    const QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (size != window->size())
        window->resize(size);
}
