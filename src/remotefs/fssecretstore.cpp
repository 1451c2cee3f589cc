/*
 * Keeps account passwords and key passphrases in the desktop's keyring, under entry names that
 * KeyOf builds from the account. Reads, writes and removals go through runJob, which hands them to
 * a loaded module with a time limit. What was learned on the way (whether a service answers, the
 * secrets last seen, the entries noted as unreadable) sits in one process-wide state behind a
 * mutex. That mutex is released before a job starts, so a slow keyring does not hold up threads
 * that need just the state.
 */
#include "remotefs/fssecretstore.h"

#include "platform/programmodule.h"
#include "remotefs/keyringapi.h"
#include "remotefs/remotefslogging.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <optional>

const QString TFSSecretStore::MarkerAttribute = QStringLiteral("passwordStore");
const QString TFSSecretStore::MarkerValue = QStringLiteral("keyring");

namespace {

const QString kService = QStringLiteral("Velmora");
// A locked keyring may ask the user to unlock it; that answer is worth waiting for,
// a service that does not answer at all is not.
constexpr int kProbeTimeoutMs = 3000;
constexpr int kJobTimeoutMs = 15000;

struct SecretState
{
    // Accounts may be read on workers too (addresses resolved in the background).
    QMutex mutex;
    // Empty until the first probe. A negative answer is kept as well, so a missing service does
    // not cost the probe's wait each time.
    std::optional<bool> available;
    // What this process last wrote or read per entry: a workspace saved again and again
    // does not write the same passwords into the keyring each time.
    QHash<QString, QString> known;
    // Filled by NoteUnreadable; a Write whose job succeeds takes the entry out.
    QHash<QString, QString> unreadable; // the reason by entry
};

SecretState &state()
{
    static SecretState s;
    return s;
}

// Takes the mutex itself, and QMutex is not recursive by default: a caller that already holds it
// would deadlock.
void remember(const QString &key, const QString &secret)
{
    QMutexLocker lock(&state().mutex);
    state().known.insert(key, secret);
}

// Runs one job of the keyring's module, loaded with the first one.
bool runJob(IKeyringApi::TJob job, const QString &key, QString &secret, int timeoutMs,
            QString *error)
{
    // Without an application object there is no event loop to wait in (a command-line
    // tool reading the files): no service, and the files keep their own fields.
    if (!QCoreApplication::instance()) {
        if (error)
            *error = QStringLiteral("No application to wait for the secret service in");
        return false;
    }
    static const ProgramModule::TLoaded<IKeyringApi> keyring("keyring",
                                                             VELMORA_KEYRING_MODULE_ENTRY);
    const IKeyringApi *api = keyring.Get(error);
    // secret goes both ways: a write job takes its text from it, a read job leaves its result
    // there.
    return api && api->Run(job, kService, key, secret, timeoutMs, error);
}

} // namespace

bool TFSSecretStore::Available(bool fresh)
{
    {
        QMutexLocker lock(&state().mutex);
        if (state().available && !fresh)
            return *state().available;
    }
    QString error;
    QString secret;
    // The entry name is just a probe; what counts is whether the service replies within the
    // shorter limit.
    const bool read = runJob(IKeyringApi::TJob::Read, QStringLiteral("velmora-probe"), secret,
                             kProbeTimeoutMs, &error);
    // A missing entry is an answer too.
    const bool available = read || error == QLatin1String("not found");
    if (!available)
        qCInfo(lcRemoteFs) << "No secret service:" << error;
    QMutexLocker lock(&state().mutex);
    state().available = available;
    return available;
}

bool TFSSecretStore::Write(const QString &key, const QString &secret, QString *error)
{
    {
        QMutexLocker lock(&state().mutex);
        // A secret equal to the remembered one is reported as written without asking the keyring.
        const auto known = state().known.constFind(key);
        if (known != state().known.constEnd() && *known == secret)
            return true;
    }
    QString reason;
    // runJob needs a string it may change, and secret is const.
    QString data = secret;
    const bool ok = runJob(IKeyringApi::TJob::Write, key, data, kJobTimeoutMs, &reason);
    if (ok) {
        remember(key, secret);
        QMutexLocker lock(&state().mutex);
        state().unreadable.remove(key);
    }
    if (!ok) {
        qCWarning(lcRemoteFs) << "The keyring refused a password:" << reason;
        if (error)
            *error = reason;
    }
    return ok;
}

