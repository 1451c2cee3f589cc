// Find in files through the search engine over the unpacked web trees
// (scripts/unpack-web-trees), next to grep -rF, -riF, -rP and -rE run as processes
// in the same run, all with a warm cache. The goal: within 1.5 times grep -rF.
// Each find or replace is timed until its results are painted in a shown
// results panel, as the user waits for them.
// The Ratio cases time both sides in each iteration and give their ratios, of
// wall time and of processor time (the engine's threads together): find
// against grep -rn, and replace in files against sed -i over the files the walk
// reads, each on a fresh copy of the tree (goal: within 2 times sed).
#include "benchmain.h"
#include "benchmemory.h"

#include "tools/searchengine.h"
#include "tools/ui/searchresultspanel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {
QString trees()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/build/webtrees");
}

struct Case
{
    const char *name;
    const char *text;
    int method;
    bool caseSensitive;
    const char *grepMode;
    int threads = 0; // as the engine chooses
};
const Case kCases[] = {
    {"Literal", "function", 0, true, "-F"},
    {"LiteralNoCase", "wordpress", 0, false, "-iF"},
    {"Pattern", "\\$wpdb->\\w+\\(", 2, true, "-P"},
    // The same against grep's extended dialect, and one without regard to case.
    {"PatternE", "\\$wpdb->\\w+\\(", 2, true, "-E"},
    {"PatternNoCaseE", "wp_(cache|query)_[a-z]+\\(", 2, false, "-iE"},
    // The plain find on four threads, as a machine with idle processors runs it.
    {"LiteralFourThreads", "function", 0, true, "-F", 4},
};

// The results panel, shown, as the window's dock holds it.
TfrmSearchResults &resultsPanel()
{
    static TfrmSearchResults *panel = [] {
        auto *p = new TfrmSearchResults;
        p->resize(900, 600);
        p->show();
        return p;
    }();
    return *panel;
}

// The engine's results put in the panel and painted: what the user waits for.
void showResults(const TVmWebSearchEngine &engine, bool replace)
{
    TfrmSearchResults &panel = resultsPanel();
    panel.ShowResults(engine.Results(), engine.Settings.searchText, engine.Settings.replaceText,
                      replace);
    panel.vt->viewport()->repaint();
    QCoreApplication::processEvents();
}

// One find in files over the trees, from clearing the last results to the new
// ones painted in the panel; the hits it counted.
qint64 findInTrees(const Case &c)
{
    resultsPanel().Clear();
    TVmWebSearchEngine engine;
    engine.Settings.searchScope = 5;
    engine.Settings.directoryPath = trees();
    engine.Settings.searchText = QLatin1String(c.text);
    engine.Settings.searchMethod = c.method;
    engine.Settings.caseSensitivy = c.caseSensitive;
    engine.WorkerThreads = c.threads;
    engine.Execute(2);
    showResults(engine, false);
    return engine.Results().TotalCount();
}

void engineFind(benchmark::State &state, const Case &c)
{
    resultsPanel().Clear();
    qint64 hits = 0;
    for (auto _ : state)
        hits = findInTrees(c);
    state.counters["hits"] = double(hits);
}

void grepFind(benchmark::State &state, const Case &c)
{
    for (auto _ : state) {
        QProcess grep;
        grep.setProcessEnvironment([] {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
            return env;
        }());
        grep.setStandardOutputFile(QProcess::nullDevice());
        grep.start(QStringLiteral("grep"), {QStringLiteral("-rnoI"), QLatin1String(c.grepMode),
                                            QStringLiteral("-e"), QLatin1String(c.text), trees()});
        grep.waitForFinished(-1);
    }
}

QProcessEnvironment cLocale()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return env;
}

// Wall and processor time of one side; the processor time counts every thread,
// and does not grow when other work on the machine makes the wall time longer.
struct TCost
{
    double wallMs = 0;
    double cpuMs = 0;
    TCost &operator+=(const TCost &o)
    {
        wallMs += o.wallMs;
        cpuMs += o.cpuMs;
        return *this;
    }
};

// Times work done in this process.
template <typename F> TCost timed(F &&work)
{
    const double cpu = cpuMilliseconds(RUSAGE_SELF);
    QElapsedTimer clock;
    clock.start();
    work();
    return {double(clock.nsecsElapsed()) / 1e6, cpuMilliseconds(RUSAGE_SELF) - cpu};
}

TCost runTool(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess tool;
    tool.setProcessEnvironment(cLocale());
    tool.setStandardOutputFile(QProcess::nullDevice());
    const double cpu = cpuMilliseconds(RUSAGE_CHILDREN);
    QElapsedTimer clock;
    clock.start();
    tool.start(program, args);
    if (!input.isEmpty()) {
        tool.write(input);
        tool.closeWriteChannel();
    }
    tool.waitForFinished(-1);
    return {double(clock.nsecsElapsed()) / 1e6, cpuMilliseconds(RUSAGE_CHILDREN) - cpu};
}

