#pragma once

#include <QSize>

class QWidget;

// The room a window about to open has: the work area of the screen its owner (else the
// window itself) is on, less the frame the window manager puts around it. A window no
// larger than this shows whole, frame and all.
QSize WindowRoom(const QWidget &window);
