// The partner of the token at the caret in a 20 MB PHP/HTML document, as the editor
// paints it (tag matcher, then the bracket table), next to Scintilla's own
// SCI_BRACEMATCH on the same text and positions: at an opener that has no partner
// (the whole rest of the text is searched) and over caret moves through the text.
#include "benchmain.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/ui/vmwebdocumenthighlighters.h"
#include "weblang/ui/vmweblanguageservices.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

// "{" of an if block that is never closed, then the mixed page again and again.
const char kUnclosed[] = "<?php\nif ($ready) {\n?>\n";

struct MatchingDocument
{
    MatchingDocument()
    {
        QFile f(QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures/weblang/editor/mixed.php"));
        f.open(QIODevice::ReadOnly);
        const QString page = QString::fromUtf8(f.readAll());
        QString all = QLatin1String(kUnclosed);
        // VELMORA_BENCH_MB sets a smaller text for a quick run.
        const int megabytes = qEnvironmentVariableIsSet("VELMORA_BENCH_MB")
                                  ? qEnvironmentVariableIntValue("VELMORA_BENCH_MB")
                                  : 20;
        const qsizetype target = qsizetype(std::max(1, megabytes)) * 1024 * 1024;
        all.reserve(target + page.size());
        while (all.size() < target)
            all += page;
        editor.resize(1000, 700);
        editor.setWordWrap(false);
        editor.setHighlighter(web.get(QStringLiteral("PHP")));
        editor.setAllText(all);
        editor.styleAll();
        bytes = all.toUtf8().size();
        // Caret stops: the "(" of a PHP call in pages spread over the text.
        const QByteArray utf8 = all.toUtf8();
        const QByteArray opener = "isset(";
        for (qsizetype at = utf8.indexOf(opener); at >= 0;
             at = utf8.indexOf(opener, at + 97 * 613))
            stops.append(long(at + opener.size() - 1));
    }
    QPoint pointOf(long position)
    {
        const long line = editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
        const long start = editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
        return QPoint(int(position - start), int(line));
    }
    // What the editor does on a caret move.
    int paintMatch(long position)
    {
        TTokenMatch match;
        int result = services.FindMatchingTagNear(&editor, int(position), match);
        if (result == 0)
            result = services.FindMatchingTokenNear(&editor, pointOf(position),
                                                    IWebLanguageServices::mtBracketsTagsAndTry,
                                                    match);
        return result;
    }
    long braceMatch(long position)
    {
        return editor.SendScintilla(QsciScintillaBase::SCI_BRACEMATCH, position, 0L);
    }

    TVmWebDocumentHighlighters web;
    TVmWebLanguageServices services{web};
    EditorControl editor;
    qsizetype bytes = 0;
    QList<long> stops;
};

MatchingDocument &document()
{
    static MatchingDocument *d = new MatchingDocument; // kept for every case
    return *d;
}

long unclosedOpener()
{
    return long(QByteArray(kUnclosed).indexOf('{'));
}

void BM_MatcherUnmatchedOpener20MB(benchmark::State &state)
{
    MatchingDocument &d = document();
    const long at = unclosedOpener();
    for (auto _ : state)
        benchmark::DoNotOptimize(d.paintMatch(at));
    if (d.paintMatch(at) != 1)
        state.SkipWithError("the opener was not found unmatched");
    state.SetBytesProcessed(int64_t(state.iterations()) * d.bytes);
}
BENCHMARK(BM_MatcherUnmatchedOpener20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BraceMatchUnmatchedOpener20MB(benchmark::State &state)
{
    MatchingDocument &d = document();
    const long at = unclosedOpener();
    for (auto _ : state)
        benchmark::DoNotOptimize(d.braceMatch(at));
    if (d.braceMatch(at) != -1)
        state.SkipWithError("Scintilla found a partner");
    state.SetBytesProcessed(int64_t(state.iterations()) * d.bytes);
}
BENCHMARK(BM_BraceMatchUnmatchedOpener20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// One iteration: every caret stop once; the figure per stop is the time / stops.
void BM_MatcherCaretMoves20MB(benchmark::State &state)
{
    MatchingDocument &d = document();
    int found = 0;
    for (auto _ : state)
        for (long at : d.stops)
            found += d.paintMatch(at) == 2 ? 1 : 0;
    if (found == 0)
        state.SkipWithError("no partner found at the caret stops");
    state.counters["stops"] = double(d.stops.size());
    // Seconds per caret stop.
    state.counters["per_stop"] =
        benchmark::Counter(double(state.iterations()) * double(d.stops.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MatcherCaretMoves20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BraceMatchCaretMoves20MB(benchmark::State &state)
{
    MatchingDocument &d = document();
    int found = 0;
    for (auto _ : state)
        for (long at : d.stops)
            found += d.braceMatch(at) >= 0 ? 1 : 0;
    if (found == 0)
        state.SkipWithError("no partner found at the caret stops");
    state.counters["stops"] = double(d.stops.size());
    // Seconds per caret stop.
    state.counters["per_stop"] =
        benchmark::Counter(double(state.iterations()) * double(d.stops.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BraceMatchCaretMoves20MB)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv, TBenchApplication::Gui);
}
