/*
 * Serves the declaration list to a Qt view as a flat three-column table whose rows are indexes
 * into a stored item list. SetItems replaces the items and drops the rows, so SetRows has to
 * follow before anything is listed again. For each cell, data goes from the row to the item index
 * to the declaration, and builds the text, tip or icon on request.
 */
#include "codeinsight/ui/globalcodelistmodel.h"

#include "codeinsight/globalcodefilter.h"
#include "codeinsight/ui/codecompletionimages.h"

void TGlobalCodeListModel::SetItems(const QList<TCodeDeclaration> &items)
{
    beginResetModel();
    m_items = items;
    // The old indexes belong to the old list; kept, they could point at other items or past the
    // end.
    m_rows.clear();
    endResetModel();
}

void TGlobalCodeListModel::SetRows(const QList<int> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int TGlobalCodeListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TGlobalCodeListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant TGlobalCodeListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int item = m_rows.at(index.row());
    // SetRows takes its indexes unchecked, so one outside the items gives an empty cell here.
    if (item < 0 || item >= m_items.size())
        return {};
    const TCodeDeclaration &d = m_items.at(item);
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == 0)
            return TGlobalCodeFilter::DisplayName(d);
        if (index.column() == 1)
            return d.FileName;
        return TGlobalCodeFilter::KindText(d.Kind);
    case Qt::ToolTipRole:
        // The file column is cut in the middle when narrow: the tip shows it whole.
        return index.column() == 1 ? QVariant(d.FileName) : QVariant();
    case Qt::DecorationRole: {
        if (index.column() != 0)
            return {};
        const int image = TGlobalCodeFilter::ImageIndex(d.Kind);
        if (image < 0)
            return {};
        // Keyed by picture number, so kinds with the same picture share one icon.
        auto icon = m_icons.constFind(image);
        if (icon == m_icons.constEnd())
            icon = m_icons.insert(image, TCodeCompletionImages::Icon(image));
        return icon.value();
    }
    case Qt::UserRole:
        return item;
    default:
        return {};
    }
}

QVariant TGlobalCodeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0:
        return QStringLiteral("Name");
    case 1:
        return QStringLiteral("File");
    case 2:
        return QStringLiteral("Type");
    default:
        return {};
    }
}
