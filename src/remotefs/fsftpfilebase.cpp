/*
 * Holds what remote files and folders have in common: Unix attributes, conversions between
 * permission forms, and the wrapper that runs requests on a connection. An operation makes a Use,
 * which ties the connection's progress and log to the action, and calls Run; Run has Attempt
 * connect and send the request, and tries once more when the session was lost. Permission changes
 * go the same way: SetPermissions starts an action, whose DoExecute sends the mode and then
 * updates the item in the main thread.
 */
#include "remotefs/fsftpfilebase.h"

#include "remotefs/fsactionexecutor.h"
#include "remotefs/fserror.h"
#include "remotefs/fsfilebase.h"
#include "remotefs/fsremotepaths.h"
#include "remotefs/fssecretstore.h"

TFSFtpFileBase::TFSFtpFileBase(const IFSFtpConnection &connection, TFSFileBase *item, char typeChar)
    : m_connection(connection)
    , m_item(item)
    , m_typeChar(typeChar)
{
}

IFSActionFtpPermission TFSFtpFileBase::SetPermissions(const TFSFtpPermissions &permissions,
                                                      const TFSActionHandler &handler)
{
    // Needs an item already held by a shared pointer, so this cannot be called while the item is
    // being constructed.
    IFSBaseItem item = m_item->shared_from_this();
    auto action = std::make_shared<TFSActionFtpPermission>(this, item, permissions);
    item->RunAction(action, rmDefault, handler);
    return action;
}

IFSActionFtpPermission TFSFtpFileBase::SetMode(int mode, const TFSActionHandler &handler)
{
    return SetPermissions(ModeToPermissions(mode), handler);
}

void TFSFtpFileBase::SetUnixAttributes(bool has, char typeChar, const QByteArray &owner,
                                       const QByteArray &group,
                                       const TFSFtpPermissions &permissions)
{
    // Without attributes just the flag drops: the type, owner, group and permissions from an
    // earlier call stay.
    m_hasUnixAttributes = has;
    if (!has)
        return;
    m_typeChar = typeChar;
    m_owner = owner;
    m_group = group;
    m_permissions = permissions;
}

void TFSFtpFileBase::SetPermissionsValue(const TFSFtpPermissions &permissions)
{
    m_permissions = permissions;
    m_hasUnixAttributes = true;
}

QString TFSFtpFileBase::RemoteAttributesText() const
{
    QString text;
    if (m_hasUnixAttributes) {
        QByteArray p = PermissionsToText(m_permissions);
        // PermissionsToText leaves position 0 as '-'; with the type put in, a folder of mode 755
        // reads "drwxr-xr-x".
        p[0] = m_typeChar;
        text = QString::fromLatin1(p);
    }
    if (!m_owner.isEmpty() && !m_group.isEmpty())
        text = QStringLiteral("%1 (%2 %3)")
                   .arg(text, QString::fromUtf8(m_owner), QString::fromUtf8(m_group));
    return text;
}

QString TFSFtpFileBase::RemoteDisplayPath() const
{
    return ConnectionToUrl(m_connection) + m_item->GetPath();
}

bool TFSFtpFileBase::ChangeDirTo(QString path)
{
    // The root's empty path becomes "/". A folder that is already current needs no request.
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    if (m_connection->GetCurrentDir() == path)
        return true;
    return m_connection->ChangeDir(path);
}

QString TFSFtpFileBase::Operation(const char *pattern, const QString &what) const
{
    // Both values go in with one arg call, so a "%2" inside a file name is not taken for a
    // placeholder.
    return QString::fromLatin1(pattern).arg(what, m_connection->GetHost());
}

TFSFtpFileBase::Use::Use(TFSFtpFileBase &base, TFSAction &action, const QString &operation)
    : m_connection(base.m_connection)
    , m_operation(operation)
{
    // The callbacks hold a reference to the action, so the Use must end before the action does;
    // its destructor takes them off the connection. The count is an increment, added to the
    // position so far.
    m_connection->SetOnProgress([&action](qint64 count) {
        action.SetProgressPosition(action.GetProgressPosition() + count);
    });
    m_connection->SetOnLog([&action](const QString &text) { action.SetStatusText(text); });
}

TFSFtpFileBase::Use::~Use()
{
    m_connection->SetOnProgress({});
    m_connection->SetOnLog({});
}

