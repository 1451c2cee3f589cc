/*
 * Packs the hit lines of one file into a UTF-8 and a UTF-16 buffer, keeping each line as an offset
 * and length plus a run in one shared hit list, from which text and hits are rebuilt on reading.
 */
#include "tools/searchenginefileitem.h"

#include <QStringDecoder>

void TSearchEngineFileItem::addLine(qsizetype start, qsizetype length, bool utf8, int line,
                                    const TSearchEngineLineItem *hits, qsizetype count)
{
    // The hit count before the loop is the line's first index: with 5 hits stored, a line with 2
    // owns entries 5 and 6.
    m_lines.append({start, length, line, int(m_hits.size()), int(count), utf8});
    for (qsizetype i = 0; i < count; ++i)
        m_hits.append(hits[i]);
    HitCount += int(count);
}

void TSearchEngineFileItem::AddLine(QStringView text, const TSearchEngineItem &item)
{
    // Must run before the append, as the buffer's old size is the line's start.
    addLine(m_wide.size(), text.size(), false, item.Line, item.Items.constData(),
            item.Items.size());
    m_wide += text;
}

void TSearchEngineFileItem::AddUtf8Line(QByteArrayView text, const TSearchEngineItem &item)
{
    addLine(m_utf8.size(), text.size(), true, item.Line, item.Items.constData(), item.Items.size());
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
    // Lines already added by AddUtf8Line would point into the wrong bytes after the swap.
    Q_ASSERT(m_utf8.isEmpty());
    m_utf8 = std::move(text);
}

void TSearchEngineFileItem::AddUtf8LineAt(qsizetype start, qsizetype length, int line,
                                          const TSearchEngineLineItem *hits, qsizetype count)
{
    addLine(start, length, true, line, hits, count);
}

QString TSearchEngineFileItem::LineText(int index) const
{
    const TLine &line = m_lines.at(index);
    if (!line.Utf8)
        return m_wide.mid(line.Start, line.Length);
    // Keeps a leading U+FEFF, whose loss would shift the text by one against the hit positions.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                      QStringConverter::Flag::ConvertInitialBom);
    return decode(QByteArrayView(m_utf8).sliced(line.Start, line.Length));
}

TSearchEngineItem TSearchEngineFileItem::LineItem(int index) const
{
    const TLine &line = m_lines.at(index);
    TSearchEngineItem item;
    item.Line = line.Line;
    // Copies the line's run, so the result outlives later changes to m_hits.
    item.Items.append(m_hits.constData() + line.FirstHit, line.Hits);
    return item;
}

void TSearchEngineFileItem::Clear()
{
    m_lines.clear();
    m_hits.clear();
    m_utf8.clear();
    m_wide.clear();
    HitCount = 0;
}
