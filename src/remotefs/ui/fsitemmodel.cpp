/*
 * Presents file system items and virtual items as a Qt tree, with a Node for each row shown. Root
 * rows come from AddRootItem; deeper rows are made on demand, when a view calls fetchMore and
 * makeChildren reads the item's children. After that a global action handler, actionFinished,
 * keeps the rows in step with reloads, inserts, deletes and renames. Edits and drops do not touch
 * the rows: they start actions, and the rows follow when those end. Methods that change rows raise
 * m_changing, and fetchMore puts off its work while it is above 0.
 */
#include "remotefs/ui/fsitemmodel.h"

#include "base/velmoraerror.h"
#include "remotefs/fsaction.h"
#include "remotefs/fsactionkinds.h"
#include "remotefs/fsdirectoryitem.h"
#include "remotefs/fsfilebase.h"
#include "remotefs/fsftpfilebase.h"
#include "remotefs/fsvirtualitem.h"
#include "remotefs/remotefslogging.h"

#include "remotefs/fsactiondragdrop.h"
#include "remotefs/fslocaldirectoryitem.h"
#include "remotefs/fslocalfileitem.h"
#include "remotefs/fslocalpaths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>

// One row of the tree; the same item may sit in several nodes. Children are held by pointer, so a
// node's address survives inserts and sorting, which the model indexes rely on, since they carry
// that address. The invisible root is the node without an item and without a parent.
struct TFSItemModel::Node
{
    IFSBaseItem item;
    Node *parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    // Set once the rows have been read from the item, even if there were none. While it is false,
    // actionFinished adds nothing here, because makeChildren will read the current children later.
    bool childrenMade = false;
    QString caption;

    // Searches the parent's children, so the cost grows with the folder's size; the row is not
    // stored because inserts and sorts would shift it.
    int row() const
    {
        if (!parent)
            return 0;
        for (size_t i = 0; i < parent->children.size(); ++i)
            if (parent->children[i].get() == this)
                return int(i);
        return -1;
    }
};

namespace {
// Counts the changes whose signals are going out.
struct TChanging
{
    // A depth rather than a flag, as changes nest: makeChildren can call sortChildren, which
    // counts again. The destructor lowers it on each way out, early returns and exceptions
    // included.
    explicit TChanging(int &depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~TChanging() { --m_depth; }
    int &m_depth;
};

bool isFileSystemItem(const IFSBaseItem &item)
{
    return bool(FSSupports<TFSFileBase>(item));
}

bool isFolder(const IFSBaseItem &item)
{
    return bool(FSSupports<TFSDirectoryItem>(item));
}

const TFSFtpFileBase *remotePart(const IFSBaseItem &item)
{
    // The pointer does not own the item; it is good only while the caller holds the item.
    return dynamic_cast<const TFSFtpFileBase *>(item.get());
}
} // namespace

TFSItemModel::TFSItemModel(QObject *parent)
    : QAbstractItemModel(parent)
    , m_root(std::make_unique<Node>())
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare as characters, so "file10" comes before "file2".
    m_collator.setNumericMode(false);
    // A global handler also hears of actions started elsewhere, so the rows follow those too. The
    // lambda holds a bare this, which is why the destructor must remove it.
    m_globalHandler = TFSActionHandler(this, &TFSItemModel::staticMetaObject,
                                       [this](const IFSAction &a) { actionFinished(a); });
    TFSAction::AddGlobalHandler(m_globalHandler);
}

TFSItemModel::~TFSItemModel()
{
    TFSAction::RemoveGlobalHandler(m_globalHandler);
}

TFSItemModel::Node *TFSItemModel::nodeOf(const QModelIndex &index) const
{
    // An invalid index stands for the invisible root, as Qt's model interface has it.
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_root.get();
}

QModelIndex TFSItemModel::indexOf(Node *node) const
{
    if (!node || node == m_root.get())
        return {};
    return createIndex(node->row(), 0, node);
}

