// Opening a large mixed PHP/HTML document in the editor: setting its text, styling the
// whole of it through the web highlighter, and scrolling to its end.
#include "benchmain.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/ui/vmwebeditorhighlighter.h"
#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

QString bigDocument()
{
    static const QString text = [] {
        QFile f(QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures/weblang/editor/mixed.php"));
        f.open(QIODevice::ReadOnly);
        const QString page = QString::fromUtf8(f.readAll());
        QString all;
        const qsizetype target = 20 * 1024 * 1024;
        all.reserve(target + page.size());
        while (all.size() < target)
            all += page;
        return all;
    }();
    return text;
}

// The page highlighter of PHP documents on its own engine.
struct WebHighlighter
{
    WebHighlighter() { adapter->SetEngine(&engine); }
    TVmWebEngine engine;
    std::unique_ptr<TVmWebBase> adapter = vmWebCreateAdapter("php");
    TVmWebEditorHighlighter highlighter{adapter.get()};
};

// range(0): word wrap on (the editor's default) or off. Scrolling to the end of a
// wrapped document makes Scintilla wrap every line.
void BM_OpenStyleAndScroll20MB(benchmark::State &state)
{
    const QString text = bigDocument();
    WebHighlighter web;
    TVmWebEditorHighlighter &highlighter = web.highlighter;
    for (auto _ : state) {
        EditorControl editor;
        editor.resize(1000, 700);
        editor.setWordWrap(state.range(0) != 0);
        editor.setHighlighter(&highlighter);
        editor.setAllText(text);
        editor.styleAll();
        editor.setCaret(editor.lineCount() - 1, 0);
        editor.ensureLineVisible(editor.lineCount() - 1);
        benchmark::DoNotOptimize(editor.lineRange(editor.lineCount() - 2));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.toUtf8().size());
}
BENCHMARK(BM_OpenStyleAndScroll20MB)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SetText20MB(benchmark::State &state)
{
    const QString text = bigDocument();
    for (auto _ : state) {
        EditorControl editor;
        editor.setAllText(text);
        benchmark::DoNotOptimize(editor.lineCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.toUtf8().size());
}
BENCHMARK(BM_SetText20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StyleOnly20MB(benchmark::State &state)
{
    const QString text = bigDocument();
    WebHighlighter web;
    TVmWebEditorHighlighter &highlighter = web.highlighter;
    for (auto _ : state) {
        state.PauseTiming();
        EditorControl editor;
        editor.setWordWrap(false);
        editor.setHighlighter(&highlighter);
        editor.setAllText(text);
        state.ResumeTiming();
        editor.styleAll();
        benchmark::DoNotOptimize(editor.lineRange(editor.lineCount() - 2));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.toUtf8().size());
}
BENCHMARK(BM_StyleOnly20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// Dimming by intelligent highlighting changes styles but no line state: the editor
// restyles from the top to the lines on screen. Worst case: the view at the end.
void BM_RestyleAtEnd20MB(benchmark::State &state)
{
    const QString text = bigDocument();
    WebHighlighter web;
    EditorControl editor;
    editor.resize(1000, 700);
    editor.setWordWrap(false);
    editor.setHighlighter(&web.highlighter);
    editor.setAllText(text);
    editor.styleAll();
    editor.setCaret(editor.lineCount() - 1, 0);
    editor.ensureLineVisible(editor.lineCount() - 1);
    for (auto _ : state) {
        editor.restyle();
        benchmark::DoNotOptimize(editor.styleAt(editor.positionAt(editor.lineCount() - 2, 0)));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.toUtf8().size());
}
BENCHMARK(BM_RestyleAtEnd20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv, TBenchApplication::Gui);
}
