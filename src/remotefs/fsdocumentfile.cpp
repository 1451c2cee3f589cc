#include "remotefs/fsdocumentfile.h"

#include "base/ftpurl.h"
#include "base/programfolders.h"
#include "remotefs/fsaction.h"
#include "remotefs/fsactionkinds.h"
#include "remotefs/fsdirectoryitem.h"
#include "remotefs/fserror.h"
#include "remotefs/fsfileitem.h"
#include "remotefs/fsftpaccountsfilesource.h"
#include "remotefs/fsftpdirectoryitem.h"
#include "remotefs/fsftpfilebase.h"
#include "remotefs/fsftpfileitem.h"
#include "remotefs/fsftpsettings.h"
#include "remotefs/fsremoteconnection.h"
#include "remotefs/remotefslogging.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace {
const TFSFtpFileBase *remotePart(const IFSFileItem &item)
{
    return dynamic_cast<const TFSFtpFileBase *>(item.get());
}

// The action's end, handed to the document later on the main thread (an inline
// action ends inside the call that started it).
TFSActionHandler deliverTo(QObject *context, IDocumentFile::Handler done)
{
    QPointer<QObject> guard(context);
    return TFSActionHandler([guard, done = std::move(done)](const IFSAction &action) {
        TDocumentFileResult result;
        result.done = action->GetState() == TFSAction::asDone;
        if (!result.done)
            result.error = action->GetErrorMessage();
        else if (auto load = std::dynamic_pointer_cast<TFSActionLoadStream>(action))
            result.data = load->GetStream();
        if (!guard)
            return;
        QTimer::singleShot(0, guard.data(), [guard, done, result] {
            if (guard)
                done(result);
        });
    });
}
} // namespace

TFSDocumentFile::TFSDocumentFile(IFSFileItem item)
    : m_item(std::move(item))
{
}

TDocumentFilePtr TFSDocumentFile::ForRemoteName(const QString &name)
{
    return ForRemoteNameIn(name, SettingsFolder);
}

