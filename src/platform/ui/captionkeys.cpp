#include "platform/ui/captionkeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QWidget>

namespace {

constexpr char kFilterName[] = "captionKeyFilter";
constexpr char kOwnKeys[] = "velmoraOwnCaptionKeys";
bool g_asking = false;

// Whether the control wants the key for itself, as a box wants Delete: asked as the
// shortcut map asks it.
bool wantsKey(QWidget *control, const QKeyEvent *key)
{
    QKeyEvent probe(QEvent::ShortcutOverride, key->key(), key->modifiers(), key->text(),
                    key->isAutoRepeat(), ushort(key->count()));
    probe.setAccepted(false);
    g_asking = true;
    QCoreApplication::sendEvent(control, &probe);
    g_asking = false;
    return probe.isAccepted();
}

// One for the application: the key goes to whichever control has the focus, and
// the application sees it before any of them and before the shortcuts.
class TCaptionKeyFilter : public QObject
{
public:
    TCaptionKeyFilter()
        : QObject(qApp)
    {
        setObjectName(QLatin1String(kFilterName));
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The shortcut map is told the key is taken (ShortcutOverride), and the
        // press works the control before the focused box could type the letter.
        const QEvent::Type type = event->type();
        if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || g_asking)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        // A panel docked in the main window is part of it: only a floating one
        // is a window of its own.
        QWidget *window = widget->window();
        if (!window->property(kOwnKeys).toBool())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == 0 || key->key() == Qt::Key_unknown)
            return false;
        const QList<QWidget *> targets = CaptionKeys::Targets(
            window, QKeySequence(QKeyCombination(modifiers, Qt::Key(key->key()))));
        if (targets.isEmpty())
            return false;
        // A key given to a button (not its caption's Alt key) is left to a control
        // that edits with it.
        QWidget *focus = QApplication::focusWidget();
        if (modifiers != Qt::AltModifier && focus && focus->window() == window &&
            wantsKey(focus, key))
            return false;
        event->accept();
        if (type == QEvent::ShortcutOverride)
            return true;
        if (targets.size() > 1) {
            const qsizetype at = targets.indexOf(QApplication::focusWidget());
            targets.at((at + 1) % targets.size())->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        targets.first()->setFocus(Qt::ShortcutFocusReason);
        if (auto *button = qobject_cast<QAbstractButton *>(targets.first()))
            button->animateClick();
        return true;
    }
};

} // namespace

namespace CaptionKeys {

void TakeOwnKeys(QWidget *window)
{
    window->setProperty(kOwnKeys, true);
    if (!qApp->findChild<QObject *>(QLatin1String(kFilterName), Qt::FindDirectChildrenOnly))
        new TCaptionKeyFilter;
}

QList<QWidget *> Targets(const QWidget *window, const QKeySequence &key)
{
    QList<QWidget *> found;
    const auto take = [&](QWidget *control, bool hasKey) {
        // A control of a window shown by this one is that window's.
        if (hasKey && control->window() == window && control->isVisible() &&
            control->isEnabled() && !found.contains(control))
            found << control;
    };
    // A button's key is its caption's, or one given to the button itself.
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        take(b, QKeySequence::mnemonic(b->text()) == key || b->shortcut() == key);
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->buddy() && label->isVisible())
            take(label->buddy(), QKeySequence::mnemonic(label->text()) == key);
    return found;
}

} // namespace CaptionKeys
