/*
 * Owns a session's requests from Add until their answer is claimed. A request moves from the
 * pending list to the sent list in PopPending and leaves the queue through TakeSent. Each list has
 * its own mutex, and code that needs both takes the pending one first.
 */
#include "debugger/xdebugrequestqueue.h"

#include "debugger/xdebugrequest.h"

#include <QMutexLocker>

TXdebugRequestQueue::~TXdebugRequestQueue()
{
    Clear();
}

int TXdebugRequestQueue::Add(std::unique_ptr<TXdebugRequest> request, bool refresh)
{
    QMutexLocker lock(&m_pendingLock);
    TXdebugRequest *r = request.release();
    m_pending.append(r);
    // m_refresh only marks requests that m_pending owns, so nothing is deleted through it.
    if (refresh)
        m_refresh.append(r);
    return r->TransactionId;
}

TXdebugRequest *TXdebugRequestQueue::PopPending()
{
    QMutexLocker lock(&m_pendingLock);
    if (m_pending.isEmpty())
        return nullptr;
    TXdebugRequest *r = m_pending.takeFirst();
    m_refresh.removeOne(r);
    // Taken while the pending lock is still held, so that Clear cannot run between the two lists
    // and miss the request.
    QMutexLocker sentLock(&m_sentLock);
    m_sent.append(r);
    return r;
}

std::unique_ptr<TXdebugRequest> TXdebugRequestQueue::TakeSent(int transactionId)
{
    QMutexLocker lock(&m_sentLock);
    for (qsizetype i = 0; i < m_sent.size(); ++i) {
        if (m_sent.at(i)->TransactionId == transactionId)
            return std::unique_ptr<TXdebugRequest>(m_sent.takeAt(i));
    }
    return nullptr;
}

void TXdebugRequestQueue::DropRefresh()
{
    QMutexLocker lock(&m_pendingLock);
    // Walks backwards so that removals do not shift the entries still to be checked.
    for (qsizetype i = m_pending.size() - 1; i >= 0; --i) {
        if (m_refresh.contains(m_pending.at(i)))
            delete m_pending.takeAt(i);
    }
    m_refresh.clear();
}

void TXdebugRequestQueue::Clear()
{
    {
        QMutexLocker lock(&m_pendingLock);
        qDeleteAll(m_pending);
        m_pending.clear();
        m_refresh.clear();
    }
    QMutexLocker lock(&m_sentLock);
    qDeleteAll(m_sent);
    m_sent.clear();
}

int TXdebugRequestQueue::PendingCount() const
{
    QMutexLocker lock(&m_pendingLock);
    return int(m_pending.size());
}

int TXdebugRequestQueue::SentCount() const
{
    QMutexLocker lock(&m_sentLock);
    return int(m_sent.size());
}
