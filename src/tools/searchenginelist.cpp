#include "tools/searchenginelist.h"

#include <algorithm>

namespace {
bool nameLess(const QString &a, const QString &b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}
} // namespace

TSearchEngineFileItem *TSearchEngineList::Find(const QString &fileName) const
{
    auto it = std::lower_bound(
        m_items.begin(), m_items.end(), fileName,
        [](const auto &item, const QString &name) { return nameLess(item->FileName, name); });
    return it != m_items.end() && (*it)->FileName == fileName ? it->get() : nullptr;
}

TSearchEngineFileItem *TSearchEngineList::GetFileItem(const QString &fileName)
{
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
    for (std::shared_ptr<TSearchEngineFileItem> &item : other.m_items) {
        auto it = std::lower_bound(
            m_items.begin(), m_items.end(), item->FileName,
            [](const auto &mine, const QString &name) { return nameLess(mine->FileName, name); });
        if (it != m_items.end() && (*it)->FileName == item->FileName) {
            for (int l = 0; l < item->LineCount(); ++l)
                (*it)->AddLine(item->LineText(l), item->LineItem(l));
        } else {
            m_items.insert(it, std::move(item));
        }
    }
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

std::shared_ptr<TSearchEngineList> TSearchEngineList::Snapshot() const
{
    auto copy = std::make_shared<TSearchEngineList>();
    for (const auto &item : m_items)
        copy->m_items.push_back(std::make_shared<TSearchEngineFileItem>(*item));
    return copy;
}
