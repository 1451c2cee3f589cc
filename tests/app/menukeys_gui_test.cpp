// The keys of the window the program builds, with every part: each menu bar title and
// each item of every menu has an underlined key of its own within its menu, no key of
// a command opens a menu as well, every key reaches its one command wherever that
// command works, and Ctrl+Q quits.
#include "app/accesskeys.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "app/ui/panelkeys.h"
#include "base/settingsstore.h"
#include "platform/ui/editorcontrol.h"

#include "tests/app/scriptedprompts.h"
#include "tests/support/everypart.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QShortcutEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MenuKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        form = std::make_unique<TMainForm>(programDir.path());
        testsupport::RegisterEveryPart(*form);
        form->Create({});
        form->Settings().setValue(Settings::up_xdebug_listenport_Position, 0);
        form->show();
        QApplication::setActiveWindow(form.get());
        // With a document every menu of the window is open to the user.
        const QString path = programDir.filePath(QStringLiteral("keys.php"));
        testsupport::writeFile(path, "<?php\necho 'keys';\n");
        form->OpenFile(path);
        ASSERT_TRUE(testsupport::waitFor([this] { return form->ActiveDocument() != nullptr; }));
    }
    void TearDown() override
    {
        if (form) {
            prompts.saveChanges.always(IDocumentPrompts::Answer::No);
            form.reset();
        }
        TMainChildForm::SetPrompts(nullptr);
    }

    QTemporaryDir programDir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
};

// The keys of the shown items of a menu or menu bar, and the captions without one.
struct MenuKeysSeen
{
    QMap<QChar, QStringList> captionsOfKey;
    QStringList withoutKey;
};

MenuKeysSeen keysOf(const QWidget *menu)
{
    MenuKeysSeen seen;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible() || action->text().isEmpty())
            continue;
        const QChar key = TAccessKeys::KeyOf(action->text());
        if (key.isNull())
            seen.withoutKey << action->text();
        else
            seen.captionsOfKey[key] << action->text();
    }
    return seen;
}

// Opens menu as the user does, then each of its submenus; path names it in failures.
void walkMenu(QMenu *menu, const QString &path, QSet<QMenu *> &walked, QStringList &faults)
{
    if (walked.contains(menu))
        return;
    walked.insert(menu);
    menu->popup(QPoint(10, 10));
    if (!testsupport::waitFor([menu] { return menu->isVisible(); }, 5000)) {
        faults << path + QStringLiteral(": did not open");
        return;
    }
    const MenuKeysSeen seen = keysOf(menu);
    for (auto it = seen.captionsOfKey.cbegin(); it != seen.captionsOfKey.cend(); ++it)
        if (it->size() > 1)
            faults << path + QStringLiteral(": \"%1\" on ").arg(it.key()) +
                          it->join(QStringLiteral(", "));
    // A key for every item that has a letter or digit no other item of the menu holds.
    QStringList couldHave;
    for (const QString &caption : seen.withoutKey)
        for (QChar c : caption)
            if (c.isLetterOrNumber() && !seen.captionsOfKey.contains(c.toLower())) {
                couldHave << caption;
                break;
            }
    if (!couldHave.isEmpty())
        faults << path + QStringLiteral(": no key on ") + couldHave.join(QStringLiteral(", "));
    QList<QPointer<QMenu>> submenus;
    for (QAction *action : menu->actions())
        if (action->menu() && action->isVisible())
            submenus << action->menu();
    menu->hide();
    for (const QPointer<QMenu> &sub : submenus)
        if (sub)
            walkMenu(sub, path + QStringLiteral(" > ") + sub->title().remove(QLatin1Char('&')),
                     walked, faults);
}

// Records which command a key reached, and keeps the command's work from running.
struct ShortcutSpy : QObject
{
    QList<QPair<QAction *, bool>> hits; // action, ambiguous
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        hits.append({qobject_cast<QAction *>(watched),
                     static_cast<QShortcutEvent *>(event)->isAmbiguous()});
        return true;
    }
};

// Where a command's key is meant to work: the editor for the window's commands, a
// focusable part of the panel for a panel's own.
QWidget *focusFor(QAction *action, QWidget *editor)
{
    if (action->shortcutContext() == Qt::WindowShortcut ||
        action->shortcutContext() == Qt::ApplicationShortcut)
        return editor;
    for (QObject *object : action->associatedObjects()) {
        auto *widget = qobject_cast<QWidget *>(object);
        if (!widget || qobject_cast<QMenu *>(widget))
            continue;
        if (widget->focusPolicy() != Qt::NoFocus)
            return widget;
        for (QWidget *child : widget->findChildren<QWidget *>())
            if (child->focusPolicy() != Qt::NoFocus)
                return child;
    }
    return nullptr;
}

