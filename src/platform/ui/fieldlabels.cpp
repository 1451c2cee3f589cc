/*
 * Links caption labels to the input fields beside them, so that a field without text of its own
 * can be announced by name. LabelFields() walks the layouts under a widget and offers neighbouring
 * cells to a Pairing, which accepts a label followed by a field that has no name yet.
 * LabelEveryDialog() installs an event filter on the application that does this for each dialog
 * window when it is first shown. Links that exist beforehand are gathered first and are not
 * replaced by the layout walk.
 */
#include "platform/ui/fieldlabels.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QSet>

namespace {

// A field a caption can name: it takes the focus and has no text of its own.
bool isField(const QWidget *w)
{
    return w && w->focusPolicy() != Qt::NoFocus && !qobject_cast<const QLabel *>(w) &&
           !qobject_cast<const QAbstractButton *>(w);
}

// Returns the widget itself if it is a field, else the first field at any depth below it. A widget
// never shown yet also reports isHidden(), so the explicit show/hide attribute is what tells a
// deliberate hide apart. Only the child's own flags are tested, not those of the boxes around it.
QWidget *firstFieldIn(QWidget *w)
{
    if (!w || qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w))
        return nullptr;
    if (isField(w))
        return w;
    // Fields of a page not yet shown count; those hidden on purpose do not.
    for (QWidget *child : w->findChildren<QWidget *>())
        if (isField(child) &&
            !(child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            return child;
    return nullptr;
}

// The field a layout cell holds, or the first of a nested row; a label ends the
// search, as it captions what follows it.
QWidget *firstFieldIn(QLayoutItem *item)
{
    if (!item)
        return nullptr;
    if (QWidget *w = item->widget())
        return firstFieldIn(w);
    if (QLayout *nested = item->layout())
        for (int i = 0; i < nested->count(); ++i) {
            QLayoutItem *inner = nested->itemAt(i);
            // Ends the search of this nested row only; a caller going through an outer row moves
            // on to its next item.
            if (qobject_cast<QLabel *>(inner->widget()))
                return nullptr;
            if (QWidget *field = firstFieldIn(inner))
                return field;
        }
    return nullptr;
}

// A screen reader finds a buddy label only among the field's siblings; a field
// inside a box of its own takes the caption as its name instead.
void nameBy(QLabel *label, QWidget *field)
{
    label->setBuddy(field);
    if (field->parentWidget() == label->parentWidget())
        return;
    QString name = label->text();
    // Drops mnemonic marks: "&Name:" becomes "Name:", and "A && B" becomes "A & B", since only the
    // first of two ampersands is followed by another.
    name.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    name = name.trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    field->setAccessibleName(name.trimmed());
}

// State for one LabelFields() call. m_named holds every widget that already has a caption, so the
// first label to claim a field keeps it.
class Pairing
{
public:
    explicit Pairing(QWidget *root)
        : m_labels(root->findChildren<QLabel *>())
    {
        for (QLabel *label : m_labels)
            if (label->buddy())
                m_named.insert(label->buddy());
    }

    // Handles labels whose buddy is a plain box, which cannot take the focus: the link moves to
    // the first field inside. It has to run before pair(), or another label next to that field
    // could claim it first.
    void containers()
    {
        for (QLabel *label : m_labels) {
            QWidget *buddy = label->buddy();
            if (!buddy || isField(buddy) || qobject_cast<QAbstractButton *>(buddy))
                continue;
            if (QWidget *field = firstFieldIn(buddy); field && !m_named.contains(field)) {
                nameBy(label, field);
                m_named.insert(field);
            }
        }
    }

    void pair(QLayoutItem *captionItem, QLayoutItem *fieldItem)
    {
        // Either item may be null, as for an empty grid cell or a form row without a label;
        // nothing is paired then.
        auto *label = captionItem ? qobject_cast<QLabel *>(captionItem->widget()) : nullptr;
        if (!label || label->buddy() || label->text().trimmed().isEmpty())
            return;
        QWidget *field = firstFieldIn(fieldItem);
        if (!field || m_named.contains(field) || !field->accessibleName().isEmpty())
            return;
        nameBy(label, field);
        m_named.insert(field);
    }

private:
    QList<QLabel *> m_labels;
    QSet<QWidget *> m_named;
};

class DialogWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    // As a filter on the application it sees the events of all its objects, so the cheap type test
    // comes first. The property marks a dialog as done, so showing it again does not repeat the
    // walk. The event is passed on either way.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *dialog = qobject_cast<QDialog *>(watched);
            if (dialog && dialog->isWindow() && !dialog->property(kDone).toBool()) {
                dialog->setProperty(kDone, true);
                FieldLabels::LabelFields(dialog);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr const char *kDone = "velmoraFieldsLabelled";
};

} // namespace

namespace FieldLabels {

void LabelFields(QWidget *root)
{
    Pairing pairing(root);
    pairing.containers();
    QList<QLayout *> layouts = root->findChildren<QLayout *>();
    if (root->layout() && !layouts.contains(root->layout()))
        layouts.prepend(root->layout());
    // Nested layouts are visited in their own right too, so a row that starts with a label, which
    // firstFieldIn() gives up on, still gets its pairs here.
    for (QLayout *layout : layouts) {
        if (auto *form = qobject_cast<QFormLayout *>(layout)) {
            for (int row = 0; row < form->rowCount(); ++row)
                pairing.pair(form->itemAt(row, QFormLayout::LabelRole),
                             form->itemAt(row, QFormLayout::FieldRole));
        } else if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            // A label spanning columns 0 and 1 is returned for both: the first step pairs it with
            // itself and finds no field, the next one reaches the field in column 2.
            for (int row = 0; row < grid->rowCount(); ++row)
                for (int column = 0; column + 1 < grid->columnCount(); ++column)
                    pairing.pair(grid->itemAtPosition(row, column),
                                 grid->itemAtPosition(row, column + 1));
        } else {
            for (int i = 0; i + 1 < layout->count(); ++i)
                pairing.pair(layout->itemAt(i), layout->itemAt(i + 1));
        }
    }
}

void LabelEveryDialog(QObject *application)
{
    const QString name = QStringLiteral("FieldLabelsWatcher");
    // The watcher is found again by its name among the application's direct children, so a second
    // call adds no second filter. The application owns it.
    if (application->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *watcher = new DialogWatcher(application);
    watcher->setObjectName(name);
    application->installEventFilter(watcher);
}

} // namespace FieldLabels
