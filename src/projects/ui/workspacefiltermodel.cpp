/*
 * Filters and presents the rows of a file-system model for workspace views and carries drags
 * between them. The setters store what to show and invalidate the filter, so that filterAcceptsRow
 * judges the rows again. Cell texts are worked out here from the source's items, and icons come
 * from a cache by name. A drag puts its items in one record shared by the process, and the drag
 * data holds only a reference to it. On a drop the record is looked up, dropOf settles target,
 * place and mode, and the target starts one action per item.
 */
#include "projects/ui/workspacefiltermodel.h"

#include "projects/shellimageloader.h"
#include "remotefs/fsactiondragdrop.h"
#include "remotefs/fsbaseitem.h"
#include "remotefs/fsdirectoryitem.h"
#include "remotefs/fsfilebase.h"
#include "remotefs/fsfileitem.h"
#include "remotefs/fsftpfilebase.h"
#include "remotefs/fslocaldirectoryitem.h"
#include "remotefs/fslocalfileitem.h"
#include "remotefs/fsvirtualitem.h"
#include "remotefs/ui/fsitemmodel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QLocale>
#include <QMimeData>
#include <QUrl>

namespace {
const char *const kWorkspaceDragMime = "application/x-velmora-workspace-items";

// The rows of the drag in progress. Items cannot travel inside the drag data,
// so the data names this drag by number; a drag from another process or an
// older drag finds nothing.
struct TWorkspaceDrag
{
    // Drags count from 1, so 0 means that none has been made yet.
    quint64 Number = 0;
    IFSBaseItem SourceParent;
    QList<IFSBaseItem> Items;
};
// One record serves every model in the process, which lets a drag from one view be dropped on
// another. It stays filled after a drop until the next drag replaces it.
TWorkspaceDrag &workspaceDrag()
{
    static TWorkspaceDrag drag;
    return drag;
}
const TWorkspaceDrag *workspaceDragOf(const QMimeData *data)
{
    if (!data || !data->hasFormat(QLatin1String(kWorkspaceDragMime)))
        return nullptr;
    // The data is the process id and the drag number with a space between, as in "4711 3". The id
    // has to match too, because each process counts its drags from 1.
    const QList<QByteArray> parts = data->data(QLatin1String(kWorkspaceDragMime)).split(' ');
    const TWorkspaceDrag &drag = workspaceDrag();
    if (parts.size() != 2 || parts[0].toLongLong() != QCoreApplication::applicationPid() ||
        parts[1].toULongLong() != drag.Number || drag.Items.isEmpty())
        return nullptr;
    return &drag;
}

// Icons by their names, made once on the window's thread.
QIcon workspaceIconNamed(const QString &names)
{
    static QHash<QString, QIcon> icons;
    auto it = icons.find(names);
    if (it == icons.end()) {
        // The first line is the icon wanted, the second the general one used when the theme lacks
        // the first. The result is cached under both names together, whichever icon was found.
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
    // With this off, a change in the source's data does not make the proxy sort or filter again by
    // itself; rows are judged anew when a setter calls invalidateFilter.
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
    // Kept as a persistent index, it follows the folder when source rows move and turns invalid
    // when the folder's row goes away; filterAcceptsRow then no longer holds back any folders for
    // it.
    m_listFolder = folder;
    invalidateFilter();
}

// The order of the tests matters: rows that must show whatever the settings are let through first,
// then the view's own limits apply, and the project's filter comes last.
bool TWorkspaceFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!sourceParent.isValid())
        return true;
    // A parent that is not a real directory, such as a virtual folder, shows all its children.
    if (!FSSupports<TFSDirectoryItem>(m_source->GetItem(sourceParent)))
        return true;
    const IFSBaseItem item = m_source->GetItem(m_source->index(sourceRow, 0, sourceParent));
    // The placeholder of a folder still loading has no name to match, so it passes before any test
    // of names.
    if (!item || item == LoadingItem())
        return true;
    const bool folder = bool(FSSupports<TFSDirectoryItem>(item));
    if (!folder && !m_filesShown)
        return false;
    // Only the direct subfolders of the listed folder are dropped. Its ancestors have to stay
    // accepted, or the folder itself would have no index in this model for a view to use as its
    // root.
    if (folder && m_listFolder.isValid() && sourceParent == m_listFolder)
        return false;
    if (!m_filter)
        return true;
    if (folder)
        return m_filter->MatchDirectory(item->GetName(), TProjectFilterClass::UseProject);
    return m_filter->MatchFile(item->GetName(), TProjectFilterClass::UseProject);
}