// The widgets whose focus makes a command's key live: the window for the window's
// commands, else the widgets it was added to.
QList<QWidget *> scopeOf(QAction *action, QWidget *window)
{
    if (action->shortcutContext() == Qt::WindowShortcut ||
        action->shortcutContext() == Qt::ApplicationShortcut)
        return {window};
    QList<QWidget *> scope;
    for (QObject *object : action->associatedObjects())
        if (auto *widget = qobject_cast<QWidget *>(object); widget && !qobject_cast<QMenu *>(widget))
            scope << widget;
    return scope;
}

// Inside outer as shortcuts see it: a window of its own (the task list) is not, a
// floating panel is.
bool within(const QWidget *inner, const QWidget *outer)
{
    for (const QWidget *w = inner; w; w = w->parentWidget()) {
        if (w == outer)
            return true;
        if (w->isWindow() && !qobject_cast<const QDockWidget *>(w))
            return false;
    }
    return false;
}

bool windowCommand(const QAction *action)
{
    return action->shortcutContext() == Qt::WindowShortcut ||
           action->shortcutContext() == Qt::ApplicationShortcut;
}

bool liveTogether(QAction *a, QAction *b)
{
    if (windowCommand(a) != windowCommand(b))
        return false;
    QWidget *window = a->parentWidget() ? a->parentWidget()->window() : nullptr;
    for (QObject *o = a; o && !window; o = o->parent())
        if (auto *w = qobject_cast<QWidget *>(o))
            window = w->window();
    for (QWidget *x : scopeOf(a, window))
        for (QWidget *y : scopeOf(b, window))
            if (within(x, y) || within(y, x))
                return true;
    return false;
}

} // namespace

