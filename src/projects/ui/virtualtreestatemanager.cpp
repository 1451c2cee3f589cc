/*
 * Records which rows of a tree are open and which row is at the top, then applies that to the tree
 * after a refill. SaveState copies the rows below a node into nested records keyed by text, and
 * RestoreState walks the current rows against those records. No model index is kept between the
 * two calls, so the model may be rebuilt in the meantime. Restoring leaves the record in place;
 * Clear or the next SaveState drops it.
 */
#include "projects/ui/virtualtreestatemanager.h"

#include <QTreeView>

// Goes into collapsed rows too, so what was open below a closed row is remembered. Hidden rows get
// no record, nor does anything under them.
std::unique_ptr<TVirtualTreeStateManager::TNodeState>
TVirtualTreeStateManager::save(QTreeView *tree, const QModelIndex &node)
{
    auto state = std::make_unique<TNodeState>();
    state->Expanded = node.isValid() && tree->isExpanded(node);
    QAbstractItemModel *model = tree->model();
    for (int row = 0; row < model->rowCount(node); ++row) {
        const QModelIndex child = model->index(row, 0, node);
        if (tree->isRowHidden(row, node))
            continue;
        const QString key = child.data().toString().toUpper();
        if (state->Children.count(key))
            continue; // a second sibling of the same text is not recorded
        state->Children.emplace(key, save(tree, child));
    }
    return state;
}

void TVirtualTreeStateManager::SaveState(QTreeView *tree, const QModelIndex &node)
{
    Clear();
    m_root = save(tree, node);
    // The top row by position: visible rows counted from the first one.
    const QModelIndex top = tree->indexAt(QPoint(1, 1));
    // In an empty view m_topIndex stays at the -1 set by Clear, and RestoreState then does not
    // scroll.
    if (!top.isValid())
        return;
    int count = 0;
    // Counting runs over the whole tree, whatever node was saved, and includes the children of
    // open rows: with A open over A1 and A2, a top row B counts as 3.
    for (QModelIndex i = tree->model()->index(0, 0); i.isValid() && i != top;
         i = tree->indexBelow(i))
        ++count;
    m_topIndex = count;
}

// Rows without a record keep the state they have, as do their children.
void TVirtualTreeStateManager::restore(QTreeView *tree, const QModelIndex &node,
                                       const TNodeState &state, bool isRoot)
{
    // A row is expanded before its children are visited, so rows the
    // expansion makes are found.
    if (!isRoot && tree->isExpanded(node) != state.Expanded)
        tree->setExpanded(node, state.Expanded);
    QAbstractItemModel *model = tree->model();
    for (int row = 0; row < model->rowCount(node); ++row) {
        if (tree->isRowHidden(row, node))
            continue;
        const QModelIndex child = model->index(row, 0, node);
        const auto found = state.Children.find(child.data().toString().toUpper());
        if (found != state.Children.end())
            restore(tree, child, *found->second, false);
    }
}

void TVirtualTreeStateManager::RestoreState(QTreeView *tree, const QModelIndex &node)
{
    if (!m_root)
        return;
    // An invalid node is the invisible root, which cannot be expanded; a valid one gets its own
    // state back as well.
    restore(tree, node, *m_root, !node.isValid());
    if (m_topIndex < 0)
        return;
    QModelIndex i = tree->model()->index(0, 0);
    // This has to follow the expansion, since the count was taken with those rows open. If the
    // tree now has fewer rows, the index runs out and the view is not scrolled.
    for (int step = 0; step < m_topIndex && i.isValid(); ++step)
        i = tree->indexBelow(i);
    if (i.isValid())
        tree->scrollTo(i, QAbstractItemView::PositionAtTop);
}

void TVirtualTreeStateManager::Clear()
{
    m_root.reset();
    m_topIndex = -1;
}
