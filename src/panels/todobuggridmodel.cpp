/*
 * Serves a list of text rows to a view, with a column table fixed by the grid type in the
 * constructor. Rows enter through SetRows and AppendRows, which both give a row exactly one cell
 * per column; the indexing elsewhere relies on that width. Column kinds steer editing, sorting and
 * the tooltip, so behaviour follows the column table and not fixed column numbers. Changes to the
 * list's length or order are wrapped in the model's begin/end or layout signals, which keep
 * attached views in step with it.
 */
#include "panels/todobuggridmodel.h"

#include "base/frmconstants.h"

#include <algorithm>

namespace {
using TodoBugKind = TTodoBugGridModel::ColumnKind;

QStringList TodoBugStatusChoices()
{
    return {TfrmConstants::Text(TfrmConstants::Label::lblNotStarted), QStringLiteral("Completed"),
            QStringLiteral("In progress"), QStringLiteral("Deferred")};
}

// The order here is also the order of the cells in a row, so the literals in AppendRows must
// follow any change, and Filename must stay third for FilenameColumn.
QList<TTodoBugGridModel::Column> TodoBugColumnsOf(TTodoBugGridModel::GridType type)
{
    using C = TTodoBugGridModel::Column;
    if (type == TTodoBugGridModel::GridType::Todo)
        return {C{QStringLiteral("Notes"), TodoBugKind::Note, {}, 200},
                C{QStringLiteral("Priority"), TodoBugKind::Rating, {}, 90},
                C{QStringLiteral("Filename"), TodoBugKind::Text, {}, 80},
                C{QStringLiteral("Project"), TodoBugKind::Text, {}, 80},
                C{QStringLiteral("Resources"), TodoBugKind::Text, {}, 80},
                C{QStringLiteral("Start"), TodoBugKind::Date, {}, 80},
                C{QStringLiteral("End"), TodoBugKind::Date, {}, 80},
                C{QStringLiteral("Status"), TodoBugKind::Choice, TodoBugStatusChoices(), 80},
                C{QStringLiteral("Progress"), TodoBugKind::Progress, {}, 80},
                C{QStringLiteral("Delete"), TodoBugKind::Picture, {}, 50}};
    return {
        C{QStringLiteral("Notes"), TodoBugKind::Note, {}, 200},
        C{QStringLiteral("Priority"), TodoBugKind::Rating, {}, 90},
        C{QStringLiteral("Filename"), TodoBugKind::Text, {}, 80},
        C{QStringLiteral("Project"), TodoBugKind::Text, {}, 80},
        C{QStringLiteral("Resources"), TodoBugKind::Text, {}, 80},
        C{QStringLiteral("Date"), TodoBugKind::Date, {}, 80},
        C{QStringLiteral("Status"), TodoBugKind::Choice, TodoBugStatusChoices(), 80},
        C{QStringLiteral("Resolution"),
          TodoBugKind::Choice,
          {QStringLiteral("Deferred"), QStringLiteral("Duplicate"), QStringLiteral("Fixed"),
           QStringLiteral("Invalid"), QStringLiteral("Not a bug"), QStringLiteral("Won't fix"),
           QStringLiteral("Works for me")},
          80},
        C{QStringLiteral("Severity"),
          TodoBugKind::Choice,
          {QStringLiteral("Unassigned"), QStringLiteral("Idea"), QStringLiteral("Feature Request"),
           QStringLiteral("Annoyance"), QStringLiteral("Content"), QStringLiteral("Trivial"),
           QStringLiteral("Minor"), QStringLiteral("Significant"), QStringLiteral("Critical")},
          80},
        C{QStringLiteral("Milestones"), TodoBugKind::Note, {}, 120},
        C{QStringLiteral("Progress"), TodoBugKind::Progress, {}, 80},
        C{QStringLiteral("Delete"), TodoBugKind::Picture, {}, 50}};
}
} // namespace

TTodoBugGridModel::TTodoBugGridModel(GridType type, QObject *parent)
    : QAbstractTableModel(parent)
    , m_type(type)
    , m_columns(TodoBugColumnsOf(type))
{
}

int TTodoBugGridModel::ColumnOfKind(ColumnKind kind) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].Kind == kind)
            return i;
    return -1;
}

int TTodoBugGridModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and the cells of a table have no children, so the count below one
    // must be 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TTodoBugGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TTodoBugGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const QString &text = m_rows[index.row()][index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text;
    case Qt::ToolTipRole:
        // The hint appears only while the delete cell holds "0"; other text there, and the other
        // columns, get no tooltip.
        if (index.column() == DeleteColumn() && text == QLatin1String("0"))
            return TfrmConstants::Text(m_type == GridType::Todo
                                           ? TfrmConstants::Label::lblDeleteTodoHint
                                           : TfrmConstants::Label::lblDeleteBugHint);
        return {};
    case SortRole:
        return sortKey(index.row(), index.column());
    default:
        return {};
    }
}

QVariant TTodoBugGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns[section].Caption;
    // Row numbers shown to the user start at 1, so section 0 reads 1.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

Qt::ItemFlags TTodoBugGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const ColumnKind kind = m_columns[index.column()].Kind;
    // Stars are clicked and the picture deletes; neither is typed into.
    if (kind != ColumnKind::Rating && kind != ColumnKind::Picture)
        f |= Qt::ItemIsEditable;
    // setData does not consult these flags, so code can still set a rating that the view does not
    // let the user type.
    return f;
}

bool TTodoBugGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size())
        return false;
    const QString text = value.toString();
    // Tested before the cell is touched, so a refused edit emits no dataChanged.
    if (text == QLatin1String("-1")) {
        if (OnRefused)
            OnRefused();
        return false;
    }
    QString &cell = m_rows[index.row()][index.column()];
    // Unchanged text counts as success but emits nothing, so listeners see no edit.
    if (cell == text)
        return true;
    cell = text;
    // The whole row: progress changes its look in every cell.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

// Gives the typed values for SortRole: a cell that is no number yields 0, one that is no date an
// invalid QDate. sort() does its own comparing and does not call this, so a change to how a kind
// is ordered belongs in both places.
QVariant TTodoBugGridModel::sortKey(int row, int column) const
{
    const QString &text = m_rows[row][column];
    switch (m_columns[column].Kind) {
    case ColumnKind::Date:
        return ParseDate(text);
    case ColumnKind::Rating:
    case ColumnKind::Progress:
    case ColumnKind::Picture:
        return text.trimmed().toInt();
    default:
        return text;
    }
}

// Works in three steps: sort a list of row positions, build the reordered rows from it, then remap
// the persistent indexes so that a selection follows its rows. With fewer than two rows there is
// no order to change and no signal is sent.
void TTodoBugGridModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size() || m_rows.size() < 2)
        return;
    const ColumnKind kind = m_columns[column].Kind;
    QList<int> positions(m_rows.size());
    for (int i = 0; i < positions.size(); ++i)
        positions[i] = i;
    auto less = [&](int a, int b) {
        switch (kind) {
        case ColumnKind::Date: {
            // Cells that hold no date go first, as the smallest.
            const QDate da = ParseDate(m_rows[a][column]);
            const QDate db = ParseDate(m_rows[b][column]);
            // Decided here when exactly one side is a date. Two cells without a date compare as
            // equal below, which keeps the ordering consistent for the sort.
            if (da.isValid() != db.isValid())
                return !da.isValid();
            return da < db;
        }
        case ColumnKind::Rating:
        case ColumnKind::Progress:
        case ColumnKind::Picture:
            // Compared as numbers, 9 comes before 10, where text would put "10" first.
            return m_rows[a][column].trimmed().toInt() < m_rows[b][column].trimmed().toInt();
        default:
            return m_rows[a][column].localeAwareCompare(m_rows[b][column]) < 0;
        }
    };
    // Descending swaps the arguments and does not reverse the result, so rows with equal keys keep
    // their present order in both directions. Sorting by one column and then by another thus keeps
    // the first order within ties. Cells without a date come last when descending.
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        return order == Qt::AscendingOrder ? less(a, b) : less(b, a);
    });
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Must be taken after layoutAboutToBeChanged, since listeners may create persistent indexes in
    // answer to that signal.
    const QModelIndexList before = persistentIndexList();
    QList<QStringList> sorted;
    sorted.reserve(m_rows.size());
    // The inverse of positions: with positions {2, 0, 1}, old row 2 is now row 0, old row 0 is row
    // 1 and old row 1 is row 2.
    QList<int> newRowOf(m_rows.size());
    for (int i = 0; i < positions.size(); ++i) {
        sorted << m_rows[positions[i]];
        newRowOf[positions[i]] = i;
    }
    m_rows = sorted;
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before)
        after << index(newRowOf[i.row()], i.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TTodoBugGridModel::SetRows(const QList<QStringList> &rows)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(rows.size());
    // Each row is taken by value, so padding and cutting leave the caller's list as it was.
    for (QStringList row : rows) {
        while (row.size() < m_columns.size())
            row << QString();
        row = row.mid(0, m_columns.size());
        m_rows << row;
    }
    endResetModel();
}

