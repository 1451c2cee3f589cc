/*
 * Adds Edit menu items that stand in for commands living in each document's own window, and keeps
 * them enabled just as the document's commands are. A click and the state handler both go through
 * one lookup by object name, made anew each time, so nothing has to be updated when another
 * document becomes active. A toolbar customizer that the main window already holds is also put
 * into the Tools menu.
 */
#include "panels/ui/panelmenucommands.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "platform/ui/editorcontrol.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <utility>

// The main window is the QObject parent and so the owner, which is why a caller can create the
// object with new and drop the pointer.
TPanelMenuCommands::TPanelMenuCommands(IMainWindowHost &host)
    : QObject(host.Window())
    , m_host(host)
{
    setObjectName(QStringLiteral("PanelMenuCommands"));
    QMenu *edit = host.Menu(QStringLiteral("MenuItemEdit"), QStringLiteral("E&dit"));
    edit->addSeparator();
    // The document's "Find Tag" holds the matcher of brackets and tags.
    QAction *matching = host.AddAction(
        {}, QStringLiteral("MenuItemEditMatchingTag"), QStringLiteral("Matching Tag"),
        QKeySequence(Qt::CTRL | Qt::Key_M),
        [this] { TriggerDocumentCommand(m_host, QStringLiteral("btn_popup_jumpbraces")); });
    QAction *clearBookmarks = host.AddAction(
        {}, QStringLiteral("MenuItemEditClearBookmarks"), QStringLiteral("Clear Bookmarks"), {},
        [this] { TriggerDocumentCommand(m_host, QStringLiteral("btnClearBookmarks")); });
    edit->addAction(matching);
    edit->addAction(clearBookmarks);
    // Asks the active document again on each call. Both items go grey without a document, without
    // an editor, or when the document's window lacks the command.
    host.AddCommandStateHandler([this, matching, clearBookmarks] {
        for (auto [item, name] : {std::pair{matching, "btn_popup_jumpbraces"},
                                  std::pair{clearBookmarks, "btnClearBookmarks"}}) {
            const QAction *own = DocumentCommand(m_host, QLatin1String(name));
            item->setEnabled(own && own->isEnabled());
        }
    });
    // The toolbar customizer of View > Toolbars; the Tools menu offers it too.
    if (auto *customizer = host.Window()->findChild<QAction *>(QStringLiteral("btnCustomizer")))
        host.Menu(QStringLiteral("MenuTools"), QStringLiteral("&Tools"))->addAction(customizer);
}

QAction *TPanelMenuCommands::DocumentCommand(IMainWindowHost &host, const QString &name)
{
    IHostDocument *document = host.DocumentHost().ActiveDocument();
    if (!document || !document->Editor())
        return nullptr;
    // The nearest window around the editor that holds the command is the document's own;
    // the main window above it holds every document's.
    for (QWidget *window = document->Editor()->parentWidget(); window && window != host.Window();
         window = window->parentWidget())
        if (auto *command = window->findChild<QAction *>(name))
            return command;
    return nullptr;
}

bool TPanelMenuCommands::TriggerDocumentCommand(IMainWindowHost &host, const QString &name)
{
    // trigger() on a disabled action would do nothing and tell nobody, so the state is checked
    // first and reported as false.
    QAction *command = DocumentCommand(host, name);
    if (!command || !command->isEnabled())
        return false;
    command->trigger();
    return true;
}
