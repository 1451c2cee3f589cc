#pragma once

// Whether a cell of a tree view shows its text whole and in sight: its place in the
// view holds what the view's delegate asks for it (icon, text, margins), and lies
// within the view's visible area without scrolling. Header-only: window tests
// include it.

#include <QAbstractItemDelegate>
#include <QModelIndex>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>

namespace testsupport {

// Empty when the cell reads whole (and, with inSight, is in sight); otherwise what is
// wrong, with the measures.
inline QString CutCell(const QTreeView *view, const QModelIndex &index, bool inSight = true)
{
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
    option.showDecorationSelected = true;
    const int needed = view->itemDelegateForIndex(index)->sizeHint(option, index).width();
    const QRect cell = view->visualRect(index);
    const QString name = index.data().toString();
    if (cell.width() < needed)
        return QStringLiteral("\"%1\" is cut: %2 px of %3").arg(name).arg(cell.width()).arg(needed);
    if (inSight && (cell.left() < 0 || cell.left() + needed > view->viewport()->width()))
        return QStringLiteral("\"%1\" is out of sight: %2 to %3 in %4 px")
            .arg(name)
            .arg(cell.left())
            .arg(cell.left() + needed)
            .arg(view->viewport()->width());
    return {};
}

} // namespace testsupport
