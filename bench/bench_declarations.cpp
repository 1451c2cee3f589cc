// The declaration list (Edit > Project Declarations) over a generated project of 60,000
// declarations: the time and memory that opening the list adds (collecting the items, the
// dialog with its rows shown), and the time of each key typed into its search box, from the
// text changing to the list repainted.
#include "benchcodemanager.h"
#include "benchmain.h"
#include "benchmemory.h"
#include "codeinsight/codedeclarationlookup.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/globalcodefilter.h"
#include "codeinsight/ui/frmglobalcodefilter.h"
#include "codeinsight/ui/globalcodelistmodel.h"
#include "generatedproject.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>

namespace {

struct TProject
{
    QTemporaryDir dir;
    TCodeManager manager{QStringLiteral(VELMORA_SOURCE_DIR "/data")};
    int files = 0;
};

TProject &project()
{
    static TProject *p = [] {
        auto *p = new TProject;
        // 1,875 files of 32 declarations.
        p->files = writeGeneratedProject(p->dir.path(), 1875);
        TProjectScanRequest request;
        request.Roots = {{QStringLiteral("TFSLocalDirectoryItem"), p->dir.path()}};
        p->manager.LoadProjectFiles(request);
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (codeManagerIdle(p->manager))
                loop.quit();
        });
        check.start(5);
        loop.exec();
        return p;
    }();
    return *p;
}

// What the dialog costs from the command to the list on screen.
void BM_DeclarationListOpen(benchmark::State &state)
{
    TProject &p = project();
    for (auto _ : state) {
        const double heap = heapMegabytes();
        const double resident = residentMegabytes();
        QElapsedTimer timer;
        timer.start();
        QList<TCodeDeclaration> items;
        TCodeDeclarationLookup(p.manager).GetGlobalItems(
            TGlobalCodeFilter::FilterFlagsToItemKinds(TGlobalCodeFilter::ffAll), items);
        TfrmGlobalCodeFilter list;
        TfrmGlobalCodeFilter::ScriptedRun = [&](TfrmGlobalCodeFilter &shown) {
            shown.show();
            shown.VST->viewport()->repaint();
            state.SetIterationTime(timer.nsecsElapsed() / 1e9);
            state.counters["heap_added_MB"] = heapMegabytes() - heap;
            state.counters["resident_added_MB"] = residentMegabytes() - resident;
            shown.reject();
        };
        TCodeDeclaration chosen;
        list.Execute(TGlobalCodeFilter::ffAll, QString(), items, chosen);
        TfrmGlobalCodeFilter::ScriptedRun = nullptr;
        state.counters["declarations"] = double(items.size());
        state.counters["files"] = p.files;
    }
}
BENCHMARK(BM_DeclarationListOpen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// One key typed or deleted in the search box: the search text grows to a class-like name
// and back to nothing (the whole list) again, each step timed to the repainted list.
void BM_DeclarationListKey(benchmark::State &state)
{
    TProject &p = project();
    QList<TCodeDeclaration> items;
    TCodeDeclarationLookup(p.manager).GetGlobalItems(
        TGlobalCodeFilter::FilterFlagsToItemKinds(TGlobalCodeFilter::ffAll), items);
    const QString word = QStringLiteral("userrepository1");
    QStringList texts;
    for (int i = 1; i <= word.size(); ++i)
        texts << word.left(i);
    for (int i = word.size() - 1; i >= 0; --i)
        texts << word.left(i);
    TfrmGlobalCodeFilter list;
    TfrmGlobalCodeFilter::ScriptedRun = [&](TfrmGlobalCodeFilter &shown) {
        shown.resize(800, 600);
        shown.show();
        shown.VST->viewport()->repaint();
        qsizetype next = 0;
        double worst = 0;
        double rows = 0;
        for (auto _ : state) {
            QElapsedTimer timer;
            timer.start();
            shown.Filter->setEditText(texts.at(next++ % texts.size()));
            shown.VST->viewport()->repaint();
            const double seconds = timer.nsecsElapsed() / 1e9;
            state.SetIterationTime(seconds);
            worst = std::max(worst, seconds);
            rows += shown.Model->rowCount();
        }
        state.counters["worst_key_ms"] = worst * 1000;
        state.counters["mean_rows"] = rows / double(std::max<int64_t>(1, state.iterations()));
        state.counters["declarations"] = double(items.size());
        shown.reject();
    };
    TCodeDeclaration chosen;
    list.Execute(TGlobalCodeFilter::ffAll, QString(), items, chosen);
    TfrmGlobalCodeFilter::ScriptedRun = nullptr;
}
BENCHMARK(BM_DeclarationListKey)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv, TBenchApplication::Gui);
}
