/*
 * Keeps arrays of item pointers and finds them by name. A full list passes through Grow and
 * SetCapacity, which move the pointers between the inline places and a heap block. The sorted list
 * rests on LowerBound, whose index is both the place of a name it met and the place to insert one
 * it did not, so its lookups hold only while the items stay in CompareCodeNames order.
 */
#include "codeinsight/codeitemlist.h"

#include <cstring>

namespace {
// Folds ASCII letters only; other bytes, such as those of a UTF-8 sequence, must match exactly.
bool equalNoCase(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = char(y + 32);
        if (x != y)
            return false;
    }
    return true;
}
} // namespace

TCodeItemList::~TCodeItemList()
{
    if (!IsInline())
        delete[] Items;
}

void TCodeItemList::Grow()
{
    // In steps of 4 up to 8 (from the places inside the list), of 16 up to 64, then a
    // quarter more.
    int next = (Capacity / 4 + 1) * 4;
    // From the inline places the capacities run 2, 4, 8, 12, 28, 44, 60, 76, 95: at 8 the first
    // formula still holds, (8 / 4 + 1) * 4 = 12.
    if (Capacity > 64)
        next = Capacity + Capacity / 4;
    else if (Capacity > 8)
        next = Capacity + 16;
    SetCapacity(next);
}

void TCodeItemList::SetCapacity(int capacity)
{
    // A request below Count is raised to it, so shrinking never drops a pointer.
    if (capacity < Count)
        capacity = Count;
    if (capacity <= InlineCapacity) {
        if (IsInline())
            return;
        capacity = InlineCapacity;
    }
    if (capacity == Capacity)
        return;
    TCodeItem **block = capacity > InlineCapacity ? new TCodeItem *[size_t(capacity)] : Inline;
    if (Count > 0)
        std::memmove(block, Items, sizeof(TCodeItem *) * size_t(Count));
    // IsInline still tests the old Items here, so Items may change only after this.
    if (!IsInline())
        delete[] Items;
    Items = block;
    Capacity = capacity;
}

int TCodeItemList::Add(TCodeItem *item)
{
    if (Count == Capacity)
        Grow();
    Items[Count] = item;
    return Count++;
}

void TCodeItemList::AddList(const TCodeItemList *list)
{
    if (!list)
        return;
    for (int i = 0; i < list->Count; ++i)
        Add(list->Items[i]);
}

void TCodeItemList::Insert(int index, TCodeItem *item)
{
    if (Count == Capacity)
        Grow();
    if (index < Count)
        std::memmove(Items + index + 1, Items + index, sizeof(TCodeItem *) * size_t(Count - index));
    Items[index] = item;
    ++Count;
}

void TCodeItemList::Delete(int index)
{
    --Count;
    if (index < Count)
        std::memmove(Items + index, Items + index + 1, sizeof(TCodeItem *) * size_t(Count - index));
}

void TCodeItemList::Clear()
{
    // Zeroes the whole capacity, not just the used places, and keeps the block for refilling.
    std::memset(Items, 0, sizeof(TCodeItem *) * size_t(Capacity));
    Count = 0;
}

bool TCodeItemList::LowerBound(const char *name, qsizetype size, int &index) const
{
    int lo = 0;
    int hi = Count;
    bool found = false;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const QByteArray &n = Items[mid]->Name;
        const int c = CompareCodeNames(n.constData(), n.size(), name, size);
        if (c < 0) {
            lo = mid + 1;
        } else {
            if (c == 0)
                found = true;
            // A match does not end the search, so index reaches the first of equal names. Looking
            // for b in a, b, b, c, mid goes 2, 1, 0 and index ends at 1.
            hi = mid;
        }
    }
    index = lo;
    return found;
}

void TCodeItemList::Remove(TCodeItem *item)
{
    int index;
    // Equal names may fill several places: the search finds where they begin, then the pointer
    // picks the item. If it is not among them, the list stays as it was.
    LowerBound(item->Name.constData(), item->Name.size(), index);
    for (; index < Count; ++index) {
        if (Items[index] == item) {
            Delete(index);
            return;
        }
        if (Items[index]->Name != item->Name)
            break;
    }
}

bool TCodeItemList::FindNoCase(const QByteArray &name, int &index) const
{
    // A linear scan, since byte order can put Foo and foo far apart.
    for (int i = 0; i < Count; ++i) {
        if (equalNoCase(Items[i]->Name, name)) {
            index = i;
            return true;
        }
    }
    index = Count;
    return false;
}

bool TCodeItemList::FindNextNoCase(const QByteArray &name, int &index) const
{
    ++index;
    return index < Count && equalNoCase(Items[index]->Name, name);
}

int TCodeItemSortedList::Add(TCodeItem *item)
{
    int index;
    // A name already listed takes no new place: the item joins the chain of the one standing
    // there, and that one's index is returned.
    if (LowerBound(item->Name.constData(), item->Name.size(), index)) {
        AppendCodeItemChain(Items[index], item);
        return index;
    }
    Insert(index, item);
    return index;
}

int TCodeItemSortedList::InsertSorted(TCodeItem *item)
{
    int index;
    // The item goes before those of the same name, each keeping a place of its own instead of
    // being chained.
    LowerBound(item->Name.constData(), item->Name.size(), index);
    Insert(index, item);
    return index;
}

void TCodeItemSortedList::AddList(const TCodeItemList *list)
{
    if (!list)
        return;
    for (TCodeItem *item : *list)
        InsertSorted(item);
}

bool TCodeItemSortedList::Find(const TCodeItem *item, int &index) const
{
    return LowerBound(item->Name.constData(), item->Name.size(), index);
}

bool TCodeItemSortedList::Find(const QByteArray &name, int &index) const
{
    return LowerBound(name.constData(), name.size(), index);
}

bool TCodeItemSortedList::FindNext(const QByteArray &name, int &index) const
{
    ++index;
    return index < Count && Items[index]->Name == name;
}

bool TCodeItemSortedList::Contains(const TCodeItem *item) const
{
    int index;
    LowerBound(item->Name.constData(), item->Name.size(), index);
    for (; index < Count && Items[index]->Name == item->Name; ++index) {
        if (Items[index] == item)
            return true;
    }
    return false;
}
