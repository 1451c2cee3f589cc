/*
 * Asks PHP programs what they are by running them with -v and -m, and remembers the answers by
 * resolved path. The public calls resolve the program, stamp its file and look up its entry under
 * g_lock; they differ in what they do when no answer is there: return nothing, guess, wait or
 * queue a callback. The Asking flag keeps a path to one ask at a time, and finishAsk publishes the
 * result to threads that wait and to queued callbacks. The lock is not held while a child program
 * runs.
 */
#include "debugger/phpprobe.h"

#include "base/mainthreadcall.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <atomic>
#include <memory>

namespace {
// The program file as it is now: an answer is good while this stays the same.
struct TStamp
{
    // The canonical path, so a symbolic link that is pointed at another program counts as a
    // change.
    QString Target;
    QDateTime Modified;
    qint64 Size = -1;
    bool operator==(const TStamp &o) const
    {
        return Target == o.Target && Modified == o.Modified && Size == o.Size;
    }
};

struct TEntry
{
    TStamp Stamp;
    // Belongs to Stamp; empty until an ask has ended without being aborted.
    std::optional<TPhpProbeResult> Result;
    bool Asking = false;
    QList<std::function<void(const TPhpProbeResult &)>> Waiters;
};

QMutex g_lock;
QWaitCondition g_answered;
QHash<QString, TEntry> g_entries;
// Stays set after AbortAll until a call that needs a new ask clears it.
std::atomic<bool> g_abort{false};
std::atomic<int> g_asks{0};
std::atomic<int> g_mainWaits{0};

QThreadPool &pool()
{
    // A pool of its own, so AbortAll waits for these asks and not for unrelated work.
    static QThreadPool workers;
    return workers;
}

QString resolve(const QString &program)
{
    const QString name = TPhpCommandBuilder::Program(program);
    if (!name.contains(QLatin1Char('/'))) {
        // A bare name is looked up on the search path. One that is not found stays as it is and
        // still serves as a key, so its failure is remembered too.
        const QString found = QStandardPaths::findExecutable(name);
        return found.isEmpty() ? name : found;
    }
    return QFileInfo(name).absoluteFilePath();
}

TStamp stampOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {info.canonicalFilePath(), info.lastModified(), info.size()};
}

TPhpProbeResult guess(const QString &path)
{
    TPhpProbeResult r;
    // Only the file name counts: "/usr/bin/php-cgi" gives Cgi, "/opt/cgi/php" gives Cli.
    r.Sapi =
        QFileInfo(path).fileName().contains(QLatin1String("cgi")) ? TPhpSapi::Cgi : TPhpSapi::Cli;
    return r;
}

// Runs program with one argument and returns its standard output; false when it
// did not start, did not end in time or the ask was aborted.
bool ask(const QString &program, const QString &argument, QByteArray *out)
{
    QProcess php;
    php.setStandardInputFile(QProcess::nullDevice());
    php.start(program, {argument});
    if (!php.waitForStarted(5000))
        return false;
    QDeadlineTimer deadline(TPhpProbes::AskTimeoutMs);
    // Waits in steps of 100 ms so that an abort is noticed soon. waitForFinished also returns
    // false for a process that has already ended, hence the state check.
    while (!php.waitForFinished(100)) {
        if (php.state() == QProcess::NotRunning)
            break;
        if (g_abort || deadline.hasExpired()) {
            php.kill();
            php.waitForFinished(1000);
            return false;
        }
    }
    *out = php.readAllStandardOutput();
    return php.exitStatus() == QProcess::NormalExit;
}

TPhpProbeResult askProgram(const QString &path)
{
    ++g_asks;
    TPhpProbeResult r = guess(path);
    QByteArray version;
    if (!ask(path, QStringLiteral("-v"), &version))
        return r;
    r.Answered = true;
    // The bracket is left open because php-cgi reports "(cgi-fcgi)". If neither text is found, the
    // guess from the name stays.
    if (version.contains("(cgi"))
        r.Sapi = TPhpSapi::Cgi;
    else if (version.contains("(cli)"))
        r.Sapi = TPhpSapi::Cli;
    QByteArray modules;
    if (ask(path, QStringLiteral("-m"), &modules)) {
        // Only names after this heading count, as the list of ordinary modules comes before it. If
        // -m fails, XdebugLoaded stays false although Answered is true.
        const qsizetype zend = modules.indexOf("[Zend Modules]");
        r.XdebugLoaded = zend >= 0 && modules.indexOf("Xdebug", zend) >= 0;
    }
    return r;
}

// The entry for path, made fresh when the file changed. Holds g_lock.
TEntry &entryOf(const QString &path, const TStamp &stamp)
{
    TEntry &e = g_entries[path];
    // An entry being asked is left alone even if the file changed, so callers compare the stamp
    // again before they use Result. The reference holds only while the lock does, since an
    // insertion may move entries.
    if (!(e.Stamp == stamp) && !e.Asking) {
        e.Stamp = stamp;
        e.Result.reset();
    }
    return e;
}

