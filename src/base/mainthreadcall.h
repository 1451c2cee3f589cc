#pragma once

#include <functional>

class QObject;

// Runs fn on the thread that owns context and waits for it to finish; called on
// that thread already, fn runs directly. Whatever fn throws is rethrown on the
// calling thread. A call whose event is discarded before it runs (its context
// was destroyed) fails with EVelmoraError rather than leaving the caller waiting.
//
// The call reaches context as a posted QEvent::MetaCall event, so an owner that
// waits for the calling thread (a worker being stopped) serves it with
// QCoreApplication::sendPostedEvents(context, QEvent::MetaCall) and cannot
// deadlock; an owner that runs its event loop serves it anyway.
void RunOnContextThread(QObject *context, const std::function<void()> &fn);

// Queues fn to run on the thread that owns context and returns at once, also when
// called on that thread. Calls queued to one context run in the order queued, and
// in turn with RunOnContextThread's. A call whose context is destroyed first never
// runs.
void PostToContextThread(QObject *context, std::function<void()> fn);
