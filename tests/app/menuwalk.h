#pragma once

// A walk of every command of the menu bar, in the window the program builds with every
// part, in a state the test sets (no document, a PHP file with a selection, an HTML
// page; one file each, so that each has its own time). An item the
// menu shows enabled does something the user sees (a window, a message, a change of a
// document, a panel, a mark, a check, the clipboard, a page opened) or says why not; an
// item it shows disabled is disabled for its key and its toolbar buttons too. Every window
// an item opens shows its labels' texts as they are written.
#include "app/shortcuttable.h"
#include "app/ui/dockpanels.h"
#include "app/ui/documenttabs.h"
#include "app/ui/documentwindows.h"
#include "app/ui/editortoolbar.h"
#include "app/ui/helpmenu.h"
#include "app/ui/helpshell.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "platform/ui/editorcontrol.h"
#include "platform/ui/emptylisttext.h"

#include "tests/app/scriptedprompts.h"
#include "tests/support/everypart.h"
#include "tests/support/wholetext.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Pages and folders the commands open, instead of a browser or file manager: the
// desktop services call the browser's signal by its name, and the test listens.
struct OpenedUrls
{
    OpenedUrls()
    {
        QObject::connect(&receiver, &QTextBrowser::anchorClicked,
                         [this](const QUrl &url) { opened << url.toString(); });
    }
    QTextBrowser receiver;
    QStringList opened;
};

// The help commands' desktop: what they would open and say is noted, not done.
struct NotedHelpShell : IHelpShell
{
    QStringList noted;
    void ShowInformation(const QString &text) override { noted << text; }
    void ShowWarning(const QString &text) override { noted << text; }
    bool AskYesNo(const QString &text, const QString &, bool *) override
    {
        noted << text;
        return false;
    }
    bool OpenUrl(const QUrl &url) override
    {
        noted << url.toString();
        return true;
    }
    bool OpenPath(const QString &path) override
    {
        noted << path;
        return true;
    }
};

// What the user can see of the window, as lines that name each thing, so that two
// pictures compare line by line.
QStringList picture(TMainForm *form, const QStringList &seenWindows, int messages)
{
    QStringList lines;
    lines << QStringLiteral("title ") + form->windowTitle()
          << QStringLiteral("opacity %1").arg(form->windowOpacity())
          << QStringLiteral("windows ") + seenWindows.join(u'|')
          << QStringLiteral("messages %1").arg(messages)
          << QStringLiteral("clipboard ") + QApplication::clipboard()->text();
    if (QWidget *focus = QApplication::focusWidget())
        lines << QStringLiteral("focus ") + QLatin1String(focus->metaObject()->className()) +
                     u' ' + focus->objectName();
    const QList<TMainChildForm *> documents = form->Documents->Documents();
    lines << QStringLiteral("active %1").arg(form->Documents->currentIndex());
    for (TMainChildForm *doc : documents) {
        EditorControl *e = doc->EditMemo;
        int fromLine = 0, fromIndex = 0, toLine = 0, toIndex = 0;
        e->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
        QStringList marks;
        for (int line = 0; line < e->lineCount(); ++line)
            marks << QString::number(e->SendScintilla(QsciScintillaBase::SCI_MARKERGET, line));
        lines << QStringLiteral("document %1 %2 %3 %4")
                     .arg(doc->GetDocumentPath(), doc->Highlighter)
                     .arg(e->isModified())
                     .arg(e->isReadOnly())
              << QStringLiteral("  text ") + e->text()
              << QStringLiteral("  selection %1,%2-%3,%4 caret %5,%6")
                     .arg(fromLine)
                     .arg(fromIndex)
                     .arg(toLine)
                     .arg(toIndex)
                     .arg(e->caretLine())
                     .arg(e->caretColumn())
              << QStringLiteral("  view wrap %1 gutter %2 zoom %3 shown %4")
                     .arg(e->wordWrap())
                     .arg(e->gutterVisible())
                     .arg(e->SendScintilla(QsciScintillaBase::SCI_GETZOOM))
                     .arg(e->isVisible())
              << QStringLiteral("  marks ") + marks.join(u',');
        // Its own menus' checks: the highlighter's dialect, the editor's switches.
        for (QAction *a : doc->findChildren<QAction *>())
            if (a->isChecked())
                lines << QStringLiteral("  checked ") + a->objectName() + u' ' + a->text();
    }
    for (QDockWidget *dock : form->findChildren<QDockWidget *>())
        lines << QStringLiteral("panel %1 %2 %3")
                     .arg(dock->objectName())
                     .arg(dock->isVisible())
                     .arg(dock->isFloating());
    for (QToolBar *bar : form->findChildren<QToolBar *>())
        lines << QStringLiteral("toolbar %1 %2").arg(bar->objectName()).arg(bar->isVisible());
    QStatusBar *status = form->statusBar();
    lines << QStringLiteral("status %1 %2").arg(status->isVisible()).arg(status->currentMessage());
    // The parse indicator and the syntax error of the last parse change by themselves,
    // whenever a parse ends: they tell nothing of what an item did.
    for (QLabel *label : status->findChildren<QLabel *>())
        if (label->objectName() != QLatin1String("ParsingLabel") &&
            label->objectName() != QLatin1String("lblSyntaxError"))
            lines << QStringLiteral("status label %1 %2 %3")
                         .arg(label->objectName(), label->text())
                         .arg(label->isVisible());
    for (QAction *a : form->findChildren<QAction *>())
        if (!a->objectName().isEmpty())
            lines << QStringLiteral("command %1 %2 %3 %4 %5")
                         .arg(a->objectName(), a->text())
                         .arg(a->isEnabled())
                         .arg(a->isChecked())
                         .arg(a->isVisible());
    return lines;
}

