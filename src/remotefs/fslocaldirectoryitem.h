/*
 * Declares the local folder item, which joins the general folder behaviour with the attribute bits
 * of local items. Callers get items through GetItem rather than the constructor, since only
 * GetItem registers them and so keeps one object per path.
 */
#pragma once

#include "remotefs/fsdirectoryitem.h"
#include "remotefs/fslocalfileitem.h"

#include <QStringList>

// The IFSLocalItem base is what Assign, Contains and DoGetDropEffects look for with dynamic_cast
// to tell local items from others.
class TFSLocalDirectoryItem : public TFSDirectoryItem, public IFSLocalItem
{
public:
    TFSLocalDirectoryItem(bool async, const QString &path);

    static IFSDirectoryItem GetItem(const QString &path, int mode = 2);
    static TFSFileItemInstances &Instances();
    // Reloads the live folders touched by a change in one of changedFolders.
    static void ReloadChanged(const QStringList &changedFolders);

    quint32 GetAttributes() const override { return m_attributes; }
    void SetAttributes(quint32 attributes) { m_attributes = attributes; }
    QString GetName() const override;
    void SetName(const QString &name) override;
    QString GetParentPath() const override;
    IFSDirectoryItem GetParent() const override;
    QString GetAttributesText() const override;
    bool Assign(const IFSBaseItem &source) override;
    bool Contains(const IFSBaseItem &item) const override;
    bool DoHasChildren() override;
    bool DoRename(TFSActionRename &action) override;
    IFSFileBase FindChild(const QString &name) const override;
    bool DoCreateDirectory(TFSActionCreateDirectory &action) override;
    bool DoCreateFile(TFSActionCreateFile &action) override;
    bool DoDeleteChild(TFSActionDeleteChild &action) override;
    TFSDropEffects DoGetDropEffects(const IFSBaseItem &sourceParent, const IFSBaseItem &item,
                                    bool &preferCopy, int index) override;
    bool DoLoadChildren(TFSActionReload &action) override;
    IFSBaseItem CreateChild(const TFSReloadRecord &record) override;
    bool IsLinkLoop() const override;

private:
    // Atomic because the accessors take no lock, so a reader on another thread sees either the old
    // bits or the new ones.
    std::atomic<quint32> m_attributes{0};
};
