#pragma once

#include "projects/projectfilterclass.h"

#include "projects/shellimageloader.h"

#include "remotefs/fstypes.h"

#include <QPointer>
#include <QSortFilterProxyModel>

#include <functional>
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
    // The text of a column after the name: 1 size, 2 type (the extension), 3 date,
    // 4 attributes, 5 permission and 6 owner / group of a remote item.
    static QString CellText(const IFSBaseItem &item, int column);
    // Two files or two folders by a column: 1 size, 3 date, the others by their text.
    static int CompareCells(const IFSBaseItem &a, const IFSBaseItem &b, int column);
    // The rows keep the source's order (placeholder first, folders first): sorting
    // is the source's.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Rows dragged from one workspace view (any frame's) to another are dropped as
    // one batch of the target: each item is copied, moved or linked by the target.
    // Local items travel as file addresses too, for the file manager.
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    // The drop's actions, each as it starts (the owner shows their progress).
    std::function<void(const IFSAction &)> OnDropAction;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    struct TDrop
    {
        IFSBaseItem Target;
        int Index = -1;
        uint8_t Mode = dmCopy;
    };
    // Where rows of the drag in progress would go, and how; false when nowhere.
    bool dropOf(const QMimeData *data, Qt::DropAction action, int row, const QModelIndex &parent,
                TDrop &drop) const;
    TFSItemModel *m_source;
    std::shared_ptr<const TProjectFilterClass> m_filter;
    bool m_filesShown = true;
    QPersistentModelIndex m_listFolder;
    QPointer<TShellImageLoader> m_loader;
};
