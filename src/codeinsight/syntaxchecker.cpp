#include "codeinsight/syntaxchecker.h"

#include "codeinsight/codemanager.h"
#include "codeinsight/codeuseritemscan.h"
#include "codeinsight/phplintoutput.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

struct TSyntaxChecker::TTask
{
    int Generation = 0;
    const void *Record = nullptr;
    QByteArrayList Lines;
    QByteArray Text; // where Lines is empty: the worker splits it
    TWebCheckDialect Dialect;
    bool WebCheck = false;
    bool PhpCheck = false;
    QRegularExpression TodoPattern;
    QRegularExpression BugPattern;

    // The interpreter's side (main thread). The temporary file is created here, written
    // by the worker (a large text took the window most of a second to copy and write),
    // and handed back before the interpreter starts.
    std::unique_ptr<QTemporaryFile> TempFile;
    TPhpCommand Command;
    bool WriteLint = false;
    bool PhpRan = false;
    bool PhpDone = false;
    bool TimedOut = false;
    QString Output;
    int ExitCode = 0;
    bool Crashed = false;

    // The worker's side, handed over under WorkerLock.
    bool ScanDone = false;
    TWebSyntaxScan::TResult Scan;
};

TSyntaxChecker::TSyntaxChecker(QObject *parent)
    : QObject(parent)
{
    Timer.setInterval(CheckSettings.Interval);
    connect(&Timer, &QTimer::timeout, this, [this] { SyntaxCheckTimer(); });
    Worker = std::thread([this] { WorkerLoop(); });
}

TSyntaxChecker::~TSyntaxChecker()
{
    Timer.stop();
    ++Generation;
    {
        std::lock_guard lock(WorkerLock);
        Stopping = true;
        Pending.reset();
    }
    WorkerWake.notify_all();
    if (Worker.joinable())
        Worker.join();
    if (Process) {
        Process->disconnect(this);
        Process->kill();
        Process->waitForFinished(1000);
        delete Process;
    }
    // The task's copy goes with it.
    Running.reset();
}

void TSyntaxChecker::SetSettings(const TVmWebSyntaxCheckSettings &settings)
{
    if (settings.PhpPath != CheckSettings.PhpPath)
        MissingTold.clear();
    CheckSettings = settings;
    Timer.setInterval(std::max(0, settings.Interval));
    if (!settings.PhpSyntaxCheck && !settings.VmWebSyntaxCheck)
        Timer.stop();
}

QRegularExpression TSyntaxChecker::GetTodoRegExpr() const
{
    return TCodeUserItemScan::Pattern(CheckSettings.TodoItemsPrefix1,
                                      CheckSettings.TodoItemsPrefix2, QStringLiteral("todo"));
}

QRegularExpression TSyntaxChecker::GetBugRegExpr() const
{
    return TCodeUserItemScan::Pattern(CheckSettings.BugItemsPrefix1, CheckSettings.BugItemsPrefix2,
                                      QStringLiteral("bug"));
}

void TSyntaxChecker::RestartSyntaxCheck()
{
    Timer.stop();
    // The check in hand is stale now: its walk stops, its interpreter goes, and whatever
    // it finds is dropped.
    ++Generation;
    if (Process && Process->state() != QProcess::NotRunning)
        Process->kill();
    if (CheckSettings.PhpSyntaxCheck || CheckSettings.VmWebSyntaxCheck) {
        // A text taken in parts left the timer at no interval.
        Timer.setInterval(std::max(0, CheckSettings.Interval));
        Timer.start();
    }
}