QModelIndex TFSItemModel::AddRootItem(const IFSBaseItem &item, const QString &caption)
{
    const TChanging changing(m_changing);
    const int row = int(m_root->children.size());
    beginInsertRows({}, row, row);
    auto node = std::make_unique<Node>();
    node->item = item;
    // A caption given here wins over the item's own text in data(), but for display only.
    node->caption = caption;
    node->parent = m_root.get();
    m_root->children.push_back(std::move(node));
    endInsertRows();
    return index(row, 0);
}

void TFSItemModel::Clear()
{
    const TChanging changing(m_changing);
    beginResetModel();
    m_root->children.clear();
    endResetModel();
}

IFSBaseItem TFSItemModel::GetItem(const QModelIndex &index) const
{
    return index.isValid() ? nodeOf(index)->item : IFSBaseItem();
}

void TFSItemModel::collect(Node *node, const IFSBaseItem &item, std::vector<Node *> &out) const
{
    // Goes on below a match and after it, since one item can be shown at several places. The start
    // node itself is not tested, so the root's missing item is never compared.
    for (const auto &child : node->children) {
        if (child->item == item)
            out.push_back(child.get());
        collect(child.get(), item, out);
    }
}

QModelIndexList TFSItemModel::IndexesOf(const IFSBaseItem &item) const
{
    std::vector<Node *> nodes;
    collect(m_root.get(), item, nodes);
    QModelIndexList result;
    for (Node *n : nodes)
        result.append(indexOf(n));
    return result;
}

QString TFSItemModel::RemoteRootCaption(const TFSFtpSettings &account, const QString &path)
{
    // A named account "Web" with an empty path gives "Web (/)". Without a name, user "u", host
    // "h", port 0 and path "/srv" give "u@h:21/srv" for ctFtp, and 22 in place of 21 for other
    // types.
    if (!account.Name.isEmpty())
        return QStringLiteral("%1 (%2)").arg(account.Name,
                                             path.isEmpty() ? QStringLiteral("/") : path);
    const int port = account.Port                                      ? account.Port
                     : account.ConnectionType == TFSFtpSettings::ctFtp ? 21
                                                                       : 22;
    return QStringLiteral("%1@%2:%3%4").arg(account.UserName, account.Host).arg(port).arg(path);
}

QString TFSItemModel::RemoteRootCaption(const IFSBaseItem &item)
{
    const TFSFtpFileBase *remote = remotePart(item);
    auto file = FSSupports<TFSFileBase>(item);
    if (!remote || !file)
        return item ? item->GetCaption() : QString();
    return RemoteRootCaption(remote->GetConnection()->GetSettings(), file->GetPath());
}

QModelIndex TFSItemModel::index(int row, int column, const QModelIndex &parent) const
{
    Node *p = nodeOf(parent);
    // Also bounded by m_columns: while that list is empty, no valid index comes from here.
    if (row < 0 || column < 0 || column >= m_columns.size() || row >= int(p->children.size()))
        return {};
    return createIndex(row, column, p->children[size_t(row)].get());
}

QModelIndex TFSItemModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    return indexOf(nodeOf(child)->parent);
}

