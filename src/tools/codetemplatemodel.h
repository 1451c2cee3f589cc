#pragma once

#include "tools/codetemplatenode.h"

#include <QAbstractItemModel>
#include <QSet>
#include <QVariant>

// The tree of a templates or snippets panel: folders and named texts, one
// column. Captions are editable; a node moves by dragging within this tree.
class TCodeTemplateModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // Where a dragged node lands relative to the node under the mouse.
    enum class DropPosition { OnViewport, Above, OnNode, Below };

    static const QString MimeType;

    explicit TCodeTemplateModel(QObject *parent = nullptr);
    ~TCodeTemplateModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    // The node of an index (none for the invisible root).
    TCodeTemplateNode *Node(const QModelIndex &index) const;
    QModelIndex IndexOf(const TCodeTemplateNode *node) const;
    // The record of a node; null for an invalid index.
    const TCTNodeData *Record(const QModelIndex &index) const;
    // The dragged node a drag of this tree carries; null for any other drag.
    TCodeTemplateNode *DraggedNode(const QMimeData *data) const;

    // Appends a node under parent (the top level for an invalid index).
    QModelIndex Append(const QModelIndex &parent, const TCTNodeData &data);
    // Appends whole subtrees under parent.
    void AppendNodes(const QModelIndex &parent, TCodeTemplateNodes nodes);
    void SetRecord(const QModelIndex &index, const TCTNodeData &data);
    void Remove(const QModelIndex &index);
    void Clear();

    // Whether dragged may be dropped at target (invalid for empty space): never
    // onto or into its own subtree, and onto a node only when it is a folder.
    bool CanDrop(const TCodeTemplateNode *dragged, const QModelIndex &target,
                 DropPosition position) const;
    // Moves dragged there; false when CanDrop refuses.
    bool Move(TCodeTemplateNode *dragged, const QModelIndex &target, DropPosition position);

    // The file's top-level nodes appended to the top level, the tree kept.
    void LoadFromFile(const QString &fileName);
    // The whole tree into the file, replacing it.
    void SaveToFile(const QString &fileName) const;
    // The focused folder's children, or the focused item alone, into the file.
    void ExportSelected(const QString &fileName, const QModelIndex &focused) const;
    // The file's top-level nodes under the focused folder (the top level when
    // nothing is focused); nothing when an item is focused.
    void ImportToSelected(const QString &fileName, const QModelIndex &focused);
    // The document of a start node's export: the whole tree when invalid.
    QByteArray WriteDocument(const QModelIndex &start) const;

    // Folder images follow the view's expanded state.
    void SetExpanded(const QModelIndex &index, bool expanded);
    // Decorations: the closed folder, the open folder and the item.
    void SetDecorations(const QVariant &folder, const QVariant &openFolder, const QVariant &item);

private:
    // Translates a view's drop (row, parent) to a position and target.
    void dropTarget(int row, const QModelIndex &parent, QModelIndex *target,
                    DropPosition *position) const;
    void forget(const TCodeTemplateNode *node);

    TCodeTemplateNode m_root;
    QVariant m_decorations[3];
    QSet<const TCodeTemplateNode *> m_expanded;
};