QString TSyntaxChecker::InterpreterProgram() const
{
    const QString setting = CheckSettings.PhpPath.trimmed();
    const QString name = setting.isEmpty() ? QStringLiteral("php") : setting;
    if (!name.contains(QLatin1Char('/')))
        return QStandardPaths::findExecutable(name);
    const QFileInfo info(name);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

void TSyntaxChecker::SyntaxCheckTimer()
{
    Timer.setInterval(std::max(0, CheckSettings.Interval));
    if (!CheckSettings.PhpSyntaxCheck && !CheckSettings.VmWebSyntaxCheck) {
        Timer.stop();
        return;
    }
    // A cancelled check still winding down: try again at the next tick.
    if (Running)
        return;
    Timer.stop();
    auto task = std::make_shared<TTask>();
    // A text taken in parts goes on where it stopped, unless a change came since.
    TSyntaxCheckInput input;
    if (PartInput && PartGeneration == Generation)
        input = std::move(*PartInput);
    PartInput.reset();
    if (!OnGetInput || !OnGetInput(input))
        return;
    if (input.Partial) {
        input.Partial = false;
        PartInput = std::make_unique<TSyntaxCheckInput>(std::move(input));
        PartGeneration = Generation;
        Timer.start(0);
        return;
    }
    task->Generation = Generation;
    task->Record = input.Record;
    task->Lines = std::move(input.Lines);
    task->Text = std::move(input.Text);
    task->Dialect = std::move(input.Dialect);
    task->WebCheck = CheckSettings.VmWebSyntaxCheck;
    task->PhpCheck = CheckSettings.PhpSyntaxCheck;
    task->TodoPattern = GetTodoRegExpr();
    task->BugPattern = GetBugRegExpr();
    Running = task;
    task->PhpDone = true;
    if (task->PhpCheck)
        PrepareInterpreter(*task);
    {
        std::lock_guard lock(WorkerLock);
        Pending = task;
    }
    WorkerWake.notify_one();
}

// The text as its lines joined by LF with a last LF, as the interpreter gets it, in one
// pass.
QByteArray TSyntaxChecker::LintText(const QByteArray &text)
{
    // Most files break their lines with LF alone: one copy.
    if (!text.contains('\r'))
        return text + '\n';
    QByteArray out(text.size() + 1, Qt::Uninitialized);
    char *to = out.data();
    const char *p = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] == '\r') {
            *to++ = '\n';
            if (i + 1 < n && p[i + 1] == '\n')
                ++i;
        } else {
            *to++ = p[i];
        }
    }
    *to++ = '\n';
    out.truncate(to - out.constData());
    return out;
}

void TSyntaxChecker::PrepareInterpreter(TTask &task)
{
    const QString program = InterpreterProgram();
    if (program.isEmpty()) {
        const QString setting = CheckSettings.PhpPath.trimmed();
        if (!MissingTold.contains(setting)) {
            MissingTold.insert(setting);
            if (OnInterpreterMissing)
                OnInterpreterMissing(
                    QStringLiteral("The PHP syntax check is off: the PHP interpreter \"%1\" "
                                   "cannot be found.")
                        .arg(setting.isEmpty() ? QStringLiteral("php") : setting));
        }
        return;
    }
    if (!LintCommand)
        return;
    // A private, uniquely named copy: created exclusively, readable by this user only.
    auto file =
        std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/phpXXXXXX.php"));
    if (!file->open())
        return;
    TPhpCommand command =
        LintCommand(program, CheckSettings.PhpConfigPath.trimmed(), file->fileName());
    if (command.Program.isEmpty())
        return;
    task.TempFile = std::move(file);
    task.Command = std::move(command);
    // Not done until the worker has written the file and the interpreter has run.
    task.WriteLint = true;
    task.PhpDone = false;
}

bool TSyntaxChecker::WriteLintFile(TTask &task)
{
    const QByteArray text = task.Lines.isEmpty() && !task.Text.isNull()
                                ? LintText(task.Text)
                                : task.Lines.join('\n') + '\n';
    QTemporaryFile &file = *task.TempFile;
    const bool written = file.write(text) == text.size() && file.flush();
    file.close();
    return written;
}

void TSyntaxChecker::LintFileWritten(const std::shared_ptr<TTask> &task, bool written)
{
    // Stale or unwritten: no interpreter; a stale check's findings are dropped anyway.
    if (!written || Running != task || task->Generation != Generation) {
        task->PhpDone = true;
        SyntaxCheckDone(task);
        return;
    }
    StartInterpreter(task);
}

