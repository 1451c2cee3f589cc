#pragma once

#include "debugger/phpcommand.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>

class QTimer;

// One run of the interpreter whose standard output and error, merged, are the
// result. The run goes on while the event loop runs; a run still going after
// its time limit (when it has one) is ended and reported as such, and the user
// may stop it at any time.
class TPhpScriptRun : public QObject
{
    Q_OBJECT
public:
    enum TOutcome { Done, NotStarted, TimedOut, Stopped };

    explicit TPhpScriptRun(QObject *parent = nullptr);
    ~TPhpScriptRun() override;

    // outputFile (when not empty) receives the output, written whole at the end.
    // A timeoutMs of 0 or less sets no limit.
    void Start(const TPhpCommand &command, const QString &outputFile, int timeoutMs);
    bool IsRunning() const;
    // Ends the run; it reports Stopped.
    void Stop();
    // While paused (the script waits at a debugger break) the time limit does
    // not run down.
    void SetPaused(bool paused);

    // Runs to the end inside a local event loop (tests and short checks).
    static TOutcome RunAndWait(const TPhpCommand &command, int timeoutMs, QByteArray *output);

signals:
    void Finished(TPhpScriptRun::TOutcome outcome, const QByteArray &output);

private:
    void finish(TOutcome outcome);
    void end(TOutcome outcome);

    QProcess *m_process = nullptr;
    QTimer *m_timer = nullptr;
    int m_timeoutMs = 0;
    // What is left of the limit while paused; -1 when not paused.
    int m_left = -1;
    QString m_outputFile;
    bool m_done = true;
};
