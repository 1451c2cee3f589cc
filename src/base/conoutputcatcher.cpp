/*
 * Runs one console program per task on the worker and stores its output lines and exit code in the
 * task. The run is polled so that cancelling and the time limit both take effect while the program
 * is still busy. A cancelled run returns quietly, whereas a timeout, a failed start or a crash is
 * thrown as EVelmoraError.
 */
#include "base/conoutputcatcher.h"

#include "base/processwait.h"
#include "base/textlines.h"
#include "base/velmoraerror.h"

#include <QDeadlineTimer>
#include <QProcess>

namespace {
// What a process reports while it still runs; given when it had to be stopped.
constexpr quint32 kStillActive = 259;
} // namespace

TConOutputCatcherTask::TConOutputCatcherTask()
    : TThreadTask(true)
{
}

TConOutputCatcherTask::TConOutputCatcherTask(bool FreeWhenDone)
    : TThreadTask(FreeWhenDone)
{
}

TConOutputCatcher::~TConOutputCatcher()
{
    // Has to happen here: once this destructor is done, the DoExecuteTask override is gone for a
    // worker still running.
    Shutdown();
}

void TConOutputCatcher::DoExecuteTask(TThreadTask *Task)
{
    auto *task = dynamic_cast<TConOutputCatcherTask *>(Task);
    if (!task || task->CommandLine.isEmpty())
        return;

    QProcess process;
    process.setProgram(task->CommandLine.first());
    process.setArguments(task->CommandLine.mid(1));
    // A program that asks for input gets end of file at once instead of hanging until the timeout.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!task->WorkingDirectory.isEmpty())
        process.setWorkingDirectory(task->WorkingDirectory);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        throw EVelmoraError(process.errorString());

    QByteArray output;
    QDeadlineTimer deadline(task->TimeoutMs < 0 ? QDeadlineTimer::Forever
                                                : QDeadlineTimer(task->TimeoutMs));
    bool stopped = false;
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired() || task->Cancelled()) {
            stopped = true;
            KillProcess(process);
            break;
        }
        // Waits at most 50 ms at a time, which bounds how late a cancel or the deadline is
        // noticed.
        process.waitForReadyRead(50);
        output += process.readAllStandardOutput();
    }
    // Picks up what arrived after the last read. The bytes are decoded only once complete, as a
    // multi-byte character may be split between two reads.
    output += process.readAllStandardOutput();
    task->Output = SplitTextLines(QString::fromLocal8Bit(output));

    if (stopped) {
        // Set for both kinds of stop; the lines caught so far are already in Output.
        task->ExitCode = kStillActive;
        if (!task->Cancelled())
            throw EVelmoraError(QStringLiteral("%1 did not end within %2 s and was stopped")
                                    .arg(task->CommandLine.first())
                                    .arg(task->TimeoutMs / 1000.0));
        return;
    }
    if (process.exitStatus() == QProcess::CrashExit)
        throw EVelmoraError(QStringLiteral("%1 ended abnormally").arg(task->CommandLine.first()));
    task->ExitCode = quint32(process.exitCode());
}