int TFSItemModel::rowCount(const QModelIndex &parent) const
{
    // Only cells of the first column have children, the usual Qt rule for trees.
    if (parent.column() > 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int TFSItemModel::columnCount(const QModelIndex &) const
{
    return int(m_columns.size());
}

void TFSItemModel::SetColumns(const QStringList &captions)
{
    const TChanging changing(m_changing);
    if (captions.isEmpty() || captions == m_columns)
        return;
    // A reset, since the number of columns may change. The nodes stay, but views drop their
    // selection and expanded rows.
    beginResetModel();
    m_columns = captions;
    endResetModel();
}

bool TFSItemModel::hasChildren(const QModelIndex &parent) const
{
    Node *node = nodeOf(parent);
    if (node == m_root.get())
        return !node->children.empty();
    if (node->childrenMade)
        return !node->children.empty();
    // An async folder not listed yet may have children; asking it costs nothing.
    return node->item->HasChildren();
}

bool TFSItemModel::canFetchMore(const QModelIndex &parent) const
{
    Node *node = nodeOf(parent);
    // The root is never fetched: its rows come from AddRootItem.
    return node != m_root.get() && !node->childrenMade;
}

void TFSItemModel::fetchMore(const QModelIndex &parent)
{
    // Asked from inside the signals of a change (a proxy or a view reacting to rows
    // just added): the rows are made once that change is over, not inside it.
    if (m_changing > 0) {
        // The persistent index follows the row if it moves and turns invalid if it is removed
        // before the timer fires. Several waiting calls for one row do no harm, as makeChildren
        // returns once childrenMade is set.
        QTimer::singleShot(0, this, [this, row = QPersistentModelIndex(parent)] {
            if (row.isValid())
                makeChildren(nodeOf(row));
        });
        return;
    }
    makeChildren(nodeOf(parent));
}

void TFSItemModel::makeChildren(Node *node)
{
    const TChanging changing(m_changing);
    if (node->childrenMade || node == m_root.get())
        return;
    // A copy of the reference, so the item stays alive while the reload below runs handlers.
    const IFSBaseItem item = node->item;
    if (item->GetLoadState() == lsNotLoaded) {
        // Rows are made from the children below, so the actions that end inside this
        // call (an inline reload, the placeholder's insertion) must not add them too: the
        // node counts as made only afterwards. A queued reload's end adds its rows later.
        IFSActionReload reload = item->Reload();
        if (m_internalAction && reload)
            m_internalAction(reload);
    }
    // From here on actionFinished adds to this node. It is set before the test for no children, so
    // an empty folder is not fetched again and a queued reload can still fill it.
    node->childrenMade = true;
    const QList<IFSBaseItem> children = item->GetChildren();
    if (children.isEmpty())
        return;
    std::vector<std::unique_ptr<Node>> made;
    for (const IFSBaseItem &child : children) {
        auto n = std::make_unique<Node>();
        n->item = child;
        n->parent = node;
        made.push_back(std::move(n));
    }
    // Sorted before they are shown: this runs inside a view's fetchMore (expanding),
    // where a layout change would leave the view and a proxy holding indexes of
    // mappings that are gone.
    const bool empty = node->children.empty();
    // Children of virtual folders keep the order the item gives them.
    if (empty && isFileSystemItem(node->item))
        std::stable_sort(made.begin(), made.end(),
                         [this, node](const std::unique_ptr<Node> &a,
                                      const std::unique_ptr<Node> &b) {
                             return lessThan(node, a->item, b->item);
                         });
    const QModelIndex parentIndex = indexOf(node);
    const int first = int(node->children.size());
    // The last row is inclusive: three new nodes in an empty folder are rows 0 to 2. An empty
    // range is not allowed here, hence the return above for no children.
    beginInsertRows(parentIndex, first, first + int(made.size()) - 1);
    for (auto &n : made)
        node->children.push_back(std::move(n));
    endInsertRows();
    if (!empty)
        sortChildren(node);
}

// The loading placeholder comes first and folders come before files, whichever way the sort goes;
// only the rest is reversed. Descending, folders a and b with files x and y give b, a, y, x. Pairs
// that are not file system items count as equal, so a stable sort leaves them in place.
bool TFSItemModel::lessThan(const Node *parent, const IFSBaseItem &a, const IFSBaseItem &b) const
{
    const IFSBaseItem placeholder = LoadingItem();
    if (a == placeholder || b == placeholder)
        return a == placeholder && b != placeholder;
    if (!isFileSystemItem(a) || !isFileSystemItem(b) || !isFileSystemItem(parent->item))
        return false;
    const bool folderA = isFolder(a);
    const bool folderB = isFolder(b);
    if (folderA != folderB)
        return folderA;
    // Column 0 sorts by name. In other columns m_columnCompare decides, and names break a tie; in
    // descending order that tie is reversed as well.
    int c = m_sortColumn > 0 && m_columnCompare ? m_columnCompare(a, b, m_sortColumn) : 0;
    if (c == 0)
        c = m_collator.compare(a->GetName(), b->GetName());
    return m_order == Qt::AscendingOrder ? c < 0 : c > 0;
}

// Walks up from the end past the rows that must follow the item: for b among a, c, d it goes from
// 3 to 2 to 1 and stops at a. It needs children already in order, and places an equal item after
// its equals.
int TFSItemModel::sortedRow(const Node *parent, const IFSBaseItem &item) const
{
    // Children of virtual folders keep their order: a new one goes last.
    int row = int(parent->children.size());
    while (row > 0 && lessThan(parent, item, parent->children[size_t(row - 1)]->item))
        --row;
    return row;
}

void TFSItemModel::sortChildren(Node *node)
{
    const TChanging changing(m_changing);
    if (node->children.size() < 2 || !isFileSystemItem(node->item))
        return;
    auto less = [this, node](const std::unique_ptr<Node> &a, const std::unique_ptr<Node> &b) {
        return lessThan(node, a->item, b->item);
    };
    // An order that already holds sends no layout signals, which would make views and proxies
    // rebuild for nothing.
    if (std::is_sorted(node->children.begin(), node->children.end(), less))
        return;
    // Must come before the persistent indexes are read: views and proxies may make theirs in
    // answer to this signal.
    emit layoutAboutToBeChanged({indexOf(node)});
    const QModelIndexList before = persistentIndexList();
    // The old indexes name rows that the sort makes stale, so the nodes are noted first; their
    // addresses do not change when the pointers are moved.
    std::vector<Node *> nodes;
    for (const QModelIndex &i : before)
        nodes.push_back(nodeOf(i));
    std::stable_sort(node->children.begin(), node->children.end(), less);
    QModelIndexList after;
    // The list covers the whole model, not just this folder; indexes below other parents simply
    // get the same row again. The column of each is kept.
    for (size_t i = 0; i < nodes.size(); ++i)
        after.append(createIndex(nodes[i]->row(), before[int(i)].column(), nodes[i]));
    changePersistentIndexList(before, after);
    emit layoutChanged({indexOf(node)});
}

void TFSItemModel::addChild(Node *parent, const IFSBaseItem &item)
{
    const TChanging changing(m_changing);
    // Found before beginInsertRows, which must announce the very row the node then takes.
    const int row = sortedRow(parent, item);
    beginInsertRows(indexOf(parent), row, row);
    auto n = std::make_unique<Node>();
    n->item = item;
    n->parent = parent;
    parent->children.insert(parent->children.begin() + row, std::move(n));
    endInsertRows();
}

void TFSItemModel::removeChildAt(Node *parent, int row)
{
    const TChanging changing(m_changing);
    beginRemoveRows(indexOf(parent), row, row);
    // Destroys the node with all nodes below it; pointers to any of them are dead afterwards.
    parent->children.erase(parent->children.begin() + row);
    endRemoveRows();
}

// Brings the rows in line with an action that ended. The kinds are tested one after another, and
// each change is applied at all places that show the action's item.
void TFSItemModel::actionFinished(const IFSAction &action)
{
    const TChanging changing(m_changing);
    const IFSBaseItem item = action->GetItem();
    if (!item || m_root->children.empty())
        return;
    if (auto reload = FSSupports<TFSActionReload>(action)) {
        // The two lists decide here, not the action's state: whatever the reload added or removed
        // is shown.
        const QList<IFSBaseItem> added = reload->GetAdded();
        const QList<IFSBaseItem> removed = reload->GetRemoved();
        if (added.isEmpty() && removed.isEmpty())
            return;
        std::vector<Node *> nodes;
        collect(m_root.get(), item, nodes);
        for (Node *node : nodes) {
            if (!node->childrenMade)
                continue;
            if (!removed.isEmpty()) {
                // Looked up by address, so that removing many entries from a large folder does not
                // compare each with each. The removed list keeps the items alive meanwhile.
                QSet<const TFSBaseItem *> gone;
                for (const IFSBaseItem &child : removed)
                    gone.insert(child.get());
                // From the last row up, so a removal does not shift the rows still to be looked
                // at.
                for (int row = int(node->children.size()) - 1; row >= 0; --row)
                    if (gone.contains(node->children[size_t(row)]->item.get()))
                        removeChildAt(node, row);
            }
            // A single item goes straight to its sorted place, without a layout change.
            if (added.size() == 1) {
                addChild(node, added.first());
            } else if (!added.isEmpty()) {
                // A listing's entries come in the server's order: placed one by one they
                // would cost a search each; appended together they are sorted once.
                const int first = int(node->children.size());
                beginInsertRows(indexOf(node), first, first + int(added.size()) - 1);
                for (const IFSBaseItem &child : added) {
                    auto n = std::make_unique<Node>();
                    n->item = child;
                    n->parent = node;
                    node->children.push_back(std::move(n));
                }
                endInsertRows();
                sortChildren(node);
            }
        }
        return;
    }
    if (auto insert = FSSupports<TFSActionInsertChild>(action)) {
        if (insert->GetState() != TFSAction::asDone)
            return;
        std::vector<Node *> nodes;
        collect(m_root.get(), item, nodes);
        for (Node *node : nodes) {
            if (!node->childrenMade)
                continue;
            const IFSBaseItem child = insert->GetChildItem();
            // The child may have got its row already, for instance when makeChildren read the
            // item's children; it must not appear twice.
            bool present = false;
            for (const auto &c : node->children)
                present = present || c->item == child;
            if (present)
                continue;
            if (!isFileSystemItem(node->item)) {
                // Virtual folders: at the asked position.
                const int count = int(node->children.size());
                // A negative index means the end, and one past the end is cut back: 5 in a folder
                // of 3 gives row 3.
                const int row = insert->GetIndex() < 0 ? count : qMin(insert->GetIndex(), count);
                beginInsertRows(indexOf(node), row, row);
                auto n = std::make_unique<Node>();
                n->item = child;
                n->parent = node;
                node->children.insert(node->children.begin() + row, std::move(n));
                endInsertRows();
            } else {
                addChild(node, child);
            }
        }
        return;
    }
    if (auto del = FSSupports<TFSActionDeleteChild>(action)) {
        if (del->GetState() != TFSAction::asDone)
            return;
        std::vector<Node *> nodes;
        collect(m_root.get(), item, nodes);
        for (Node *node : nodes)
            for (int row = int(node->children.size()) - 1; row >= 0; --row)
                if (node->children[size_t(row)]->item == del->GetChildItem())
                    removeChildAt(node, row);
        return;
    }
    if (FSSupports<TFSActionRename>(action)) {
        std::vector<Node *> nodes;
        collect(m_root.get(), item, nodes);
        for (Node *node : nodes) {
            const QModelIndex i = indexOf(node);
            // Covers the whole row, since other columns may depend on the name too. The signal
            // goes out before the sort, while the index still has the right row.
            emit dataChanged(i, i.siblingAtColumn(columnCount() - 1));
            // The new name may belong elsewhere among its siblings. The parent is never null,
            // because collect returns nodes below the root only.
            sortChildren(node->parent);
        }
    }
}

QVariant TFSItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    Node *node = nodeOf(index);
    const IFSBaseItem &item = node->item;
    // Text for the other columns is not supplied here; they answer for the tooltip only.
    if (index.column() > 0 && role != Qt::ToolTipRole)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The decorated texts are for display: an editor asks with EditRole and gets the plain
        // caption, so they never end up in a new name.
        if (role == Qt::DisplayRole && !node->caption.isEmpty())
            return node->caption;
        // Only the topmost remote row shows the account; a remote item below another remote one
        // keeps its plain caption.
        if (role == Qt::DisplayRole && remotePart(item) &&
            !(node->parent && node->parent->item && remotePart(node->parent->item)))
            return RemoteRootCaption(item);
        return item->GetCaption();
    case Qt::ToolTipRole:
        if (auto file = FSSupports<TFSFileBase>(item))
            return file->GetDisplayPath();
        return {};
    case Qt::FontRole:
        if (item == LoadingItem()) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

// Asks the item to rename itself and leaves the row alone; actionFinished repaints and re-sorts it
// when the rename action ends. True thus means that a rename was asked for, not that it succeeded.
bool TFSItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() != 0)
        return false;
    const QString text = value.toString();
    const IFSBaseItem item = GetItem(index);
    if (text.isEmpty() || text == item->GetName())
        return false;
    IFSActionRename rename = item->Rename(text);
    if (m_internalAction && rename)
        m_internalAction(rename);
    return true;
}

