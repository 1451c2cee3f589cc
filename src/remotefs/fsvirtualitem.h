/*
 * Declares a named folder held in memory that takes links to items by insertion or by a drop.
 */
#pragma once

#include "remotefs/fsbaseitem.h"

#include <QMutex>

// An in-memory folder of a workspace. It holds the items dropped into it (links, not copies).
class TFSVirtualItem : public TFSBaseItem
{
public:
    explicit TFSVirtualItem(const QString &name = QString());
    static IFSVirtualItem New(const QString &name);

    QString GetName() const override;
    void SetName(const QString &name) override;
    bool Assign(const IFSBaseItem &source) override;
    bool Contains(const IFSBaseItem &item) const override;

    IFSVirtualItem AddVirtualItem(const QString &name);
    int Add(const IFSBaseItem &item);
    IFSVirtualItem InsertVirtualItem(int index, const QString &name);
    void Insert(int index, const IFSBaseItem &item);

    // Agrees to each removal: the folder holds links, so there is nothing on disk to delete before
    // the child is dropped.
    bool DoDeleteChild(TFSActionDeleteChild &action) override { return true; }
    bool DoDragDrop(TFSActionDragDrop &action) override;
    TFSDropEffects DoGetDropEffects(const IFSBaseItem &sourceParent, const IFSBaseItem &item,
                                    bool &preferCopy, int index) override;

private:
    // Mutable so that the const GetName can lock it.
    mutable QMutex m_nameLock;
    QString m_name;
};
