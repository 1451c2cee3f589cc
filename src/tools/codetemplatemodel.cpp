/*
 * Presents a tree of folders and named texts to Qt views as a one-column item model, and carries
 * out renaming, dragging, import and export on it. Each index holds a raw pointer to its
 * TCodeTemplateNode; the hidden root has no index, so an invalid index stands for the top level. A
 * drag travels as a path of rows from mimeData, is resolved by DraggedNode, and ends in Move once
 * dropTarget and CanDrop have settled the place. Structural changes are made between Qt's matching
 * begin and end calls, so views stay in step with the nodes.
 */
#include "tools/codetemplatemodel.h"

#include "tools/codetemplatefile.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

const QString TCodeTemplateModel::MimeType = QStringLiteral("application/x-velmora-codetemplate");

TCodeTemplateModel::TCodeTemplateModel(QObject *parent)
    : QAbstractItemModel(parent)
{
    // The root holds children like a folder but has no Parent, and the walk in mimeData ends
    // there.
    m_root.Data.IsFolder = true;
}

TCodeTemplateModel::~TCodeTemplateModel() = default;

TCodeTemplateNode *TCodeTemplateModel::Node(const QModelIndex &index) const
{
    // The internal pointer of another model's index is no node of this tree, so the index is
    // refused before the cast. The root never comes back from here, because no index is created
    // for it.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<TCodeTemplateNode *>(index.internalPointer());
}

QModelIndex TCodeTemplateModel::IndexOf(const TCodeTemplateNode *node) const
{
    // The root maps to the invalid index, Qt's name for the top level; parent() depends on this
    // for top-level nodes.
    if (!node || node == &m_root || !node->Parent)
        return {};
    return createIndex(node->Row(), 0, const_cast<TCodeTemplateNode *>(node));
}

const TCTNodeData *TCodeTemplateModel::Record(const QModelIndex &index) const
{
    const TCodeTemplateNode *node = Node(index);
    return node ? &node->Data : nullptr;
}

QModelIndex TCodeTemplateModel::index(int row, int column, const QModelIndex &parent) const
{
    // An invalid parent means the root, while an index of another model yields a null node and
    // therefore no result.
    const TCodeTemplateNode *p = parent.isValid() ? Node(parent) : &m_root;
    if (!p || column != 0 || row < 0 || row >= int(p->Children.size()))
        return {};
    return createIndex(row, 0, p->Children[size_t(row)].get());
}

QModelIndex TCodeTemplateModel::parent(const QModelIndex &child) const
{
    const TCodeTemplateNode *node = Node(child);
    return node ? IndexOf(node->Parent) : QModelIndex();
}

int TCodeTemplateModel::rowCount(const QModelIndex &parent) const
{
    // By Qt's convention only column 0 has children.
    if (parent.column() > 0)
        return 0;
    const TCodeTemplateNode *p = parent.isValid() ? Node(parent) : &m_root;
    return p ? int(p->Children.size()) : 0;
}

int TCodeTemplateModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TCodeTemplateModel::data(const QModelIndex &index, int role) const
{
    const TCodeTemplateNode *node = Node(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->Data.Name;
    case Qt::DecorationRole:
        if (!node->Data.IsFolder)
            return m_decorations[2];
        // The open state is looked up by node address, so it survives a move, which keeps the node
        // object.
        return m_decorations[m_expanded.contains(node) ? 1 : 0];
    default:
        return {};
    }
}

bool TCodeTemplateModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TCodeTemplateNode *node = Node(index);
    if (!node || role != Qt::EditRole)
        return false;
    // Empty and duplicate names are accepted, since nodes are identified by address and not by
    // name.
    node->Data.Name = value.toString();
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags TCodeTemplateModel::flags(const QModelIndex &index) const
{
    const TCodeTemplateNode *node = Node(index);
    // The view asks for the flags of the invalid index when the mouse is over empty space; this
    // lets a node be dropped at the top level.
    if (!node)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f =
        Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    if (node->Data.IsFolder)
        f |= Qt::ItemIsDropEnabled;
    return f;
}

Qt::DropActions TCodeTemplateModel::supportedDragActions() const
{
    return Qt::MoveAction | Qt::CopyAction;
}

Qt::DropActions TCodeTemplateModel::supportedDropActions() const
{
    // A drop is a move only; canDropMimeData and dropMimeData turn down other actions as well.
    return Qt::MoveAction;
}

QStringList TCodeTemplateModel::mimeTypes() const
{
    return {MimeType};
}

// A drag names its model and the path of rows to its node, so that only this
// tree takes it back and a stale drag finds nothing.
QMimeData *TCodeTemplateModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty() || !Node(indexes.first()))
        return nullptr;
    QList<int> rows;
    // Rows are prepended while climbing, so the path reads from the top down: the second child of
    // the first top-level folder gives 0, 1. The root has no Parent and is left out.
    for (const TCodeTemplateNode *n = Node(indexes.first()); n && n->Parent; n = n->Parent)
        rows.prepend(n->Row());
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint64(quintptr(this)) << rows;
    auto *mime = new QMimeData;
    mime->setData(MimeType, bytes);
    return mime;
}

