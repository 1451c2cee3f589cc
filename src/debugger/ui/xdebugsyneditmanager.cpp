/*
 * Keeps the markers in the editors' margins and the breakpoint list in step, in both directions.
 * Applying marks reads the list and records a handle for each marker placed. When an editor's line
 * count changes, the handles tell where the markers are now, and the breakpoints get the new line
 * numbers. An editor is watched before it gets a mark, since watching defines the marker images
 * and connects the line signal. Breakpoints and callers count lines from 1, markers from 0.
 */
#include "debugger/ui/xdebugsyneditmanager.h"

#include "debugger/xdebugbreakpointlist.h"
#include "platform/ui/editorcontrol.h"

TXdebugSynEditManager::TXdebugSynEditManager(TXdebugBreakpointList *list, QObject *parent)
    : QObject(parent)
    , m_list(list)
{
}

TXdebugSynEditManager::~TXdebugSynEditManager() = default;

void TXdebugSynEditManager::defineImages(EditorControl *editor, const TXdebugBreakpointList *list)
{
    // The list's image indexes serve as Scintilla marker numbers. They start out all 0, where each
    // definition would overwrite the one before, so they need distinct values before an editor is
    // first watched.
    const int enabled = list->BreakpointImageIndex();
    const int disabled = list->BreakpointDisabledImageIndex();
    const int run = list->RunMarkImageIndex();
    editor->markerDefine(QsciScintilla::Circle, enabled);
    editor->setMarkerBackgroundColor(QColor(0xE0, 0x20, 0x20), enabled);
    editor->setMarkerForegroundColor(QColor(0x80, 0, 0), enabled);
    editor->markerDefine(QsciScintilla::Circle, disabled);
    editor->setMarkerBackgroundColor(QColor(0xC0, 0xC0, 0xC0), disabled);
    editor->setMarkerForegroundColor(QColor(0x80, 0x80, 0x80), disabled);
    editor->markerDefine(QsciScintilla::RightArrow, run);
    editor->setMarkerBackgroundColor(QColor(0x20, 0x90, 0x20), run);
    editor->setMarkerForegroundColor(QColor(0, 0x50, 0), run);
}

void TXdebugSynEditManager::watch(EditorControl *editor)
{
    // QPointer turns null when its editor is destroyed, so this drops dead entries. The check
    // after it keeps a repeated call from connecting the signal twice.
    m_watched.removeAll(nullptr);
    if (m_watched.contains(QPointer<QWidget>(editor)))
        return;
    m_watched << editor;
    defineImages(editor, m_list);
    // The editor moves markers with inserted and deleted lines.
    connect(editor, &QsciScintilla::linesChanged, this, [this, editor] { linesMoved(editor); });
}

void TXdebugSynEditManager::ClearBreakpointMarks(EditorControl *editor)
{
    // Runs backwards so that removeAt doesn't shift entries still to be visited. Marks whose
    // editor is gone are dropped as well, with no marker left to remove.
    for (int i = int(m_marks.size()) - 1; i >= 0; --i) {
        const TMark &mark = m_marks[i];
        if (!mark.editor || mark.editor.data() == editor) {
            if (mark.editor)
                ed(mark.editor)->removeMark(mark.handle);
            m_marks.removeAt(i);
        }
    }
}

void TXdebugSynEditManager::ApplyBreakpointMarks(EditorControl *editor, const QString &fileName)
{
    if (!editor)
        return;
    watch(editor);
    ClearBreakpointMarks(editor);
    if (fileName.isEmpty())
        return;
    for (int i = 0; i < m_list->Count(); ++i) {
        const TXdebugBreakpoint *b = m_list->Items(i);
        // Local paths compare case-sensitively here.
        if (b->Filename() != fileName)
            continue;
        TMark mark;
        mark.editor = editor;
        mark.line = b->Lineno() - 1;
        mark.file = b->Filename();
        mark.disabled = b->State() != xbsEnabled;
        mark.handle = editor->addMark(mark.disabled ? m_list->BreakpointDisabledImageIndex()
                                                    : m_list->BreakpointImageIndex(),
                                      mark.line);
        // A negative handle means that no marker was placed, so there is nothing to track.
        if (mark.handle >= 0)
            m_marks << mark;
    }
}

void TXdebugSynEditManager::ShowRunMark(EditorControl *editor, int line)
{
    // Comes before the null check, so a call without an editor still takes the old mark away.
    RemoveRunMark();
    if (!editor)
        return;
    watch(editor);
    m_run.editor = editor;
    m_run.line = line - 1;
    m_run.handle = editor->addMark(m_list->RunMarkImageIndex(), line - 1);
}

void TXdebugSynEditManager::RemoveRunMark()
{
    if (m_run.editor)
        ed(m_run.editor)->removeMark(m_run.handle);
    m_run = TMark();
}

int TXdebugSynEditManager::RunMarkLine() const
{
    if (!m_run.editor)
        return 0;
    // A markLine result of -1 comes out as 0, the same as having no mark.
    return ed(m_run.editor)->markLine(m_run.handle) + 1;
}

void TXdebugSynEditManager::UpdateMarkImages()
{
    for (TMark &mark : m_marks) {
        if (!mark.editor)
            continue;
        // The line has to be read while the handle is still valid. The new marker then lands where
        // the text has moved to, under the current image index.
        const int line = ed(mark.editor)->markLine(mark.handle);
        ed(mark.editor)->removeMark(mark.handle);
        mark.handle = ed(mark.editor)->addMark(mark.disabled ? m_list->BreakpointDisabledImageIndex()
                                                         : m_list->BreakpointImageIndex(),
                                           line);
    }
    if (m_run.editor) {
        const int line = ed(m_run.editor)->markLine(m_run.handle);
        ed(m_run.editor)->removeMark(m_run.handle);
        m_run.handle = ed(m_run.editor)->addMark(m_list->RunMarkImageIndex(), line);
    }
}

void TXdebugSynEditManager::linesMoved(EditorControl *editor)
{
    struct Move
    {
        QString file;
        int from;
        int to;
    };
    QList<Move> moves;
    for (TMark &mark : m_marks) {
        if (mark.editor.data() != editor)
            continue;
        const int now = editor->markLine(mark.handle);
        // A negative line means the marker is gone, and its breakpoint keeps its number. Storing
        // the new line keeps the next signal from reporting the same move again.
        if (now >= 0 && now != mark.line) {
            moves.append({mark.file, mark.line + 1, now + 1});
            mark.line = now;
        }
    }
    // The breakpoints are matched before any moves: each move redraws this
    // editor's marks, and a moved breakpoint must not be taken for another.
    QList<QPair<TXdebugBreakpoint *, int>> targets;
    for (const Move &move : std::as_const(moves)) {
        for (int i = 0; i < m_list->Count(); ++i) {
            TXdebugBreakpoint *b = m_list->Items(i);
            const bool taken = std::any_of(targets.begin(), targets.end(),
                                           [b](const auto &t) { return t.first == b; });
            if (!taken && b->Lineno() == move.from && b->Filename() == move.file) {
                targets.append({b, move.to});
                break;
            }
        }
    }
    for (const auto &[b, line] : std::as_const(targets))
        b->SetLineno(line);
}
