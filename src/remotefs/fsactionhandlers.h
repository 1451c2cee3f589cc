#pragma once

#include "remotefs/fstypes.h"

#include <QList>
#include <QMutex>

// An ordered list of completion handlers. Call swallows what a handler throws and calls
// nothing once the executor is stopping.
class TFSActionHandlers
{
public:
    void Add(const TFSActionHandler &handler);
    void Remove(const TFSActionHandler &handler);
    void Call(const IFSAction &action) const;
    int Count() const;

private:
    mutable QMutex m_lock;
    QList<TFSActionHandler> m_handlers;
};
