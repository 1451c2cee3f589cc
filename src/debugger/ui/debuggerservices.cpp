#include "debugger/ui/debuggerservices.h"

#include "debugger/ui/debugcontroller.h"
#include "debugger/ui/scriptrunner.h"
#include "debugger/xdebugsessions.h"

namespace {
TScriptRunner::TBrowser browserOf(IDebuggerServices::TPreviewTarget target)
{
    using T = IDebuggerServices::TPreviewTarget;
    switch (target) {
    case T::Internal:
        return TScriptRunner::Internal;
    case T::InternetExplorer:
        return TScriptRunner::InternetExplorer;
    case T::Chrome:
        return TScriptRunner::Chrome;
    case T::Firefox:
        return TScriptRunner::Firefox;
    case T::Opera:
        return TScriptRunner::Opera;
    case T::Safari:
        return TScriptRunner::Safari;
    }
    return TScriptRunner::Internal;
}
} // namespace

void TDebuggerServices::PreviewInBrowser(TPreviewTarget target)
{
    m_runner.PreviewInBrowser(browserOf(target));
}

void TDebuggerServices::PreviewLocalhost(TPreviewTarget target)
{
    m_runner.PreviewLocalhost(browserOf(target));
}

void TDebuggerServices::StopSessions()
{
    m_debug.Sessions().Stop();
}

int TDebuggerServices::SessionCount() const
{
    return m_debug.Sessions().SessionCount();
}

void TDebuggerServices::StartServer()
{
    m_debug.StartServer();
}

void TDebuggerServices::ToggleBreakpoint(const QString &fileName, int line)
{
    if (!fileName.isEmpty())
        m_debug.Sessions().Breakpoints()->Toggle(fileName, line);
}

void TDebuggerServices::ClearFileBreakpoints(const QString &fileName)
{
    m_debug.Sessions().Breakpoints()->ClearFile(fileName);
}

void TDebuggerServices::RenameFile(const QString &oldName, const QString &newName)
{
    m_debug.Sessions().Breakpoints()->RenameFile(oldName, newName);
}

void TDebuggerServices::ApplyBreakpointMarks(EditorControl *editor, const QString &fileName)
{
    m_debug.ApplyBreakpointMarks(editor, fileName);
}

void TDebuggerServices::AddBreakpoint(const QString &fileName, int line, bool enabled)
{
    auto *b = new TXdebugBreakpoint;
    b->SetFilename(fileName);
    b->SetLineno(line);
    b->SetState(enabled ? xbsEnabled : xbsDisabled);
    m_debug.Sessions().Breakpoints()->Add(b);
}

void TDebuggerServices::Evaluate(const QString &expression, QPoint screenPoint)
{
    m_debug.Evaluate(expression, screenPoint);
}

QString TDebuggerServices::EvaluateTipExpression() const
{
    return m_debug.EvaluateTipExpression();
}

void TDebuggerServices::HideEvaluateTipIfMouseOutside()
{
    m_debug.HideEvaluateTipIfMouseOutside();
}

void TDebuggerServices::DebugRun()
{
    m_debug.DebugRun(false);
}

void TDebuggerServices::DebugWithParameters()
{
    m_debug.DebugRun(true);
}

void TDebuggerServices::ToggleBreakpointAtCaret()
{
    m_debug.ToggleBreakpointAtCaret();
}
