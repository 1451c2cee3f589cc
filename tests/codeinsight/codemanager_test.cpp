#include "codeinsight/codedeclarationlookup.h"
#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/codeparser.h"
#include "codeinsight/codephpbuiltincontainer.h"
#include "codeinsight/codeworkerthreads.h"
#include "weblang/vmwebtokenizer.h"
#include "codemanageridle.h"
#include "qtprint.h"
#include "tests/support/eventticks.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <vector>

// The code manager's file states change only on the main thread's calls and on the parse
// thread's steps. The thread reports its start of work through the main thread before it
// takes a file, so while a test does not run the event loop, the states it reads right
// after its own calls are the states those calls left.

namespace {

using M = TCodeManager;
using TEditor = TCodeManager::TEditor;

// Editors stand in as text held here, keyed by a made-up handle.
struct FakeEditors
{
    std::map<TEditor, QByteArrayList> texts;
    int copies = 0;
    bool failNextCopy = false;
    std::function<void()> duringCopy;
    // Runs once the text is taken: a change the parse under way does not hold.
    std::function<void()> afterCopy;

    TEditor add(int id, const QByteArray &text)
    {
        auto handle = reinterpret_cast<TEditor>(quintptr(0x1000 + id));
        texts[handle] = text.split('\n');
        return handle;
    }
    bool copy(TEditor editor, QByteArrayList &lines)
    {
        ++copies;
        if (duringCopy) {
            auto work = std::move(duringCopy);
            duringCopy = nullptr;
            work();
        }
        if (failNextCopy) {
            failNextCopy = false;
            return false;
        }
        lines = texts.at(editor);
        if (afterCopy) {
            auto work = std::move(afterCopy);
            afterCopy = nullptr;
            work();
        }
        return true;
    }
};

class CodeManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        manager = std::make_unique<TCodeManager>(QStringLiteral(VELMORA_SOURCE_DIR "/data"));
        manager->OnGetEditorLines = [this](TEditor e, QByteArrayList &lines) {
            return editors.copy(e, lines);
        };
        manager->OnPopupVisible = [this] { return popupVisible; };
        manager->OnClosePopup = [this] { ++popupCloses; };
        manager->OnHookEditor = [this](TEditor e, bool on) { hooks << qMakePair(e, on); };
    }

    QString file(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }

    // Runs the event loop until done holds; false on timeout (scaled).
    bool pumpUntil(const std::function<bool()> &done, int timeoutMs = 20000)
    {
        return testsupport::waitFor(done, timeoutMs);
    }
    bool parsed(const QString &path)
    {
        return pumpUntil([&] { return manager->StateOf(path) == M::cfsParsed; });
    }
    bool idle()
    {
        return pumpUntil([&] { return CodeManagerIdle(*manager); });
    }
    QStringList functionsOf(const QString &path)
    {
        QStringList names;
        manager->ReadParsedFiles(
            [&](M::TCodeFileRecord &r, bool) {
                if (r.Container->FileName != path || !r.Container->Php)
                    return;
                for (TCodeItem *f : r.Container->Php->Items(cplFunctions))
                    names << QString::fromUtf8(f->Name);
            },
            false);
        return names;
    }

    QTemporaryDir dir;
    FakeEditors editors;
    bool popupVisible = false;
    int popupCloses = 0;
    QList<QPair<TEditor, bool>> hooks;
    std::unique_ptr<TCodeManager> manager;
};

TEST_F(CodeManagerTest, FilesOnDiskAreListedOnceParsedAndUnreadableOnesAreNotRetried)
{
    const QString a = file("a.php", "<?php function alpha($x) {}\n");
    const QString missing = dir.filePath("gone.php");
    manager->AddFile(a);
    manager->AddFile(a);
    EXPECT_EQ(manager->StateOf(a), M::cfsQueued);
    EXPECT_EQ(manager->QueueOrder(), QStringList{a});
    EXPECT_EQ(popupCloses, 2);
    ASSERT_TRUE(parsed(a));
    EXPECT_EQ(functionsOf(a), QStringList{"alpha"});

    manager->AddFile(missing);
    ASSERT_TRUE(pumpUntil([&] { return manager->StateOf(missing) == M::cfsRemoved; }));
    ASSERT_TRUE(idle());
    // Another wake-up does not try it again.
    manager->AddFile(file("b.php", "<?php\n"));
    ASSERT_TRUE(idle());
    EXPECT_EQ(manager->StateOf(missing), M::cfsRemoved);
    // Adding the name again lists it afresh; removing it frees both records.
    manager->RemoveFile(missing);
    EXPECT_EQ(manager->StateOf(missing), -1);
}

// A file is read without asking its size: each is read whole, also when it fills the
// reader's first buffer exactly or needs it grown, and a folder with a PHP name is none.
TEST_F(CodeManagerTest, FilesAreReadWholeWhateverTheirSizeAndAFolderIsNone)
{
    QStringList paths;
    QStringList expected;
    for (const int size : {262143, 262144, 262145, 600000}) {
        const QByteArray head = "<?php\n";
        const QByteArray tail = "function last_" + QByteArray::number(size) + "() {}\n";
        const QByteArray text =
            head + "//" + QByteArray(size - head.size() - tail.size() - 3, 'x') + "\n" + tail;
        ASSERT_EQ(text.size(), size);
        paths << file(QStringLiteral("sized/f%1.php").arg(size), text);
        expected << QStringLiteral("last_%1").arg(size);
    }
    paths << file("sized/empty.php", QByteArray());
    const QString folder = dir.filePath("sized/folder.php");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString &path : std::as_const(paths))
        manager->AddFile(path);
    manager->AddFile(folder);
    ASSERT_TRUE(pumpUntil([&] { return manager->StateOf(folder) == M::cfsRemoved; }));
    ASSERT_TRUE(idle());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(functionsOf(paths[i]), QStringList{expected[i]}) << paths[i].toStdString();
    EXPECT_EQ(manager->StateOf(paths.back()), M::cfsParsed);
}

// Each row moves a parsed record to the state the table says, by one of the calls that may.
TEST_F(CodeManagerTest, ParsedRecordsGoBackToTheQueueOnEveryRequeueingCall)
{
    struct Row
    {
        const char *by;
        std::function<void(TCodeManager &, const QString &, TEditor)> call;
        int expected;
    };
    const std::vector<Row> rows = {
        {"AttachEditor", [](M &m, const QString &p, TEditor e) { m.AttachEditor(p, e); },
         M::cfsQueued},
        {"EditorChanged of a file not current",
         [](M &m, const QString &p, TEditor e) {
             m.AttachEditor(p, e);
             (void)p;
         },
         M::cfsQueued},
        {"DetachEditor", [](M &m, const QString &, TEditor e) { m.DetachEditor(e); }, M::cfsQueued},
        {"RequeueCurrentFile", [](M &m, const QString &, TEditor) { m.RequeueCurrentFile(); },
         M::cfsQueued},
        {"switching to another editor",
         [](M &m, const QString &, TEditor) { m.SetActiveEditor(nullptr); }, M::cfsQueued},
        {"hold",
         [](M &m, const QString &, TEditor) {
             m.ReadParsedFiles([](M::TCodeFileRecord &, bool) {}, true);
         },
         M::cfsHeld},
    };
    const QString path = file("t.php", "<?php function t() {}\n");
    const TEditor editor = editors.add(1, "<?php function t() {}");
    manager->AddFile(path);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.by);
        manager->ReleaseHeldFiles();
        manager->AttachEditor(path, editor);
        manager->SetActiveEditor(editor);
        ASSERT_TRUE(parsed(path));
        if (QByteArray(row.by).startsWith("EditorChanged")) {
            manager->SetActiveEditor(nullptr);
            ASSERT_TRUE(parsed(path));
            manager->EditorChanged(editor);
        } else {
            row.call(*manager, path, editor);
        }
        EXPECT_EQ(manager->StateOf(path), row.expected);
    }
}

