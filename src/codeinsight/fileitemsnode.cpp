#include "codeinsight/fileitemsnode.h"

void TFileItemsNode::Add(const TProjectItemEntry &entry)
{
    Entries.append(entry);
    if (entry.Kind >= 0 && entry.Kind < 2)
        ++Counts[entry.Kind];
}
