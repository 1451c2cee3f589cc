/*
 * Runs queued file actions on a single worker thread. Start puts an action into m_queue and raises
 * the wake flag; Body picks the first waiting action, publishes it as m_current, runs it with none
 * of the executor's locks held and takes it out once it is done. Pause, Remove and Clear leave
 * requests on a running action instead of taking it away. Locks nest in one order: m_queueLock,
 * then the action's m_lock, then g_abortLock or m_wakeLock. Shutdown belongs on the main thread,
 * because it serves the calls the worker waits for there.
 */
#include "remotefs/fsactionexecutor.h"

#include "base/mainthreadcall.h"
#include "base/velmoraerror.h"
#include "remotefs/fsaction.h"
#include "remotefs/fserror.h"
#include "remotefs/remotefslogging.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <chrono>
#include <pthread.h>

namespace {
std::atomic<TFSActionExecutor *> g_executor{nullptr};
std::atomic<bool> g_stopping{false};
QMutex g_instanceLock;
// How to cut short the worker's wait on a server, while it waits.
std::mutex g_abortLock;
std::function<void()> g_abort;

// The abort runs with g_abortLock held, so ~AbortScope cannot finish while it is in use. The
// function must not open or close an AbortScope itself, as the mutex is not recursive.
void abortCurrentWait()
{
    std::lock_guard<std::mutex> lock(g_abortLock);
    if (g_abort)
        g_abort();
}
} // namespace

// The abort is stored before the cancel check, and Remove sets its request before it calls the
// abort, so a removal at any moment is caught by one or the other.
TFSActionExecutor::AbortScope::AbortScope(std::function<void()> abort)
{
    {
        // Released before the check below, which takes the action's lock: Remove holds that lock
        // when it asks for this one, and the opposite order could deadlock.
        std::lock_guard<std::mutex> lock(g_abortLock);
        g_abort = std::move(abort);
    }
    // Removed before the wait began: nothing will call the abort any more.
    if (IsCurrentActionCancelled()) {
        {
            // The destructor does not run for an object whose constructor throws, so the abort is
            // taken out by hand.
            std::lock_guard<std::mutex> lock(g_abortLock);
            g_abort = nullptr;
        }
        throw EFSError(QStringLiteral("Cancelled"), QStringLiteral("EFSError"),
                       TFSFailure::Cancelled);
    }
}

TFSActionExecutor::AbortScope::~AbortScope()
{
    std::lock_guard<std::mutex> lock(g_abortLock);
    g_abort = nullptr;
}

TFSActionExecutor *TFSActionExecutor::Instance()
{
    TFSActionExecutor *e = g_executor.load();
    if (e)
        return e;
    QMutexLocker lock(&g_instanceLock);
    e = g_executor.load();
    if (!e) {
        g_stopping = false;
        e = new TFSActionExecutor;
        g_executor = e;
        // The worker must be gone before the application object that its handlers use.
        static bool registered = false;
        if (!registered && QCoreApplication::instance()) {
            registered = true;
            qAddPostRoutine(&TFSActionExecutor::Shutdown);
        }
    }
    return e;
}

void TFSActionExecutor::Shutdown()
{
    TFSActionExecutor *e = g_executor.load();
    if (!e)
        return;
    g_stopping = true;
    e->Stop();
    {
        QMutexLocker lock(&g_instanceLock);
        // Cleared only after Stop has joined the worker, so that a call to Instance during the
        // wind-down finds this executor and does not make a second one.
        g_executor = nullptr;
    }
    delete e;
    g_stopping = false;
}

bool TFSActionExecutor::IsStopping()
{
    return g_stopping;
}

bool TFSActionExecutor::IsCurrentActionCancelled()
{
    // During shutdown the answer is yes on any thread; otherwise only the worker can get yes, for
    // the action in m_current.
    if (g_stopping)
        return true;
    TFSActionExecutor *e = g_executor.load();
    if (!e || std::this_thread::get_id() != e->m_thread.get_id())
        return false;
    const IFSAction current = e->GetCurrent();
    if (!current)
        return false;
    QMutexLocker lock(&current->m_lock);
    return current->m_removeRequested;
}

bool TFSActionExecutor::IsMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

