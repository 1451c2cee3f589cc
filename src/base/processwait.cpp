/*
 * Waits for a QProcess in one of two ways, by thread: a local event loop on the main thread, a
 * blocking wait elsewhere. In the loop, the process's signals and a timer only end the waiting;
 * the result is read from the process state afterwards. A time-out leaves the process running, and
 * the caller decides whether to call KillProcess.
 */
#include "base/processwait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <QTimer>

bool WaitForProcess(QProcess &process, int timeoutMs)
{
    if (process.state() == QProcess::NotRunning)
        return true;
    const QCoreApplication *app = QCoreApplication::instance();
    const bool onMainThread = app && QThread::currentThread() == app->thread() &&
                              QThread::currentThread()->eventDispatcher();
    if (!onMainThread)
        return process.waitForFinished(timeoutMs);

    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A failed start emits no finished signal, so this ends the loop then. Errors that leave the
    // process running do not end the wait.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop, &process] {
        if (process.state() == QProcess::NotRunning)
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A negative limit never starts the timer.
    if (timeoutMs >= 0)
        limit.start(timeoutMs);
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return process.state() == QProcess::NotRunning;
}

void KillProcess(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(5000);
}
