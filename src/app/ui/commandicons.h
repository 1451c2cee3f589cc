#pragma once

class QMainWindow;

// The toolbar commands' icons: the desktop's icon theme by freedesktop name,
// else the program's own small set (":/velmora/icons/NAME.svg").
// A command no icon fits keeps its text on the button.
namespace CommandIcons {
// Gives each known command of the window (its toolbars, its panels) its icon,
// unless the command carries one of its own already.
void Apply(QMainWindow *window);
// The icon name a command takes ("" when none fits).
const char *IconName(const char *command);
} // namespace CommandIcons
