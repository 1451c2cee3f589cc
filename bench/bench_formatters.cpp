// The minifiers and beautifiers over jquery 3.7.1 and bootstrap 5.3.3's style sheet (npm
// packages installed by scripts/deps/40-npm-oracles.sh): output bytes and time of the
// JavaScript minifier at each level and the CSS minifier at each level and switch, and the
// beautifiers' throughput, the JavaScript beautifier's on files of up to 5 MB too. In
// the same run, timed by one node process after a warm-up, esbuild (white space only) and
// terser (compress and mangle off) on the script and csso with and without restructuring
// on the style sheet, reported as manual times.
#include "benchmain.h"

#include "tools/cssbeautifier.h"
#include "tools/cssminifier.h"
#include "tools/formattertext.h"
#include "tools/htmlbeautifier.h"
#include "tools/jsbeautifier.h"
#include "tools/jsminifier.h"

#include <QFile>
#include <QProcess>

#include <cstdio>

namespace {

QString formattersNpm()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/build/npm");
}

QString formattersScriptPath()
{
    return formattersNpm() + QStringLiteral("/node_modules/jquery/dist/jquery.js");
}

QString formattersSheetPath()
{
    return formattersNpm() + QStringLiteral("/node_modules/bootstrap5/dist/css/bootstrap.css");
}

const QByteArray &formattersText(const QString &path)
{
    static QMap<QString, QByteArray> texts;
    if (!texts.contains(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "missing %s (run scripts/deps/40-npm-oracles.sh)\n",
                         qPrintable(path));
        texts.insert(path, FormatterText::NormalizeLineBreaks(file.readAll()));
    }
    return texts[path];
}

void BM_JsMinify(benchmark::State &state)
{
    const QByteArray &text = formattersText(formattersScriptPath());
    QByteArray out;
    for (auto _ : state) {
        out = JsMinify(text, int(state.range(0)));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
    state.counters["out_bytes"] = double(out.size());
}
BENCHMARK(BM_JsMinify)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

void BM_CssMinify(benchmark::State &state)
{
    const QByteArray &text = formattersText(formattersSheetPath());
    const int level = int(state.range(0));
    const bool semicolons = state.range(1) & 1;
    const bool comments = state.range(1) & 2;
    QByteArray out;
    for (auto _ : state) {
        out = CssMinify(text, level, semicolons, comments);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
    state.counters["out_bytes"] = double(out.size());
}
BENCHMARK(BM_CssMinify)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}})
    ->ArgNames({"level", "switches"})
    ->Unit(benchmark::kMillisecond);

// The JavaScript beautifier on text, indenting by tabs.
void jsBeautifyTimed(benchmark::State &state, const QByteArray &text)
{
    TJsBeautifyOptions options;
    options.IndentSize = 1;
    options.IndentChar = '\t';
    for (auto _ : state)
        benchmark::DoNotOptimize(JsBeautify(text, options).data());
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
    state.counters["in_bytes"] = double(text.size());
}

void BM_JsBeautify(benchmark::State &state)
{
    jsBeautifyTimed(state, formattersText(formattersScriptPath()));
}
BENCHMARK(BM_JsBeautify)->Unit(benchmark::kMillisecond);

// A bundle of several megabytes: one object literal whose values are modules, jquery's
// text in each, as bundlers write them. Its time per byte stays as copies are added when
// the beautifier's cost is linear in the size of the file.
void BM_JsBeautifyBundle(benchmark::State &state)
{
    const QByteArray &module = formattersText(formattersScriptPath());
    QByteArray text = "var modules = {\n";
    for (int i = 0; i < state.range(0); ++i)
        text += '"' + QByteArray::number(i) + "\": function (module, exports) {\n" + module +
                "\n},\n";
    text += "};\n";
    jsBeautifyTimed(state, text);
}
BENCHMARK(BM_JsBeautifyBundle)->RangeMultiplier(4)->Range(1, 16)->Unit(benchmark::kMillisecond);

// A table of data as scripts hold them: one object literal of many keys, 300 KB to 5 MB.
// Each key's ":" once cost a walk back over the keys before it.
void BM_JsBeautifyTable(benchmark::State &state)
{
    QByteArray text = "var table = {\n";
    for (int i = 0; i < state.range(0); ++i)
        text += 'k' + QByteArray::number(i) + ": [" + QByteArray::number(i % 97) + ", \"v\"],\n";
    text += "last: 0\n};\n";
    jsBeautifyTimed(state, text);
}
BENCHMARK(BM_JsBeautifyTable)
    ->RangeMultiplier(4)
    ->Range(1 << 14, 1 << 18)
    ->Unit(benchmark::kMillisecond);

void BM_CssBeautify(benchmark::State &state)
{
    const QByteArray &text = formattersText(formattersSheetPath());
    for (auto _ : state)
        benchmark::DoNotOptimize(CssBeautify(text, 1, '\t', 0).data());
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_CssBeautify)->Unit(benchmark::kMillisecond);

// A page with the script and the style sheet inside, every switch on.
void BM_HtmlBeautify(benchmark::State &state)
{
    const QByteArray page = "<html><head><style>" + formattersText(formattersSheetPath()) +
                            "</style></head><body><div><p>text</p></div><script>" +
                            formattersText(formattersScriptPath()) + "</script></body></html>";
    THtmlBeautifyOptions options;
    options.FormatJavaScript = true;
    options.FormatCss = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(HtmlBeautify(page, options).data());
    state.SetBytesProcessed(int64_t(state.iterations()) * page.size());
}
BENCHMARK(BM_HtmlBeautify)->Unit(benchmark::kMillisecond);

// The peers' figures, measured once by node and reported as manual times.
void registerFormatterPeers()
{
    QProcess node;
    node.start(QStringLiteral("node"),
               {QStringLiteral(VELMORA_SOURCE_DIR "/bench/formatter-peers.cjs"), formattersNpm(),
                formattersScriptPath(), formattersSheetPath()});
    if (!node.waitForFinished(600000) || node.exitCode() != 0) {
        std::fprintf(stderr, "node peers failed: %s\n", node.readAllStandardError().constData());
        return;
    }
    for (const QByteArray &line : node.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() != 3)
            continue;
        const double bytes = f[1].toDouble();
        const double seconds = f[2].toDouble() / 1000.0;
        const std::string name = "Peer/" + f[0].toStdString();
        benchmark::RegisterBenchmark(name.c_str(),
                                     [bytes, seconds](benchmark::State &state) {
                                         for (auto _ : state)
                                             state.SetIterationTime(seconds);
                                         state.counters["out_bytes"] = bytes;
                                     })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv, TBenchApplication::Core, &registerFormatterPeers);
}
