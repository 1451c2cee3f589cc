#pragma once

#include <QIcon>

// The icon of a command by its name: a freedesktop Icon Naming name comes from the
// desktop's icon theme; a "velmora-" name is one of the program's own drawings,
// for the web and PHP commands the standard names have nothing for.
QIcon CommandIcon(const QString &name);

// Reads and draws these icons for one size (in device-independent pixels) and scale
// on a worker thread, so that their first painting finds them ready; a later call
// takes the place of an earlier one. The theme is the one chosen at the call.
void PrefetchCommandIcons(const QStringList &names, const QSize &size, qreal scale);
// Waits up to ms for the drawings asked for last; whether they are all ready.
bool WaitForPrefetchedCommandIcons(int ms);
