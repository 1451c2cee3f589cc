#pragma once

#include <QList>
#include <QMutex>

// One session's map from list breakpoint ids to the engine's breakpoint ids. The
// session thread stores engine ids as answers arrive while the main thread reads and
// extends the map, so every operation takes the lock.
class TXdebugBreakpointSessionMapper
{
public:
    void Add(int breakpointId, int transactionId);
    void SetEngineId(int transactionId, int engineId);
    // -1 when the breakpoint is not mapped; 0 while its answer is outstanding.
    int GetEngineId(int breakpointId) const;
    void Remove(int breakpointId);

private:
    struct Item
    {
        int BreakpointId;
        int TransactionId;
        int EngineId;
    };
    mutable QMutex m_lock;
    QList<Item> m_items;
};
