#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

// Runs the window's events until done() holds, false after timeoutMs. Waits for events
// rather than spinning: a spinning loop took a core from the worker threads the figures
// wait for.
template <typename Done> bool pumpUntil(Done done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.start(5);
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
