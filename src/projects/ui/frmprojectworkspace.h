#pragma once

#include "projects/api/iworkspaceframe.h"
#include "projects/projectfilterclass.h"
#include "remotefs/fsftpsettings.h"
#include "remotefs/fstypes.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QAbstractItemModel;
class QModelIndex;
class QSplitter;
class QToolBar;
class QTreeView;
class TFSItemModel;
class TNameColumnFit;
class TShellImageLoader;
class TWorkspaceFilterModel;
class TXMLProjectType;

// The workspace of a project as a tree of virtual folders and links to local
// and remote files and folders, with the commands that change it. Folders below
// a real folder show only what the project's filters admit for the project.
class TfrmProjectWorkspace : public QWidget, public IWorkspaceFrame
{
    Q_OBJECT
public:
    explicit TfrmProjectWorkspace(QWidget *parent = nullptr);
    ~TfrmProjectWorkspace() override;

    // Shows the project's workspace; nullptr closes it.
    void LoadProject(TXMLProjectType *project);
    // Writes the tree back into the project's workspace element.
    void SaveProject(TXMLProjectType *project);
    void CloseProject();
    // A ready-made root with the filters of a project (the wizard's summary).
    void SetRootItem(const IFSVirtualItem &root, const TXMLFiltersType *filters);
    IFSVirtualItem RootItem() const { return m_root; }
    // The local folders linked into the workspace (not those inside them).
    QStringList LinkedLocalFolders() const;
    // Sets every action's enabled state from the selection; the context menu
    // offers only the enabled ones.
    void UpdateActions();

    // The separate file list below the tree: it shows the files of the folder
    // focused in the tree, which then shows folders only below real folders.
    bool SplitFileList() const override { return m_split; }
    void SetSplitFileList(bool split) override;
    int FileListHeight() const override;
    void SetFileListHeight(int height) override;
    // The view the user last worked in; the actions work on its selection.
    QTreeView *ActiveView() const { return m_activeView; }
    void SetActiveView(QTreeView *view);

    // The items of the selected rows of the active view, the focused one first.
    QList<IFSBaseItem> SelectedItems() const;
    // The same in the tree's order, top to bottom.
    QList<IFSBaseItem> SelectedItemsInOrder() const;
    IFSBaseItem FocusedItem() const override;
    QModelIndex IndexOf(const IFSBaseItem &item) const;

    // IWorkspaceFrame: the frame on the windows of other parts.
    QWidget *FrameWidget() override { return this; }
    QTreeView *FrameTree() const override { return vtWorkspace; }
    QAbstractItemModel *FrameModel() const override;
    QAction *FrameAction(const QString &name) const override;
    // Once per frame: the attributes give way to permission and owner.
    void UseRemoteColumns() override;
    bool RemoteColumnsUsed() const { return m_remoteColumnsUsed; }
    void SetSingleSelection() override;
    QModelIndex AddTopItem(const IFSBaseItem &item, const QString &caption) override;
    void ClearItems() override;
    IFSBaseItem ItemAt(const QModelIndex &index) const override;
    QString ColumnLayout() const override;
    void SetColumnLayout(const QString &text) override;
    void SetLayoutChangedHandler(std::function<void()> changed) override
    {
        m_layoutChanged = std::move(changed);
    }
    void SetOpenHandler(std::function<void(const QList<IFSBaseItem> &)> open) override
    {
        OnOpen = std::move(open);
        UpdateActions();
    }
    void SetActionHandler(std::function<void(const IFSAction &)> started) override
    {
        OnAction = std::move(started);
    }
    void SetInternalActionHandler(std::function<void(const IFSAction &)> started) override
    {
        OnInternalAction = std::move(started);
    }
    void SetFileCreatedHandler(std::function<void(const IFSAction &)> created) override
    {
        OnFileCreated = std::move(created);
    }
    void SetUploadActiveDocument(std::function<bool()> available,
                                 std::function<void(const IFSBaseItem &)> upload) override
    {
        CanUploadActiveDocument = std::move(available);
        OnUploadActiveDocument = std::move(upload);
        UpdateActions();
    }

