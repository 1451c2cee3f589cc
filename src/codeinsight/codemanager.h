#pragma once

#include "codeinsight/api/icodeinsightservices.h"
#include "codeinsight/codeworkerthreads.h"
#include "codeinsight/editortextcopy.h"

#include <QByteArrayList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TCodeBuiltInDefinitions;
class TCodeFileContainer;
class TCodeItemManager;
class TCodeParser;
class TCodeJsBuiltInContainer;
class TCodePhpBuiltInContainer;
class TCodeUserItemScan;
class TSyntaxChecker;

// The list of source files and their parse results. One parse thread takes the queued files:
// a file open in an editor alone, into a spare container; files read from disk (a project
// loading) a batch at a time, spread over worker threads, one per core. It hands each result
// to the main thread, which swaps it in; the main thread thus only ever sees complete
// results. Editors are opaque handles here: the window side reads their text and hooks their
// keys.
//
// Two locks: ListLock guards the file list, the records' states and editors and the current
// file; ParseLock guards the parsers and the item manager's writers (the parse, freeing
// containers, loading built-ins); the parse thread holds it while its workers run. No code
// path holds both.
class TCodeManager : public QObject
{
public:
    using TEditor = const void *;

    enum TCodeFileState : uint8_t {
        cfsQueued,
        cfsParsing,
        cfsParsed,
        cfsRemoved,
        cfsHeld,
        cfsHeldStale,
    };
    enum TCodeProcessState { cpsBegin, cpsFailed, cpsProcessing, cpsEnd };

    struct TCodeFileRecord
    {
        uint8_t State = cfsQueued;
        TEditor Editor = nullptr;
        // 0 markup with PHP, 1 CSS, 2 JavaScript, -1 decided by the file's extension.
        int EditorKind = -1;
        TCodeFileContainer *Container = nullptr;
        bool HasTreeState = false;
        // Removed while the thread parsed it: the thread frees it.
        bool Removed = false;
        // The editor's text changed while the thread parsed it (not current).
        bool ChangedInParse = false;
        // Made by the project walk and still under the name it listed, which the walk's
        // own bookkeeping holds.
        bool Walked = false;
    };

    // The lines of an editor's text as the editor counts them: CR, LF and CR LF end a line,
    // and the text after the last break is a line even when empty.
    static QByteArrayList EditorTextLines(const QByteArray &text);
    // The same lines as views into text, which must outlive them; nothing that keeps a
    // line's bytes may keep the view itself.
    static QByteArrayList EditorTextLineViews(const QByteArray &text);
    // The lines of a file read from disk, split as TVmWebStringLines::FromText splits a
    // text (no line after a last break), appended to lines as views into data.
    static void DiskFileLineViews(const char *data, qsizetype size, QByteArrayList &lines);

    // dataDir holds the built-in definition files.
    explicit TCodeManager(const QString &dataDir, QObject *parent = nullptr);
    ~TCodeManager() override;

    // The window side, called on the main thread.
    std::function<bool(TEditor, QByteArrayList &)> OnGetEditorLines;
    // The editor's whole text at once. Where set, the parse thread takes this instead
    // of OnGetEditorLines and splits it itself: copying a large file line by line kept the
    // window busy for most of a second.
    std::function<bool(TEditor, QByteArray &)> OnGetEditorText;
    using TEditorTextCopy = ::TEditorTextCopy;
    // Copies the next part of the editor's text into copy: 1 when the copy is whole, 0
    // when parts remain, -1 when the text cannot be read. Where set, the parse thread
    // takes this before OnGetEditorText and OnGetEditorLines.
    std::function<int(TEditor, TEditorTextCopy &)> OnCopyEditorTextPart;
    std::function<void()> OnClosePopup;
    std::function<bool()> OnPopupVisible;
    // The current editor changes: hook (true) or unhook (false) its keys.
    std::function<void(TEditor, bool)> OnHookEditor;
    // The current file got a new parse result.
    std::function<void()> OnCurrentParsed;
    // A built-in definition file failed to load; the text is for the user.
    std::function<void(const QString &)> OnLoadError;
    // Runs on the parse thread with each new result of the current file before it is handed
    // over, under the parse lock: what the window reads of it can be prepared there.
    void SetPrepareCurrentResult(std::function<void(TCodeFileContainer *)> prepare);

