// The first start to the painted main window, beside another editor's on the same
// machine: Velmora (a portable copy in a fresh folder, so each start is a first
// start) and Geany ("geany -i", a fresh configuration folder), started in turn on
// one X server (Xvfb, 1366x768, openbox managing it). The time of a start is read
// from the X server's frames: from the start of the process to the last frame that
// changed more than a caret's blink, once the screen has stayed still for a while.
// The server reports each drawing on the screen as it happens (the DAMAGE
// extension); the screen is read after each report, and a change dates from the
// report that showed it.
//
// Counters: velmora_ms and geany_ms (medians of the runs), ratio (Velmora's median
// over Geany's), velmora_late_frames and geany_late_frames (the changes of the picture
// after the largest one, the window's content, summed over the runs: a status bar
// that moves after the window is painted makes the start end later),
// velmora_first_frame_ms and geany_first_frame_ms (medians of the time to the first
// change of the picture, Velmora's splash, Geany's window or its frame), and the
// processor time each had used by the window's frame (medians):
// velmora_main_cpu_ms and geany_main_cpu_ms of the thread that paints the window,
// velmora_cpu_ms and geany_cpu_ms of all its threads. On a loaded machine the wall
// times vary with the load; the processor times much less. Needs xvfb, openbox,
// x11-utils, geany and the XCB damage library (scripts/install-deps bench); run it
// with scripts/bench bench-startup.
#include "benchmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <csignal>
#include <poll.h>
#include <unistd.h>

#include <xcb/damage.h>
#include <xcb/xcb.h>

namespace {

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
// A frame that differs from the one before in more pixels than a blinking caret
// covers is a change of the picture.
constexpr int kChangedPixels = 400;
// The picture is painted once it has stayed still this long.
constexpr int kStillMs = 2000;
constexpr int kTimeoutMs = 30000;

QString g_display;

int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        if (std::equal(pa, pa + a.width(), pb))
            continue;
        for (int x = 0; x < a.width(); ++x)
            count += (pa[x] & 0xFFFFFF) != (pb[x] & 0xFFFFFF);
    }
    return count;
}

// The processor time of a process in milliseconds: of its first thread (the one
// that makes and paints the window) and of all its threads.
struct ProcessorTime
{
    double main = 0;
    double all = 0;
};

double runtimeMs(const QString &schedstat)
{
    QFile file(schedstat);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The first field is the time the thread has run, in nanoseconds.
    return file.readAll().split(' ').value(0).toDouble() / 1e6;
}

ProcessorTime processorTime(qint64 pid)
{
    ProcessorTime time;
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    time.main = runtimeMs(proc + QStringLiteral("/schedstat"));
    const QDir tasks(proc + QStringLiteral("/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        time.all += runtimeMs(tasks.filePath(task) + QStringLiteral("/schedstat"));
    return time;
}

QImage frame()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
}

// Tells when the X server's screen is drawn on: a damage object on the root window
// over a connection of its own. The server reports the drawing as it happens, so the
// screen is read only after something was drawn, and the drawing's time is the
// report's, not that of the reading that found it. Reading the whole screen over and
// over would load the server and the processors that the timed program needs.
class TScreenDamage
{
public:
    bool open()
    {
        int screenNumber = 0;
        m_connection = xcb_connect(g_display.toLocal8Bit().constData(), &screenNumber);
        if (xcb_connection_has_error(m_connection))
            return false;
        const xcb_query_extension_reply_t *extension =
            xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (!extension || !extension->present)
            return false;
        m_firstEvent = extension->first_event;
        free(xcb_damage_query_version_reply(m_connection,
                                            xcb_damage_query_version(m_connection, 1, 1), nullptr));
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        m_damage = xcb_generate_id(m_connection);
        xcb_damage_create(m_connection, m_damage, screens.data->root,
                          XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(m_connection);
        return true;
    }
    ~TScreenDamage()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }
    // Waits up to timeoutMs for drawing; true when some was reported since the last
    // call, its time (on clock) in at: the last report's.
    bool wait(const QElapsedTimer &clock, int timeoutMs, qint64 *at)
    {
        bool drawn = drain(clock, at);
        if (!drawn) {
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            if (::poll(&fd, 1, timeoutMs) > 0)
                drawn = drain(clock, at);
        }
        return drawn;
    }

private:
    bool drain(const QElapsedTimer &clock, qint64 *at)
    {
        bool drawn = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == m_firstEvent + XCB_DAMAGE_NOTIFY) {
                drawn = true;
                *at = clock.elapsed();
            }
            free(event);
        }
        if (drawn) {
            // Emptied, the region reports the next drawing again.
            xcb_damage_subtract(m_connection, m_damage, XCB_NONE, XCB_NONE);
            xcb_flush(m_connection);
        }
        return drawn;
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_damage_damage_t m_damage = 0;
    uint8_t m_firstEvent = 0;
};

