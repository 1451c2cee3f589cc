#pragma once

#include <QObject>

#include <functional>

class IMainWindowHost;
class IInsertionChannel;
class QAction;

// The menu items and toolbar buttons that open the element dialogs and the other
// insertion dialogs, and the "Import <body> Tag..." command. Every command needs an
// open document.
class TAuthoringDialogCommands : public QObject
{
    Q_OBJECT
public:
    explicit TAuthoringDialogCommands(IMainWindowHost &host);

    // "Import <body> Tag...": inserts the body start tag of a chosen HTML file.
    void ImportBodyTag();

    // The message boxes of the commands; tests set it.
    static std::function<void(const QString &)> ShowError;

private:
    IInsertionChannel *channel() const;
    QAction *command(const QString &menu, const char *name, const char *caption,
                     std::function<void()> run);

    IMainWindowHost &m_host;
    QList<QAction *> m_commands;
};
