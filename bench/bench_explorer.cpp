// The code explorer on a large file, in the window the program builds: a generated PHP file
// of small classes (75,000 make about 20 MB) is opened, and the counters give the time from
// its text showing in the editor to the filled tree ("fill_s"), the longest pause of the
// window's thread meanwhile ("longest_pause_ms"), and the window thread's time for one
// typed key once the reparse reaches the tree ("key_ms", the mean of several keys, and
// "key_max_ms"): the merge into the tree with whatever the tree's update starts; beside it
// the wall time from the parse result's arrival until the tree lists the typed name
// ("key_shown_ms", which includes the polls of the wait), and the window's longest pause
// while the keys are typed ("key_pause_ms"); before the keys, the caret goes to the edited
// class, and the window's longest pause for that is "jump_pause_ms"; "open_jump_pause_ms" is
// the same for a jump to the end as soon as the text shows. On a loaded machine the
// wall times stretch: "fill_cpu_s" is the processor time of all the program's threads during
// the fill, "key_cpu_ms" the window thread's processor time for a key, and the "_cpu_ms"
// pauses the window thread's processor time between two of its ticks. Closing the file
// at the end gives "close_ms" and "close_cpu_ms": the window thread's time for the close.
// Memory: "added_MB" is what the open file with its filled tree adds to the process's
// resident set ("heap_added_MB" to the heap in use), "idle_added_MB" the same once the keys
// were typed and the window stayed idle a while, "kept_MB" what of it stays once the
// file is closed ("heap_kept_MB" of the heap in use); "pool_added_MB" and "pool_kept_MB" are
// the same of the code model's block pools. "emptied_ms" is the longest time the
// tree did not list every class while the keys were typed (0: it was updated in place).
// BM_ExplorerSmallClasses does the same on a file of classes of one line each (75,000 make
// 4.6 MB).
#include "benchevents.h"
#include "benchmain.h"
#include "benchmemory.h"
#include "benchwindow.h"
#include "generatedphp.h"

#include "app/services/services.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "codeinsight/codeexplorermodel.h"
#include "codeinsight/codeitem.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/ui/codeexplorerpanel.h"
#include "codeinsight/ui/codeinsightservices.h"
#include "codeinsight/ui/editorcodemanager.h"
#include "platform/ui/editorcontrol.h"

#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <memory>

