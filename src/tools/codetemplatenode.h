#pragma once

#include "tools/codetemplatenodedata.h"

#include <memory>
#include <vector>

// A node of a templates tree: its record and its children in order. The tree
// owns its nodes; a node's record goes with it.
struct TCodeTemplateNode
{
    TCTNodeData Data;
    TCodeTemplateNode *Parent = nullptr;
    std::vector<std::unique_ptr<TCodeTemplateNode>> Children;

    // Position among the parent's children; -1 without a parent.
    int Row() const;
    // Whether node is this node or lies below it.
    bool Contains(const TCodeTemplateNode *node) const;
    // Appends child (at the end when row is out of range) and returns it.
    TCodeTemplateNode *Insert(std::unique_ptr<TCodeTemplateNode> child, int row = -1);
    // Takes the child at row out of the tree.
    std::unique_ptr<TCodeTemplateNode> Take(int row);
};

using TCodeTemplateNodes = std::vector<std::unique_ptr<TCodeTemplateNode>>;
