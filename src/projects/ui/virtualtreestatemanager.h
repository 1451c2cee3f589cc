#pragma once

#include <QString>

#include <map>
#include <memory>

class QModelIndex;
class QTreeView;

// Remembers which rows of a tree are expanded, by their text in the first
// column (letter case ignored, the first of equal texts counts), and which row
// is at the top, by position; a tree refilled with the same texts comes back
// to the same view.
class TVirtualTreeStateManager
{
public:
    void SaveState(QTreeView *tree, const QModelIndex &node);
    void RestoreState(QTreeView *tree, const QModelIndex &node);
    void Clear();
    bool HasState() const { return m_root != nullptr; }

private:
    struct TNodeState
    {
        bool Expanded = false;
        std::map<QString, std::unique_ptr<TNodeState>> Children; // upper-cased text
    };
    static std::unique_ptr<TNodeState> save(QTreeView *tree, const QModelIndex &node);
    static void restore(QTreeView *tree, const QModelIndex &node, const TNodeState &state,
                        bool isRoot);

    std::unique_ptr<TNodeState> m_root;
    int m_topIndex = -1;
};
