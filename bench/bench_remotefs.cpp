// Load and save of a 100 MB local file through file actions on the worker, next to a plain
// QFile read and write of the same file. Reported as bytes per second.
#include "benchmain.h"
#include "remotefs/fsactionkinds.h"
#include "remotefs/fslocalfileitem.h"

#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The product is computed as int before it is widened: 104,857,600 fits, but a size of 2048 MB
// would overflow, so a larger value needs a qint64 factor.
constexpr qint64 FileSize = 100 * 1024 * 1024;

// Made on first use and shared by all the benchmarks here, so they work on the same file; the
// folder is removed when the program ends.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString filePath()
{
    return folder().path() + QStringLiteral("/bench.bin");
}

const QByteArray &content()
{
    static const QByteArray data = [] {
        // The bytes may start uninitialized because the loop sets every one of them: 0, 3, 7, 11
        // and so on, cut to a char.
        QByteArray d(FileSize, Qt::Uninitialized);
        for (qint64 i = 0; i < FileSize; ++i)
            d[i] = char((i * 31) >> 3);
        return d;
    }();
    return data;
}

void ensureFile()
{
    QFile f(filePath());
    // A missing file has size 0 and so gets written. Comparing the size is enough, since the save
    // benchmarks write the same content.
    if (f.size() == FileSize)
        return;
    f.open(QIODevice::WriteOnly);
    f.write(content());
}

// Waits in the event loop (as the program does) until the action's end is announced.
struct EndLoop
{
    // The handler keeps a pointer to this object, which must therefore outlive the action. A
    // quit() before exec() has no effect, so the end must be announced once the loop is running.
    QEventLoop loop;
    TFSActionHandler handler()
    {
        return TFSActionHandler([this](const IFSAction &) { loop.quit(); });
    }
};

void BM_ActionLoad(benchmark::State &state)
{
    ensureFile();
    IFSFileItem file = TFSLocalFileItem::GetItem(filePath());
    for (auto _ : state) {
        EndLoop end;
        IFSActionLoadStream load = file->LoadStream(end.handler(), rmQueue);
        end.loop.exec();
        benchmark::DoNotOptimize(load->GetStream().size());
    }
    state.SetBytesProcessed(state.iterations() * FileSize);
}
// Real time, because this thread mostly sleeps in the event loop while the worker loads; its own
// processor time would make the rate far too high.
BENCHMARK(BM_ActionLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QFileRead(benchmark::State &state)
{
    ensureFile();
    for (auto _ : state) {
        QFile f(filePath());
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll().size());
    }
    state.SetBytesProcessed(state.iterations() * FileSize);
}
BENCHMARK(BM_QFileRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ActionSave(benchmark::State &state)
{
    IFSFileItem file = TFSLocalFileItem::GetItem(filePath());
    for (auto _ : state) {
        EndLoop end;
        IFSActionSaveStream save = file->SaveStream(content(), end.handler(), rmQueue);
        end.loop.exec();
    }
    state.SetBytesProcessed(state.iterations() * FileSize);
}
BENCHMARK(BM_ActionSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QFileWrite(benchmark::State &state)
{
    for (auto _ : state) {
        // QSaveFile writes to a temporary file and puts it in place of the old one at commit();
        // without that call the new content is dropped.
        QSaveFile f(filePath());
        f.open(QIODevice::WriteOnly);
        f.write(content());
        f.commit();
    }
    state.SetBytesProcessed(state.iterations() * FileSize);
}
BENCHMARK(BM_QFileWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv, TBenchApplication::Core);
}
