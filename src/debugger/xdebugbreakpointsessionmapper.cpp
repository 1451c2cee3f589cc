/*
 * Links breakpoint ids to engine ids through the transaction that set them. Add records the pair
 * when the command goes out, SetEngineId finds it by transaction when the answer comes, and
 * GetEngineId and Remove look it up by breakpoint.
 */
#include "debugger/xdebugbreakpointsessionmapper.h"

#include <QMutexLocker>

void TXdebugBreakpointSessionMapper::Add(int breakpointId, int transactionId)
{
    QMutexLocker lock(&m_lock);
    m_items.append({breakpointId, transactionId, 0});
}

void TXdebugBreakpointSessionMapper::SetEngineId(int transactionId, int engineId)
{
    QMutexLocker lock(&m_lock);
    for (Item &item : m_items) {
        // An answer to an unrecorded or already removed transaction matches nothing and is
        // ignored.
        if (item.TransactionId == transactionId) {
            item.EngineId = engineId;
            return;
        }
    }
}

int TXdebugBreakpointSessionMapper::GetEngineId(int breakpointId) const
{
    QMutexLocker lock(&m_lock);
    for (const Item &item : m_items) {
        if (item.BreakpointId == breakpointId)
            return item.EngineId;
    }
    return -1;
}

void TXdebugBreakpointSessionMapper::Remove(int breakpointId)
{
    QMutexLocker lock(&m_lock);
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).BreakpointId == breakpointId) {
            m_items.removeAt(i);
            return;
        }
    }
}
