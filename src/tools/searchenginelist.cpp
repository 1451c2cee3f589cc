#include "tools/searchenginelist.h"

#include <QStringView>

#include <algorithm>
#include <iterator>

namespace {
// Below, above or equal to zero as a goes before, after or is b.
int compareNames(const QString &a, const QString &b)
{
    // The names of a tree share long beginnings, which fold alike unit for unit:
    // only the rest is compared by folded case, which is slow. A surrogate pair
    // split there is folded whole.
    const QChar *pa = a.constData();
    const QChar *pb = b.constData();
    qsizetype same = std::mismatch(pa, pa + std::min(a.size(), b.size()), pb).first - pa;
    if (same > 0 && pa[same - 1].isHighSurrogate())
        --same;
    const int c =
        QStringView(a).sliced(same).compare(QStringView(b).sliced(same), Qt::CaseInsensitive);
    return c != 0 ? c : QString::compare(a, b, Qt::CaseSensitive);
}

bool nameLess(const QString &a, const QString &b)
{
    return compareNames(a, b) < 0;
}
} // namespace

TSearchEngineFileItem *TSearchEngineList::Find(const QString &fileName) const
{
    auto it = std::lower_bound(
        m_items.begin(), m_items.end(), fileName,
        [](const auto &item, const QString &name) { return nameLess(item->FileName, name); });
    return it != m_items.end() && (*it)->FileName == fileName ? it->get() : nullptr;
}

void TSearchEngineList::Remove(const QString &fileName)
{
    auto it = std::lower_bound(
        m_items.begin(), m_items.end(), fileName,
        [](const auto &item, const QString &name) { return nameLess(item->FileName, name); });
    if (it != m_items.end() && (*it)->FileName == fileName)
        m_items.erase(it);
}

TSearchEngineFileItem *TSearchEngineList::GetFileItem(const QString &fileName)
{
    // Files mostly come in order: the last item is looked at first.
    if (!m_items.empty()) {
        const int c = compareNames(m_items.back()->FileName, fileName);
        if (c == 0)
            return m_items.back().get();
        if (c < 0) {
            m_items.push_back(std::make_shared<TSearchEngineFileItem>(fileName));
            return m_items.back().get();
        }
    }
    auto it = std::lower_bound(
        m_items.begin(), m_items.end(), fileName,
        [](const auto &item, const QString &name) { return nameLess(item->FileName, name); });
    if (it != m_items.end() && (*it)->FileName == fileName)
        return it->get();
    it = m_items.insert(it, std::make_shared<TSearchEngineFileItem>(fileName));
    return it->get();
}

void TSearchEngineList::Merge(TSearchEngineList &&other)
{
    // Both lists are in order: one pass through both, not a search for each item
    // (the names of a large tree share long beginnings, and compare slowly).
    std::vector<std::shared_ptr<TSearchEngineFileItem>> merged;
    merged.reserve(m_items.size() + other.m_items.size());
    auto mine = m_items.begin();
    auto theirs = other.m_items.begin();
    while (mine != m_items.end() && theirs != other.m_items.end()) {
        const int c = compareNames((*mine)->FileName, (*theirs)->FileName);
        if (c > 0) {
            merged.push_back(std::move(*theirs++));
            continue;
        }
        if (c == 0) {
            const TSearchEngineFileItem &item = **theirs++;
            for (int l = 0; l < item.LineCount(); ++l)
                (*mine)->AddLine(item.LineText(l), item.LineItem(l));
            if (!item.NotReplaced.isEmpty())
                (*mine)->NotReplaced = item.NotReplaced;
        }
        merged.push_back(std::move(*mine++));
    }
    std::move(mine, m_items.end(), std::back_inserter(merged));
    std::move(theirs, other.m_items.end(), std::back_inserter(merged));
    m_items = std::move(merged);
    other.m_items.clear();
}

void TSearchEngineList::Clear()
{
    m_items.clear();
}

int TSearchEngineList::TotalCount() const
{
    int total = 0;
    for (const auto &item : m_items)
        total += item->HitCount;
    return total;
}

int TSearchEngineList::ReplacedCount() const
{
    int total = 0;
    for (const auto &item : m_items)
        if (item->NotReplaced.isEmpty())
            total += item->HitCount;
    return total;
}

std::shared_ptr<TSearchEngineList> TSearchEngineList::Snapshot() const
{
    auto copy = std::make_shared<TSearchEngineList>();
    for (const auto &item : m_items)
        copy->m_items.push_back(std::make_shared<TSearchEngineFileItem>(*item));
    return copy;
}
