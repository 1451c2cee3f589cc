// PHP lexing speed over the PHP corpus (scripts/deps/40-php-corpus.sh), side by side
// with QScintilla's own HTML lexer, which also lexes embedded PHP, on the same files.
// Run from a Release build: bench-weblang-php [--benchmark_filter=...]

#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDirIterator>
#include <QFile>

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Entry i of lines belongs to entry i of files. The views point into the strings' own buffers, so
// files must stay unchanged once the lines are cut.
struct Corpus
{
    std::vector<std::string> files;
    // Every file cut into lines (views into `files`).
    std::vector<std::vector<std::string_view>> lines;
    // Counts whole files, line breaks included, and both benchmarks report their rate from it, so
    // the two figures compare.
    int64_t bytes = 0;
};

const Corpus &corpus()
{
    static const Corpus c = [] {
        Corpus c;
        QDirIterator it(QStringLiteral(VELMORA_SOURCE_DIR "/build/corpus/php"),
                        {QStringLiteral("*.php")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList paths;
        while (it.hasNext())
            paths << it.next();
        // A directory walk promises no order; sorting gives the same sequence on each run.
        paths.sort();
        for (const QString &p : paths) {
            QFile f(p);
            if (f.open(QIODevice::ReadOnly))
                c.files.push_back(f.readAll().toStdString());
        }
        // Cutting waits until every file is loaded: a growing vector moves its strings, and a
        // short string keeps its characters inside the object, so earlier views would dangle.
        for (const std::string &text : c.files) {
            c.bytes += int64_t(text.size());
            std::vector<std::string_view> lines;
            size_t start = 0;
            for (size_t i = 0; i < text.size(); ++i) {
                if (text[i] == '\n') {
                    // For "a\r\nb" the break is at i = 2, so end is 1, the line is "a" and start
                    // becomes 3. Testing i > start first avoids reading before the text when a
                    // break is its first byte.
                    size_t end = i > start && text[i - 1] == '\r' ? i - 1 : i;
                    lines.emplace_back(text.data() + start, end - start);
                    start = i + 1;
                }
            }
            // Whatever follows the last break is a line too, so a file ending in a break gets an
            // empty last line and an empty file has one line.
            lines.emplace_back(text.data() + start, text.size() - start);
            c.lines.push_back(std::move(lines));
        }
        return c;
    }();
    return c;
}

// The engine, driven line by line through the PHP-file highlighter as an editor does.
void BM_VmWebPhpCorpus(benchmark::State &state)
{
    const Corpus &c = corpus();
    if (c.files.empty()) {
        state.SkipWithError("no corpus: run scripts/deps/40-php-corpus.sh");
        return;
    }
    TVmWebEngine engine;
    TVmWebPhpCliSyn hl;
    hl.SetEngine(&engine);
    hl.Options()->SetPhpEmbeded(true);
    int64_t tokens = 0;
    for (auto _ : state) {
        for (const auto &lines : c.lines) {
            uint32_t range = hl.resetRange();
            for (size_t n = 0; n < lines.size(); ++n) {
                // The range left by the previous line goes in before the new text; each file
                // begins with a reset one.
                hl.SetRange(range);
                hl.SetLine(lines[n], int(n));
                // Next runs at least once per line, so an empty line also adds one to the count.
                do {
                    hl.Next();
                    ++tokens;
                } while (!hl.GetEol());
                range = hl.GetRange();
            }
        }
    }
    benchmark::DoNotOptimize(tokens);
    state.SetBytesProcessed(state.iterations() * c.bytes);
    state.counters["tokens"] = benchmark::Counter(double(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VmWebPhpCorpus)->Unit(benchmark::kMillisecond);

// QScintilla's stock HTML lexer (with its embedded PHP lexing) styling the same files.
void BM_QsciHtmlLexerPhpCorpus(benchmark::State &state)
{
    const Corpus &c = corpus();
    if (c.files.empty()) {
        state.SkipWithError("no corpus: run scripts/deps/40-php-corpus.sh");
        return;
    }
    QsciScintilla editor;
    QsciLexerHTML lexer;
    editor.setLexer(&lexer);
    for (auto _ : state) {
        for (const std::string &text : c.files) {
            // Only the colouring is timed, not loading the text or clearing old styles.
            state.PauseTiming();
            editor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, uintptr_t(0), text.data());
            editor.SendScintilla(QsciScintillaBase::SCI_CLEARDOCUMENTSTYLE);
            state.ResumeTiming();
            editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
        }
    }
    state.SetBytesProcessed(state.iterations() * c.bytes);
}
BENCHMARK(BM_QsciHtmlLexerPhpCorpus)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must precede the QApplication, which picks its platform when constructed; a value already
    // set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
