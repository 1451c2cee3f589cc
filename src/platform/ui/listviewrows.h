#pragma once

class QString;
class QTreeWidget;
class QTreeWidgetItem;

// The rows of a list view: a QTreeWidget without a tree, one top-level item a row,
// column 0 the caption and the columns after it the sub-items.

// Appends a row; the list gets the columns the row needs.
QTreeWidgetItem *AddListViewRow3(QTreeWidget *list, const QString &caption, const QString &sub1,
                                 const QString &sub2);
QTreeWidgetItem *AddListViewRow4(QTreeWidget *list, const QString &caption, const QString &sub1,
                                 const QString &sub2, const QString &sub3);

// One row with caption in list and one with companionCaption in companion, so that the
// rows of the two correspond by index (a visible list and a hidden one beside it).
void AddListViewPair(QTreeWidget *list, QTreeWidget *companion, const QString &caption,
                     const QString &companionCaption);

// Exchanges the contents of two rows (the texts, pictures, tips, check states and data
// of every column, and the flags) through a temporary row; which rows are selected or
// current stays as it was. Indexes out of range, or equal, change nothing.
void SwapListViewItems(QTreeWidget *list, int first, int second);
