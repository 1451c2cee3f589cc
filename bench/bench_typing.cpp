// Typing in the window the program builds, with every part: the replay of real files
// key by key into new documents (each must come out byte for byte as the file is; the
// counters give the files typed and those that did not), and the time from a key to the
// end of the repaint it causes.
//
// The files come from the corpora the dependency scripts install under build/ (PHP
// applications, HTML pages with PHP, JavaScript and CSS of npm packages); VELMORA_CORPUS
// names other roots (":" between them).
#include "benchmain.h"

#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "tests/app/typingreplay.h"
#include "tests/support/everypart.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The window, made once for the whole run.
struct Window
{
    Window()
    {
        const QString data = programDir.filePath(QStringLiteral("Data"));
        QDir().mkpath(data);
        for (const char *name :
             {"xmlPhp.xml", "html_attr.xml", "xmlJavaScript-base.xml", "xmlJavaScript-webapi.xml"})
            QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/data/") + name,
                        QDir(data).filePath(QLatin1String(name)));
        form = std::make_unique<TMainForm>(programDir.path());
        testsupport::RegisterEveryPart(*form);
        form->Create({});
        form->resize(1200, 900);
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    ~Window()
    {
        for (TMainChildForm *doc : form->Documents->Documents())
            doc->EditMemo->setModifiedFlag(false);
        form->Documents->CloseAll();
    }
    TMainChildForm *newDocument(const QString &name)
    {
        TMainChildForm *doc = form->Documents->NewExecute();
        form->Documents->SetHighlighterItem(doc, form->Documents->HighlighterForFile(name));
        form->findChild<QAction *>(QStringLiteral("FileFormatUnix"))->trigger();
        doc->EditMemo->setFocus();
        return doc;
    }
    void close(TMainChildForm *doc)
    {
        doc->EditMemo->setModifiedFlag(false);
        form->Documents->CloseDocument(doc);
    }

    QTemporaryDir programDir;
    std::unique_ptr<TMainForm> form;
};

std::unique_ptr<Window> g_window;

// The window goes while the application still exists (a static would outlive it).
Window &window()
{
    if (!g_window) {
        g_window = std::make_unique<Window>();
        qAddPostRoutine([] { g_window.reset(); });
    }
    return *g_window;
}

QStringList corpusRoots()
{
    const QString env = qEnvironmentVariable("VELMORA_CORPUS");
    if (!env.isEmpty())
        return env.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const QString build = QStringLiteral(VELMORA_SOURCE_DIR "/build/");
    return {build + QStringLiteral("corpus"), build + QStringLiteral("webtrees"),
            build + QStringLiteral("npm/node_modules")};
}

enum Kind { PhpFile, PageWithPhp, JavaScript, Css, KindCount };

// Up to perKind typeable files of each kind, 20 KB at most, spread over the corpora in an
// order that does not change between runs.
QList<QPair<Kind, QString>> corpusFiles(int perKind)
{
    QList<QPair<QByteArray, QPair<Kind, QString>>> found;
    for (const QString &root : corpusRoots()) {
        QDirIterator it(root,
                        {QStringLiteral("*.php"), QStringLiteral("*.phtml"),
                         QStringLiteral("*.html"), QStringLiteral("*.js"), QStringLiteral("*.css")},
                        QDir::Files, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo info = it.fileInfo();
            if (info.size() == 0 || info.size() > 20 * 1024 || path.endsWith(".min.js") ||
                path.endsWith(".min.css"))
                continue;
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = f.readAll();
            if (!typingreplay::typeable(bytes))
                continue;
            Kind kind;
            const QString suffix = info.suffix();
            if (suffix == QLatin1String("js"))
                kind = JavaScript;
            else if (suffix == QLatin1String("css"))
                kind = Css;
            else if (bytes.startsWith("<?php"))
                kind = PhpFile;
            else if (bytes.contains("<?") && bytes.contains("</"))
                kind = PageWithPhp;
            else
                continue;
            found.append(
                {QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Md5), {kind, path}});
        }
    }
    std::sort(found.begin(), found.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QPair<Kind, QString>> chosen;
    int count[KindCount] = {};
    for (const auto &f : found)
        if (count[f.second.first]++ < perKind)
            chosen.append(f.second);
    return chosen;
}

