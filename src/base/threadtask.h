#pragma once

#include <QString>

#include <atomic>

class TThreadWorker;

// One unit of work for a TThreadWorker. The worker sets Failed and
// ErrorMessage when the task body raised; a task made with FreeWhenDone is
// deleted by the worker after its completion has been reported (or when the
// worker stops before running it), never by the task or its client.
class TThreadTask
{
public:
    explicit TThreadTask(bool FreeWhenDone);
    virtual ~TThreadTask();
    TThreadTask(const TThreadTask &) = delete;
    TThreadTask &operator=(const TThreadTask &) = delete;

    TThreadWorker *Worker() const { return m_worker; }
    // Cancellation is cooperative: the body polls this flag.
    bool Cancelled() const { return m_cancelled.load(); }
    void SetCancelled(bool cancelled) { m_cancelled.store(cancelled); }
    bool Failed() const { return m_failed; }
    const QString &ErrorMessage() const { return m_errorMessage; }
    bool FreeWhenDone() const { return m_freeWhenDone; }

private:
    friend class TThreadWorker;

    TThreadWorker *m_worker = nullptr;
    std::atomic<bool> m_cancelled{false};
    bool m_failed = false;
    QString m_errorMessage;
    const bool m_freeWhenDone;
};
