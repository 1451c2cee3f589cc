// Opening and saving a 100 MB document the way the program does (read on a thread of
// its own, decoded, set into the editor; text taken from the editor, encoded, written
// through a save file), next to plain QFile reading and writing in the same run; and
// the time from asking the main window to open a 20 MB PHP file until it shows.
#include "benchmain.h"

#include "app/document/localdocumentfile.h"
#include "app/ui/longlineview.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "authoring/ui/registerauthoringpart.h"
#include "base/documenttext.h"
#include "codeinsight/ui/registercodeinsightpart.h"
#include "debugger/ui/registerdebuggerpart.h"
#include "panels/ui/registerpanelspart.h"
#include "platform/ui/editorcontrol.h"
#include "projects/ui/registerprojectspart.h"
#include "remotefs/ui/registerremotefspart.h"
#include "tools/ui/registertoolspart.h"
#include "weblang/ui/registerweblangpart.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr qsizetype kDocumentBytes = 100 * 1024 * 1024;

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// PHP and HTML lines with a little non-ASCII text, LF breaks.
QByteArray documentBytes(qsizetype size)
{
    static const QByteArray line =
        "<?php echo '<li class=\"item\">Caf\xC3\xA9 ' . htmlspecialchars($row['name']); ?>\n";
    QByteArray data;
    data.reserve(size + line.size());
    while (data.size() < size)
        data += line;
    return data;
}

QString documentFile(qsizetype size, const char *name)
{
    const QString path = folder().filePath(QLatin1String(name));
    if (!QFile::exists(path)) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(documentBytes(size));
    }
    return path;
}

void BM_PlainQFileRead100MB(benchmark::State &state)
{
    const QString path = documentFile(kDocumentBytes, "big.php");
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kDocumentBytes);
}
BENCHMARK(BM_PlainQFileRead100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainQFileWrite100MB(benchmark::State &state)
{
    const QByteArray data = documentBytes(kDocumentBytes);
    const QString path = folder().filePath(QStringLiteral("plain-out.php"));
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        f.close();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}
BENCHMARK(BM_PlainQFileWrite100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// Read, decode and set into an editor: what opening a local document costs.
void BM_DocumentOpen100MB(benchmark::State &state)
{
    const QString path = documentFile(kDocumentBytes, "big.php");
    TTextLoadOptions options;
    options.defaultLineBreak = lbUnix;
    for (auto _ : state) {
        const TDocumentFileResult loaded = TLocalDocumentFile(path).LoadNow();
        const TDecodedText decoded = DocumentText::Decode(loaded.data, options);
        EditorControl editor;
        editor.setAllText(decoded.text);
        benchmark::DoNotOptimize(editor.lineCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kDocumentBytes);
}
BENCHMARK(BM_DocumentOpen100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// Text from the editor, encoded and written through a save file.
void BM_DocumentSave100MB(benchmark::State &state)
{
    const QString text = QString::fromUtf8(documentBytes(kDocumentBytes));
    EditorControl editor;
    editor.setAllText(text);
    const QString path = folder().filePath(QStringLiteral("saved.php"));
    for (auto _ : state) {
        const TEncodedText encoded =
            DocumentText::Encode(editor.allText(), encUtf8, false, lbUnix, true);
        const TDocumentFileResult r = TLocalDocumentFile(path).SaveNow(encoded.bytes);
        if (!r.done)
            state.SkipWithError(qPrintable(r.error));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kDocumentBytes);
}
BENCHMARK(BM_DocumentSave100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// From the main window's open request to the document in its tab, for a 20 MB
// PHP file named on the command line (highlighting included).
void BM_MainWindowShows20MBPhpFile(benchmark::State &state)
{
    const QString path = documentFile(20 * 1024 * 1024, "twenty.php");
    for (auto _ : state) {
        QTemporaryDir program; // a first start each time: nothing reopens
        TMainForm form(program.path());
        // The parts the program registers, as main() does.
        RegisterRemoteFsPart(form);
        RegisterWebLangPart(form);
        RegisterCodeInsightPart(form);
        RegisterDebuggerPart(form);
        RegisterProjectsPart(form);
        RegisterToolsPart(form);
        RegisterAuthoringPart(form);
        RegisterPanelsPart(form);
        form.Create({});
        form.show();
        QElapsedTimer clock;
        clock.start();
        form.OpenFile(path);
        while (!form.IsDocumentOpen(path))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        form.close();
    }
}
BENCHMARK(BM_MainWindowShows20MBPhpFile)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Resident memory in MiB from /proc/self/status (VmRSS now, VmHWM the peak).
double memoryMiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

// A 50 MB minified script on one line: from the open request until the read-only view
// shows the end of the line; the counters give the peak resident memory of the run (the
// peak is reset first), the memory left resident and the longest pause of the event loop.
void BM_MainWindowShows50MBLine(benchmark::State &state)
{
    const QString path = folder().filePath(QStringLiteral("bundle.min.js"));
    if (!QFile::exists(path)) {
        const QByteArray chunk =
            "var a=function(b,c){return b.map(function(d){return d*c+\"\xc3\xa9\"})};";
        QByteArray data;
        data.reserve(50 * 1024 * 1024 + chunk.size());
        while (data.size() < 50 * 1024 * 1024)
            data += chunk;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
    }
    double peak = 0;
    double resident = 0;
    qint64 longestGap = 0;
    for (auto _ : state) {
        QTemporaryDir program;
        TMainForm form(program.path());
        RegisterRemoteFsPart(form);
        RegisterWebLangPart(form);
        RegisterCodeInsightPart(form);
        RegisterDebuggerPart(form);
        RegisterProjectsPart(form);
        RegisterToolsPart(form);
        RegisterAuthoringPart(form);
        RegisterPanelsPart(form);
        form.Create({});
        form.show();
        QCoreApplication::processEvents();
        {
            QFile reset(QStringLiteral("/proc/self/clear_refs"));
            if (reset.open(QIODevice::WriteOnly))
                reset.write("5");
        }
        QElapsedTimer sinceTick;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout,
                         [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
        QElapsedTimer clock;
        clock.start();
        sinceTick.start();
        ticker.start(10);
        form.OpenFile(path);
        while (!form.IsDocumentOpen(path))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        TLongLineView *view = form.ActiveDocument()->LongLineView();
        if (!view) {
            state.SkipWithError("the document did not open in the long-line view");
            break;
        }
        view->ScrollToEnd();
        view->viewport()->repaint();
        QCoreApplication::processEvents();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        ticker.stop();
        peak = std::max(peak, memoryMiB("VmHWM"));
        resident = std::max(resident, memoryMiB("VmRSS"));
        form.close();
    }
    state.counters["peak_MiB"] = peak;
    state.counters["resident_MiB"] = resident;
    state.counters["longest_pause_ms"] = double(longestGap);
}
BENCHMARK(BM_MainWindowShows50MBLine)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv, TBenchApplication::Gui);
}