Qt::ItemFlags TFSItemModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Node *node = nodeOf(index);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The placeholder stands for no real entry, so it can be neither selected, dragged, edited nor
    // dropped on.
    if (node->item == LoadingItem())
        return Qt::ItemIsEnabled;
    f |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    // Items placed in a virtual folder cannot get a new name there.
    const bool inVirtual =
        node->parent && node->parent->item && FSSupports<TFSVirtualItem>(node->parent->item);
    const bool topLevel = node->parent == m_root.get();
    // A virtual item can be renamed anywhere, even at the top level; a file or folder only below a
    // real folder, not as a root row. Editing is limited to the first column.
    if (index.column() == 0 && (FSSupports<TFSVirtualItem>(node->item) ||
                                (isFileSystemItem(node->item) && !inVirtual && !topLevel)))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TFSItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns.at(section);
    return {};
}

void TFSItemModel::sort(int column, Qt::SortOrder order)
{
    // Order and column are kept for later inserts, which must use the same rule as the rows
    // already there. A column out of range, such as -1, falls back to names.
    m_order = order;
    m_sortColumn = column >= 0 && column < m_columns.size() ? column : 0;
    // Visits the nodes made so far with a stack of its own instead of recursion. The root's
    // children are not sorted, so the top level keeps the order of the AddRootItem calls.
    std::vector<Node *> stack{m_root.get()};
    while (!stack.empty()) {
        Node *n = stack.back();
        stack.pop_back();
        if (n != m_root.get())
            sortChildren(n);
        for (const auto &c : n->children)
            stack.push_back(c.get());
    }
}

