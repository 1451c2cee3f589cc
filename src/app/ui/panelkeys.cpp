/*
 * Watches the key events of the whole application and handles a panel's key in two steps. The
 * ShortcutOverride event looks up the command with PanelCommand and claims the key; the KeyPress
 * that follows runs the command remembered in m_taken.
 */
#include "app/ui/panelkeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QShortcutEvent>
#include <QWidget>

TPanelKeys::TPanelKeys(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    setObjectName(QStringLiteral("PanelKeys"));
    qApp->installEventFilter(this);
}

QAction *TPanelKeys::PanelCommand(QWidget *focus, const QKeySequence &key)
{
    // Up to the main window, through a floating panel.
    for (QWidget *w = focus; w && w->parentWidget(); w = w->parentWidget())
        for (QAction *action : w->actions()) {
            // A WidgetShortcut counts on the focused widget alone, a WidgetWithChildrenShortcut on
            // its ancestors too. Window and application shortcuts are passed over.
            const Qt::ShortcutContext context = action->shortcutContext();
            const bool local = context == Qt::WidgetWithChildrenShortcut ||
                               (context == Qt::WidgetShortcut && w == focus);
            if (local && action->isEnabled() && action->shortcuts().contains(key))
                return action;
        }
    return nullptr;
}

bool TPanelKeys::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    auto *focus = qobject_cast<QWidget *>(watched);
    // An ignored key event travels on to the parent widgets; handling it at the focused one alone
    // avoids a second look.
    if (!focus || focus != QApplication::focusWidget())
        return false;
    QWidget *top = focus;
    // window() would stop at a floating panel, while the parent chain leads on to its owner.
    while (top->parentWidget())
        top = top->parentWidget();
    if (top != m_window)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QKeySequence pressed(key->keyCombination());
    if (type == QEvent::ShortcutOverride) {
        // Asked before the window's commands: the panel takes the key.
        m_taken = PanelCommand(focus, pressed);
        if (!m_taken)
            return false;
        event->accept();
        return true;
    }
    QAction *command = m_taken;
    // Cleared before the command runs, so a command that opens a dialog leaves nothing behind for
    // the keys pressed there.
    m_taken = nullptr;
    if (!command || !command->shortcuts().contains(pressed))
        return false;
    // As the toolkit runs a command of a key.
    QShortcutEvent shortcut(pressed, 0, false);
    // The false marks the event as unambiguous; QAction does not trigger on an ambiguous one.
    QCoreApplication::sendEvent(command, &shortcut);
    return true;
}