// An item that is not a file or folder of a file system, such as a virtual folder, has empty text
// in every column.
QString TWorkspaceFilterModel::CellText(const IFSBaseItem &item, int column)
{
    const auto file = FSSupports<TFSFileBase>(item);
    if (!file)
        return {};
    const auto *remote = dynamic_cast<const TFSFtpFileBase *>(item.get());
    const bool isFile = bool(FSSupports<TFSFileItem>(item));
    switch (column) {
    case 1: {
        // Folders take the value -1 here, so they show an empty cell rather than "0 B".
        const qint64 size = isFile ? FSSupports<TFSFileItem>(item)->GetSize() : -1;
        if (size < 0)
            return {};
        // Each limit is the last byte count before the next unit: 1536 gives "1.50 KB" and 1048576
        // gives "1.00 MB", while 1048575 still rounds to "1024.00 KB".
        if (size < 1024)
            return QStringLiteral("%1 B").arg(size);
        if (size <= 1048575)
            return QStringLiteral("%1 KB").arg(double(size) / 1024, 0, 'f', 2);
        if (size <= 1073741823)
            return QStringLiteral("%1 MB").arg(double(size) / 1048576, 0, 'f', 2);
        return QStringLiteral("%1 GB").arg(double(size) / 1073741824, 0, 'f', 2);
    }
    case 2: {
        if (!isFile)
            return {};
        const QString name = item->GetName();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot < 0)
            return {};
        // ".htaccess": a name that is nothing but an extension.
        if (dot == 0)
            return QStringLiteral("-");
        // Only the part after the last dot counts: "archive.tar.gz" gives "GZ", and a name ending
        // in a dot gives an empty text.
        return name.mid(dot + 1).toUpper();
    }
    case 3: {
        const QDateTime date = file->GetDate();
        // A time of exactly zero since the epoch is taken as no date and left empty.
        if (!date.isValid() || date.toMSecsSinceEpoch() == 0)
            return {};
        const QLocale locale;
        return locale.toString(date.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
               locale.toString(date.time(), QLocale::LongFormat);
    }
    case 4:
        return file->GetAttributesText();
    case 5:
        if (remote && remote->HasPermissions())
            return QString::fromLatin1(TFSFtpFileBase::PermissionsToText(remote->GetPermissions()));
        return {};
    case 6:
        if (remote && remote->HasPermissions())
            return QStringLiteral("%1 / %2").arg(QString::fromUtf8(remote->GetOwner()),
                                                 QString::fromUtf8(remote->GetGroup()));
        return {};
    default:
        return {};
    }
}

// Returns a negative number, zero or a positive one. Sizes and dates are compared as values,
// because as text "10.00 KB" would come before "9.00 KB". CellText has no text for column 0, so
// names compare as equal here and the caller has to order them itself.
int TWorkspaceFilterModel::CompareCells(const IFSBaseItem &a, const IFSBaseItem &b, int column)
{
    auto three = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (column) {
    case 1: {
        const auto fileA = FSSupports<TFSFileItem>(a);
        const auto fileB = FSSupports<TFSFileItem>(b);
        return fileA && fileB ? three(fileA->GetSize(), fileB->GetSize()) : 0;
    }
    case 3: {
        const auto fileA = FSSupports<TFSFileBase>(a);
        const auto fileB = FSSupports<TFSFileBase>(b);
        return fileA && fileB ? three(fileA->GetDate(), fileB->GetDate()) : 0;
    }
    default:
        return CellText(a, column).compare(CellText(b, column), Qt::CaseSensitive);
    }
}

void TWorkspaceFilterModel::sort(int column, Qt::SortOrder order)
{
    // The base class's sort is not called; it would give the proxy an order of its own on top of
    // the source's.
    m_source->sort(column, order);
}

