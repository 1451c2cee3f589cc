#pragma once

#include <QList>
#include <QMutex>

#include <memory>

class TXdebugRequest;

// Requests of one session: pending (to be sent, first in first out), sent (waiting
// for their answer) and the pending ones that a new break makes stale.
class TXdebugRequestQueue
{
public:
    TXdebugRequestQueue() = default;
    ~TXdebugRequestQueue();
    TXdebugRequestQueue(const TXdebugRequestQueue &) = delete;
    TXdebugRequestQueue &operator=(const TXdebugRequestQueue &) = delete;

    // Takes ownership; returns the request's transaction id.
    int Add(std::unique_ptr<TXdebugRequest> request, bool refresh);
    // Moves the first pending request to the sent list and returns it (still owned
    // by the queue); nullptr when nothing is pending.
    TXdebugRequest *PopPending();
    // Removes the first sent request with the id and hands it to the caller.
    std::unique_ptr<TXdebugRequest> TakeSent(int transactionId);
    // Frees every pending request that carries the refresh flag.
    void DropRefresh();
    void Clear();

    int PendingCount() const;
    int SentCount() const;

private:
    mutable QMutex m_pendingLock;
    mutable QMutex m_sentLock;
    QList<TXdebugRequest *> m_refresh;
    QList<TXdebugRequest *> m_pending;
    QList<TXdebugRequest *> m_sent;
};
