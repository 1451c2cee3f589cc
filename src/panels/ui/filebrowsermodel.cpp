#include "panels/ui/filebrowsermodel.h"

#include "panels/filebrowsernames.h"
#include "panels/ui/filebrowsericonprovider.h"

#include <QDir>
#include <QEvent>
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
    // New rows are appended and sorted later, with the next layout change.
    connect(this, &QAbstractItemModel::rowsInserted, this, [this] { m_appended = true; });
    connect(this, &QAbstractItemModel::layoutChanged, this, [this] { m_appended = false; });
}

bool TFileBrowserModel::hasChildren(const QModelIndex &parent) const
{
    // A folder renamed or removed while its folder was being read can get the facts
    // of a missing file before the next reading drops it; its rows stay until then.
    return QFileSystemModel::hasChildren(parent) || rowCount(parent) > 0;
}

void TFileBrowserModel::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    QFileSystemModel::sort(column, order);
}

bool TFileBrowserModel::event(QEvent *event)
{
    // The base model takes the reader thread's news of a folder as queued calls. Sorted
    // descending, it maps the rows of a folder that has unsorted appended rows in a way
    // that a removal breaks (later rows show other files, or none): the views then lose
    // rows and close an open rename. So such rows are sorted before the next news.
    if (event->type() == QEvent::MetaCall)
        SortAppendedRows();
    return QFileSystemModel::event(event);
}

void TFileBrowserModel::SortAppendedRows()
{
    if (!m_appended || m_sortOrder == Qt::AscendingOrder)
        return;
    // The base model sorts only when it has noted a need to (it has not for a row it
    // added while looking up a path); changing a setting there and back notes it.
    const bool disables = nameFilterDisables();
    setNameFilterDisables(!disables);
    setNameFilterDisables(disables);
    QFileSystemModel::sort(m_sortColumn, m_sortOrder);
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