QVariant TWorkspaceFilterModel::data(const QModelIndex &index, int role) const
{
    if (index.column() > 0 && role == Qt::DisplayRole)
        return CellText(m_source->GetItem(mapToSource(index)), index.column());
    if (index.column() == 1 && role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // The loader is held by a QPointer, so once it is destroyed rows fall back to what the source
    // gives.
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
    // The id kept on the item goes into the request and is stored again afterwards, so the next
    // request for this item starts from the latest id.
    int id = item->GetImageIndex();
    const QString names = m_loader->RequestImage(id, file->GetPath(), folder);
    item->SetImageIndex(id);
    return workspaceIconNamed(names);
}

QStringList TWorkspaceFilterModel::mimeTypes() const
{
    return {QLatin1String(kWorkspaceDragMime), QStringLiteral("text/uri-list")};
}

Qt::DropActions TWorkspaceFilterModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

Qt::DropActions TWorkspaceFilterModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

QMimeData *TWorkspaceFilterModel::mimeData(const QModelIndexList &indexes) const
{
    QList<IFSBaseItem> items;
    QModelIndex first;
    for (const QModelIndex &index : indexes) {
        // A selection holds an index for each cell, so only the first column is taken, or a row
        // would be met once per column.
        if (index.column() != 0)
            continue;
        const IFSBaseItem item = m_source->GetItem(mapToSource(index));
        if (!item || item == LoadingItem() || items.contains(item))
            continue;
        if (!first.isValid())
            first = index;
        items << item;
    }
    // The items come out of their parent: a top-level row has none to leave.
    const IFSBaseItem sourceParent =
        first.isValid() ? m_source->GetItem(mapToSource(first.parent())) : IFSBaseItem();
    // Without data the view starts no drag.
    if (items.isEmpty() || !sourceParent)
        return nullptr;
    static quint64 lastDrag = 0;
    TWorkspaceDrag &drag = workspaceDrag();
    // The new number makes the data of every earlier drag stale, since workspaceDragOf compares it
    // with this record.
    drag = {++lastDrag, sourceParent, items};
    auto *data = new QMimeData;
    data->setData(QLatin1String(kWorkspaceDragMime),
                  QByteArray::number(QCoreApplication::applicationPid()) + ' ' +
                      QByteArray::number(drag.Number));
    QList<QUrl> urls;
    // Only local items have a path that another program can open, so a drag of remote items alone
    // carries no addresses.
    for (const IFSBaseItem &item : std::as_const(items))
        if (dynamic_cast<TFSLocalFileItem *>(item.get()) ||
            dynamic_cast<TFSLocalDirectoryItem *>(item.get()))
            urls << QUrl::fromLocalFile(FSSupports<TFSFileBase>(item)->GetPath());
    if (!urls.isEmpty())
        data->setUrls(urls);
    return data;
}

// Both the check while hovering and the drop itself go through here, so they reach the same answer
// for the same place. It only asks and starts nothing. After false, the drop may be partly filled
// and must not be used.
bool TWorkspaceFilterModel::dropOf(const QMimeData *data, Qt::DropAction action, int row,
                                   const QModelIndex &parent, TDrop &drop) const
{
    const TWorkspaceDrag *drag = workspaceDragOf(data);
    if (!drag || !parent.isValid())
        return false;
    drop.Target = m_source->GetItem(mapToSource(parent));
    if (!drop.Target || drop.Target == LoadingItem())
        return false;
    // Between rows: at that place among the target's children (virtual folders keep
    // their order; real folders sort what they get).
    drop.Index = -1;
    // The view counts filtered rows but the target needs the source's: if row 1 here is source row
    // 3, the index is 3. A place after the last row stays -1, meaning no particular place.
    if (row >= 0 && row < rowCount(parent))
        drop.Index = mapToSource(index(row, 0, parent)).row();
    // What every dragged item allows. The drag's own action (a copy unless the user
    // holds Shift) is taken when allowed, else the other one.
    TFSDropEffects allowed = deCopy | deMove;
    // The effects are intersected, so one item that allows neither copy nor move refuses the whole
    // drag.
    for (const IFSBaseItem &item : drag->Items) {
        bool preferCopy = false;
        allowed &= drop.Target->GetDropEffects(drag->SourceParent, item, preferCopy, drop.Index);
    }
    if (!allowed)
        return false;
    const bool move = action == Qt::MoveAction;
    // A move is made when asked for and allowed, or when copying is not allowed. A move that only
    // allows copying becomes a copy, and a link request is treated like a copy.
    drop.Mode = (move && (allowed & deMove)) || !(allowed & deCopy) ? dmMove : dmCopy;
    return true;
}

bool TWorkspaceFilterModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row,
                                            int column, const QModelIndex &parent) const
{
    // Onto a row (no place among its children): the source decides for its row.
    if (!workspaceDragOf(data) && row < 0)
        return m_source->canDropMimeData(data, action, -1, column, mapToSource(parent));
    // Foreign data between two rows goes to the base class, which translates the place into the
    // source's rows.
    if (!workspaceDragOf(data))
        return QSortFilterProxyModel::canDropMimeData(data, action, row, column, parent);
    TDrop drop;
    return dropOf(data, action, row, parent, drop);
}

bool TWorkspaceFilterModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row,
                                         int column, const QModelIndex &parent)
{
    // The cases are split just as in canDropMimeData, so a drop is handled by the same model that
    // accepted it.
    if (!workspaceDragOf(data) && row < 0)
        return m_source->dropMimeData(data, action, -1, column, mapToSource(parent));
    if (!workspaceDragOf(data))
        return QSortFilterProxyModel::dropMimeData(data, action, row, column, parent);
    TDrop drop;
    if (!dropOf(data, action, row, parent, drop))
        return false;
    // This is a copy because the shared record is replaced as soon as another drag begins, which
    // must not change the list while the loop walks it.
    const TWorkspaceDrag drag = workspaceDrag();
    // One batch: the drop's questions (overwrite, ...) form one group. Last first, so
    // that items dropped at one place end up in the order they were selected.
    bool any = false;
    drop.Target->BeginBatch();
    try {
        // Dropping A, B, C at index 2 puts C there first, then B before it, then A, which leaves
        // A, B, C.
        for (qsizetype i = drag.Items.size() - 1; i >= 0; --i) {
            IFSActionDragDrop started =
                drop.Target->DragDrop(drag.SourceParent, drag.Items[i], {}, drop.Mode, drop.Index);
            // An empty result means nothing was started for that item; the drop counts as done if
            // at least one action started.
            any |= bool(started);
            if (started && OnDropAction)
                OnDropAction(started);
        }
    } catch (...) {
        // The batch has to be closed on this path too before the exception goes on, or the target
        // would be left with an open batch.
        drop.Target->EndBatch();
        throw;
    }
    drop.Target->EndBatch();
    // The rows stay until the actions have run: a move takes them away then.
    return any;
}
