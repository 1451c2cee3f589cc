#pragma once

#include <functional>

class QObject;

// Runs fn on the thread of context and waits for it; an exception thrown by fn is
// rethrown on the calling thread. Called on that thread already, fn runs directly.
void XdebugRunOnThread(QObject *context, const std::function<void()> &fn);
