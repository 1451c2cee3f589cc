/*
 * Picks the start geometry by working out a minimum size, choosing the work area with the largest
 * overlap and then clamping size and position into it.
 */
#include "app/windowfit.h"

#include <algorithm>

TWindowFit FitWindowPlacement(const TWindowPlacement &stored, const QList<QRect> &workAreas)
{
    const bool isStored = stored.Left != -1 || stored.Top != -1;
    const QSize size(std::max(stored.Width, 200), std::max(stored.Height, 150));
    if (workAreas.isEmpty() || workAreas.first().isEmpty())
        return {QRect(QPoint(std::max(stored.Left, 0), std::max(stored.Top, 0)), size),
                stored.ShowCmd == 3};
    if (!isStored)
        return {workAreas.first(), true};

    const QRect wanted(QPoint(stored.Left, stored.Top), size);
    QRect area = workAreas.first();
    qint64 best = 0;
    for (const QRect &candidate : workAreas) {
        const QRect overlap = candidate.intersected(wanted);
        // Areas that don't touch give a null rectangle with extent 0, so the primary screen stays
        // chosen.
        const qint64 extent = qint64(overlap.width()) * overlap.height();
        if (extent > best) {
            best = extent;
            area = candidate;
        }
    }
    const int width = std::min(size.width(), area.width());
    const int height = std::min(size.height(), area.height());
    // The size was cut to the area first, which keeps clamp's upper bound from falling below its
    // lower one.
    const int left = std::clamp(wanted.left(), area.left(), area.left() + area.width() - width);
    const int top = std::clamp(wanted.top(), area.top(), area.top() + area.height() - height);
    return {QRect(left, top, width, height), stored.ShowCmd == 3};
}
