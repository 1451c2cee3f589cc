#pragma once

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

    TFtpPanel *Panel() const { return m_panel; }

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
    // The FTP panel's columns and file list as the settings keep them.
    void restorePanelLayout();

    IMainWindowHost &m_host;
    QPointer<TFtpPanel> m_panel;
    QPointer<QDockWidget> m_dock;
};
