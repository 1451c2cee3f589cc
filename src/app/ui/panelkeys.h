#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

// A panel's own key wins over the window's command of the same key while the focus
// is in the panel: F5 reloads the FTP panel there and toggles a breakpoint in the
// editor, Ctrl+C copies a call stack row there and the editor's text elsewhere. The
// toolkit would otherwise find two commands for the key and run neither.
class TPanelKeys : public QObject
{
    Q_OBJECT
public:
    explicit TPanelKeys(QWidget *window);

    // The panel command of focus's panels (nearest first) that key runs; none when
    // the key is the window's.
    static QAction *PanelCommand(QWidget *focus, const QKeySequence &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    // The command the last key asked for, run by its press.
    QPointer<QAction> m_taken;
};