TDocumentFilePtr TFSDocumentFile::ForRemoteNameIn(const QString &name,
                                                  const QString &settingsFolder)
{
    TFSFtpSettings settings;
    QString path;
    if (!RemoteNameSettings(name, settingsFolder, settings, path))
        return nullptr;
    IFSFileItem item = TFSFtpFileItem::GetItem(settings, path);
    if (!item)
        return nullptr;
    auto file = std::make_shared<TFSDocumentFile>(item);
    QString trimmed = name;
    while (trimmed.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    if (trimmed.endsWith(path))
        file->m_addressPrefix = trimmed.left(trimmed.size() - path.size());
    return file;
}

bool TFSDocumentFile::RemoteNameSettings(const QString &name, const QString &settingsFolder,
                                         TFSFtpSettings &settings, QString &path)
{
    // "sftp://" without a port means SSH's port, so the account lookup and the
    // connection both see 22.
    static const QRegularExpression sftpWithoutPort(
        QStringLiteral("^sftp://((?:[^:@/]+(?::[^@]+)?@)?[^:/@]+)(/.*)$"),
        QRegularExpression::CaseInsensitiveOption);
    const bool sftp = name.startsWith(QLatin1String("sftp://"), Qt::CaseInsensitive);
    QString address = name;
    if (sftp) {
        address = QStringLiteral("sftp://") + name.mid(7);
        const QRegularExpressionMatch m = sftpWithoutPort.match(address);
        if (m.hasMatch())
            address = QStringLiteral("sftp://%1:22%2").arg(m.captured(1), m.captured(2));
    }

    // An address without a password takes the account's from the accounts file
    // or from a connection that is open.
    TFtpAccountsFileSource accountsFile(settingsFolder);
    TOpenConnectionsSource openConnections;
    TFtpAccountData account;
    bool parsed = false;
    try {
        QList<IFtpAccountSource *> sources{&openConnections};
        if (!settingsFolder.isEmpty())
            sources.prepend(&accountsFile);
        parsed = ParseFtpUrl(address, account, path, sources);
    } catch (const EFSError &e) {
        // A damaged accounts file: the other sources may still know the account.
        qCWarning(lcRemoteFs) << "The accounts file was passed over:" << e.Message();
        account = TFtpAccountData();
        parsed = ParseFtpUrl(address, account, path, {&openConnections});
    }
    if (!parsed)
        return false;
    settings = ToFtpSettings(account);
    if (accountsFile.Matched())
        settings.Tls = accountsFile.MatchedTls();
    else if (openConnections.Matched())
        settings.Tls = openConnections.MatchedTls();
    // The scheme says SSH: never plain FTP, whatever account shares the port.
    if (sftp && settings.ConnectionType == TFSFtpSettings::ctFtp) {
        settings.ConnectionType = TFSFtpSettings::ctSftpPassword;
        settings.Tls = false;
    }
    return true;
}

QString TFSDocumentFile::Path() const
{
    return m_item->GetPath();
}

QString TFSDocumentFile::Name() const
{
    return m_item->GetName();
}

QString TFSDocumentFile::ParentPath() const
{
    QString parent = m_item->GetParentPath();
    if (!parent.endsWith(QLatin1Char('/')))
        parent += QLatin1Char('/');
    return parent;
}

bool TFSDocumentFile::IsLocal() const
{
    return !remotePart(m_item);
}

QString TFSDocumentFile::UserName() const
{
    const TFSFtpFileBase *remote = remotePart(m_item);
    return remote ? remote->GetConnection()->GetUserName() : QString();
}

QString TFSDocumentFile::Host() const
{
    const TFSFtpFileBase *remote = remotePart(m_item);
    return remote ? remote->GetConnection()->GetHost() : QString();
}

int TFSDocumentFile::Port() const
{
    const TFSFtpFileBase *remote = remotePart(m_item);
    return remote ? remote->GetConnection()->GetPort() : 0;
}

void TFSDocumentFile::Load(QObject *context, Handler done)
{
    m_work = m_item->LoadStream(deliverTo(context, std::move(done)));
}

void TFSDocumentFile::Save(const QByteArray &data, QObject *context, Handler done)
{
    m_work = m_item->SaveStream(data, deliverTo(context, std::move(done)));
}

bool TFSDocumentFile::CanCancel() const
{
    return remotePart(m_item) != nullptr;
}

void TFSDocumentFile::Cancel()
{
    // Removing the action ends a wait on the server at once; the end then comes back as
    // a failure, and a save never renames its temporary over the file.
    if (const IFSAction work = m_work.lock())
        work->Remove();
}

void TFSDocumentFile::Rename(const QString &newName, QObject *context, Handler done)
{
    m_item->Rename(newName, deliverTo(context, std::move(done)));
}

void TFSDocumentFile::ReloadParent()
{
    // A folder nobody has listed yet has no view to refresh.
    IFSDirectoryItem parent = m_item->GetParent();
    if (parent && parent->GetLoadState() == lsLoaded)
        parent->Reload();
}

namespace {
// One listing of a remote folder and its subfolders: every folder reloads as
// an action of its own; the listing ends when the last has come back.
struct TFolderWalk : std::enable_shared_from_this<TFolderWalk>
{
    QString prefix;
    bool includeSubDir = false;
    QPointer<QObject> context;
    IDocumentFile::ListHandler done;
    int pending = 0;
    TDocumentFolderListing result;

    static bool isVcsFolder(const QString &name)
    {
        for (const char *vcs : {"CVS", ".svn", ".git", ".hg"})
            if (name.compare(QLatin1String(vcs), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    void list(const IFSDirectoryItem &folder, bool root)
    {
        ++pending;
        auto self = shared_from_this();
        folder->Reload(TFSActionHandler([self, folder, root](const IFSAction &action) {
            const bool ok = action->GetState() == TFSAction::asDone;
            const QString error = action->GetErrorMessage();
            // The children are read on the main thread, where the reload merged them.
            QTimer::singleShot(0, QCoreApplication::instance(), [self, folder, root, ok, error] {
                self->listed(folder, root, ok, error);
            });
        }));
    }

    void listed(const IFSDirectoryItem &folder, bool root, bool ok, const QString &error)
    {
        if (!ok) {
            // The folder asked for must be there; a subfolder that fails is left out.
            if (root)
                result.error =
                    error.isEmpty() ? QStringLiteral("The folder cannot be listed.") : error;
        } else {
            for (const IFSBaseItem &child : folder->GetChildren()) {
                const auto remote = FtpFileBaseOf(child);
                // Symbolic links are not followed, neither to files nor to folders.
                if (remote && remote->GetTypeChar() == 'l')
                    continue;
                if (auto sub = std::dynamic_pointer_cast<TFSDirectoryItem>(child)) {
                    if (includeSubDir && !sub->IsLinkLoop() && !isVcsFolder(sub->GetName()))
                        list(sub, false);
                } else if (auto file = std::dynamic_pointer_cast<TFSFileItem>(child)) {
                    result.names << prefix + file->GetPath();
                }
            }
        }
        if (--pending > 0)
            return;
        result.done = result.error.isEmpty();
        if (!result.done)
            result.names.clear();
        result.names.sort();
        if (context)
            done(result);
    }
};
} // namespace

void TFSDocumentFile::ListFolder(bool includeSubDir, QObject *context, ListHandler done)
{
    const TFSFtpFileBase *remote = remotePart(m_item);
    if (!remote) {
        IDocumentFile::ListFolder(includeSubDir, context, std::move(done));
        return;
    }
    QString path = m_item->GetPath();
    // The account root is the empty path.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    IFSDirectoryItem folder = TFSFtpDirectoryItem::GetItemOn(remote->GetConnection(), path);
    auto walk = std::make_shared<TFolderWalk>();
    walk->prefix = m_addressPrefix;
    if (walk->prefix.isEmpty()) {
        const auto connection = remote->GetConnection();
        walk->prefix = QStringLiteral("ftp://%1@%2:%3")
                           .arg(connection->GetUserName(), connection->GetHost())
                           .arg(connection->GetPort());
    }
    walk->includeSubDir = includeSubDir;
    walk->context = context;
    walk->done = std::move(done);
    walk->list(folder, true);
}
