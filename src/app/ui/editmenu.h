/*
 * Declares the object behind the Edit menu, whose entries run either a parameterless method of
 * this class or a callable that is handed a TEditCommands.
 */
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

#include <functional>

class QAction;
class QMenu;
class TEditCommands;
class TMainChildForm;
class TMainForm;

// The Edit menu, the Clipboard and Bookmarks toolbars: commands on the editor
// of the active document, disabled while none is open.
class TEditMenu : public QObject
{
    Q_OBJECT
public:
    explicit TEditMenu(TMainForm *form);

    // Null until m_menu is assigned, as the member starts out as nullptr.
    QMenu *Menu() const { return m_menu; }
    QAction *Action(const char *name) const;

private:
    QAction *add(QMenu *menu, const char *name, const QString &caption,
                 void (TEditMenu::*run)(), const QKeySequence &key = {});
    // Taking a std::function lets a lambda serve as the command, so such an entry needs no method
    // of its own here, unlike those of add().
    QAction *addForward(QMenu *menu, const char *name, const QString &caption,
                        std::function<void(TEditCommands *)> run, const QKeySequence &key = {});
    TMainChildForm *document() const;
    TEditCommands *commands() const;
    void updateStates();
    void fillBookmarkMenu(QMenu *menu, bool toggle);

    void undo();
    void undoAndUpdate();
    void redo();
    void cut();
    void copy();
    void paste();
    void selectAll();
    void wordwrap();
    void deleteLine();
    void deleteEndOfLine();
    void autoCorrect();
    void count();

    TMainForm *m_form;
    QMenu *m_menu = nullptr;
    QList<QAction *> m_documentCommands;
    // Valid indexes are 0 to 9; the empty braces make each pointer null until an action is stored.
    QAction *m_toggle[10] = {};
    QAction *m_goto[10] = {};
};