namespace {

QModelIndex classesGroup(const TCodeExplorerModel &model)
{
    const QModelIndex root = model.RootIndex();
    for (int row = 0; row < model.rowCount(root); ++row) {
        const QModelIndex group = model.index(row, 0, root);
        if (model.NodeType(group) == cntClasses)
            return group;
    }
    return {};
}

// The explorer holds every class, and the last one written (at lastRow in the tree's
// order) has its groups. Looked up by row: a search of the whole tree at each poll would
// itself pause the window.
bool filled(const TCodeExplorerModel &model, int classes, int lastRow, const QString &lastName)
{
    const QModelIndex group = classesGroup(model);
    if (!group.isValid() || model.rowCount(group) != classes)
        return false;
    const QModelIndex last = model.index(lastRow, 0, group);
    return last.data().toString() == lastName && model.rowCount(last) > 0;
}

// Where the class written last stands among the names in the tree's order.
int sortedRow(int classes, int which)
{
    QList<QByteArray> names;
    for (int i = 0; i < classes; ++i)
        names << "Item" + QByteArray::number(i);
    const QByteArray name = names.at(which);
    std::sort(names.begin(), names.end(),
              [](const QByteArray &a, const QByteArray &b) { return CompareCodeNames(a, b) < 0; });
    return int(std::find(names.begin(), names.end(), name) - names.begin());
}

// One line a class, as a generated file of small classes holds them (75,000 make 4.6 MB).
QByteArray smallClassesFile(int classes)
{
    QByteArray text = "<?php\n";
    for (int i = 0; i < classes; ++i)
        text += "class Item" + QByteArray::number(i) +
                " { function getValue($factor) { return 1; } }\n";
    return text;
}

void explorerOnLargeFile(benchmark::State &state, const QByteArray &content,
                         const QByteArray &edited)
{
    const int classes = int(state.range(0));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("generated.php"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    const QString lastName = QStringLiteral("Item%1").arg(classes - 1);
    const int lastRow = sortedRow(classes, classes - 1);
    // The class the keys are typed into, found by its row: a search of the tree would
    // make every class's members on its way.
    const int editedRow = sortedRow(classes, classes / 2);
    // A filled tree waits this long at most; the quadratic tree needed minutes.
    const int timeoutMs = 300 * 1000;
    double fill = 0;
    double fillCpu = 0;
    qint64 longestPause = 0;
    qint64 keyPause = 0;
    double longestPauseCpu = 0;
    double keyPauseCpu = 0;
    double keyTotal = 0;
    double keyMax = 0;
    double keyCpuTotal = 0;
    double shownTotal = 0;
    int keys = 0;
    double close = 0;
    double closeCpu = 0;
    double jump = 0;
    double jumpCpu = 0;
    double added = 0;
    double idleAdded = 0;
    double heapAdded = 0;
    double kept = 0;
    double heapKept = 0;
    double poolAdded = 0;
    double poolKept = 0;
    qint64 emptied = 0;
    qint64 openJump = 0;
    double openJumpCpu = 0;
    // The window's events run for the freeing worker's trim delay and extraMs more.
    const auto idleBeyondTrim = [](int extraMs) {
        QElapsedTimer idle;
        idle.start();
        const int ms = int(std::chrono::milliseconds(TCodeManager::TrimDelay).count()) + extraMs;
        pumpUntil([&] { return idle.elapsed() > ms; }, ms + 5000);
    };
    for (auto _ : state) {
        TBenchWindow window;
        TMainForm &form = *window.Form;
        auto *dock = form.findChild<QDockWidget *>(QStringLiteral("frmDockCodeExplorer"));
        auto *panel = dock ? dynamic_cast<TCodeExplorerPanel *>(dock->widget()) : nullptr;
        auto *insight = static_cast<TCodeInsightServices *>(Services().CodeInsight);
        if (!panel || !insight) {
            state.SkipWithError("no code explorer in the window");
            break;
        }
        dock->show();
        QCoreApplication::processEvents();
        TCodeExplorerModel &model = panel->Model();
        // The window's own start-up work is done first: the parse thread reads PHP's
        // built-ins beside the making of the window, and what they take is not the file's.
        TCodeManager &startup = insight->Manager().Manager();
        startup.PhpBuiltIns();
        pumpUntil([&] { return !startup.IsThreadWorking(); }, timeoutMs);

        const double residentBefore = residentMegabytes();
        const double heapBefore = heapMegabytes();
        const double poolBefore = double(CodeBlockPoolBytes()) / 1048576.0;
        form.OpenFile(path);
        if (!pumpUntil([&] { return form.IsDocumentOpen(path) && form.ActiveDocument(); },
                       timeoutMs)) {
            state.SkipWithError("the file did not open");
            break;
        }
        EditorControl *editor = form.ActiveDocument()->EditMemo;
        if (!pumpUntil([&] { return editor->length() == content.size(); }, timeoutMs)) {
            state.SkipWithError("the text did not show");
            break;
        }
        // The window's thread ticks every millisecond; the longest gap is its longest pause,
        // and the most processor time it used between two ticks its longest pause on a
        // loaded machine, where a gap may be time the thread waited for a core.
        QElapsedTimer sinceTick;
        QTimer ticker;
        // While the keys are typed: how long the tree has not listed every class.
        bool typing = false;
        QElapsedTimer notWhole;
        qint64 *pause = &longestPause;
        double *pauseCpu = &longestPauseCpu;
        double tickCpu = cpuMilliseconds(RUSAGE_THREAD);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            *pause = std::max(*pause, sinceTick.restart());
            const double cpu = cpuMilliseconds(RUSAGE_THREAD);
            *pauseCpu = std::max(*pauseCpu, cpu - tickCpu);
            tickCpu = cpu;
            if (!typing)
                return;
            const QModelIndex group = classesGroup(model);
            if (group.isValid() && model.rowCount(group) == classes)
                notWhole.invalidate();
            else if (!notWhole.isValid())
                notWhole.start();
            else
                emptied = std::max(emptied, notWhole.elapsed());
        });
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = cpuMilliseconds() / 1e3;
        sinceTick.start();
        tickCpu = cpuMilliseconds(RUSAGE_THREAD);
        ticker.start(1);
        // As soon as the text shows, the caret goes to its end, as Ctrl+End takes it there
        // while the parse and the idle styling have just begun: the window's longest
        // pause in the second after, or until the tree is filled, is "open_jump_pause_ms".
        {
            pause = &openJump;
            pauseCpu = &openJumpCpu;
            editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                                  (unsigned long)editor->length());
            QElapsedTimer second;
            second.start();
            pumpUntil(
                [&] {
                    return second.elapsed() > 1000 || filled(model, classes, lastRow, lastName);
                },
                2000);
            // It counts among the pauses of the open and fill too.
            longestPause = openJump;
            longestPauseCpu = openJumpCpu;
            pause = &longestPause;
            pauseCpu = &longestPauseCpu;
        }
        const bool done =
            pumpUntil([&] { return filled(model, classes, lastRow, lastName); }, timeoutMs);
        fill = double(clock.nsecsElapsed()) / 1e9;
        fillCpu = cpuMilliseconds() / 1e3 - cpuStart;
        if (!done) {
            state.SkipWithError("the explorer was not filled in time");
            break;
        }
        // From here the longest pause is the keys': whatever the tree's update starts,
        // also after its first slice.
        pause = &keyPause;
        pauseCpu = &keyPauseCpu;
        sinceTick.restart();
        tickCpu = cpuMilliseconds(RUSAGE_THREAD);
        added = residentMegabytes() - residentBefore;
        heapAdded = heapMegabytes() - heapBefore;
        poolAdded = double(CodeBlockPoolBytes()) / 1048576.0 - poolBefore;
        typing = true;

