#pragma once

#include <QSize>
#include <QStringList>

class QMainWindow;

// The icons of the toolbar and menu commands: the desktop's icon theme by
// freedesktop name, the program's own drawings for the commands no standard name
// fits (platform/ui/commandicon.h). A command with neither keeps its text on the
// button.
namespace CommandIcons {
// Takes the icons from the desktop's icon theme, and from Breeze (installed with
// the program) where the desktop names none or its theme lacks an icon: Breeze's
// dark variant while the palette is dark, so the icons read on it. Called again
// when the palette changes.
void FollowPalette();
// The size of the toolbars' icons: small, so that the default toolbars fit a
// laptop screen in two rows.
QSize ToolbarIconSize();
// Gives each known command of the window (its toolbars, its panels) its icon,
// unless the command carries one of its own already.
void Apply(QMainWindow *window);
// Every icon name the commands take, each once.
QStringList IconNames();
// The icon name a command takes ("" when none fits).
const char *IconName(const char *command);
} // namespace CommandIcons