TEST_F(CodeManagerTest, HeldRecordsStayUntilReleasedAndGoStaleWhileThePopupShows)
{
    const QString path = file("h.php", "<?php function h() {}\n");
    const TEditor editor = editors.add(1, "<?php function h() {}");
    manager->AddFile(path);
    manager->AttachEditor(path, editor);
    manager->SetActiveEditor(editor);
    ASSERT_TRUE(parsed(path));

    // 2 -> 4 -> 2
    manager->ReadParsedFiles([](M::TCodeFileRecord &, bool) {}, true);
    EXPECT_EQ(manager->StateOf(path), M::cfsHeld);
    manager->ReleaseHeldFiles();
    EXPECT_EQ(manager->StateOf(path), M::cfsParsed);

    // 4 -> 5 while the popup shows; a wait for it lasts its timeout and fails.
    manager->ReadParsedFiles([](M::TCodeFileRecord &, bool) {}, true);
    popupVisible = true;
    manager->RequeueCurrentFile();
    EXPECT_EQ(manager->StateOf(path), M::cfsHeldStale);
    manager->RequeueCurrentFile();
    EXPECT_EQ(manager->StateOf(path), M::cfsHeldStale);
    QElapsedTimer waited;
    waited.start();
    EXPECT_FALSE(manager->WaitForFile(path, 200));
    EXPECT_GE(waited.elapsed(), 150);
    EXPECT_EQ(manager->StateOf(path), M::cfsHeldStale);
    // 5 -> 0 on release, then parsed again from the editor.
    const int copies = editors.copies;
    manager->ReleaseHeldFiles();
    EXPECT_EQ(manager->StateOf(path), M::cfsQueued);
    EXPECT_TRUE(manager->WaitForFile(path, testsupport::scaled(20000)));
    EXPECT_GT(editors.copies, copies);

    // 4 -> 0 when no popup shows.
    popupVisible = false;
    manager->ReadParsedFiles([](M::TCodeFileRecord &, bool) {}, true);
    manager->RequeueCurrentFile();
    EXPECT_EQ(manager->StateOf(path), M::cfsQueued);
    EXPECT_TRUE(manager->WaitForCurrentFile(testsupport::scaled(20000)));
}

TEST_F(CodeManagerTest, TheThreadsOwnStepsTakeCopyFailRemoveAndSwapIn)
{
    const QString a = file("a.php", "<?php function fromDisk() {}\n");
    const QString b = file("b.php", "<?php\n");
    const TEditor editor = editors.add(1, "<?php function fromEditor() {}");
    manager->AddFile(b);
    manager->AddFile(a);
    manager->AttachEditor(a, editor);

    // 0 -> 1: the record is being parsed while its text is copied.
    int stateDuringCopy = -1;
    editors.duringCopy = [&] { stateDuringCopy = manager->StateOf(a); };
    // 1 -> 0 (to the end) when the copy fails.
    editors.failNextCopy = true;
    ASSERT_TRUE(pumpUntil([&] { return editors.copies >= 1; }));
    EXPECT_EQ(stateDuringCopy, M::cfsParsing);
    ASSERT_TRUE(parsed(a));
    EXPECT_GE(editors.copies, 2);
    // 1 -> 2 with the editor's text, not the disk's.
    EXPECT_EQ(functionsOf(a), QStringList{"fromEditor"});

    // 1 -> 3 -> freed: removed while being parsed, no result appears.
    manager->EditorChanged(editor); // not current: queued at once
    EXPECT_EQ(manager->StateOf(a), M::cfsQueued);
    EXPECT_EQ(manager->QueueOrder().first(), a);
    editors.duringCopy = [&] {
        manager->RemoveFile(a);
        stateDuringCopy = manager->StateOf(a);
    };
    ASSERT_TRUE(pumpUntil([&] { return manager->StateOf(a) == -1; }));
    EXPECT_EQ(stateDuringCopy, M::cfsRemoved);
    EXPECT_EQ(manager->QueueOrder(), QStringList{b});
}

// A file read from disk is the main thread's once its result is merged: removed at once
// and freed by the freeing thread, its record must not be read again by the parse thread
// that merged it. The parse thread is held right after the merge until the record is gone.
TEST_F(CodeManagerTest, AFileRemovedRightAfterItsMergeIsNotReadByTheParseThread)
{
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "cleared" : "removed");
        const QString a = file(clear ? "cleared.php" : "removed.php",
                               "<?php\nfunction f() {}\n");
        std::mutex lock;
        std::condition_variable changed;
        bool merged = false;
        bool go = false;
        manager->OnDiskFilesMerged = [&] {
            std::unique_lock hold(lock);
            merged = true;
            changed.notify_all();
            changed.wait_for(hold, std::chrono::seconds(30), [&] { return go; });
        };
        manager->AddFile(a);
        ASSERT_TRUE(pumpUntil([&] {
            std::lock_guard hold(lock);
            return merged;
        }));
        ASSERT_EQ(manager->StateOf(a), M::cfsParsed);
        if (clear)
            manager->ClearFiles();
        else
            manager->RemoveFile(a);
        ASSERT_TRUE(pumpUntil([&] { return !manager->IsFreeing(); }));
        {
            std::lock_guard hold(lock);
            go = true;
            changed.notify_all();
        }
        ASSERT_TRUE(idle());
        manager->OnDiskFilesMerged = nullptr;
        EXPECT_EQ(manager->StateOf(a), -1);
    }
}

// A large file's result took the window more than a second to free: a removed or cleared
// file's result is freed on a worker, after the call returned and after the popup that
// listed its items was closed, also when the list is cleared off the main thread.
TEST_F(CodeManagerTest, RemovedResultsAreFreedOnAWorkerAfterTheCallReturns)
{
    QByteArray text = "<?php\n";
    for (int i = 0; i < 50; ++i)
        text += "class K" + QByteArray::number(i) + " { function m() {} }\n";
    const QString a = file("a.php", text);
    const QString b = file("b.php", text);
    TCodeItemManager *items = manager->ItemManager();
    const int empty = items->ItemCount;
    manager->AddFile(a);
    ASSERT_TRUE(parsed(a));
    const int withA = items->ItemCount;
    ASSERT_GT(withA, empty);

    // The worker waits for the test's word before it frees anything.
    std::mutex lock;
    std::condition_variable changed;
    bool go = false;
    int freeing = 0;
    bool onMainThread = false;
    int closesBeforeFreeing = -1;
    manager->OnFreeingRecords = [&] {
        std::unique_lock hold(lock);
        ++freeing;
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        closesBeforeFreeing = popupCloses;
        changed.notify_all();
        changed.wait_for(hold, std::chrono::seconds(30), [&] { return go; });
    };
    const auto release = [&] {
        std::lock_guard hold(lock);
        go = true;
        changed.notify_all();
    };
    const int closes = popupCloses;
    manager->RemoveFile(a);
    // Gone from the list at once, its items not yet freed.
    EXPECT_EQ(manager->StateOf(a), -1);
    EXPECT_TRUE(manager->IsFreeing());
    {
        std::unique_lock hold(lock);
        ASSERT_TRUE(changed.wait_for(hold, std::chrono::seconds(30), [&] { return freeing == 1; }));
    }
    EXPECT_EQ(items->ItemCount, withA);
    EXPECT_FALSE(onMainThread);
    EXPECT_EQ(closesBeforeFreeing, closes + 1);
    release();
    ASSERT_TRUE(pumpUntil([&] { return !manager->IsFreeing(); }));
    EXPECT_EQ(items->ItemCount, empty);
    {
        std::lock_guard registries(items->RegistryLock);
        EXPECT_EQ(items->Classes.count(), 0);
    }

    // Cleared by a project load's thread: handed over on the main thread, behind the
    // popup's close posted before it.
    manager->AddFile(b);
    ASSERT_TRUE(parsed(b));
    {
        std::lock_guard hold(lock);
        go = false;
    }
    std::thread loader([&] { manager->ClearFiles(); });
    loader.join();
    EXPECT_EQ(manager->StateOf(b), -1);
    EXPECT_TRUE(manager->IsFreeing());
    EXPECT_EQ(freeing, 1);
    const int closesAfterClear = popupCloses;
    {
        std::unique_lock hold(lock);
        bool started = false;
        while (!started) {
            hold.unlock();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            hold.lock();
            started =
                changed.wait_for(hold, std::chrono::milliseconds(5), [&] { return freeing == 2; });
        }
    }
    EXPECT_FALSE(onMainThread);
    EXPECT_EQ(closesBeforeFreeing, closesAfterClear + 1);
    release();
    EXPECT_TRUE(idle());
    EXPECT_EQ(items->ItemCount, empty);
}

// Results dropped just before the manager goes are freed once, by the worker or by the
// manager itself when no event loop handed them over (the sanitizers see a leak or a
// second free).
TEST_F(CodeManagerTest, ResultsDroppedAsTheManagerGoesAreFreedOnce)
{
    QByteArray text = "<?php\n";
    for (int i = 0; i < 200; ++i)
        text += "class K" + QByteArray::number(i) + " { function m($a) { $b = $a; } }\n";
    QStringList paths;
    for (int i = 0; i < 4; ++i) {
        paths << file(QStringLiteral("g%1.php").arg(i), text);
        manager->AddFile(paths.last());
    }
    ASSERT_TRUE(idle());
    manager->RemoveFile(paths[0]);
    std::thread loader([&] { manager->ClearFiles(); });
    loader.join();
    EXPECT_TRUE(manager->IsFreeing());
    manager.reset();
}

