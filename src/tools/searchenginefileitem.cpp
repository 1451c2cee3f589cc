#include "tools/searchenginefileitem.h"

#include <QStringDecoder>

void TSearchEngineFileItem::AddLine(QStringView text, const TSearchEngineItem &item)
{
    m_lines.append({item, m_wide.size(), text.size(), false});
    m_wide += text;
    HitCount += int(item.Items.size());
}

void TSearchEngineFileItem::AddUtf8Line(QByteArrayView text, TSearchEngineItem &&item)
{
    HitCount += int(item.Items.size());
    m_lines.append({std::move(item), m_utf8.size(), text.size(), true});
    m_utf8 += text;
}

void TSearchEngineFileItem::ReserveUtf8(qsizetype lines, qsizetype bytes)
{
    m_lines.reserve(m_lines.size() + lines);
    // Not for nothing: reserving detaches text that is shared.
    if (bytes > 0)
        m_utf8.reserve(m_utf8.size() + bytes);
}

void TSearchEngineFileItem::AdoptUtf8(QByteArray text)
{
    Q_ASSERT(m_utf8.isEmpty());
    m_utf8 = std::move(text);
}

void TSearchEngineFileItem::AddUtf8LineAt(qsizetype start, qsizetype length,
                                          TSearchEngineItem &&item)
{
    HitCount += int(item.Items.size());
    m_lines.append({std::move(item), start, length, true});
}

QString TSearchEngineFileItem::LineText(int index) const
{
    const TLine &line = m_lines.at(index);
    if (!line.Utf8)
        return m_wide.mid(line.Start, line.Length);
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                      QStringConverter::Flag::ConvertInitialBom);
    return decode(QByteArrayView(m_utf8).sliced(line.Start, line.Length));
}

void TSearchEngineFileItem::Clear()
{
    m_lines.clear();
    m_utf8.clear();
    m_wide.clear();
    HitCount = 0;
}
