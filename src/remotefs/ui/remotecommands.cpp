/*
 * Connects the FTP panel, the account dialogs and the transfer windows to the main window's menus,
 * toolbar and start-up steps. The panel is made on demand, possibly before or after the start-up
 * steps that equip it, so two flags record which steps have run and makePanel catches up on them.
 * Saving and copying a document both ask for an account and folder, check the target with
 * CheckRemoteFile, and then hand the host a remote document file. Folder uploads become a
 * drag-and-drop action instead, and their progress goes through OnActionStarted, as does the
 * panel's work other than listings.
 */
#include "remotefs/ui/remotecommands.h"

#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "base/programfolders.h"
#include "base/settingsstore.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/wrappedmessagebox.h"
#include "projects/api/iprojectservices.h"
#include "projects/api/iworkspaceframe.h"
#include "remotefs/fsaction.h"
#include "remotefs/fsactiondragdrop.h"
#include "remotefs/fsactionkinds.h"
#include "remotefs/fsdirectoryitem.h"
#include "remotefs/fsdocumentfile.h"
#include "remotefs/fsftpconnectionsftp.h"
#include "remotefs/fsftpdirectoryitem.h"
#include "remotefs/fsftpfilebase.h"
#include "remotefs/fsftpfileitem.h"
#include "remotefs/fslocaldirectoryitem.h"
#include "remotefs/fsremotepaths.h"
#include "remotefs/ui/dlgftpoverview.h"
#include "remotefs/ui/frmftpbrowser.h"
#include "remotefs/ui/frmftpproperties.h"
#include "remotefs/ui/frmprocessing.h"
#include "remotefs/ui/frmqueue.h"
#include "remotefs/ui/frmsshkeymanager.h"
#include "remotefs/ui/frmtaskqueuedialog.h"
#include "remotefs/ui/fsitemmodel.h"
#include "remotefs/ui/ftppanel.h"
#include "tools/api/isearchtemplateservices.h"

#include <QDockWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

namespace {
// Names the handler that tells a failed listing.
const char kListingFailedKey = 0;
} // namespace

