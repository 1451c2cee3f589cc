#pragma once

#include <QString>

class QMainWindow;

// On request (VELMORA_LAYOUT_REPORT names a file), the window describes how it
// came out on the screen once the window manager has placed it: its frame and
// the screen's work area, and what LayoutCheck finds, as JSON; beside it a
// picture of the whole screen (the same name with ".png" added). For checks of
// the real program under a window manager and for bug reports about layouts.
namespace LayoutReport {
void WriteWhenSettled(QMainWindow *window, const QString &path);
// The variable's value, empty when no report is wanted.
QString RequestedPath();
} // namespace LayoutReport