struct Start
{
    double ms = -1;      // to the painted window, -1 when nothing was painted in time
    ProcessorTime cpu;   // used by then
    int frames = 0;      // changes of the picture up to then
    int lateFrames = 0;  // of them, after the largest change
    double firstMs = -1; // to the first change of the picture: the first sign of the start
};

// Starts the program and times it to its painted window; ends the program afterwards.
Start timeStart(const QString &program, const QStringList &arguments,
                const QProcessEnvironment &env)
{
    const QImage empty = frame();
    TScreenDamage damage;
    if (!damage.open())
        return {};
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    QImage last = empty;
    qint64 lastChange = -1;
    ProcessorTime used;
    int frames = 0;
    int largest = 0;
    int lateFrames = 0;
    qint64 firstChange = -1;
    while (clock.elapsed() < kTimeoutMs) {
        qint64 drawnAt = -1;
        if (damage.wait(clock, 50, &drawnAt)) {
            // What was drawn up to the report: a change of the picture when it covers
            // more than a caret.
            const QImage now = frame();
            if (const int changed = differingPixels(now, last); changed > kChangedPixels) {
                used = processorTime(process.processId());
                ++frames;
                if (changed >= largest) {
                    largest = changed;
                    lateFrames = 0;
                } else {
                    ++lateFrames;
                }
                last = now;
                lastChange = drawnAt;
                if (firstChange < 0)
                    firstChange = drawnAt;
            }
        } else if (lastChange >= 0 && clock.elapsed() - lastChange >= kStillMs &&
                   differingPixels(last, empty) > kScreenWidth * kScreenHeight / 8) {
            break;
        }
    }
    process.terminate();
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    // Back to the empty screen before the next start.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 5000 && differingPixels(frame(), empty) > kChangedPixels)
        QThread::msleep(20);
    if (lastChange < 0 || clock.elapsed() >= kTimeoutMs)
        return {};
    return {double(lastChange), used, frames, lateFrames, double(firstChange)};
}

