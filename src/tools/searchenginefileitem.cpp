#include "tools/searchenginefileitem.h"

void TSearchEngineFileItem::AddLine(const QString &text, const TSearchEngineItem &item)
{
    m_lines.append({text, item});
    HitCount += int(item.Items.size());
}

void TSearchEngineFileItem::Clear()
{
    m_lines.clear();
    HitCount = 0;
}