// Every chosen file typed into a new document; a file that does not come out as it is
// is named on stderr with its first differing line. Eighty of each kind: the corpora hold
// few pages with PHP, and the others make up well over two hundred files.
void BM_TypingReplayCorpus(benchmark::State &state)
{
    // VELMORA_TYPING_PER_KIND types fewer (or more) files of each kind.
    const int perKind = qEnvironmentVariableIsSet("VELMORA_TYPING_PER_KIND")
                            ? qEnvironmentVariableIntValue("VELMORA_TYPING_PER_KIND")
                            : int(state.range(0));
    QList<QPair<Kind, QString>> files = corpusFiles(perKind);
    // VELMORA_TYPING_RANGE="from:to" types only those files of the list (0-based, "to"
    // not included), so that runs side by side share a long list.
    if (const QStringList range = qEnvironmentVariable("VELMORA_TYPING_RANGE").split(':');
        range.size() == 2) {
        const qsizetype from = std::clamp(range.at(0).toLongLong(), 0LL, files.size());
        const qsizetype to = std::clamp(range.at(1).toLongLong(), from, files.size());
        files = files.mid(from, to - from);
    }
    Window &w = window();
    int typed = 0;
    int differing = 0;
    int64_t keys = 0;
    for (auto _ : state) {
        for (const auto &[kind, path] : files) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            const QString text = QString::fromUtf8(f.readAll());
            TMainChildForm *doc = w.newDocument(QFileInfo(path).fileName());
            typingreplay::typeText(doc->EditMemo, text);
            QApplication::processEvents();
            const QString got = doc->EditMemo->allText();
            ++typed;
            keys += text.size();
            if (got != text) {
                ++differing;
                std::fprintf(stderr, "DIFFERS %s\n%s\n", qPrintable(path),
                             qPrintable(typingreplay::firstDifference(text, got)));
            }
            // A long run can be read while it goes.
            std::fprintf(stderr, "typed %d of %d, %d differing\n", typed, int(files.size()),
                         differing);
            w.close(doc);
        }
    }
    state.counters["files"] = typed;
    state.counters["differing"] = differing;
    state.counters["keys"] = double(keys);
}
BENCHMARK(BM_TypingReplayCorpus)->Arg(80)->Iterations(1)->Unit(benchmark::kSecond);

// A big text of a kind: a small PHP file, a 20 MB PHP file, a 5 MB HTML page with inline
// scripts and styles.
QString latencyText(int which)
{
    const QString fixtures = QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures/typing/");
    auto read = [&](const char *name) {
        QFile f(fixtures + QLatin1String(name));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    };
    if (which == 0)
        return read("classes.php");
    QString unit;
    qsizetype target;
    if (which == 1) {
        unit = read("classes.php").mid(5); // one "<?php" at the top
        target = 20 * 1024 * 1024;
    } else {
        unit = QStringLiteral("<div class=\"box\"><style>p { color: red; }</style>\n"
                              "<script>var a = [1, 2]; f(a);</script>\n<p>Text</p></div>\n");
        target = 5 * 1024 * 1024;
    }
    QString all = which == 1 ? QStringLiteral("<?php") : QString();
    all.reserve(target + unit.size());
    while (all.size() < target)
        all += unit;
    return all;
}

// From each key event to the end of the repaint it causes, for 200 keys typed in the
// middle of the text; median and 99th percentile in milliseconds.
void BM_KeyLatency(benchmark::State &state)
{
    const QString text = latencyText(int(state.range(0)));
    Window &w = window();
    std::vector<double> times;
    // To the key's own repaint, and on until what it posted (the status bar's new
    // texts, and any layout they ask for) has been handled, as the event loop does
    // before the next key.
    std::vector<double> settled;
    for (auto _ : state) {
        TMainChildForm *doc = w.newDocument(state.range(0) == 2 ? QStringLiteral("page.html")
                                                                : QStringLiteral("big.php"));
        EditorControl *e = doc->EditMemo;
        e->setAllText(text);
        const int line = e->lineCount() / 2;
        e->setCaret(line, 0);
        e->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
        QApplication::processEvents();
        const QString keys = QStringLiteral("$value = f($a, 'x'); ");
        for (int i = 0; i < 200; ++i) {
            QElapsedTimer clock;
            clock.start();
            typingreplay::typeCharacter(e, keys.at(i % keys.size()));
            e->viewport()->repaint();
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
            for (int round = 0; round < 3; ++round)
                QCoreApplication::sendPostedEvents();
            settled.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        w.close(doc);
    }
    const auto percentile = [](std::vector<double> &values, int percent) {
        std::sort(values.begin(), values.end());
        return values[std::min(values.size() - 1, values.size() * size_t(percent) / 100)];
    };
    state.counters["median_ms"] = percentile(times, 50);
    state.counters["p99_ms"] = percentile(times, 99);
    state.counters["settled_median_ms"] = percentile(settled, 50);
    state.counters["settled_p99_ms"] = percentile(settled, 99);
}
BENCHMARK(BM_KeyLatency)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv, TBenchApplication::Gui);
}