TEST_F(CodeManagerTest, TypingInTheCurrentFileWaitsForThePauseOtherFilesQueueAtOnce)
{
    // A pause that outlasts the test until it is set shorter below.
    manager->SetWaitAfterFileChange(3600 * 1000);
    const QString a = file("a.php", "<?php\n");
    const QString b = file("b.php", "<?php\n");
    const TEditor ea = editors.add(1, "<?php function one() {}");
    const TEditor eb = editors.add(2, "<?php function other() {}");
    for (auto [p, e] : {std::pair{a, ea}, std::pair{b, eb}}) {
        manager->AddFile(p);
        manager->AttachEditor(p, e);
    }
    manager->SetActiveEditor(ea);
    ASSERT_TRUE(idle());

    editors.texts[ea] = {"<?php function two() {}"};
    manager->EditorChanged(ea);
    EXPECT_EQ(manager->StateOf(a), M::cfsParsed);
    // The window serves its events meanwhile; the file waits.
    testsupport::EventTicks ticks;
    ASSERT_TRUE(pumpUntil([&] { return ticks.Ticks() >= 10; }));
    EXPECT_EQ(manager->StateOf(a), M::cfsParsed);
    EXPECT_EQ(functionsOf(a), QStringList{"one"});
    // A pause set shorter starts again with its own length; once it is over, the file
    // is parsed.
    QElapsedTimer typing;
    typing.start();
    manager->SetWaitAfterFileChange(300);
    ASSERT_TRUE(pumpUntil([&] { return functionsOf(a) == QStringList{"two"}; }));
    EXPECT_GE(typing.elapsed(), 250);

    // Another open file (a replace-all there) is queued at the front at once.
    manager->EditorChanged(eb);
    EXPECT_EQ(manager->StateOf(b), M::cfsQueued);
    EXPECT_EQ(manager->QueueOrder().first(), b);
}

// A name without a suffix (a new document) is read as its editor's kind says, and the kind
// follows the editor. While another file is parsed not every file but the current one is;
// the current file's own parse leaves that so.
TEST_F(CodeManagerTest, ANameWithoutASuffixIsReadAsItsEditorsKind)
{
    const QString name = QStringLiteral("Untitled 1");
    const TEditor e = editors.add(1, "#zz .yy { color: #ff0000; }");
    manager->AddFile(name);
    manager->AttachEditor(name, e, TCodeParser::StartCss);
    ASSERT_TRUE(idle());
    const auto parts = [&] {
        QString found;
        manager->ReadParsedFiles(
            [&](M::TCodeFileRecord &r, bool) {
                if (r.Container->FileName == name)
                    found = QStringLiteral("css %1 js %2").arg(r.Container->Css != nullptr).arg(
                        r.Container->Js != nullptr);
            },
            false);
        return found;
    };
    EXPECT_EQ(parts(), "css 1 js 0");
    editors.texts[e] = {"function qwerty(a, b) {}"};
    manager->EditorChanged(e, TCodeParser::StartJs);
    ASSERT_TRUE(idle());
    EXPECT_EQ(parts(), "css 0 js 1");

    // The current file, then another one, parsed again.
    const TEditor other = editors.add(2, "<?php function one() {}");
    manager->AddFile(QStringLiteral("Untitled 2"));
    manager->AttachEditor(QStringLiteral("Untitled 2"), other);
    manager->SetActiveEditor(e);
    ASSERT_TRUE(idle());
    EXPECT_TRUE(manager->OtherFilesParsed());
    std::optional<bool> whileCurrent;
    editors.duringCopy = [&] { whileCurrent = manager->OtherFilesParsed(); };
    manager->RequeueCurrentFile();
    ASSERT_TRUE(pumpUntil([&] { return whileCurrent.has_value(); }));
    EXPECT_TRUE(*whileCurrent);
    ASSERT_TRUE(idle());
    std::optional<bool> whileOther;
    editors.duringCopy = [&] { whileOther = manager->OtherFilesParsed(); };
    manager->EditorChanged(other);
    ASSERT_TRUE(pumpUntil([&] { return whileOther.has_value(); }));
    EXPECT_FALSE(*whileOther);
    ASSERT_TRUE(idle());
    EXPECT_TRUE(manager->OtherFilesParsed());
}

// A command that writes into every open file reads each editor's parse in place, without
// making it current: only a parse of the text as it stands is read.
TEST_F(CodeManagerTest, AnEditorsParseIsReadOnlyWhileItHoldsTheTextAsItStands)
{
    manager->SetWaitAfterFileChange(300);
    const QString a = file("a.php", "<?php\n");
    const QString b = file("b.php", "<?php\n");
    const TEditor ea = editors.add(1, "<?php function one() {}");
    const TEditor eb = editors.add(2, "<?php function other() {}");
    for (auto [p, e] : {std::pair{a, ea}, std::pair{b, eb}}) {
        manager->AddFile(p);
        manager->AttachEditor(p, e);
    }
    manager->SetActiveEditor(ea);
    ASSERT_TRUE(idle());
    const auto read = [&](TEditor e) {
        QStringList names;
        const bool got = manager->ReadEditorFile(e, [&](TCodeFileContainer *file) {
            for (TCodeItem *f : file->Php->Items(cplFunctions))
                names << QString::fromUtf8(f->Name);
        });
        return got ? names : QStringList{"(none)"};
    };
    EXPECT_EQ(read(ea), QStringList{"one"});
    EXPECT_EQ(read(eb), QStringList{"other"});
    EXPECT_EQ(read(reinterpret_cast<TEditor>(quintptr(0x9999))), QStringList{"(none)"});

    // The current file's change waits for the pause: its last parse is not read meanwhile.
    editors.texts[ea] = {"<?php function two() {}"};
    manager->EditorChanged(ea);
    EXPECT_EQ(read(ea), QStringList{"(none)"});
    ASSERT_TRUE(pumpUntil([&] { return read(ea) == QStringList{"two"}; }));

    // Another file changed after its parse took the text is parsed again, not left as
    // parsed with the text before the change.
    editors.texts[eb] = {"<?php function first() {}"};
    editors.afterCopy = [&] {
        editors.texts[eb] = {"<?php function second() {}"};
        manager->EditorChanged(eb);
    };
    manager->EditorChanged(eb);
    EXPECT_EQ(read(eb), QStringList{"(none)"});
    EXPECT_TRUE(pumpUntil([&] { return read(eb) == QStringList{"second"}; }))
        << read(eb).join(',').toStdString();
    ASSERT_TRUE(idle());
    EXPECT_EQ(functionsOf(b), QStringList{"second"});

    // So is the current file asked for again while a parse of its earlier text is under
    // way (a list asked for, or the pause ending, right after a revert): the parse in hand
    // does not stand for the text as it is now.
    manager->SetActiveEditor(ea);
    ASSERT_TRUE(pumpUntil([&] { return read(ea) == QStringList{"two"}; }));
    editors.texts[ea] = {"<?php function three() {}"};
    editors.afterCopy = [&] {
        editors.texts[ea] = {"<?php function four() {}"};
        manager->EditorChanged(ea);
        manager->RequeueCurrentFile();
    };
    manager->RequeueCurrentFile();
    EXPECT_TRUE(pumpUntil([&] { return read(ea) == QStringList{"four"}; }))
        << read(ea).join(',').toStdString();
}

// The declaration list, which follows the parse, reads every file's last result: a file
// queued or parsed again keeps its items until the new ones are swapped in, where the
// lookups of parsed files leave it out meanwhile.
TEST_F(CodeManagerTest, ListsThatFollowTheParseKeepAFilesItemsWhileItIsParsedAgain)
{
    const QString path = file("kept.php", "<?php function before() {}\n");
    manager->AddFile(path);
    ASSERT_TRUE(parsed(path));
    const auto names = [&](bool last) {
        QList<TCodeDeclaration> items;
        TCodeDeclarationLookup lookup(*manager);
        if (last)
            lookup.GetLastItems(AllDeclarationKinds, items);
        else
            lookup.GetGlobalItems(AllDeclarationKinds, items);
        QStringList out;
        for (const TCodeDeclaration &d : std::as_const(items))
            out << d.Name;
        return out;
    };
    EXPECT_EQ(names(true), QStringList{"before"});

    // Opened in an editor, it is parsed again: queued, then copied by the thread, until its
    // new result comes.
    const TEditor editor = editors.add(1, "<?php function after() {}");
    QStringList lastDuringParse;
    QStringList parsedDuringParse;
    editors.afterCopy = [&] {
        lastDuringParse = names(true);
        parsedDuringParse = names(false);
    };
    manager->AttachEditor(path, editor);
    EXPECT_EQ(manager->StateOf(path), M::cfsQueued);
    EXPECT_EQ(names(true), QStringList{"before"});
    EXPECT_EQ(names(false), QStringList());
    ASSERT_TRUE(idle());
    EXPECT_EQ(lastDuringParse, QStringList{"before"});
    EXPECT_EQ(parsedDuringParse, QStringList());
    EXPECT_EQ(names(true), QStringList{"after"});
    EXPECT_EQ(names(false), QStringList{"after"});
}

