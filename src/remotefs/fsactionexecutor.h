#pragma once

#include "remotefs/fstypes.h"

#include <QList>
#include <QMutex>
#include <mutex>
#include <thread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <deque>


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
    static bool IsMainThread();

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

    // Runs fn on the main thread and waits for it (directly when already there).
    void Synchronize(const std::function<void()> &fn);

private:
    struct SyncRequest
    {
        std::function<void()> fn;
        bool done = false;
    };

    TFSActionExecutor();
    ~TFSActionExecutor();
    void Stop();
    void Body();
    void DrainSync();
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

    std::mutex m_syncLock;
    std::condition_variable m_syncDone;
    std::deque<std::shared_ptr<SyncRequest>> m_syncQueue;
};