TRemoteCommands::TRemoteCommands(IMainWindowHost &host)
    : QObject(host.Window())
    , m_host(host)
    , m_panel(host, QStringLiteral("frmDockFTP_1"), QStringLiteral("FTP/SFTP"),
              [this] { return makePanel(); })
{
    // The task list's log collects from the start; the window is made when shown.
    TFrmQueue::CollectLog(host.Window());
    // The transfer windows reach each other through these static hooks. A task opened from the
    // list passes 0 as the delay, while a newly started action passes kRefreshMs, so short work
    // need not flash a window.
    TFrmQueue::ShowDetails = [](const IFSAction &a) { TFrmTaskQueueDialog::ShowAction(a, 0); };
    TFrmTaskQueueDialog::ShowTasks = &TFrmQueue::ShowQueue;
    OnActionStarted = [](const IFSAction &a) {
        TFrmTaskQueueDialog::ShowAction(a, TFrmQueue::kRefreshMs);
    };

    TFrmFtpProperties::ManageKeys = [](QWidget *parent) {
        TFrmSSHKeyManager::ShowKeyManager(TFSFtpConnectionSFTP::KeyStoreFolder(), parent);
    };

    TFrmFtpProperties::Browse = &TFrmFtpBrowser::Browse;

    // The panel's tree and the FTP Browser's are the projects' workspace frame,
    // made once every part is registered.
    host.AddStepHandler(TMainFormStep::CreateRemoteColumns, [this] {
        // A panel that exists by now gets its frame here; one made later sees the flag in
        // makePanel and gets it there. Either way setFrame runs once for the panel.
        m_framesMade = true;
        if (TFtpPanel *panel = m_panel.Made())
            setFrame(panel);
        if (IProjectServices *projects = m_host.Services().Projects)
            TFrmFtpBrowser::FrameFactory = [projects](QWidget *parent) {
                return projects->CreateWorkspaceFrame(parent);
            };
    });
    host.AddStepHandler(TMainFormStep::ShowPanels, [this] {
        // Same scheme as m_framesMade. This step has to come after CreateRemoteColumns, because
        // restorePanelLayout does nothing for a panel that has no frame yet.
        m_panelsShown = true;
        if (TFtpPanel *panel = m_panel.Made()) {
            restorePanelLayout(panel);
            panel->LoadFtpConnections();
        }
    });
    // The settings go before the panel's views: they stop following them first.
    host.AddStepHandler(TMainFormStep::DestroyTrees, [this] {
        if (TFtpPanel *panel = m_panel.Made(); panel && panel->Frame())
            panel->Frame()->SetLayoutChangedHandler({});
    });

    // Shared by three actions: the File menu's open command, the Tools entry and the toolbar
    // button all open the FTP Manager.
    auto manage = [this] { ManageConnections(); };
    QMenu *file = host.Menu(QStringLiteral("MenuItemFile"), QStringLiteral("&File"));
    QMenu *ftp = file->addMenu(QStringLiteral("FT&P"));
    ftp->setObjectName(QStringLiteral("MenuItemFileFtp"));
    ftp->addAction(host.AddAction({}, QStringLiteral("btn_open_from_ftp"),
                                  QStringLiteral("Open file from &FTP..."), {}, manage));
    QAction *saveTo = host.AddAction({}, QStringLiteral("btn_menu_ftp_upload_file"),
                                     QStringLiteral("Save to FTP/SFTP"), {},
                                     [this] { SaveToFtp(true); });
    QAction *copyTo = host.AddAction({}, QStringLiteral("btn_menu_ftp_copy_file"),
                                     QStringLiteral("Copy to FTP/SFTP"), {},
                                     [this] { SaveToFtp(false); });
    ftp->addAction(saveTo);
    ftp->addAction(copyTo);
    // Both commands work on the active document. The folder upload added next does not use it and
    // is not in this list.
    host.AddDocumentCommands({saveTo, copyTo});
    ftp->addAction(host.AddAction({}, QStringLiteral("btn_menu_ftp_upload_folder"),
                                  QStringLiteral("Upload folder to FTP..."), {},
                                  [this] { UploadFolder(); }));
    // The document tab menu offers the same commands.
    if (auto *tabs = host.Window()->findChild<QMenu *>(QStringLiteral("PopupTabs"))) {
        tabs->addSeparator();
        QMenu *tabFtp = tabs->addMenu(QStringLiteral("FTP"));
        tabFtp->setObjectName(QStringLiteral("btnTabFtp"));
        tabFtp->addAction(host.AddAction({}, QStringLiteral("btn_tab_ftp_upload_file"),
                                         QStringLiteral("Save to FTP..."), {},
                                         [this] { SaveToFtp(true); }));
        tabFtp->addAction(host.AddAction({}, QStringLiteral("btn_tab_ftp_copy_file"),
                                         QStringLiteral("Copy to FTP..."), {},
                                         [this] { SaveToFtp(false); }));
    }
    host.Menu(QStringLiteral("MenuTools"), QStringLiteral("&Tools"));
    host.AddAction(QStringLiteral("MenuTools"), QStringLiteral("btn_tools_ftp"),
                   QStringLiteral("FTP..."), {}, manage);
    QAction *button = host.AddAction({}, QStringLiteral("btn_toolbar_ftp"),
                                     QStringLiteral("FTP/SFTP"), {}, manage);
    host.AddToolbarButton(QStringLiteral("ToolbarStandard"), button);
}

