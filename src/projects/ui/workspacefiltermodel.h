#pragma once

#include "projects/projectfilterclass.h"

#include "projects/shellimageloader.h"

#include <QPointer>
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
    // A tree with a file list beside it shows no files below real folders.
    void SetFilesShown(bool shown);
    // A file list shows the files of one folder (a source index), not its folders.
    void SetListFolder(const QModelIndex &folder);
    // Icons of the rows: local ones through the loader's thread, remote ones and
    // virtual folders by name alone. Without a loader rows have no icon.
    void SetImageLoader(TShellImageLoader *loader) { m_loader = loader; }
    QVariant data(const QModelIndex &index, int role) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    TFSItemModel *m_source;
    std::shared_ptr<const TProjectFilterClass> m_filter;
    bool m_filesShown = true;
    QPersistentModelIndex m_listFolder;
    QPointer<TShellImageLoader> m_loader;
};
