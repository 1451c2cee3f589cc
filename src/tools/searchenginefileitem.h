#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVarLengthArray>

// One hit inside a stored line: 1-based position and length, both in UTF-16
// units of the stored line text (after a replace-all: of the replacement).
struct TSearchEngineLineItem
{
    int Pos = 0;
    int Len = 0;
    friend bool operator==(const TSearchEngineLineItem &, const TSearchEngineLineItem &) = default;
};
// Most lines hold a hit or two: those are kept without an allocation of their own.
using TSearchEngineLineItems = QVarLengthArray<TSearchEngineLineItem, 2>;

// A line with hits: its 0-based line index in the document or file.
struct TSearchEngineItem
{
    int Line = 0;
    TSearchEngineLineItems Items;
};

// The hit lines of one document or file, in line order. The texts are kept
// together in one buffer per file, not one string per line, and the hits in one
// list: a find over a large tree, or a replace in a large document, keeps
// hundreds of thousands of lines.
class TSearchEngineFileItem
{
public:
    explicit TSearchEngineFileItem(const QString &fileName)
        : FileName(fileName)
    {
    }

    // Appends a hit line; the line's hits add to HitCount.
    void AddLine(QStringView text, const TSearchEngineItem &item);
    void AddLine(const QString &text, const TSearchEngineItem &item)
    {
        AddLine(QStringView(text), item);
    }
    // The same for a line given as well-formed UTF-8, decoded only when it is
    // read: the hits' places are in UTF-16 units of the decoded line, in which
    // a U+FEFF at its start is a character.
    void AddUtf8Line(QByteArrayView text, const TSearchEngineItem &item);
    // Room for that many more UTF-8 lines of that many bytes in all.
    void ReserveUtf8(qsizetype lines, qsizetype bytes);
    // Takes text, well-formed UTF-8, as the store of the lines added by
    // AddUtf8LineAt, each a piece of it; only while the item has no UTF-8 line
    // of its own (those lines may come before it is taken).
    void AdoptUtf8(QByteArray text);
    void AddUtf8LineAt(qsizetype start, qsizetype length, const TSearchEngineItem &item)
    {
        AddUtf8LineAt(start, length, item.Line, item.Items.constData(), item.Items.size());
    }
    // line is the line's 0-based index, hits its count hits.
    void AddUtf8LineAt(qsizetype start, qsizetype length, int line,
                       const TSearchEngineLineItem *hits, qsizetype count);
    int LineCount() const { return int(m_lines.size()); }
    QString LineText(int index) const;
    TSearchEngineItem LineItem(int index) const;
    void Clear();

    QString FileName;
    int HitCount = 0;
    // Why a replace-all left the file as it was (its lines are then the file's own,
    // with the hits that were not replaced); empty when it was replaced or only found.
    QString NotReplaced;

private:
    // Plain data, so that a list of many is grown without copying each.
    struct TLine
    {
        qsizetype Start = 0; // in m_utf8 or m_wide
        qsizetype Length = 0;
        int Line = 0;
        int FirstHit = 0; // in m_hits
        int Hits = 0;
        bool Utf8 = false;
    };
    void addLine(qsizetype start, qsizetype length, bool utf8, int line,
                 const TSearchEngineLineItem *hits, qsizetype count);

    QList<TLine> m_lines;
    QList<TSearchEngineLineItem> m_hits;
    QByteArray m_utf8;
    QString m_wide;
};
