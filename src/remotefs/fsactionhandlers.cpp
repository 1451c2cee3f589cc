/*
 * Keeps action handlers in the order they were added and calls them one after another. Add skips
 * empty handlers and ones already listed. Call works on a copy taken under m_lock, so a handler
 * may add or remove handlers without a deadlock; the change counts from the next Call.
 */
#include "remotefs/fsactionhandlers.h"

#include "base/velmoraerror.h"
#include "remotefs/fsactionexecutor.h"
#include "remotefs/remotefslogging.h"

void TFSActionHandlers::Add(const TFSActionHandler &handler)
{
    if (!handler)
        return;
    QMutexLocker lock(&m_lock);
    for (const TFSActionHandler &h : m_handlers)
        if (h.sameAs(handler))
            return;
    m_handlers.append(handler);
}

void TFSActionHandlers::Remove(const TFSActionHandler &handler)
{
    QMutexLocker lock(&m_lock);
    for (int i = 0; i < m_handlers.size(); ++i)
        if (m_handlers[i].sameAs(handler)) {
            m_handlers.removeAt(i);
            return;
        }
}

void TFSActionHandlers::Call(const IFSAction &action) const
{
    QList<TFSActionHandler> copy;
    {
        QMutexLocker lock(&m_lock);
        copy = m_handlers;
    }
    for (const TFSActionHandler &h : copy) {
        // Asked before each handler, so a shutdown that begins midway also stops the rest.
        if (TFSActionExecutor::IsStopping())
            return;
        try {
            h.call(action);
        } catch (...) {
            // A failing handler must not keep the others from hearing of the end.
            qCWarning(lcRemoteFs) << "A file action handler failed:"
                                  << ExceptionMessage(std::current_exception());
        }
    }
}

int TFSActionHandlers::Count() const
{
    QMutexLocker lock(&m_lock);
    return m_handlers.size();
}