void TTodoBugGridModel::AppendRows(int count, const QString &fileName, const QDate &today)
{
    if (count <= 0)
        return;
    const QString date = DateText(today);
    const QString notStarted = TfrmConstants::Text(TfrmConstants::Label::lblNotStarted);
    // The last row is inclusive: with 3 rows and a count of 2, the new ones are 3 to 4. A count of
    // 0 would put the last before the first, hence the early return.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()) + count - 1);
    for (int i = 0; i < count; ++i) {
        QStringList row;
        if (m_type == GridType::Todo)
            row = {QString(),
                   QStringLiteral("0"),
                   fileName,
                   QString(),
                   QString(),
                   date,
                   date,
                   notStarted,
                   QStringLiteral("0"),
                   QStringLiteral("0")};
        else
            row = {QString(),  QStringLiteral("0"), fileName,
                   QString(),  QString(),           date,
                   notStarted, QString(),           QString(),
                   QString(),  QStringLiteral("0"), QStringLiteral("0")};
        m_rows << row;
    }
    endInsertRows();
}

bool TTodoBugGridModel::RemoveRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    return true;
}

bool TTodoBugGridModel::MoveRow(int row, int delta)
{
    const int to = row + delta;
    if ((delta != 1 && delta != -1) || row < 0 || row >= m_rows.size() || to < 0 ||
        to >= m_rows.size())
        return false;
    // beginMoveRows wants the row in front of which the moved one lands.
    const int destination = delta > 0 ? to + 1 : to;
    // Moving row 2 down gives to 3 and destination 4; moving it up gives 1 for both. Passing 3 for
    // the downward move would mean "in front of row 3", where row 2 already is, and beginMoveRows
    // rejects that. Between neighbours the swap below equals the announced move.
    beginMoveRows({}, row, row, {}, destination);
    m_rows.swapItemsAt(row, to);
    endMoveRows();
    return true;
}

bool TTodoBugGridModel::MoveRowTo(int row, int to)
{
    if (row < 0 || row >= m_rows.size() || to < 0 || to >= m_rows.size() || row == to)
        return false;
    // Moving row 1 to 4 announces destination 5, and rows 2 to 4 shift up by one. A move onto
    // itself is turned away above because beginMoveRows refuses it.
    beginMoveRows({}, row, row, {}, to > row ? to + 1 : to);
    m_rows.move(row, to);
    endMoveRows();
    return true;
}

// A row out of range, or progress text that is no number, counts as not done; values above 100
// count as done.
bool TTodoBugGridModel::IsDone(int row) const
{
    const int column = ProgressColumn();
    return row >= 0 && row < m_rows.size() && column >= 0 &&
           m_rows[row][column].trimmed().toInt() >= 100;
}

QString TTodoBugGridModel::DateText(const QDate &date)
{
    return date.toString(QStringLiteral("d-M-yyyy"));
}

// Undoes DateText: "5-3-2024" becomes 5 March 2024, and leading zeros are accepted too. The result
// is invalid unless there are three numeric parts, and also when they name no calendar day, as in
// "31-2-2024".
QDate TTodoBugGridModel::ParseDate(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('-'));
    if (parts.size() != 3)
        return {};
    bool okDay = false;
    bool okMonth = false;
    bool okYear = false;
    const int day = parts[0].toInt(&okDay);
    const int month = parts[1].toInt(&okMonth);
    const int year = parts[2].toInt(&okYear);
    if (!okDay || !okMonth || !okYear)
        return {};
    return QDate(year, month, day);
}
