/*
 * Carries a call over to an object's thread with a blocking queued invocation and brings any
 * exception back as an exception_ptr.
 */
#include "debugger/xdebugmainthread.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <exception>

void XdebugRunOnThread(QObject *context, const std::function<void()> &fn)
{
    // A blocking queued call to the current thread would deadlock.
    if (QThread::currentThread() == context->thread()) {
        fn();
        return;
    }
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        context,
        [&] {
            // Exceptions must not escape into Qt's event loop.
            try {
                fn();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}
