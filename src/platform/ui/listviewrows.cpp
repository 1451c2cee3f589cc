/*
 * Adds rows to flat tree widgets and exchanges the contents of two rows. The adding functions all
 * go through appendListViewRow, which widens the list when needed. A swap copies data role by role
 * between the existing items, so the items keep their places and a pointer to one then sees the
 * other row's contents.
 */
#include "platform/ui/listviewrows.h"

#include <QString>
#include <QTreeWidget>

#include <algorithm>

namespace {
QTreeWidgetItem *appendListViewRow(QTreeWidget *list, const QStringList &texts)
{
    if (!list)
        return nullptr;
    if (list->columnCount() < texts.size())
        list->setColumnCount(int(texts.size()));
    // Constructed with the list as parent, the item is added to it as a top-level row and belongs
    // to it.
    return new QTreeWidgetItem(list, texts);
}

// What a row of a list view may carry in a column; the temporary row takes these.
constexpr int kListViewRowRoles[] = {
    Qt::DisplayRole,    Qt::DecorationRole, Qt::ToolTipRole,       Qt::StatusTipRole,
    Qt::WhatsThisRole,  Qt::FontRole,       Qt::TextAlignmentRole, Qt::BackgroundRole,
    Qt::ForegroundRole, Qt::CheckStateRole, Qt::UserRole,          Qt::UserRole + 1,
};

// Only the roles in kListViewRowRoles are copied: data under another role, say Qt::UserRole + 2,
// stays behind in its old row when two rows are swapped.
void copyListViewRow(const QTreeWidgetItem &from, QTreeWidgetItem &to, int columns)
{
    for (int c = 0; c < columns; ++c)
        for (int role : kListViewRowRoles)
            to.setData(c, role, from.data(c, role));
    to.setFlags(from.flags());
}
} // namespace

QTreeWidgetItem *AddListViewRow3(QTreeWidget *list, const QString &caption, const QString &sub1,
                                 const QString &sub2)
{
    return appendListViewRow(list, {caption, sub1, sub2});
}

QTreeWidgetItem *AddListViewRow4(QTreeWidget *list, const QString &caption, const QString &sub1,
                                 const QString &sub2, const QString &sub3)
{
    return appendListViewRow(list, {caption, sub1, sub2, sub3});
}

void AddListViewPair(QTreeWidget *list, QTreeWidget *companion, const QString &caption,
                     const QString &companionCaption)
{
    appendListViewRow(list, {caption});
    appendListViewRow(companion, {companionCaption});
}

void SwapListViewItems(QTreeWidget *list, int first, int second)
{
    if (!list || first == second)
        return;
    QTreeWidgetItem *a = list->topLevelItem(first);
    QTreeWidgetItem *b = list->topLevelItem(second);
    // topLevelItem answers null for an index out of range.
    if (!a || !b)
        return;
    // An item may hold more columns than the list shows; the largest count carries those along
    // too.
    const int columns = std::max({list->columnCount(), a->columnCount(), b->columnCount()});
    // The selection belongs to the places, not to the contents.
    const bool aSelected = a->isSelected();
    const bool bSelected = b->isSelected();
    QTreeWidgetItem temporary;
    copyListViewRow(*a, temporary, columns);
    copyListViewRow(*b, *a, columns);
    copyListViewRow(temporary, *b, columns);
    a->setSelected(aSelected);
    b->setSelected(bSelected);
}
