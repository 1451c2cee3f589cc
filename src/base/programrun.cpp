/*
 * Runs one child process through QProcess and gathers what happens to it in m_result. Start either
 * launches the program or queues a failure; the time-out and Cancel only set a flag and kill the
 * process. Its end, a failed start and a queued failure all lead to finish, where m_running lets
 * one call through for a run. That call completes the result and emits Finished.
 */
#include "base/programrun.h"

#include <QFileInfo>
#include <QProcessEnvironment>

#include <sys/resource.h>

TProgramRun::TProgramRun(QObject *parent)
    : QObject(parent)
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this] {
        m_result.TimedOut = true;
        m_process.kill();
    });
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &TProgramRun::readOutput);
    connect(&m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        m_result.ExitCode = code;
        m_result.Exited =
            status == QProcess::NormalExit && !m_result.TimedOut && !m_result.Cancelled;
        finish();
    });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a failed start ends a run here; the others are followed by finished.
        if (error == QProcess::FailedToStart && m_running) {
            m_result.Started = false;
            m_result.ErrorText =
                QStringLiteral("%1 could not be started: %2").arg(Program, m_process.errorString());
            finish();
        }
    });
}

TProgramRun::~TProgramRun()
{
    // Disconnected first, so that the kill below cannot call back into an object that is being
    // destroyed.
    m_process.disconnect(this);
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void TProgramRun::Start()
{
    if (m_running)
        return;
    m_result = {};
    m_running = true;
    if (Program.isEmpty()) {
        failLater(QStringLiteral("No program to run."));
        return;
    }
    if (WorkingDirectory.isEmpty() || !QFileInfo(WorkingDirectory).isDir()) {
        failLater(QStringLiteral("The folder %1 does not exist.").arg(WorkingDirectory));
        return;
    }
    m_process.setProgram(Program);
    m_process.setArguments(Arguments);
    m_process.setWorkingDirectory(WorkingDirectory);
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setProcessChannelMode(MergeErrors ? QProcess::MergedChannels
                                                : QProcess::SeparateChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &entry : std::as_const(Environment)) {
        const qsizetype eq = entry.indexOf(u'=');
        // Split at the first "=": "A=b=c" sets A to "b=c". Entries without "=" or without a name
        // are skipped.
        if (eq > 0)
            env.insert(entry.left(eq), entry.mid(eq + 1));
    }
    m_process.setProcessEnvironment(env);
    // The modifier runs in the child before the program is loaded, so our own priority stays as it
    // is. The empty function clears one left by an earlier run.
    m_process.setChildProcessModifier(Background ? std::function<void()>([] {
        ::setpriority(PRIO_PROCESS, 0, 19);
    })
                                                 : std::function<void()>());
    // Set before the launch, because the handler of a failed start sets it back to false.
    m_result.Started = true;
    if (TimeoutMs > 0)
        m_limit.start(TimeoutMs);
    m_process.start(QIODevice::ReadOnly);
}

void TProgramRun::Cancel()
{
    if (!m_running || m_process.state() == QProcess::NotRunning)
        return;
    m_result.Cancelled = true;
    m_process.kill();
}

void TProgramRun::readOutput()
{
    // finish also comes here after a failed start, when the process is not open for reading.
    if (!m_process.isOpen())
        return;
    const QByteArray chunk = m_process.readAllStandardOutput();
    if (chunk.isEmpty())
        return;
    m_result.Output += chunk;
    emit OutputArrived(chunk);
}

void TProgramRun::finish()
{
    if (!m_running)
        return;
    // Reads what is still buffered, so Output is complete and the last OutputArrived comes before
    // Finished.
    readOutput();
    m_limit.stop();
    // Cleared before the signal, so a slot of Finished may call Start again.
    m_running = false;
    if (m_result.ErrorText.isEmpty()) {
        // An error text set earlier is kept; otherwise a cancel takes precedence over a time-out.
        if (m_result.Cancelled)
            m_result.ErrorText = QStringLiteral("The run was cancelled.");
        else if (m_result.TimedOut)
            m_result.ErrorText = QStringLiteral("%1 did not end within %2 s and was stopped.")
                                     .arg(Program)
                                     .arg(TimeoutMs / 1000.0);
        else if (!m_result.Exited)
            m_result.ErrorText = QStringLiteral("%1 ended abnormally.").arg(Program);
    }
    emit Finished();
}

void TProgramRun::failLater(const QString &text)
{
    m_result.ErrorText = text;
    // Finished always comes from the event loop, never inside Start.
    QTimer::singleShot(0, this, [this] {
        m_running = true;
        finish();
    });
}
