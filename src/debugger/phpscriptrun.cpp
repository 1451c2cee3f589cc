/*
 * Runs one interpreter process and reports its end once through Finished. Start sets up process
 * and timer; then whichever comes first, the script's own end, a failed start, the timeout or
 * Stop, leads to finish, where m_done keeps a later end from reporting again. Runs cut short go
 * through end, which kills the process before it joins finish.
 */
#include "debugger/phpscriptrun.h"

#include <QEventLoop>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>

TPhpScriptRun::TPhpScriptRun(QObject *parent)
    : QObject(parent)
{
}

TPhpScriptRun::~TPhpScriptRun()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // The signals are cut first, so that the kill cannot call finish on an object being
        // destroyed.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(2000);
    }
}

bool TPhpScriptRun::IsRunning() const
{
    return !m_done;
}

void TPhpScriptRun::Start(const TPhpCommand &command, const QString &outputFile, int timeoutMs)
{
    m_outputFile = outputFile;
    m_done = false;
    delete m_process;
    m_process = new QProcess(this);
    m_process->setProgram(command.Program);
    m_process->setArguments(command.Arguments);
    m_process->setProcessEnvironment(command.Environment);
    if (!command.WorkingDirectory.isEmpty())
        m_process->setWorkingDirectory(command.WorkingDirectory);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardInputFile(QProcess::nullDevice());
    connect(m_process, &QProcess::finished, this, [this] { finish(Done); });
    // QProcess sends no finished signal after a failed start, while a crash does bring one, so
    // only this error is handled here.
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(NotStarted);
    });
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, [this] { end(TimedOut); });
    }
    m_timeoutMs = timeoutMs;
    m_left = -1;
    m_timer->stop();
    if (timeoutMs > 0)
        m_timer->start(timeoutMs);
    m_process->start();
}

void TPhpScriptRun::end(TOutcome outcome)
{
    if (m_done)
        return;
    // The end that the kill brings is not the script's own.
    m_process->disconnect(this);
    m_process->kill();
    m_process->waitForFinished(2000);
    finish(outcome);
}

void TPhpScriptRun::Stop()
{
    end(Stopped);
}

void TPhpScriptRun::SetPaused(bool paused)
{
    if (m_done || m_timeoutMs <= 0 || paused == (m_left >= 0))
        return;
    if (paused) {
        // With 12000 of 30000 ms gone, 18000 is kept and the timer later restarts with it. The
        // floor of 0 keeps m_left from reading as "not paused".
        m_left = std::max(0, m_timer->remainingTime());
        m_timer->stop();
    } else {
        m_timer->start(m_left);
        m_left = -1;
    }
}

void TPhpScriptRun::finish(TOutcome outcome)
{
    if (m_done)
        return;
    // Set before the signal, so that a slot already sees IsRunning as false.
    m_done = true;
    m_timer->stop();
    m_left = -1;
    const QByteArray output = m_process->readAll();
    if (outcome == Done && !m_outputFile.isEmpty()) {
        QSaveFile file(m_outputFile);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(output);
            file.commit();
        }
    }
    emit Finished(outcome, output);
}

TPhpScriptRun::TOutcome TPhpScriptRun::RunAndWait(const TPhpCommand &command, int timeoutMs,
                                                  QByteArray *output)
{
    TPhpScriptRun run;
    QEventLoop loop;
    TOutcome result = NotStarted;
    connect(&run, &TPhpScriptRun::Finished, &loop, [&](TOutcome outcome, const QByteArray &out) {
        result = outcome;
        if (output)
            *output = out;
        loop.quit();
    });
    run.Start(command, QString(), timeoutMs);
    // A failed start may be reported inside Start; entering the loop after that would wait for a
    // quit that has already happened.
    if (run.IsRunning())
        loop.exec();
    return result;
}
