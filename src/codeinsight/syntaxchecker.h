#pragma once

#include "codeinsight/codesyntaxerror.h"
#include "codeinsight/editortextcopy.h"
#include "codeinsight/websyntaxscan.h"
#include "debugger/api/phpcommandline.h"

#include <QByteArrayList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QProcess;

// The settings of the background checks.
struct TVmWebSyntaxCheckSettings
{
    // Empty: "php" found on the PATH.
    QString PhpPath;
    // Passed with -c when the file exists.
    QString PhpConfigPath;
    bool PhpSyntaxCheck = true;
    bool VmWebSyntaxCheck = true;
    // Milliseconds between the last change and the check.
    int Interval = 1000;
    QString TodoItemsPrefix1 = QStringLiteral("TODO:");
    QString TodoItemsPrefix2 = QStringLiteral("TODO:");
    QString BugItemsPrefix1 = QStringLiteral("BUG:");
    QString BugItemsPrefix2 = QStringLiteral("BUG:");
};

// What one check looks at: the current document's text (UTF-8 lines without breaks), an
// opaque handle of the document that was current and how it is highlighted.
struct TSyntaxCheckInput
{
    QByteArrayList Lines;
    // Or the whole text, split off the window's thread: a large file copied line by line
    // held the window at each check.
    QByteArray Text;
    const void *Record = nullptr;
    TWebCheckDialect Dialect;
    // Where the window side takes the text a part at a time: with Partial set it asks again
    // at the next turn of the event loop, with the same input, unless a change came since.
    TEditorTextCopy Copy;
    bool Partial = false;
};

// Checks the current document a moment after the last change: the PHP interpreter lints a
// private copy of the text while a worker thread walks the text for web errors and to-do
// and bug comments. A newer change cancels the check in hand (the interpreter is killed),
// so results reach the window only for a text that stood unchanged for the interval, and
// only while that document is still the current one. All calls and events are on the
// thread that made the checker.
class TSyntaxChecker : public QObject
{
public:
    explicit TSyntaxChecker(QObject *parent = nullptr);
    ~TSyntaxChecker() override;

    void SetSettings(const TVmWebSyntaxCheckSettings &settings);
    const TVmWebSyntaxCheckSettings &Settings() const { return CheckSettings; }
    // How long the interpreter may take to end once its output has ended (5000 ms), and
    // how long it may keep its output open at all before it counts as hung (60000 ms).
    // A slow start (a loaded machine, many extensions) or a large file still reports.
    void SetPhpWait(int ms) { PhpWait = ms; }
    void SetPhpHangLimit(int ms) { PhpHangLimit = ms; }

    // A change, a new or another current document: cancels the check in hand and waits the
    // interval again.
    void RestartSyntaxCheck();

    // The window side. OnGetInput fills the current document's text; false when there is
    // none. OnIsCurrent tells whether a record is still current when results arrive.
    std::function<bool(TSyntaxCheckInput &)> OnGetInput;
    std::function<bool(const void *)> OnIsCurrent;
    // The events; the lists are only valid during the call.
    std::function<void(const TCodeSyntaxErrorItems &)> OnVmWebSyntaxCheck;
    std::function<void(const TCodeSyntaxErrorItems &)> OnPhpSyntaxCheck;
    std::function<void(const TCodeUserItems &todo, const TCodeUserItems &bug)> OnUserItemsCheck;
    // The interpreter cannot be run: told once per interpreter setting, with a text for
    // the user.
    std::function<void(const QString &)> OnInterpreterMissing;
    // Another document became the current one: what was reported belongs to the last.
    std::function<void()> OnCurrentChanged;

    // The interpreter program the check would run, found on the PATH when the setting has
    // no folder; empty when there is none.
    QString InterpreterProgram() const;
    // Builds the start that lints a file with that program and the php.ini setting; the
    // window side sets it from the debugger's interpreter commands. Without it, or when
    // it gives no program, the PHP check does not run.
    std::function<TPhpCommand(const QString &program, const QString &iniPath, const QString &file)>
        LintCommand;

    // For tests: whether a check is in hand, and the timer.
    bool IsChecking() const { return bool(Running); }
    QTimer &SyntaxTimer() { return Timer; }
    // Patterns of the to-do and bug comments under the current settings.
    QRegularExpression GetTodoRegExpr() const;
    QRegularExpression GetBugRegExpr() const;

private:
    struct TTask;
    void SyntaxCheckTimer();
    void PrepareInterpreter(TTask &task);
    // The worker's part: the text into the task's temporary file.
    static bool WriteLintFile(TTask &task);
    void LintFileWritten(const std::shared_ptr<TTask> &task, bool written);
    void StartInterpreter(const std::shared_ptr<TTask> &task);
    static QByteArray LintText(const QByteArray &text);
    void InterpreterFinished(const std::shared_ptr<TTask> &task, int exitCode, bool crashed);
    void SyntaxCheckDone(const std::shared_ptr<TTask> &task);
    void WorkerLoop();

    TVmWebSyntaxCheckSettings CheckSettings;
    int PhpWait = 5000;
    int PhpHangLimit = 60000;
    QTimer Timer;
    std::shared_ptr<TTask> Running;
    // The input taken so far, and the change it was begun after.
    std::unique_ptr<TSyntaxCheckInput> PartInput;
    int PartGeneration = -1;
    QPointer<QProcess> Process;
    QSet<QString> MissingTold;
    std::atomic<int> Generation{0};

    // The worker thread and the one task it may hold.
    std::mutex WorkerLock;
    std::condition_variable WorkerWake;
    std::shared_ptr<TTask> Pending; // under WorkerLock
    bool Stopping = false;          // under WorkerLock
    std::thread Worker;
};
