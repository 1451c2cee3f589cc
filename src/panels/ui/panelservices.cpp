#include "panels/ui/panelservices.h"

#include "app/api/mainwindowhost.h"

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

void TPanelServices::ShowPrintPreview(EditorControl *editor, bool selectionOnly)
{
    (void)editor;
    (void)selectionOnly;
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
