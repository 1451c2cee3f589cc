/*
 * Lets window code run against the debugger interface without a debugger: an override turns its
 * arguments into text and passes them to the recorder, where a test can compare them. State does
 * not follow from commands, so a test sets the public fields itself before the window asks for
 * them. The evaluate history is different, as its setter writes the same fields that its getters
 * read. LintCommand uses neither and builds its result from its arguments.
 */
#pragma once

#include "callrecorder.h"
#include "debugger/api/idebuggerservices.h"

// The debugger's services for the windows that call them: every command recorded
// ("AddBreakpoint /w/a.php 2 on", "PreviewInBrowser 3"), queries answered from the fields.
struct FakeDebuggerServices : IDebuggerServices, testsupport::CallRecorder
{
    // StartServer and StopSessions leave this alone; a test that needs running sessions sets the
    // number itself.
    int sessionCount = 0;
    QString evaluateTipExpression;

    void StopSessions() override { record("StopSessions"); }
    int SessionCount() const override { return sessionCount; }
    void StartServer() override { record("StartServer"); }
    void SetProfiler() override { record("SetProfiler"); }
    void ToggleBreakpoint(const QString &fileName, int line) override
    {
        record("ToggleBreakpoint", {fileName, QString::number(line)});
    }
    void ClearFileBreakpoints(const QString &fileName) override
    {
        record("ClearFileBreakpoints", {fileName});
    }
    void RenameFile(const QString &oldName, const QString &newName) override
    {
        record("RenameFile", {oldName, newName});
    }
    // The editor pointer is dropped, so the record shows which file was marked but not in which
    // editor.
    void ApplyBreakpointMarks(EditorControl *, const QString &fileName) override
    {
        record("ApplyBreakpointMarks", {fileName});
    }
    void AddBreakpoint(const QString &fileName, int line, bool enabled) override
    {
        record("AddBreakpoint", {fileName, QString::number(line), enabled ? "on" : "off"});
    }
    void Evaluate(const QString &expression, QPoint) override { record("Evaluate", {expression}); }
    QString EvaluateTipExpression() const override { return evaluateTipExpression; }
    void HideEvaluateTipIfMouseOutside() override { record("HideEvaluateTipIfMouseOutside"); }
    void PreviewInBrowser(TPreviewTarget target) override
    {
        // The target is recorded as its enum number, so reordering TPreviewTarget changes the
        // texts that tests expect.
        record("PreviewInBrowser", {QString::number(int(target))});
    }
    void PreviewLocalhost(TPreviewTarget target) override
    {
        record("PreviewLocalhost", {QString::number(int(target))});
    }
    void DebugRun() override { record("DebugRun"); }
    void DebugWithParameters() override { record("DebugWithParameters"); }
    void ToggleBreakpointAtCaret() override { record("ToggleBreakpointAtCaret"); }
    void LoadFromProject(const QDomElement &) override { record("LoadFromProject"); }
    // The element is left untouched; a caller gets no saved settings back from it.
    void SaveToProject(QDomElement &) override { record("SaveToProject"); }
    QString EvaluateExpression() const override { return evaluateExpression; }
    QStringList EvaluateHistory() const override { return evaluateHistory; }
    // Stored and not recorded: a test checks this call through the two fields, not through the
    // list of calls.
    void SetEvaluateHistory(const QString &expression, const QStringList &history) override
    {
        evaluateExpression = expression;
        evaluateHistory = history;
    }
    TPhpCommand LintCommand(const QString &interpreter, const QString &, const QString &file) const
        override
    {
        // An empty interpreter falls back to "php", so the file "/w/a.php" gives php with the
        // arguments -l and /w/a.php. The unnamed middle parameter has no effect on the result.
        return {interpreter.isEmpty() ? QStringLiteral("php") : interpreter,
                {QStringLiteral("-l"), file}, {}, {}};
    }
    QString evaluateExpression;
    QStringList evaluateHistory;
};
