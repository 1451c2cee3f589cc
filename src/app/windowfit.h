#pragma once

#include "base/settingsstore.h"

#include <QList>
#include <QRect>

// Where the main window goes at the start: its stored placement, moved and
// shrunk onto a screen that exists now. workAreas are the screens' available
// geometries, the primary screen's first.
struct TWindowFit
{
    QRect Geometry;
    bool Maximized = false;
};

// The first start (nothing stored) takes the whole work area of the primary
// screen, maximised. A stored placement keeps its size unless no screen is that
// large, and lands on the screen it overlaps most, or on the primary screen when
// it overlaps none (a monitor unplugged since).
TWindowFit FitWindowPlacement(const TWindowPlacement &stored, const QList<QRect> &workAreas);
