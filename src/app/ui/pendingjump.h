#pragma once

#include <QObject>
#include <QString>

class TMainChildForm;

// A jump to a place in a file that waits for the file's window: set before the
// file is opened, applied when its window appears (or at once to an open one).
// A window of another document leaves the jump pending.
class TPendingJump : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // line: 0-based; column: byte offset in the line's UTF-8 text.
    // recordsJump: the jump goes into the Back and Forward history once applied.
    void Set(const QString &fileName, int line, int column, bool recordsJump = false);
    void Clear() { m_pending = false; }
    // Drops the jump when it waits for that file: a file that failed to open must not
    // move the caret when it is opened later, for another reason.
    void ClearFor(const QString &fileName);
    bool IsPending() const { return m_pending; }
    bool RecordsJump() const { return m_recordsJump; }
    // Off: the caret lands at the place and nothing is selected (a Ctrl+click jump,
    // whose next key must not replace the name). Set() turns it on again.
    void SetSelectsWord(bool on) { m_selectsWord = on; }

    // When the jump is for form's document: clears it, shows the code view, puts
    // the caret on the place with its line centred, selects the word there and
    // focuses the editor; true then.
    bool ApplyPendingJump(TMainChildForm *form);

private:
    bool m_pending = false;
    bool m_recordsJump = false;
    bool m_selectsWord = true;
    QString m_fileName;
    int m_line = 0;
    int m_column = 0;
};