// Every menu bar title and every item of every menu the window shows (its bar's
// menus and submenus, the editor's and the panels' pop-ups) has an underlined key
// that no other item of that menu has; and no command's key is Alt with a title's
// letter, which would leave that menu closed.
TEST_F(MenuKeys, EveryMenuGivesEachItemItsOwnKey)
{
    QStringList faults;
    ASSERT_TRUE(testsupport::waitFor([this] { return keysOf(form->menuBar()).withoutKey.isEmpty(); }))
        << keysOf(form->menuBar()).withoutKey.join(u',').toStdString();
    const MenuKeysSeen bar = keysOf(form->menuBar());
    for (auto it = bar.captionsOfKey.cbegin(); it != bar.captionsOfKey.cend(); ++it) {
        if (it->size() > 1)
            faults << QStringLiteral("menu bar: \"%1\" on ").arg(it.key()) +
                          it->join(QStringLiteral(", "));
        const QKeySequence alt(QKeyCombination(Qt::AltModifier,
                                               Qt::Key(it.key().toUpper().unicode())));
        for (QAction *action : form->findChildren<QAction *>())
            if (action->shortcuts().contains(alt))
                faults << QStringLiteral("%1 (%2) closes the menu %3")
                              .arg(alt.toString(), action->objectName(), it->join(u','));
    }
    EXPECT_EQ(bar.captionsOfKey.size(), 15) << "the fifteen menus of the bar";

    QSet<QMenu *> walked;
    for (QAction *title : form->menuBar()->actions())
        if (title->menu() && title->isVisible())
            walkMenu(title->menu(), title->text().remove(QLatin1Char('&')), walked, faults);
    // The others: the editor's, the tabs', the toolbars' and the panels' pop-ups.
    QList<QPointer<QMenu>> menus;
    for (QMenu *menu : form->findChildren<QMenu *>())
        menus << menu;
    for (const QPointer<QMenu> &menu : menus)
        if (menu && !walked.contains(menu))
            walkMenu(menu, menu->objectName() + u' ' + menu->title(), walked, faults);
    EXPECT_GT(walked.size(), 100);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// No key is bound to two commands that could take it at one moment: two of the
// window's, or two of nested panels (the toolkit then runs neither). A panel's own
// key runs in the panel (see EveryKeyReachesItsCommand).
TEST_F(MenuKeys, NoKeyIsBoundTwice)
{
    QMap<QKeySequence, QList<QAction *>> byKey;
    for (QAction *a : form->findChildren<QAction *>())
        for (const QKeySequence &key : a->shortcuts())
            if (!key.isEmpty())
                byKey[key] << a;
    ASSERT_GT(byKey.size(), 60);
    QStringList faults;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        for (qsizetype i = 0; i < it->size(); ++i)
            for (qsizetype j = i + 1; j < it->size(); ++j)
                if (liveTogether(it->at(i), it->at(j)))
                    faults << it.key().toString() + QStringLiteral(": ") +
                                  it->at(i)->objectName() + QStringLiteral(", ") +
                                  it->at(j)->objectName();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// Each key of an enabled command reaches that command alone, from where the command
// works: the editor for the window's commands, a panel for the panel's own. The
// editor keeps only the keys of its own clipboard and undo commands.
TEST_F(MenuKeys, EveryKeyReachesItsCommand)
{
    EditorControl *editor = form->ActiveDocument()->EditMemo;
    editor->setSelection(1, 0, 1, 4);
    QCoreApplication::processEvents();
    ShortcutSpy spy;
    QList<QPair<QAction *, QKeySequence>> bound;
    for (QAction *a : form->findChildren<QAction *>()) {
        a->installEventFilter(&spy);
        for (const QKeySequence &key : a->shortcuts())
            bound.append({a, key});
    }
    ASSERT_GT(bound.size(), 80);
    // The editor's own commands, which its keys run the same.
    const QStringList editorOwn = {"MenuItemEditUndo", "MenuItemEditRedo", "MenuItemEditCut",
                                   "MenuItemEditCopy", "MenuItemEditPaste",
                                   "MenuItemEditSelectAll"};
    QStringList faults;
    int pressed = 0;
    for (const auto &[action, key] : bound) {
        if (!action->isEnabled())
            continue;
        QWidget *target = focusFor(action, editor);
        const QString what = key.toString() + QStringLiteral(" (") + action->objectName() + u')';
        if (!target || !within(target, form.get()))
            continue; // a window of its own, not the main window's
        for (QWidget *w = target; w; w = w->parentWidget())
            if (auto *dock = qobject_cast<QDockWidget *>(w))
                dock->show();
        QApplication::setActiveWindow(form.get());
        target->setFocus();
        if (!testsupport::waitFor([target] { return target->hasFocus(); }, 5000)) {
            faults << what + QStringLiteral(": its place takes no focus");
            continue;
        }
        QAction *panel = TPanelKeys::PanelCommand(target, key);
        if (panel && panel != action) {
            faults << what + QStringLiteral(": taken by ") + panel->objectName();
            continue;
        }
        QKeyEvent probe(QEvent::ShortcutOverride, key[0].key(), key[0].keyboardModifiers());
        probe.setAccepted(false);
        QCoreApplication::sendEvent(target, &probe);
        if (!panel && probe.isAccepted()) {
            if (!editorOwn.contains(action->objectName()))
                faults << what + QStringLiteral(": taken by ") +
                              QLatin1String(target->metaObject()->className());
            continue;
        }
        spy.hits.clear();
        ++pressed;
        QTest::keySequence(target, key);
        if (spy.hits.size() != 1 || spy.hits.front().first != action ||
            spy.hits.front().second) {
            QStringList reached;
            for (const auto &[hit, ambiguous] : spy.hits)
                reached << (hit ? hit->objectName() : QStringLiteral("?")) +
                               (ambiguous ? QStringLiteral(" (ambiguous)") : QString());
            faults << what + QStringLiteral(" reached: ") + reached.join(QStringLiteral(", "));
        }
    }
    EXPECT_GT(pressed, 60);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// Ctrl+Q closes the window as File > Exit does, asking about unsaved changes first.
TEST_F(MenuKeys, CtrlQQuitsAfterAskingAboutChanges)
{
    QAction *exit = form->findChild<QAction *>(QStringLiteral("MenuItemFileExit"));
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    EditorControl *editor = form->ActiveDocument()->EditMemo;
    editor->insert(QStringLiteral("// changed\n"));
    QSignalSpy closed(form.get(), &TMainForm::Closed);

    prompts.saveChanges.then({IDocumentPrompts::Answer::Cancel});
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::waitFor([this] { return !prompts.asked.isEmpty(); }));
    EXPECT_TRUE(form->isVisible()) << "Cancel keeps the window";
    EXPECT_TRUE(closed.isEmpty());

    prompts.saveChanges.then({IDocumentPrompts::Answer::No});
    QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::waitFor([&closed] { return !closed.isEmpty(); }));
    EXPECT_FALSE(form->isVisible());
}

