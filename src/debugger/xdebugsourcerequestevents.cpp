/*
 * Keeps callbacks under their transaction id until an answer or a cancellation takes them out.
 * Fire and Cancel both go through Extract, which removes entries under the lock, so a registered
 * callback runs at most once.
 */
#include "debugger/xdebugsourcerequestevents.h"

#include <QMutexLocker>

void TXdebugSourceRequestEvents::Add(int transactionId, const TXdebugSourceEvent &callback)
{
    QMutexLocker lock(&m_lock);
    m_entries.append({transactionId, callback});
}

TXdebugSourceEvents TXdebugSourceRequestEvents::Extract(int transactionId)
{
    QMutexLocker lock(&m_lock);
    TXdebugSourceEvents found;
    // Goes backwards so that takeAt does not shift entries still to be visited; callbacks sharing
    // an id come out newest first.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (m_entries.at(i).TransactionId == transactionId)
            found.append(m_entries.takeAt(i).Callback);
    }
    return found;
}

bool TXdebugSourceRequestEvents::Cancel(int transactionId)
{
    return !Extract(transactionId).isEmpty();
}

void TXdebugSourceRequestEvents::Fire(int transactionId, const QString &source, bool success)
{
    // The lock is already released here, so a callback may call Add or Cancel without deadlock.
    const TXdebugSourceEvents callbacks = Extract(transactionId);
    for (const TXdebugSourceEvent &callback : callbacks) {
        if (callback)
            callback(source, success);
    }
}
