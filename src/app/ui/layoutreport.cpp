/*
 * Waits on a timer until a window's frame has come to rest, then writes its geometry and the
 * LayoutCheck findings as JSON, with a picture of the screen beside it. WriteWhenSettled returns
 * at once and needs a running event loop; the report is written once per call, from the timer's
 * handler. The timer belongs to the window, so a window destroyed early leaves no report.
 */
#include "app/ui/layoutreport.h"

#include "app/ui/layoutcheck.h"
#include "base/safefile.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace LayoutReport {
namespace {
// Position and size, not two corners: a reader adds x and width to get the right edge.
QJsonArray rect(const QRect &r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

void write(QMainWindow *window, const QString &path)
{
    QScreen *screen = window->screen();
    QJsonObject report;
    report[QStringLiteral("frame")] = rect(window->frameGeometry());
    report[QStringLiteral("geometry")] = rect(window->geometry());
    report[QStringLiteral("minimumSize")] =
        QJsonArray{window->minimumSizeHint().width(), window->minimumSizeHint().height()};
    report[QStringLiteral("maximized")] = window->isMaximized();
    // Without a screen the keys stay in the report, as [0, 0, 0, 0].
    report[QStringLiteral("screen")] = rect(screen ? screen->geometry() : QRect());
    report[QStringLiteral("workArea")] = rect(screen ? screen->availableGeometry() : QRect());
    report[QStringLiteral("overflowingToolbars")] =
        QJsonArray::fromStringList(LayoutCheck::OverflowingToolbars(window));
    report[QStringLiteral("elidedDockTabs")] =
        QJsonArray::fromStringList(LayoutCheck::ElidedDockTabs(window));
    report[QStringLiteral("objectNameCaptions")] =
        QJsonArray::fromStringList(LayoutCheck::ObjectNameCaptions(window));
    // Window id 0 stands for the whole screen, so the picture also shows the window frame and
    // whatever covers it.
    if (screen)
        screen->grabWindow(0).save(path + QStringLiteral(".png"), "PNG");
    TSafeFile::write(path, QJsonDocument(report).toJson());
}
} // namespace

QString RequestedPath()
{
    return qEnvironmentVariable("VELMORA_LAYOUT_REPORT");
}

void WriteWhenSettled(QMainWindow *window, const QString &path)
{
    // The window manager places, frames and maximises the window in its own time:
    // the report waits until the window is shown and its frame has stayed put for
    // a few looks.
    auto *poll = new QTimer(window);
    poll->setInterval(200);
    // Shared, because the state must outlive this function and change from one tick to the next.
    auto last = std::make_shared<std::pair<QRect, int>>(QRect(), 0);
    QObject::connect(poll, &QTimer::timeout, window, [window, path, poll, last] {
        const QWindow *handle = window->windowHandle();
        if (!handle || !handle->isExposed())
            return;
        const QRect frame = window->frameGeometry();
        // The first look at a new frame counts 0 and five equal ones must follow, so at 200 ms a
        // look the frame has held for about a second. A single move or resize starts the count
        // again.
        last->second = frame == last->first ? last->second + 1 : 0;
        last->first = frame;
        if (last->second < 5)
            return;
        // Deferred, since the timer is still emitting the signal being handled.
        poll->deleteLater();
        write(window, path);
    });
    poll->start();
}
} // namespace LayoutReport
