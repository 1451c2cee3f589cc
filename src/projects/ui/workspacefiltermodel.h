#pragma once

#include "projects/projectfilterclass.h"

#include <QSortFilterProxyModel>

#include <memory>

class TFSItemModel;

// Rows of a file-system model as a workspace shows them: below a real folder
// only the folders and files the project's filters admit for the project;
// virtual folders and top-level items always. The source keeps its own order.
class TWorkspaceFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit TWorkspaceFilterModel(TFSItemModel *source, QObject *parent = nullptr);

    void SetFilter(std::shared_ptr<const TProjectFilterClass> filter);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    TFSItemModel *m_source;
    std::shared_ptr<const TProjectFilterClass> m_filter;
};
