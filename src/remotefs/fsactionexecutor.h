#pragma once

#include "remotefs/fstypes.h"

#include <QList>
#include <QMutex>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;

// The one worker ("TFSItemManager") that runs queued file actions, one step at a time, in
// queue order. Code that must run on the main thread is handed there with Synchronize; the
// worker waits for it. Made on first use; Shutdown stops it (a later Instance makes a new one).
class TFSActionExecutor
{
public:
    static TFSActionExecutor *Instance();
    // Stops the worker after its current step, drops the queue and calls no handler.
    static void Shutdown();
    static bool IsStopping();
    // True on the worker while the user has asked to remove the action it runs: a long
    // transfer checks it and gives up early.
    static bool IsCurrentActionCancelled();
    static bool IsMainThread();

    // While the worker waits on a server for the action it runs, how to cut that wait
    // short (the connection's sockets shut down): removing the action calls it at once,
    // from the thread that removes, so that a stalled server holds a cancelled transfer
    // no longer. Made on the worker around each wait; an action already cancelled when
    // the scope starts raises Cancelled there.
    class AbortScope
    {
    public:
        explicit AbortScope(std::function<void()> abort);
        ~AbortScope();
        AbortScope(const AbortScope &) = delete;
        AbortScope &operator=(const AbortScope &) = delete;
    };

    bool Start(const IFSAction &action, bool atFront);
    void Pause(const IFSAction &action);
    bool Remove(const IFSAction &action);
    void Clear();
    void BeginBatch();
    void EndBatch();
    int NewGroup();
    void SetGroupAnswer(int group, int answer);
    QList<IFSAction> GetQueuedActions();
    IFSAction GetCurrent();

    // Runs fn on the main thread and waits for it (directly when already there, or when
    // there is no application object); what fn throws is rethrown here.
    void Synchronize(const std::function<void()> &fn);

private:
    TFSActionExecutor();
    ~TFSActionExecutor();
    void Stop();
    void Body();
    // Runs the main-thread calls the worker is waiting for.
    void ServeMainThreadCalls();
    void CallQueueHandlers(const IFSAction &action, bool onMainThread);

    // A standard thread: its join is visible to the thread checker, unlike QThread::wait.
    std::thread m_thread;
    std::atomic<bool> m_finished{false};
    std::recursive_mutex m_queueLock;
    QList<IFSAction> m_queue;
    // Standard primitives for the waits: their unlock inside a wait is visible to the
    // thread checker, which keeps race reports meaningful.
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    bool m_wakeSignalled = false;
    std::atomic<bool> m_terminated{false};
    IFSAction m_current;
    std::atomic<int> m_batchDepth{0};
    std::atomic<int> m_groupCounter{0};

    // Lives on the main thread and receives only the worker's main-thread calls, so that
    // Stop can serve exactly those while it waits for the worker.
    std::unique_ptr<QObject> m_mainThreadContext;
};
