#pragma once

#include "codeinsight/api/icodeinsightservices.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QList>

// The rows of the declaration list: indexes into the caller's items. Texts, pictures and
// tips are made when the view asks for a row, so a list of many thousands costs only its
// indexes.
class TGlobalCodeListModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The items the rows point into; the rows are emptied.
    void SetItems(const QList<TCodeDeclaration> &items);
    void SetRows(const QList<int> &rows);
    const QList<int> &Rows() const { return m_rows; }
    // The item index of a row, -1 when there is no such row.
    int ItemAt(int row) const { return row >= 0 && row < m_rows.size() ? m_rows.at(row) : -1; }
    const QList<TCodeDeclaration> &Items() const { return m_items; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<TCodeDeclaration> m_items;
    QList<int> m_rows;
    // The few pictures, drawn once each.
    mutable QHash<int, QIcon> m_icons;
};