TEST_F(CodeManagerTest, SwitchingEditorsRequeuesTheOldAndFrontsTheNew)
{
    const QString a = file("a.php", "<?php\n");
    const QString b = file("b.php", "<?php\n");
    const QString c = file("c.php", "<?php\n");
    const TEditor ea = editors.add(1, "<?php");
    const TEditor eb = editors.add(2, "<?php");
    manager->AddFile(a);
    manager->AttachEditor(a, ea);
    EXPECT_TRUE(manager->SetActiveEditor(ea));
    EXPECT_FALSE(manager->SetActiveEditor(ea));
    ASSERT_TRUE(idle());

    manager->AddFile(b);
    manager->AttachEditor(b, eb);
    manager->AddFile(c); // c before b in the queue now
    EXPECT_EQ(manager->QueueOrder().first(), c);
    EXPECT_TRUE(manager->SetActiveEditor(eb));
    EXPECT_EQ(manager->StateOf(a), M::cfsQueued);
    EXPECT_EQ(manager->QueueOrder().first(), b);
    EXPECT_EQ(manager->CurrentEditor(), eb);
    const QList<QPair<TEditor, bool>> expectedHooks = {{ea, true}, {ea, false}, {eb, true}};
    EXPECT_EQ(hooks, expectedHooks);

    // Closing the current editor unhooks it and leaves the file listed, read from disk.
    manager->DetachEditor(eb);
    EXPECT_EQ(manager->CurrentEditor(), nullptr);
    EXPECT_EQ(hooks.last(), qMakePair(eb, false));
    EXPECT_NE(manager->StateOf(b), -1);
}

TEST_F(CodeManagerTest, RenamingKeepsTheNewNameEvenWhenTheParseEndsLater)
{
    const QString a = file("a.php", "<?php\n");
    const TEditor editor = editors.add(1, "<?php function r() {}");
    manager->AddFile(a);
    manager->AttachEditor(a, editor);
    const QString renamed = dir.filePath("renamed.php");
    editors.duringCopy = [&] { manager->RenameFile(editor, renamed); };
    ASSERT_TRUE(parsed(renamed));
    EXPECT_EQ(manager->QueueOrder(), QStringList{renamed});
    EXPECT_EQ(functionsOf(renamed), QStringList{"r"});
}

TEST_F(CodeManagerTest, ToDoAndBugCommentsOfParsedFilesAreEnumerated)
{
    manager->SetUserItemPrefixes("TODO:", "TODO:", "BUG:", "FIXME:");
    const QString a = file("a.php", "<?php\n// TODO: fix this\n$x = 1; // BUG: off by one\n"
                                    "/**\n * @todo   later\n */\n?><!-- FIXME: markup -->\n");
    file("b.php", "<?php // nothing to do\n");
    manager->AddFile(a);
    manager->AddFile(dir.filePath("b.php"));
    ASSERT_TRUE(idle());
    QStringList seen;
    manager->EnumUserItems([&](const QString &name, const QList<TUserItemEntry> &items) {
        for (const TUserItemEntry &e : items)
            seen << QStringLiteral("%1 %2:%3 %4:%5")
                        .arg(QFileInfo(name).fileName())
                        .arg(e.Line)
                        .arg(e.Column)
                        .arg(e.Kind)
                        .arg(e.Text);
    });
    const QStringList expected = {"a.php 2:9 0: fix this", "a.php 3:16 1: off by one",
                                  "a.php 5:12 0:later", "a.php 7:14 1: markup "};
    EXPECT_EQ(seen, expected);
}

// The project's filter as the projects side hands it over: by file name, 0 parse, 1 list.
struct FixtureFilter : IProjectScanFilter
{
    std::function<void()> onFile;
    std::function<void(const QString &)> onDirectory;
    bool MatchDirectory(const QString &name, int use) const override
    {
        if (onDirectory)
            onDirectory(name);
        if (name == QLatin1String("vendor"))
            return use == 1;
        return name != QLatin1String(".git");
    }
    bool MatchFile(const QString &name, int use) const override
    {
        if (onFile)
            onFile();
        if (use == 0)
            return name.endsWith(QLatin1String(".php"));
        return !name.endsWith(QLatin1String(".bak"));
    }
};