// Runs as the factory of m_panel, on the first Get. It wires the panel's callbacks first and then
// applies whatever start-up steps have already passed, so a panel opened late ends up like one
// made early.
TFtpPanel *TRemoteCommands::makePanel()
{
    auto *panel = new TFtpPanel(m_host.Window());
    panel->OnShowTaskList = &TFrmQueue::ShowQueue;
    panel->OnAction = [this, panel](const IFSAction &a) {
        // Listings show in the tree itself; other work gets its delayed progress.
        if (!FSSupports<TFSActionReload>(a)) {
            if (OnActionStarted)
                OnActionStarted(a);
            return;
        }
        // A listing that fails is told with its reason (the server that cannot be reached,
        // the refused login): in the tree the folder would only lose its arrow. A
        // connection the FTP Manager asked for is told in a box of its own, once, by the
        // first of its listings to end.
        const QString connecting = panel->Connecting(a->GetItem())
                                       ? TFSItemModel::RemoteRootCaption(a->GetItem())
                                       : QString();
        // The handler is kept by the action, which may end after the panel is gone, hence the
        // QPointer.
        const auto told = [this, panel = QPointer<TFtpPanel>(panel),
                           connecting](const IFSAction &ended) {
            // EndConnecting is called before the state is looked at, so a listing that succeeds
            // also ends the connecting state. If one connection starts two listings and the first
            // succeeds, a failure of the second shows no box.
            const bool first = !connecting.isEmpty() && panel &&
                               panel->EndConnecting(ended->GetItem());
            if (ended->GetState() != TFSAction::asFailed)
                return;
            if (connecting.isEmpty()) {
                TFrmTaskQueueDialog::ShowAction(ended, 0);
                return;
            }
            if (first)
                MessageBox::Show(QMessageBox::Warning,
                                 QStringLiteral("Cannot connect to \"%1\".\n\n%2")
                                     .arg(connecting, ended->GetErrorMessage()),
                                 QMessageBox::Ok, QMessageBox::NoButton, m_host.Window());
        };
        // The action may already have ended when it arrives here, so its outcome is told at once
        // instead of waiting for a change that has passed.
        if (a->GetState() == TFSAction::asFailed || a->GetState() == TFSAction::asDone)
            told(a);
        else
            a->AddHandler(TFSActionHandler(this, &kListingFailedKey, told));
    };
    panel->OnManageConnections = [this] { ManageConnections(); };
    panel->OnOpenFile = [this](const QString &name) { m_host.OpenDocument(name); };
    panel->CanUploadActiveDocument = [this] { return !m_host.ActiveDocumentName().isEmpty(); };
    panel->OnUploadActiveDocument = [this](const IFSBaseItem &folder) {
        UploadActiveDocumentInto(folder);
    };
    // The frame must come before the layout, which is applied to it.
    if (m_framesMade)
        setFrame(panel);
    if (m_panelsShown) {
        restorePanelLayout(panel);
        panel->LoadFtpConnections();
    }
    return panel;
}

void TRemoteCommands::setFrame(TFtpPanel *panel)
{
    // Without the projects service the panel stays without a frame, which is why the other methods
    // test Frame() before using it.
    if (IProjectServices *projects = m_host.Services().Projects)
        panel->SetFrame(projects->CreateWorkspaceFrame(panel));
}

void TRemoteCommands::restorePanelLayout(TFtpPanel *panel)
{
    IWorkspaceFrame *frame = panel->Frame();
    if (!frame)
        return;
    // The panel's columns and split list are kept in the settings whenever they change.
    TSettingsStore &store = m_host.Settings();
    // All three values are applied before the change handler is set. With the handler in place
    // first, a change reported by SetColumnLayout could write the frame's initial split values
    // over the stored ones before they are read.
    frame->SetColumnLayout(store.value(Settings::FTPColumns));
    frame->SetFileListHeight(store.value(Settings::FtpSplitHeight));
    frame->SetSplitFileList(store.value(Settings::FtpSplitView));
    // Any change writes all three settings. The handler holds a bare frame pointer and a reference
    // to the store, so it must not be called once either is gone; the DestroyTrees step replaces
    // it with an empty one.
    frame->SetLayoutChangedHandler([frame, &store] {
        store.setValue(Settings::FTPColumns, frame->ColumnLayout());
        store.setValue(Settings::FtpSplitView, frame->SplitFileList());
        store.setValue(Settings::FtpSplitHeight, frame->FileListHeight());
    });
}

