#pragma once

#include <QString>

class QTreeView;

// The column layout of a view's header as one line of text: the sort column
// and direction, the column at each display position and each column's width,
// as in "sort(0,0);order(2,0,1);size(200,80,120);". The workspace keeps it in
// the project.
namespace TreeLayout {

QString Get(const QTreeView *view);
// Applies what of the text fits the view's columns; the rest is passed over.
void Set(const QString &text, QTreeView *view);

} // namespace TreeLayout
