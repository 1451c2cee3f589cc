#pragma once

#include "app/settings/toolbarlayoutfile.h"

#include <QHash>
#include <QPointer>
#include <QKeySequence>
#include <QObject>

class QAction;
class QEvent;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;
class IMainWindowHost;
class TMainFormCore;

// The main window's toolbars, their "Toolbars" menus and the commands' keys.
// The layout and the keys the user chose come from "Toolbars.ini" during
// creation and go back there at close.
class TToolbars : public QObject
{
    Q_OBJECT
public:
    TToolbars(QMainWindow *window, IMainWindowHost &host, QMenu *viewMenu, TMainFormCore &core);

    QToolBar *Toolbar(const QString &name) const;
    // The "&Toolbars" submenu of "View" and the toolbars' context menu.
    QMenu *ToolbarsMenu() const { return m_menu; }
    QMenu *PopupToolbars() const { return m_popup; }
    // A copy of PopupToolbars for the window's context menu of its toolbar and
    // dock areas.
    QMenu *CreatePopupMenu(QWidget *parent);
    // Checks each toggle item of menu exactly when its toolbar shows.
    void UpdateToggles(QMenu *menu);

    // The key a command has now: the user's choice, else the one its part gave.
    QKeySequence CommandKey(const QString &command) const;
    QKeySequence DefaultKey(const QString &command) const;
    // Gives command its key (an empty one removes it) and applies the keys.
    void SetCommandKey(const QString &command, const QKeySequence &key);
    // Every command back to its part's key.
    void ResetKeys();
    // The command that has key now, other than except ("" when none).
    QString CommandWithKey(const QKeySequence &key, const QString &except = {}) const;
    // The commands with a caption, one each, in menu order.
    QStringList Commands() const;
    QString CommandCaption(const QString &command) const;

    // Copies each command's key to its items; a key already on another command's
    // item is not given twice (Qt would then run neither).
    void aSetShortcut();
    // Opens the customizer; its closing applies the keys again.
    void Customize();

    void LoadLayout();
    void SaveLayout();
    // Breaks the toolbar rows of the top area that are wider than the window, so
    // that every toolbar shows all its commands.
    void WrapRows();

    // The place of the document windows' editor toolbar; keeping a new one saves
    // the layout at once, and new document windows take it.
    bool EditorToolbarAtBottom() const;
    void KeepEditorToolbarPlace(bool bottom);

signals:
    // The keys were applied (the customizer closed, a key changed).
    void ShortcutsApplied();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleWrap();
    void applyPlacement();
    QList<QAction *> commandItems() const;
    // The default keys of the commands not seen before (of items, one walk's list).
    void rememberDefaults();
    void rememberDefaults(const QList<QAction *> &items);
    QString layoutPath() const;

    QMainWindow *m_window;
    IMainWindowHost &m_host;
    QMenu *m_menu = nullptr;
    QMenu *m_popup = nullptr;
    TToolbarLayoutFile m_layout;
    bool m_layoutLoaded = false;
    bool m_wrapPending = false;
    QHash<QString, QKeySequence> m_defaults; // command -> its part's key
    QHash<const QAction *, QPointer<QAction>> m_defaultsSeen; // whose keys are in m_defaults
};
