#include "panels/ui/filebrowsermodel.h"

#include "panels/filebrowsernames.h"

#include <QFileInfo>

bool TFileBrowserModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != 0)
        return QFileSystemModel::setData(index, value, role);
    const QString name = value.toString();
    if (name == fileName(index))
        return true;
    const QString target = TFileBrowserNames::PathIn(fileInfo(index).absolutePath(), name);
    // The system's rename would quietly replace an empty folder of that name.
    if (target.isEmpty() || QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return false;
    return QFileSystemModel::setData(index, value, role);
}
