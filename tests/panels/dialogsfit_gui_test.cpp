// Every dialog the menus open fits a laptop screen: on a 1366x768 screen under a
// window manager its frame lies within the screen's work area, every button of it
// is in sight, and no toolbar of it hides commands behind its "more" button. The
// dialogs are the menu tree's items that open one (their captions end in "..."),
// whatever parts add them.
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
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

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

// What does not fit of a window that the window manager has placed.
QStringList misfits(QWidget *window)
{
    QStringList found;
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (!area.contains(frame))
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

} // namespace

TEST(DialogsFit, EveryDialogOfTheMenusFitsALaptopScreen)
{
    if (!testsupport::InWindowManagerSession(QSize(1366, 768)))
        return;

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

    // Each window once the window manager has framed and placed it: its frame has
    // stayed put for a few looks.
    QString current;
    QStringList problems;
    QSet<QString> seen;
    int looked = 0;
    QHash<QWidget *, std::pair<QRect, int>> settling;
    const auto examineAndClose = [&] {
        QList<QPointer<QWidget>> windows;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (isDialogWindow(window, form.get()))
                windows << window;
        for (const QPointer<QWidget> &window : windows) {
            if (!window || !window->windowHandle() || !window->windowHandle()->isExposed())
                continue;
            auto &[frame, looks] = settling[window];
            looks = window->frameGeometry() == frame ? looks + 1 : 0;
            frame = window->frameGeometry();
            if (looks < 4)
                continue;
            settling.remove(window);
            ++looked;
            const QString name = QStringLiteral("%1 > \"%2\" (%3)")
                                     .arg(current, window->windowTitle(), window->objectName());
            for (const QString &misfit : misfits(window))
                if (!seen.contains(name + misfit)) {
                    seen.insert(name + misfit);
                    problems << name + QStringLiteral(": ") + misfit;
                }
            if (auto *dialog = qobject_cast<QDialog *>(window.data()))
                dialog->reject();
            else
                window->close();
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
    EXPECT_EQ(problems.join(QLatin1Char('\n')).toStdString(), "");

    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    form.reset();
    TMainChildForm::SetPrompts(nullptr);
    for (const char *scheme : {"http", "https", "file", "mailto"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}