TFSActionExecutor::TFSActionExecutor()
    : m_mainThreadContext(std::make_unique<QObject>())
{
    if (QCoreApplication *app = QCoreApplication::instance())
        m_mainThreadContext->moveToThread(app->thread());
    // Started in the body, not in the initializer list: m_thread is declared first, and the worker
    // must not run before the members after it exist.
    m_thread = std::thread([this] {
        // Named for debuggers and for code that asks which thread it runs on.
        pthread_setname_np(pthread_self(), "TFSItemManager");
        QThread::currentThread()->setObjectName(QStringLiteral("TFSItemManager"));
        Body();
        m_finished = true;
    });
}

TFSActionExecutor::~TFSActionExecutor()
{
    Clear();
    if (m_thread.joinable())
        m_thread.join();
}

void TFSActionExecutor::Stop()
{
    m_terminated = true;
    Clear();
    {
        // The worker's wait tests this flag, so a notification without it would send the worker
        // back to sleep and the loop below would not end.
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_wakeSignalled = true;
    }
    m_wake.notify_all();
    // The worker may be waiting for a main-thread step; serve those while it winds down.
    while (!m_finished) {
        ServeMainThreadCalls();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_thread.join();
    ServeMainThreadCalls();
}

void TFSActionExecutor::ServeMainThreadCalls()
{
    QCoreApplication::sendPostedEvents(m_mainThreadContext.get(), QEvent::MetaCall);
}

void TFSActionExecutor::Body()
{
    while (!m_terminated) {
        {
            std::unique_lock<std::mutex> lock(m_wakeLock);
            m_wake.wait(lock, [this] { return m_wakeSignalled; });
        }
        if (m_terminated)
            break;
        IFSAction next;
        {
            QMutexLocker lock(&m_queueLock);
            for (const IFSAction &a : std::as_const(m_queue))
                if (a->GetState() == TFSAction::asWaiting) {
                    next = a;
                    break;
                }
            if (!next) {
                // The flag is lowered while m_queueLock is still held. Start changes the queue
                // under that lock and raises the flag afterwards, so an action added just after
                // this scan sets it again and no wake-up is lost.
                std::lock_guard<std::mutex> wake(m_wakeLock);
                m_wakeSignalled = false;
                continue;
            }
            m_current = next;
        }
        bool done = false;
        try {
            done = next->Run() && next->GetState() == TFSAction::asDone;
        } catch (...) {
            // An action never stops the worker.
            qCWarning(lcRemoteFs) << "A file action failed outside its own handling:"
                                  << ExceptionMessage(std::current_exception());
        }
        if (done && !m_terminated)
            Remove(next);
        // next still holds a reference here and is released after the lock, so the action is not
        // destroyed while m_queueLock is held.
        QMutexLocker lock(&m_queueLock);
        m_current.reset();
    }
}

// Queues, resumes or retries an action, depending on its state, and returns false for one that is
// not marked as queued or is in another state. With atFront, starting a waiting B in the queue A,
// B, C gives B, A, C.
bool TFSActionExecutor::Start(const IFSAction &action, bool atFront)
{
    bool entered = false;
    {
        QMutexLocker lock(&m_queueLock);
        QMutexLocker alock(&action->m_lock);
        if (!action->m_queued)
            return false;
        // Starting withdraws a pending pause or removal, also for a running action, where the call
        // then returns false.
        action->m_pauseRequested = false;
        action->m_removeRequested = false;
        switch (action->m_state) {
        case TFSAction::asWaiting:
            if (!m_queue.contains(action)) {
                if (atFront)
                    m_queue.prepend(action);
                else
                    m_queue.append(action);
                entered = true;
            } else if (atFront) {
                m_queue.removeOne(action);
                m_queue.prepend(action);
            }
            break;
        case TFSAction::asPaused:
        case TFSAction::asFailed:
            action->m_notified = false;
            if (action->m_state == TFSAction::asFailed) {
                // m_queueLock stays held and the state is still asFailed while the action's lock
                // is open, so the worker cannot pick the action before its old result is cleared.
                alock.unlock();
                action->ClearResult();
                alock.relock();
            }
            action->m_state = TFSAction::asWaiting;
            if (atFront && m_queue.removeOne(action))
                m_queue.prepend(action);
            break;
        default:
            return false;
        }
    }
    if (entered)
        CallQueueHandlers(action, false);
    {
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_wakeSignalled = true;
    }
    m_wake.notify_all();
    return true;
}

// A waiting action is paused at once, while a running one only gets the request; in other states
// the call does nothing.
void TFSActionExecutor::Pause(const IFSAction &action)
{
    QMutexLocker lock(&m_queueLock);
    QMutexLocker alock(&action->m_lock);
    if (action->m_state == TFSAction::asWaiting)
        action->m_state = TFSAction::asPaused;
    else if (action->m_state == TFSAction::asRunning)
        action->m_pauseRequested = true;
}

bool TFSActionExecutor::Remove(const IFSAction &action)
{
    {
        QMutexLocker lock(&m_queueLock);
        QMutexLocker alock(&action->m_lock);
        if (!action->m_queued)
            return false;
        if (action->m_state == TFSAction::asRunning || !m_queue.contains(action)) {
            action->m_removeRequested = true;
            // A wait on a stalled server ends now, not when the server gives up.
            if (action == m_current)
                abortCurrentWait();
            return false;
        }
        m_queue.removeOne(action);
        action->m_queued = false;
    }
    if (!IsStopping())
        CallQueueHandlers(action, true);
    return true;
}

void TFSActionExecutor::Clear()
{
    QList<IFSAction> dropped;
    {
        QMutexLocker lock(&m_queueLock);
        // Walking backwards keeps the remaining indexes right after removeAt. With A, B, C and B
        // running, C and A are dropped and B stays, marked for removal.
        for (int i = m_queue.size() - 1; i >= 0; --i) {
            IFSAction a = m_queue[i];
            QMutexLocker alock(&a->m_lock);
            if (a == m_current) {
                a->m_removeRequested = true;
                continue;
            }
            a->m_queued = false;
            dropped.append(a);
            m_queue.removeAt(i);
        }
    }
    // References go outside the lock: an action's end may release items and their registries.
}

void TFSActionExecutor::BeginBatch()
{
    // A batch gets a number of its own, so that an answer given to it never reaches an
    // action made before it.
    if (m_batchDepth++ == 0)
        ++m_groupCounter;
}

void TFSActionExecutor::EndBatch()
{
    if (m_batchDepth > 0)
        --m_batchDepth;
}

int TFSActionExecutor::NewGroup()
{
    // Inside a batch the number is shared, outside it each call gets a new one. From 4, BeginBatch
    // gives 5, a nested batch keeps 5, and NewGroup after the last EndBatch gives 6.
    if (m_batchDepth == 0)
        return ++m_groupCounter;
    return m_groupCounter;
}

void TFSActionExecutor::SetGroupAnswer(int group, int answer)
{
    QMutexLocker lock(&m_queueLock);
    for (const IFSAction &a : std::as_const(m_queue))
        if (a->GetGroup() == group)
            a->SetGroupAnswerValue(answer);
}

QList<IFSAction> TFSActionExecutor::GetQueuedActions()
{
    QMutexLocker lock(&m_queueLock);
    return m_queue;
}

IFSAction TFSActionExecutor::GetCurrent()
{
    QMutexLocker lock(&m_queueLock);
    return m_current;
}

// Must be called without m_queueLock: the worker may wait here for the main thread, which may
// itself be waiting for that lock.
void TFSActionExecutor::CallQueueHandlers(const IFSAction &action, bool onMainThread)
{
    if (!onMainThread) {
        TFSAction::QueueHandlers().Call(action);
        return;
    }
    try {
        Synchronize([&action] { TFSAction::QueueHandlers().Call(action); });
    } catch (...) {
        // The queue has changed whether its watchers heard of it or not.
        qCWarning(lcRemoteFs) << "The queue handlers failed:"
                              << ExceptionMessage(std::current_exception());
    }
}

void TFSActionExecutor::Synchronize(const std::function<void()> &fn)
{
    if (IsMainThread()) {
        fn();
        return;
    }
    RunOnContextThread(m_mainThreadContext.get(), fn);
}
