#pragma once

#include "base/threadtask.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// (Sender, Task, the task's Cancelled flag at the time of the call)
using TThreadTaskDoneEvent = std::function<void(TThreadWorker *, TThreadTask *, bool)>;
// Bound to the reserved worker's Start; call it exactly once.
using TThreadStartProc = std::function<void(TThreadTask *)>;

// A reusable background thread that runs one task at a time. A client reserves
// the worker with TryAcquire and hands it one task through the returned start
// callback; the completion is reported by OnTaskDoneInThread (always on the
// worker thread) and then OnTaskDone (on the owner's thread when Synchronized,
// which the worker waits for, else on the worker thread).
//
// The thread starts at the first TryAcquire, so that the descendant's
// constructor has completed before any of its overrides can run. A descendant
// with overrides calls Shutdown() first thing in its destructor.
class TThreadWorker : public QThread
{
    Q_OBJECT
public:
    TThreadWorker(bool Synchronized, const QString &Name, bool WaitPumpsSynchronize,
                  QObject *parent = nullptr);
    ~TThreadWorker() override;

    bool TryAcquire(TThreadStartProc &StartProc);
    // With a task: hands it over and wakes the thread. Without one: gives the
    // reservation back.
    void Start(TThreadTask *Task);
    void CancelTask();
    bool IsIdle() const;
    void Stop();
    bool Terminated() const { return m_terminated.load(); }
    // A worker that frees itself once its thread has ended (after Stop); it is
    // deleted on its owner's thread, whose event loop must run.
    void SetFreeOnTerminate(bool on);
    const QString &Name() const { return m_name; }

    TThreadTaskDoneEvent OnTaskDone;
    TThreadTaskDoneEvent OnTaskDoneInThread;

protected:
    virtual void DoStart() {}
    virtual void DoBeforeTask(TThreadTask *Task) {}
    virtual void DoExecuteTask(TThreadTask *Task) = 0;
    virtual void DoStop() {}

    // Stops the thread and waits for its end while servicing the owner's
    // pending synchronised calls, so a worker blocked in one cannot deadlock.
    void Shutdown();

    void run() override;

private:
    // Runs NotifyTaskDone on the owner's thread and waits for it.
    void Synchronize();
    void NotifyTaskDone();
    void WaitForWake();
    void Wake();

    const bool m_synchronized;
    const bool m_waitPumpsSynchronize;
    const QString m_name;

    std::once_flag m_startOnce;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_terminated{false};
    std::atomic<bool> m_loopEnded{false};
    bool m_freeOnTerminate = false;

    // Standard locks rather than Qt's, so that thread checkers see every hand-over.
    mutable std::mutex m_stateLock; // guards m_idle
    bool m_idle = true;

    std::mutex m_taskLock; // guards m_task and m_doneTask
    TThreadTask *m_task = nullptr;
    TThreadTask *m_doneTask = nullptr;

    std::mutex m_wakeLock; // auto-reset wake event
    std::condition_variable m_wakeCondition;
    bool m_wakeSignalled = false;
};