QStringList TFSItemModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

Qt::DropActions TFSItemModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

namespace {
QStringList localPaths(const QMimeData *data)
{
    QStringList paths;
    // URLs that are not local files are left out, so a mixed drop goes on with the rest.
    if (data && data->hasUrls())
        for (const QUrl &url : data->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
    return paths;
}
} // namespace

bool TFSItemModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                                   const QModelIndex &parent) const
{
    // An invalid parent is refused although flags() lets the root take drops: there is no folder
    // behind it.
    return parent.isValid() && !localPaths(data).isEmpty() &&
           FSSupports<TFSDirectoryItem>(GetItem(parent));
}

bool TFSItemModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                const QModelIndex &parent)
{
    // Dropped between rows: into the folder that holds them.
    const IFSBaseItem target = GetItem(parent);
    // A drop right on a folder comes with row -1 and passes this test.
    if (!FSSupports<TFSDirectoryItem>(target) || row > rowCount(parent))
        return false;
    // On a slow path DropLocalPaths returns an empty list but raises this counter. Comparing it
    // before and after tells a drop still to come from one that was refused.
    const int pending = m_pendingDrops;
    const QList<IFSAction> started =
        DropLocalPaths(localPaths(data), target, action == Qt::MoveAction ? dmMove : dmCopy);
    return !started.isEmpty() || m_pendingDrops != pending;
}

