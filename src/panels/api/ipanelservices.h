#pragma once

#include <QString>
#include <QStringList>

class EditorControl;
class IEditorPrintJob;

// What subsystem 1 uses of the tool panels, the preferences and the dialogs.
// The panels subsystem implements it and registers it in Services().
class IPanelServices
{
public:
    virtual ~IPanelServices() = default;

    // The preferences dialog, opened on the requested pages ("debugger",
    // "on startup", ...); true on OK.
    virtual bool ShowPreferences(const QStringList &pages) = 0;
    virtual void ShowAbout() = 0;
    // Whether ShowAbout has a window to show; the Help menu leaves "About..." out
    // until it has.
    virtual bool HasAbout() const { return true; }
    // The "Print Preview" window over a printout, modal, starting on the selection
    // when selectionOnly.
    virtual void ShowPrintPreview(IEditorPrintJob &job, bool selectionOnly) = 0;
    virtual void SetCompletionOptions() = 0;
    virtual void DetectPrograms() = 0;
    virtual void ShowPhpManual(bool external) = 0;
    // "Project files...": the loaded project's files in the "Go to File" list; the
    // chosen ones open.
    virtual void ShowProjectFiles() = 0;
    // The folder selected in the file browser's tree, else the tree's root; empty
    // without a file browser.
    virtual QString FileBrowserFolder() const { return {}; }
};
