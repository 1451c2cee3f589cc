#pragma once

#include <QIcon>

// The icon of a command by its name: a freedesktop Icon Naming name comes from the
// desktop's icon theme; a "velmora-" name is one of the program's own drawings,
// for the web and PHP commands the standard names have nothing for.
QIcon CommandIcon(const QString &name);
