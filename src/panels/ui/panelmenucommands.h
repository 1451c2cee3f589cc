#pragma once

#include <QObject>

class IMainWindowHost;
class QAction;

// The main window's small commands that run a command of the active document: the Edit
// menu's "Matching Tag" (Ctrl+M) and "Clear Bookmarks"; each is enabled as the document's
// own command is. Besides, the toolbar customizer in the Tools menu.
class TPanelMenuCommands : public QObject
{
public:
    explicit TPanelMenuCommands(IMainWindowHost &host);

    // Triggers the active document window's own command of that name; false when there
    // is no document or the command is missing or disabled there.
    static bool TriggerDocumentCommand(IMainWindowHost &host, const QString &name);
    // The active document window's own command of that name; none without one.
    static QAction *DocumentCommand(IMainWindowHost &host, const QString &name);

private:
    IMainWindowHost &m_host;
};