bool TFSFtpFileBase::Use::Attempt(const std::function<bool()> &op)
{
    // A login whose secret the keyring kept back would only be refused by the server,
    // or worse, tried without it: the user hears why instead.
    const TFSFtpSettings settings = m_connection->GetSettings();
    // An empty password alone is no error; it stops the login when the store also reports the
    // secret as unreadable.
    if (settings.Password.isEmpty() && TFSSecretStore::Unreadable(TFSSecretStore::KeyOf(settings)))
        throw EFSError(TFSSecretStore::UnreadableText(settings), QStringLiteral("EFSError"),
                       TFSFailure::Other);
    bool connected = false;
    try {
        connected = m_connection->Connect();
    } catch (const EFSError &e) {
        // The mark stays until a later Connect succeeds in this method; other failures leave it as
        // it was.
        if (e.Kind() == TFSFailure::LoginRefused)
            m_connection->SetLoginRefused(true);
        throw;
    }
    if (!connected)
        throw EFSError(QStringLiteral("Cannot connect to FTP!"), QStringLiteral("EFSError"),
                       TFSFailure::CannotConnect);
    m_connection->SetLoginRefused(false);
    m_connection->RemoveLeftovers();
    return op();
}

// Runs op and turns an EFSError into one text that names the operation, keeping its class name and
// kind for the caller. Only a lost session earns a second attempt, so op may run twice; a plain
// false from op is returned without a retry.
bool TFSFtpFileBase::Use::Run(const std::function<bool()> &op)
{
    auto fail = [this](const EFSError &e) {
        throw EFSError(QStringLiteral("%1 failed: %2").arg(m_operation, FailureReason(e)),
                       e.ClassName(), e.Kind());
    };
    try {
        return Attempt(op);
    } catch (const EFSError &first) {
        // A wait the user cut short ends the operation, whatever the cut did to the session.
        if (TFSActionExecutor::IsCurrentActionCancelled())
            fail(EFSError(QStringLiteral("Cancelled"), first.ClassName(), TFSFailure::Cancelled));
        if (first.Kind() != TFSFailure::ConnectionLost)
            fail(first);
        m_connection->Reset();
        try {
            return Attempt(op);
        } catch (const EFSError &second) {
            // A server that is still away: the lost session is what the user should hear of.
            if (second.Kind() == TFSFailure::CannotConnect ||
                second.Kind() == TFSFailure::ConnectionLost)
                fail(first);
            fail(second);
        }
    }
    return false;
}

bool TFSFtpFileBase::DoChangePermissions(TFSActionFtpPermission &action)
{
    Use use(*this, action, Operation("Changing the permissions of %1 on %2", m_item->GetName()));
    return use.Run([&] {
        // For an entry at the top level the trimmed parent path is empty, and the server has to be
        // given "/" instead.
        return use->ChangeDir(ExcludeTrailingSlash(m_item->GetParentPath()).isEmpty()
                                  ? QStringLiteral("/")
                                  : ExcludeTrailingSlash(m_item->GetParentPath())) &&
               use->ChangeMode(m_item->GetName(), PermissionsToMode(action.GetPermissions()));
    });
}

int TFSFtpFileBase::PermissionsToMode(const TFSFtpPermissions &p)
{
    // Builds a decimal number whose digits read like the octal mode: rwxr-xr-x gives
    // 400+200+100+40+10+4+1 = 755, and the set-user-ID bit makes it 4755.
    return (p.SetUserId ? 4000 : 0) + (p.SetGroupId ? 2000 : 0) + (p.Sticky ? 1000 : 0) +
           (p.OwnerRead ? 400 : 0) + (p.OwnerWrite ? 200 : 0) + (p.OwnerExecute ? 100 : 0) +
           (p.GroupRead ? 40 : 0) + (p.GroupWrite ? 20 : 0) + (p.GroupExecute ? 10 : 0) +
           (p.OthersRead ? 4 : 0) + (p.OthersWrite ? 2 : 0) + (p.OthersExecute ? 1 : 0);
}

