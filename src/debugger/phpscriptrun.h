#pragma once

#include "debugger/phpcommand.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>

class QTimer;

// One run of the interpreter whose standard output and error, merged, are the
// result. The run goes on while the event loop runs; a run still going after
// the time-out is ended and reported as such.
class TPhpScriptRun : public QObject
{
    Q_OBJECT
public:
    enum TOutcome { Done, NotStarted, TimedOut };

    explicit TPhpScriptRun(QObject *parent = nullptr);
    ~TPhpScriptRun() override;

    // outputFile (when not empty) receives the output, written whole at the end.
    void Start(const TPhpCommand &command, const QString &outputFile, int timeoutMs);
    bool IsRunning() const;

    // Runs to the end inside a local event loop (tests and short checks).
    static TOutcome RunAndWait(const TPhpCommand &command, int timeoutMs, QByteArray *output);

signals:
    void Finished(TPhpScriptRun::TOutcome outcome, const QByteArray &output);

private:
    void finish(TOutcome outcome);

    QProcess *m_process = nullptr;
    QTimer *m_timer = nullptr;
    QString m_outputFile;
    bool m_done = true;
};
