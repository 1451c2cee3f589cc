#include "projects/ui/workspacefiltermodel.h"

#include "projects/shellimageloader.h"
#include "remotefs/fsbaseitem.h"
#include "remotefs/fsdirectoryitem.h"
#include "remotefs/fsfilebase.h"
#include "remotefs/fslocaldirectoryitem.h"
#include "remotefs/fslocalfileitem.h"
#include "remotefs/fsvirtualitem.h"
#include "remotefs/ui/fsitemmodel.h"

#include <QHash>
#include <QIcon>

namespace {
// Icons by their names, made once on the window's thread.
QIcon workspaceIconNamed(const QString &names)
{
    static QHash<QString, QIcon> icons;
    auto it = icons.find(names);
    if (it == icons.end()) {
        const QString name = names.section(QLatin1Char('\n'), 0, 0);
        const QString generic = names.section(QLatin1Char('\n'), 1, 1);
        it = icons.insert(names, QIcon::fromTheme(name, QIcon::fromTheme(generic)));
    }
    return *it;
}
} // namespace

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

void TWorkspaceFilterModel::SetFilesShown(bool shown)
{
    if (m_filesShown == shown)
        return;
    m_filesShown = shown;
    invalidateFilter();
}

void TWorkspaceFilterModel::SetListFolder(const QModelIndex &folder)
{
    if (m_listFolder == folder)
        return;
    m_listFolder = folder;
    invalidateFilter();
}

bool TWorkspaceFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!sourceParent.isValid())
        return true;
    if (!FSSupports<TFSDirectoryItem>(m_source->GetItem(sourceParent)))
        return true;
    const IFSBaseItem item = m_source->GetItem(m_source->index(sourceRow, 0, sourceParent));
    if (!item || item == LoadingItem())
        return true;
    const bool folder = bool(FSSupports<TFSDirectoryItem>(item));
    if (!folder && !m_filesShown)
        return false;
    if (folder && m_listFolder.isValid() && sourceParent == m_listFolder)
        return false;
    if (!m_filter)
        return true;
    if (folder)
        return m_filter->MatchDirectory(item->GetName(), TProjectFilterClass::UseProject);
    return m_filter->MatchFile(item->GetName(), TProjectFilterClass::UseProject);
}

QVariant TWorkspaceFilterModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DecorationRole || index.column() != 0 || !m_loader)
        return QSortFilterProxyModel::data(index, role);
    const IFSBaseItem item = m_source->GetItem(mapToSource(index));
    if (!item || item == LoadingItem())
        return QSortFilterProxyModel::data(index, role);
    if (FSSupports<TFSVirtualItem>(item))
        return workspaceIconNamed(TShellImageLoader::NameOf({}, true));
    const auto file = FSSupports<TFSFileBase>(item);
    if (!file)
        return QSortFilterProxyModel::data(index, role);
    const bool folder = bool(FSSupports<TFSDirectoryItem>(item));
    const bool local = dynamic_cast<TFSLocalFileItem *>(item.get()) ||
                       dynamic_cast<TFSLocalDirectoryItem *>(item.get());
    // Remote items are named by their name alone: nothing is read from a server.
    if (!local)
        return workspaceIconNamed(TShellImageLoader::NameOf(item->GetName(), folder));
    int id = item->GetImageIndex();
    const QString names = m_loader->RequestImage(id, file->GetPath(), folder);
    item->SetImageIndex(id);
    return workspaceIconNamed(names);
}
