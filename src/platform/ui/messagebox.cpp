#include "platform/ui/messagebox.h"

#include "platform/ui/wrappedmessagebox.h"

#include <QApplication>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

namespace {

// The windows the user was last in, the latest first. While one box or wait window goes
// and the window manager has not yet given the focus back, the program has no active
// window for a moment; a box raised then belongs to the window the user was in, not to
// the main window.
QList<QPointer<QWidget>> &recentWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

bool mayOwn(const QWidget *w)
{
    if (!w || !w->isVisible() || w->isMinimized())
        return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

void noteActiveWindow(QWidget *, QWidget *now)
{
    QWidget *window = now ? now->window() : nullptr;
    if (!window)
        return;
    QList<QPointer<QWidget>> &windows = recentWindows();
    windows.removeIf([window](const QPointer<QWidget> &w) { return !w || w == window; });
    windows.prepend(window);
    while (windows.size() > 8)
        windows.removeLast();
}

void trackActiveWindows()
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        QObject::connect(app, &QApplication::focusChanged, app, &noteActiveWindow);
}
Q_COREAPP_STARTUP_FUNCTION(trackActiveWindows)

// A window of ours that stays on top of owner (the find window over the main window)
// would cover a box of owner's: the box goes above that window instead, the one the
// user was in last when there are several.
QWidget *aboveOnTopWindows(QWidget *owner)
{
    QWidget *above = nullptr;
    qsizetype aboveRank = 0;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == owner || !mayOwn(w) || !(w->windowFlags() & Qt::WindowStaysOnTopHint) ||
            !w->parentWidget() || w->parentWidget()->window() != owner)
            continue;
        qsizetype rank = recentWindows().indexOf(w);
        if (rank < 0)
            rank = recentWindows().size();
        if (!above || rank < aboveRank) {
            above = w;
            aboveRank = rank;
        }
    }
    return above ? above : owner;
}

} // namespace

namespace MessageBox {

QWidget *Owner(QWidget *fallback)
{
    if (QWidget *modal = QApplication::activeModalWidget(); mayOwn(modal))
        return modal;
    if (QWidget *active = QApplication::activeWindow(); mayOwn(active))
        return aboveOnTopWindows(active);
    for (const QPointer<QWidget> &w : std::as_const(recentWindows()))
        if (mayOwn(w))
            return aboveOnTopWindows(w);
    if (fallback)
        return aboveOnTopWindows(fallback->window());
    // Not active (the user is in another program): the main window, so the box
    // still comes with the program's windows and not alone on the desktop.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    return nullptr;
}

QString Title()
{
    return QApplication::applicationName();
}

QMessageBox::StandardButton Show(QMessageBox::Icon icon, const QString &text,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton, QWidget *fallback,
                                 const QString &title)
{
    QPointer<QMessageBox> box = new TWrappedMessageBox(icon, title.isEmpty() ? Title() : title,
                                                       text, buttons, Owner(fallback));
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    const int answer = box->exec();
    // The owner may have gone while the box was up (a window closed by other work).
    delete box.data();
    return static_cast<QMessageBox::StandardButton>(answer);
}

} // namespace MessageBox