TEST_F(CodeManagerTest, ProjectFilesAreListedFromTheWorkspaceOnTheLoadingThread)
{
    const QString root = dir.filePath("site");
    const QString index = file("site/index.php", "<?php function site_index() {}\n");
    const QString lib = file("site/lib/Lib.php", "<?php class Lib {}\n");
    file("site/lib/old.bak", "x");
    file("site/style.css", "a {}\n");
    const QString vendored = file("site/vendor/v.php", "<?php\n");
    file("site/.git/HEAD", "ref\n");
    const QString single = file("extra/single.php", "<?php function single() {}\n");
    const QString open = file("open.php", "<?php\n");
    manager->AddFile(open);

    TProjectScanRequest request;
    request.Roots = {{"TFSLocalDirectoryItem", root},
                     {"TFSLocalFileItem", single},
                     {"TFSRemoteItem", "ftp://host/x.php"},
                     {"TFSLocalDirectoryItem", dir.filePath("no-such-folder")}};
    request.Filter = std::make_shared<FixtureFilter>();
    std::thread loader([&] { manager->LoadProjectFiles(request); });
    // The main thread goes on while the project loads.
    ASSERT_TRUE(pumpUntil([&] { return loader.joinable(); }));
    loader.join();
    QStringList queued = manager->QueueOrder();
    queued.sort();
    QStringList expected = {index, lib, single};
    expected.sort();
    EXPECT_EQ(queued, expected); // the open file was forgotten, vendor/ not parsed
    const QStringList listed = manager->GetProjectFiles();
    const QStringList expectedListed = {single, index, lib, dir.filePath("site/style.css"),
                                        vendored};
    QStringList sortedExpected = expectedListed;
    std::sort(sortedExpected.begin(), sortedExpected.end(), [](const QString &x, const QString &y) {
        return x.compare(y, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(listed, sortedExpected);
    ASSERT_TRUE(idle());
    EXPECT_EQ(functionsOf(index), QStringList{"site_index"});

    manager->ClearFiles();
    EXPECT_TRUE(manager->QueueOrder().isEmpty());
    EXPECT_TRUE(manager->GetProjectFiles().isEmpty());
}

// A named pipe or a device where the project names a file (a workspace's file item, or one
// that took a listed file's place after the walk) is not read, whether the files are read
// in batches or one at a time with a pause: nothing waits for a writer or reads on without
// end, and the other files are parsed.
TEST_F(CodeManagerTest, APipeOrADeviceWhereAFileIsListedIsNotRead)
{
    const QString page = file("site/page.php", "<?php function page() {}\n");
    const QString single = file("extra/single.php", "<?php function single() {}\n");
    const QString pipe = dir.filePath("extra/pipe.php");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = dir.filePath("extra/device.php");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device));
    TProjectScanRequest request;
    request.Roots = {{"TFSLocalDirectoryItem", dir.filePath("site")},
                     {"TFSLocalFileItem", pipe},
                     {"TFSLocalFileItem", device},
                     {"TFSLocalFileItem", single}};
    for (const int pause : {0, 1}) {
        SCOPED_TRACE(pause);
        manager->SetThreadWaitAfterProcess(pause);
        manager->LoadProjectFiles(request);
        ASSERT_TRUE(idle());
        EXPECT_EQ(manager->StateOf(pipe), M::cfsRemoved);
        EXPECT_EQ(manager->StateOf(device), M::cfsRemoved);
        EXPECT_EQ(functionsOf(page), QStringList{"page"});
        EXPECT_EQ(functionsOf(single), QStringList{"single"});
    }
}

TEST_F(CodeManagerTest, CancellingTheScanKeepsWhatWasListedSoFar)
{
    for (int i = 0; i < 20; ++i)
        file(QStringLiteral("p/f%1.php").arg(i, 2, 10, QLatin1Char('0')), "<?php\n");
    auto filter = std::make_shared<FixtureFilter>();
    int calls = 0;
    filter->onFile = [&] {
        if (++calls == 10)
            manager->CancelProjectScan();
    };
    TProjectScanRequest request;
    request.Roots = {{"TFSLocalDirectoryItem", dir.filePath("p")}};
    request.Filter = filter;
    std::thread loader([&] { manager->LoadProjectFiles(request); });
    loader.join();
    const int listed = int(manager->QueueOrder().size());
    EXPECT_GT(listed, 0);
    EXPECT_LT(listed, 20);
    ASSERT_TRUE(idle());
    EXPECT_EQ(int(manager->QueueOrder().size()), listed);
}

// The files found first are parsed while the walk goes on: here the walk waits at the second
// folder until a file of the first one is parsed.
TEST_F(CodeManagerTest, TheFirstFilesFoundAreParsedWhileTheWalkGoesOn)
{
    QStringList first;
    for (int i = 0; i < 100; ++i)
        first << file(QStringLiteral("p/a/f%1.php").arg(i, 3, 10, QLatin1Char('0')),
                      "<?php function f" + QByteArray::number(i) + "() {}\n");
    const QString later = file("p/b/later.php", "<?php function later() {}\n");
    auto filter = std::make_shared<FixtureFilter>();
    std::mutex lock;
    std::condition_variable released;
    bool go = false;
    filter->onDirectory = [&](const QString &name) {
        if (name != QLatin1String("b"))
            return;
        std::unique_lock hold(lock);
        released.wait(hold, [&] { return go; });
    };
    TProjectScanRequest request;
    request.Roots = {{"TFSLocalDirectoryItem", dir.filePath("p")}};
    request.Filter = filter;
    std::thread loader([&] { manager->LoadProjectFiles(request); });
    const bool parsedDuringWalk =
        pumpUntil([&] { return manager->StateOf(first.front()) == M::cfsParsed; });
    {
        std::lock_guard hold(lock);
        go = true;
    }
    released.notify_all();
    loader.join();
    EXPECT_TRUE(parsedDuringWalk);
    ASSERT_TRUE(idle());
    EXPECT_EQ(manager->QueueOrder().size(), 101);
    EXPECT_EQ(functionsOf(first.back()), QStringList{"f99"});
    EXPECT_EQ(functionsOf(later), QStringList{"later"});
}

// While the walk waits between two folders, with part of the files it found listed, an
// editor opens, renames and closes files: a file open in the editor, or renamed to, is not
// listed twice, whether the walk found it already or not; one closed is not listed again;
// one opened and closed before the walk reaches it is listed.
TEST_F(CodeManagerTest, FilesAnEditorChangesDuringTheWalkAreListedOnce)
{
    QStringList first;
    for (int i = 0; i < 100; ++i)
        first << file(QStringLiteral("p/a/f%1.php").arg(i, 3, 10, QLatin1Char('0')), "<?php\n");
    QStringList later;
    for (const char *name : {"later.php", "opened.php", "renamed.php", "reopened.php"})
        later << file(QStringLiteral("p/b/") + QLatin1String(name), "<?php\n");
    auto filter = std::make_shared<FixtureFilter>();
    std::mutex lock;
    std::condition_variable changed;
    bool waiting = false;
    bool go = false;
    filter->onDirectory = [&](const QString &name) {
        if (name != QLatin1String("b"))
            return;
        std::unique_lock hold(lock);
        waiting = true;
        changed.notify_all();
        changed.wait(hold, [&] { return go; });
    };
    TProjectScanRequest request;
    request.Roots = {{"TFSLocalDirectoryItem", dir.filePath("p")}};
    request.Filter = filter;
    std::thread loader([&] { manager->LoadProjectFiles(request); });
    {
        std::unique_lock hold(lock);
        changed.wait(hold, [&] { return waiting; });
    }
    // The first ones are listed, the last ones of the first folder found but not yet listed.
    EXPECT_NE(manager->StateOf(first.front()), -1);
    EXPECT_EQ(manager->StateOf(first.back()), -1);
    manager->AddFile(first.back());
    manager->AddFile(later[1]);
    manager->RemoveFile(first[0]);
    const TEditor editor = editors.add(1, "<?php function r() {}");
    manager->AttachEditor(first[1], editor);
    manager->RenameFile(editor, later[2]);
    manager->AddFile(later[3]);
    manager->RemoveFile(later[3]);
    {
        std::lock_guard hold(lock);
        go = true;
    }
    changed.notify_all();
    loader.join();
    ASSERT_TRUE(idle());
    QStringList queued = manager->QueueOrder();
    queued.sort();
    QStringList expected = first.mid(2) + later;
    expected.sort();
    EXPECT_EQ(queued, expected);
    EXPECT_EQ(functionsOf(later[2]), QStringList{"r"});
}

TEST_F(CodeManagerTest, ThreadStatusIsToldOnTheMainThread)
{
    QList<bool> told;
    const QThread *main = QThread::currentThread();
    bool onMain = true;
    manager->AddThreadStatusHandler([&](bool working) {
        told << working;
        onMain = onMain && QThread::currentThread() == main;
    });
    manager->AddFile(file("a.php", "<?php\n"));
    ASSERT_TRUE(pumpUntil([&] { return told.size() >= 2; }));
    EXPECT_EQ(told.first(), true);
    EXPECT_EQ(told.last(), false);
    EXPECT_TRUE(onMain);
}

TEST_F(CodeManagerTest, ThePhpVersionReachesTheParserAndTheBuiltIns)
{
    auto hasFunction = [&](const char *name) {
        int index = 0;
        TCodePhpBuiltInContainer *builtIns = manager->PhpBuiltIns();
        return builtIns->GetList(cplFunctions) &&
               builtIns->GetList(cplFunctions)->Find(QByteArray(name), index);
    };
    EXPECT_EQ(manager->PhpVersion(), 1);
    EXPECT_TRUE(hasFunction("strlen"));
    EXPECT_TRUE(hasFunction("grapheme_strlen")); // PHP 5 and later only
    manager->SetPhpVersion(0);
    EXPECT_EQ(manager->PhpVersion(), 0);
    EXPECT_TRUE(hasFunction("strlen"));
    EXPECT_FALSE(hasFunction("grapheme_strlen"));
    manager->SetPhpVersion(1);
    EXPECT_TRUE(hasFunction("grapheme_strlen"));
}

TEST(CodeManagerBuiltIns, AMissingPhpDefinitionFileIsToldOnce)
{
    QTemporaryDir empty;
    TCodeManager manager(empty.path());
    QStringList told;
    manager.OnLoadError = [&](const QString &text) { told << text; };
    ASSERT_NE(manager.PhpBuiltIns(), nullptr);
    manager.SetPhpVersion(0);
    manager.PhpBuiltIns();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains(empty.filePath("xmlPhp.xml"))) << told.first().toStdString();
    // The fixed names ($_GET, ...) are offered all the same.
    EXPECT_GT(manager.PhpBuiltIns()->Items(cplSuperGlobals).count(), 5);
}

// The PHP built-ins read ahead on the parse thread: a damaged file is told on the main
// thread at the first use, once, and a PHP version set later brings its own built-ins.
TEST(CodeManagerBuiltIns, BuiltInsReadAheadAreToldAtFirstUseAndFollowTheVersion)
{
    const QThread *main = QThread::currentThread();
    QTemporaryDir damaged;
    testsupport::writeFile(damaged.filePath("xmlPhp.xml"), "<p><c><x>A</x><x></x></c></p>");
    const QString shipped = QStringLiteral(VELMORA_SOURCE_DIR "/data");
    for (const QString &dataDir : {damaged.path(), shipped}) {
        SCOPED_TRACE(dataDir.toStdString());
        TCodeManager manager(dataDir);
        QStringList told;
        bool toldOnMain = true;
        manager.OnLoadError = [&](const QString &text) {
            told << text;
            toldOnMain = toldOnMain && QThread::currentThread() == main;
        };
        QList<bool> working;
        manager.AddThreadStatusHandler([&](bool on) { working << on; });
        // The thread tells it is done once the built-ins are read.
        auto readAhead = [&] {
            working.clear();
            return testsupport::waitFor([&] { return working.size() >= 2 && !working.last(); });
        };
        manager.PreloadPhpBuiltIns();
        ASSERT_TRUE(readAhead());
        EXPECT_TRUE(told.isEmpty());
        auto hasFunction = [&](const char *name) {
            int index = 0;
            TCodePhpBuiltInContainer *builtIns = manager.PhpBuiltIns();
            return builtIns->GetList(cplFunctions) &&
                   builtIns->GetList(cplFunctions)->Find(QByteArray(name), index);
        };
        EXPECT_EQ(manager.PhpBuiltIns()->Items(cplSuperGlobals).count(), 16);
        if (dataDir == damaged.path()) {
            ASSERT_EQ(told.size(), 1);
            EXPECT_TRUE(told.first().contains(QLatin1String("AllocItem with empty name")))
                << told.first().toStdString();
            EXPECT_TRUE(toldOnMain);
            manager.PhpBuiltIns();
            EXPECT_EQ(told.size(), 1);
            continue;
        }
        EXPECT_TRUE(told.isEmpty());
        EXPECT_TRUE(hasFunction("grapheme_strlen")); // PHP 5 and later only
        manager.SetPhpVersion(0);
        ASSERT_TRUE(readAhead());
        EXPECT_TRUE(hasFunction("strlen"));
        EXPECT_FALSE(hasFunction("grapheme_strlen"));
    }
}

