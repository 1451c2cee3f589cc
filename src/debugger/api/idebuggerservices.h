#pragma once

#include "debugger/api/phpcommandline.h"

#include <QDomElement>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <cstdint>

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
    // The PHP error classes the sessions break on, as the preferences hand them
    // in: bit 0 warning, notice, strict standards, parse error, fatal error,
    // catchable fatal error, bit 6 unknown error.
    virtual void SetBreakOnExceptions(uint32_t exceptions) { (void)exceptions; }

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

    // The loaded project's debugger state, its "debug" element: loading a project
    // replaces the breakpoints and watches by the project's, closing it writes them
    // back. A breakpoint the element cannot give whole is passed over.
    virtual void LoadFromProject(const QDomElement &debug) = 0;
    virtual void SaveToProject(QDomElement &debug) = 0;
    // The evaluate window's expression box: its text and its list, in order.
    virtual QString EvaluateExpression() const = 0;
    virtual QStringList EvaluateHistory() const = 0;
    virtual void SetEvaluateHistory(const QString &expression, const QStringList &history) = 0;

    // The syntax check of a file ("-l"): what the background checks run, built
    // like every other start of the interpreter. An empty interpreter means
    // "php" on the search path; the php.ini is passed only when it is a file.
    virtual TPhpCommand LintCommand(const QString &interpreter, const QString &iniPath,
                                    const QString &file) const = 0;
};
