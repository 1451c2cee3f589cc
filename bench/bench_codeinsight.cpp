// The code parser over the whole PHP corpus (build/corpus/php, unpacked by
// scripts/install-deps), next to PHP's own token_get_all over the same files in one php
// process of the same run. Reports files/s, bytes/s and peak memory of each.
#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/codeparser.h"
#include "weblang/vmwebtokenizer.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

struct Corpus
{
    QStringList paths;
    QList<TVmWebStringLines> lines;
    qint64 bytes = 0;
};

const Corpus &corpus()
{
    static const Corpus c = [] {
        Corpus c;
        QDirIterator it(QStringLiteral(VELMORA_SOURCE_DIR "/build/corpus/php"),
                        {QStringLiteral("*.php")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            c.paths << it.next();
        c.paths.sort();
        for (const QString &p : c.paths) {
            QFile f(p);
            f.open(QIODevice::ReadOnly);
            const QByteArray text = f.readAll();
            c.bytes += text.size();
            c.lines << TVmWebStringLines::FromText(text);
        }
        return c;
    }();
    return c;
}

double peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

void BM_CodeParserCorpus(benchmark::State &state)
{
    const Corpus &c = corpus();
    if (c.paths.isEmpty()) {
        state.SkipWithError("no PHP corpus: run scripts/install-deps");
        return;
    }
    TCodeItemManager manager;
    TCodeParser parser(&manager);
    qint64 items = 0;
    for (auto _ : state) {
        items = 0;
        for (const TVmWebStringLines &lines : c.lines) {
            TCodeFileContainer file(&manager);
            parser.Parse(lines, &file, TCodeParser::StartMarkup);
            items += manager.ItemCount;
        }
    }
    state.SetBytesProcessed(state.iterations() * c.bytes);
    state.SetItemsProcessed(state.iterations() * c.paths.size());
    state.counters["files/s"] = benchmark::Counter(double(state.iterations() * c.paths.size()),
                                                   benchmark::Counter::kIsRate);
    state.counters["files"] = double(c.paths.size());
    state.counters["MB"] = double(c.bytes) / 1e6;
    state.counters["peak_MB"] = peakMegabytes();
    benchmark::DoNotOptimize(items);
}
BENCHMARK(BM_CodeParserCorpus)->Unit(benchmark::kMillisecond)->UseRealTime();

// One php process reads the files first, then times token_get_all over all of them.
const char *const PhpScript = R"(
$files = array_filter(explode("\n", stream_get_contents(STDIN)));
$texts = array_map('file_get_contents', $files);
$t = hrtime(true);
$n = 0;
foreach ($texts as $s) { $n += count(token_get_all($s)); }
printf("%.9f %d %d\n", (hrtime(true) - $t) / 1e9, memory_get_peak_usage(true), $n);
)";

void BM_PhpTokenGetAllCorpus(benchmark::State &state)
{
    const Corpus &c = corpus();
    if (c.paths.isEmpty()) {
        state.SkipWithError("no PHP corpus: run scripts/install-deps");
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        QProcess php;
        php.start(QStringLiteral("php"), {QStringLiteral("-d"), QStringLiteral("memory_limit=-1"),
                                          QStringLiteral("-r"), QString::fromLatin1(PhpScript)});
        php.write(c.paths.join(QLatin1Char('\n')).toUtf8());
        php.closeWriteChannel();
        php.waitForFinished(-1);
        const QList<QByteArray> out = php.readAllStandardOutput().trimmed().split(' ');
        if (out.size() != 3) {
            state.SkipWithError("php did not answer");
            return;
        }
        state.SetIterationTime(out[0].toDouble());
        peak = out[1].toDouble() / (1024.0 * 1024.0);
    }
    state.SetBytesProcessed(state.iterations() * c.bytes);
    state.SetItemsProcessed(state.iterations() * c.paths.size());
    state.counters["files/s"] = benchmark::Counter(double(state.iterations() * c.paths.size()),
                                                   benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_PhpTokenGetAllCorpus)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