TCodeTemplateNode *TCodeTemplateModel::DraggedNode(const QMimeData *data) const
{
    if (!data || !data->hasFormat(MimeType))
        return nullptr;
    QDataStream in(data->data(MimeType));
    quint64 owner = 0;
    QList<int> rows;
    in >> owner >> rows;
    // An empty path is refused because it would resolve to the root, which cannot be dragged.
    if (in.status() != QDataStream::Ok || owner != quint64(quintptr(this)) || rows.isEmpty())
        return nullptr;
    const TCodeTemplateNode *node = &m_root;
    // Each step is checked against the present child count, as the tree may have changed since the
    // drag began.
    for (int row : rows) {
        if (row < 0 || row >= int(node->Children.size()))
            return nullptr;
        node = node->Children[size_t(row)].get();
    }
    return const_cast<TCodeTemplateNode *>(node);
}

void TCodeTemplateModel::dropTarget(int row, const QModelIndex &parent, QModelIndex *target,
                                    DropPosition *position) const
{
    // Qt passes row -1 for a drop on parent itself, and otherwise the row before which to insert.
    // With 3 children, row 1 becomes Above child 1 and row 3 becomes Below child 2. A parent
    // without children has no neighbour to name, so the drop goes onto the parent.
    const int count = rowCount(parent);
    if (row < 0 || count == 0) {
        *target = parent;
        *position = parent.isValid() ? DropPosition::OnNode : DropPosition::OnViewport;
    } else if (row < count) {
        *target = index(row, 0, parent);
        *position = DropPosition::Above;
    } else {
        *target = index(count - 1, 0, parent);
        *position = DropPosition::Below;
    }
}

bool TCodeTemplateModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                         const QModelIndex &parent) const
{
    if (action != Qt::MoveAction)
        return false;
    QModelIndex target;
    DropPosition position;
    dropTarget(row, parent, &target, &position);
    // Uses the same translation and test as the real drop, so the feedback during the drag agrees
    // with what Move will accept. DraggedNode gives null for foreign data, which CanDrop refuses.
    return CanDrop(DraggedNode(data), target, position);
}

bool TCodeTemplateModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                      const QModelIndex &parent)
{
    if (action != Qt::MoveAction)
        return false;
    QModelIndex target;
    DropPosition position;
    dropTarget(row, parent, &target, &position);
    // The move is done here; the view's own removal after a move finds no
    // removeRows and leaves the tree alone.
    return Move(DraggedNode(data), target, position);
}

bool TCodeTemplateModel::CanDrop(const TCodeTemplateNode *dragged, const QModelIndex &target,
                                 DropPosition position) const
{
    if (!dragged || !dragged->Parent)
        return false;
    const TCodeTemplateNode *node = Node(target);
    // Empty space has no target node, so this must come before the null check below.
    if (position == DropPosition::OnViewport)
        return true;
    if (!node)
        return false;
    switch (position) {
    case DropPosition::OnNode:
        // Contains is also true for the node itself, so a folder cannot be dropped onto itself or
        // into its own subtree, which would cut it off from the root.
        return node->Data.IsFolder && !dragged->Contains(node);
    case DropPosition::Above:
    case DropPosition::Below:
        // The new parent is the target's; the dragged node itself is a fine
        // neighbour, anything below it is not.
        return node == dragged || !dragged->Contains(node->Parent);
    default:
        return false;
    }
}

bool TCodeTemplateModel::Move(TCodeTemplateNode *dragged, const QModelIndex &target,
                              DropPosition position)
{
    if (!CanDrop(dragged, target, position))
        return false;
    TCodeTemplateNode *node = Node(target);
    TCodeTemplateNode *newParent = &m_root;
    // -1 stands for the end of the new parent's children and is resolved after the switch.
    int newRow = -1;
    switch (position) {
    case DropPosition::OnViewport:
        break;
    case DropPosition::OnNode:
        newParent = node;
        break;
    case DropPosition::Above:
        newParent = node->Parent;
        newRow = node->Row();
        break;
    case DropPosition::Below:
        newParent = node->Parent;
        newRow = node->Row() + 1;
        break;
    }
    if (newRow < 0)
        newRow = int(newParent->Children.size());
    TCodeTemplateNode *oldParent = dragged->Parent;
    const int oldRow = dragged->Row();
    // Already there: nothing moves.
    if (oldParent == newParent && (newRow == oldRow || newRow == oldRow + 1))
        return true;
    // Qt expects the destination row counted before the move, with the dragged node still in
    // place, so newRow is adjusted only after this call.
    if (!beginMoveRows(IndexOf(oldParent), oldRow, oldRow, IndexOf(newParent), newRow))
        return false;
    std::unique_ptr<TCodeTemplateNode> taken = oldParent->Take(oldRow);
    // Taking the node out shifts later siblings up by one. Moving A below C in A, B, C, D gives
    // newRow 3; after the take it becomes 2, and the result is B, C, A, D.
    if (oldParent == newParent && newRow > oldRow)
        --newRow;
    newParent->Insert(std::move(taken), newRow);
    endMoveRows();
    return true;
}

