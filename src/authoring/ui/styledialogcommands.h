#pragma once

#include <QList>
#include <QObject>

#include <functional>

class IInsertionChannel;
class IMainWindowHost;
class QAction;
class QDialog;

// The main window's commands that open the font, style-sheet, selector, layer,
// iFrame and window.open dialogs, and the plain "Selector" command. Each dialog
// is made anew, modal, and its OK writes through the insertion channel.
class TStyleDialogCommands : public QObject
{
    Q_OBJECT
public:
    explicit TStyleDialogCommands(IMainWindowHost &host);

    // Called with each dialog just before it shows; tests fill it here.
    static std::function<void(QDialog *)> OnShown;

private:
    IInsertionChannel *channel() const;
    QAction *command(const QString &menu, const char *name, const char *caption,
                     std::function<void()> run);
    bool run(QDialog &dialog);

    void fontClick();
    void layerClick();
    void styleSheetClick(int kind);
    void selectorClick(int kind);
    void plainSelectorClick();
    void iframeClick();
    void windowOpenClick();

    IMainWindowHost &m_host;
    QList<QAction *> m_commands;
};
