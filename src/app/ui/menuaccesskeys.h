#pragma once

#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QMainWindow;
class QWidget;

// Keeps an access key on every item of every menu and of the window's menu bar,
// one key per item within its menu (TAccessKeys): a menu gets its keys each time
// it shows, after its owner has filled it, and the menu bar whenever its menus
// change. The menu bar leaves alone the letters of the window's Alt shortcuts.
class TMenuAccessKeys : public QObject
{
    Q_OBJECT
public:
    explicit TMenuAccessKeys(QMainWindow *window);

    // Gives the items of a menu or menu bar their keys now.
    void Apply(QWidget *menuOrBar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleMenuBar();

    QMainWindow *m_window;
    // Held apart: asked for while the window goes, the window would make a new one.
    // Held as a QObject: the bar's own destruction sends it events (its actions go)
    // when it is no longer a menu bar, and only the address is compared then.
    QPointer<QObject> m_bar;
    bool m_barPending = false;
    QStringList m_barCaptions;
};
