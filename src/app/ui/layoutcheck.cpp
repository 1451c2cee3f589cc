/*
 * Looks for three kinds of visible defect in a live main window and returns the names or captions
 * of the offenders, changing nothing. The toolbar and tab checks compare what Qt has actually laid
 * out and skip hidden bars, so they tell something only once the window is shown at its real size.
 * The caption check walks the menu tree and does not depend on layout.
 */
#include "app/ui/layoutcheck.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace LayoutCheck {

QStringList OverflowingToolbars(const QMainWindow *window)
{
    QStringList found;
    for (const QToolBar *toolbar : window->findChildren<QToolBar *>()) {
        if (!toolbar->isVisible())
            continue;
        // The toolbar's layout shows this button exactly when items are left out.
        const auto *more = toolbar->findChild<QToolButton *>(
            QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly);
        if (more && more->isVisible())
            found << toolbar->objectName();
    }
    return found;
}

QStringList ElidedDockTabs(const QMainWindow *window)
{
    QStringList found;
    // The window's own tab bars of tabbed docks (children of the window, not of a
    // panel).
    for (const QTabBar *bar : window->findChildren<QTabBar *>(Qt::FindDirectChildrenOnly)) {
        if (!bar->isVisible())
            continue;
        const int padding = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        for (int i = 0; i < bar->count(); ++i) {
            const QString text = bar->tabText(i);
            // A caption 80 pixels wide with a padding of 24 needs 104, so a tab of 100 is
            // reported.
            const int needed = bar->fontMetrics().horizontalAdvance(text) + padding;
            if (bar->tabRect(i).width() < needed)
                found << text;
        }
    }
    return found;
}

QStringList ObjectNameCaptions(const QMainWindow *window)
{
    // Component names: a known prefix glued to a capitalised word, no blank.
    static const QRegularExpression componentName(QStringLiteral(
        "^(Menu|Popup|btn|item|act|mi|SpTBX|tb|frm|dlg|chk|rb|edt|cb)[A-Z_0-9][A-Za-z0-9_]*$"));
    QStringList found;
    const auto check = [&](const QAction *action, const QString &where) {
        if (action->isSeparator())
            return;
        QString text = action->text();
        text.remove(QLatin1Char('&'));
        // The "&" is removed first so that a mnemonic cannot hide a match. "btnSave" and "Menu1"
        // are reported; "Button" and "Menu bar" pass, the first for its lower-case "t" after "Bu",
        // the second for its blank.
        if (text.trimmed().isEmpty() ||
            (!action->objectName().isEmpty() && text == action->objectName()) ||
            componentName.match(text).hasMatch())
            found << where + text;
    };
    QList<const QMenu *> pending;
    for (QAction *action : window->menuBar()->actions()) {
        check(action, QString());
        if (action->menu())
            pending << action->menu();
    }
    // Menus are taken level by level and a submenu is queued under its own title, so an item is
    // reported with its direct parent alone: "Recent > x", not "File > Recent > x". Menus are read
    // as they stand, without being opened, so items added on opening may be absent.
    while (!pending.isEmpty()) {
        const QMenu *menu = pending.takeFirst();
        QString title = menu->title();
        title.remove(QLatin1Char('&'));
        for (QAction *action : menu->actions()) {
            check(action, title + QStringLiteral(" > "));
            if (action->menu())
                pending << action->menu();
        }
    }
    return found;
}

} // namespace LayoutCheck
