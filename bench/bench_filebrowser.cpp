// The file browser's list: one folder of 100,000 files (a quarter of them web files)
// listed and filtered by the default web filter through the file-system model the
// panel uses, beside a QDirIterator walk of the same folder with the same filter.
// Reported as files per second. VELMORA_BENCH_FILEBROWSER_FILES sets another count
// (a small one to try the program).
#include "benchmain.h"
#include "panels/filebrowserfilter.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

const char *const kBenchWebFilter =
    "*.html;*.htm;*.xhtml;*.shtml;*.shtm;*.css;*.xml;*.xsd;*.xsl;*.xslt;*.dtd;*.php;*.php3;"
    "*.php4;*.php5;*.phtml;*.inc;*.sql;*.txt";

int benchFileCount()
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("VELMORA_BENCH_FILEBROWSER_FILES", &ok);
    return ok && count > 0 ? count : 100000;
}

struct BenchFolder
{
    QTemporaryDir dir;
    int files = 0;
    int webFiles = 0;
};

const BenchFolder &benchFolder()
{
    static BenchFolder folder = [] {
        BenchFolder made;
        made.files = benchFileCount();
        const char *const extensions[] = {".php", ".png", ".js", ".bak"};
        for (int i = 0; i < made.files; ++i) {
            QFile file(made.dir.filePath(
                QStringLiteral("file%1%2").arg(i).arg(QLatin1String(extensions[i % 4]))));
            file.open(QIODevice::WriteOnly);
            if (i % 4 == 0)
                ++made.webFiles;
        }
        return made;
    }();
    return folder;
}

void BM_FileSystemModelListAndFilter(benchmark::State &state)
{
    const BenchFolder &folder = benchFolder();
    const QStringList masks = TFileBrowserFilter::Masks(QString::fromLatin1(kBenchWebFilter));
    int rows = 0;
    for (auto _ : state) {
        QFileSystemModel model;
        model.setFilter(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        model.setNameFilterDisables(false);
        model.setNameFilters(masks);
        QEventLoop loop;
        QObject::connect(&model, &QFileSystemModel::directoryLoaded, &loop, &QEventLoop::quit);
        QTimer giveUp;
        QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
        giveUp.start(600000);
        const QModelIndex root = model.setRootPath(folder.dir.path());
        loop.exec();
        // The rows arrive in batches after the listing; wait for the last one.
        QElapsedTimer settle;
        settle.start();
        while (model.rowCount(root) < folder.webFiles && settle.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        rows = model.rowCount(root);
    }
    if (rows != folder.webFiles)
        state.SkipWithError("the model did not list every web file");
    state.counters["rows"] = rows;
    state.SetItemsProcessed(state.iterations() * folder.files);
}
BENCHMARK(BM_FileSystemModelListAndFilter)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DirIteratorWalkAndFilter(benchmark::State &state)
{
    const BenchFolder &folder = benchFolder();
    const TFileBrowserFilter filter(QString::fromLatin1(kBenchWebFilter));
    int passed = 0;
    for (auto _ : state) {
        passed = 0;
        QDirIterator it(folder.dir.path(), QDir::Files | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            if (filter.Passes(it.fileName()))
                ++passed;
        }
        benchmark::DoNotOptimize(passed);
    }
    if (passed != folder.webFiles)
        state.SkipWithError("the walk did not find every web file");
    state.counters["rows"] = passed;
    state.SetItemsProcessed(state.iterations() * folder.files);
}
BENCHMARK(BM_DirIteratorWalkAndFilter)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv, TBenchApplication::Gui);
}