void TSyntaxChecker::StartInterpreter(const std::shared_ptr<TTask> &running)
{
    TTask &task = *running;
    const TPhpCommand command = task.Command;
    auto *process = new QProcess(this);
    Process = process;
    process->setProcessChannelMode(QProcess::MergedChannels);
    std::weak_ptr<TTask> weak = running;
    auto *killTimer = new QTimer(process);
    killTimer->setSingleShot(true);
    connect(killTimer, &QTimer::timeout, process, [weak, process] {
        if (auto t = weak.lock())
            t->TimedOut = true;
        process->kill();
    });
    connect(process, &QProcess::finished, this,
            [this, weak, process](int exitCode, QProcess::ExitStatus status) {
                if (auto t = weak.lock()) {
                    t->Output = QString::fromUtf8(process->readAll());
                    InterpreterFinished(t, exitCode, status == QProcess::CrashExit);
                }
                if (Process == process)
                    Process = nullptr;
                process->deleteLater();
            });
    connect(process, &QProcess::errorOccurred, this,
            [this, weak, process](QProcess::ProcessError error) {
                if (error != QProcess::FailedToStart)
                    return;
                if (auto t = weak.lock()) {
                    t->PhpRan = false;
                    InterpreterFinished(t, -1, true);
                }
                if (Process == process)
                    Process = nullptr;
                process->deleteLater();
            });
    // A start that fails may say so before start() returns.
    task.PhpRan = true;
    if (!command.Environment.isEmpty())
        process->setProcessEnvironment(command.Environment);
    if (!command.WorkingDirectory.isEmpty())
        process->setWorkingDirectory(command.WorkingDirectory);
    // The output is read to its end, however long the interpreter takes to give it; only
    // then is its end waited for, briefly. One that holds its output open beyond all
    // reason is hung.
    connect(process, &QProcess::readChannelFinished, killTimer,
            [this, killTimer] { killTimer->start(PhpWait); });
    process->start(command.Program, command.Arguments);
    killTimer->start(PhpHangLimit);
}

void TSyntaxChecker::InterpreterFinished(const std::shared_ptr<TTask> &task, int exitCode,
                                         bool crashed)
{
    if (task->PhpDone)
        return;
    task->PhpDone = true;
    task->ExitCode = exitCode;
    task->Crashed = crashed;
    SyntaxCheckDone(task);
}

void TSyntaxChecker::WorkerLoop()
{
    std::unique_ptr<TWebSyntaxScan> scan;
    for (;;) {
        std::shared_ptr<TTask> task;
        {
            std::unique_lock lock(WorkerLock);
            WorkerWake.wait(lock, [this] { return Stopping || Pending; });
            if (Stopping)
                return;
            task = std::move(Pending);
        }
        if (!scan)
            scan = std::make_unique<TWebSyntaxScan>();
        const int generation = task->Generation;
        if (task->WriteLint) {
            const bool written = Generation == generation && WriteLintFile(*task);
            std::lock_guard lock(WorkerLock);
            QMetaObject::invokeMethod(
                this,
                [this, task, written] {
                    {
                        // Pairs with the worker's hand-over of the task.
                        std::lock_guard handOver(WorkerLock);
                    }
                    LintFileWritten(task, written);
                },
                Qt::QueuedConnection);
        }
        if (task->Lines.isEmpty() && !task->Text.isNull())
            task->Lines = TCodeManager::EditorTextLines(task->Text);
        TWebSyntaxScan::TResult result =
            scan->Run(task->Lines, task->Dialect, task->WebCheck, task->TodoPattern,
                      task->BugPattern, [this, generation] { return Generation != generation; });
        std::lock_guard lock(WorkerLock);
        if (Stopping)
            return;
        task->Scan = std::move(result);
        task->ScanDone = true;
        QMetaObject::invokeMethod(
            this,
            [this, task] {
                {
                    // Pairs with the worker's hand-over above.
                    std::lock_guard handOver(WorkerLock);
                }
                SyntaxCheckDone(task);
            },
            Qt::QueuedConnection);
    }
}

void TSyntaxChecker::SyntaxCheckDone(const std::shared_ptr<TTask> &task)
{
    bool scanDone = false;
    TWebSyntaxScan::TResult scan;
    {
        std::lock_guard lock(WorkerLock);
        scanDone = task->ScanDone;
        if (scanDone)
            scan = task->Scan;
    }
    if (!scanDone || !task->PhpDone || Running != task)
        return;
    Running.reset();
    task->TempFile.reset();
    const bool current = task->Generation == Generation && !Timer.isActive() &&
                         (!OnIsCurrent || OnIsCurrent(task->Record));
    if (!current) {
        // A change came while the check ran: the timer is waiting for the newer text.
        return;
    }
    if (task->WebCheck && OnVmWebSyntaxCheck)
        OnVmWebSyntaxCheck(scan.WebErrors);
    if (task->PhpCheck && !task->TimedOut && OnPhpSyntaxCheck) {
        const TCodeSyntaxErrorItems errors =
            task->PhpRan ? TPhpLintOutput::Parse(task->Output, task->ExitCode, task->Crashed)
                         : TCodeSyntaxErrorItems();
        OnPhpSyntaxCheck(errors);
    }
    if (OnUserItemsCheck)
        OnUserItemsCheck(scan.TodoItems, scan.BugItems);
}
