// bench-weblang: throughput of the web lexer engine on real pages and templates, next to
// QScintilla's own HTML lexer styling the same text.
//
// Corpora come from scripts/deps/40-weblang-corpus.sh (Debian's dokuwiki and roundcube
// packages unpacked into build/corpus/weblang/). Run the Release build:
//   build/release/bin/bench-weblang --benchmark_min_time=1
// Each case reports bytes_per_second (MB/s = bytes_per_second / 1e6).

#include "benchmain.h"
#include "weblang_bench.h"

#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

#include <QDirIterator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

namespace weblangbench {

std::string loadCorpus(const std::string &subdir, const std::vector<std::string> &suffixes,
                       const std::string &pathPart, const std::vector<std::string> &skipParts)
{
    const QString root = QStringLiteral(VELMORA_SOURCE_DIR "/build/corpus/")
                         + QString::fromStdString(subdir);
    std::vector<QString> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const std::string s = f.toStdString();
        bool ok = std::any_of(suffixes.begin(), suffixes.end(), [&](const std::string &x) {
            return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
        });
        ok = ok && (pathPart.empty() || s.find(pathPart) != std::string::npos);
        for (const std::string &skip : skipParts)
            ok = ok && s.find(skip) == std::string::npos;
        if (ok)
            files.push_back(f);
    }
    std::sort(files.begin(), files.end());
    std::string text;
    for (const QString &f : files) {
        QFile file(f);
        if (file.open(QIODevice::ReadOnly))
            text += file.readAll().toStdString() + '\n';
    }
    return text;
}

uint64_t scanAll(const std::string &adapterName, const std::string &text,
                 std::vector<uint8_t> *styles)
{
    TVmWebEngine engine;
    auto a = vmWebCreateAdapter(adapterName);
    a->SetEngine(&engine);
    a->ResetRange();
    uint64_t tokens = 0;
    size_t pos = 0;
    int line = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos)
            eol = text.size();
        a->SetLine(std::string_view(text.data() + pos, eol - pos), line++);
        while (!a->GetEol()) {
            if (styles) {
                std::fill_n(styles->begin() + long(pos) + a->GetTokenPos(), a->GetTokenLen(),
                            uint8_t(a->GetTokenKind()));
            }
            ++tokens;
            a->Next();
        }
        pos = eol + 1;
    }
    return tokens;
}

} // namespace weblangbench

namespace {

using weblangbench::loadCorpus;

const std::string &corpus(const std::string &name)
{
    static std::map<std::string, std::string> cache;
    auto it = cache.find(name);
    if (it != cache.end())
        return it->second;
    std::string text;
    if (name == "html") // the HTML pages and templates of both packages
        text = loadCorpus("weblang", {".html", ".htm"});
    else if (name == "dokuwiki-tpl") // dokuwiki's page templates: HTML with PHP
        text = loadCorpus("weblang/dokuwiki", {".php"}, "/lib/tpl/", {"/lang/"});
    else if (name == "php") // PHP sources of several packages (scripts/deps/40-php-corpus.sh)
        text = loadCorpus("php", {".php"});
    return cache.emplace(name, std::move(text)).first->second;
}

void engineScan(benchmark::State &state, const char *corpusName, const char *adapter,
                bool styleBuffer)
{
    const std::string &text = corpus(corpusName);
    if (text.empty()) {
        state.SkipWithError("corpus missing: run scripts/install-deps");
        return;
    }
    std::vector<uint8_t> styles(text.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(weblangbench::scanAll(adapter, text,
                                                       styleBuffer ? &styles : nullptr));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// QScintilla's stock HTML lexer (which also lexes embedded PHP and JavaScript) styling the
// whole document from scratch each iteration.
void scintillaHtml(benchmark::State &state, const char *corpusName)
{
    weblangbench::scintillaStyleAll<QsciLexerHTML>(state, corpus(corpusName));
}

// name, corpus, adapter: one engine case each, with and without the style buffer.
struct EngineCase
{
    const char *name;
    const char *corpus;
    const char *adapter;
};
const EngineCase kEngineCases[] = {
    {"html-pages", "html", "php"},
    {"dokuwiki-templates", "dokuwiki-tpl", "php"},
    {"php-sources", "php", "phpcli"},
};
const char *const kScintillaCorpora[] = {"html", "dokuwiki-tpl", "php"};

void registerCases()
{
    for (const EngineCase &c : kEngineCases) {
        benchmark::RegisterBenchmark((std::string("engine/") + c.name).c_str(), engineScan,
                                     c.corpus, c.adapter, false);
        benchmark::RegisterBenchmark((std::string("engine+styles/") + c.name).c_str(),
                                     engineScan, c.corpus, c.adapter, true);
    }
    for (const char *corpusName : kScintillaCorpora) {
        benchmark::RegisterBenchmark((std::string("qscintilla-html/") + corpusName).c_str(),
                                     scintillaHtml, corpusName);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv, TBenchApplication::Gui, registerCases);
}
