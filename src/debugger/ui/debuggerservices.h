/*
 * Gives the rest of the program one interface to the debugger while holding no debugging state of
 * its own. The constructor binds two collaborators, and the overrides declared here are the entry
 * points through which a caller reaches them. A caller that holds only the interface needs neither
 * concrete class, which is why both are merely forward-declared here.
 */
#pragma once

#include "debugger/api/idebuggerservices.h"

class TDebugController;
class TScriptRunner;

// The debugger's services as the main window and the documents reach them:
// runs and previews go to the script runner, the debugging members to the
// window's debug controller.
class TDebuggerServices : public IDebuggerServices
{
public:
    TDebuggerServices(TScriptRunner &runner, TDebugController &debug)
        : m_runner(runner)
        , m_debug(debug)
    {}

    void StopSessions() override;
    int SessionCount() const override;
    void StartServer() override;
    // The empty body satisfies the interface; a call has no effect and touches neither
    // collaborator.
    void SetProfiler() override {}
    void SetBreakOnExceptions(uint32_t exceptions) override;
    void ToggleBreakpoint(const QString &fileName, int line) override;
    void ClearFileBreakpoints(const QString &fileName) override;
    void RenameFile(const QString &oldName, const QString &newName) override;
    void ApplyBreakpointMarks(EditorControl *editor, const QString &fileName) override;
    void AddBreakpoint(const QString &fileName, int line, bool enabled) override;
    void Evaluate(const QString &expression, QPoint screenPoint) override;
    QString EvaluateTipExpression() const override;
    void HideEvaluateTipIfMouseOutside() override;
    void PreviewInBrowser(TPreviewTarget target) override;
    void PreviewLocalhost(TPreviewTarget target) override;
    void DebugRun() override;
    void DebugWithParameters() override;
    void ToggleBreakpointAtCaret() override;
    void LoadFromProject(const QDomElement &debug) override;
    void SaveToProject(QDomElement &debug) override;
    QString EvaluateExpression() const override;
    QStringList EvaluateHistory() const override;
    void SetEvaluateHistory(const QString &expression, const QStringList &history) override;
    TPhpCommand LintCommand(const QString &interpreter, const QString &iniPath,
                            const QString &file) const override;

private:
    // References, not owned: the runner and the controller must both outlive this object, and
    // neither can be swapped after construction.
    TScriptRunner &m_runner;
    TDebugController &m_debug;
};
