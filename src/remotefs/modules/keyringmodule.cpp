// The secret store's module: QtKeychain, loaded with the first password read or
// kept (remotefs/fssecretstore.cpp).
#include "remotefs/keyringapi.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace {
// Turns QtKeychain's asynchronous jobs into one waiting call. It has no fields, so a single
// instance serves all callers.
class TKeyringApi final : public IKeyringApi
{
public:
    bool Run(TJob kind, const QString &service, const QString &key, QString &secret, int timeoutMs,
             QString *error) const override
    {
        QKeychain::Job *job = nullptr;
        if (kind == TJob::Read) {
            job = new QKeychain::ReadPasswordJob(service);
        } else if (kind == TJob::Write) {
            auto *write = new QKeychain::WritePasswordJob(service);
            write->setTextData(secret);
            job = write;
        } else {
            job = new QKeychain::DeletePasswordJob(service);
        }
        job->setKey(key);
        // Without a usable service the job then fails instead of keeping the secret in plain text.
        job->setInsecureFallback(false);
        // The job deletes itself either way.
        job->setAutoDelete(true);
        // Becomes null when the job deletes itself, so the time-out path knows whether there is
        // still a job to disconnect.
        QPointer<QKeychain::Job> guard(job);
        QEventLoop loop;
        bool finished = false;
        QKeychain::Error code = QKeychain::NoError;
        QString text;
        QString read;
        // Runs inside loop.exec, while the captured locals exist. The results are copied out here
        // because the job does not outlive its answer for long.
        QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *j) {
            finished = true;
            code = j->error();
            text = j->errorString();
            if (kind == TJob::Read)
                read = static_cast<QKeychain::ReadPasswordJob *>(j)->textData();
            loop.quit();
        });
        // Bound to the loop: when the answer comes first, the pending timer does nothing after
        // this call has returned.
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        job->start();
        // Clicks and keys are held back meanwhile, so the user cannot start another action in the
        // middle of this call.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!finished) {
            // Nobody waits any more: the late answer must not reach this frame.
            if (guard)
                QObject::disconnect(guard, &QKeychain::Job::finished, nullptr, nullptr);
            if (error)
                *error = QStringLiteral("The secret service did not answer");
            return false;
        }
        if (code == QKeychain::NoError) {
            // The caller's secret changes on a successful read only.
            if (kind == TJob::Read)
                secret = read;
            return true;
        }
        if (error)
            *error = code == QKeychain::EntryNotFound ? QStringLiteral("not found") : text;
        return false;
    }
};
} // namespace

// The name is exported unmangled so that it can be looked up as VELMORA_KEYRING_MODULE_ENTRY. The
// object stays the module's; callers do not delete it.
extern "C" Q_DECL_EXPORT IKeyringApi *VelmoraKeyringModule()
{
    static TKeyringApi api;
    return &api;
}
