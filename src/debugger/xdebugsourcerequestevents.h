#pragma once

#include <QList>
#include <QMutex>
#include <QString>

#include <functional>

// Callback of a "source" answer: the file's text, and whether the engine delivered it.
using TXdebugSourceEvent = std::function<void(const QString &source, bool success)>;
using TXdebugSourceEvents = QList<TXdebugSourceEvent>;

// Callbacks waiting for "source" answers, by transaction id.
class TXdebugSourceRequestEvents
{
public:
    void Add(int transactionId, const TXdebugSourceEvent &callback);
    TXdebugSourceEvents Extract(int transactionId);
    bool Cancel(int transactionId);
    // Calls the callbacks registered for the id, outside the lock.
    void Fire(int transactionId, const QString &source, bool success);

private:
    struct Entry
    {
        int TransactionId;
        TXdebugSourceEvent Callback;
    };
    QMutex m_lock;
    QList<Entry> m_entries;
};
