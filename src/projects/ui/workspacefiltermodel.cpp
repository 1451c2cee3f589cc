#include "projects/ui/workspacefiltermodel.h"

#include "remotefs/fsbaseitem.h"
#include "remotefs/fsdirectoryitem.h"
#include "remotefs/ui/fsitemmodel.h"

TWorkspaceFilterModel::TWorkspaceFilterModel(TFSItemModel *source, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_source(source)
{
    setDynamicSortFilter(false);
    setRecursiveFilteringEnabled(false);
    setSourceModel(source);
}

void TWorkspaceFilterModel::SetFilter(std::shared_ptr<const TProjectFilterClass> filter)
{
    m_filter = std::move(filter);
    invalidateFilter();
}

bool TWorkspaceFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!m_filter || !sourceParent.isValid())
        return true;
    if (!FSSupports<TFSDirectoryItem>(m_source->GetItem(sourceParent)))
        return true;
    const IFSBaseItem item = m_source->GetItem(m_source->index(sourceRow, 0, sourceParent));
    if (!item || item == LoadingItem())
        return true;
    if (FSSupports<TFSDirectoryItem>(item))
        return m_filter->MatchDirectory(item->GetName(), TProjectFilterClass::UseProject);
    return m_filter->MatchFile(item->GetName(), TProjectFilterClass::UseProject);
}
