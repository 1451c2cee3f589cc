/*
 * Turns the column layout of a tree's header into one line of text and applies such a line to a
 * header again. Get writes the three parts from the header's present state. Set looks for parts by
 * pattern and applies each as it meets it, so a part may be missing or stand elsewhere in the
 * line. Columns are named by logical index, which dragging a column does not change, so widths
 * reach their columns whatever the display order.
 */
#include "projects/ui/treelayout.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QStringList>
#include <QTreeView>

namespace TreeLayout {

QString Get(const QTreeView *view)
{
    const QHeaderView *header = view->header();
    const int count = header->count();
    // Without a sort indicator the column is written as -1.
    const int sortColumn = header->isSortIndicatorShown() ? header->sortIndicatorSection() : -1;
    const int direction = header->sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0;
    QStringList order, sizes;
    for (int position = 0; position < count; ++position)
        order << QString::number(header->logicalIndex(position));
    for (int column = 0; column < count; ++column)
        sizes << QString::number(header->sectionSize(column));
    return QStringLiteral("sort(%1,%2);order(%3);size(%4);")
        .arg(sortColumn)
        .arg(direction)
        .arg(order.join(QLatin1Char(',')), sizes.join(QLatin1Char(',')));
}

void Set(const QString &text, QTreeView *view)
{
    QHeaderView *header = view->header();
    const int count = header->count();
    // A part needs at least one character in its brackets and the closing semicolon. A header
    // without columns gives "order();", which does not match and is skipped.
    static const QRegularExpression part(QStringLiteral("([a-z]+)[(]([^)]+)[)];"));
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    for (auto it = part.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1);
        const QStringList values = match.captured(2).split(separators, Qt::SkipEmptyParts);
        auto number = [&values](int i, bool *ok) { return values.at(i).toInt(ok); };
        if (name == QLatin1String("sort") && values.size() == 2) {
            bool okColumn = false, okDirection = false;
            const int column = number(0, &okColumn);
            const int direction = number(1, &okDirection);
            // A value that is not a number leaves that half of the sort as the header has it now.
            const int section = okColumn ? column : header->sortIndicatorSection();
            const Qt::SortOrder order =
                okDirection ? (direction == 1 ? Qt::DescendingOrder : Qt::AscendingOrder)
                            : header->sortIndicatorOrder();
            header->setSortIndicator(section, order);
        } else if (name == QLatin1String("order")) {
            // Positions are filled from the left, and visualIndex is asked anew each time because
            // every move shifts other columns. With "order(2,0,1)" on 0,1,2 the first step gives
            // 2,0,1 and the other two find their columns in place.
            for (int position = 0; position < std::min<int>(values.size(), count); ++position) {
                bool ok = false;
                const int column = number(position, &ok);
                if (ok && column >= 0 && column < count)
                    header->moveSection(header->visualIndex(column), position);
            }
        } else if (name == QLatin1String("size")) {
            for (int column = 0; column < std::min<int>(values.size(), count); ++column) {
                bool ok = false;
                const int width = number(column, &ok);
                if (ok && width >= 0)
                    header->resizeSection(column, width);
            }
        }
    }
}

} // namespace TreeLayout
