// The code manager over Debian's wordpress and phpmyadmin trees (scripts/unpack-web-trees
// unpacks them into build/webtrees) loaded as one project: the time until the parse thread
// is idle and the resident memory the manager added; then the time from a completion
// request to a filled list for "$this->" inside the class with the deepest parent chain and
// for "str" at file level; beside it, PHP's own token_get_all over the same files in one
// php process (time, peak memory). Beside them, the indexing of about 5,000 PHP files (every
// unpacked web tree and the PHP corpus) on one parse thread and on one thread per core,
// next to token_get_all over exactly the files the manager listed, in one php process and
// shared among four.
#include "base/processheap.h"
#include "benchcodemanager.h"
#include "benchmemory.h"
#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeinsightphp.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/codephpitembuilder.h"
#include "codeinsight/codeprojectscan.h"
#include "phptokengetall.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

const QString Trees = QStringLiteral(VELMORA_SOURCE_DIR "/build/webtrees");

QStringList phpFiles()
{
    QStringList paths;
    for (const char *tree : {"wordpress", "phpmyadmin"}) {
        QDirIterator it(Trees + QLatin1Char('/') + QLatin1String(tree), {QStringLiteral("*.php")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
    }
    paths.sort();
    return paths;
}

struct PhpOnly : IProjectScanFilter
{
    bool MatchDirectory(const QString &, int) const override { return true; }
    bool MatchFile(const QString &name, int use) const override
    {
        return use == 1 || name.endsWith(QLatin1String(".php"));
    }
};

// The parse thread waits for the main thread to swap each result in, so the main thread
// runs an event loop as the window does. It learns that the load ended as the window does,
// from the thread's report that it rests, instead of asking on a timer. With a timer, the
// time of that report: what this side then does to check that every file was parsed (a
// look at each of thousands of records) is no part of the load.
qint64 pumpUntilIdle(TCodeManager &m, const QElapsedTimer *timer = nullptr)
{
    const auto now = [timer] { return timer ? timer->nsecsElapsed() : 0; };
    if (codeManagerIdle(m))
        return now();
    // The manager keeps its handlers; this one outlives the wait.
    auto loop = std::make_shared<QEventLoop *>(nullptr);
    auto reported = std::make_shared<qint64>(0);
    m.AddThreadStatusHandler([loop, reported, now, &m](bool working) {
        if (!*loop || working)
            return;
        const qint64 at = now();
        if (codeManagerIdle(m)) {
            *reported = at;
            (*loop)->quit();
        }
    });
    QEventLoop wait;
    *loop = &wait;
    // A report that came before the handler was added is not sent again.
    if (codeManagerIdle(m))
        *reported = now();
    else
        wait.exec();
    *loop = nullptr;
    return *reported;
}

// The class whose parent chain through the parsed files is longest, and its file.
struct DeepClass
{
    QString File;
    int X = 0, Y = 0, Depth = 0;
    QByteArray Name;
};

DeepClass deepestClass(TCodeManager &m)
{
    QHash<QByteArray, QByteArray> parents;
    QHash<QByteArray, DeepClass> where;
    m.ReadParsedFiles(
        [&](TCodeManager::TCodeFileRecord &r, bool) {
            if (!r.Container->Php)
                return;
            for (TCodeItem *c : r.Container->Php->Items(cplClasses)) {
                const auto *body = static_cast<const TCodePhpClassContainer *>(c->Class.Members);
                const QByteArray key = c->Name.toLower();
                parents.insert(key, body->ParentName.toLower());
                if (body->EndY > body->StartY + 1)
                    where.insert(
                        key, {r.Container->FileName, body->StartX, body->StartY + 1, 0, c->Name});
            }
        },
        false);
    DeepClass best;
    for (auto it = where.begin(); it != where.end(); ++it) {
        int depth = 0;
        QSet<QByteArray> seen{it.key()};
        QByteArray p = parents.value(it.key());
        while (!p.isEmpty()) {
            p = p.mid(p.lastIndexOf('\\') + 1);
            if (seen.contains(p) || !parents.contains(p))
                break;
            seen.insert(p);
            ++depth;
            p = parents.value(p);
        }
        if (depth > best.Depth) {
            best = it.value();
            best.Depth = depth;
        }
    }
    return best;
}

void BM_CodeManagerProject(benchmark::State &state)
{
    const QStringList files = phpFiles();
    if (files.isEmpty()) {
        state.SkipWithError("no web trees: run scripts/unpack-web-trees");
        return;
    }
    for (auto _ : state) {
        const double before = residentMegabytes();
        TCodeManager manager(QStringLiteral(VELMORA_SOURCE_DIR "/data"));
        TProjectScanRequest request;
        request.Roots = {{QStringLiteral("TFSLocalDirectoryItem"), Trees + "/wordpress"},
                         {QStringLiteral("TFSLocalDirectoryItem"), Trees + "/phpmyadmin"}};
        request.Filter = std::make_shared<PhpOnly>();
        QElapsedTimer timer;
        timer.start();
        manager.LoadProjectFiles(request);
        pumpUntilIdle(manager);
        const double seconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
        state.counters["files"] = double(manager.QueueOrder().size());
        state.counters["resident_added_MB"] = residentMegabytes() - before;

        // Completion needs the file of the caret current, with its text as an editor holds it.
        const DeepClass deep = deepestClass(manager);
        QFile source(deep.File);
        source.open(QIODevice::ReadOnly);
        const QByteArrayList text = source.readAll().split('\n');
        manager.OnGetEditorLines = [&](TCodeManager::TEditor, QByteArrayList &lines) {
            lines = text;
            return true;
        };
        const auto *editor = reinterpret_cast<TCodeManager::TEditor>(quintptr(0x1000));
        manager.AttachEditor(deep.File, editor);
        manager.SetActiveEditor(editor);
        manager.WaitForCurrentFile(60000);
        TCodeInsightPhp provider;
        TCodePhpItemBuilder builder(manager, provider);
        // The first list loads the built-in definitions; that is timed on its own.
        timer.restart();
        manager.PhpBuiltIns();
        state.counters["builtins_load_ms"] = timer.nsecsElapsed() / 1e6;
        timer.restart();
        builder.Fill(QStringLiteral("$this->"), deep.X, deep.Y);
        state.counters["this_list_ms"] = timer.nsecsElapsed() / 1e6;
        state.counters["this_items"] = provider.Count();
        state.counters["chain_depth"] = deep.Depth;
        manager.ReleaseHeldFiles();
        timer.restart();
        builder.Fill(QStringLiteral("str"), 1, 1);
        state.counters["str_list_ms"] = timer.nsecsElapsed() / 1e6;
        state.counters["str_items"] = provider.FilteredCount();
        manager.ReleaseHeldFiles();
        std::fprintf(stderr, "deepest class %s (%d parents) in %s\n", deep.Name.constData(),
                     deep.Depth, qPrintable(deep.File));
    }
}
BENCHMARK(BM_CodeManagerProject)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// PHP's token_get_all over the files in one run of php, or shared among that many
// processes at once, as the yardstick.
void tokenGetAllCase(benchmark::State &state, const QStringList &files, int processes = 1)
{
    for (auto _ : state) {
        const TPhpTokenGetAllRun run = RunPhpTokenGetAll(files, processes);
        if (!run.ok) {
            state.SkipWithError("php did not answer");
            return;
        }
        state.SetIterationTime(run.seconds);
        state.counters["peak_MB"] = run.peakMB;
        state.counters["process_cpu_s"] = run.cpuSeconds;
        state.counters["files"] = double(files.size());
        state.counters["processes"] = processes;
    }
}

void BM_PhpTokenGetAllTrees(benchmark::State &state)
{
    const QStringList files = phpFiles();
    if (files.isEmpty()) {
        state.SkipWithError("no web trees: run scripts/unpack-web-trees");
        return;
    }
    tokenGetAllCase(state, files);
}
BENCHMARK(BM_PhpTokenGetAllTrees)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The trees of the indexing benchmark: about 5,000 PHP files.
QStringList indexingRoots()
{
    QStringList roots;
    for (const char *tree : {"wordpress", "phpmyadmin", "dokuwiki", "roundcube-core"})
        roots << Trees + QLatin1Char('/') + QLatin1String(tree);
    roots << QStringLiteral(VELMORA_SOURCE_DIR "/build/corpus/php");
    return roots;
}

// The CPU time of the calling thread.
double threadCpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The folder walk of the indexing trees alone, on a thread of its own: its time and the
// thread's CPU.
void BM_ProjectWalk(benchmark::State &state)
{
    if (!QFileInfo(Trees + "/dokuwiki").isDir()) {
        state.SkipWithError("no web trees: run scripts/unpack-web-trees");
        return;
    }
    for (auto _ : state) {
        double wall = 0, cpu = 0;
        qsizetype parsed = 0, listed = 0;
        std::thread walker([&] {
            const double cpuBefore = threadCpuMilliseconds();
            QElapsedTimer timer;
            timer.start();
            TCodeProjectScan scan;
            const PhpOnly filter;
            scan.MatchFile = [&filter](const QString &name, int use) {
                return filter.MatchFile(name, use);
            };
            scan.MatchDirectory = [&filter](const QString &name, int use) {
                return filter.MatchDirectory(name, use);
            };
            for (const QString &root : indexingRoots())
                scan.ScanFolder(root);
            wall = timer.nsecsElapsed() / 1e6;
            cpu = threadCpuMilliseconds() - cpuBefore;
            parsed = scan.ParseFiles.size();
            listed = scan.ProjectFiles.size();
        });
        walker.join();
        state.SetIterationTime(wall / 1e3);
        state.counters["walk_cpu_ms"] = cpu;
        state.counters["parse_files"] = double(parsed);
        state.counters["project_files"] = double(listed);
    }
}
BENCHMARK(BM_ProjectWalk)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

QStringList &indexedFiles()
{
    static QStringList files;
    return files;
}

// Argument: the parse threads, 0 one per core.
void BM_CodeManagerIndexing(benchmark::State &state)
{
    if (!QFileInfo(Trees + "/dokuwiki").isDir()) {
        state.SkipWithError("no web trees: run scripts/unpack-web-trees");
        return;
    }
    for (auto _ : state) {
        const double before = residentMegabytes();
        TCodeManager manager(QStringLiteral(VELMORA_SOURCE_DIR "/data"));
        manager.SetParseThreadCount(int(state.range(0)));
        TProjectScanRequest request;
        for (const QString &root : indexingRoots())
            request.Roots.append({QStringLiteral("TFSLocalDirectoryItem"), root});
        request.Filter = std::make_shared<PhpOnly>();
        const double cpu = cpuMilliseconds() / 1e3;
        QElapsedTimer timer;
        timer.start();
        // The folders are walked on a thread of their own, as the project window has them
        // walked, while the window's event loop runs.
        double listed = 0;
        double listingCpu = 0;
        std::unique_ptr<QThread> loader(QThread::create([&] {
            manager.LoadProjectFiles(request);
            listed = timer.nsecsElapsed() / 1e6;
            listingCpu = threadCpuMilliseconds();
        }));
        QEventLoop walking;
        QObject::connect(loader.get(), &QThread::finished, &walking, &QEventLoop::quit,
                         Qt::QueuedConnection);
        loader->start();
        walking.exec();
        loader->wait();
        state.counters["listing_ms"] = listed;
        state.counters["listing_cpu_ms"] = listingCpu;
        const double loaded = pumpUntilIdle(manager, &timer) / 1e6;
        state.SetIterationTime(loaded / 1e3);
        // The parse goes on after the walk; token_get_all's files are listed and read before
        // its clock starts.
        state.counters["after_listing_ms"] = loaded - listed;
        // Against the time taken, how many cores the load kept busy.
        state.counters["process_cpu_s"] = cpuMilliseconds() / 1e3 - cpu;
        state.counters["resident_added_MB"] = residentMegabytes() - before;
        state.counters["files"] = double(manager.QueueOrder().size());
        state.counters["threads"] = manager.ParseThreadCount();
        int parsed = 0;
        manager.ReadParsedFiles([&parsed](TCodeManager::TCodeFileRecord &, bool) { ++parsed; },
                                false);
        state.counters["parsed"] = parsed;
        indexedFiles() = manager.QueueOrder();
    }
}
BENCHMARK(BM_CodeManagerIndexing)
    ->Arg(1)
    ->Arg(4)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// Argument: the php processes the files are shared among. One is PHP's own speed on one
// core; four set it beside the indexing on four threads.
void BM_PhpTokenGetAllIndexing(benchmark::State &state)
{
    QStringList files = indexedFiles();
    if (files.isEmpty()) {
        state.SkipWithError("run with BM_CodeManagerIndexing first");
        return;
    }
    tokenGetAllCase(state, files, int(state.range(0)));
}
BENCHMARK(BM_PhpTokenGetAllIndexing)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    TuneProcessHeap(); // as the program does
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