    // The file list (main thread).
    void AddFile(const QString &fileName);
    void RemoveFile(const QString &fileName);
    void ClearFiles();
    // kind: 0 markup with PHP, 1 CSS, 2 JavaScript, -1 none of the web highlighters.
    void AttachEditor(const QString &fileName, TEditor editor, int kind = -1);
    void DetachEditor(TEditor editor);
    void EditorChanged(TEditor editor, int kind = -1);
    void RenameFile(TEditor editor, const QString &newName);
    bool SetActiveEditor(TEditor editor);
    TEditor CurrentEditor() const;
    // The name of the current file, parsed or not; empty when there is none.
    QString CurrentFileName() const;
    // Queues the current file at once (the typing pause is over).
    void RequeueCurrentFile();
    bool WaitForCurrentFile(int timeoutMs);
    bool WaitForFile(const QString &fileName, int timeoutMs);
    void ReleaseHeldFiles();

    // The project scan: runs on the project-loading thread.
    void LoadProjectFiles(const TProjectScanRequest &request);
    void CancelProjectScan() { ProjectScanCancelled = true; }
    QStringList GetProjectFiles() const;

    bool IsThreadWorking() const { return Working; }
    // Whether the results of removed files are still being freed (off the main thread).
    bool IsFreeing() const { return RecordsToFree > 0; }
    void AddThreadStatusHandler(std::function<void(bool)> handler);
    void
    EnumUserItems(const std::function<void(const QString &, const QList<TUserItemEntry> &)> &visit);

    // The folder of the built-in definition files; read at their next load.
    void SetDataDir(const QString &dataDir);
    QString DataDir();
    // 0 PHP 4, 1 PHP 5 and later.
    void SetPhpVersion(int version);
    int PhpVersion() const;
    void SetUserItemPrefixes(const QString &todo1, const QString &todo2, const QString &bug1,
                             const QString &bug2);
    void SetWaitAfterFileChange(int ms);
    int WaitAfterFileChange() const { return ReparseTimer.interval(); }
    void SetThreadWaitAfterProcess(int ms) { ThreadWaitAfterProcess = ms; }
    int ThreadWait() const { return ThreadWaitAfterProcess; }
    // The nice value of the parse thread (0 normal; Linux lets it only grow).
    void SetThreadNice(int nice);
    // How many threads parse the files read from disk: 0 one per core (the default).
    void SetParseThreadCount(int count);
    int ParseThreadCount() const;

    // The built-ins, loaded on first use (main thread, never under ListLock).
    TCodePhpBuiltInContainer *PhpBuiltIns();
    TCodeJsBuiltInContainer *JsBuiltIns();
    // Has the parse thread load the PHP built-ins ahead of their first use: reading them
    // takes a large part of a second, which the first list's key would wait for. An error
    // is told by the next PhpBuiltIns(); a missing file is left to it. Another PHP version
    // set later loads its own built-ins the same way.
    void PreloadPhpBuiltIns();

    using TRecordVisit = std::function<void(TCodeFileRecord &, bool current)>;
    // Visits, under ListLock, every record that counts as parsed (states 2, 4 and 5), the
    // current one flagged; with hold, a parsed record goes to state 4 so that the thread
    // leaves its items alone until ReleaseHeldFiles.
    void ReadParsedFiles(const TRecordVisit &visit, bool hold);
    // Visits, under ListLock, every listed record but the unreadable ones with the last
    // result it has: also those queued or parsed again, whose container keeps their last
    // parse until the new one is swapped in under the lock; empty before the first.
    void ReadLastResults(const TRecordVisit &visit);
    // The current record's container when it counts as parsed, under ListLock.
    void ReadCurrentFile(const std::function<void(TCodeFileContainer *)> &visit);
    // The container of editor's record, current or not, under ListLock, when it was parsed
    // from the editor's text as it stands (no change waits for a parse); false otherwise.
    bool ReadEditorFile(TEditor editor, const std::function<void(TCodeFileContainer *)> &visit);

