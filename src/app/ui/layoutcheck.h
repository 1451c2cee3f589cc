#pragma once

#include <QStringList>

class QMainWindow;

// What a user would see as a broken window: commands hidden behind a toolbar's
// overflow button, dock tabs whose titles are cut short, menu captions that are
// an internal object name. Each returns the offenders, empty when all is well.
namespace LayoutCheck {
QStringList OverflowingToolbars(const QMainWindow *window);
QStringList ElidedDockTabs(const QMainWindow *window);
QStringList ObjectNameCaptions(const QMainWindow *window);
} // namespace LayoutCheck
