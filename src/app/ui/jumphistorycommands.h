#pragma once

#include "base/buffercoord.h"

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class TMainChildForm;
class TMainForm;
class TVmWebJumpHistoryManager;

// The main window's jump history: the Back and Forward drop-down buttons of the
// "Jump History" toolbar, the recording around jumps and the handler that
// brings a remembered place back.
class TJumpHistoryCommands : public QObject
{
    Q_OBJECT
public:
    explicit TJumpHistoryCommands(TMainForm *window);

    TVmWebJumpHistoryManager &Manager() { return *m_manager; }
    QAction *BackAction() const { return m_back; }
    QAction *ForwardAction() const { return m_forward; }

    // Before a jump: the active document's place is where the jump starts.
    void JumpHistoryBeginJump();
    // After a jump: the active document's place is recorded as its target.
    void JumpHistoryEndJump();
    // Goes to a remembered place: the open document of that path (or the file,
    // opened), the caret on the place with its line centred.
    void VmWebJumpHistoryManagerExecute(const QString &fileName, TBufferCoord caret);

private:
    void rebuildMenus();
    void placeCaret(TMainChildForm *form, TBufferCoord caret);

    TMainForm *m_window;
    TVmWebJumpHistoryManager *m_manager;
    QAction *m_back;
    QAction *m_forward;
    QMenu *m_backMenu;
    QMenu *m_forwardMenu;
};
