#include "base/threadworker.h"

#include "base/baselogging.h"
#include "base/mainthreadcall.h"
#include "base/velmoraerror.h"

#include <QCoreApplication>

#include <exception>

namespace {
// Runs f; what it raises becomes the task's failure and goes no further.
template <typename F> void recordFailure(bool &failed, QString &message, F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        failed = true;
        message = QString::fromUtf8(e.what());
    } catch (...) {
        failed = true;
        message = QStringLiteral("Unknown error");
    }
}
} // namespace

TThreadWorker::TThreadWorker(bool Synchronized, const QString &Name, bool WaitPumpsSynchronize,
                             QObject *parent)
    : QThread(parent)
    , m_synchronized(Synchronized)
    , m_waitPumpsSynchronize(WaitPumpsSynchronize)
    , m_name(Name)
{
    // Qt gives the system thread this name, which is what debuggers show.
    setObjectName(Name);
}

TThreadWorker::~TThreadWorker()
{
    Shutdown();
}

bool TThreadWorker::TryAcquire(TThreadStartProc &StartProc)
{
    {
        std::lock_guard lock(m_stateLock);
        if (!m_idle || m_terminated.load()) {
            StartProc = nullptr;
            return false;
        }
        m_idle = false;
    }
    std::call_once(m_startOnce, [this] {
        m_started.store(true);
        start();
    });
    StartProc = [this](TThreadTask *task) { Start(task); };
    return true;
}

void TThreadWorker::Start(TThreadTask *Task)
{
    if (!Task) {
        std::lock_guard lock(m_stateLock);
        m_idle = true;
        return;
    }
    {
        // The reservation already keeps other clients out; the lock only
        // orders this write against CancelTask on another thread.
        std::lock_guard lock(m_taskLock);
        m_task = Task;
    }
    DoBeforeTask(Task);
    Wake();
}

void TThreadWorker::SetFreeOnTerminate(bool on)
{
    m_freeOnTerminate = on;
    if (on)
        connect(this, &QThread::finished, this, &QObject::deleteLater, Qt::UniqueConnection);
    else
        disconnect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TThreadWorker::CancelTask()
{
    std::lock_guard lock(m_taskLock);
    if (m_task)
        m_task->SetCancelled(true);
    else if (m_doneTask)
        m_doneTask->SetCancelled(true);
}

bool TThreadWorker::IsIdle() const
{
    std::lock_guard lock(m_stateLock);
    return m_idle;
}

void TThreadWorker::Stop()
{
    m_terminated.store(true);
    Wake();
    if (m_freeOnTerminate && !m_started.load())
        deleteLater(); // no thread will finish to do it
}

void TThreadWorker::Shutdown()
{
    Stop();
    if (!m_started.load()) {
        // Never started: there is no loop to wait for, but a task handed over
        // without a thread must not leak.
        std::lock_guard lock(m_taskLock);
        if (m_task && m_task->FreeWhenDone())
            delete m_task;
        m_task = nullptr;
        return;
    }
    while (!m_loopEnded.load()) {
        if (m_waitPumpsSynchronize)
            QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        else
            QCoreApplication::processEvents();
        QThread::msleep(25);
    }
    wait();
}

void TThreadWorker::WaitForWake()
{
    std::unique_lock lock(m_wakeLock);
    m_wakeCondition.wait(lock, [this] { return m_wakeSignalled; });
    m_wakeSignalled = false;
}

void TThreadWorker::Wake()
{
    std::lock_guard lock(m_wakeLock);
    m_wakeSignalled = true;
    m_wakeCondition.notify_one();
}

void TThreadWorker::run()
{
    try {
        DoStart();
        while (!m_terminated.load()) {
            WaitForWake();
            TThreadTask *task = nullptr;
            {
                std::lock_guard lock(m_taskLock);
                task = m_task;
            }
            if (!task)
                continue; // woken by Stop, or a stray signal
            if (m_terminated.load())
                break;

            task->m_failed = false;
            task->m_errorMessage.clear();
            task->m_worker = this;
            recordFailure(task->m_failed, task->m_errorMessage, [&] { DoExecuteTask(task); });

            {
                std::lock_guard lock(m_taskLock);
                m_doneTask = task;
                m_task = nullptr;
            }
            {
                // From here a new task may be handed over while this one is
                // still being reported; Start's wake-up is kept for the next wait.
                std::lock_guard lock(m_stateLock);
                m_idle = true;
            }

            if (!m_terminated.load() && OnTaskDoneInThread) {
                recordFailure(task->m_failed, task->m_errorMessage,
                              [&] { OnTaskDoneInThread(this, task, task->Cancelled()); });
            }

            if (m_synchronized)
                Synchronize();
            else
                NotifyTaskDone();
        }
    } catch (...) {
        // Nothing may leave the thread body; the end-of-loop steps still run.
        qCWarning(lcBase) << "Worker" << m_name << "left its loop on an error:"
                          << ExceptionMessage(std::current_exception());
    }

    {
        std::lock_guard lock(m_taskLock);
        if (m_task && m_task->FreeWhenDone())
            delete m_task;
        m_task = nullptr;
    }
    try {
        DoStop();
    } catch (...) {
        // The thread is ending either way.
        qCWarning(lcBase) << "Worker" << m_name << "failed to stop cleanly:"
                          << ExceptionMessage(std::current_exception());
    }
    m_loopEnded.store(true);
}

void TThreadWorker::Synchronize()
{
    // Posted to this object, which lives on the owner's thread: the owner's loop
    // runs it, or Shutdown does while it waits for the thread.
    RunOnContextThread(this, [this] { NotifyTaskDone(); });
}

void TThreadWorker::NotifyTaskDone()
{
    TThreadTask *done = nullptr;
    {
        std::lock_guard lock(m_taskLock);
        done = m_doneTask;
    }
    if (!done)
        return;
    // Read first: whatever the handler does cannot change the task's fate.
    const bool freeIt = done->FreeWhenDone();
    try {
        if (!m_terminated.load() && OnTaskDone)
            OnTaskDone(this, done, done->Cancelled());
    } catch (...) {
        // A failing handler must not keep the task from being freed or the
        // worker from taking the next one.
        qCWarning(lcBase) << "The task-done handler of worker" << m_name
                          << "failed:" << ExceptionMessage(std::current_exception());
    }
    std::lock_guard lock(m_taskLock);
    if (freeIt)
        delete done;
    m_doneTask = nullptr;
}
