/*
 * Carries out what other parts ask of the panels: it opens the modal preferences, about and print
 * preview dialogs, and hands the stored code-insight settings to the code manager and the
 * debugger. Requests that another part serves are passed on by finding its QAction in the main
 * window by name and triggering it. A service, action or manual that is not there makes the
 * request do nothing. SetCompletionOptions must run again after a settings change, as nothing here
 * watches the settings.
 */
#include "panels/ui/panelservices.h"

#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "base/settingsstore.h"
#include "codeinsight/api/icodeinsightservices.h"
#include "debugger/api/idebuggerservices.h"
#include "panels/api/ieditorprintjob.h"
#include "panels/codeinsightpreferences.h"
#include "panels/ui/dlgabout.h"
#include "panels/ui/dlgpreferences.h"
#include "panels/ui/dlgprintpreview.h"
#include "panels/ui/phpmanualcommands.h"

#include <QAction>

TPanelServices::TPanelServices(IMainWindowHost &host)
    : m_host(host)
{
}

bool TPanelServices::ShowPreferences(const QStringList &pages)
{
    Tdlg_preferences dialog(m_host, m_host.Settings(), m_host.Window());
    // exec() blocks until the dialog closes, so the start pages and the hook have to be in place
    // before it.
    dialog.StartPageRequests = pages;
    if (OnPreferencesShown)
        OnPreferencesShown(dialog);
    return dialog.exec() == QDialog::Accepted;
}

void TPanelServices::ShowAbout()
{
    Tdlg_about dialog(m_host.Window());
    dialog.exec();
}

void TPanelServices::ShowPrintPreview(IEditorPrintJob &job, bool selectionOnly)
{
    TDlgPrintPreview dialog(job, m_host.Window());
    // Opens the preferences on top of the running preview, at the page "print".
    dialog.ShowSettings = [this] { ShowPreferences({QStringLiteral("print")}); };
    // A request for the selection alone counts only while the job has one; otherwise false is
    // passed.
    dialog.SetRange(selectionOnly && job.HasSelection());
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
    // Runs after the preview has closed, whichever way it was closed.
    job.SetDimming(true);
}

void TPanelServices::SetCompletionOptions()
{
    const TSettingsStore &settings = m_host.Settings();
    // The field is input and output at once: the completion options of the last push go in beside
    // the settings, and the result replaces them. It is filled even when no code-insight service
    // exists.
    LastCodeInsightPush =
        TCodeInsightPreferences::FromSettings(settings, LastCodeInsightPush.CompletionOptions);
    const TCodeInsightPreferences &p = LastCodeInsightPush;
    if (ICodeInsightServices *insight = m_host.Services().CodeInsight)
        if (ICodeManager *manager = insight->CodeManager()) {
            manager->SetPhpVersion(p.PhpVersion);
            TSyntaxCheckSettings check;
            check.PhpCheck = p.PhpSyntaxCheck;
            check.HtmlCssCheck = p.HtmlCssSyntaxCheck;
            check.InterpreterPath = p.PhpPath;
            check.InterpreterConfigPath = settings.value(Settings::edtSyntaxCheckPHPConfig_Text);
            check.BugPrefix1 = p.BugPrefix1;
            check.BugPrefix2 = p.BugPrefix2;
            check.TodoPrefix1 = p.TodoPrefix1;
            check.TodoPrefix2 = p.TodoPrefix2;
            check.Interval = p.SyntaxCheckInterval;
            manager->SetSyntaxCheckSettings(check);
            manager->SetCompletionOptions(p.CompletionOptions);
            TCodeExplorerOptions explorer;
            explorer.ShowFunctionParams = p.ShowFunctionParams;
            const auto expands = [&p](TCodeInsightPreferences::NodeType type) {
                // AutoExpandNode is a set of bits indexed by node type. With the value 5 (binary
                // 101) the types 0 and 2 expand and type 1 does not.
                return ((p.AutoExpandNode >> type) & 1u) != 0;
            };
            explorer.ExpandDependencies = expands(TCodeInsightPreferences::cntIncludedFiles);
            explorer.ExpandFunctions = expands(TCodeInsightPreferences::cntFunctions);
            explorer.ExpandVariables = expands(TCodeInsightPreferences::cntVariables);
            explorer.ExpandConsts = expands(TCodeInsightPreferences::cntConsts);
            explorer.ExpandClasses = expands(TCodeInsightPreferences::cntClasses);
            explorer.ExpandInterfaces = expands(TCodeInsightPreferences::cntInterfaces);
            explorer.ExpandClassImplements = expands(TCodeInsightPreferences::cntClassImplements);
            explorer.ExpandInterfaceExtends =
                expands(TCodeInsightPreferences::cntInterfaceExtends);
            explorer.AutoExpandOnSelect = p.AutoExpandOnSelect;
            manager->SetExplorerOptions(explorer);
            // Without a stored priority 0 is handed over; otherwise NiceValue converts it first.
            manager->SetTimings(p.CompletionAutoTimer, p.WaitAfterFileChange,
                                p.ThreadWaitAfterProcess,
                                p.Priority ? TCodeInsightPreferences::NiceValue(*p.Priority) : 0);
        }
    // Stands outside the code-insight branch, so the debugger gets its setting even when there is
    // no code manager.
    if (IDebuggerServices *debugger = m_host.Services().Debugger)
        debugger->SetBreakOnExceptions(p.BreakOnExceptions);
}

void TPanelServices::DetectPrograms()
{
    // The tools part detects the programs; its command is found by name.
    if (QAction *detect = m_host.Window()->findChild<QAction *>(
            QStringLiteral("actDetectPrograms"), Qt::FindDirectChildrenOnly))
        detect->trigger();
}

void TPanelServices::ShowPhpManual(bool external)
{
    // The pointer is set at the end of RegisterPanelsPart; a call before that has no effect.
    if (!PhpManual)
        return;
    if (external)
        PhpManual->LookupExternal(PhpManual->LookupWord());
    else
        PhpManual->LookupEmbedded(PhpManual->LookupWord(), true);
}

void TPanelServices::ShowProjectFiles()
{
    // The projects part owns the command; without it there is no project to list.
    if (QAction *files = m_host.Window()->findChild<QAction *>(QStringLiteral("btnProjectFiles"),
                                                               Qt::FindDirectChildrenOnly))
        files->trigger();
}
