#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QEvent;
class QMenu;
class TMainForm;
class TMainChildForm;

// Enables the window's commands by the number of open documents, on every
// opening and closing: with none the document commands are off and the
// caption is the program's title; "Save All" needs two documents.
// The parts' own state handlers run after it, whenever the documents, the active
// one or its selection change or a part says its state changed: at the latest
// before a key reaches a command, so that no key runs a command its menu shows
// disabled.
class TCommandStates : public QObject
{
    Q_OBJECT
public:
    explicit TCommandStates(TMainForm *form);

    // childCount: the open documents, or -1 to count them.
    void UpdateCommandStates(int childCount);

    void AddHandler(std::function<void()> handler);
    // Runs the handlers once the current event has been handled.
    void Schedule();
    // Runs the handlers now when they were scheduled.
    void Flush();
    // Runs the handlers now.
    void Refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The commands that need a document (menus by their names too).
    static const QStringList &DocumentCommands();
    // The View menu's sub-menus that work on the document in front.
    static const QStringList &ViewCommands();
    // Off without a document; with documents their state is the document's.
    static const QStringList &EditingCommands();

private:
    static void setEnabled(const QList<QObject *> &objects, bool enabled);
    // The menu's title is off while all its items are.
    static void titleFollowsItems(QMenu *menu);
    void holdBackMenuItems();
    void releaseMenuItems();
    void followActiveDocument();

    TMainForm *m_form;
    std::vector<std::function<void()>> m_handlers;
    bool m_pending = false;
    bool m_running = false;
    QPointer<TMainChildForm> m_followed;
    QList<QMetaObject::Connection> m_followedConnections;
    // The document menus, and the items of those that are off which were turned off
    // with them.
    QList<QPointer<QMenu>> m_documentMenus;
    QList<QPointer<QAction>> m_heldBack;
};