    QTreeView *vtWorkspace = nullptr;
    QTreeView *vtFileList = nullptr;
    QSplitter *splitterFileList = nullptr;
    QToolBar *barTop = nullptr;
    QMenu *pmWorkspacePopup = nullptr;
    QMenu *pmShellMenu = nullptr;
    QAction *acOpen = nullptr;
    QAction *acReload = nullptr;
    QAction *acRename = nullptr;
    QAction *acDelete = nullptr;
    QAction *acNew = nullptr;
    QAction *acNewFile = nullptr;
    QAction *acNewDir = nullptr;
    QAction *acNewVirtualDirectory = nullptr;
    QAction *acNewLinkLocalDir = nullptr;
    QAction *acNewLinkLocalFile = nullptr;
    QAction *acNewLinkFtpDirectory = nullptr;
    QAction *acNewLinkFtpFile = nullptr;
    QAction *acUpload = nullptr;
    QAction *acUploadLocalDir = nullptr;
    QAction *acUploadLocalFile = nullptr;
    QAction *acUploadFtpDir = nullptr;
    QAction *acUploadFtpFile = nullptr;
    QAction *acUploadActiveDocument = nullptr;
    QAction *acDownload = nullptr;
    QAction *acDownloadLocal = nullptr;
    QAction *acDownloadFtp = nullptr;
    QAction *acProperties = nullptr;
    QAction *acCHMOD = nullptr;
    QAction *acShellMenu = nullptr;
    QAction *acShellOpen = nullptr;
    QAction *acShellOpenFolder = nullptr;
    QAction *acShellCopyPath = nullptr;
    QAction *acSplitFileList = nullptr;

    // The owner opens the selected files ("Open" stays disabled without it).
    std::function<void(const QList<IFSBaseItem> &files)> OnOpen;
    // Questions, dialogs and the desktop, replaceable by tests. AskName gives an
    // empty text for Cancel; Confirm's warning flag marks a deletion from disk.
    std::function<QString(const QString &caption, const QString &prompt, const QString &text)>
        AskName;
    std::function<QString()> PickFolder;
    std::function<QStringList()> PickFiles;
    std::function<bool(const QString &question, bool warning)> Confirm;
    std::function<void(const QString &path)> OpenWithDesktop;
    // The account dialog: a folder's or file's account and remote path (folder
    // set), or the account alone (path null); false for Cancel.
    std::function<bool(TFSFtpSettings &settings, QString *path, bool folder)> EditFtpAccount;
    // "Change Permissions" from a mode's octal text; the text confirmed, or a
    // null text for Cancel.
    std::function<QString(const QString &mode)> AskMode;
    // File actions the frame started (the owner shows their progress).
    std::function<void(const IFSAction &action)> OnAction;
    // Actions the tree starts by itself (a folder listed when it is expanded).
    std::function<void(const IFSAction &action)> OnInternalAction;
    // Handed to every file the frame creates (the FTP panel opens it).
    std::function<void(const IFSAction &action)> OnFileCreated;
    // "Upload active document here" into a remote folder, while there is a document.
    std::function<bool()> CanUploadActiveDocument;
    std::function<void(const IFSBaseItem &folder)> OnUploadActiveDocument;
    // A local folder was linked, unlinked or shown: the folder watch follows.
    std::function<void()> OnWatchChanged;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *addAction(const QString &name, const QString &caption);
    void expandVirtualFolders(const QModelIndex &parent);
    IFSBaseItem parentItemOf(const QModelIndex &index) const;
    IFSDirectoryItem folderItem() const;
    void deleteSelected();
    void showProperties();
    void editRemoteProperties(const IFSBaseItem &item);
    void linkFtpItem(bool folder);
    void changePermission();
    // Copies item (a child of sourceParent) into the focused folder.
    void importInto(const IFSBaseItem &sourceParent, const IFSBaseItem &item);
    void importFtpItem(bool folder);
    // Copies the selected files and folders into target.
    void exportTo(const IFSDirectoryItem &target);
    void started(const IFSAction &action);
    void showShellMenu(const QPoint &globalPos);
    QString localPathOfFocused() const;
    void watchChanged();
    static void fillMenu(QMenu *menu, const QList<QAction *> &actions);
    // The icon of the row's local item is asked for again (it may have changed
    // while the row was out of sight).
    void requeueIcon(const QTreeView *view, const QModelIndex &index);
    // The remote or the local columns of a view.
    void applyColumns(QTreeView *view);

    TWorkspaceFilterModel *proxyOf(const QTreeView *view) const;
    QModelIndex currentIndex() const;
    void showFolderInList();
    void setListModel(QAbstractItemModel *model);

    TFSItemModel *m_model = nullptr;
    TWorkspaceFilterModel *m_filterModel = nullptr;
    TWorkspaceFilterModel *m_listModel = nullptr;
    TNameColumnFit *m_workspaceFit = nullptr;
    TNameColumnFit *m_fileListFit = nullptr;
    QAbstractItemModel *m_emptyList = nullptr;
    QTreeView *m_activeView = nullptr;
    bool m_split = false;
    bool m_remoteColumnsUsed = false;
    std::function<void()> m_layoutChanged;
    // The icon loader the frame's rows ask (the shared one when the frame was made).
    QPointer<TShellImageLoader> m_loader;
    int m_splitHeight = 120;
    std::shared_ptr<TProjectFilterClass> m_filter;
    IFSVirtualItem m_root;
};
