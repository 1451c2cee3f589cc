#pragma once

#include <QPoint>
#include <QString>

class EditorControl;

// What subsystem 1 uses of the debugger and script running. The debugger
// subsystem implements it and registers it in Services().
class IDebuggerServices
{
public:
    virtual ~IDebuggerServices() = default;

    // Sends "stop" to the active session; nothing without one.
    virtual void StopSessions() = 0;
    virtual int SessionCount() const = 0;
    // Starts the listener on the configured port.
    virtual void StartServer() = 0;
    // Writes the profiler output folder into php.ini when profiling is on.
    virtual void SetProfiler() = 0;

    // Breakpoints: toggle at a line, drop a file's, follow a rename, and draw
    // a file's marks in an editor (1-based lines, as the debugger engine counts).
    virtual void ToggleBreakpoint(const QString &fileName, int line) = 0;
    virtual void ClearFileBreakpoints(const QString &fileName) = 0;
    virtual void RenameFile(const QString &oldName, const QString &newName) = 0;
    virtual void ApplyBreakpointMarks(EditorControl *editor, const QString &fileName) = 0;
    // Adds one breakpoint to the list (a disabled one stays in the list, unused).
    virtual void AddBreakpoint(const QString &fileName, int line, bool enabled) = 0;

    // The evaluation tip at a screen point; hidden when the mouse leaves it.
    virtual void Evaluate(const QString &expression, QPoint screenPoint) = 0;
    virtual QString EvaluateTipExpression() const = 0;
    virtual void HideEvaluateTipIfMouseOutside() = 0;

    // Runs or previews the active document (exactly one target).
    enum class TPreviewTarget { Internal, InternetExplorer, Chrome, Firefox, Opera, Safari };
    virtual void PreviewInBrowser(TPreviewTarget target) = 0;
    // Shows the active document as the local web server serves it.
    virtual void PreviewLocalhost(TPreviewTarget target) = 0;
    // Debug the active document, with parameters, and toggle at the caret.
    virtual void DebugRun() = 0;
    virtual void DebugWithParameters() = 0;
    virtual void ToggleBreakpointAtCaret() = 0;
};
