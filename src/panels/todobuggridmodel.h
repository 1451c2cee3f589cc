#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QStringList>

#include <functional>

// The rows of the "Todo Manager" or "Bug Manager" grid. Every cell is text, as the
// grid's files keep it; the kind of a column says how the view edits and draws it
// and how it sorts (dates as dates, numbers as numbers). Sorting reorders the rows
// themselves, so the files keep the order the user sees.
class TTodoBugGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class GridType { Todo, Bug };
    enum class ColumnKind { Text, Note, Rating, Date, Choice, Progress, Picture };
    struct Column
    {
        QString Caption;
        ColumnKind Kind = ColumnKind::Text;
        QStringList Choices;
        int DefaultWidth = 80;
    };
    // What a sort compares: QDate, int or QString by the column's kind.
    static constexpr int SortRole = Qt::UserRole + 1;
    static constexpr int MaxRating = 6;
    // Both grids keep the file a row is about in their third column.
    static constexpr int FilenameColumn = 2;

    explicit TTodoBugGridModel(GridType type, QObject *parent = nullptr);

    GridType Type() const { return m_type; }
    const QList<Column> &Columns() const { return m_columns; }
    int ColumnOfKind(ColumnKind kind) const;
    int ProgressColumn() const { return ColumnOfKind(ColumnKind::Progress); }
    int DeleteColumn() const { return ColumnOfKind(ColumnKind::Picture); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // "-1" is refused (OnRefused is told) and the cell keeps its value.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const QList<QStringList> &Rows() const { return m_rows; }
    // Replaces every row; short rows are padded with empty cells, long ones cut.
    void SetRows(const QList<QStringList> &rows);
    // Appends count new rows filled for today; fileName is the active document's path.
    void AppendRows(int count, const QString &fileName, const QDate &today);
    bool RemoveRow(int row);
    // Swaps row with its neighbour above (delta -1) or below (+1); false at the ends.
    bool MoveRow(int row, int delta);
    // Moves row to position to, the rows between shifting by one.
    bool MoveRowTo(int row, int to);
    // Whether the row counts as done: drawn grey and struck out.
    bool IsDone(int row) const;

    // The grid's date text: day, month and four-digit year without leading zeros.
    static QString DateText(const QDate &date);
    static QDate ParseDate(const QString &text);

    std::function<void()> OnRefused;

private:
    QVariant sortKey(int row, int column) const;

    GridType m_type;
    QList<Column> m_columns;
    QList<QStringList> m_rows;
};
