#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QScopeGuard>
#include <QSize>
#include <QString>

#include <functional>

class QAction;
class QDockWidget;
class QEvent;
class QMainWindow;
class QMenu;
class QWidget;
class TMainFormCore;

// The tool panels' dock windows on the main window: every dock the program
// knows is made at once under its layout name and stays hidden, its "Tool
// Panels" item disabled, until a part registers its panel. The arrangement
// comes from "DockPanels.ini" at the first showing (the default one on a first
// start or when that file is damaged) and goes back there at close.
class TDockPanels : public QObject
{
    Q_OBJECT
public:
    // Adds "Tool &Panels" and "Layout Manager..." to viewMenu and registers its
    // work at the core's show and close steps.
    TDockPanels(QMainWindow *window, QMenu *viewMenu, TMainFormCore &core);

    // The dock of that layout name holding panel; a name the program does not
    // know gets a dock and an item of its own.
    QDockWidget *AddDockPanel(const QString &name, const QString &caption, QWidget *panel);
    // The same with the panel made by make when the dock first shows, or when
    // MakeDockPanel is called for it, whichever comes first.
    QDockWidget *AddDockPanel(const QString &name, const QString &caption,
                              std::function<QWidget *()> make);
    void MakeDockPanel(QDockWidget *dock);
    QDockWidget *Dock(const QString &name) const;
    // The docks in creation order.
    const QList<QDockWidget *> &Docks() const { return m_docks; }
    QMenu *ToolPanelsMenu() const { return m_menu; }

    // The seven tabbed panels in the right dock area, 300 pixels wide, the code
    // explorer in front; every other dock hidden.
    void LoadDefaultLayout();
    // The arrangement of "DockPanels.ini" over the default one; false (and the
    // default kept) when the file is missing or damaged.
    bool LoadSavedLayout();
    void SaveLayout();
    // Checks each item of "Tool Panels" exactly when its dock shows.
    void ToolPanelsPopup();
    // Shows the dock in front of the others of its tab group, at least as large
    // as its panel needs to be of use.
    void BringToFront(QDockWidget *dock);
    // Shown and not tabbed behind another dock of its group.
    bool InFront(const QDockWidget *dock) const;
    // Runs the companion layout program beside ours, or says it is missing. Its
    // item of the View menu shows only where the program is.
    void LayoutManager();

    // The warning of a missing layout program; a message box unless set.
    std::function<void(const QString &)> ShowWarning;
    // The layout program (ProgramFolder + "LayoutManager" unless set).
    QString LayoutManagerProgram;

signals:
    // A panel added with a maker was made and put in its dock.
    void PanelMade(QDockWidget *dock);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDockWidget *makeDock(const QString &name, const QString &caption, bool bottom);
    QAction *addItem(const QString &item, const QString &caption, QDockWidget *dock);
    void hideUnregistered();
    // Marks an arrangement under way until the guard goes.
    QScopeGuard<std::function<void()>> arranging();
    // Makes the deferred panels that the arrangement put in view.
    void makeShownPanels();
    QString layoutPath() const;
    // The room the window has on its screen.
    QSize room() const;
    // The tab groups of the visible docks of the area.
    QList<QList<QDockWidget *>> stacks(Qt::DockWidgetArea area) const;
    // Groups docks as tabs until the window's least size fits its screen.
    void shareTheRoom();
    // The layout program when it is there to run; empty otherwise.
    QString layoutManagerProgram() const;

    QMainWindow *m_window;
    QMenu *m_menu;
    QList<QDockWidget *> m_docks;
    // The docks in the order they were last shown.
    QList<QDockWidget *> m_shown;
    // The makers of the panels not made yet.
    QHash<QDockWidget *, std::function<QWidget *()>> m_makers;
    // An arrangement is being put in place.
    bool m_arranging = false;
    // The panels are to share the room after this event.
    bool m_sharingDue = false;
};
