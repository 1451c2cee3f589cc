// The code parser over the whole PHP corpus (build/corpus/php, unpacked by
// scripts/install-deps), next to PHP's own token_get_all over the same files in one php
// process of the same run. Reports files/s, bytes/s and peak memory of each. Beside them, the
// parser over one generated file of small classes (75,000 make about 20 MB), the text the
// code explorer waits for when such a file is opened.
#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/codeparser.h"
#include "generatedphp.h"
#include "phptokengetall.h"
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

void BM_PhpTokenGetAllCorpus(benchmark::State &state)
{
    const Corpus &c = corpus();
    if (c.paths.isEmpty()) {
        state.SkipWithError("no PHP corpus: run scripts/install-deps");
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        const TPhpTokenGetAllRun run = RunPhpTokenGetAll(c.paths);
        if (!run.ok) {
            state.SkipWithError("php did not answer");
            return;
        }
        state.SetIterationTime(run.seconds);
        peak = run.peakMB;
    }
    state.SetBytesProcessed(state.iterations() * c.bytes);
    state.SetItemsProcessed(state.iterations() * c.paths.size());
    state.counters["files/s"] = benchmark::Counter(double(state.iterations() * c.paths.size()),
                                                   benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_PhpTokenGetAllCorpus)->Unit(benchmark::kMillisecond)->UseManualTime();

// The lexer and the parser over the files BM_CodeManagerIndexing indexes (the unpacked web
// trees and the PHP corpus), read beforehand and split into views as a parse worker splits
// them, with the locals dropped as for a file no editor shows: the workers' own share of
// that load, without the disk, the file list or the merge.
void BM_CodeParserIndexingFiles(benchmark::State &state)
{
    static const QList<QByteArray> texts = [] {
        QStringList paths;
        const QString trees = QStringLiteral(VELMORA_SOURCE_DIR "/build/webtrees/");
        for (const QString &root :
             {trees + "wordpress", trees + "phpmyadmin", trees + "dokuwiki",
              trees + "roundcube-core", QStringLiteral(VELMORA_SOURCE_DIR "/build/corpus/php")}) {
            QDirIterator it(root, {QStringLiteral("*.php")}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                paths << it.next();
        }
        paths.sort();
        QList<QByteArray> texts;
        for (const QString &p : paths) {
            QFile f(p);
            if (f.open(QIODevice::ReadOnly))
                texts << f.readAll();
        }
        return texts;
    }();
    if (texts.isEmpty()) {
        state.SkipWithError("no web trees: run scripts/unpack-web-trees");
        return;
    }
    qint64 bytes = 0;
    for (const QByteArray &t : texts)
        bytes += t.size();
    TCodeItemManager manager;
    TCodeParser parser(&manager);
    parser.KeepLocals = false;
    for (auto _ : state) {
        for (const QByteArray &text : texts) {
            const TVmWebStringLines lines(TCodeManager::EditorTextLineViews(text));
            TCodeFileContainer file(&manager);
            parser.Parse(lines, &file, TCodeParser::StartMarkup);
            file.DropLocals();
            benchmark::DoNotOptimize(manager.ItemCount);
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["files"] = double(texts.size());
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_CodeParserIndexingFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: the classes of the generated file.
void BM_CodeParserLargeFile(benchmark::State &state)
{
    const QByteArray text = generatedFile(int(state.range(0)));
    // Split as the code manager splits an editor's text: views into the one buffer.
    const TVmWebStringLines lines(TCodeManager::EditorTextLineViews(text));
    TCodeItemManager manager;
    TCodeParser parser(&manager);
    for (auto _ : state) {
        TCodeFileContainer file(&manager);
        parser.Parse(lines, &file, TCodeParser::StartMarkup);
        benchmark::DoNotOptimize(manager.ItemCount);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["MB"] = double(text.size()) / 1e6;
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_CodeParserLargeFile)->Arg(75000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
