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

signals:
    // A rename that cannot happen, said once the editor is closed. The base model
    // would ask in a modal box from inside the view's commit, where the folder's
    // watcher may delete the open editor under it.
    void RenameRefused(const QString &text);
};
