/*
 * Makes the columns after the first fit their contents in a Qt file dialog's detail view, doing
 * nothing when that view is not found.
 */
#include "app/ui/filedialogcolumns.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

void FileDialogColumns::ShowWhole(QFileDialog &dialog)
{
    // The name Qt's dialog gives its detail view.
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView *header = view->header();
    for (int section = 1; section < header->count(); ++section)
        header->setSectionResizeMode(section, QHeaderView::ResizeToContents);
}