QModelIndex TCodeTemplateModel::Append(const QModelIndex &parent, const TCTNodeData &data)
{
    TCodeTemplateNode *p = parent.isValid() ? Node(parent) : &m_root;
    if (!p)
        return {};
    const int row = int(p->Children.size());
    // The row must be announced before the node goes in; the new node always becomes the last
    // child.
    beginInsertRows(parent, row, row);
    auto node = std::make_unique<TCodeTemplateNode>();
    node->Data = data;
    TCodeTemplateNode *added = p->Insert(std::move(node));
    endInsertRows();
    return IndexOf(added);
}

void TCodeTemplateModel::AppendNodes(const QModelIndex &parent, TCodeTemplateNodes nodes)
{
    TCodeTemplateNode *p = parent.isValid() ? Node(parent) : &m_root;
    // An empty list has no valid row range to announce, so it ends here.
    if (!p || nodes.empty())
        return;
    const int row = int(p->Children.size());
    // The last row is inclusive: three nodes added to two existing children take rows 2 to 4.
    beginInsertRows(parent, row, row + int(nodes.size()) - 1);
    for (auto &node : nodes)
        p->Insert(std::move(node));
    endInsertRows();
}

void TCodeTemplateModel::SetRecord(const QModelIndex &index, const TCTNodeData &data)
{
    TCodeTemplateNode *node = Node(index);
    if (!node)
        return;
    // Replaces the whole record, IsFolder included; the children are not touched.
    node->Data = data;
    emit dataChanged(index, index);
}

void TCodeTemplateModel::forget(const TCodeTemplateNode *node)
{
    // The set holds bare addresses. One left behind after its node is freed could match a later
    // node at the same address and show it as open, so the whole subtree is cleared.
    m_expanded.remove(node);
    for (const auto &c : node->Children)
        forget(c.get());
}

void TCodeTemplateModel::Remove(const QModelIndex &index)
{
    TCodeTemplateNode *node = Node(index);
    if (!node)
        return;
    const int row = node->Row();
    beginRemoveRows(index.parent(), row, row);
    forget(node);
    // Holds the subtree until the function returns, so its nodes are destroyed only after
    // endRemoveRows. Parent is set here, because Node never returns the root.
    std::unique_ptr<TCodeTemplateNode> gone = node->Parent->Take(row);
    endRemoveRows();
}

void TCodeTemplateModel::Clear()
{
    // A reset makes views drop their indexes, which would otherwise point to destroyed nodes.
    beginResetModel();
    m_root.Children.clear();
    m_expanded.clear();
    endResetModel();
}

void TCodeTemplateModel::LoadFromFile(const QString &fileName)
{
    // The file is parsed in full before AppendNodes starts, so an error raised by Load leaves the
    // tree as it was.
    AppendNodes({}, TCodeTemplateFile::Load(fileName));
}

QByteArray TCodeTemplateModel::WriteDocument(const QModelIndex &start) const
{
    const TCodeTemplateNode *node = start.isValid() ? Node(start) : &m_root;
    std::vector<const TCodeTemplateNode *> top;
    // A folder contributes its children and not itself, so importing the file into another folder
    // does not add an extra level. A single item is written as the only top-level node.
    if (node && (node == &m_root || node->Data.IsFolder)) {
        for (const auto &c : node->Children)
            top.push_back(c.get());
    } else if (node) {
        top.push_back(node);
    }
    return TCodeTemplateFile::Write(top);
}

void TCodeTemplateModel::SaveToFile(const QString &fileName) const
{
    TCodeTemplateFile::Save(fileName, WriteDocument({}));
}

void TCodeTemplateModel::ExportSelected(const QString &fileName, const QModelIndex &focused) const
{
    // Without this check an invalid index would make WriteDocument write the whole tree over the
    // file.
    if (!Node(focused))
        return;
    TCodeTemplateFile::Save(fileName, WriteDocument(focused));
}

void TCodeTemplateModel::ImportToSelected(const QString &fileName, const QModelIndex &focused)
{
    const TCodeTemplateNode *node = Node(focused);
    // An item cannot take children, so the file is not even read; with no focus the nodes go to
    // the top level.
    if (node && !node->Data.IsFolder)
        return;
    AppendNodes(node ? focused : QModelIndex(), TCodeTemplateFile::Load(fileName));
}

void TCodeTemplateModel::SetExpanded(const QModelIndex &index, bool expanded)
{
    const TCodeTemplateNode *node = Node(index);
    if (!node)
        return;
    if (expanded)
        m_expanded.insert(node);
    else
        m_expanded.remove(node);
    // Only the image depends on the expanded state, so views are told of that role alone.
    emit dataChanged(index, index, {Qt::DecorationRole});
}

void TCodeTemplateModel::SetDecorations(const QVariant &folder, const QVariant &openFolder,
                                        const QVariant &item)
{
    // The slots must match the indexes used in data(): 0 closed folder, 1 open folder, 2 item.
    m_decorations[0] = folder;
    m_decorations[1] = openFolder;
    m_decorations[2] = item;
}
