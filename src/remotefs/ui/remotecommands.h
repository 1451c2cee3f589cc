#pragma once

#include "app/api/deferredpanel.h"
#include "remotefs/fsftpsettings.h"
#include "remotefs/fstypes.h"
#include "remotefs/ui/ftppanel.h"

#include <QDockWidget>
#include <QObject>
#include <QPointer>

#include <functional>

class IMainWindowHost;

// The main window's remote commands: the FTP panel and its account menu, the
// FTP Manager (File > FTP, Tools > "FTP...", the toolbar's "FTP/SFTP"), and
// saving, copying and uploading into a remote folder.
class TRemoteCommands : public QObject
{
    Q_OBJECT
public:
    explicit TRemoteCommands(IMainWindowHost &host);
    ~TRemoteCommands() override;

    // The FTP panel, made now if it was not.
    TFtpPanel *Panel() { return m_panel.Get(); }

    // The FTP Manager; "Connect" shows the panel with only the chosen account.
    void ManageConnections();
    // Save to FTP: the document then is the remote file. Copy: it keeps its own.
    void SaveToFtp(bool saveAs);
    // Copies the active document into folder of the account (the document keeps its
    // own file); false when nothing was started.
    bool UploadActiveDocument(const TFSFtpSettings &settings, const QString &folder);
    // The same into a remote folder item (its account and path).
    bool UploadActiveDocumentInto(const IFSBaseItem &folder);
    void UploadFolder();
    // Whether path may be written: it is listed first, an existing file or a folder
    // that cannot be listed asks. False when the user declined.
    bool CheckRemoteFile(const TFSFtpSettings &settings, const QString &path);
    // Shows the progress of an action the commands started.
    std::function<void(const IFSAction &)> OnActionStarted;

private:
    // The panel's own wiring, when it is made.
    TFtpPanel *makePanel();
    // What the start gives the panel: its tree from the projects, its columns and file
    // list as the settings keep them, and the accounts.
    void setFrame(TFtpPanel *panel);
    void restorePanelLayout(TFtpPanel *panel);

    IMainWindowHost &m_host;
    TDeferredPanel<TFtpPanel> m_panel;
    // How far the start has come for a panel made late.
    bool m_framesMade = false;
    bool m_panelsShown = false;
};
