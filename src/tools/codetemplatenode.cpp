/*
 * Keeps parent links and child ownership consistent: Insert and Take change both together, while
 * Row and Contains read them by searching the siblings or climbing towards the root.
 */
#include "tools/codetemplatenode.h"

int TCodeTemplateNode::Row() const
{
    if (!Parent)
        return -1;
    for (size_t i = 0; i < Parent->Children.size(); ++i)
        if (Parent->Children[i].get() == this)
            return int(i);
    return -1;
}

bool TCodeTemplateNode::Contains(const TCodeTemplateNode *node) const
{
    for (; node; node = node->Parent)
        if (node == this)
            return true;
    return false;
}

TCodeTemplateNode *TCodeTemplateNode::Insert(std::unique_ptr<TCodeTemplateNode> child, int row)
{
    child->Parent = this;
    TCodeTemplateNode *raw = child.get();
    // The default row of -1 lands here too and appends.
    if (row < 0 || row >= int(Children.size()))
        Children.push_back(std::move(child));
    else
        Children.insert(Children.begin() + row, std::move(child));
    return raw;
}

std::unique_ptr<TCodeTemplateNode> TCodeTemplateNode::Take(int row)
{
    // The row must be valid, as it is not checked. The caller becomes the owner of the child and
    // its subtree.
    std::unique_ptr<TCodeTemplateNode> child = std::move(Children[size_t(row)]);
    Children.erase(Children.begin() + row);
    child->Parent = nullptr;
    return child;
}