QProcessEnvironment freshDesktop(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), g_display);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("HOME"), home);
    for (const char *sub : {"data", "config", "cache"})
        QDir(home).mkpath(QLatin1String(sub));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=/nonexistent/velmora-bench-bus"));
    return env;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_FirstStartBesideGeany(benchmark::State &state)
{
    const QString built = QStringLiteral(VELMORA_BINARY_DIR "/bin/velmora");
    const QString geany = QStandardPaths::findExecutable(QStringLiteral("geany"));
    if (!QFileInfo::exists(built) || geany.isEmpty()) {
        state.SkipWithError("velmora not built or geany not installed (install-deps bench)");
        return;
    }
    std::vector<Start> velmora;
    std::vector<Start> other;
    int run = 0;
    for (auto _ : state) {
        // A portable copy in a folder of its own: its settings start there afresh.
        QTemporaryDir folder;
        QTemporaryDir home;
        const QString exe = QDir(folder.path()).filePath(QStringLiteral("velmora"));
        if (::link(QFile::encodeName(built).constData(), QFile::encodeName(exe).constData()))
            QFile::copy(built, exe);
        const QProcessEnvironment env = freshDesktop(home.path());
        const auto startVelmora = [&] { return timeStart(exe, {}, env); };
        const auto startGeany = [&] {
            return timeStart(geany,
                             {QStringLiteral("-i"), QStringLiteral("-c"),
                              home.path() + QStringLiteral("/geany")},
                             env);
        };
        // In turn, the first of each pair changing, so neither always meets a
        // warmer machine.
        Start v;
        Start g;
        if (run++ % 2 == 0) {
            v = startVelmora();
            g = startGeany();
        } else {
            g = startGeany();
            v = startVelmora();
        }
        if (v.ms < 0 || g.ms < 0) {
            state.SkipWithError("a window was not painted in time");
            return;
        }
        velmora.push_back(v);
        other.push_back(g);
        state.SetIterationTime(v.ms / 1000.0);
    }
    const auto medianOf = [](const std::vector<Start> &starts, auto field) {
        std::vector<double> values;
        for (const Start &s : starts)
            values.push_back(field(s));
        return median(values);
    };
    const auto wall = [](const Start &s) { return s.ms; };
    const auto mainCpu = [](const Start &s) { return s.cpu.main; };
    const auto allCpu = [](const Start &s) { return s.cpu.all; };
    const double mv = medianOf(velmora, wall);
    const double mg = medianOf(other, wall);
    state.counters["velmora_ms"] = mv;
    state.counters["geany_ms"] = mg;
    state.counters["ratio"] = mg > 0 ? mv / mg : 0;
    const auto lateFrames = [](const std::vector<Start> &starts) {
        int late = 0;
        for (const Start &s : starts)
            late += s.lateFrames;
        return late;
    };
    state.counters["velmora_late_frames"] = lateFrames(velmora);
    state.counters["geany_late_frames"] = lateFrames(other);
    state.counters["velmora_main_cpu_ms"] = medianOf(velmora, mainCpu);
    state.counters["geany_main_cpu_ms"] = medianOf(other, mainCpu);
    const auto first = [](const Start &s) { return s.firstMs; };
    state.counters["velmora_first_frame_ms"] = medianOf(velmora, first);
    state.counters["geany_first_frame_ms"] = medianOf(other, first);
    state.counters["velmora_cpu_ms"] = medianOf(velmora, allCpu);
    state.counters["geany_cpu_ms"] = medianOf(other, allCpu);
    for (const auto &[name, starts] : {std::pair{"velmora", &velmora}, {"geany", &other}}) {
        std::fprintf(stderr,
                     "%s ms (main thread / all threads' processor ms, frames / late ones, "
                     "first frame ms):",
                     name);
        for (const Start &s : *starts)
            std::fprintf(stderr, " %.0f (%.0f/%.0f, %d/%d, %.0f)", s.ms, s.cpu.main, s.cpu.all,
                         s.frames, s.lateFrames, s.firstMs);
        std::fprintf(stderr, "\n");
    }
}
BENCHMARK(BM_FirstStartBesideGeany)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);

// An X server of the laptop screen's size with a window manager on it; ends with
// the benchmark.
class XSession
{
public:
    bool start()
    {
        for (int n = 150; n < 250; ++n)
            if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
                !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n))) {
                g_display = QStringLiteral(":%1").arg(n);
                break;
            }
        m_server.start(QStringLiteral("Xvfb"),
                       {g_display, QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        const QString socket =
            QStringLiteral("/tmp/.X11-unix/X%1").arg(g_display.mid(1));
        for (int i = 0; i < 200 && !QFileInfo::exists(socket); ++i)
            QThread::msleep(25);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), g_display);
        m_wm.setProcessEnvironment(env);
        m_wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        for (int i = 0; i < 200; ++i) {
            QProcess check;
            check.setProcessEnvironment(env);
            check.start(QStringLiteral("xprop"),
                        {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            check.waitForFinished(5000);
            if (check.readAllStandardOutput().contains("window id"))
                return true;
            QThread::msleep(25);
        }
        return false;
    }
    ~XSession()
    {
        for (QProcess *p : {&m_wm, &m_server}) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
        }
    }

private:
    QProcess m_server;
    QProcess m_wm;
};

} // namespace

int main(int argc, char **argv)
{
    XSession session;
    if (!session.start()) {
        std::fprintf(stderr, "bench-startup: no X server with a window manager\n");
        return 1;
    }
    qputenv("DISPLAY", g_display.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    return RunBenchmarks(argc, argv, TBenchApplication::Gui);
}
