/*
 * Keeps a list of window pointers, most recently active in front, and steps through it by rotating
 * the list itself. The list functions share that one member, while the tab, tile and cascade
 * functions are static and work from plain numbers and rectangles. The pointers are compared and
 * handed back but not dereferenced here, so a caller reports a closed window through Removed
 * before Next or Previous can return it.
 */
#include "app/windoworder.h"

#include <QtMath>

void TWindowOrder::Activated(QObject *window)
{
    // Taking the window out first keeps it in the list once, however often it is activated.
    m_order.removeAll(window);
    m_order.prepend(window);
}

void TWindowOrder::Removed(QObject *window)
{
    m_order.removeAll(window);
}

QObject *TWindowOrder::Next()
{
    if (m_order.size() < 2)
        return nullptr;
    // With A, B, C the list becomes B, C, A and B is returned; Previous undoes exactly this step.
    m_order.append(m_order.takeFirst());
    return m_order.front();
}

QObject *TWindowOrder::Previous()
{
    if (m_order.size() < 2)
        return nullptr;
    m_order.prepend(m_order.takeLast());
    return m_order.front();
}

int TWindowOrder::NextTabIndex(int current, int count, bool forward)
{
    if (count <= 0)
        return -1;
    if (current < 0 || current >= count)
        return forward ? 0 : count - 1;
    // Going back adds count - 1 instead of subtracting 1, so the remainder never sees a negative
    // number: tab 0 of 4 gives 3 % 4 = 3.
    return (current + (forward ? 1 : count - 1)) % count;
}

QList<QRect> TWindowOrder::Tile(const QRect &area, int count, bool horizontal)
{
    QList<QRect> places;
    if (count <= 0 || area.isEmpty())
        return places;
    // The short side of the grid; the last line's windows share its length.
    const int across = std::max(1, int(std::floor(std::sqrt(double(count)))));
    // Rounded up so a part-filled line counts: 7 windows give across 2 and 4 lines, the last
    // holding 1 window.
    const int lines = (count + across - 1) / across;
    for (int i = 0; i < count; ++i) {
        const int line = i / across;
        const int inLine = line == lines - 1 ? count - line * across : across;
        const int pos = i % across;
        if (horizontal) {
            // Lines are rows; each row holds up to `across` windows.
            const int top = area.top() + area.height() * line / lines;
            // Multiplying before dividing makes this edge equal the next row's top, so rounding
            // leaves no gaps.
            const int bottom = area.top() + area.height() * (line + 1) / lines;
            const int left = area.left() + area.width() * pos / inLine;
            const int right = area.left() + area.width() * (pos + 1) / inLine;
            places << QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
        } else {
            const int left = area.left() + area.width() * line / lines;
            const int right = area.left() + area.width() * (line + 1) / lines;
            const int top = area.top() + area.height() * pos / inLine;
            const int bottom = area.top() + area.height() * (pos + 1) / inLine;
            places << QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
        }
    }
    return places;
}

QList<QRect> TWindowOrder::Cascade(const QRect &area, int count, int step)
{
    QList<QRect> places;
    if (count <= 0 || area.isEmpty())
        return places;
    // Windows keep at least two thirds of the area; past that the steps
    // start again at the top left.
    const QSize size(std::max(area.width() * 2 / 3, area.width() - (count - 1) * step),
                     std::max(area.height() * 2 / 3, area.height() - (count - 1) * step));
    // An area of 900 x 600 with 20 windows and step 24 gives size 600 x 400 and fit min(12, 8) + 1
    // = 9, so the tenth window starts at the top left again.
    const int fit = std::max(1, std::min((area.width() - size.width()) / std::max(step, 1),
                                         (area.height() - size.height()) / std::max(step, 1)) +
                                    1);
    for (int i = 0; i < count; ++i) {
        const int offset = (i % fit) * step;
        places << QRect(area.topLeft() + QPoint(offset, offset), size);
    }
    return places;
}