void reportRatio(benchmark::State &state, const TCost &ours, const TCost &theirs, const char *tool)
{
    const auto avg = benchmark::Counter::kAvgIterations;
    state.counters["engine_ms"] = benchmark::Counter(ours.wallMs, avg);
    state.counters[std::string(tool) + "_ms"] = benchmark::Counter(theirs.wallMs, avg);
    state.counters["ratio"] = theirs.wallMs > 0 ? ours.wallMs / theirs.wallMs : 0;
    state.counters["engine_cpu_ms"] = benchmark::Counter(ours.cpuMs, avg);
    state.counters[std::string(tool) + "_cpu_ms"] = benchmark::Counter(theirs.cpuMs, avg);
    state.counters["cpu_ratio"] = theirs.cpuMs > 0 ? ours.cpuMs / theirs.cpuMs : 0;
}

// Engine and grep -rn over the same tree, one after the other in each iteration.
void findRatio(benchmark::State &state, const Case &c)
{
    resultsPanel().Clear();
    TCost ours;
    TCost theirs;
    qint64 hits = 0;
    for (auto _ : state) {
        ours += timed([&] { hits = findInTrees(c); });
        theirs +=
            runTool(QStringLiteral("grep"), {QStringLiteral("-rnI"), QLatin1String(c.grepMode),
                                             QStringLiteral("-e"), QLatin1String(c.text), trees()});
    }
    state.counters["hits"] = double(hits);
    reportRatio(state, ours, theirs, "grep");
}

struct ReplaceCase
{
    const char *name;
    const char *text;
    const char *replacement;
    bool caseSensitive;
    const char *sedScript;
};
const ReplaceCase kReplaceCases[] = {
    {"Literal", "function", "method", true, "s/function/method/g"},
    {"LiteralNoCase", "wordpress", "press", false, "s/wordpress/press/gI"},
};

// Replace all in a fresh copy of the tree through the engine, and sed -i over the
// files of the walk in another copy; the copies are made outside the timing.
void replaceRatio(benchmark::State &state, const ReplaceCase &c)
{
    resultsPanel().Clear();
    TCost ours;
    TCost theirs;
    int replaced = 0;
    int changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir work(QStringLiteral(VELMORA_BINARY_DIR "/replace-XXXXXX"));
        const QString ourCopy = work.filePath(QStringLiteral("ours"));
        const QString sedCopy = work.filePath(QStringLiteral("sed"));
        // The trees folder may be a link to a shared one: its target is copied, and
        // each copy must be a folder of its own before anything writes into it.
        const QString source = QFileInfo(trees()).canonicalFilePath();
        for (const QString &to : {ourCopy, sedCopy}) {
            QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), source, to});
            const QFileInfo copy(to);
            if (copy.isSymLink() || !copy.isDir() ||
                !copy.canonicalFilePath().startsWith(QDir(work.path()).canonicalPath() + '/')) {
                state.SkipWithError("the tree could not be copied");
                return;
            }
        }
        QByteArray files;
        for (const QString &f : TVmWebSearchEngine::WalkFolder(sedCopy, true))
            files += QFile::encodeName(f) + '\0';
        // Both copies read once, so that both sides find the cache warm.
        QProcess::execute(
            QStringLiteral("grep"),
            {QStringLiteral("-rqI"), QStringLiteral("no such text at all"), work.path()});
        state.ResumeTiming();

        ours += timed([&] {
            resultsPanel().Clear();
            TVmWebSearchEngine engine;
            engine.Settings.searchScope = 5;
            engine.Settings.directoryPath = ourCopy;
            engine.Settings.searchText = QLatin1String(c.text);
            engine.Settings.replaceText = QLatin1String(c.replacement);
            engine.Settings.caseSensitivy = c.caseSensitive;
            engine.Execute(4);
            showResults(engine, true);
            replaced = engine.ReplacedCount;
            changed = engine.ChangedDocCount;
        });
        theirs += runTool(QStringLiteral("xargs"),
                          {QStringLiteral("-0"), QStringLiteral("sed"), QStringLiteral("-i"),
                           QStringLiteral("-e"), QLatin1String(c.sedScript)},
                          files);
        state.PauseTiming();
        work.remove();
        state.ResumeTiming();
    }
    state.counters["replaced"] = replaced;
    state.counters["files_changed"] = changed;
    reportRatio(state, ours, theirs, "sed");
}

void registerCases()
{
    if (!QFileInfo(trees() + QStringLiteral("/wordpress")).isDir()) {
        std::fprintf(stderr, "no web trees: run scripts/unpack-web-trees\n");
        return;
    }
    // Every file read once, so that all runs find the cache warm.
    QProcess::execute(QStringLiteral("grep"),
                      {QStringLiteral("-rqI"), QStringLiteral("no such text at all"), trees()});
    for (const Case &c : kCases) {
        benchmark::RegisterBenchmark((std::string("Engine/") + c.name).c_str(),
                                     [&c](benchmark::State &s) { engineFind(s, c); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("Grep/") + c.name).c_str(),
                                     [&c](benchmark::State &s) { grepFind(s, c); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("Ratio/Find") + c.name).c_str(),
                                     [&c](benchmark::State &s) { findRatio(s, c); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
    }
    for (const ReplaceCase &c : kReplaceCases)
        benchmark::RegisterBenchmark((std::string("Ratio/Replace") + c.name).c_str(),
                                     [&c](benchmark::State &s) { replaceRatio(s, c); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(2);
}
} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv, TBenchApplication::Gui, registerCases);
}
