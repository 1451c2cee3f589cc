// bench-weblang-cssjs: throughput of the web engine's CSS and JavaScript lexers next to
// QScintilla's stock CSS and JavaScript lexers styling the same text, in one run.
//
// Corpora are the npm packages of scripts/deps/40-npm-oracles.sh (build/npm):
//   js-minified-5mb  jquery, lodash and underscore minified, joined into one line of
//                    5 MB or more (an editor's worst case: one enormous line)
//   css-large        bootstrap 3 and 5, bulma and font-awesome style sheets, twice over
// Run the Release build:
//   build/release/bin/bench-weblang-cssjs --benchmark_min_time=1
// Each case reports bytes_per_second (MB/s = bytes_per_second / 1e6).

#include "benchmain.h"
#include "weblang_bench.h"

#include "weblang/vmwebadapters.h"
#include "weblang/vmwebbase.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmweboptions.h"

#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qsciscintilla.h>

#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string readNpm(const char *relative)
{
    const QString path = QStringLiteral(VELMORA_SOURCE_DIR "/build/npm/node_modules/")
                         + QString::fromLatin1(relative);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

// Minified scripts joined into one line: their line breaks become blanks and their
// "//" comment lines are dropped.
std::string oneLineScript()
{
    std::string part;
    for (const char *f : {"jquery/dist/jquery.min.js", "lodash/lodash.min.js",
                          "underscore/underscore-min.js"}) {
        const std::string text = readNpm(f);
        if (text.empty())
            return {};
        size_t pos = 0;
        while (pos < text.size()) {
            size_t eol = text.find('\n', pos);
            if (eol == std::string::npos)
                eol = text.size();
            const std::string_view line(text.data() + pos, eol - pos);
            if (line.substr(0, 2) != "//") {
                part.append(line);
                part += ' ';
            }
            pos = eol + 1;
        }
        part += ';';
    }
    std::string out;
    while (out.size() < 5u * 1000u * 1000u)
        out += part;
    return out;
}

std::string largeStyleSheet()
{
    std::string once;
    for (const char *f : {"bootstrap3/dist/css/bootstrap.css", "bootstrap5/dist/css/bootstrap.css",
                          "bulma/css/bulma.css", "font-awesome/css/font-awesome.css"}) {
        const std::string text = readNpm(f);
        if (text.empty())
            return {};
        once += text;
        once += '\n';
    }
    return once + once;
}

const std::string &corpus(const std::string &name)
{
    static std::map<std::string, std::string> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.emplace(name, name == "js-minified-5mb" ? oneLineScript() : largeStyleSheet())
                 .first;
    return it->second;
}

// Scans the text line by line on one engine, as the editor binding does; with a style
// buffer each token's kind is written over its bytes.
uint64_t engineScan(TVmWebBase &a, const std::string &text, std::vector<uint8_t> *styles)
{
    a.ResetRange();
    uint64_t tokens = 0;
    size_t pos = 0;
    int line = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos)
            eol = text.size();
        a.SetLine(std::string_view(text.data() + pos, eol - pos), line++);
        while (!a.GetEol()) {
            if (styles)
                std::fill_n(styles->begin() + long(pos) + a.GetTokenPos(), a.GetTokenLen(),
                            uint8_t(a.GetTokenKind()));
            ++tokens;
            a.Next();
        }
        pos = eol + 1;
    }
    return tokens;
}

void engine(benchmark::State &state, const char *corpusName, const char *adapter,
            bool styleBuffer)
{
    const std::string &text = corpus(corpusName);
    if (text.empty()) {
        state.SkipWithError("corpus missing: run scripts/install-deps");
        return;
    }
    TVmWebEngine e;
    auto a = vmWebCreateAdapter(adapter);
    a->SetEngine(&e);
    a->Options()->SetCssVersion(scvCss3);
    std::vector<uint8_t> styles(text.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(engineScan(*a, text, styleBuffer ? &styles : nullptr));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// A stock QScintilla lexer styling the whole document from scratch each iteration.
template<class Lexer>
void scintilla(benchmark::State &state, const char *corpusName)
{
    weblangbench::scintillaStyleAll<Lexer>(state, corpus(corpusName));
}

void registerCases()
{
    struct Case
    {
        const char *corpus;
        const char *adapter;
    };
    for (const Case c : {Case{"js-minified-5mb", "js"}, Case{"css-large", "css"}}) {
        benchmark::RegisterBenchmark((std::string("engine/") + c.corpus).c_str(), engine,
                                     c.corpus, c.adapter, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("engine+styles/") + c.corpus).c_str(), engine,
                                     c.corpus, c.adapter, true)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("qscintilla-javascript/js-minified-5mb",
                                 scintilla<QsciLexerJavaScript>, "js-minified-5mb")
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("qscintilla-css/css-large", scintilla<QsciLexerCSS>,
                                 "css-large")
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv, TBenchApplication::Gui, registerCases);
}
