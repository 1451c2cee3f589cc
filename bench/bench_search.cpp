// Find in files through the search engine over the unpacked web trees
// (scripts/unpack-web-trees), next to grep -rF, -riF and -rP run as processes
// in the same run, all with a warm cache. The goal: within 1.5 times grep -rF.
#include "benchmain.h"

#include "tools/searchengine.h"

#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>

namespace {
QString trees()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/build/webtrees");
}

struct Case
{
    const char *name;
    const char *text;
    int method;
    bool caseSensitive;
    const char *grepMode;
};
const Case kCases[] = {
    {"Literal", "function", 0, true, "-F"},
    {"LiteralNoCase", "wordpress", 0, false, "-iF"},
    {"Pattern", "\\$wpdb->\\w+\\(", 2, true, "-P"},
};

void engineFind(benchmark::State &state, const Case &c)
{
    qint64 hits = 0;
    for (auto _ : state) {
        TVmWebSearchEngine engine;
        engine.Settings.searchScope = 5;
        engine.Settings.directoryPath = trees();
        engine.Settings.searchText = QLatin1String(c.text);
        engine.Settings.searchMethod = c.method;
        engine.Settings.caseSensitivy = c.caseSensitive;
        engine.Execute(2);
        hits = engine.Results().TotalCount();
    }
    state.counters["hits"] = double(hits);
}

void grepFind(benchmark::State &state, const Case &c)
{
    for (auto _ : state) {
        QProcess grep;
        grep.setProcessEnvironment([] {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
            return env;
        }());
        grep.setStandardOutputFile(QProcess::nullDevice());
        grep.start(QStringLiteral("grep"), {QStringLiteral("-rnoI"), QLatin1String(c.grepMode),
                                            QStringLiteral("-e"), QLatin1String(c.text), trees()});
        grep.waitForFinished(-1);
    }
}

void registerCases()
{
    if (!QFileInfo(trees() + QStringLiteral("/wordpress")).isDir()) {
        std::fprintf(stderr, "no web trees: run scripts/unpack-web-trees\n");
        return;
    }
    // Every file read once, so that all runs find the cache warm.
    QProcess::execute(QStringLiteral("grep"),
                      {QStringLiteral("-rqI"), QStringLiteral("no such text at all"), trees()});
    for (const Case &c : kCases) {
        benchmark::RegisterBenchmark((std::string("Engine/") + c.name).c_str(),
                                     [&c](benchmark::State &s) { engineFind(s, c); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("Grep/") + c.name).c_str(),
                                     [&c](benchmark::State &s) { grepFind(s, c); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}
} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv, TBenchApplication::Core, registerCases);
}
