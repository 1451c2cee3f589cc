#pragma once

#include <QFileSystemModel>

// The file-system model of the file browser's views. Renaming in place takes a
// plain name only ("/" or NUL inside, "." and ".." are refused) and never
// replaces an item that is already there.
class TFileBrowserModel : public QFileSystemModel
{
    Q_OBJECT
public:
    explicit TFileBrowserModel(QObject *parent = nullptr);

    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // A rename that cannot happen, said once the editor is closed. The base model
    // would ask in a modal box from inside the view's commit, where the folder's
    // watcher may delete the open editor under it.
    void RenameRefused(const QString &text);

protected:
    bool event(QEvent *event) override;

private:
    // Sorts rows the base model appended and has not sorted yet, when the order is
    // descending (see event()).
    void SortAppendedRows();

    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_appended = false; // rows were added since the last sort
};