void finishAsk(const QString &path, const TStamp &stamp, const TPhpProbeResult &result)
{
    QList<std::function<void(const TPhpProbeResult &)>> waiters;
    {
        QMutexLocker locker(&g_lock);
        TEntry &e = g_entries[path];
        e.Asking = false;
        // Taken out under the lock but called after it is released, so a callback may use this
        // class without a deadlock.
        waiters.swap(e.Waiters);
        // An aborted ask says nothing about the program.
        if (!g_abort) {
            e.Stamp = stamp;
            e.Result = result;
        }
        // One condition serves all programs, so each waiting thread checks its own entry again.
        g_answered.wakeAll();
    }
    for (const auto &w : waiters)
        w(result);
}

// Starts a worker ask for path unless one runs. Holds g_lock.
void startAsk(const QString &path, TEntry &e)
{
    if (e.Asking)
        return;
    e.Asking = true;
    // Taken before the program runs: if the file is replaced meanwhile, the answer is stored under
    // the old stamp and the next lookup asks again.
    const TStamp stamp = e.Stamp;
    pool().start([path, stamp] { finishAsk(path, stamp, askProgram(path)); });
}

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
} // namespace

std::optional<TPhpProbeResult> TPhpProbes::Cached(const QString &program)
{
    const QString path = resolve(program);
    const TStamp stamp = stampOf(path);
    QMutexLocker locker(&g_lock);
    // A plain find, so that looking does not create an entry.
    const auto it = g_entries.constFind(path);
    if (it == g_entries.constEnd() || !(it->Stamp == stamp))
        return std::nullopt;
    return it->Result;
}

TPhpProbeResult TPhpProbes::Known(const QString &program)
{
    const QString path = resolve(program);
    const TStamp stamp = stampOf(path);
    QMutexLocker locker(&g_lock);
    TEntry &e = entryOf(path, stamp);
    if (e.Result && e.Stamp == stamp)
        return *e.Result;
    g_abort = false;
    startAsk(path, e);
    return guess(path);
}

TPhpProbeResult TPhpProbes::Get(const QString &program)
{
    const QString path = resolve(program);
    const TStamp stamp = stampOf(path);
    QMutexLocker locker(&g_lock);
    TEntry &e = entryOf(path, stamp);
    if (e.Result && e.Stamp == stamp)
        return *e.Result;
    if (onMainThread())
        ++g_mainWaits;
    if (!e.Asking) {
        // Asked here, on the caller's thread; others wait for this answer.
        e.Asking = true;
        // Cleared before the ask, or a flag left by AbortAll would end it at the first check.
        g_abort = false;
        locker.unlock();
        const TPhpProbeResult r = askProgram(path);
        finishAsk(path, stamp, r);
        return r;
    }
    // Other entries may be added meanwhile: the entry is looked up anew.
    while (g_entries.value(path).Asking)
        g_answered.wait(&g_lock);
    // An aborted ask leaves no result, so the guess stands in.
    return g_entries.value(path).Result.value_or(guess(path));
}

void TPhpProbes::WhenReady(const QString &program, QObject *context,
                           std::function<void(const TPhpProbeResult &)> done)
{
    const QString path = resolve(program);
    const TStamp stamp = stampOf(path);
    QMutexLocker locker(&g_lock);
    TEntry &e = entryOf(path, stamp);
    if (e.Result && e.Stamp == stamp) {
        const TPhpProbeResult r = *e.Result;
        locker.unlock();
        done(r);
        return;
    }
    QPointer<QObject> guard(context);
    // The callable is shared because both the waiter and the posted call hold it.
    auto shared = std::make_shared<std::function<void(const TPhpProbeResult &)>>(std::move(done));
    // The context is looked at only on its own (the application's) thread: a
    // worker must not touch an object that may be going.
    e.Waiters << [guard, shared](const TPhpProbeResult &r) {
        if (QCoreApplication *app = QCoreApplication::instance())
            PostToContextThread(app, [guard, shared, r] {
                if (guard)
                    (*shared)(r);
            });
    };
    g_abort = false;
    // The lock is held from the lookup to here, so an ask already running cannot finish without
    // seeing the new waiter.
    startAsk(path, e);
}

void TPhpProbes::AbortAll()
{
    g_abort = true;
    // Waits for pool workers only; an ask that Get runs on its caller's thread sees the flag but
    // is not waited for.
    pool().waitForDone();
}

int TPhpProbes::AskCount()
{
    return g_asks;
}

int TPhpProbes::MainThreadWaits()
{
    return g_mainWaits;
}