// True with an empty secret means that the keyring holds no such entry; false means that it could
// not be asked or failed. The remembered secrets are not consulted: each call runs a job.
bool TFSSecretStore::Read(const QString &key, QString &secret, QString *error)
{
    secret.clear();
    QString reason;
    QString text;
    if (runJob(IKeyringApi::TJob::Read, key, text, kJobTimeoutMs, &reason)) {
        secret = text;
        remember(key, secret);
        return true;
    }
    if (reason == QLatin1String("not found"))
        return true;
    qCWarning(lcRemoteFs) << "A password could not be read from the keyring:" << reason;
    if (error)
        *error = reason;
    return false;
}

// Stricter than Read: for an entry that is expected to exist, an empty result is a failure too.
// error must not be null here, as it is written without a check.
bool TFSSecretStore::ReadMarked(const QString &key, QString &secret, QString *error)
{
    secret.clear();
    // Uses the remembered probe result, so after a failed probe this keeps failing at once until
    // Available is called with fresh set.
    if (!Available()) {
        *error = QStringLiteral("no keyring service answers");
        return false;
    }
    if (!Read(key, secret, error))
        return false;
    if (!secret.isEmpty())
        return true;
    *error = QStringLiteral("it gave no password: it stayed locked, or the password was "
                            "removed from it");
    return false;
}

bool TFSSecretStore::Remove(const QString &key)
{
    QString reason;
    {
        QMutexLocker lock(&state().mutex);
        // Forgotten before the job runs, else a later Write of the same password would be skipped
        // as already stored.
        state().known.remove(key);
    }
    QString none;
    return runJob(IKeyringApi::TJob::Remove, key, none, kJobTimeoutMs, &reason) ||
           reason == QLatin1String("not found");
}

void TFSSecretStore::NoteUnreadable(const QString &key, const QString &reason)
{
    QMutexLocker lock(&state().mutex);
    state().unreadable.insert(key, reason);
}

bool TFSSecretStore::Unreadable(const QString &key)
{
    QMutexLocker lock(&state().mutex);
    // Tests for the entry, not its text: one noted with an empty reason still counts as
    // unreadable.
    return state().unreadable.contains(key);
}

QString TFSSecretStore::UnreadableReason(const QString &key)
{
    QMutexLocker lock(&state().mutex);
    return state().unreadable.value(key);
}

QString TFSSecretStore::UnreadableText(const TFSFtpSettings &settings)
{
    const bool passphrase = settings.ConnectionType == TFSFtpSettings::ctSftpKey;
    const QString reason = UnreadableReason(KeyOf(settings));
    // The four texts are filled in by one arg call, so a "%1" inside a user name or reason is not
    // replaced in turn. A reason "locked" gives "could not be read (locked)."; an empty one leaves
    // out the brackets.
    return QStringLiteral("the %1 of %2@%3 is kept in the desktop's keyring, which could not "
                          "be read%4. Connect again and unlock the keyring when it asks, or "
                          "enter the %1 in the FTP Manager")
        .arg(passphrase ? QStringLiteral("key passphrase") : QStringLiteral("password"),
             settings.UserName, settings.Host,
             reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason));
}

QString TFSSecretStore::KeyOf(const TFSFtpSettings &s)
{
    return KeyOf(s.ConnectionType, s.UserName, s.Host, s.Port, s.PrivateKey);
}

// Stored entries are found again by this exact text, so a change of its format would lose sight of
// the passwords already kept.
QString TFSSecretStore::KeyOf(int connectionType, const QString &userName, const QString &host,
                              int port, const QString &privateKey)
{
    // User, host and port are left out, so accounts with the same PrivateKey share one passphrase
    // entry.
    if (connectionType == TFSFtpSettings::ctSftpKey)
        return QStringLiteral("sshkey:") + privateKey;
    const bool sftp = connectionType == TFSFtpSettings::ctSftpPassword;
    const int shown = port ? port : (sftp ? 22 : 21);
    return QStringLiteral("%1://%2@%3:%4")
        .arg(sftp ? QStringLiteral("sftp") : QStringLiteral("ftp"), userName, host)
        .arg(shown);
}
