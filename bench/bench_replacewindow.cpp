// Replace All as the user runs it, in the window the program builds: a PHP document of 20 MB
// (the corpus's files one after another) is open, the Replace window replaces every "o" by
// "0" in the whole document (about 600,000 hits), with "Close dialog" ticked, and Undo in the
// Edit menu takes it back. The counters: "replace_ms", from the click until the result's
// message shows ("replace_cpu_ms" the window thread's processor time until the message is
// answered); "longest_pause_ms", the window's longest pause meanwhile; "undo_ms" and
// "undo_pause_ms" the same for the Undo; "hits"; "dialog_closed" 1 when the window closed
// after the message. The goal: at most 1 s for each.
#include "benchevents.h"
#include "benchmain.h"
#include "benchmemory.h"

#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "platform/ui/editorcontrol.h"
#include "tests/support/everypart.h"
#include "tools/ui/frmsearchreplace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {

// The PHP files of the corpus (scripts/deps/40-php-corpus.sh), one after another up to the
// size asked for.
QByteArray phpDocument(qsizetype megabytes)
{
    QByteArray all;
    const qsizetype target = megabytes * 1024 * 1024;
    while (all.size() < target) {
        const qsizetype before = all.size();
        QDirIterator it(QStringLiteral(VELMORA_SOURCE_DIR "/build/corpus/php"),
                        {QStringLiteral("*.php")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext() && all.size() < target) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll();
        }
        if (all.size() == before)
            break;
    }
    return all;
}

// The window's longest wait between two ticks of a 1 ms timer while it runs.
class TPauseMeter
{
public:
    TPauseMeter()
    {
        QObject::connect(&m_ticker, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_since.restart()); });
        m_since.start();
        m_ticker.start(1);
    }
    qint64 Longest() const { return std::max(m_longest, m_since.elapsed()); }

private:
    QTimer m_ticker;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
};

void BM_ReplaceAllInWindow(benchmark::State &state)
{
    const QByteArray content = phpDocument(state.range(0));
    if (content.isEmpty()) {
        state.SkipWithError("no PHP corpus: run scripts/install-deps");
        return;
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.php"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    double replaceMs = 0;
    double undoMs = 0;
    double replaceCpuMs = 0;
    double undoCpuMs = 0;
    qint64 replacePause = 0;
    qint64 undoPause = 0;
    int hits = 0;
    bool closed = false;
    // Every message is answered as soon as it shows, Yes where it asks (the corpus has a line
    // long enough to be asked about); when the result's message showed ends the replace's time.
    QElapsedTimer clock;
    double shownMs = -1;
    QString message;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (shownMs < 0 && clock.isValid())
            shownMs = double(clock.nsecsElapsed()) / 1e6;
        message = box->text();
        if (QAbstractButton *yes = box->button(QMessageBox::Yes))
            yes->click();
        else
            box->accept();
    });
    answer.start(2);
    for (auto _ : state) {
        QTemporaryDir program;
        TMainForm form(program.path());
        testsupport::RegisterEveryPart(form);
        form.Create({});
        form.resize(1200, 900);
        form.show();
        form.OpenFile(path);
        if (!pumpUntil(
                [&] {
                    // Its line breaks and encoding as the editor keeps them.
                    return form.ActiveDocument() &&
                           form.ActiveDocument()->EditMemo->length() > content.size() * 9 / 10;
                },
                120000)) {
            state.SkipWithError("the file did not open");
            break;
        }
        EditorControl *editor = form.ActiveDocument()->EditMemo;
        const QString before = editor->allText();
        // The document's first parse and checks have their time: the command is measured.
        QElapsedTimer settle;
        settle.start();
        pumpUntil([&] { return settle.elapsed() > 10000; }, 20000);

        form.Action(QStringLiteral("MenuItemSearchReplace"))->trigger();
        TfrmSearchReplace *find = TfrmSearchReplace::Instance();
        if (!find) {
            state.SkipWithError("no Replace window");
            break;
        }
        find->cbSearch->setEditText(QStringLiteral("o"));
        find->cbReplace->setEditText(QStringLiteral("0"));
        find->rbPlainText->setChecked(true);
        find->cbCaseSensitive->setChecked(true);
        find->rbCurrentGlobal->setChecked(true);
        find->cbCloseDialog->setChecked(true);
        shownMs = -1;
        message.clear();
        {
            TPauseMeter pauses;
            clock.start();
            const double cpu = cpuMilliseconds(RUSAGE_THREAD);
            find->btnReplaceAll->click();
            replaceMs = shownMs >= 0 ? shownMs : double(clock.nsecsElapsed()) / 1e6;
            replaceCpuMs = cpuMilliseconds(RUSAGE_THREAD) - cpu;
            replacePause = pauses.Longest();
        }
        closed = TfrmSearchReplace::Instance() == nullptr;
        hits = QRegularExpression(QStringLiteral("Replaced (\\d+) occurrence"))
                   .match(message)
                   .captured(1)
                   .toInt();
        if (hits == 0) {
            state.SkipWithError("nothing was replaced");
            break;
        }
        {
            TPauseMeter pauses;
            clock.invalidate();
            QElapsedTimer undoClock;
            undoClock.start();
            const double cpu = cpuMilliseconds(RUSAGE_THREAD);
            form.Action(QStringLiteral("MenuItemEditUndo"))->trigger();
            undoMs = double(undoClock.nsecsElapsed()) / 1e6;
            undoCpuMs = cpuMilliseconds(RUSAGE_THREAD) - cpu;
            // What the Undo started (highlighting, a reparse) counts for its pauses.
            QElapsedTimer after;
            after.start();
            pumpUntil([&] { return after.elapsed() > 2000; }, 4000);
            undoPause = pauses.Longest();
        }
        if (editor->allText() != before) {
            state.SkipWithError("Undo did not give the document back");
            break;
        }
        editor->setModifiedFlag(false);
        if (TfrmSearchReplace *w = TfrmSearchReplace::Instance())
            w->close();
        form.close();
    }
    state.counters["file_MB"] = double(content.size()) / 1e6;
    state.counters["hits"] = hits;
    state.counters["replace_ms"] = replaceMs;
    state.counters["longest_pause_ms"] = double(replacePause);
    state.counters["undo_ms"] = undoMs;
    state.counters["replace_cpu_ms"] = replaceCpuMs;
    state.counters["undo_cpu_ms"] = undoCpuMs;
    state.counters["undo_pause_ms"] = double(undoPause);
    state.counters["dialog_closed"] = closed ? 1 : 0;
}
BENCHMARK(BM_ReplaceAllInWindow)
    ->Arg(20)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv, TBenchApplication::Gui);
}