QList<IFSAction> TFSItemModel::DropLocalPaths(const QStringList &paths, const IFSBaseItem &target,
                                              uint8_t mode)
{
    if (paths.isEmpty() || !target)
        return {};
    // Only the names of the first name's folder: one source parent for the batch.
    const QString folder = QFileInfo(paths.first()).absolutePath();
    QStringList names;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // With /a/x, /a/y and /b/z, the names are x and y; z is left out.
        if (info.absolutePath() == folder)
            names << info.absoluteFilePath();
    }
    // Asks the file system once per name, which is the part that can block. The flags stay
    // parallel to the names.
    auto folderFlags = [](const QStringList &names) {
        QList<bool> folders;
        for (const QString &name : names)
            folders << QFileInfo(name).isDir();
        return folders;
    };
    if (!FSLocal::IsSlowPath(folder))
        return dropKnownPaths(folder, names, folderFlags(names), target, mode);
    // A network or FUSE mount may not answer for long: which names are folders is asked on
    // a thread of its own, and the drop goes on here once that is known.
    QPointer<TFSItemModel> self(this);
    // Captures copies and the shared target, so nothing the thread uses depends on the caller's
    // variables, and the target lives until the drop is made.
    QThread *asker = QThread::create([self, folder, names, folderFlags, target, mode] {
        const QList<bool> folders = folderFlags(names);
        // Queued to the application object, so the drop runs in that object's thread; self is
        // first looked at there, and a model deleted meanwhile ends the drop quietly.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, folder, names, folders, target, mode] {
                if (!self)
                    return;
                // No caller is left to catch anything here, and an exception must not pass through
                // Qt's event loop, so it is logged.
                try {
                    self->dropKnownPaths(folder, names, folders, target, mode);
                } catch (...) {
                    qCWarning(lcRemoteFs) << "A drop was not started:"
                                          << ExceptionMessage(std::current_exception());
                }
            },
            Qt::QueuedConnection);
    });
    // The thread object has no other owner and deletes itself once the thread has finished.
    connect(asker, &QThread::finished, asker, &QObject::deleteLater);
    asker->start();
    ++m_pendingDrops;
    return {};
}

