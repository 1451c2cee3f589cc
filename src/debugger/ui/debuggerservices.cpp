/*
 * Lets callers drive the debugger without touching its classes. Nearly every method passes its
 * call straight to the debug controller, its sessions or their breakpoint list, while the browser
 * previews go to the script runner. The real work lies in loading a project's debugger state,
 * which is filtered through a copy first, and in moving the evaluate window's history in and out.
 * No debugger state is held here, so results reflect what those objects hold at the time of the
 * call.
 */
#include "debugger/ui/debuggerservices.h"

#include "debugger/debuggerlogging.h"
#include "debugger/phpcommand.h"
#include "debugger/ui/debugcontroller.h"
#include "debugger/ui/frmxdebugevaluate.h"
#include "debugger/ui/scriptrunner.h"
#include "debugger/xdebugsessions.h"

#include <QComboBox>
#include <QDomDocument>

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
    // Reached only by a value outside the cases above, which then previews internally.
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

void TDebuggerServices::SetBreakOnExceptions(uint32_t exceptions)
{
    m_debug.SetBreakOnExceptions(exceptions);
}

void TDebuggerServices::StartServer()
{
    m_debug.StartServer();
}

void TDebuggerServices::ToggleBreakpoint(const QString &fileName, int line)
{
    // Without a file name the call does nothing; the line number is passed on unchecked.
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
    // File, line and state are set before Add, so the list receives a complete breakpoint. The
    // pointer is neither kept nor deleted here.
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

void TDebuggerServices::LoadFromProject(const QDomElement &debug)
{
    // The lists stop at the first breakpoint whose line is no number; such a
    // breakpoint is left out here so that the ones after it still load.
    QDomDocument copy;
    // A QDomElement is a handle to shared nodes, so removing items from debug itself would alter
    // the caller's project document. The filtered state is built in a separate document instead.
    QDomElement state = copy.createElement(QStringLiteral("debug"));
    copy.appendChild(state);
    QDomElement breakpoints = copy.createElement(QStringLiteral("breakpoints"));
    state.appendChild(breakpoints);
    const QDomElement list = debug.firstChildElement(QStringLiteral("breakpoints"));
    for (QDomElement item = list.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item"))) {
        bool ok = false;
        // " 12 " passes, while "abc", "12.5" or a missing lineno, whose text is empty, leave ok
        // false. Zero and negative numbers pass too, as only the conversion is tested.
        item.firstChildElement(QStringLiteral("lineno")).text().trimmed().toInt(&ok);
        if (ok)
            breakpoints.appendChild(copy.importNode(item, true));
        else
            qCWarning(lcDebugger) << "A breakpoint of the project without a line was passed over";
    }
    // Watches are copied whole and unfiltered. Any other child of debug is not carried over to the
    // sessions.
    const QDomElement watches = debug.firstChildElement(QStringLiteral("watches"));
    if (!watches.isNull())
        state.appendChild(copy.importNode(watches, true));
    // The error ends here with a warning, so bad debugger state does not stop the caller's own
    // loading. Other exception types pass through.
    try {
        m_debug.Sessions().LoadFromProject(state);
    } catch (const EVelmoraError &e) {
        qCWarning(lcDebugger) << "The project's debugger state was read in part:" << e.Message();
    }
}

void TDebuggerServices::SaveToProject(QDomElement &debug)
{
    m_debug.Sessions().SaveToProject(debug);
}

QString TDebuggerServices::EvaluateExpression() const
{
    // No evaluate window and an empty field both give an empty string.
    return m_debug.EvaluateWindow ? m_debug.EvaluateWindow->cbEval()->currentText() : QString();
}

QStringList TDebuggerServices::EvaluateHistory() const
{
    QStringList history;
    if (QComboBox *box = m_debug.EvaluateWindow ? m_debug.EvaluateWindow->cbEval() : nullptr)
        for (int i = 0; i < box->count(); ++i)
            history << box->itemText(i);
    return history;
}

void TDebuggerServices::SetEvaluateHistory(const QString &expression, const QStringList &history)
{
    QComboBox *box = m_debug.EvaluateWindow ? m_debug.EvaluateWindow->cbEval() : nullptr;
    if (!box)
        return;
    // Clearing first makes the history replace the old entries instead of adding to them.
    box->clear();
    box->addItems(history);
    // Must come last: filling an empty combo box selects its first entry, so with history "a", "b"
    // and expression "c" the field would otherwise show "a".
    box->setEditText(expression);
}

TPhpCommand TDebuggerServices::LintCommand(const QString &interpreter, const QString &iniPath,
                                           const QString &file) const
{
    TPhpStartSettings settings;
    settings.Interpreter = interpreter;
    settings.IniPath = iniPath;
    settings.ScriptPath = file;
    return TPhpCommandBuilder::Lint(settings);
}
