// Edit > Project Declarations > All... (Ctrl+G) pressed while a project is being parsed, in
// the window the program builds with every part: a generated project of 5,000 PHP files
// (a namespace with three classes of six methods, two properties and a constant, and a
// function: 32 declarations a file, 160,000 in all) is read by the code manager, and the
// command is given once a third of the files are parsed ("thirds_parsed:1"), or once the
// parse has ended ("thirds_parsed:3"). The counters, means of the runs:
// "shown_ms" the time from the command to the dialog shown ("shown_max_ms" the longest),
// "painted_ms" to its first paint; "items_shown" the declarations it lists then, and
// "hint_shown" whether it says that the project is still loading; "items_end" and
// "hint_end" the same once the parse has ended with the dialog still open, "follow_ms" the
// time from the parse's end until the dialog listed them all; "parse_s" the parse's time.
//
// The figure on a loaded machine: stress-ng's workers pinned to the cores of the benchmark,
//     taskset -c 0,1 stress-ng --cpu 2 &
//     taskset -c 0,1 bench-gotodeclaration
#include "benchevents.h"
#include "benchmain.h"
#include "benchwindow.h"
#include "generatedproject.h"

#include "app/services/services.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/ui/codeinsightservices.h"
#include "codeinsight/ui/editorcodemanager.h"
#include "codeinsight/ui/frmglobalcodefilter.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <thread>

namespace {

int parsedFiles(TCodeManager &manager)
{
    int parsed = 0;
    manager.ReadParsedFiles([&parsed](TCodeManager::TCodeFileRecord &, bool) { ++parsed; }, false);
    return parsed;
}

int itemCount(const TfrmGlobalCodeFilter &list)
{
    return int(list.lblCount->text().section(QLatin1Char('/'), 1).toInt());
}

// Notes the first show and paint of the declaration list.
class ListWatch : public QObject
{
public:
    QElapsedTimer *Clock = nullptr;
    qint64 Shown = -1;
    qint64 Painted = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (dynamic_cast<TfrmGlobalCodeFilter *>(watched)) {
            if (event->type() == QEvent::Show && Shown < 0)
                Shown = Clock->elapsed();
            else if (event->type() == QEvent::Paint && Painted < 0)
                Painted = Clock->elapsed();
        }
        return false;
    }
};

// state.range(0): the part of the files parsed when the command is given, in thirds (3: all).
void gotoDeclaration(benchmark::State &state)
{
    const int thirds = int(state.range(0));
    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("project"));
    const int files = writeGeneratedProject(root, 5000, 50);
    double shown = 0;
    double shownMax = 0;
    double painted = 0;
    double itemsShown = 0;
    double hintShown = 0;
    double itemsEnd = 0;
    double hintEnd = 0;
    double follow = 0;
    double parseTime = 0;
    int runs = 0;
    for (auto _ : state) {
        TBenchWindow window;
        TMainForm &form = *window.Form;
        auto *insight = static_cast<TCodeInsightServices *>(Services().CodeInsight);
        const QString name = QStringLiteral("btn_declaration_project_all");
        QAction *command = form.findChild<QAction *>(name);
        if (!insight || !command) {
            state.SkipWithError("no declaration list in the window");
            break;
        }
        TCodeManager &manager = insight->Manager().Manager();
        manager.PhpBuiltIns();
        pumpUntil([&] { return !manager.IsThreadWorking(); }, 60000);
        const QString opened = root + QStringLiteral("/part0/Module0.php");
        form.OpenFile(opened);
        pumpUntil([&] { return form.ActiveDocument() != nullptr; }, 60000);

        QElapsedTimer parse;
        parse.start();
        TProjectScanRequest request;
        request.Roots = {{QStringLiteral("TFSLocalDirectoryItem"), root}};
        std::thread loader([&] { manager.LoadProjectFiles(request); });
        const bool reached = pumpUntil(
            [&] {
                return parsedFiles(manager) >= files * thirds / 3 &&
                       (thirds < 3 || !manager.IsThreadWorking());
            },
            300000);
        loader.join();
        if (!reached) {
            state.SkipWithError("the parse did not get that far");
            break;
        }

        ListWatch watch;
        QElapsedTimer clock;
        watch.Clock = &clock;
        qApp->installEventFilter(&watch);
        qint64 parseEnd = -1;
        qint64 followed = -1;
        TfrmGlobalCodeFilter::ScriptedRun = [&](TfrmGlobalCodeFilter &list) {
            // The list as a real one runs: shown modally, closed once it followed the parse.
            QTimer::singleShot(0, &list, [&] {
                pumpUntil([&] { return watch.Painted >= 0; }, 60000);
                itemsShown += itemCount(list);
                hintShown += list.lblHint->isVisible();
                pumpUntil([&] { return !manager.IsThreadWorking(); }, 300000);
                parseEnd = clock.elapsed();
                pumpUntil([&] { return !list.lblHint->isVisible(); }, 10000);
                itemsEnd += itemCount(list);
                hintEnd += list.lblHint->isVisible();
                followed = clock.elapsed() - parseEnd;
                list.reject();
            });
            list.exec();
        };
        clock.start();
        command->trigger();
        TfrmGlobalCodeFilter::ScriptedRun = nullptr;
        qApp->removeEventFilter(&watch);
        pumpUntil([&] { return !manager.IsThreadWorking(); }, 300000);
        state.SetIterationTime(double(watch.Shown) / 1e3);
        shown += double(watch.Shown);
        shownMax = std::max(shownMax, double(watch.Shown));
        painted += double(watch.Painted);
        follow += double(followed);
        parseTime += double(parse.elapsed()) / 1e3;
        ++runs;
    }
    if (runs == 0)
        return;
    state.counters["shown_ms"] = shown / runs;
    state.counters["shown_max_ms"] = shownMax;
    state.counters["painted_ms"] = painted / runs;
    state.counters["items_shown"] = itemsShown / runs;
    state.counters["hint_shown"] = hintShown / runs;
    state.counters["items_end"] = itemsEnd / runs;
    state.counters["hint_end"] = hintEnd / runs;
    state.counters["follow_ms"] = follow / runs;
    state.counters["parse_s"] = parseTime / runs;
}

BENCHMARK(gotoDeclaration)
    ->Name("BM_GotoDeclaration")
    ->ArgName("thirds_parsed")
    ->Arg(1)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv, TBenchApplication::Gui);
}