// Adds, removes, changes and attaches at random while the thread parses, then destroys the
// manager in the middle of a parse. Run under ThreadSanitizer too.
// A project is parsed by several threads at once; what each file holds (its items, their
// namespaces and files, its to-do comments, the class registry) is what one thread gives.
TEST_F(CodeManagerTest, AProjectParsedOnWorkerThreadsMatchesOneThreadsParse)
{
    for (int f = 0; f < 150; ++f) {
        const QByteArray n = QByteArray::number(f);
        QByteArray text = "<?php\nnamespace App\\Part" + QByteArray::number(f % 7) + ";\n";
        text += "// TODO: file " + n + "\n";
        for (int c = 0; c < 4; ++c) {
            const QByteArray cls = "C" + n + "_" + QByteArray::number(c);
            text += "class " + cls + " extends Base { const K = 1; private $p" + n +
                    "; function m" + n + "($a) { $b = $a; } }\n";
        }
        text += "function f" + n + "() {}\nnamespace Other" + n + ";\ninterface I" + n + " {}\n";
        file(QStringLiteral("p/f%1.php").arg(f), text);
    }
    TProjectScanRequest request;
    request.Roots = {{"TFSLocalDirectoryItem", dir.filePath("p")}};
    auto load = [&](int threads) {
        manager->SetParseThreadCount(threads);
        manager->LoadProjectFiles(request);
        EXPECT_TRUE(idle());
        QStringList model;
        QList<TCodeDeclaration> items;
        TCodeDeclarationLookup(*manager).GetGlobalItems(AllDeclarationKinds, items);
        for (const TCodeDeclaration &d : std::as_const(items))
            model << QStringLiteral("%1 %2 %3 %4 %5:%6")
                         .arg(QFileInfo(d.FileName).fileName(), d.Namespace, d.OwnerClass, d.Name)
                         .arg(d.Line)
                         .arg(d.Column);
        manager->EnumUserItems([&](const QString &name, const QList<TUserItemEntry> &entries) {
            for (const TUserItemEntry &e : entries)
                model << QFileInfo(name).fileName() + " " + e.Text;
        });
        {
            std::lock_guard registries(manager->ItemManager()->RegistryLock);
            model << QStringLiteral("classes %1").arg(manager->ItemManager()->Classes.count());
        }
        model.sort();
        return model;
    };
    const QStringList one = load(1);
    const QStringList several = load(4);
    EXPECT_EQ(several, one);
    // Namespaces are each file's own, as the parse in hand set them.
    const auto count = [&one](const char *pattern) {
        return one.filter(QRegularExpression(QLatin1String(pattern))).size();
    };
    EXPECT_EQ(count("^f7\\.php App\\\\Part0  C7_2 5:6$"), 1)
        << one.filter("f7.php").join('\n').toStdString();
    EXPECT_EQ(count("^f7\\.php  C7_2 m7 5:61$"), 1);
    EXPECT_EQ(count("^f7\\.php Other7  I7 9:10$"), 1);
    EXPECT_EQ(count("^f\\d+\\.php App\\\\Part\\d  f\\d+ "), 150);
    EXPECT_EQ(count("^f9\\.php  file 9$"), 1);
    EXPECT_TRUE(one.contains("classes 600"));
}

// Files are read from their folders whatever the order of the folders: neighbours, a folder
// whose name begins another's, deeper and higher ones, a folder reached through a link and
// one named in UTF-8. Every folder holds files of the same names, so that a file read from
// the wrong folder shows.
TEST_F(CodeManagerTest, TheFilesOfEveryFolderAreRead)
{
    const QStringList folders = {"p/a/b",      "p/a/bc", "p/a/b/c/d", "p/a",
                                 "p/z",        "p/zz/y", "p",         QString::fromUtf8("p/\xc3\xa9t\xc3\xa9"),
                                 "q/deep/down"};
    QStringList functions;
    for (int i = 0; i < folders.size(); ++i) {
        for (int j = 0; j < 3; ++j) {
            const QString name = QStringLiteral("f%1_%2").arg(i).arg(j);
            file(folders[i] + QStringLiteral("/file%1.php").arg(j),
                 "<?php\nfunction " + name.toUtf8() + "() {}\n");
            functions << name;
        }
    }
    ASSERT_TRUE(QFile::link(dir.filePath("q/deep"), dir.filePath("p/a/b/c/link")));
    TProjectScanRequest request;
    request.Roots = {{"TFSLocalDirectoryItem", dir.filePath("p")}};
    for (const int threads : {1, 4}) {
        manager->SetParseThreadCount(threads);
        manager->LoadProjectFiles(request);
        ASSERT_TRUE(idle());
        QList<TCodeDeclaration> items;
        TCodeDeclarationLookup(*manager).GetGlobalItems(CodeKindBit(cikFunction), items);
        QStringList found;
        for (const TCodeDeclaration &d : std::as_const(items))
            found << d.Name;
        found.sort();
        QStringList expected = functions;
        expected.sort();
        EXPECT_EQ(found, expected) << threads;
    }
}

// The project list keeps QString's order without regard to case and one path of those that
// differ only in case, whatever the letters: ASCII, "_" between the cases, accents, a path
// that begins another.
TEST_F(CodeManagerTest, ProjectFilesKeepTheOrderWithoutRegardToCase)
{
    const QStringList names = {"b.php",
                               "B_c.php",
                               "Ba.php",
                               "ba.php",
                               "a.php",
                               "A.PHP",
                               "a.php.bak",
                               "_x.php",
                               "Z.php",
                               "zz/a.php",
                               "ZZ/b.php",
                               QString::fromUtf8("\xc3\x84.php"),
                               QString::fromUtf8("\xc3\xa4"
                                                 "b.php"),
                               QString::fromUtf8("\xc3\xa9.php"),
                               QString::fromUtf8("E\xcc\x81.php"),
                               QString::fromUtf8("a\xc3\x9f.php")};
    QStringList paths;
    for (const QString &name : names)
        paths << file(QStringLiteral("order/") + name, "x");
    TProjectScanRequest request;
    request.Roots = {{"TFSLocalDirectoryItem", dir.filePath("order")}};
    manager->LoadProjectFiles(request);
    const QStringList listed = manager->GetProjectFiles();
    const auto less = [](const QString &x, const QString &y) {
        return x.compare(y, Qt::CaseInsensitive) < 0;
    };
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(), less))
        << listed.join('\n').toStdString();
    QStringList distinct;
    for (const QString &path : std::as_const(paths)) {
        if (!std::any_of(distinct.begin(), distinct.end(), [&](const QString &d) {
                return d.compare(path, Qt::CaseInsensitive) == 0;
            }))
            distinct << path;
    }
    std::sort(distinct.begin(), distinct.end(), less);
    EXPECT_EQ(listed.size(), distinct.size()) << listed.join('\n').toStdString();
    for (const QString &path : std::as_const(paths))
        EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const QString &l) {
            return l.compare(path, Qt::CaseInsensitive) == 0;
        })) << path.toStdString();
    ASSERT_TRUE(idle());
}

// Files read from disk are split into lines in place: every kind of line break, a last line
// without one and empty lines must give the positions an editor shows.
TEST_F(CodeManagerTest, DiskFilesBreakTheirLinesAtLfCrLfAndCr)
{
    const QByteArrayList lines = {
        "<?php", "", "// TODO: first",          "function f($a) {", "    $b = 1;",
        "}",     "", "class K { const C = 2; }"};
    const struct
    {
        const char *name;
        QByteArray lineBreak;
        bool finalBreak;
    } cases[] = {
        {"lf", "\n", true},           {"lf-open", "\n", false}, {"crlf", "\r\n", true},
        {"crlf-open", "\r\n", false}, {"cr", "\r", true},       {"mixed", "\r", false},
    };
    for (const auto &c : cases) {
        QByteArray text = lines.join(c.lineBreak);
        if (QByteArray(c.name) == "mixed")
            text.replace(0, 6, "<?php\n"); // the first break alone is LF
        if (c.finalBreak)
            text += c.lineBreak;
        file(QStringLiteral("p/%1.php").arg(QLatin1String(c.name)), text);
    }
    TProjectScanRequest request;
    request.Roots = {{"TFSLocalDirectoryItem", dir.filePath("p")}};
    manager->SetParseThreadCount(2);
    manager->LoadProjectFiles(request);
    ASSERT_TRUE(idle());
    QMap<QString, QStringList> found;
    manager->ReadParsedFiles(
        [&](M::TCodeFileRecord &r, bool) {
            QStringList &model = found[QFileInfo(r.Container->FileName).baseName()];
            for (TCodeItem *f : r.Container->Php->Items(cplFunctions))
                model << QStringLiteral("%1 %2:%3")
                             .arg(QString::fromUtf8(f->Name))
                             .arg(f->Y)
                             .arg(f->X);
            for (TCodeItem *k : r.Container->Php->Items(cplClasses))
                model << QStringLiteral("%1 %2:%3")
                             .arg(QString::fromUtf8(k->Name))
                             .arg(k->Y)
                             .arg(k->X);
            if (r.Container->UserItems) {
                for (const TProjectItemEntry &e : std::as_const(r.Container->UserItems->Entries))
                    model << QStringLiteral("%1 %2:%3")
                                 .arg(QString::fromUtf8(e.Text))
                                 .arg(e.Y)
                                 .arg(e.X);
            }
        },
        false);
    const QStringList expected = {"f 4:10", "K 8:7", " first 3:9"};
    ASSERT_EQ(found.size(), 6);
    for (auto it = found.begin(); it != found.end(); ++it)
        EXPECT_EQ(it.value(), expected) << it.key().toStdString();
}

