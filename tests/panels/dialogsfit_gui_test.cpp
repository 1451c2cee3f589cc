// Every dialog the menus open fits a laptop screen and a desktop scaled twice over:
// under a window manager its frame lies within the screen's work area, every button
// of it is in sight, no toolbar of it hides commands behind its "more" button, and
// Escape closes it. The dialogs are the menu tree's items that open one (their
// captions end in "..."), whatever parts add them.
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"

#include "tests/app/scriptedprompts.h"
#include "tests/support/everypart.h"
#include "tests/support/windowmanagersession.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

bool isDialogWindow(const QWidget *window, const QWidget *main)
{
    return window != main && window->isVisible() && window->windowType() != Qt::Popup &&
           window->windowType() != Qt::ToolTip && !qobject_cast<const QMenu *>(window);
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Inside a scrolling area of the window: in sight once scrolled to.
bool scrolled(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *w = widget->parentWidget(); w && w != window; w = w->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(w))
            return true;
    return false;
}

// The window's frame as the window manager has put it on, in the desktop's units; an
// empty one until it has. Qt's own guess of a frame may be made before the window
// manager's frame is there, and kept.
QRect placedFrame(const QWidget *window)
{
    const testsupport::ProcessResult r = testsupport::run(
        QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                  QStringLiteral("_NET_FRAME_EXTENTS")});
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom", in device pixels.
    const QStringList sides = QString::fromLatin1(r.out)
                                  .section(QLatin1Char('='), 1)
                                  .split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (r.exitCode != 0 || sides.size() != 4)
        return {};
    const qreal ratio = window->devicePixelRatioF();
    const auto side = [&](int i) { return int(std::lround(sides[i].trimmed().toInt() / ratio)); };
    return window->geometry().adjusted(-side(0), -side(2), side(1), side(3));
}

// What does not fit of a window that the window manager has placed.
QStringList misfits(QWidget *window, const QRect &frame)
{
    QStringList found;
    // Measured in a scaled desktop's units, a frame that meets the screen's edge may
    // round one unit past it.
    const int rounding = int(std::ceil(window->devicePixelRatioF())) - 1;
    const QRect area = window->screen()->availableGeometry();
    if (!area.adjusted(-rounding, -rounding, rounding, rounding).contains(frame))
        found << QStringLiteral("frame %1 outside the work area %2")
                     .arg(rectText(frame), rectText(area));
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->isVisible() || qobject_cast<QToolButton *>(button) ||
            scrolled(button, window))
            continue;
        const QRect shown(button->mapToGlobal(QPoint(0, 0)), button->size());
        // Inside the window (not cut off by it) and on the screen.
        const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
        if (!area.contains(shown) || !inside.contains(shown))
            found << QStringLiteral("button \"%1\" out of sight (%2)")
                         .arg(button->text(), rectText(shown));
    }
    for (QToolBar *toolbar : window->findChildren<QToolBar *>()) {
        const auto *more = toolbar->findChild<QToolButton *>(
            QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly);
        if (toolbar->isVisible() && more && more->isVisible())
            found << QStringLiteral("toolbar %1 hides commands").arg(toolbar->objectName());
    }
    return found;
}

void collect(QMenu *menu, QList<QPointer<QAction>> &items)
{
    // The states a menu sets as it opens.
    emit menu->aboutToShow();
    for (QAction *action : menu->actions()) {
        if (action->menu())
            collect(action->menu(), items);
        else if (!action->isSeparator() && action->text().endsWith(QLatin1String("...")))
            items << action;
    }
}

