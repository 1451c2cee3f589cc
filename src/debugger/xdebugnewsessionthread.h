#pragma once

#include "debugger/phpinterpreter.h"

#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

// Runs the interpreter on a script with the debugger enabled, on a thread of its own,
// waits for it to end, and reports a PHP error it printed, or its failure to start,
// through the error callback on the creating (main) thread.
class TXDebugNewSessionThread : public QThread
{
    Q_OBJECT

public:
    using ErrorCallback =
        std::function<void(const QString &filename, int line, const QString &message)>;

    // Starts at once; with freeWhenDone the object deletes itself after finishing.
    TXDebugNewSessionThread(const QString &interpreter, ErrorCallback errorCallback,
                            const QStringList &arguments, const QProcessEnvironment &environment,
                            bool freeWhenDone = true, QObject *parent = nullptr);
    ~TXDebugNewSessionThread() override;

    // A debug launch of a script (the engine's settings, the trigger and arguments).
    // The most of the interpreter's output kept: its last bytes.
    static constexpr qsizetype MaxCapturedOutput = 4 * 1024 * 1024;
    // The interpreter's module list is asked for on the new thread, not the caller's.
    static TXDebugNewSessionThread *Launch(const TXdebugLaunchSettings &settings,
                                           ErrorCallback errorCallback, bool freeWhenDone = true);

    // Kills the interpreter if it still runs; an aborted launch reports nothing.
    void Abort() { m_abort = true; }
    // Aborts every launch still running and waits for their threads, so none
    // outlives the program's shutdown.
    static void AbortAll();
    // Whether a launch's interpreter still runs (or its report is on its way);
    // main thread only.
    static bool AnyRunning();
    // The run's result, read by its owner once the thread has ended.
    int ExitCode() const;
    QString Output() const;

    // Error patterns tried in order on the captured output.
    static const QStringList &ErrorPatterns();
    // Every quantifier of the pattern matches as little as it can, the dot matches
    // line breaks, and the last match wins. Texts are trimmed.
    static bool ParseError(const QString &output, const QString &pattern, QString *errorType,
                           QString *errorText, QString *filename, int *line);

protected:
    void run() override;

private:
    TXDebugNewSessionThread(const TXdebugLaunchSettings &launch, ErrorCallback errorCallback,
                            bool freeWhenDone);
    static void RegisterLaunch(TXDebugNewSessionThread *launch, bool live);
    QString m_interpreter;
    QStringList m_arguments;
    QProcessEnvironment m_environment;
    ErrorCallback m_errorCallback;
    // Set for a debug launch: the arguments are built by the thread.
    std::optional<TXdebugLaunchSettings> m_launch;
    std::atomic<bool> m_abort{false};
    // The result is handed over under a lock of its own: QThread tells of a thread's
    // end through locks the thread checker cannot see.
    mutable std::mutex m_resultLock;
    int m_exitCode = -1;
    QString m_output;
};