        // Keys typed into a method name in the middle of the file: each reparse renames one
        // node. The time is what the window's thread spends from the parse result's arrival
        // until the tree shows it.
        TCodeManager &manager = insight->Manager().Manager();
        const std::function<void()> explorerParsed = manager.OnCurrentParsed;
        double keyMs = 0;
        double keyCpuMs = 0;
        QElapsedTimer shown;
        manager.OnCurrentParsed = [&] {
            QElapsedTimer t;
            t.start();
            shown.start();
            const double cpu = cpuMilliseconds(RUSAGE_THREAD);
            explorerParsed();
            keyMs = double(t.nsecsElapsed()) / 1e6;
            keyCpuMs = cpuMilliseconds(RUSAGE_THREAD) - cpu;
        };
        const QByteArray anchor = "function getValue";
        const qsizetype middle = content.indexOf(edited) + edited.indexOf(anchor);
        const long at = middle + anchor.size();
        const QModelIndex group = classesGroup(model);
        const QPersistentModelIndex target = model.index(editedRow, 0, group);
        if (target.data().toString() != QStringLiteral("Item%1").arg(classes / 2)) {
            state.SkipWithError("the edited class is not where it sorts");
            break;
        }
        // The caret goes to the class first, as a click in the explorer takes it there: the
        // editor styles the text up to it, which on a large file is a pause of its own, the
        // jump's ("jump_pause_ms"), before the keys' pauses are taken.
        qint64 jumpPause = 0;
        double jumpPauseCpu = 0;
        pause = &jumpPause;
        pauseCpu = &jumpPauseCpu;
        sinceTick.restart();
        tickCpu = cpuMilliseconds(RUSAGE_THREAD);
        editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, (unsigned long)at);
        pumpUntil([&] { return editor->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED) > at; },
                  5000);
        QElapsedTimer settled;
        settled.start();
        pumpUntil([&] { return settled.elapsed() > 200; }, 1000);
        jump = double(jumpPause);
        jumpCpu = jumpPauseCpu;
        pause = &keyPause;
        pauseCpu = &keyPauseCpu;
        sinceTick.restart();
        tickCpu = cpuMilliseconds(RUSAGE_THREAD);
        const QString typed = QStringLiteral("getValueXYZWV");
        for (int k = 1; k <= 5; ++k) {
            const QByteArray key(1, "XYZWV"[k - 1]);
            // Typed as the keyboard types it, with everything a key sets going.
            editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, (unsigned long)(at + k - 1));
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X + (key[0] - 'X'), Qt::ShiftModifier,
                            QString::fromLatin1(key));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_X + (key[0] - 'X'), Qt::ShiftModifier,
                              QString::fromLatin1(key));
            QApplication::sendEvent(editor, &press);
            QApplication::sendEvent(editor, &release);
            // Shown with its parameters, as the preferences ask by default.
            const QString name = typed.left(8 + k) + QStringLiteral("($factor)");
            keyMs = -1;
            // The rename reaches the tree: the typed name is listed under the class.
            const bool seen = pumpUntil(
                [&] {
                    return keyMs >= 0 && target.isValid() && model.FindText(name, target).isValid();
                },
                60 * 1000);
            if (!seen) {
                state.SkipWithError("a typed key did not reach the explorer");
                break;
            }
            keyTotal += keyMs;
            keyCpuTotal += keyCpuMs;
            keyMax = std::max(keyMax, keyMs);
            shownTotal += double(shown.nsecsElapsed()) / 1e6;
            ++keys;
        }
        ticker.stop();
        manager.OnCurrentParsed = explorerParsed;
        // The file open, the user pausing: what the parses and fills left free goes back.
        idleBeyondTrim(3000);
        idleAdded = residentMegabytes() - residentBefore;
        editor->setModifiedFlag(false);
        QElapsedTimer closing;
        closing.start();
        const double closingCpu = cpuMilliseconds(RUSAGE_THREAD);
        form.Documents->CloseAll();
        // The closed window goes as the window's event loop would let it go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        close = double(closing.nsecsElapsed()) / 1e6;
        closeCpu = cpuMilliseconds(RUSAGE_THREAD) - closingCpu;
        // What the close hands to other threads or defers has its time to go: the results
        // of a closed file are freed on a worker once freeing pauses.
        idleBeyondTrim(5000);
        kept = residentMegabytes() - residentBefore;
        heapKept = heapMegabytes() - heapBefore;
        poolKept = double(CodeBlockPoolBytes()) / 1048576.0 - poolBefore;
        form.close();
    }
    state.counters["classes"] = classes;
    state.counters["file_MB"] = double(content.size()) / 1e6;
    state.counters["fill_s"] = fill;
    state.counters["fill_cpu_s"] = fillCpu;
    state.counters["longest_pause_ms"] = double(longestPause);
    state.counters["key_ms"] = keys ? keyTotal / keys : 0;
    state.counters["key_max_ms"] = keyMax;
    state.counters["key_cpu_ms"] = keys ? keyCpuTotal / keys : 0;
    state.counters["key_pause_ms"] = double(keyPause);
    state.counters["longest_pause_cpu_ms"] = longestPauseCpu;
    state.counters["key_pause_cpu_ms"] = keyPauseCpu;
    state.counters["key_shown_ms"] = keys ? shownTotal / keys : 0;
    state.counters["jump_pause_ms"] = jump;
    state.counters["open_jump_pause_ms"] = double(openJump);
    state.counters["open_jump_pause_cpu_ms"] = openJumpCpu;
    state.counters["jump_pause_cpu_ms"] = jumpCpu;
    state.counters["close_ms"] = close;
    state.counters["close_cpu_ms"] = closeCpu;
    state.counters["added_MB"] = added;
    state.counters["idle_added_MB"] = idleAdded;
    state.counters["heap_added_MB"] = heapAdded;
    state.counters["kept_MB"] = kept;
    state.counters["heap_kept_MB"] = heapKept;
    state.counters["pool_added_MB"] = poolAdded;
    state.counters["pool_kept_MB"] = poolKept;
    state.counters["emptied_ms"] = double(emptied);
}

void BM_ExplorerLargeFile(benchmark::State &state)
{
    const int classes = int(state.range(0));
    explorerOnLargeFile(state, generatedFile(classes), generatedClass(classes / 2));
}

void BM_ExplorerSmallClasses(benchmark::State &state)
{
    const int classes = int(state.range(0));
    const QByteArray content = smallClassesFile(classes);
    const QByteArray name = "class Item" + QByteArray::number(classes / 2) + " {";
    const qsizetype at = content.indexOf(name);
    explorerOnLargeFile(state, content, content.mid(at, content.indexOf('\n', at) - at));
}
BENCHMARK(BM_ExplorerSmallClasses)->Arg(75000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ExplorerLargeFile)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(75000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv, TBenchApplication::Gui);
}
