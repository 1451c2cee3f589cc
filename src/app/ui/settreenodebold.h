#pragma once

#include <QFont>
#include <QTreeWidgetItem>

// Sets or clears the bold state of one tree node (nothing for none): trees
// draw their selected node bold.
inline void SetTreeNodeBold(QTreeWidgetItem *node, bool bold)
{
    if (!node)
        return;
    QFont font = node->font(0);
    font.setBold(bold);
    node->setFont(0, font);
}
