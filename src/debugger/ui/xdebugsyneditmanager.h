#pragma once

#include "debugger/xdebugmarkmanager.h"
#include "platform/ui/editorcontrol.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class EditorControl;
class TXdebugBreakpointList;

// Breakpoint and execution-line marks in the editors' gutters. Breakpoint marks
// move with the text; a moved mark moves its breakpoint, which the sessions then
// update. At most one execution mark exists across all editors.
class TXdebugSynEditManager : public QObject, public TXdebugMarkManager
{
    Q_OBJECT
public:
    explicit TXdebugSynEditManager(TXdebugBreakpointList *list, QObject *parent = nullptr);
    ~TXdebugSynEditManager() override;

    // Replaces the editor's breakpoint marks by one per breakpoint of the file.
    void ApplyBreakpointMarks(EditorControl *editor, const QString &fileName);
    // Removes the editor's breakpoint marks; the execution mark and bookmarks stay.
    void ClearBreakpointMarks(EditorControl *editor);
    // 1-based line.
    void ShowRunMark(EditorControl *editor, int line);
    void RemoveRunMark() override;
    void UpdateMarkImages() override;
    // The editor and 1-based line of the execution mark; 0 without one.
    EditorControl *RunMarkEditor() const { return ed(m_run.editor); }
    int RunMarkLine() const;
    int MarkCount() const { return int(m_marks.size()); }

private:
    struct TMark
    {
        // A widget pointer: an editor being destroyed is a QWidget by then.
        QPointer<QWidget> editor;
        int handle = -1;
        int line = 0; // 0-based, where the mark was last seen
        QString file;
        bool disabled = false;
    };
    void watch(EditorControl *editor);
    void linesMoved(EditorControl *editor);
    static void defineImages(EditorControl *editor, const TXdebugBreakpointList *list);

    TXdebugBreakpointList *m_list;
    QList<TMark> m_marks;
    TMark m_run;
    QList<QPointer<QWidget>> m_watched;
    static EditorControl *ed(const QPointer<QWidget> &w)
    {
        return static_cast<EditorControl *>(w.data());
    }
};
