#pragma once

#include "panels/api/ipanelservices.h"
#include "panels/codeinsightpreferences.h"

#include <functional>

class IMainWindowHost;
class Tdlg_preferences;
class TPhpManualCommands;

// The panels subsystem's answer to what the main window and the documents ask
// of it. Each member is filled in by the window or dialog that provides it; a
// member whose window is not there yet does nothing.
class TPanelServices : public IPanelServices
{
public:
    explicit TPanelServices(IMainWindowHost &host);

    bool ShowPreferences(const QStringList &pages) override;
    void ShowAbout() override;
    void ShowPrintPreview(IEditorPrintJob &job, bool selectionOnly) override;
    void SetCompletionOptions() override;
    void DetectPrograms() override;
    void ShowPhpManual(bool external) override;
    void ShowProjectFiles() override;
    QString FileBrowserFolder() const override
    {
        return FileBrowserFolderOf ? FileBrowserFolderOf() : QString();
    }
    // Set by the file browser panel.
    std::function<QString()> FileBrowserFolderOf;

    // What the last push of the code-insight settings handed out.
    TCodeInsightPreferences LastCodeInsightPush;
    // Called with the preferences dialog before it runs (tests drive it here).
    std::function<void(Tdlg_preferences &)> OnPreferencesShown;
    // The manual panel and lookups; kept by the main window.
    TPhpManualCommands *PhpManual = nullptr;

private:
    IMainWindowHost &m_host;
};
