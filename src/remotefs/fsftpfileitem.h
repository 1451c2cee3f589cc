#pragma once

#include "remotefs/fsfileitem.h"
#include "remotefs/fsfileiteminstances.h"
#include "remotefs/fsftpfilebase.h"

// Registry of remote items: paths compared with case; entries of different accounts may share
// a path and belong to their account through the connection.
class TFSFileItemFtpInstances : public TFSFileItemInstances
{
public:
    TFSFileItemFtpInstances() : TFSFileItemInstances(true) {}

    // The live item of path on connection, when there is one.
    IFSFileBase FindOn(const IFSFtpConnection &connection, const QString &path) const;

protected:
    bool SameOwner(TFSFileBase *entry, TFSFileBase *item) const override;
};

// A remote file. Always queued: its work runs on the worker.
class TFSFtpFileItem : public TFSFileItem, public TFSFtpFileBase
{
public:
    TFSFtpFileItem(const IFSFtpConnection &connection, const QString &path);

    static IFSFileItem GetItem(const TFSFtpSettings &settings, const QString &path);
    static IFSFileItem GetItemOn(const IFSFtpConnection &connection, const QString &path);
    static TFSFileItemFtpInstances &Instances();

    QString GetName() const override;
    void SetName(const QString &name) override;
    QString GetParentPath() const override;
    IFSDirectoryItem GetParent() const override;
    QString GetAttributesText() const override { return RemoteAttributesText(); }
    QString GetDisplayPath() const override { return RemoteDisplayPath(); }
    bool DoRename(TFSActionRename &action) override;
    bool DoLoadStream(TFSActionLoadStream &action) override;
    bool DoSaveStream(TFSActionSaveStream &action) override;
};

// The remote item of an object, when it is one.
IFSFtpFileBase FtpFileBaseOf(const IFSBaseItem &item);
