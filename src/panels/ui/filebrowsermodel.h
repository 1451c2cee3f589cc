#pragma once

#include <QFileSystemModel>

// The file-system model of the file browser's views. Renaming in place takes a
// plain name only ("/" or NUL inside, "." and ".." are refused) and never
// replaces an item that is already there.
class TFileBrowserModel : public QFileSystemModel
{
    Q_OBJECT
public:
    using QFileSystemModel::QFileSystemModel;

    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
};