// An editor's text splits as the editor counts lines, into copies or into views of the text.
TEST(CodeManagerLines, EditorTextSplitsAtLfCrLfAndCr)
{
    const struct
    {
        QByteArray text;
        QByteArrayList lines;
    } cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\n", {"a", ""}},
        {"a\nb", {"a", "b"}},
        {"\n\n", {"", "", ""}},
        {"a\r\nb\rc\n\nd", {"a", "b", "c", "", "d"}},
        {"a\r\r\nb\r", {"a", "", "b", ""}},
        {"\r\n", {"", ""}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TCodeManager::EditorTextLines(c.text), c.lines) << c.text.toStdString();
        const QByteArrayList views = TCodeManager::EditorTextLineViews(c.text);
        EXPECT_EQ(views, c.lines) << c.text.toStdString();
        for (const QByteArray &line : views) {
            if (!line.isEmpty()) {
                EXPECT_TRUE(line.constData() >= c.text.constData() &&
                            line.constData() < c.text.constData() + c.text.size());
            }
        }
    }
}

// A file read from disk splits as the parser splits a text, wherever its breaks fall among
// the sixteen bytes the split looks at together.
TEST(CodeManagerLines, DiskFileSplitsAsTextSplits)
{
    QByteArrayList texts = {"", "\n", "a", "a\n", "a\n\nb", "\n\n\n", "a\r\nb\rc\n",
                            "\r", "x\n\r\ny"};
    for (int length = 14; length <= 34; ++length) {
        const QByteArray line(length, 'x');
        texts << line << line + "\n" << line + "\n" + line << "\n" + line + "\n\n";
    }
    // Random texts of few and many breaks, some with CR.
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        QByteArray text(qsizetype(random() % 200), 'a');
        const unsigned breaks = random() % 4;
        for (char &c : text) {
            const unsigned r = random() % 16;
            if (r < breaks * 2)
                c = '\n';
            else if (i % 10 == 0 && r == 15)
                c = '\r';
        }
        texts << text;
    }
    for (const QByteArray &text : texts) {
        QByteArrayList lines = {"before"};
        TCodeManager::DiskFileLineViews(text.constData(), text.size(), lines);
        const QByteArrayList expected =
            QByteArrayList{"before"} + TVmWebStringLines::FromText(text).Lines;
        EXPECT_EQ(lines, expected) << text.toHex().constData();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (!lines[i].isEmpty()) {
                EXPECT_TRUE(lines[i].constData() >= text.constData() &&
                            lines[i].constData() < text.constData() + text.size());
            }
        }
    }
}

TEST_F(CodeManagerTest, StressThenDestroyWhileParsing)
{
    QByteArray big = "<?php\n";
    for (int i = 0; i < 400; ++i)
        big += "class C" + QByteArray::number(i) + " { function m($a) { $b = $a; } }\n";
    QStringList paths;
    std::vector<TEditor> handles;
    for (int i = 0; i < 12; ++i) {
        paths << file(QStringLiteral("s%1.php").arg(i), big);
        handles.push_back(editors.add(i, big));
    }
    std::mt19937 random(7);
    QElapsedTimer timer;
    timer.start();
    for (int step = 0; step < 400; ++step) {
        const int i = int(random() % 12);
        switch (random() % 7) {
        case 0:
            manager->AddFile(paths[i]);
            break;
        case 1:
            manager->RemoveFile(paths[i]);
            break;
        case 2:
            manager->AttachEditor(paths[i], handles[size_t(i)]);
            break;
        case 3:
            manager->EditorChanged(handles[size_t(i)]);
            break;
        case 4:
            manager->SetActiveEditor(handles[size_t(i)]);
            break;
        case 5:
            manager->DetachEditor(handles[size_t(i)]);
            break;
        case 6:
            manager->ReadParsedFiles([](M::TCodeFileRecord &r, bool) { (void)r.Container->Php; },
                                     random() % 2 == 0);
            manager->ReleaseHeldFiles();
            break;
        }
        QCoreApplication::processEvents();
    }
    for (const QString &p : paths)
        manager->AddFile(p);
    ASSERT_TRUE(pumpUntil([&] { return manager->IsThreadWorking(); }));
    manager.reset();
    SUCCEED();
}

} // namespace

// The parse threads of one load after another: each round runs on as many threads as it
// asks for, each share once, on threads kept from the rounds before; a round asking for
// more makes the threads it lacks, and a round asking for fewer leaves the others waiting.
TEST(CodeWorkerThreads, EachRoundRunsItsSharesOnceOnThreadsKeptFromRoundToRound)
{
    std::mutex lock;
    std::condition_variable changed;
    int finished = 0;
    int total = 0;
    std::set<std::thread::id> seen;
    std::set<std::thread::id> round;
    int asked = 0;
    {
        TCodeWorkerThreads threads;
        for (const int count : {4, 2, 4, 1, 6, 3}) {
            {
                std::lock_guard guard(lock);
                finished = 0;
                round.clear();
            }
            threads.Run(count, [&] {
                std::lock_guard guard(lock);
                seen.insert(std::this_thread::get_id());
                round.insert(std::this_thread::get_id());
                ++finished;
                ++total;
                changed.notify_all();
            });
            asked = std::max(asked, count);
            std::unique_lock wait(lock);
            ASSERT_TRUE(changed.wait_for(wait, std::chrono::milliseconds(testsupport::scaled(10000)),
                                         [&] { return finished >= count; }));
            // Each share on a thread of its own.
            EXPECT_EQ(int(round.size()), count);
            EXPECT_EQ(threads.ThreadCount(), asked);
        }
    }
    // Once the threads ended, each share ran once: 4 + 2 + 4 + 1 + 6 + 3.
    EXPECT_EQ(total, 20);
    // The threads of every round: no more than the most one round asked for.
    EXPECT_EQ(int(seen.size()), asked);
}

// Blocks of the code model's pools, taken and freed on several threads at once: no block
// is handed out twice, what one thread frees another takes again, and a thread's unused
// blocks go back when it ends.
TEST(CodeBlocks, BlocksOfManyThreadsNeverOverlapAndFreedOnesAreTakenAgain)
{
    // The edges of the small sizes, of the large ones (four to each doubling) and past them.
    const std::vector<size_t> sizes = {1,   8,   16,  17,   100,  160,  161,  320,
                                       321, 384, 385, 512,  513,  4000, 4097, 8192, 8193};
    struct Block
    {
        unsigned char *at;
        size_t size;
        unsigned char mark;
    };
    const auto take = [&](int thread, int perSize) {
        std::vector<Block> blocks;
        for (int i = 0; i < perSize; ++i) {
            for (size_t size : sizes) {
                if (size > 1024 && i >= 100)
                    continue; // a thread keeps fewer of a large size for itself
                auto *at = static_cast<unsigned char *>(AllocCodeBlock(size));
                const auto mark = static_cast<unsigned char>(thread * 31 + i);
                std::memset(at, mark, size);
                blocks.push_back({at, size, mark});
            }
        }
        return blocks;
    };
    const auto intact = [](const std::vector<Block> &blocks) {
        for (const Block &b : blocks) {
            for (size_t i = 0; i < b.size; ++i) {
                if (b.at[i] != b.mark)
                    return false;
            }
        }
        return true;
    };
    const auto apart = [](std::vector<Block> blocks) {
        std::sort(blocks.begin(), blocks.end(),
                  [](const Block &a, const Block &b) { return a.at < b.at; });
        for (size_t i = 1; i < blocks.size(); ++i) {
            if (blocks[i - 1].at + blocks[i - 1].size > blocks[i].at)
                return false;
        }
        return true;
    };

    // More than a thread keeps for itself of each size, so that batches go back and forth.
    constexpr int PerSize = 700;
    std::vector<std::vector<Block>> taken(4);
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] { taken[size_t(t)] = take(t, PerSize); });
        for (std::thread &t : threads)
            t.join();
    }
    std::vector<Block> all;
    for (const auto &blocks : taken)
        all.insert(all.end(), blocks.begin(), blocks.end());
    EXPECT_TRUE(intact(all));
    EXPECT_TRUE(apart(all));

    // Half freed here, on another thread than took them; the rest stays in use while two
    // new threads take as many again.
    std::vector<Block> kept;
    for (size_t i = 0; i < all.size(); ++i) {
        if (i % 2)
            FreeCodeBlock(all[i].at, all[i].size);
        else
            kept.push_back(all[i]);
    }
    std::vector<std::vector<Block>> again(2);
    {
        std::thread a([&] { again[0] = take(5, PerSize); });
        std::thread b([&] { again[1] = take(6, PerSize); });
        a.join();
        b.join();
    }
    for (const auto &blocks : again)
        kept.insert(kept.end(), blocks.begin(), blocks.end());
    EXPECT_TRUE(intact(kept));
    EXPECT_TRUE(apart(kept));
    for (const Block &b : kept)
        FreeCodeBlock(b.at, b.size);
}