// Runs the FTP Manager modally, after telling of an accounts file that could not be loaded.
// Accepting it with an account selected makes the panel if needed, brings its dock to the front
// and connects. Any other ending only reloads the accounts of a panel that already exists, since
// the list may have been edited before the dialog was closed.
void TRemoteCommands::ManageConnections()
{
    TDlgFtpOverview dialog(SettingsFolder, m_host.Window());
    if (!dialog.LoadError().isEmpty()) {
        MessageBox::Show(
            QMessageBox::Warning,
            dialog.LoadError() + QStringLiteral("\n\nThe file is kept as \".bak\" when the list "
                                                "is written."),
            QMessageBox::Ok, QMessageBox::NoButton, m_host.Window(), dialog.windowTitle());
    }
    const bool connect = dialog.exec() == QDialog::Accepted;
    if (connect && dialog.SelectedIndex() >= 0) {
        TFtpPanel *panel = m_panel.Get();
        if (QDockWidget *dock = m_panel.Dock()) {
            dock->show();
            dock->raise();
        }
        if (panel) {
            panel->SetShownAccount(dialog.SelectedIndex());
            panel->ConnectShown();
        }
    } else if (TFtpPanel *panel = m_panel.Made()) {
        // A panel made later reads the accounts then.
        panel->LoadFtpConnections();
    }
}

// Turns the result of a fresh listing into a yes or no. Closing the progress window refuses
// without a further question, a failed listing or an existing file asks, and any other result lets
// the write go ahead. The split into folder and name serves only the message texts; the check
// itself gets the whole path.
bool TRemoteCommands::CheckRemoteFile(const TFSFtpSettings &settings, const QString &path)
{
    const QString folderPath = ExtractRemotePath(path);
    const QString name = ExtractRemoteFileName(path);
    QWidget *window = m_host.Window();
    QString error;
    // The folder is listed afresh; questions the listing asks (a host key) show meanwhile.
    switch (TfrmProcessing::CheckRemoteFile(path, settings, window, &error)) {
    case TfrmProcessing::crClosed:
        return false;
    case TfrmProcessing::crFailed: {
        TWrappedMessageBox box(QMessageBox::Warning, QStringLiteral("Overwrite"),
                               QStringLiteral("The folder \"%1\" could not be listed:\n%2\n\n"
                                              "Write \"%3\" anyway?")
                                   .arg(folderPath, error, name),
                               QMessageBox::Ok | QMessageBox::Cancel, MessageBox::Owner(window));
        box.setObjectName(QStringLiteral("FtpListErrorQuestion"));
        return box.exec() == QMessageBox::Ok;
    }
    case TfrmProcessing::crExists: {
        TWrappedMessageBox box(
            QMessageBox::Warning, QStringLiteral("Overwrite"),
            QStringLiteral("File \"%1\" already exists. Do you want to overwrite?").arg(path),
            QMessageBox::Ok | QMessageBox::Cancel, MessageBox::Owner(window));
        box.setObjectName(QStringLiteral("FtpOverwriteQuestion"));
        return box.exec() == QMessageBox::Ok;
    }
    default:
        return true;
    }
}

// FrameFactory is the one static hook set here that captures a pointer, to the projects service,
// so it is cleared. The others capture nothing and do not depend on this object.
TRemoteCommands::~TRemoteCommands()
{
    // The browser's frames come from the window's projects part, which goes with it.
    TFrmFtpBrowser::FrameFactory = nullptr;
}

