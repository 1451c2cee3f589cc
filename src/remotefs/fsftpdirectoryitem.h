/*
 * Joins the two halves of a remote folder: TFSDirectoryItem gives the tree side and the hooks for
 * actions, TFSFtpFileBase the connection, the Unix attributes and the wrapping of requests. Items
 * are to be had from GetItem or GetItemOn, which share one object per folder; the constructor
 * itself does not enter the item in the table.
 */
#pragma once

#include "remotefs/fsdirectoryitem.h"
#include "remotefs/fsftpfileitem.h"

// A remote folder; the account root has the empty path, shown as "/".
class TFSFtpDirectoryItem : public TFSDirectoryItem, public TFSFtpFileBase
{
public:
    TFSFtpDirectoryItem(const IFSFtpConnection &connection, const QString &path);

    static IFSDirectoryItem GetItem(const TFSFtpSettings &settings, const QString &path);
    static IFSDirectoryItem GetItemOn(const IFSFtpConnection &connection, const QString &path);
    static TFSFileItemFtpInstances &Instances();

    QString GetCaption() const override;
    QString GetName() const override;
    void SetName(const QString &name) override;
    QString GetParentPath() const override;
    IFSDirectoryItem GetParent() const override;
    QString GetAttributesText() const override { return RemoteAttributesText(); }
    QString GetDisplayPath() const override { return RemoteDisplayPath(); }
    bool Contains(const IFSBaseItem &item) const override;
    // Answers without asking the server, so a folder counts as having children even when a listing
    // would be empty.
    bool DoHasChildren() override { return true; }
    bool DoRename(TFSActionRename &action) override;
    bool DoLoadChildren(TFSActionReload &action) override;
    IFSBaseItem CreateChild(const TFSReloadRecord &record) override;
    bool DoDeleteChild(TFSActionDeleteChild &action) override;
    TFSDropEffects DoGetDropEffects(const IFSBaseItem &sourceParent, const IFSBaseItem &item,
                                    bool &preferCopy, int index) override;
    IFSFileBase FindChild(const QString &name) const override;
    bool DoCreateFile(TFSActionCreateFile &action) override;
    bool DoCreateDirectory(TFSActionCreateDirectory &action) override;
};
