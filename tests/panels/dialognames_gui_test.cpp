// Every dialog the menus open, walked as a screen reader walks it: each control
// that takes the focus must have a name of its own (its text, its accessible
// name, or a label that names it as its buddy). Page containers and tab bars
// are named by their pages and tabs.
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"

#include "tests/app/scriptedprompts.h"
#include "tests/support/everypart.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Dialogs of the toolkit itself name their own fields.
bool toolkitDialog(const QWidget *window)
{
    return qobject_cast<const QFileDialog *>(window) ||
           qobject_cast<const QColorDialog *>(window) ||
           qobject_cast<const QFontDialog *>(window) ||
           qobject_cast<const QPrintDialog *>(window) ||
           qobject_cast<const QMessageBox *>(window) ||
           qobject_cast<const QProgressDialog *>(window);
}

// Shown in the dialog, or on a page of it that is not in front.
bool reachable(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *w = widget; w && w != window; w = w->parentWidget()) {
        const bool page = qobject_cast<const QStackedWidget *>(w->parentWidget());
        if (w->isHidden() && !page)
            return false;
    }
    return true;
}

// The parts of a compound control are named through the control.
bool partOfAControl(const QWidget *widget)
{
    for (const QWidget *p = widget->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p))
            return true;
    return false;
}

bool labelled(QAccessibleInterface *field)
{
    const auto relations = field->relations(QAccessible::Label);
    for (const auto &relation : relations) {
        auto *label = qobject_cast<QLabel *>(relation.first ? relation.first->object() : nullptr);
        if (label && !label->text().trimmed().isEmpty())
            return true;
    }
    return false;
}

// What a screen reader would say the control is, or empty.
QString nameOf(QWidget *widget)
{
    if (!widget->accessibleName().trimmed().isEmpty())
        return widget->accessibleName();
    QAccessibleInterface *field = QAccessible::queryAccessibleInterface(widget);
    if (!field)
        return {};
    if (labelled(field))
        return QStringLiteral("(labelled)");
    // A button says its text; a field's "name" from its value or from the group
    // around it does not tell one field from another.
    if (qobject_cast<QAbstractButton *>(widget))
        return field->text(QAccessible::Name).trimmed();
    return {};
}

class DialogNames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        // Links and help pages open nowhere.
        for (const char *scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &swallow, "deleteLater");
        form = std::make_unique<TMainForm>(programDir.path());
        testsupport::RegisterEveryPart(*form);
        form->Create({});
        form->Settings().setValue(Settings::up_xdebug_listenport_Position, 0);
        form->show();
    }
    void TearDown() override
    {
        for (const char *scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        if (form) {
            prompts.saveChanges.always(IDocumentPrompts::Answer::No);
            form.reset();
        }
        TMainChildForm::SetPrompts(nullptr);
    }

    // Lists each unnamed control of every window in view but the main one, then
    // closes the window.
    void examineAndClose(const QString &command)
    {
        // Held guarded: closing a window may run an event loop (a question before it
        // closes), in which this runs again and closes and deletes windows of the list.
        QList<QPointer<QWidget>> windows;
        for (QWidget *window : QApplication::topLevelWidgets())
            windows << window;
        for (const QPointer<QWidget> &window : windows) {
            if (!window)
                continue;
            if (window == form.get() || !window->isVisible() || window->windowType() == Qt::Popup ||
                window->windowType() == Qt::ToolTip || qobject_cast<QMenu *>(window))
                continue;
            if (!toolkitDialog(window) && !examined.contains(window)) {
                examined.insert(window);
                ++dialogs;
                for (QWidget *w : window->findChildren<QWidget *>()) {
                    if (w->focusPolicy() == Qt::NoFocus || !w->isEnabled() ||
                        !reachable(w, window) || partOfAControl(w) || w->focusProxy() ||
                        qobject_cast<QLabel *>(w) || qobject_cast<QScrollArea *>(w) ||
                        qobject_cast<QTabBar *>(w))
                        continue;
                    if (!nameOf(w).isEmpty())
                        continue;
                    // Each dialog's field once, with the first command that showed it.
                    const QString field =
                        QStringLiteral("\"%1\" (%2): %3 %4")
                            .arg(window->windowTitle(), window->objectName(),
                                 QLatin1String(w->metaObject()->className()), w->objectName());
                    if (!listed.contains(field)) {
                        listed.insert(field);
                        unnamed << command + QStringLiteral(" > ") + field;
                    }
                }
            }
            if (auto *dialog = qobject_cast<QDialog *>(window))
                dialog->reject();
            else
                window->close();
        }
    }

    QTemporaryDir programDir;
    ScriptedPrompts prompts;
    QObject swallow;
    std::unique_ptr<TMainForm> form;
    QSet<QWidget *> examined;
    QStringList unnamed;
    QSet<QString> listed;
    int dialogs = 0;
};

void collect(QMenu *menu, QList<QAction *> &items)
{
    for (QAction *action : menu->actions()) {
        if (action->menu())
            collect(action->menu(), items);
        else if (!action->isSeparator() && action->text().endsWith(QLatin1String("...")))
            items << action;
    }
}

} // namespace

TEST_F(DialogNames, EveryControlOfEveryDialogHasAName)
{
    // A document is open, so the commands that work on one are on.
    TMainChildForm *document = form->Documents->NewExecute();
    ASSERT_NE(document, nullptr);

    QList<QAction *> items;
    for (QAction *top : form->menuBar()->actions())
        if (top->menu())
            collect(top->menu(), items);
    ASSERT_GT(items.size(), 20);

    QString current;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] { examineAndClose(current); });
    watch.start();
    for (const QPointer<QAction> &item : items) {
        if (!form->ActiveDocument())
            form->Documents->NewExecute();
        // The settings folder and the configuration file open in the desktop's file manager,
        // not in a dialog.
        if (!item || !item->isEnabled() || item->objectName() == QLatin1String("btn_datafolder") ||
            item->objectName() == QLatin1String("btnConfigurationFile"))
            continue;
        current = item->objectName().isEmpty() ? item->text() : item->objectName();
        item->trigger();
        // A window shown without waiting for it is looked at before the next item.
        testsupport::waitFor(
            [&] {
                examineAndClose(current);
                for (QWidget *window : QApplication::topLevelWidgets())
                    if (window != form.get() && window->isVisible() &&
                        window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip &&
                        !qobject_cast<QMenu *>(window))
                        return false;
                return true;
            },
            2000);
    }
    watch.stop();
    EXPECT_GT(dialogs, 20);
    EXPECT_EQ(unnamed.join(QLatin1Char('\n')).toStdString(), "");
}
