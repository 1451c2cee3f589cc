/*
 * Keeps a file's notes in the order they were added, with a running count per kind, so that the
 * file row answers HasItems without walking the entries.
 */
#include "codeinsight/fileitemsnode.h"

int TFileItemsNode::Add(const TProjectItemEntry &entry)
{
    Entries.append(entry);
    // An entry of another kind is stored and gets its row, but the file row doesn't report it.
    if (entry.Kind >= 0 && entry.Kind < 2)
        ++Counts[entry.Kind];
    return int(Entries.size()) - 1;
}

QString TFileItemsNode::GetText(int index) const
{
    if (index <= 0 || index > Entries.size())
        return FileName;
    return QString::fromUtf8(Entries[index - 1].Text);
}

bool TFileItemsNode::HasItems(int index, unsigned kinds) const
{
    kinds &= 0xFF;
    if (index <= 0)
        return ((kinds & 1) && Counts[0] > 0) || ((kinds & 2) && Counts[1] > 0);
    if (index > Entries.size())
        return false;
    const int kind = Entries[index - 1].Kind;
    return kind >= 0 && kind < 8 && (kinds & (1u << kind));
}

QString TFileItemsNode::KindName(int kind)
{
    return kind == 0 ? QStringLiteral("TODO") : kind == 1 ? QStringLiteral("BUG") : QString();
}
