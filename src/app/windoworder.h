#pragma once

#include <QList>
#include <QRect>

class QObject;

// The documents as windows, without the windows: the order in which they were
// last active (front first), next and previous in that order or in tab order,
// and the places tiling and cascading give them.
class TWindowOrder
{
public:
    // The window came to the front (added when new).
    void Activated(QObject *window);
    void Removed(QObject *window);
    QList<QObject *> Order() const { return m_order; }

    // Window order, as child windows cycle: next sends the front window to the
    // back and gives the one that was behind it, so repeated steps visit every
    // window from the most recently active; previous brings the back one to
    // the front. nullptr with fewer than two windows.
    QObject *Next();
    QObject *Previous();

    // Tab order with wrap-around: the tab after (or before) current.
    static int NextTabIndex(int current, int count, bool forward);

    // Tiled places for count windows in area: horizontal tiles are wide and
    // stacked, vertical ones tall and side by side; more windows form a grid.
    static QList<QRect> Tile(const QRect &area, int count, bool horizontal);
    // Each window a step right of and below the one before, all of one size.
    static QList<QRect> Cascade(const QRect &area, int count, int step = 24);

private:
    QList<QObject *> m_order;
};
