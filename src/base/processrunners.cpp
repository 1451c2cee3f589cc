/*
 * Runs other programs in three ways: with output sent to a file under a time limit, with output
 * gathered in memory and no limit, or detached through xdg-open. The first two start a QProcess,
 * wait for the start, then leave the waiting to WaitForProcess. They differ in how they report
 * trouble: the file variant throws, while the capturing one returns an empty text.
 */
#include "base/processrunners.h"

#include "base/busycursor.h"
#include "base/processwait.h"
#include "base/velmoraerror.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {
const QString kPrefix = QStringLiteral("[function: CreateDOSProcessRedirected]\n\n");

// Never returns, so callers need no return after it. ErrMsg comes last in the message, after the
// prefix and the reason.
[[noreturn]] void fail(const QString &text, const QString &ErrMsg)
{
    throw EVelmoraError(kPrefix + text + ErrMsg);
}
} // namespace

bool CreateDOSProcessRedirected(const QString &ApplicationName, const QStringList &Arguments,
                                const QString &InputFile, const QString &OutputFile,
                                const QString &ErrMsg, const QString &WorkingDir, int TimeoutMs)
{
    if (!InputFile.isEmpty() && !QFileInfo::exists(InputFile))
        fail(QStringLiteral("Input file * %1 *\ndoes not exist\n\n").arg(InputFile), ErrMsg);

    TBusyCursor busy;
    QProcess process;
    process.setProgram(ApplicationName);
    process.setArguments(Arguments);
    if (InputFile.isEmpty()) {
        process.setStandardInputFile(QProcess::nullDevice());
    } else {
        // QProcess opens the file itself at the start; trying it here first gives an unreadable
        // input its own message instead of the general start failure.
        QFile probe(InputFile);
        if (!probe.open(QIODevice::ReadOnly))
            fail(QStringLiteral("WinApi function CreateFile returned an invalid handle value\n"
                                "for the input file * %1 *\n\n")
                     .arg(InputFile),
                 ErrMsg);
        process.setStandardInputFile(InputFile);
    }
    {
        // The block closes the probe before the child's output is set up. Opening it already
        // empties an existing file, so its old content is gone even when the folder check or the
        // start fails afterwards.
        QFile probe(OutputFile);
        if (OutputFile.isEmpty() || !probe.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail(QStringLiteral("WinApi function CreateFile returned an invalid handle value\n"
                                "for the output file * %1 *\n\n")
                     .arg(OutputFile),
                 ErrMsg);
    }
    process.setStandardOutputFile(OutputFile, QIODevice::Truncate);
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!WorkingDir.isEmpty()) {
        if (!QFileInfo(WorkingDir).isDir())
            throw EVelmoraError(
                QStringLiteral("I/O error: the folder %1 does not exist").arg(WorkingDir));
        process.setWorkingDirectory(WorkingDir);
    }

    process.start();
    if (!process.waitForStarted(-1))
        fail(QStringLiteral("Function failure\n\n"), ErrMsg);
    if (!WaitForProcess(process, TimeoutMs)) {
        KillProcess(process);
        // Dividing by 1000.0 keeps fractions: 1500 ms shows as 1.5 s.
        fail(QStringLiteral("The program did not end within %1 s and was stopped\n\n")
                 .arg(TimeoutMs / 1000.0),
             ErrMsg);
    }
    // Reached whenever the program ended in time; its exit code is not looked at.
    return true;
}

QString RunCommandCaptured(const QStringList &Command, const QString &Folder)
{
    if (Command.isEmpty())
        return {};
    QProcess process;
    process.setProgram(Command.first());
    process.setArguments(Command.mid(1));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    if (!Folder.isEmpty())
        process.setWorkingDirectory(Folder);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return {};
    QByteArray output;
    // Read while waiting, so a talkative program never blocks on a full pipe.
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                     [&] { output += process.readAllStandardOutput(); });
    WaitForProcess(process, -1);
    // Takes what is still buffered after the last signal. The bytes are converted only once
    // complete, so a character split between two reads still decodes as one.
    output += process.readAllStandardOutput();
    return QString::fromLocal8Bit(output);
}

void ShellOpen(const QString &Target)
{
    QProcess::startDetached(QStringLiteral("xdg-open"), {Target});
}

bool OpenLink(const QString &Target)
{
    ShellOpen(Target);
    return true;
}
