#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

// What one program run ended with.
struct TProgramRunResult
{
    bool Started = false;
    bool TimedOut = false;
    bool Cancelled = false;
    // The program ended on its own (not killed, not crashed).
    bool Exited = false;
    int ExitCode = -1;
    // Standard output, with standard error merged in when MergeErrors is set.
    QByteArray Output;
    // Why the program did not start or did not end on its own; empty otherwise.
    QString ErrorText;
};

// Runs one program from an argument list: no shell ever reads the arguments.
// The program runs in a working folder of its own with standard input closed;
// its output is read as it arrives; a time-out kills it, and so does Cancel.
// Asynchronous: Start returns at once and Finished is emitted exactly once,
// on the thread the object lives on, so the main thread is never blocked.
class TProgramRun : public QObject
{
    Q_OBJECT
public:
    explicit TProgramRun(QObject *parent = nullptr);
    // A program still running is killed.
    ~TProgramRun() override;

    QString Program;
    QStringList Arguments;
    // Must name an existing folder.
    QString WorkingDirectory;
    // "NAME=value" entries set on top of our environment.
    QStringList Environment;
    bool MergeErrors = true;
    // 0 or less: no time-out.
    int TimeoutMs = 120000;
    // Runs at the lowest processor priority, behind the user's own work.
    bool Background = false;

    void Start();
    // Kills the program; Finished follows with Cancelled set.
    void Cancel();
    bool IsRunning() const { return m_running; }
    const TProgramRunResult &Result() const { return m_result; }

signals:
    void OutputArrived(const QByteArray &chunk);
    void Finished();

private:
    void readOutput();
    void finish();
    void failLater(const QString &text);

    QProcess m_process;
    QTimer m_limit;
    TProgramRunResult m_result;
    bool m_running = false;
};
