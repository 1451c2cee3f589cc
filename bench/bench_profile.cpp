// The profile reader's speed and peak memory on a large profile of a real PHP
// program (scripts/make-profile writes it; VELMORA_PROFILE names another), and,
// in the same run, valgrind's callgrind_annotate on the same file.
#include "benchmain.h"
#include "debugger/cachegrindprofile.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/resource.h>

namespace {
// Two cases process the file named by profilePath, one inside this process and one through a child
// process. Each reports bytes per second over the size of that file, so the two rates can be
// compared directly. Both skip with an error when the file is absent.
QString profilePath()
{
    const QString given = qEnvironmentVariable("VELMORA_PROFILE");
    return given.isEmpty()
               ? QStringLiteral(VELMORA_SOURCE_DIR "/build/corpus/profile/twig-5000.cachegrind")
               : given;
}

// The figure is the high-water mark of the whole process since it started, so it never falls
// between iterations; RUSAGE_SELF leaves child processes out. A reading of 204,800 gives 200.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void ReadProfile(benchmark::State &state)
{
    const QString path = profilePath();
    if (!QFileInfo(path).isFile()) {
        state.SkipWithError("no profile: run scripts/make-profile first");
        return;
    }
    const qint64 size = QFileInfo(path).size();
    std::size_t functions = 0;
    for (auto _ : state) {
        // Created inside the loop, so each iteration pays for loading and freeing a profile, and
        // two are not held at once, which would raise the peak.
        TCachegrindProfile profile;
        QString why;
        if (!profile.Load(path, &why)) {
            state.SkipWithError(qPrintable(why));
            return;
        }
        functions = std::size_t(profile.Functions.size());
        benchmark::DoNotOptimize(profile);
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["functions"] = double(functions);
    state.counters["file_MB"] = double(size) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(ReadProfile)->Unit(benchmark::kMillisecond)->Iterations(3);

void CallgrindAnnotate(benchmark::State &state)
{
    const QString path = profilePath();
    if (!QFileInfo(path).isFile()) {
        state.SkipWithError("no profile: run scripts/make-profile first");
        return;
    }
    for (auto _ : state) {
        QProcess annotate;
        annotate.setStandardOutputFile(QProcess::nullDevice());
        // A threshold of 100 percent asks for the functions behind the full cost, where the
        // default would cut off the cheapest ones.
        annotate.start(QStringLiteral("callgrind_annotate"),
                       {QStringLiteral("--threshold=100"), path});
        // -1 waits without a time limit; a program that could not be started also ends up here, as
        // waitForFinished then returns false.
        if (!annotate.waitForFinished(-1) || annotate.exitCode() != 0) {
            state.SkipWithError("callgrind_annotate failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(CallgrindAnnotate)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv, TBenchApplication::Core);
}
