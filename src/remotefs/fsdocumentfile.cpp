#include "remotefs/fsdocumentfile.h"

#include "base/ftpurl.h"
#include "base/programfolders.h"
#include "platform/addresstext.h"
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
#include "remotefs/fssecretstore.h"
#include "remotefs/fsuserprompt.h"
#include "remotefs/remotefslogging.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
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

// The failure a file that cannot be served answers with, later, as a load's would come.
void failLater(QObject *context, const IDocumentFile::Handler &done, const QString &error)
{
    QTimer::singleShot(0, context, [done, error] { done({false, error, {}}); });
}

// A named user's password login: the user has a password to give. Anonymous logins and
// key logins (whose passphrase the key store asks for) have none.
bool needsPassword(const TFSFtpSettings &s)
{
    if (s.ConnectionType == TFSFtpSettings::ctSftpKey || s.UserName.isEmpty())
        return false;
    return s.UserName.compare(QLatin1String("anonymous"), Qt::CaseInsensitive) != 0 &&
           s.UserName.compare(QLatin1String("ftp"), Qt::CaseInsensitive) != 0;
}

// Logins whose password the user declined while a batch of files opens (the last
// session's): asked once for the batch, not once for each of its files.
QSet<QString> &declinedLogins()
{
    static QSet<QString> logins;
    return logins;
}

void noteDeclined(const QString &key)
{
    if (declinedLogins().isEmpty())
        QTimer::singleShot(0, QCoreApplication::instance(), [] { declinedLogins().clear(); });
    declinedLogins().insert(key);
}

struct TLoginCompletion
{
    QString newSecret; // to keep once a load with it has worked
    QString refusal;   // the user gave no password
};

// Gives a document's login the password nothing else knew: the keyring's entry of the
// login, else the user's answer.
TLoginCompletion completeLogin(const QString &name, TFSFtpSettings &settings)
{
    TLoginCompletion result;
    TFtpAccountData given;
    QString path;
    if (ParseFtpUrl(name, given, path) && !given.Password.isEmpty()) {
        result.newSecret = given.Password;
        return result;
    }
    if (!settings.Password.isEmpty() || !needsPassword(settings))
        return result;
    const QString key = TFSSecretStore::KeyOf(settings);
    const QString login = settings.UserName + QLatin1Char('@') + settings.Host;
    const QString refusal = QStringLiteral("no password was given for %1").arg(login);
    // Looked at before the keyring, whose answer is waited for in an event loop.
    if (declinedLogins().contains(key)) {
        result.refusal = refusal;
        return result;
    }
    // An entry that stayed locked once is not asked for again: the user is.
    const bool keyring = TFSSecretStore::Available();
    if (keyring && !TFSSecretStore::Unreadable(key)) {
        QString kept;
        if (TFSSecretStore::Read(key, kept) && !kept.isEmpty()) {
            settings.Password = kept;
            return result;
        }
    }
    // Nobody to ask (a tool without windows): the login goes as before.
    if (!HasFSUserPrompt())
        return result;
    const TFSPasswordQuestion question{login, WithoutPasswords(name), keyring};
    QString typed;
    if (!AskFSPassword(question, typed)) {
        noteDeclined(key);
        result.refusal = refusal;
        return result;
    }
    settings.Password = typed;
    result.newSecret = typed;
    return result;
}
} // namespace

TFSDocumentFile::TFSDocumentFile(IFSFileItem item)
    : m_item(std::move(item))
{
}

TDocumentFilePtr TFSDocumentFile::ForRemoteName(const QString &name, bool opening)
{
    return ForRemoteNameIn(name, SettingsFolder, opening);
}

TDocumentFilePtr TFSDocumentFile::ForRemoteNameIn(const QString &name,
                                                  const QString &settingsFolder, bool opening)
{
    TFSFtpSettings settings;
    QString path;
    if (!RemoteNameSettings(name, settingsFolder, settings, path))
        return nullptr;
    const TLoginCompletion login = opening ? completeLogin(name, settings) : TLoginCompletion();
    IFSFileItem item = TFSFtpFileItem::GetItem(settings, path);
    if (!item)
        return nullptr;
    auto file = std::make_shared<TFSDocumentFile>(item);
    file->m_newSecret = login.newSecret;
    file->m_secretKey = TFSSecretStore::KeyOf(settings);
    file->m_refusal = login.refusal;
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
    if (!m_refusal.isEmpty()) {
        failLater(context, done, m_refusal);
        return;
    }
    if (!m_newSecret.isEmpty()) {
        // The login worked once the file is read: its password is kept where the next
        // start finds it, and never in a file of ours.
        done = [key = m_secretKey, secret = std::exchange(m_newSecret, {}),
                done = std::move(done)](const TDocumentFileResult &result) {
            done(result);
            if (result.done && TFSSecretStore::Available())
                TFSSecretStore::Write(key, secret);
        };
    }
    m_work = m_item->LoadStream(deliverTo(context, std::move(done)));
}

void TFSDocumentFile::Save(const QByteArray &data, QObject *context, Handler done)
{
    if (!m_refusal.isEmpty()) {
        failLater(context, done, m_refusal);
        return;
    }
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
