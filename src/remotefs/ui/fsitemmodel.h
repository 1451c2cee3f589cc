#pragma once

#include "remotefs/fsftpsettings.h"
#include "remotefs/fstypes.h"

#include <QAbstractItemModel>
#include <QCollator>

#include <memory>
#include <vector>

// File-system items as a Qt model. Children are made when a view asks for them
// (a folder not yet listed starts its reload then and shows the placeholder
// until it ends); every finished action keeps the rows in step. Siblings sort
// placeholder first, folders before files, names in locale order; children of
// virtual folders keep their order.
class TFSItemModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit TFSItemModel(QObject *parent = nullptr);
    ~TFSItemModel() override;

    // A last top-level row for item, shown with caption when one is given.
    QModelIndex AddRootItem(const IFSBaseItem &item, const QString &caption = {});
    void Clear();
    IFSBaseItem GetItem(const QModelIndex &index) const;
    // Every index showing item (an item may be shown under several parents).
    QModelIndexList IndexesOf(const IFSBaseItem &item) const;
    // The columns by their captions (the name alone unless set); the texts of all
    // but the first are the owner's (a proxy model above this one).
    void SetColumns(const QStringList &captions);
    // Orders two files or two folders of a real folder by a column after the name
    // (negative, 0 or positive); ties and the name column go by name.
    void SetColumnCompare(
        std::function<int(const IFSBaseItem &a, const IFSBaseItem &b, int column)> compare)
    {
        m_columnCompare = std::move(compare);
    }

    // Text of a top-level remote folder: "Name (path)", or the address without a name.
    // Accounts of one server share a connection, so the account's own settings decide.
    static QString RemoteRootCaption(const TFSFtpSettings &account, const QString &path);
    static QString RemoteRootCaption(const IFSBaseItem &item);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Files and folders dropped from the file manager ("text/uri-list") are copied into
    // the folder dropped on, as one batch: their questions form one group.
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    // Drops local paths onto target: those in the first path's folder, as one batch. From
    // a slow mount the batch starts later, once a helper thread knows which are folders;
    // nothing is returned then and the started actions reach the internal action handler.
    QList<IFSAction> DropLocalPaths(const QStringList &paths, const IFSBaseItem &target,
                                    uint8_t mode);

    // Actions the model started itself (reloads, renames): the panel's task list shows them.
    void SetInternalActionHandler(std::function<void(const IFSAction &)> handler)
    {
        m_internalAction = std::move(handler);
    }

private:
    struct Node;
    QList<IFSAction> dropKnownPaths(const QString &folder, const QStringList &names,
                                    const QList<bool> &folders, const IFSBaseItem &target,
                                    uint8_t mode);
    int m_pendingDrops = 0;
    // Changes under way whose signals are going out (see fetchMore).
    int m_changing = 0;
    Node *nodeOf(const QModelIndex &index) const;
    QModelIndex indexOf(Node *node) const;
    void makeChildren(Node *node);
    void addChild(Node *parent, const IFSBaseItem &item);
    void removeChildAt(Node *parent, int row);
    bool lessThan(const Node *parent, const IFSBaseItem &a, const IFSBaseItem &b) const;
    int sortedRow(const Node *parent, const IFSBaseItem &item) const;
    void sortChildren(Node *node);
    void collect(Node *node, const IFSBaseItem &item, std::vector<Node *> &out) const;
    void actionFinished(const IFSAction &action);

    std::unique_ptr<Node> m_root;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    QCollator m_collator;
    TFSActionHandler m_globalHandler;
    std::function<void(const IFSAction &)> m_internalAction;
    QStringList m_columns{QStringLiteral("Name")};
    int m_sortColumn = 0;
    std::function<int(const IFSBaseItem &, const IFSBaseItem &, int)> m_columnCompare;
};
