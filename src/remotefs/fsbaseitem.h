#pragma once

#include "remotefs/fsreloadlist.h"
#include "remotefs/fstypes.h"

#include <QByteArray>
#include <QList>
#include <mutex>
#include <QString>

#include <atomic>

// A node of every file tree the program shows: a local or remote file or folder, a virtual
// folder of a workspace, or the loading placeholder. Items know their children, never their
// tree nodes; a child holds no reference to its parent. Every operation that changes storage
// or the children runs as an action, inline or queued on the executor.
class TFSBaseItem : public std::enable_shared_from_this<TFSBaseItem>
{
public:
    explicit TFSBaseItem(bool async);
    virtual ~TFSBaseItem();
    TFSBaseItem(const TFSBaseItem &) = delete;
    TFSBaseItem &operator=(const TFSBaseItem &) = delete;

    TFSBaseItem *GetObject() { return this; }
    virtual QString GetCaption() const { return GetName(); }
    virtual QString GetName() const = 0;
    virtual void SetName(const QString &name) = 0;
    bool IsAsync() const { return m_async; }
    TFSLoadState GetLoadState() const { return m_loadState; }
    virtual void SetLoadState(TFSLoadState state) { m_loadState = state; }
    bool HasChildren();
    int GetCount() const;
    IFSBaseItem GetChild(int index) const;
    int IndexOf(const IFSBaseItem &item) const;
    QList<IFSBaseItem> GetChildren() const;
    QByteArray GetId();
    virtual bool Assign(const IFSBaseItem &source) = 0;
    int GetImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index) { m_imageIndex = index; }
    int GetSelectedImageIndex() const { return m_selectedImageIndex; }
    void SetSelectedImageIndex(int index) { m_selectedImageIndex = index; }
    void ReleaseImages();
    TFSDropEffects GetDropEffects(const IFSBaseItem &sourceParent, const IFSBaseItem &item,
                                  bool &preferCopy, int index);
    IFSActionDragDrop DragDrop(const IFSBaseItem &sourceParent, const IFSBaseItem &item,
                               const TFSActionHandler &handler, uint8_t mode, int index);
    virtual bool Contains(const IFSBaseItem &item) const = 0;
    void BeginBatch();
    void EndBatch();
    IFSActionDeleteChild DeleteChild(int index, const TFSActionHandler &handler = {});
    IFSActionRename Rename(const QString &newName, const TFSActionHandler &handler = {});
    IFSActionReload Reload(const TFSActionHandler &handler = {});

    // Runs action: mode rmDefault queues for async items, rmQueue always, rmInline never.
    void RunAction(const IFSAction &action, TFSRunMode mode, const TFSActionHandler &handler);
    // Inserts item among the children (on the main thread); -1 appends. Nothing happens when
    // item is already a child, is this item or contains this item.
    void InsertChild(int index, const IFSBaseItem &item);

    // Storage work of the actions; runs on the thread that runs the action.
    virtual bool DoHasChildren();
    virtual bool DoRename(TFSActionRename &action);
    virtual bool DoLoadChildren(TFSActionReload &action);
    virtual IFSBaseItem CreateChild(const TFSReloadRecord &record);
    virtual bool DoDeleteChild(TFSActionDeleteChild &action);
    virtual bool DoDragDrop(TFSActionDragDrop &action);
    virtual TFSDropEffects DoGetDropEffects(const IFSBaseItem &sourceParent,
                                            const IFSBaseItem &item, bool &preferCopy,
                                            int index);

    // The children list; changed on the main thread only, under its lock when several steps
    // belong together.
    std::recursive_mutex &ChildrenLock() const { return m_childrenLock; }
    void ChildrenInsert(int index, const IFSBaseItem &item);
    void ChildrenDelete(int index);
    bool ChildrenRemove(const IFSBaseItem &item);

    // The workspace's image loader releases its requests for an item through this callback.
    static void SetShellImageLoader(std::function<void(TFSBaseItem *)> release);

protected:
    template <class T>
    std::shared_ptr<T> self()
    {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }

private:
    QByteArray m_id;
    mutable std::recursive_mutex m_childrenLock;
    QList<IFSBaseItem> m_children;
    const bool m_async;
    std::atomic<TFSLoadState> m_loadState{lsNotLoaded};
    int m_imageIndex = -1;
    int m_selectedImageIndex = -1;
};

// The placeholder a folder shows while its listing is read.
class TFSLoadingItem : public TFSBaseItem
{
public:
    TFSLoadingItem() : TFSBaseItem(false) {}
    QString GetName() const override;
    void SetName(const QString &) override {}
    bool Assign(const IFSBaseItem &source) override;
    bool Contains(const IFSBaseItem &) const override { return false; }
};

// The one placeholder item.
IFSBaseItem LoadingItem();