QList<IFSAction> TFSItemModel::dropKnownPaths(const QString &folder, const QStringList &names,
                                              const QList<bool> &folders,
                                              const IFSBaseItem &target, uint8_t mode)
{
    QList<IFSAction> started;
    const IFSDirectoryItem sourceParent = TFSLocalDirectoryItem::GetItem(folder, 2);
    QList<IFSBaseItem> items;
    for (int i = 0; i < names.size(); ++i) {
        // value() gives false past the end of the list, so a name without a flag is taken as a
        // file.
        if (folders.value(i))
            items << IFSBaseItem(TFSLocalDirectoryItem::GetItem(names[i], 2));
        else
            items << IFSBaseItem(TFSLocalFileItem::GetItem(names[i], 2));
    }
    if (!sourceParent || items.isEmpty())
        return started;
    // Must be matched by EndBatch on both ways out, hence the catch that ends the batch and throws
    // on. Actions started before a failure are not taken back.
    target->BeginBatch();
    try {
        // Last first, so that drops at one place end up in the order given.
        for (int i = items.size() - 1; i >= 0; --i) {
            IFSActionDragDrop action = target->DragDrop(sourceParent, items[i], {}, mode, -1);
            // DragDrop may give no action; such an item is missing from the result, and an empty
            // result makes dropMimeData report failure.
            if (action) {
                started << IFSAction(action);
                if (m_internalAction)
                    m_internalAction(action);
            }
        }
    } catch (...) {
        target->EndBatch();
        throw;
    }
    target->EndBatch();
    return started;
}
