// Over the unpacked web trees (scripts/unpack-web-trees): the full listing of the
// linked folders through the workspace's model (executor listings, rows handed to the
// window) with the longest pause of the window's thread meanwhile, and the project
// scan under the new-project filters, next to find(1) and "find -type f" as processes.
#include "benchmain.h"
#include "codeinsight/codeprojectscan.h"
#include "projects/projectfilterclass.h"
#include "projects/projectsfile.h"
#include "projects/projectwizardsteps.h"
#include "remotefs/fsbaseitem.h"
#include "remotefs/fslocaldirectoryitem.h"
#include "remotefs/fsvirtualitem.h"
#include "remotefs/ui/fsitemmodel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPersistentModelIndex>
#include <QProcess>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

// Returns just the package folders that exist, so the list holds zero to two paths. The package
// name fills both places of %1: "wordpress" gives build/webtrees/wordpress/usr/share/wordpress.
QStringList trees()
{
    const QString base = QStringLiteral(VELMORA_SOURCE_DIR "/build/webtrees");
    QStringList out;
    for (const char *pkg : {"wordpress", "phpmyadmin"}) {
        const QString dir = base + QStringLiteral("/%1/usr/share/%1").arg(QLatin1String(pkg));
        if (QFileInfo(dir).isDir())
            out << dir;
    }
    return out;
}

// The 2 must match the number of packages named in trees(); with a third package there, a complete
// unpack would be skipped. SkipWithError does not leave the benchmark function, so the caller has
// to return when this gives true.
bool skipWithoutTrees(benchmark::State &state)
{
    if (trees().size() == 2)
        return false;
    state.SkipWithError("run scripts/unpack-web-trees first");
    return true;
}

// The folders go ahead of the extra arguments because find expects its paths before its tests. The
// result counts line ends, so a name that itself holds a line break counts more than once.
int runFind(const QStringList &extra)
{
    QProcess p;
    p.start(QStringLiteral("find"), trees() + extra);
    // -1 lifts QProcess's default limit of 30 seconds, so a slow disk cannot cut the count short.
    p.waitForFinished(-1);
    return p.readAllStandardOutput().count('\n');
}

void BM_FindProcess(benchmark::State &state)
{
    if (skipWithoutTrees(state))
        return;
    int lines = 0;
    for (auto _ : state)
        lines = runFind({});
    state.counters["entries"] = lines;
}

void BM_FindFilesProcess(benchmark::State &state)
{
    if (skipWithoutTrees(state))
        return;
    int lines = 0;
    for (auto _ : state)
        lines = runFind({QStringLiteral("-type"), QStringLiteral("f")});
    state.counters["entries"] = lines;
}

// Every folder expanded, level by level, as a user opening the whole tree would.
void BM_WorkspaceListing(benchmark::State &state)
{
    if (skipWithoutTrees(state))
        return;
    qint64 longestPause = 0;
    int rows = 0;
    for (auto _ : state) {
        TFSItemModel model;
        const IFSVirtualItem root = TFSVirtualItem::New(QStringLiteral("bench"));
        for (const QString &tree : trees())
            root->Add(TFSLocalDirectoryItem::GetItem(tree, 1));
        // The window's thread ticks every millisecond; the longest gap is its longest pause.
        QElapsedTimer clock;
        // The end of the last measured gap, shared by the timer's handler and the waiting loop
        // below. With readings at 10, 11 and 48 ms the gaps are 1 and 37, and 37 is kept.
        qint64 last = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longestPause = std::max(longestPause, now - last);
            last = now;
        });
        clock.start();
        tick.start(1);
        model.AddRootItem(root);
        // Persistent indexes, because rows are inserted and placeholders replaced while the loop
        // waits; a plain QModelIndex may not be kept across such changes.
        QList<QPersistentModelIndex> level = {model.index(0, 0)};
        rows = 0;
        while (!level.isEmpty()) {
            // The whole level is requested before any waiting, so the loop below waits for all its
            // folders together and not for one after another.
            for (const QPersistentModelIndex &i : std::as_const(level))
                if (model.canFetchMore(i))
                    model.fetchMore(i);
            // Wait (in the event loop) until no folder of this level shows its placeholder.
            for (;;) {
                bool pending = false;
                for (const QPersistentModelIndex &i : std::as_const(level)) {
                    const int n = model.rowCount(i);
                    // A folder is still pending when its single row is the placeholder, or when it
                    // has no row and the model can still fetch. A single real child fails the
                    // first test, and an empty folder that has been listed fails the second, so
                    // neither holds up the level.
                    if ((n == 1 && model.GetItem(model.index(0, 0, i)) == LoadingItem()) ||
                        (n == 0 && model.canFetchMore(i)))
                        pending = true;
                }
                if (!pending)
                    break;
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                const qint64 now = clock.elapsed();
                // Measured here as well as in the timer's handler, so that time the thread spent
                // in fetchMore or in the row checks counts even if the timer had no chance to
                // fire.
                longestPause = std::max(longestPause, now - last);
                last = now;
            }
            // Every child goes into the next level, files included; a row without children adds
            // nothing further, so the walk ends at the first level that has none. The starting row
            // itself is not counted in rows.
            QList<QPersistentModelIndex> next;
            for (const QPersistentModelIndex &i : std::as_const(level))
                for (int r = 0; r < model.rowCount(i); ++r) {
                    next << model.index(r, 0, i);
                    ++rows;
                }
            level = next;
        }
        tick.stop();
        // Clearing the model belongs to the iteration's time but not to the longest pause, as no
        // gap is measured after the last level.
        model.Clear();
    }
    state.counters["rows"] = rows;
    // The pause is the maximum over all iterations, while rows starts again at 0 in each one.
    state.counters["longest_pause_ms"] = double(longestPause);
}

void BM_ProjectScan(benchmark::State &state)
{
    if (skipWithoutTrees(state))
        return;
    auto doc = ProjectsFile::NewProjects();
    TXMLProjectType *project = doc->Add();
    // The filters are written into a new project and read back from it, so the scan works with
    // what a project stores. All this happens once, before the timed loop.
    ProjectWizardSteps::WriteFilters(project->Filters(), ProjectWizardSteps::DefaultMasks(),
                                     ProjectWizardSteps::ExcludableFolders());
    TProjectFilterClass filter;
    filter.LoadFromXML(project->Filters());
    int parsed = 0;
    int listed = 0;
    for (auto _ : state) {
        // A new scan for each iteration, so its file lists do not carry over. Both trees go into
        // the same scan, which makes the two counters totals over both.
        TCodeProjectScan scan;
        scan.MatchFile = [&](const QString &name, int use) { return filter.MatchFile(name, use); };
        scan.MatchDirectory = [&](const QString &name, int use) {
            return filter.MatchDirectory(name, use);
        };
        for (const QString &tree : trees())
            scan.ScanFolder(tree);
        parsed = scan.ParseFiles.size();
        listed = scan.ProjectFiles.size();
    }
    state.counters["parse_files"] = parsed;
    state.counters["project_files"] = listed;
}

} // namespace

// Fixed iteration counts keep the library from choosing its own number of repeats for these long
// runs.
BENCHMARK(BM_FindProcess)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindFilesProcess)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProjectScan)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WorkspaceListing)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv, TBenchApplication::Gui);
}