    // Runs on the thread that frees the results of removed files, before it frees them.
    std::function<void()> OnFreeingRecords;
    // Runs on the parse thread once a batch of files read from disk was handed to the
    // main thread, before the thread tidies up what it kept of the batch.
    std::function<void()> OnDiskFilesMerged;
    // How long that thread waits after its last freeing, or after the parse of a large
    // editor text, before it gives the free memory back to the system; then it runs
    // OnHeapsTrimmed. The wait counts only while the parse thread rests: a trim never runs
    // beside a parse, whose next blocks would take back what went to the system.
    static constexpr std::chrono::seconds TrimDelay{5};
    std::function<void()> OnHeapsTrimmed;
    // Another wait than TrimDelay (for tests).
    void SetTrimDelay(std::chrono::milliseconds delay);

    // For tests and tools: the state of the listed record of that name (-1 when none), the
    // names in queue order, and the number of records.
    int StateOf(const QString &fileName) const;
    QStringList QueueOrder() const;
    // Whether every file but the current one is parsed: the current file is parsed again
    // after each pause in typing, the others only once they are loaded or change.
    bool OtherFilesParsed() const;
    TCodeItemManager *ItemManager() const { return Items.get(); }

    // The background checks of the current file, restarted by its changes.
    TSyntaxChecker &SyntaxCheck() const { return *SyntaxChecker; }

private:
    using TRecordList = std::vector<TCodeFileRecord *>;

    // All of these run with ListLock held.
    int IndexOfName(const QString &fileName) const;
    int IndexOfEditor(TEditor editor) const;
    TCodeFileRecord *NewRecord(const QString &fileName);
    // A record not yet in the list.
    TCodeFileRecord *MakeRecord(const QString &fileName);
    void MoveToFront(TCodeFileRecord *record);
    void UnsetCurrentEditorLocked(bool requeue, TEditor &unhooked);
    void RequeueLocked(TCodeFileRecord *record);

    void UnhookLater(TEditor editor);
    void FreeRecords(TRecordList records);
    // Frees the records the main thread dropped on a worker of their own: a large file's
    // result took the window more than a second to free. Called off the main thread (a
    // project load clears the list), it waits for the popup's close posted before it.
    void FreeDroppedRecords(TRecordList records);
    void StartFreeing(TRecordList records);
    void Wake();
    // A file read from disk, parsed by a worker into a container of its own.
    struct TDiskParse
    {
        TCodeFileRecord *Record = nullptr;
        QString Name;
        int Kind = 0;
        bool Read = false;
        TCodeFileContainer *Result = nullptr;
    };
    void Execute();
    bool NextFile();
    bool HasQueuedFile() const;
    // Takes up to limit queued records without editors, in queue order, unless the first
    // queued record has one (under ListLock).
    bool NextDiskFiles(std::vector<TDiskParse> &batch, size_t limit);
    // Parses the batch and every file read from disk queued after it, while no file in an
    // editor comes first, merging the results as the workers finish them.
    void ParseDiskFiles(std::vector<TDiskParse> &batch, const TCodeUserItemScan &userItems);

public:
    // What a worker keeps from one file to the next: the block the files are read into,
    // the list of their lines and the folder of the last file, open.
    struct TDiskRead
    {
        TDiskRead() = default;
        TDiskRead(const TDiskRead &) = delete;
        TDiskRead &operator=(const TDiskRead &) = delete;
        ~TDiskRead();
        std::unique_ptr<char[]> Buffer;
        qsizetype Capacity = 0;
        QByteArrayList Lines;
        QByteArray Folder;
        int FolderFd = -1;
        bool ManyInFolder = false; // the files read next share a folder: it is kept open
    };

private:
    void ParseDiskFile(TCodeParser &parser, TDiskParse &job, const TCodeUserItemScan &userItems,
                       TDiskRead &read);
    // Swaps finished results in on the main thread, and frees what nobody took.
    void MergeDiskFiles(const std::vector<TDiskParse *> &jobs);
    void ApplyThreadNice(int &appliedNice);
    bool Synchronize(const std::function<void()> &work);
    // Runs work on the main thread later, without waiting.
    void Post(std::function<void()> work);
    void SetProcessState(TCodeProcessState state);
    void SetWorking(bool working);
    bool IsMainThread() const;

