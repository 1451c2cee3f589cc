#pragma once

#include "debugger/api/idebuggerservices.h"

class TScriptRunner;

// The debugger's services as the main window and the documents reach them.
// Runs and previews go to the script runner; the debug session members wait
// for the listener in the window and do nothing yet.
class TDebuggerServices : public IDebuggerServices
{
public:
    explicit TDebuggerServices(TScriptRunner &runner) : m_runner(runner) {}

    void StopSessions() override {}
    int SessionCount() const override { return 0; }
    void StartServer() override {}
    void SetProfiler() override {}
    void ToggleBreakpoint(const QString &, int) override {}
    void ClearFileBreakpoints(const QString &) override {}
    void RenameFile(const QString &, const QString &) override {}
    void ApplyBreakpointMarks(EditorControl *, const QString &) override {}
    void AddBreakpoint(const QString &, int, bool) override {}
    void Evaluate(const QString &, QPoint) override {}
    QString EvaluateTipExpression() const override { return {}; }
    void HideEvaluateTipIfMouseOutside() override {}
    void PreviewInBrowser(TPreviewTarget target) override;
    void PreviewLocalhost(TPreviewTarget target) override;
    void DebugRun() override {}
    void DebugWithParameters() override {}
    void ToggleBreakpointAtCaret() override {}

private:
    TScriptRunner &m_runner;
};
