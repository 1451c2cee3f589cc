#include "platform/ui/windowroom.h"

#include <QScreen>
#include <QWidget>

QSize WindowRoom(const QWidget &window)
{
    const QWidget *owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    const QScreen *screen = owner ? owner->screen() : window.screen();
    if (!screen)
        return {};
    // The frame the window manager puts around the owner, and at least a little room for
    // one before it has framed anything.
    QSize frame(16, 48);
    if (owner && owner->isVisible())
        frame = frame.expandedTo(owner->frameGeometry().size() - owner->geometry().size());
    return screen->availableGeometry().size() - frame;
}
