#pragma once

#include "remotefs/fsaction.h"
#include "remotefs/fsremoteconnection.h"

#include <QByteArray>

#include <functional>

class TFSFileBase;
class TFSFtpFileBase;
class TFSActionFtpPermission;
using IFSFtpFileBase = std::shared_ptr<TFSFtpFileBase>;
using IFSActionFtpPermission = std::shared_ptr<TFSActionFtpPermission>;

// Unix permissions of a remote entry, in this order.
struct TFSFtpPermissions
{
    bool SetUserId = false, SetGroupId = false, Sticky = false;
    bool OwnerRead = false, OwnerWrite = false, OwnerExecute = false;
    bool GroupRead = false, GroupWrite = false, GroupExecute = false;
    bool OthersRead = false, OthersWrite = false, OthersExecute = false;
    bool operator==(const TFSFtpPermissions &) const = default;
};

// The remote part of a remote file or folder: its connection, permissions, owner and group.
// Both remote kinds carry it, so an item "supports" it when it is remote.
class TFSFtpFileBase
{
public:
    TFSFtpFileBase(const IFSFtpConnection &connection, TFSFileBase *item, char typeChar);
    virtual ~TFSFtpFileBase() = default;

    IFSFtpConnection GetConnection() const { return m_connection; }
    TFSFileBase *GetFileItem() const { return m_item; }
    bool HasPermissions() const { return m_hasUnixAttributes; }
    TFSFtpPermissions GetPermissions() const { return m_permissions; }
    IFSActionFtpPermission SetPermissions(const TFSFtpPermissions &permissions,
                                          const TFSActionHandler &handler = {});
    IFSActionFtpPermission SetMode(int mode, const TFSActionHandler &handler = {});
    QByteArray GetOwner() const { return m_owner; }
    QByteArray GetGroup() const { return m_group; }
    char GetTypeChar() const { return m_typeChar; }

    // Listing fields, set by the parent's reload merge and the permission action.
    void SetUnixAttributes(bool has, char typeChar, const QByteArray &owner,
                           const QByteArray &group, const TFSFtpPermissions &permissions);
    void SetPermissionsValue(const TFSFtpPermissions &permissions);

    QString RemoteAttributesText() const;
    QString RemoteDisplayPath() const;
    bool DoChangePermissions(TFSActionFtpPermission &action);

    static int PermissionsToMode(const TFSFtpPermissions &p);
    static TFSFtpPermissions ModeToPermissions(int mode);
    static QByteArray PermissionsToText(const TFSFtpPermissions &p);
    static TFSFtpPermissions TextToPermissions(const QByteArray &text);

protected:
    // Binds the connection's progress and log to an action for one operation. operation
    // names it for the user ("Saving index.php to ftp.example.org").
    class Use
    {
    public:
        Use(TFSFtpFileBase &base, TFSAction &action, const QString &operation);
        ~Use();
        TFSRemoteConnection *operator->() const { return m_connection.get(); }
        // Connects and runs op. When the session turns out to be gone, it is made anew and
        // op runs once more. A failure is raised as "<operation> failed: <reason>"; the
        // client's own text is left in the task list log.
        bool Run(const std::function<bool()> &op);

    private:
        bool Attempt(const std::function<bool()> &op);
        IFSFtpConnection m_connection;
        QString m_operation;
    };
    // "<verb> <what> <to/from/on> <host>" for Use.
    QString Operation(const char *pattern, const QString &what) const;
    // Makes path (the root's empty path is "/") the connection's current folder.
    bool ChangeDirTo(QString path);

private:
    IFSFtpConnection m_connection;
    TFSFileBase *m_item;
    TFSFtpPermissions m_permissions;
    bool m_hasUnixAttributes = false;
    QByteArray m_owner;
    QByteArray m_group;
    char m_typeChar;
};

class TFSActionFtpPermission : public TFSAction
{
public:
    TFSActionFtpPermission(TFSFtpFileBase *fileBase, const IFSBaseItem &item,
                           const TFSFtpPermissions &permissions);
    TFSFtpPermissions GetPermissions() const { return m_permissions; }
    TFSFtpFileBase *GetFtpFileBase() const { return m_fileBase; }
    QString GetCaption() const override;

protected:
    bool DoExecute() override;

private:
    TFSFtpFileBase *m_fileBase;
    TFSFtpPermissions m_permissions;
};
