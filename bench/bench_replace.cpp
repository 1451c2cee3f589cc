// Replace all in an open PHP document (up to 20 MB): every "function" becomes "method" through
// the search engine and the document's editor (with its web highlighter), then one Undo
// takes it back. The goal: at most 1 s for each.
#include "benchmain.h"
#include "platform/ui/editorcontrol.h"
#include "tools/searchengine.h"
#include "tools/ui/searcheditoradapter.h"
#include "weblang/ui/vmwebeditorhighlighter.h"
#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>

#include <benchmark/benchmark.h>

namespace {

// The PHP files of the corpus (scripts/deps/40-php-corpus.sh), one after another up to
// the size asked for.
QString phpDocument(qsizetype megabytes)
{
    // Keeps each finished document, so a second call with the same size does not read the corpus
    // again.
    static QMap<qsizetype, QString> made;
    if (!made.contains(megabytes)) {
        QString all;
        // The target is compared with a QString's size, which counts UTF-16 units and not bytes: 2
        // gives 2,097,152 units, about 4 MB in memory. The last file is added whole, so the text
        // can run past the target.
        const qsizetype target = megabytes * 1024 * 1024;
        while (all.size() < target) {
            const qsizetype before = all.size();
            QDirIterator it(QStringLiteral(VELMORA_SOURCE_DIR "/build/corpus/php"),
                            {QStringLiteral("*.php")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext() && all.size() < target) {
                QFile f(it.next());
                if (f.open(QIODevice::ReadOnly))
                    all += QString::fromUtf8(f.readAll());
            }
            // A corpus smaller than the target is walked again from the start. A pass that adds
            // nothing ends the loop, which would otherwise never finish on a missing or empty
            // folder; the text is then empty and the benchmark is skipped.
            if (all.size() == before)
                break;
        }
        made.insert(megabytes, all);
    }
    return made.value(megabytes);
}

// range(0): the document's size in MB.
void BM_ReplaceAllAndUndo(benchmark::State &state)
{
    const QString text = phpDocument(state.range(0));
    if (text.isEmpty()) {
        state.SkipWithError("no PHP corpus: run scripts/install-deps");
        return;
    }
    TVmWebEngine engine;
    std::unique_ptr<TVmWebBase> adapter = vmWebCreateAdapter("php");
    adapter->SetEngine(&engine);
    // The highlighter is given a bare pointer to the adapter, so the adapter is declared first and
    // destroyed after it. Both outlive the editor, which is made anew in each iteration.
    TVmWebEditorHighlighter highlighter(adapter.get());
    double replaceMs = 0;
    double undoMs = 0;
    int replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EditorControl editor;
        editor.resize(1000, 700);
        editor.setHighlighter(&highlighter);
        editor.setAllText(text);
        TSearchEditorAdapter doc(&editor);
        TVmWebSearchEngine search;
        // The search reaches the open document through this callback. It hands out the address of
        // doc, which has to live until Execute returns.
        search.OnGetCurrentDoc = [&doc](TVmWebSearchEngine::TSearchEngineCurrentDoc &d) {
            d.FileName = QStringLiteral("/big.php");
            d.Edit = &doc;
        };
        search.Settings.searchScope = 1;
        search.Settings.searchText = QStringLiteral("function");
        search.Settings.replaceText = QStringLiteral("method");
        search.Settings.caseSensitivy = true;
        state.ResumeTiming();

        // A separate clock, because the iteration's own time also takes in the comparison below
        // and the destruction of the editor. Nanoseconds divided by 1e6 give milliseconds:
        // 250,000,000 adds 250.
        QElapsedTimer clock;
        clock.start();
        search.Execute(4);
        replaceMs += double(clock.nsecsElapsed()) / 1e6;
        replaced = search.ReplacedCount;
        clock.restart();
        editor.undo();
        undoMs += double(clock.nsecsElapsed()) / 1e6;
        // One undo() has to bring back the whole text. The comparison comes after both times are
        // taken, so it adds to neither.
        if (editor.allText() != text)
            state.SkipWithError("Undo did not give the document back");
    }
    state.counters["hits"] = replaced;
    // The times are sums, which kAvgIterations divides by the number of iterations; hits is the
    // count of the last one.
    state.counters["replace_ms"] =
        benchmark::Counter(replaceMs, benchmark::Counter::kAvgIterations);
    state.counters["undo_ms"] = benchmark::Counter(undoMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReplaceAllAndUndo)
    ->Arg(2)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv, TBenchApplication::Gui);
}
