// The documentation commands on a large file, in the window the program builds: a generated
// PHP file of about 2 MB with 2,305 functions and methods is open beside a small one, and
// "Add Simple Documentation to All Functions in Opened Files" (or, with range(0) 1, "Add
// Documentation to All Functions" on the large file alone) writes a block for each. The
// counters: "command_ms", the wall time of the command ("command_cpu_ms" the window
// thread's processor time for it); "longest_pause_ms", the window's
// longest pause meanwhile; "undo_ms", the one Undo that takes the large file back; "blocks",
// the blocks written into the large file. The goal: at most 1 s for the command.
#include "benchevents.h"
#include "benchmain.h"
#include "benchmemory.h"
#include "benchwindow.h"

#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "platform/ui/editorcontrol.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {

// One function of a generated library, about 870 bytes; every fifth is a method of the
// class that the functions before it close.
QByteArray function(int i)
{
    const QByteArray n = QByteArray::number(i);
    QByteArray text = "function compute" + n +
                      "($alpha, $beta = 10, $gamma = 'text', $flag = false)\n"
                      "{\n"
                      "    // Adds the values up to beta, each weighted by alpha.\n"
                      "    $total = 0;\n"
                      "    for ($i = 0; $i < $beta; $i++) {\n"
                      "        $total += $alpha * $i;\n"
                      "        if ($total > 1000000) {\n"
                      "            break;\n"
                      "        }\n"
                      "    }\n"
                      "    $label = sprintf('%s: %d', $gamma, $total);\n"
                      "    if ($flag) {\n"
                      "        $label = strtoupper($label);\n"
                      "    }\n"
                      "    $parts = explode(':', $label);\n"
                      "    $parts = array_map('trim', $parts);\n"
                      "    $result = array('label' => $label, 'parts' => $parts, 'n' => " +
                      n +
                      ");\n"
                      "    if (count($parts) < 2) {\n"
                      "        return null;\n"
                      "    }\n"
                      "    $result['first'] = $parts[0];\n"
                      "    $result['second'] = (int) $parts[1];\n"
                      "    $result['ratio'] = $beta ? $total / $beta : 0;\n"
                      "    return $result;\n"
                      "}\n\n";
    return text;
}

QByteArray libraryFile(int functions)
{
    QByteArray text = "<?php\n";
    for (int i = 0; i < functions; ++i) {
        if (i % 5 == 4) {
            QByteArray method = function(i);
            method.replace("\n", "\n    ");
            text += "class Holder" + QByteArray::number(i) + "\n{\n    public " +
                    method.trimmed() + "\n}\n\n";
        } else {
            text += function(i);
        }
    }
    return text;
}

void BM_DocumentAllFunctions(benchmark::State &state)
{
    const bool openFiles = state.range(0) == 0;
    const int functions = 2305;
    QTemporaryDir folder;
    const QString big = folder.filePath(QStringLiteral("library.php"));
    const QString small = folder.filePath(QStringLiteral("small.php"));
    const QByteArray content = libraryFile(functions);
    for (const auto &[path, text] :
         {std::pair{big, content}, std::pair{small, QByteArray("<?php\nfunction one() {}\n")}}) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    double commandMs = 0;
    double commandCpuMs = 0;
    double undoMs = 0;
    qint64 longestPause = 0;
    int blocks = 0;
    for (auto _ : state) {
        TBenchWindow window;
        TMainForm &form = *window.Form;
        form.OpenFile(small);
        form.OpenFile(big);
        if (!pumpUntil(
                [&] {
                    return form.IsDocumentOpen(big) && form.IsDocumentOpen(small) &&
                           form.ActiveDocument() && form.ActiveDocument()->GetFileName() == big &&
                           form.ActiveDocument()->EditMemo->length() == content.size();
                },
                60000)) {
            state.SkipWithError("the files did not open");
            break;
        }
        EditorControl *editor = form.ActiveDocument()->EditMemo;
        const QString before = editor->allText();
        // The file's parse has time to end: the command is measured, not the first parse.
        QElapsedTimer settle;
        settle.start();
        pumpUntil([&] { return settle.elapsed() > 5000; }, 10000);

        QElapsedTimer sinceTick;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout,
                         [&] { longestPause = std::max(longestPause, sinceTick.restart()); });
        sinceTick.start();
        ticker.start(1);
        QElapsedTimer clock;
        clock.start();
        const double cpu = cpuMilliseconds(RUSAGE_THREAD);
        form.Action(openFiles ? QStringLiteral("btnPhpdoc_extract_all_simple_function_allfiles")
                              : QStringLiteral("btnPhpdoc_extract_all_function"))
            ->trigger();
        commandMs = double(clock.nsecsElapsed()) / 1e6;
        commandCpuMs = cpuMilliseconds(RUSAGE_THREAD) - cpu;
        // The pauses the command left behind (a reparse, the explorer) count too.
        QElapsedTimer after;
        after.start();
        pumpUntil([&] { return after.elapsed() > 3000; }, 6000);
        ticker.stop();
        blocks = int(editor->allText().count(QStringLiteral("/**")));
        if (blocks < functions) {
            state.SkipWithError("the large file was not documented");
            break;
        }
        clock.restart();
        editor->undo();
        undoMs = double(clock.nsecsElapsed()) / 1e6;
        if (editor->allText() != before) {
            state.SkipWithError("one Undo did not take the file back");
            break;
        }
        for (TMainChildForm *doc : form.findChildren<TMainChildForm *>())
            doc->EditMemo->setModified(false);
        form.close();
    }
    state.counters["file_MB"] = double(content.size()) / 1e6;
    state.counters["blocks"] = blocks;
    state.counters["command_ms"] = commandMs;
    state.counters["command_cpu_ms"] = commandCpuMs;
    state.counters["longest_pause_ms"] = double(longestPause);
    state.counters["undo_ms"] = undoMs;
}
BENCHMARK(BM_DocumentAllFunctions)
    ->ArgName("one_file")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv, TBenchApplication::Gui);
}