TFSFtpPermissions TFSFtpFileBase::ModeToPermissions(int mode)
{
    // Pads on the left and keeps the last four digits: 755 becomes "000755", then "0755", so d
    // holds 0, 7, 5, 5 with the special bits first.
    const QString digits = (QStringLiteral("000") + QString::number(mode)).right(4);
    int d[4];
    for (int i = 0; i < 4; ++i)
        d[i] = digits[i].digitValue();
    auto bit = [](int digit, int b) {
        if (digit > 7)
            return b == 1 && (digit & 1); // 8 and 9 give only their bit 1
        return (digit & b) != 0;
    };
    TFSFtpPermissions p;
    p.SetUserId = bit(d[0], 4);
    p.SetGroupId = bit(d[0], 2);
    p.Sticky = bit(d[0], 1);
    p.OwnerRead = bit(d[1], 4);
    p.OwnerWrite = bit(d[1], 2);
    p.OwnerExecute = bit(d[1], 1);
    p.GroupRead = bit(d[2], 4);
    p.GroupWrite = bit(d[2], 2);
    p.GroupExecute = bit(d[2], 1);
    p.OthersRead = bit(d[3], 4);
    p.OthersWrite = bit(d[3], 2);
    p.OthersExecute = bit(d[3], 1);
    return p;
}

QByteArray TFSFtpFileBase::PermissionsToText(const TFSFtpPermissions &p)
{
    QByteArray t = "----------";
    if (p.OwnerRead)
        t[1] = 'r';
    if (p.OwnerWrite)
        t[2] = 'w';
    // The set-user-ID bit shares the place of the owner's execute bit: 4755 gives "-rwsr-xr-x" and
    // 4644 gives "-rwSr--r--", the capital showing that execute is off.
    t[3] = p.SetUserId ? (p.OwnerExecute ? 's' : 'S') : (p.OwnerExecute ? 'x' : '-');
    if (p.GroupRead)
        t[4] = 'r';
    if (p.GroupWrite)
        t[5] = 'w';
    t[6] = p.SetGroupId ? (p.GroupExecute ? 's' : 'S') : (p.GroupExecute ? 'x' : '-');
    if (p.OthersRead)
        t[7] = 'r';
    if (p.OthersWrite)
        t[8] = 'w';
    t[9] = p.Sticky ? (p.OthersExecute ? 't' : 'T') : (p.OthersExecute ? 'x' : '-');
    return t;
}

TFSFtpPermissions TFSFtpFileBase::TextToPermissions(const QByteArray &t)
{
    TFSFtpPermissions p;
    // A text of another length gives default permissions, so eleven characters with a trailing '+'
    // are not read at all.
    if (t.size() != 10)
        return p;
    p.SetUserId = t[3] == 'S' || t[3] == 's';
    p.SetGroupId = t[6] == 'S' || t[6] == 's';
    p.Sticky = t[9] == 'T' || t[9] == 't';
    p.OwnerRead = t[1] == 'r';
    p.OwnerWrite = t[2] == 'w';
    p.OwnerExecute = t[3] == 's' || t[3] == 'x';
    p.GroupRead = t[4] == 'r';
    p.GroupWrite = t[5] == 'w';
    p.GroupExecute = t[6] == 's' || t[6] == 'x';
    p.OthersRead = t[7] == 'r';
    p.OthersWrite = t[8] == 'w';
    p.OthersExecute = t[9] == 't' || t[9] == 'x';
    return p;
}

TFSActionFtpPermission::TFSActionFtpPermission(TFSFtpFileBase *fileBase, const IFSBaseItem &item,
                                               const TFSFtpPermissions &permissions)
    : TFSAction(item)
    , m_fileBase(fileBase)
    , m_permissions(permissions)
{
}

QString TFSActionFtpPermission::GetCaption() const
{
    // Three is the least width: mode 4 shows as "004", while 4755 keeps its four digits.
    return QStringLiteral("Set permission %1 to \"%2\"")
        .arg(TFSFtpFileBase::PermissionsToMode(m_permissions), 3, 10, QLatin1Char('0'))
        .arg(GetItem()->GetName());
}

bool TFSActionFtpPermission::DoExecute()
{
    if (!m_fileBase->DoChangePermissions(*this))
        return false;
    // Comes after the server has accepted the change, so a failed one leaves the item showing its
    // old permissions.
    RunInMainThread([this] { m_fileBase->SetPermissionsValue(m_permissions); });
    return true;
}
