/*
 * Breaks a run of items into rows that fit a given width. One routine, arrange, serves both
 * passes: heightForWidth runs it only to measure, and setGeometry runs it to move the items, so
 * both break the rows alike at the same width. Items that report themselves empty, such as hidden
 * widgets, take no room in any of the sizes. The layout owns what m_items holds until takeAt gives
 * an item up.
 */
#include "platform/ui/flowlayout.h"

#include <QWidget>

#include <algorithm>

TFlowLayout::TFlowLayout(QWidget *parent)
    : QLayout(parent)
{
}

TFlowLayout::~TFlowLayout()
{
    // takeAt answers null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int TFlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *TFlowLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem *TFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations TFlowLayout::expandingDirections() const
{
    return {};
}

bool TFlowLayout::hasHeightForWidth() const
{
    return true;
}

int TFlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize TFlowLayout::minimumSize() const
{
    // As narrow as the widest item: every other item can go to a row of its own.
    QSize size;
    for (const QLayoutItem *item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFlowLayout::sizeHint() const
{
    // All items in one row.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width();
        height = std::max(height, hint.height());
        ++shown;
    }
    const QMargins m = contentsMargins();
    // Gaps stand only between shown items: widths 30, 40 and 50 with spacing 6 ask for 120 + 12,
    // plus the margins. A negative spacing counts as none.
    return QSize(width + std::max(0, shown - 1) * std::max(0, spacing()) + m.left() + m.right(),
                 height + m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int TFlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = std::max(0, spacing());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    // The items of the current row, placed once the row's height is known so
    // that each sits in the row's middle.
    QList<std::pair<QLayoutItem *, QPoint>> row;
    const auto placeRow = [&] {
        if (apply)
            for (const auto &[item, at] : std::as_const(row)) {
                const QSize hint = item->sizeHint();
                item->setGeometry(QRect(QPoint(at.x(), at.y() + (rowHeight - hint.height()) / 2),
                                        hint));
            }
        row.clear();
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // right() is the last pixel inside, hence the + 1: in an area 100 wide with gap 5, items
        // of 50 and 45 share a row (55 + 45 = 100). An item wider than the area still gets a row,
        // as the first in a row is never moved on.
        if (!row.isEmpty() && x + hint.width() > area.right() + 1) {
            placeRow();
            x = area.x();
            y += rowHeight + gap;
            rowHeight = 0;
        }
        row.append({item, QPoint(x, y)});
        x += hint.width() + gap;
        rowHeight = std::max(rowHeight, hint.height());
    }
    // No later item closes the last row.
    placeRow();
    const QMargins m = contentsMargins();
    return y + rowHeight - rect.y() + m.bottom();
}