// Freed blocks between blocks still in use: their region stays mapped, but the pages only
// free blocks cover go back to the system when the pools are trimmed, and are taken again
// for the next blocks without a new region and without touching the ones in use.
TEST(CodeBlocks, PagesOfFreedBlocksGoBackWhileTheirRegionHoldsOthers)
{
    constexpr size_t Size = 48;
    constexpr int Count = 200000; // some 9 MB: the size's first region and two more
    constexpr int Every = 4096;   // one block in use every 192 KB
    TrimCodeBlocks();
    std::vector<unsigned char *> blocks;
    for (int i = 0; i < Count; ++i) {
        auto *at = static_cast<unsigned char *>(AllocCodeBlock(Size));
        std::memset(at, 0x5a, Size);
        blocks.push_back(at);
    }
    const size_t mapped = CodeBlockPoolBytes();
    if (mapped == 0) {
        for (unsigned char *at : blocks)
            FreeCodeBlock(at, Size);
        GTEST_SKIP() << "the blocks come from the general heap in this build";
    }
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char *> live;
    std::set<uintptr_t> pages; // the pages the freed blocks lie on alone
    for (int i = 0; i < Count; ++i) {
        if (i % Every == 0) {
            std::memset(blocks[size_t(i)], 0xa5, Size);
            live.push_back(blocks[size_t(i)]);
        } else {
            FreeCodeBlock(blocks[size_t(i)], Size);
        }
    }
    std::sort(live.begin(), live.end());
    for (int i = 0; i < Count; ++i) {
        const auto at = reinterpret_cast<uintptr_t>(blocks[size_t(i)]);
        const uintptr_t first = at & ~(page - 1);
        const uintptr_t last = (at + Size - 1) & ~(page - 1);
        const auto onPage = [&](uintptr_t p) {
            auto l = std::lower_bound(live.begin(), live.end(),
                                      reinterpret_cast<unsigned char *>(p - Size));
            return l != live.end() && reinterpret_cast<uintptr_t>(*l) < p + page;
        };
        if (i % Every != 0 && first == last && !onPage(first))
            pages.insert(first);
    }
    const auto resident = [&] {
        size_t count = 0;
        for (uintptr_t p : pages) {
            unsigned char in = 0;
            if (mincore(reinterpret_cast<void *>(p), page, &in) == 0 && (in & 1))
                ++count;
        }
        return count;
    };
    ASSERT_GT(pages.size(), size_t(Count * Size / page / 2));
    EXPECT_GT(resident(), pages.size() * 9 / 10) << "the freed pages were never in memory";

    TrimCodeBlocks();
    EXPECT_LT(resident(), pages.size() / 10) << "of " << pages.size() << " pages";
    EXPECT_EQ(CodeBlockPoolBytes(), mapped) << "each region holds a block in use";

    // As many again: they fit where the freed ones were, apart from the blocks in use.
    std::vector<unsigned char *> again;
    for (int i = 0; i < Count - int(live.size()); ++i) {
        auto *at = static_cast<unsigned char *>(AllocCodeBlock(Size));
        std::memset(at, 0x3c, Size);
        again.push_back(at);
    }
    EXPECT_EQ(CodeBlockPoolBytes(), mapped);
    std::set<unsigned char *> taken(again.begin(), again.end());
    EXPECT_EQ(taken.size(), again.size());
    bool apart = true;
    for (unsigned char *at : live) {
        apart = apart && !taken.count(at);
        for (size_t i = 0; i < Size; ++i)
            apart = apart && at[i] == 0xa5;
    }
    EXPECT_TRUE(apart) << "a block in use was handed out again or written";
    for (unsigned char *at : again)
        FreeCodeBlock(at, Size);
    for (unsigned char *at : live)
        FreeCodeBlock(at, Size);
    TrimCodeBlocks();
}

// The parse of a large editor text leaves its copies and the old result free in the heaps
// and pools: they are given back once the parse thread rests, with the file still open, and
// never beside a parse: a parse held for many trim delays, while a file closed meanwhile is
// freed, sees no trim, and the trim follows once the changed text is parsed.
TEST_F(CodeManagerTest, ALargeEditorTextHasTheHeapsTrimmedOnceItsParsesPause)
{
    QByteArray large = "<?php\n";
    while (large.size() < (qsizetype(1) << 20))
        large += "class C" + QByteArray::number(large.size()) + " { function m($x) {} }\n";
    const QString path = file("large.php", large);
    const TEditor editor = editors.add(1, large);
    const auto delay = std::chrono::milliseconds(200);
    manager->SetTrimDelay(delay);
    // Shared with the freeing and the parse thread, which may outlive the test's body until
    // tear-down.
    struct Hold
    {
        std::atomic<int> trims{0};
        std::mutex lock;
        std::condition_variable changed;
        bool armed = false; // these under lock
        bool held = false;
        bool released = false;
    };
    const auto hold = std::make_shared<Hold>();
    manager->OnHeapsTrimmed = [hold] { ++hold->trims; };
    // The changed text's result waits on the parse thread until released.
    manager->SetPrepareCurrentResult([hold](TCodeFileContainer *) {
        std::unique_lock lock(hold->lock);
        if (!hold->armed || hold->held)
            return;
        hold->held = true;
        hold->changed.notify_all();
        hold->changed.wait(lock, [&] { return hold->released; });
    });
    const auto release = [hold] {
        {
            std::lock_guard lock(hold->lock);
            hold->released = true;
        }
        hold->changed.notify_all();
    };
    const QString small = file("small.php", "<?php\nfunction s() {}\n");
    manager->AddFile(small);
    ASSERT_TRUE(parsed(small));
    manager->AddFile(path);
    manager->AttachEditor(path, editor);
    manager->SetActiveEditor(editor);
    ASSERT_TRUE(parsed(path));
    {
        std::lock_guard lock(hold->lock);
        hold->armed = true;
    }
    // A change parsed again, as typing does.
    manager->EditorChanged(editor);
    const bool held = pumpUntil(
        [&] {
            std::lock_guard lock(hold->lock);
            return hold->held;
        },
        60000);
    // A trim started before the parse ended before the parse went on.
    const int trimsBefore = hold->trims;
    // What a closed file leaves free asks for a trim too.
    manager->RemoveFile(small);
    EXPECT_TRUE(pumpUntil([&] { return !manager->IsFreeing(); }));
    // Ten delays: on a busy machine a trim that should not come may show later, never
    // one that should.
    EXPECT_FALSE(pumpUntil([&] { return hold->trims > trimsBefore; }, int(10 * delay.count())))
        << "a trim ran beside the parse";
    release();
    ASSERT_TRUE(held);
    EXPECT_TRUE(pumpUntil([&] { return hold->trims > trimsBefore; }, 60000));
    EXPECT_EQ(manager->StateOf(path), M::cfsParsed);
}

// A large file's items go back to the system once the file is closed and freeing pauses;
// a file still open keeps what it uses.
TEST_F(CodeManagerTest, TheMemoryOfAClosedLargeFileGoesBackWhenFreeingPauses)
{
    QByteArray large = "<?php\n";
    for (int i = 0; i < 12000; ++i) {
        large += "class L" + QByteArray::number(i) +
                 " { public $a; const C = 1; function m($x, $y = 2) { return $x; } }\n";
    }
    const QString big = file("big.php", large);
    const QString small = file("small.php", "<?php\nclass S { function keep($p) {} }\n");
    // What earlier tests of this process left in the pools goes first.
    TrimCodeBlocks();
    manager->AddFile(small);
    ASSERT_TRUE(parsed(small));
    const size_t before = CodeBlockPoolBytes();
    manager->AddFile(big);
    ASSERT_TRUE(parsed(big));
    const size_t withBig = CodeBlockPoolBytes();
    if (withBig == 0)
        GTEST_SKIP() << "the items come from the general heap in this build";
    ASSERT_GE(withBig, before + 2 * (size_t(4) << 20));

    manager->RemoveFile(big);
    const int wait = testsupport::scaled(int(std::chrono::milliseconds(TCodeManager::TrimDelay).count()) +
                            30000);
    EXPECT_TRUE(pumpUntil([&] { return CodeBlockPoolBytes() <= before + (size_t(4) << 20); },
                          wait))
        << CodeBlockPoolBytes() << " bytes of " << withBig << ", " << before << " before";
    // The small file's items are still read as parsed.
    EXPECT_EQ(functionsOf(small), QStringList());
    bool found = false;
    manager->ReadParsedFiles(
        [&](M::TCodeFileRecord &r, bool) {
            if (r.Container->FileName != small || !r.Container->Php)
                return;
            for (TCodeItem *c : r.Container->Php->Items(cplClasses))
                found = found || c->Name == "S";
        },
        false);
    EXPECT_TRUE(found);
    // And a file parsed after the trim takes fresh regions again.
    manager->AddFile(big);
    EXPECT_TRUE(parsed(big));
    EXPECT_GE(CodeBlockPoolBytes(), withBig - (size_t(4) << 20));
}
