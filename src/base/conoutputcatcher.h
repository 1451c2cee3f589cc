#pragma once

#include "base/threadworker.h"

#include <QStringList>

// One console run: the program and its arguments (never a shell text), the
// standard output as lines and the exit code. Standard error is not captured.
class TConOutputCatcherTask : public TThreadTask
{
public:
    // Freed by the worker once its completion has been reported.
    TConOutputCatcherTask();
    explicit TConOutputCatcherTask(bool FreeWhenDone);

    // Program first, then its arguments; empty: the task does nothing.
    QStringList CommandLine;
    // The folder the program runs in; empty: ours. Only the child's.
    QString WorkingDirectory;
    // A run that lasts longer is killed and the task fails with a message.
    int TimeoutMs = 30000;

    QStringList Output;
    quint32 ExitCode = 0;
};

// The worker that runs TConOutputCatcherTask; fed through TryAcquire/Start.
class TConOutputCatcher : public TThreadWorker
{
    Q_OBJECT
public:
    using TThreadWorker::TThreadWorker;
    ~TConOutputCatcher() override;

protected:
    void DoExecuteTask(TThreadTask *Task) override;
};
