/*
 * Watches the whole application for menus being shown and the window's menu bar for changes to its
 * actions, and rewrites the captions so that items carry access keys. A popup menu is handled at
 * once, inside its Show event. The bar is handled later through a zero timer, which merges a burst
 * of changes into one pass. The captions last written to the bar are remembered, so the changes a
 * pass itself causes do not start an endless round.
 */
#include "app/ui/menuaccesskeys.h"

#include "app/accesskeys.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {
// The letters and digits that Alt opens with no other key held, as the window's
// commands have them.
QList<QChar> altLetters(const QMainWindow *window)
{
    QList<QChar> letters;
    for (const QAction *action : window->findChildren<QAction *>())
        for (const QKeySequence &key : action->shortcuts()) {
            // Sequences of several keys and combinations such as Ctrl+Alt+F are passed over: Alt+F
            // counts and yields 'f', Alt+F4 does not, being neither letter nor digit.
            if (key.count() != 1 || key[0].keyboardModifiers() != Qt::AltModifier)
                continue;
            const int code = key[0].key();
            if ((code >= Qt::Key_A && code <= Qt::Key_Z) || (code >= Qt::Key_0 && code <= Qt::Key_9))
                letters << QChar(code).toLower();
        }
    return letters;
}
} // namespace

TMenuAccessKeys::TMenuAccessKeys(QMainWindow *window)
    : QObject(window)
    , m_window(window)
{
    setObjectName(QStringLiteral("MenuAccessKeys"));
    m_bar = window->menuBar();
    // The filter on the application sees menus created later as well, so no menu has to be
    // registered here.
    qApp->installEventFilter(this);
    m_bar->installEventFilter(this);
    scheduleMenuBar();
}

void TMenuAccessKeys::Apply(QWidget *menuOrBar)
{
    QList<QAction *> items;
    QStringList captions;
    for (QAction *action : menuOrBar->actions()) {
        // Separators, hidden items and items without text get no key and use none up.
        if (action->isSeparator() || !action->isVisible() || action->text().isEmpty())
            continue;
        items << action;
        captions << action->text();
    }
    // Only the bar has to avoid the window's Alt shortcuts and is compared with its remembered
    // captions; popup menus are worked out anew each time.
    const bool bar = qobject_cast<QMenuBar *>(menuOrBar) != nullptr;
    // The bar changes whenever a menu is enabled or disabled; its captions seldom.
    if (bar && captions == m_barCaptions)
        return;
    const QStringList keyed = TAccessKeys::Assign(captions, bar ? altLetters(m_window) : QList<QChar>());
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i]->text() != keyed[i])
            items[i]->setText(keyed[i]);
    // The keyed captions are stored, not the ones read above. Each setText makes the bar report
    // ActionChanged, and the pass that follows finds equal captions and stops.
    if (bar)
        m_barCaptions = keyed;
}

bool TMenuAccessKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        // Shown after its owner filled it (aboutToShow comes first).
        if (auto *menu = qobject_cast<QMenu *>(watched))
            Apply(menu);
        break;
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
    case QEvent::ActionRemoved:
        if (watched == m_bar.data())
            scheduleMenuBar();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TMenuAccessKeys::scheduleMenuBar()
{
    if (m_barPending)
        return;
    m_barPending = true;
    QTimer::singleShot(0, this, [this] {
        m_barPending = false;
        // The bar may have gone between the scheduling and this call; the pointer is then null and
        // nothing is done.
        if (auto *bar = qobject_cast<QMenuBar *>(m_bar.data()))
            Apply(bar);
    });
}