// Opens each dialog the menus open and looks at it once the window manager has placed
// it; problems gets the misfits, one line each.
void misfitsOfEveryDialog(QStringList &problems)
{
    QTemporaryDir programDir;
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    QObject swallow;
    // Links and help pages open nowhere.
    for (const char *scheme : {"http", "https", "file", "mailto"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &swallow, "deleteLater");
    auto form = std::make_unique<TMainForm>(programDir.path());
    testsupport::RegisterEveryPart(*form);
    form->Create({});
    form->Settings().setValue(Settings::up_xdebug_listenport_Position, 0);
    form->show();
    ASSERT_TRUE(testsupport::waitFor([&] { return form->windowHandle()->isExposed(); }));
    // A document is open, so the commands that work on one are on.
    ASSERT_NE(form->Documents->NewExecute(), nullptr);

    QList<QPointer<QAction>> items;
    for (QAction *top : form->menuBar()->actions())
        if (top->menu())
            collect(top->menu(), items);
    ASSERT_GT(items.size(), 40);

    // Each window once the window manager has framed and placed it: it has stayed put
    // for a few looks.
    QString current;
    QSet<QString> seen;
    int looked = 0;
    QHash<QWidget *, std::pair<QRect, int>> settling;
    // The windows sent Escape, with the looks since; one still there after many did
    // not close.
    QList<std::pair<QPointer<QWidget>, int>> escaped;
    const auto examineAndClose = [&] {
        QList<QPointer<QWidget>> windows;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (isDialogWindow(window, form.get()))
                windows << window;
        escaped.removeIf([](const auto &e) { return !e.first || !e.first->isVisible(); });
        for (const QPointer<QWidget> &window : windows) {
            if (!window || !window->windowHandle() || !window->windowHandle()->isExposed())
                continue;
            const auto sent = std::find_if(escaped.begin(), escaped.end(),
                                           [&](const auto &e) { return e.first == window; });
            if (sent != escaped.end()) {
                if (++sent->second < 100)
                    continue;
                problems << QStringLiteral("%1 > \"%2\" (%3): Escape leaves it open")
                                .arg(current, window->windowTitle(), window->objectName());
                escaped.erase(sent);
                if (auto *dialog = qobject_cast<QDialog *>(window.data()))
                    dialog->reject();
                else
                    window->close();
                continue;
            }
            auto &[place, looks] = settling[window];
            looks = window->geometry() == place ? looks + 1 : 0;
            place = window->geometry();
            if (looks < 4)
                continue;
            const QRect frame = placedFrame(window);
            if (frame.isEmpty())
                continue;
            settling.remove(window);
            ++looked;
            const QString name = QStringLiteral("%1 > \"%2\" (%3)")
                                     .arg(current, window->windowTitle(), window->objectName());
            for (const QString &misfit : misfits(window, frame))
                if (!seen.contains(name + misfit)) {
                    seen.insert(name + misfit);
                    problems << name + QStringLiteral(": ") + misfit;
                }
            // Escape closes it, wherever its focus is.
            QWidget *focus = window->focusWidget() ? window->focusWidget() : window.data();
            QTest::keyClick(focus, Qt::Key_Escape);
            if (window && window->isVisible())
                escaped.append({window, 0});
        }
    };
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, examineAndClose);
    watch.start();
    for (const QPointer<QAction> &item : items) {
        if (!form->ActiveDocument())
            form->Documents->NewExecute();
        // The settings folder and the configuration file open in the desktop's file
        // manager, not in a dialog.
        if (!item || !item->isEnabled() || item->objectName() == QLatin1String("btn_datafolder") ||
            item->objectName() == QLatin1String("btnConfigurationFile"))
            continue;
        current = item->objectName().isEmpty() ? item->text() : item->objectName();
        item->trigger();
        // A window shown without waiting for it is looked at before the next item.
        testsupport::waitFor(
            [&] {
                for (QWidget *window : QApplication::topLevelWidgets())
                    if (isDialogWindow(window, form.get()))
                        return false;
                return true;
            },
            5000);
    }
    watch.stop();
    EXPECT_GT(looked, 40);

    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    form.reset();
    TMainChildForm::SetPrompts(nullptr);
    for (const char *scheme : {"http", "https", "file", "mailto"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

} // namespace

TEST(DialogsFit, EveryDialogOfTheMenusFitsALaptopScreen)
{
    if (!testsupport::InWindowManagerSession(QSize(1366, 768)))
        return; // the child ran the test; its result is this one's
    QStringList problems;
    ASSERT_NO_FATAL_FAILURE(misfitsOfEveryDialog(problems));
    EXPECT_EQ(problems.join(QLatin1Char('\n')).toStdString(), "");
}

// A desktop scaled twice over leaves 960x540 of a 1920x1080 screen: a dialog taller than
// that scrolls its page and keeps its buttons in sight.
TEST(DialogsFit, EveryDialogOfTheMenusFitsAScreenScaledTwice)
{
    if (!testsupport::InWindowManagerSession(QSize(1920, 1080), 2))
        return; // the child ran the test; its result is this one's
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(960, 540));
    QStringList problems;
    ASSERT_NO_FATAL_FAILURE(misfitsOfEveryDialog(problems));
    EXPECT_EQ(problems.join(QLatin1Char('\n')).toStdString(), "");
}
