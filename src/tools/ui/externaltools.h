#pragma once

#include "app/api/deferredpanel.h"
#include "base/settingsstore.h"
#include "tools/phpdocarguments.h"

#include <QObject>
#include <QPointer>

class QAction;

class IMainWindowHost;
class QDockWidget;
class TProgramDetection;
class TProgramRun;
class TfrmDockDebugPHPdoc;

// The installed companion programs: the program detection at every start, the
// text-diff tool and the FTP client of the Tools menu, and the phpDocumentor
// wizard with its output panel.
class TExternalTools : public QObject
{
    Q_OBJECT
public:
    explicit TExternalTools(IMainWindowHost &host);

    // Fills the empty program paths (at every start, after the settings are read).
    void DetectPrograms();
    // Captions of the FTP client and text-diff items from their programs' names.
    void UpdateCaptions();
    TProgramDetection *Detection() const { return m_detection; }

    // Starts the program a setting names, detached and without arguments;
    // otherwise shows error and opens the preferences where the path is entered.
    void StartConfigured(TTextSetting setting, const QString &error);
    void ShowPhpDocWizard();
    // Runs phpDocumentor for a request in the panel; false (and the user told)
    // when the request cannot be run.
    bool Generate(TPhpDocRequest request, bool openFolder);
    void StopGenerate();
    // The output panel, made when first shown or asked for.
    TfrmDockDebugPHPdoc *PhpDocPanel();
    bool IsGenerating() const;

    // The interpreter the wizard runs: the command-line PHP when set, else the
    // debugger's; empty when neither exists.
    QString PhpInterpreter() const;

signals:
    void GenerateFinished();

private:
    void showPreferences(const QString &page);

    IMainWindowHost &m_host;
    QPointer<QAction> m_ftp;
    QPointer<QAction> m_textDiff;
    TProgramDetection *m_detection = nullptr;
    std::unique_ptr<TDeferredPanel<TfrmDockDebugPHPdoc>> m_panel;
    QPointer<TProgramRun> m_run;
};

void RegisterExternalTools(IMainWindowHost &host);
