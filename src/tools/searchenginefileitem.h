#pragma once

#include <QList>
#include <QString>

// One hit inside a stored line: 1-based position and length, both in UTF-16
// units of the stored line text (after a replace-all: of the replacement).
struct TSearchEngineLineItem
{
    int Pos = 0;
    int Len = 0;
    friend bool operator==(const TSearchEngineLineItem &, const TSearchEngineLineItem &) = default;
};
using TSearchEngineLineItems = QList<TSearchEngineLineItem>;

// A line with hits: its 0-based line index in the document or file.
struct TSearchEngineItem
{
    int Line = 0;
    TSearchEngineLineItems Items;
};

// The hit lines of one document or file, in line order.
class TSearchEngineFileItem
{
public:
    explicit TSearchEngineFileItem(const QString &fileName)
        : FileName(fileName)
    {
    }

    // Appends a hit line; the line's hits add to HitCount.
    void AddLine(const QString &text, const TSearchEngineItem &item);
    int LineCount() const { return int(m_lines.size()); }
    const QString &LineText(int index) const { return m_lines.at(index).first; }
    const TSearchEngineItem &LineItem(int index) const { return m_lines.at(index).second; }
    void Clear();

    QString FileName;
    int HitCount = 0;

private:
    QList<QPair<QString, TSearchEngineItem>> m_lines;
};