    std::unique_ptr<TCodeItemManager> Items;
    std::unique_ptr<TCodeParser> Parser;
    std::unique_ptr<TCodeBuiltInDefinitions> BuiltIns;
    TCodeFileContainer *SpareContainer = nullptr;

    mutable std::mutex ListLock;
    TRecordList Files;
    TCodeFileRecord *CurrentFile = nullptr;
    QStringList ProjectFiles;

    std::mutex ParseLock;
    bool PhpDefinitionsMissingTold = false; // under ParseLock
    QString PreloadError;                   // under ParseLock
    std::atomic<bool> PreloadWanted{false};
    std::atomic<bool> LoadBegins{false}; // a project load began
    bool Preloading = false; // PreloadPhpBuiltIns was asked for (main thread)
    void LoadPhpBuiltInsAhead();
    std::mutex SettingsLock;
    QString TodoPrefix1 = QStringLiteral("TODO:");
    QString TodoPrefix2 = QStringLiteral("TODO:");
    QString BugPrefix1 = QStringLiteral("BUG:");
    QString BugPrefix2 = QStringLiteral("BUG:");
    bool UserItemScanStale = false; // under SettingsLock: the prefixes changed
    // The to-do scan of the prefixes, made again only when they change: making one compiles
    // its patterns, which took a load's start some milliseconds. The parse thread's.
    std::unique_ptr<TCodeUserItemScan> UserItemScan;
    const TCodeUserItemScan &CurrentUserItemScan();
    std::function<void(TCodeFileContainer *)> PrepareCurrentResult; // under SettingsLock

    QTimer ReparseTimer;
    std::unique_ptr<TSyntaxChecker> SyntaxChecker;
    std::vector<std::function<void(bool)>> StatusHandlers;

    // The thread's side.
    std::mutex WakeLock;
    std::condition_variable WakeEvent;
    bool WakeSignalled = false;
    std::mutex SyncLock;
    std::condition_variable SyncDone;
    // Counts the thread's steps a waiting main thread looks at: a step handed to the main
    // thread, a record's state set by the thread. WaitForFile sleeps until the next one.
    void NoteProgress();
    std::mutex ProgressLock;
    std::condition_variable ProgressEvent;
    quint64 ProgressCount = 0; // under ProgressLock
    std::atomic<bool> Terminated{false};
    std::atomic<bool> Working{false};
    std::atomic<bool> ProjectScanCancelled{false};
    std::atomic<int> ThreadWaitAfterProcess{0};
    std::atomic<int> ThreadNice{0};
    std::atomic<int> ParseThreads{0};
    TCodeWorkerThreads Workers;
    std::atomic<int> ProcessState{cpsEnd};
    TCodeFileRecord *ParsingRecord = nullptr; // under ListLock
    QString ParsingName;
    std::thread Thread;
    // One worker frees dropped records, in the order they were dropped; the destructor
    // waits for it. Dropped off the main thread, they wait in PostedToFree (under
    // ListLock) for the main thread to hand them over. The batches reach the worker
    // under FreeingLock, a lock the thread checker sees, unlike a thread pool's own.
    void FreeingLoop();
    // Asks that worker to give the heaps' free memory back once nothing more happens for a
    // while: the parse of a large text leaves tens of megabytes free in them.
    void TrimHeapsLater();
    std::thread FreeingThread; // started with the first batch, under FreeingLock
    std::mutex FreeingLock;
    std::condition_variable FreeingWake;
    std::deque<TRecordList> ToFree; // under FreeingLock
    bool FreeingStop = false;       // under FreeingLock
    bool TrimWanted = false;        // under FreeingLock
    bool ParsesRun = false;         // under FreeingLock
    // How long the freeing thread waits before a trim (under FreeingLock).
    std::chrono::milliseconds TrimAfter{TrimDelay};
    // Held by a trim while it runs, and by the parse thread while it marks itself at work,
    // so that a parse starts only once a trim under way has ended. Taken before FreeingLock.
    std::mutex TrimLock;
    // The parse thread at work (true) or resting: only a rest starts the wait for a trim.
    void SetParsesRun(bool run);
    TRecordList PostedToFree;
    std::atomic<int> RecordsToFree{0};
};
