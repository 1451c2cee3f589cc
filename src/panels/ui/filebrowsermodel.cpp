#include "panels/ui/filebrowsermodel.h"

#include "panels/filebrowsernames.h"
#include "panels/ui/filebrowsericonprovider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <climits>

TFileBrowserModel::TFileBrowserModel(QObject *parent)
    : QFileSystemModel(parent)
{
    // Icons and types by name only (see the provider). One provider for every
    // model: a model's folder reader may still ask it while the model goes.
    static TFileBrowserIconProvider icons;
    setIconProvider(&icons);
}

bool TFileBrowserModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != 0)
        return QFileSystemModel::setData(index, value, role);
    const QString name = value.toString();
    if (name == fileName(index))
        return true;
    const QString source = filePath(index);
    const QString folder = QFileInfo(source).absolutePath();
    const QString target = TFileBrowserNames::PathIn(folder, name);
    // The system's rename would quietly replace an empty folder of that name.
    if (target.isEmpty() || QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return false;
    // What would make the system's rename fail is refused here, without a modal box.
    QString refused;
    if (!QFileInfo::exists(source) && !QFileInfo(source).isSymLink())
        refused = QStringLiteral("\"%1\" is no longer there.").arg(fileName(index));
    else if (QFile::encodeName(name).size() > NAME_MAX)
        refused = QStringLiteral("The name \"%1\" is too long.").arg(name);
    else if (!QFileInfo(folder).isWritable())
        refused = QStringLiteral("\"%1\" cannot be renamed: the folder is read-only.")
                      .arg(fileName(index));
    if (!refused.isEmpty()) {
        QTimer::singleShot(0, this, [this, refused] { emit RenameRefused(refused); });
        return false;
    }
    return QFileSystemModel::setData(index, value, role);
}