// Gives up before writing when there is no active document, when CheckRemoteFile refuses or when
// no item can be made for the path. Folder "/www" and a document named "a.txt" give "/www/a.txt".
bool TRemoteCommands::UploadActiveDocument(const TFSFtpSettings &settings, const QString &folder)
{
    const QString shortName = m_host.ActiveDocumentName();
    if (shortName.isEmpty())
        return false;
    const QString path = IncludeTrailingSlash(folder) + shortName;
    if (!CheckRemoteFile(settings, path))
        return false;
    IFSFileItem item = TFSFtpFileItem::GetItem(settings, path);
    // The false argument makes this a copy: the document stays tied to its own file. SaveToFtp
    // passes true at the same place to move the document to the remote file.
    return item && m_host.SaveActiveDocumentTo(std::make_shared<TFSDocumentFile>(item), false);
}

bool TRemoteCommands::UploadActiveDocumentInto(const IFSBaseItem &folder)
{
    const auto *remote = dynamic_cast<const TFSFtpFileBase *>(folder.get());
    const auto file = FSSupports<TFSFileBase>(folder);
    // The item must be three things at once: an FTP item to supply the connection settings, a file
    // item to supply the path, and a directory. A remote file or a local folder therefore returns
    // false.
    if (!remote || !file || !FSSupports<TFSDirectoryItem>(folder))
        return false;
    // An empty path stands for the server's root and is passed on as "/".
    return UploadActiveDocument(remote->GetConnection()->GetSettings(),
                                file->GetPath().isEmpty() ? QStringLiteral("/") : file->GetPath());
}

void TRemoteCommands::SaveToFtp(bool saveAs)
{
    const QString shortName = m_host.ActiveDocumentName();
    if (shortName.isEmpty())
        return;
    TFSFtpSettings settings = InitSettings(QString(), QString(), QString(), 0, true, false, 0);
    QString folder = QStringLiteral("/");
    // The dialog edits settings and folder in place, starting from blank settings and the root;
    // both are used only once it has been confirmed.
    if (!TFrmFtpProperties::EditDirectory(settings, folder, m_host.Window()))
        return;
    // The copy is left entirely to UploadActiveDocument, which does its own overwrite check, so
    // checking before this branch would ask the user twice. Past it saveAs is true.
    if (!saveAs) {
        UploadActiveDocument(settings, folder);
        return;
    }
    const QString path = IncludeTrailingSlash(folder) + shortName;
    if (!CheckRemoteFile(settings, path))
        return;
    IFSFileItem item = TFSFtpFileItem::GetItem(settings, path);
    if (item)
        m_host.SaveActiveDocumentTo(std::make_shared<TFSDocumentFile>(item), saveAs);
}

void TRemoteCommands::UploadFolder()
{
    // The picker is the tool commands'; without them there is no folder to upload.
    ISearchTemplateServices *tools = m_host.Services().SearchTemplates;
    QString chosen;
    if (!tools ||
        !tools->BrowseForUploadFolder(QStringLiteral("Upload directory"), QString(), chosen))
        return;
    const IFSDirectoryItem local = TFSLocalDirectoryItem::GetItem(chosen, 2);
    // The drop below needs the folder that contains the chosen one as its source, so a folder
    // without a parent cannot be uploaded.
    if (!local || !local->GetParent())
        return;
    TFSFtpSettings settings = InitSettings(QString(), QString(), QString(), 0, true, false, 0);
    QString folder = QStringLiteral("/");
    if (!TFrmFtpProperties::EditDirectory(settings, folder, m_host.Window()))
        return;
    const IFSDirectoryItem target = TFSFtpDirectoryItem::GetItem(settings, folder);
    if (!target)
        return;
    // The upload is expressed as dropping the chosen folder from its parent onto the remote
    // directory. With dmCopy the local folder stays where it is.
    IFSActionDragDrop action = target->DragDrop(local->GetParent(), local, {}, dmCopy, -1);
    // DragDrop may return no action, and OnActionStarted is a public member that may have been
    // emptied, so both are tested.
    if (action && OnActionStarted)
        OnActionStarted(IFSAction(action));
}