// Reached other than through its menu: by a key, or a toolbar button.
bool reachable(const QAction *action)
{
    if (!action->shortcuts().isEmpty())
        return true;
    for (const QObject *object : action->associatedObjects())
        if (qobject_cast<const QToolBar *>(object) ||
            qobject_cast<const QToolBar *>(object->parent()))
            return true;
    return false;
}

class MenuStates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The data an installed program has: the built-in definitions and libraries.
        copyFolder(QStringLiteral(VELMORA_SOURCE_DIR "/data"), programDir.filePath("Data"));
        TMainChildForm::SetPrompts(&prompts);
        THelpMenu::SetShell(&helpShell);
        for (const char *scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &urls.receiver, "anchorClicked");
        form = std::make_unique<TMainForm>(programDir.path());
        testsupport::RegisterEveryPart(*form);
        form->Create({});
        form->Settings().setValue(Settings::up_xdebug_listenport_Position, 0);
        form->show();
        QApplication::setActiveWindow(form.get());
        QObject::connect(&form->Settings(), &TSettingsStore::changed, &urls.receiver,
                [this](int index) { ++settingsChanged, lastSetting = TSettingsStore::name(index); });
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [this] { closeNewWindows(); });
    }
    void TearDown() override
    {
        closer.stop();
        for (const char *scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        if (form) {
            prompts.saveChanges.always(IDocumentPrompts::Answer::No);
            form.reset();
        }
        TMainChildForm::SetPrompts(nullptr);
        THelpMenu::SetShell(nullptr);
    }

    static void copyFolder(const QString &from, const QString &to)
    {
        QDir().mkpath(to);
        const QDir source(from);
        for (const QFileInfo &entry : source.entryInfoList(QDir::Files | QDir::Dirs |
                                                           QDir::NoDotAndDotDot)) {
            if (entry.isDir())
                copyFolder(entry.filePath(), to + u'/' + entry.fileName());
            else
                QFile::copy(entry.filePath(), to + u'/' + entry.fileName());
        }
    }

    // The windows that came up since the walk began: each is noted and sent away, the
    // way a user closes it (Escape for a dialog or a message).
    void closeNewWindows()
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            windows << w;
        for (const QPointer<QWidget> &w : windows) {
            if (!w || w == form.get() || !w->isVisible() || baseline.contains(w) ||
                w->windowType() == Qt::ToolTip)
                continue;
            for (const QString &label : testsupport::MarkupLabels(w))
                markupLabels << w->windowTitle() + QStringLiteral(": ") + label;
            if (auto *box = qobject_cast<QMessageBox *>(w.data())) {
                ++messages;
                seenWindows << QStringLiteral("message ") + box->text();
            } else {
                seenWindows << QLatin1String(w->metaObject()->className()) + u' ' +
                                   w->objectName() + u' ' + w->windowTitle();
            }
            if (auto *dialog = qobject_cast<QDialog *>(w.data()))
                dialog->reject();
            if (w && w->isVisible())
                w->close();
        }
    }

    // Sets the window to the state: the files open (none for no document), the first
    // one in front with its selection.
    void enterState(const QStringList &files, int fromLine, int fromIndex, int toLine,
                    int toIndex)
    {
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form->Documents->CloseAll();
        ASSERT_TRUE(testsupport::waitFor([this] { return form->Documents->count() == 0; }));
        for (const QString &file : files)
            form->OpenFile(file);
        ASSERT_TRUE(testsupport::waitFor(
            [this, &files] { return form->Documents->count() == files.size(); }));
        if (!files.isEmpty()) {
            TMainChildForm *first = form->Documents->Documents().front();
            form->ActivateDocument(first);
            if (fromLine >= 0)
                first->EditMemo->setSelection(fromLine, fromIndex, toLine, toIndex);
        }
        settle();
    }

    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // The document shows with that highlighter again (it is remembered for the file).
    static void chooseHighlighter(TMainChildForm *doc, const char *item)
    {
        auto *choice = doc->findChild<QAction *>(QLatin1String(item));
        ASSERT_NE(choice, nullptr) << item;
        if (!choice->isChecked())
            choice->trigger();
    }

    // Ends what a command left running: a script run, a debug session; and the
    // documents fill the area again.
    void stopRuns()
    {
        if (auto *windows = form->findChild<TDocumentWindows *>();
            windows && windows->CurrentArrangement() != TDocumentWindows::Maximized)
            windows->Arrange(TDocumentWindows::Maximized);
        for (const char *name : {"acRunStop", "acDebugStop"})
            if (QAction *stop = form->findChild<QAction *>(QLatin1String(name));
                stop && stop->isEnabled())
                stop->trigger();
        testsupport::waitFor(
            [this] {
                for (const char *name : {"acRunStop", "acDebugStop"})
                    if (QAction *stop = form->findChild<QAction *>(QLatin1String(name));
                        stop && stop->isEnabled())
                        return false;
                return true;
            },
            10000);
    }

    // The actions that stand for the same command as action: its key's other items and
    // its toolbar buttons.
    QList<QAction *> sameCommand(QAction *action)
    {
        QList<QAction *> found;
        const QString name = action->objectName();
        if (name.isEmpty())
            return found;
        const QString command = TShortcutTable::CommandOf(name);
        for (QAction *other : form->findChildren<QAction *>())
            if (other != action && !other->objectName().isEmpty() &&
                (other->objectName() == name ||
                 TShortcutTable::CommandOf(other->objectName()) == command))
                found << other;
        return found;
    }

    // The questions the documents asked and the errors they showed.
    int promptsSeen() const
    {
        return int(prompts.asked.size() + prompts.errors.size() +
                   prompts.saveAsName.asked.size() + prompts.saveChanges.asked.size());
    }

    // Triggers an item the user sees enabled; a fault when nothing comes of it.
    void tryItem(QAction *action, const QString &path, QStringList &faults,
                 const std::function<void()> &restore)
    {
        const QString name = action->objectName();
        // Closes the window; Ctrl+Q is tried on its own.
        if (name == QLatin1String("MenuItemFileExit"))
            return;
        // An already chosen one of a group stays chosen.
        if (action->isCheckable() && action->isChecked() && action->actionGroup() &&
            action->actionGroup()->isExclusive())
            return;
        // Opening the document in front again leaves it there.
        if (TMainChildForm *active = form->ActiveDocument();
            active && name.isEmpty() && action->text().contains(active->GetFileName()))
            return;
        // Whatever was on it, a copy would change and a paste insert something; a
        // message said before is gone.
        QApplication::clipboard()->setText(QStringLiteral("clipboard text"));
        form->statusBar()->clearMessage();
        seenWindows.clear();
        const int messagesBefore = messages;
        const int settingsBefore = settingsChanged;
        const int urlsBefore = int(urls.opened.size());
        const int promptsBefore = promptsSeen();
        const int notedBefore = int(helpShell.noted.size());
        const QStringList before = picture(form.get(), {}, 0);
        const QList<QProcess *> processesBefore = startedProcesses();
        QElapsedTimer took;
        took.start();
        action->trigger();
        settle();
        // What the item started (the desktop's opener) ends, and what it tells of that
        // end, before anything is judged: it belongs to this item, never to the next.
        testsupport::waitFor(
            [&] {
                for (QProcess *process : startedProcesses())
                    if (!processesBefore.contains(process) &&
                        process->state() != QProcess::NotRunning)
                        return false;
                return true;
            },
            20000);
        settle();
        const auto seen = [&] {
            closeNewWindows();
            return picture(form.get(), seenWindows, messages - messagesBefore) != before ||
                   settingsChanged != settingsBefore || urls.opened.size() != urlsBefore ||
                   helpShell.noted.size() != notedBefore || promptsSeen() != promptsBefore;
        };
        // A command may answer later: a file loading, a page asked from the network, a
        // debug session started on a busy machine. Only an item that shows nothing
        // waits this long.
        if (!seen()) {
            testsupport::waitFor(seen, 20000);
            // A late answer names what changed, so that one that came by chance shows.
            if (seen())
                fprintf(stderr, "LATE %s: %s%s%s%s%s\n", qPrintable(path),
                        qPrintable(changedLines(before,
                                                picture(form.get(), seenWindows,
                                                        messages - messagesBefore))),
                        settingsChanged != settingsBefore
                            ? qPrintable(QStringLiteral(" | setting ") + lastSetting)
                            : "",
                        urls.opened.size() != urlsBefore ? " | page opened" : "",
                        helpShell.noted.size() != notedBefore ? " | told by help" : "",
                        promptsSeen() != promptsBefore ? " | document asked" : "");
        }
        if (!seen())
            faults << path + QStringLiteral(" (%1): nothing happened").arg(name);
        stopRuns();
        closeNewWindows();
        restore();
        if (took.elapsed() > 2000)
            fprintf(stderr, "SLOW %s %lld\n", qPrintable(path), took.elapsed());
    }

    // The processes started for the program as a whole (the desktop's opener).
    static QList<QProcess *> startedProcesses()
    {
        return QCoreApplication::instance()->findChildren<QProcess *>(Qt::FindDirectChildrenOnly);
    }

    static QString changedLines(const QStringList &before, const QStringList &after)
    {
        QStringList changed;
        for (const QString &line : after)
            if (!before.contains(line))
                changed << line.left(160);
        return changed.join(QStringLiteral(" | "));
    }

    // An item the menu shows disabled: its key and its toolbar buttons are off too.
    void checkDisabled(QAction *action, const QString &path, QStringList &faults)
    {
        QList<QAction *> ways = sameCommand(action);
        ways << action;
        for (QAction *other : ways)
            if (other->isEnabled() && reachable(other))
                faults << path + QStringLiteral(" (%1): shown disabled, %2 works")
                                     .arg(action->objectName(), other->objectName());
    }

    // Opens the menus down to menu as the user does (each owner fills its menu and sets
    // its items); true when all of them are enabled.
    static bool open(const QList<QPointer<QMenu>> &chain)
    {
        bool enabled = true;
        for (const QPointer<QMenu> &menu : chain) {
            if (!menu)
                return false;
            emit menu->aboutToShow();
            enabled = enabled && menu->menuAction()->isEnabled();
        }
        return enabled;
    }
    static void close(const QList<QPointer<QMenu>> &chain)
    {
        for (qsizetype i = chain.size() - 1; i >= 0; --i)
            if (chain[i])
                emit chain[i]->aboutToHide();
    }

    // Walks a menu item by item: each is looked at as the menu shows it at that moment,
    // after the state was set again for the item before.
    void walkMenu(QList<QPointer<QMenu>> chain, const QString &path, QStringList &faults,
                  const std::function<void()> &restore, QSet<QAction *> &walked)
    {
        for (int i = 0;; ++i) {
            const bool enabled = open(chain);
            QList<QAction *> shown;
            if (chain.last())
                for (QAction *a : chain.last()->actions())
                    if (!a->isSeparator() && a->isVisible())
                        shown << a;
            // A menu of the menu bar that the user can open offers something: one whose
            // items are all off is shown off itself.
            if (i == 0 && chain.size() == 1 && enabled && !shown.isEmpty() &&
                std::none_of(shown.cbegin(), shown.cend(),
                             [](const QAction *a) { return a->isEnabled(); }))
                faults << path + QStringLiteral(": shown enabled with every item off");
            if (i >= shown.size()) {
                close(chain);
                return;
            }
            QPointer<QAction> action = shown[i];
            const QString here =
                path + QStringLiteral(" > ") + action->text().remove(QLatin1Char('&'));
            const bool shownEnabled = enabled && action->isEnabled();
            close(chain);
            walked.insert(action);
            if (QMenu *sub = action->menu()) {
                walkMenu(chain + QList<QPointer<QMenu>>{sub}, here, faults, restore, walked);
                continue;
            }
            ++itemCount;
            if (!shownEnabled)
                checkDisabled(action, here, faults);
            else
                tryItem(action, here, faults, restore);
        }
    }

    // Each tool panel shown through its View > Tool Panels item at its first showing: every
    // list in it shows rows or says that it has none. The panels go back as they were.
    QStringList panelsAtFirstShowing()
    {
        QStringList faults;
        TDockPanels &docks = form->DockPanels();
        for (QAction *item : docks.ToolPanelsMenu()->actions()) {
            auto *dock =
                qobject_cast<QDockWidget *>(item->property("velmoraDock").value<QObject *>());
            if (!dock || !item->isEnabled())
                continue;
            const bool wasShown = dock->isVisible();
            if (!docks.InFront(dock))
                item->trigger();
            const QString name = dock->windowTitle();
            if (!testsupport::waitFor([dock] { return dock->widget() && dock->isVisible(); })) {
                faults << QStringLiteral("panel %1: not shown by its item").arg(name);
                continue;
            }
            const auto shows = [dock](QStringList *empty) {
                if (empty)
                    empty->clear();
                for (QAbstractItemView *view :
                     dock->widget()->findChildren<QAbstractItemView *>()) {
                    if (!view->isVisible() || !EmptyListText::IsList(view))
                        continue;
                    const bool rows =
                        view->model() && view->model()->rowCount(view->rootIndex()) > 0;
                    bool text = false;
                    for (QLabel *label :
                         view->viewport()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
                        text =
                            text || (label->isVisible() && !label->text().isEmpty() &&
                                     label->geometry().contains(view->viewport()->rect().center()));
                    if (!rows && !text) {
                        if (!empty)
                            return false;
                        // Its texts as they stand, to tell a misplaced one.
                        QStringList texts;
                        for (QLabel *label :
                             view->viewport()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
                            texts << QStringLiteral("\"%1\" %2 %3,%4 %5x%6")
                                         .arg(label->text())
                                         .arg(label->isVisible() ? "shown" : "hidden")
                                         .arg(label->x())
                                         .arg(label->y())
                                         .arg(label->width())
                                         .arg(label->height());
                        *empty << QLatin1String(view->metaObject()->className()) + u' ' +
                                      view->objectName() +
                                      QStringLiteral(" (area %1x%2; %3)")
                                          .arg(view->viewport()->width())
                                          .arg(view->viewport()->height())
                                          .arg(texts.join(QStringLiteral(", ")));
                    }
                }
                return !empty || empty->isEmpty();
            };
            // A list that reads the disk or a parse fills in a moment.
            testsupport::waitFor([&] { return shows(nullptr); }, 5000);
            QStringList empty;
            if (!shows(&empty))
                faults << QStringLiteral("panel %1: neither rows nor an empty-list text in %2")
                              .arg(name, empty.join(QStringLiteral(", ")));
            if (!wasShown)
                dock->hide();
        }
        return faults;
    }

    // Walks the menu bar, then the toolbar buttons of commands no menu item stands for,
    // in the state set; faults name the item and what went wrong.
    QStringList walk(const std::function<void()> &restore)
    {
        QStringList faults = panelsAtFirstShowing();
        baseline.clear();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                baseline.insert(w);
        closer.start();
        QSet<QAction *> walked;
        itemCount = 0;
        for (QAction *title : form->menuBar()->actions())
            if (title->menu() && title->isVisible())
                walkMenu({title->menu()}, title->text().remove(QLatin1Char('&')), faults, restore,
                         walked);
        EXPECT_GT(itemCount, 500);
        for (QToolBar *bar : form->findChildren<QToolBar *>(Qt::FindDirectChildrenOnly))
            for (QAction *action : bar->actions())
                if (!action->isSeparator() && !action->menu() && !action->text().isEmpty() &&
                    !walked.contains(action) && !qobject_cast<QWidgetAction *>(action) &&
                    action->isEnabled())
                    tryItem(action,
                            QStringLiteral("toolbar ") + bar->windowTitle() +
                                QStringLiteral(" > ") + action->text(),
                            faults, restore);
        closer.stop();
        // Every window's labels show their text as written.
        markupLabels.removeDuplicates();
        faults << markupLabels;
        return faults;
    }

    QTemporaryDir programDir;
    QTemporaryDir work;
    ScriptedPrompts prompts;
    OpenedUrls urls;
    NotedHelpShell helpShell;
    std::unique_ptr<TMainForm> form;
    QTimer closer;
    QSet<QWidget *> baseline;
    QStringList seenWindows;
    QStringList markupLabels;
    int messages = 0;
    int itemCount = 0;
    int settingsChanged = 0;
    QString lastSetting;
};


// A PHP script whose selected lines hold a comment, mixed case, quotes, blanks at
// both ends and a tag, so that the commands on a selection have work to do.
const char kPhp[] = "<?php\n"
                    "// Greeting Line\n"
                    "function greet($name) {   \n"
                    "    echo \"Hello <b>World</b> & more\";\n"
                    "}\n"
                    "\n"
                    "class Greeter {\n"
                    "}\n"
                    "?>\n"
                    "<p>Tom &amp; Jerry</p>\n";

// A page with a style and a script block, an entity and a character to escape.
const char kHtml[] = "<!DOCTYPE html>\n"
                     "<html>\n"
                     "<head>\n"
                     "<style>\n"
                     "p { color: red; }\n"
                     "</style>\n"
                     "<script>\n"
                     "var x = 1;\n"
                     "</script>\n"
                     "</head>\n"
                     "<body>\n"
                     "\n"
                     "<p>Some Text &amp; Caf\xc3\xa9</p>\n"
                     "</body>\n"
                     "</html>\n";

} // namespace
