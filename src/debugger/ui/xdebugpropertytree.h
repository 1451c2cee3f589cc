#pragma once

#include "debugger/xmlxdebugproperty.h"

#include <QKeySequence>
#include <QString>

#include <functional>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// The rows of DBGp properties in the debugger's trees: column 0 the name, 1 the
// type, 2 the value. A property with children shows its members below it and no
// value of its own.

// Adds the property (and its members) under parent, or at the top without one.
QTreeWidgetItem *AddPropertyNode(QTreeWidget *tree, QTreeWidgetItem *parent,
                                 const TXMLPropertyType &property);
void AddChildProperties(QTreeWidget *tree, QTreeWidgetItem *row, const TXMLPropertyType &property);
// "$a /* int */ = 5", as Copy puts a row on the clipboard.
QString PropertyRowText(const QTreeWidgetItem *row);
// The names of the expanded rows, as paths from the top ("$a/[0]").
QStringList ExpandedRows(const QTreeWidget *tree);
void ExpandRows(QTreeWidget *tree, const QStringList &paths);

// The tree of a value window: "Name", "Type" and "Value" columns, its commands in
// its context menu.
QTreeWidget *NewPropertyTree(QWidget *parent, int valueWidth);
// A command in a debugger tree's context menu; its key works while the tree has
// the focus.
QAction *AddTreeCommand(QTreeWidget *tree, const QString &caption, const QKeySequence &key,
                        std::function<void()> run);
