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
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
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
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
            return false;
        const QList<QWidget *> targets = CaptionKeys::Targets(
            window, QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key->key()))));
        if (targets.isEmpty())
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
    const auto take = [&](QWidget *control, const QString &caption) {
        // A control of a window shown by this one is that window's.
        if (control->window() == window && control->isVisible() && control->isEnabled() &&
            QKeySequence::mnemonic(caption) == key && !found.contains(control))
            found << control;
    };
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        take(b, b->text());
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->buddy() && label->isVisible())
            take(label->buddy(), label->text());
    return found;
}

} // namespace CaptionKeys
