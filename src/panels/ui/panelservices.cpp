#include "panels/ui/panelservices.h"

#include "app/api/mainwindowhost.h"
#include "panels/api/ieditorprintjob.h"
#include "panels/ui/dlgprintpreview.h"

TPanelServices::TPanelServices(IMainWindowHost &host)
    : m_host(host)
{
}

void TPanelServices::CreateDockForms() {}

bool TPanelServices::ShowPreferences(const QStringList &pages)
{
    (void)pages;
    return false;
}

void TPanelServices::ShowAbout() {}

void TPanelServices::ShowPrintPreview(IEditorPrintJob &job, bool selectionOnly)
{
    TDlgPrintPreview dialog(job, m_host.Window());
    dialog.ShowSettings = [this] { ShowPreferences({QStringLiteral("print")}); };
    dialog.SetRange(selectionOnly && job.HasSelection());
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
    job.SetDimming(true);
}

int TPanelServices::OpenProjectFile(const QStringList &fileNames, const QString &caption)
{
    (void)fileNames;
    (void)caption;
    return -1;
}

void TPanelServices::SetCompletionOptions() {}

void TPanelServices::LoadAutoComplete() {}

void TPanelServices::DetectPrograms() {}

void TPanelServices::ShowPhpManual(bool external)
{
    (void)external;
}

void TPanelServices::UpdateCurrentAttributes() {}

void TPanelServices::CheckProjectLabel() {}

void TPanelServices::ShowProjectFiles() {}
