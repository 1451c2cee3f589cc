/*
 * Shows a project's workspace as a tree, with an optional file list below it, and runs the user's
 * commands on the selected items. Both views stand on proxies over one TFSItemModel, so an index
 * has to go through the proxy of its own view before it names an item. m_activeView tells which
 * view the commands read, and UpdateActions works out from its selection what is enabled. Actions
 * returned by file operations go through started to OnAction, while listings go to
 * OnInternalAction. Loading a project or setting a root first closes what was open.
 */
#include "projects/ui/frmprojectworkspace.h"

#include "platform/ui/commandicon.h"

#include "projects/shellimageloader.h"
#include "projects/ui/namecolumnfit.h"
#include "projects/ui/treelayout.h"
#include "projects/ui/workspacefiltermodel.h"
#include "projects/workspacebinding.h"
#include "projects/xmlprojects.h"
#include "remotefs/fsaction.h"
#include "remotefs/fsactiondragdrop.h"
#include "remotefs/fsactionkinds.h"
#include "remotefs/fsbaseitem.h"
#include "remotefs/fsdirectoryitem.h"
#include "remotefs/fsfilebase.h"
#include "remotefs/fsfileitem.h"
#include "remotefs/fsftpdirectoryitem.h"
#include "remotefs/fsftpfilebase.h"
#include "remotefs/fsftpfileitem.h"
#include "remotefs/fslocaldirectoryitem.h"
#include "remotefs/fslocalfileitem.h"
#include "remotefs/fsremotepaths.h"
#include "remotefs/fsvirtualitem.h"
#include "remotefs/ui/frmftpproperties.h"
#include "remotefs/ui/frmtaskqueuedialog.h"
#include "remotefs/ui/fsitemmodel.h"
#include "remotefs/ui/permissiondialog.h"
#include "platform/ui/desktopopen.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QSplitter>
#include <QStringListModel>
#include <QToolBar>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const char *const kWorkspaceQuestion =
    "Are you sure you want to delete selected item(s) from the workspace?";
const char *const kFileSystemQuestion =
    "Are you sure you want to delete selected item(s) from the file system?";

// An empty item gives false, since dynamic_cast passes null through. Callers use
// FSSupports<TFSFileBase>(item) unchecked once this is true, so a type added here has to be a
// TFSFileBase as well.
bool isLocal(const IFSBaseItem &item)
{
    return dynamic_cast<TFSLocalFileItem *>(item.get()) ||
           dynamic_cast<TFSLocalDirectoryItem *>(item.get());
}
bool isRemote(const IFSBaseItem &item)
{
    return dynamic_cast<TFSFtpFileBase *>(item.get()) != nullptr;
}
} // namespace

TfrmProjectWorkspace::TfrmProjectWorkspace(QWidget *parent)
    : QWidget(parent)
    , m_filter(std::make_shared<TProjectFilterClass>())
{
    setObjectName(QStringLiteral("frmProjectWorkspace"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    barTop = new QToolBar(this);
    barTop->setObjectName(QStringLiteral("barTop"));
    barTop->setFloatable(false);
    barTop->setMovable(false);
    layout->addWidget(barTop);

    m_model = new TFSItemModel(this);
    m_model->SetColumns({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Type"),
                         QStringLiteral("Date"), QStringLiteral("Attributes"),
                         QStringLiteral("Permission"), QStringLiteral("Owner / Group")});
    m_model->SetColumnCompare(&TWorkspaceFilterModel::CompareCells);
    m_filterModel = new TWorkspaceFilterModel(m_model, this);
    // OnInternalAction is tested at the time of the call, so the owner can set it after the frame
    // has been made.
    m_model->SetInternalActionHandler([this](const IFSAction &action) {
        if (OnInternalAction)
            OnInternalAction(action);
    });
    vtWorkspace = new QTreeView(this);
    vtWorkspace->setObjectName(QStringLiteral("vtWorkspace"));
    vtWorkspace->setModel(m_filterModel);
    vtWorkspace->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vtWorkspace->setEditTriggers(QAbstractItemView::EditKeyPressed);
    vtWorkspace->setDragDropMode(QAbstractItemView::DragDrop);
    vtWorkspace->setAcceptDrops(true);
    vtWorkspace->setDropIndicatorShown(true);
    vtWorkspace->setContextMenuPolicy(Qt::DefaultContextMenu);
    vtWorkspace->header()->setSectionsMovable(true);
    // A header click sorts by that column (flipping the direction on the sort column).
    vtWorkspace->header()->setSortIndicator(0, Qt::AscendingOrder);
    // Switching sorting on sorts at once by the header's indicator, which is why the indicator is
    // set first.
    vtWorkspace->setSortingEnabled(true);
    // Needs the model in place: without one the header has no sections to hide.
    applyColumns(vtWorkspace);
    m_workspaceFit = new TNameColumnFit(vtWorkspace);
    // The owner keeps the layout (the FTP panel's in the settings).
    auto layoutChanged = [this] {
        if (m_layoutChanged)
            m_layoutChanged();
    };
    connect(vtWorkspace->header(), &QHeaderView::sectionResized, this, layoutChanged);
    connect(vtWorkspace->header(), &QHeaderView::sectionMoved, this, layoutChanged);
    connect(vtWorkspace->header(), &QHeaderView::sortIndicatorChanged, this, layoutChanged);
    // Both the view and its viewport are watched, because mouse presses arrive at the viewport
    // while keys and focus arrive at the view.
    vtWorkspace->installEventFilter(this);
    vtWorkspace->viewport()->installEventFilter(this);
    m_activeView = vtWorkspace;

    m_listModel = new TWorkspaceFilterModel(m_model, this);
    // Drops between views start the target's actions; their progress shows as ours.
    for (TWorkspaceFilterModel *proxy : {m_filterModel, m_listModel})
        proxy->OnDropAction = [this](const IFSAction &action) { started(action); };
    // Stands in whenever no folder is shown in the list. currentIndex, SelectedItems and
    // UpdateActions see that the list is not on its proxy and then report nothing selected.
    m_emptyList = new QStringListModel(this);
    vtFileList = new QTreeView(this);
    vtFileList->setObjectName(QStringLiteral("vtFileList"));
    setListModel(m_emptyList);
    vtFileList->setRootIsDecorated(false);
    vtFileList->setDragDropMode(QAbstractItemView::DragDrop);
    vtFileList->setAcceptDrops(true);
    vtFileList->setDropIndicatorShown(true);
    vtFileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vtFileList->setEditTriggers(QAbstractItemView::EditKeyPressed);
    vtFileList->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_fileListFit = new TNameColumnFit(vtFileList);
    vtFileList->installEventFilter(this);
    vtFileList->viewport()->installEventFilter(this);
    vtFileList->hide();
    m_loader = TShellImageLoader::Shared();
    if (TShellImageLoader *loader = m_loader) {
        m_filterModel->SetImageLoader(loader);
        m_listModel->SetImageLoader(loader);
        connect(loader, &TShellImageLoader::Changed, this, [this] {
            vtWorkspace->viewport()->update();
            vtFileList->viewport()->update();
        });
    }
    splitterFileList = new QSplitter(Qt::Vertical, this);
    splitterFileList->setObjectName(QStringLiteral("splitterFileList"));
    splitterFileList->setChildrenCollapsible(false);
    // The tree is added before the list, and the setSizes calls rely on this order: tree height
    // first, list height second.
    splitterFileList->addWidget(vtWorkspace);
    splitterFileList->addWidget(vtFileList);
    // The same floor of 80 that SetFileListHeight keeps.
    vtFileList->setMinimumHeight(80);
    layout->addWidget(splitterFileList);
    connect(splitterFileList, &QSplitter::splitterMoved, this, layoutChanged);
    connect(vtFileList, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        // acOpen takes its files from the active view, so the list has to be active before the
        // action is triggered.
        SetActiveView(vtFileList);
        if (FSSupports<TFSFileItem>(m_model->GetItem(m_listModel->mapToSource(index))))
            acOpen->trigger();
    });
    // UpdateActions uses the action objects, so no selection may change until the constructor has
    // made them further down.
    connect(vtWorkspace->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmProjectWorkspace::UpdateActions);
    connect(vtWorkspace->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // Comes before UpdateActions, since it can hand the active role back to the tree,
                // and the actions have to be judged by the view that ends up active.
                showFolderInList();
                UpdateActions();
                requeueIcon(vtWorkspace, current);
            });
    connect(vtWorkspace, &QTreeView::collapsed, this,
            [this](const QModelIndex &index) { requeueIcon(vtWorkspace, index); });
    // Expanding lists the folder even while the view is hidden and waits to lay
    // out (a page not shown yet, a closed dock).
    connect(vtWorkspace, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (m_filterModel->canFetchMore(index))
            m_filterModel->fetchMore(index);
        requeueIcon(vtWorkspace, index);
    });
    connect(vtWorkspace, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        const IFSBaseItem item = m_model->GetItem(m_filterModel->mapToSource(index));
        // A folder still being listed: the task list shows how far its listing is.
        if (item && item == LoadingItem()) {
            if (TFrmTaskQueueDialog::ShowTasks)
                TFrmTaskQueueDialog::ShowTasks();
        } else if (FSSupports<TFSFileItem>(item)) {
            acOpen->trigger();
        }
    });

    // Defaults that ask the user; tests put their own answers in.
    AskName = [this](const QString &caption, const QString &prompt, const QString &text) {
        return QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, text);
    };
    PickFolder = [this] { return QFileDialog::getExistingDirectory(this); };
    PickFiles = [this] { return QFileDialog::getOpenFileNames(this); };
    Confirm = [this](const QString &question, bool warning) {
        const auto icon = warning ? QMessageBox::Warning : QMessageBox::Question;
        return MessageBox::Show(icon, question, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::NoButton, this,
                                QStringLiteral("Delete")) == QMessageBox::Yes;
    };
    OpenWithDesktop = [](const QString &path) { DesktopOpen::Open(path); };
    EditFtpAccount = [this](TFSFtpSettings &settings, QString *path, bool folder) {
        // No path means that just the account is edited, as editRemoteProperties asks for. With a
        // path, that is edited in place too, and the flag picks the folder or the file dialog.
        if (!path)
            return TFrmFtpProperties::Edit(settings, this);
        return folder ? TFrmFtpProperties::EditDirectory(settings, *path, this)
                      : TFrmFtpProperties::EditFile(settings, *path, this);
    };
    AskMode = [this](const QString &mode) {
        TPermissionDialog dialog(this);
        dialog.SetModeText(mode);
        // Cancel gives an empty string, which the pattern in changePermission rejects, so no mode
        // is set.
        return dialog.exec() == QDialog::Accepted ? dialog.ModeText() : QString();
    };

    acOpen = addAction(QStringLiteral("acOpen"), QStringLiteral("Open"));
    connect(acOpen, &QAction::triggered, this, [this] {
        // Folders in a mixed selection are left out, and OnOpen is not called with an empty list.
        QList<IFSBaseItem> files;
        for (const IFSBaseItem &item : SelectedItems())
            if (FSSupports<TFSFileItem>(item))
                files << item;
        if (OnOpen && !files.isEmpty())
            OnOpen(files);
    });
    acReload = addAction(QStringLiteral("acReload"), QStringLiteral("Reload"));
    acReload->setShortcut(QKeySequence(Qt::Key_F5));
    connect(acReload, &QAction::triggered, this, [this] {
        // Listed as an unfolded folder is: a failure is told where that one's is.
        for (const IFSBaseItem &item : SelectedItems())
            if (FSSupports<TFSDirectoryItem>(item))
                if (const IFSAction reload = item->Reload(); reload && OnInternalAction)
                    OnInternalAction(reload);
    });
    acRename = addAction(QStringLiteral("acRename"), QStringLiteral("Rename"));
    connect(acRename, &QAction::triggered, this, [this] { m_activeView->edit(currentIndex()); });
    acDelete = addAction(QStringLiteral("acDelete"), QStringLiteral("Delete"));
    connect(acDelete, &QAction::triggered, this, &TfrmProjectWorkspace::deleteSelected);

    acNew = addAction(QStringLiteral("acNew"), QStringLiteral("New ..."));
    auto *newMenu = new QMenu(this);
    acNew->setMenu(newMenu);
    acNewFile = addAction(QStringLiteral("acNewFile"), QStringLiteral("File"));
    connect(acNewFile, &QAction::triggered, this, [this] {
        // Taken before the name is asked for, so the file goes into the folder the command was
        // given on, whatever has the focus when the dialog closes.
        const IFSDirectoryItem folder = folderItem();
        if (!folder)
            return;
        const QString name = AskName(QStringLiteral("Create file"), QStringLiteral("Name"),
                                     QStringLiteral("Untitled.php"));
        if (name.isEmpty())
            return;
        TFSActionHandler created;
        // Without a receiver an empty handler is passed on, rather than one wrapping an empty
        // function.
        if (OnFileCreated)
            created = TFSActionHandler(OnFileCreated);
        started(folder->CreateFile(name, created));
    });
    acNewDir = addAction(QStringLiteral("acNewDir"), QStringLiteral("Folder"));
    connect(acNewDir, &QAction::triggered, this, [this] {
        const IFSDirectoryItem folder = folderItem();
        if (!folder)
            return;
        const QString name = AskName(QStringLiteral("Create folder"), QStringLiteral("Name"),
                                     QStringLiteral("Untitled"));
        if (!name.isEmpty())
            started(folder->CreateDirectory(name));
    });
    acNewVirtualDirectory =
        addAction(QStringLiteral("acNewVirtualDirectory"), QStringLiteral("Virtual folder"));
    connect(acNewVirtualDirectory, &QAction::triggered, this, [this] {
        const auto folder = FSSupports<TFSVirtualItem>(FocusedItem());
        if (!folder)
            return;
        const QString name = AskName(QStringLiteral("Create virtual folder"),
                                     QStringLiteral("Name"), QStringLiteral("Untitled"));
        if (!name.isEmpty()) {
            folder->AddVirtualItem(name);
            vtWorkspace->expand(vtWorkspace->currentIndex());
        }
    });
    acNewLinkLocalDir =
        addAction(QStringLiteral("acNewLinkLocalDir"), QStringLiteral("Link to local folder"));
    connect(acNewLinkLocalDir, &QAction::triggered, this, [this] {
        const auto folder = FSSupports<TFSVirtualItem>(FocusedItem());
        if (!folder)
            return;
        const QString path = PickFolder();
        if (path.isEmpty() || !QFileInfo(path).isDir())
            return;
        folder->Add(TFSLocalDirectoryItem::GetItem(QDir::cleanPath(path), 1));
        vtWorkspace->expand(vtWorkspace->currentIndex());
        // LinkedLocalFolders collects local folders, so of the link commands this is the one that
        // changes its result, and the owner is told to ask again.
        watchChanged();
    });
    acNewLinkLocalFile =
        addAction(QStringLiteral("acNewLinkLocalFile"), QStringLiteral("Link to local file"));
    connect(acNewLinkLocalFile, &QAction::triggered, this, [this] {
        const auto folder = FSSupports<TFSVirtualItem>(FocusedItem());
        if (!folder)
            return;
        // Several files can be picked at once; a path that is not an existing file is skipped.
        for (const QString &path : PickFiles())
            if (QFileInfo(path).isFile())
                folder->Add(TFSLocalFileItem::GetItem(QDir::cleanPath(path), 1));
        vtWorkspace->expand(vtWorkspace->currentIndex());
    });
    acNewLinkFtpDirectory =
        addAction(QStringLiteral("acNewLinkFtpDirectory"), QStringLiteral("Link to FTP folder"));
    connect(acNewLinkFtpDirectory, &QAction::triggered, this, [this] { linkFtpItem(true); });
    acNewLinkFtpFile =
        addAction(QStringLiteral("acNewLinkFtpFile"), QStringLiteral("Link to FTP file"));
    connect(acNewLinkFtpFile, &QAction::triggered, this, [this] { linkFtpItem(false); });
    // Filled at the moment of opening, as fillMenu takes in just the actions enabled by then. The
    // null entry becomes a separator.
    connect(newMenu, &QMenu::aboutToShow, this, [this, newMenu] {
        fillMenu(newMenu, {acNewFile, acNewDir, nullptr, acNewVirtualDirectory, acNewLinkLocalDir,
                           acNewLinkLocalFile, acNewLinkFtpDirectory, acNewLinkFtpFile});
    });

    // Copies from outside into the focused folder, and of the selection out.
    acUpload = addAction(QStringLiteral("acUpload"), QStringLiteral("Import from ..."));
    auto *importMenu = new QMenu(this);
    acUpload->setMenu(importMenu);
    acUploadLocalDir =
        addAction(QStringLiteral("acUploadLocalDir"), QStringLiteral("Local folder"));
    connect(acUploadLocalDir, &QAction::triggered, this, [this] {
        const QString picked = PickFolder();
        if (picked.isEmpty())
            return;
        const QString folder = QDir::cleanPath(picked);
        // A copy is made as a drop, which needs the folder the item comes from as well as the
        // item: "/home/me/src" goes in together with "/home/me".
        const QString parent = QFileInfo(folder).absolutePath();
        // The root of the file system has no parent to copy it from.
        if (folder == parent || !QFileInfo(folder).isDir())
            return;
        importInto(TFSLocalDirectoryItem::GetItem(parent, 2),
                   TFSLocalDirectoryItem::GetItem(folder, 2));
    });
    acUploadLocalFile =
        addAction(QStringLiteral("acUploadLocalFile"), QStringLiteral("Local file"));
    connect(acUploadLocalFile, &QAction::triggered, this, [this] {
        const IFSDirectoryItem target = FSSupports<TFSDirectoryItem>(FocusedItem());
        if (!target)
            return;
        const QStringList files = PickFiles();
        // BeginBatch and EndBatch have to stay paired around the loop, so nothing may return
        // between them.
        target->BeginBatch();
        for (const QString &file : files)
            if (QFileInfo(file).isFile())
                importInto(TFSLocalDirectoryItem::GetItem(QFileInfo(file).absolutePath(), 2),
                           TFSLocalFileItem::GetItem(QDir::cleanPath(file), 2));
        target->EndBatch();
    });
    acUploadFtpDir = addAction(QStringLiteral("acUploadFtpDir"), QStringLiteral("FTP folder"));
    connect(acUploadFtpDir, &QAction::triggered, this, [this] { importFtpItem(true); });
    acUploadFtpFile = addAction(QStringLiteral("acUploadFtpFile"), QStringLiteral("FTP file"));
    connect(acUploadFtpFile, &QAction::triggered, this, [this] { importFtpItem(false); });
    acUploadActiveDocument = addAction(QStringLiteral("acUploadActiveDocument"),
                                       QStringLiteral("Upload active document here"));
    connect(acUploadActiveDocument, &QAction::triggered, this, [this] {
        const IFSBaseItem folder = FocusedItem();
        if (isRemote(folder) && FSSupports<TFSDirectoryItem>(folder) && OnUploadActiveDocument)
            OnUploadActiveDocument(folder);
    });
    connect(importMenu, &QMenu::aboutToShow, this, [this, importMenu] {
        // Whether there is a document to upload changes outside the frame.
        UpdateActions();
        fillMenu(importMenu, {acUploadLocalDir, acUploadLocalFile, acUploadFtpDir, acUploadFtpFile,
                              acUploadActiveDocument});
    });
    acDownload = addAction(QStringLiteral("acDownload"), QStringLiteral("Export to ..."));
    auto *exportMenu = new QMenu(this);
    acDownload->setMenu(exportMenu);
    acDownloadLocal = addAction(QStringLiteral("acDownloadLocal"), QStringLiteral("Local folder"));
    connect(acDownloadLocal, &QAction::triggered, this, [this] {
        const QString folder = PickFolder();
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            exportTo(TFSLocalDirectoryItem::GetItem(QDir::cleanPath(folder), 2));
    });
    acDownloadFtp = addAction(QStringLiteral("acDownloadFtp"), QStringLiteral("FTP folder"));
    connect(acDownloadFtp, &QAction::triggered, this, [this] {
        TFSFtpSettings settings = InitSettings({}, {}, {}, 21, true, false, TFSFtpSettings::ctFtp);
        QString path = QStringLiteral("/");
        if (EditFtpAccount(settings, &path, true))
            exportTo(TFSFtpDirectoryItem::GetItem(settings, path));
    });
    connect(exportMenu, &QMenu::aboutToShow, this, [this, exportMenu] {
        fillMenu(exportMenu, {acDownloadLocal, acDownloadFtp});
    });

    acProperties = addAction(QStringLiteral("acProperties"), QStringLiteral("Properties"));
    connect(acProperties, &QAction::triggered, this, &TfrmProjectWorkspace::showProperties);
    acCHMOD = addAction(QStringLiteral("acCHMOD"), QStringLiteral("Change permission"));
    connect(acCHMOD, &QAction::triggered, this, &TfrmProjectWorkspace::changePermission);

    // The desktop has no shell menu to show: our own offers what it mostly serves for.
    pmShellMenu = new QMenu(this);
    pmShellMenu->setObjectName(QStringLiteral("pmShellMenu"));
    acShellOpen = pmShellMenu->addAction(QStringLiteral("Open with Default Application"));
    connect(acShellOpen, &QAction::triggered, this, [this] {
        // The menu is enabled by the first selected item alone, so a mixed selection can hold
        // remote items, which are passed over here.
        for (const IFSBaseItem &item : SelectedItems())
            if (isLocal(item))
                OpenWithDesktop(FSSupports<TFSFileBase>(item)->GetPath());
    });
    acShellOpenFolder = pmShellMenu->addAction(QStringLiteral("Open Containing Folder"));
    connect(acShellOpenFolder, &QAction::triggered, this, [this] {
        const QString path = localPathOfFocused();
        if (!path.isEmpty())
            OpenWithDesktop(QFileInfo(path).absolutePath());
    });
    acShellCopyPath = pmShellMenu->addAction(QStringLiteral("Copy Path"));
    connect(acShellCopyPath, &QAction::triggered, this, [this] {
        QStringList paths;
        for (const IFSBaseItem &item : SelectedItems())
            if (isLocal(item))
                paths << FSSupports<TFSFileBase>(item)->GetPath();
        QApplication::clipboard()->setText(paths.join(QLatin1Char('\n')));
    });
    acShellMenu = addAction(QStringLiteral("acShellMenu"), QStringLiteral("Shell menu"));
    connect(acShellMenu, &QAction::triggered, this, [this] {
        // There is no mouse position to go by, so the menu opens at the bottom left corner of the
        // current row.
        const QRect r = m_activeView->visualRect(currentIndex());
        showShellMenu(m_activeView->viewport()->mapToGlobal(r.bottomLeft()));
    });
    acSplitFileList =
        addAction(QStringLiteral("acSplitFileList"), QStringLiteral("Split file list"));
    acSplitFileList->setCheckable(true);
    connect(acSplitFileList, &QAction::toggled, this, [this](bool split) {
        SetSplitFileList(split);
        if (m_layoutChanged)
            m_layoutChanged();
    });

    // Icons of their own, so the bar fits a narrow panel or the wizard's page.
    const std::pair<QAction *, const char *> bar[] = {
        {acNew, "list-add"},         {acReload, "view-refresh"},
        {acDelete, "edit-delete"},       {acUpload, "document-import"},
        {acDownload, "document-export"}, {acSplitFileList, "velmora-split"}};
    for (const auto &[action, icon] : bar) {
        action->setIcon(CommandIcon(QLatin1String(icon)));
        barTop->addAction(action);
    }
    pmWorkspacePopup = new QMenu(this);
    pmWorkspacePopup->setObjectName(QStringLiteral("pmWorkspacePopup"));
    // Gives the actions their first state: with nothing selected yet, the commands that need an
    // item start disabled.
    UpdateActions();
}

TfrmProjectWorkspace::~TfrmProjectWorkspace()
{
    // The model is a child object and is deleted by the base destructor, after OnInternalAction
    // and the other members are gone. Clearing it here lets the items go while the callbacks and
    // views still exist.
    m_model->Clear();
}

// Hides QWidget::addAction, hence the qualified call inside. Adding the action to the widget is
// what makes its shortcut work and lets FrameAction find it by name; the entries made directly on
// pmShellMenu are not found that way. The shortcut context limits keys such as F5 to times when
// the focus is inside this frame.
QAction *TfrmProjectWorkspace::addAction(const QString &name, const QString &caption)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QWidget::addAction(action);
    return action;
}

void TfrmProjectWorkspace::watchChanged()
{
    if (OnWatchChanged)
        OnWatchChanged();
}

QStringList TfrmProjectWorkspace::LinkedLocalFolders() const
{
    QStringList folders;
    // Virtual folders are searched at any depth, but the walk stops at a local folder, so its
    // subfolders are not listed separately. Remote items and files add nothing.
    std::function<void(const IFSBaseItem &)> walk = [&](const IFSBaseItem &item) {
        if (auto *local = dynamic_cast<TFSLocalDirectoryItem *>(item.get()))
            folders << local->GetPath();
        else if (auto folder = FSSupports<TFSVirtualItem>(item))
            for (const IFSBaseItem &child : folder->GetChildren())
                walk(child);
    };
    if (m_root)
        walk(m_root);
    return folders;
}

// Empties the frame but keeps columns, split and list height. m_root is reset before watchChanged,
// so an owner that asks for LinkedLocalFolders in that call gets an empty list. The tree becomes
// active again because the list goes back to the empty model.
void TfrmProjectWorkspace::CloseProject()
{
    m_model->Clear();
    m_root.reset();
    m_filter->Clear();
    m_filterModel->SetFilter(nullptr);
    m_listModel->SetFilter(nullptr);
    m_listModel->SetListFolder({});
    setListModel(m_emptyList);
    m_activeView = vtWorkspace;
    UpdateActions();
    watchChanged();
}

// An empty root leaves the frame closed. Otherwise the filter is loaded and given to both proxies
// before the root is added, so the rows are filtered from the start. Without filters m_filter is
// still set, in the cleared state CloseProject left it in. The owner hears watchChanged twice,
// first with no folders and then with those of the new root.
void TfrmProjectWorkspace::SetRootItem(const IFSVirtualItem &root, const TXMLFiltersType *filters)
{
    CloseProject();
    if (root) {
        if (filters)
            m_filter->LoadFromXML(*filters);
        m_filterModel->SetFilter(m_filter);
        m_listModel->SetFilter(m_filter);
        m_root = root;
        m_model->AddRootItem(root);
        expandVirtualFolders(QModelIndex());
    }
    UpdateActions();
    watchChanged();
}

// Unfolds virtual folders at any depth and leaves real ones folded, because unfolding a real
// folder starts its listing.
void TfrmProjectWorkspace::expandVirtualFolders(const QModelIndex &parent)
{
    for (int row = 0; row < m_filterModel->rowCount(parent); ++row) {
        const QModelIndex index = m_filterModel->index(row, 0, parent);
        if (FSSupports<TFSVirtualItem>(m_model->GetItem(m_filterModel->mapToSource(index)))) {
            vtWorkspace->expand(index);
            expandVirtualFolders(index);
        }
    }
}

void TfrmProjectWorkspace::LoadProject(TXMLProjectType *project)
{
    if (!project) {
        CloseProject();
        return;
    }
    // Closed before the layout is applied, so that SetSplitFileList finds no current folder from
    // the old tree to put in the list.
    CloseProject();
    const TXMLWorkspaceType workspace = project->Workspace();
    SetColumnLayout(workspace.Columns());
    // Both are optional: without them the panel keeps its own state.
    bool ok = false;
    // The height is read before the split, because SetSplitFileList divides the splitter by the
    // height stored here when it turns the list on. A value that does not parse leaves the panel
    // as it is.
    if (workspace.HasAttribute(QStringLiteral("splitHeight"))) {
        const int height =
            TXMLProjectNode::ParseInt(workspace.Attribute(QStringLiteral("splitHeight")), &ok);
        if (ok)
            SetFileListHeight(height);
    }
    if (workspace.HasAttribute(QStringLiteral("splitView"))) {
        const bool split =
            TXMLProjectNode::ParseBool(workspace.Attribute(QStringLiteral("splitView")), &ok);
        if (ok)
            SetSplitFileList(split);
    }
    const TXMLFiltersType filters = project->Filters();
    SetRootItem(WorkspaceBinding::Read(workspace), &filters);
}

void TfrmProjectWorkspace::SaveProject(TXMLProjectType *project)
{
    if (!project)
        return;
    const TXMLWorkspaceType workspace = project->Workspace();
    // Runs for an empty root too. The columns and split settings below are written just when a
    // root is open, so saving a closed frame leaves those attributes untouched.
    WorkspaceBinding::Write(workspace, m_root);
    if (!m_root)
        return;
    workspace.SetColumns(TreeLayout::Get(vtWorkspace));
    workspace.SetAttribute(QStringLiteral("splitView"),
                           m_split ? QStringLiteral("True") : QStringLiteral("False"));
    workspace.SetAttribute(QStringLiteral("splitHeight"), QString::number(FileListHeight()));
}

TWorkspaceFilterModel *TfrmProjectWorkspace::proxyOf(const QTreeView *view) const
{
    return view == vtFileList ? m_listModel : m_filterModel;
}

QModelIndex TfrmProjectWorkspace::currentIndex() const
{
    // A list that shows no folder has nothing of the workspace to offer.
    if (m_activeView->model() != proxyOf(m_activeView))
        return {};
    return m_activeView->currentIndex();
}

void TfrmProjectWorkspace::SetActiveView(QTreeView *view)
{
    // Any other view is ignored: proxyOf treats whatever is not the file list as the tree, so a
    // foreign view would get the wrong proxy.
    if (view != vtWorkspace && view != vtFileList)
        return;
    m_activeView = view;
    UpdateActions();
}

void TfrmProjectWorkspace::SetSplitFileList(bool split)
{
    if (m_split == split)
        return;
    // Taken while the list is still visible, so that the height the user dragged it to comes back
    // the next time it is split.
    if (!split && vtFileList->isVisible())
        m_splitHeight = vtFileList->height();
    // Set before setChecked, which emits toggled when the state changes. That handler calls this
    // method again, and the test at the top ends the second call. The same handler then reports
    // the layout change, so a split set by code is reported too.
    m_split = split;
    acSplitFileList->setChecked(split);
    // The tree becomes active either way, so a list about to be hidden cannot stay the view the
    // commands read.
    m_activeView = vtWorkspace;
    // With the list on, files move out of the tree into the list; with it off, the tree shows them
    // again.
    m_filterModel->SetFilesShown(!split);
    vtFileList->setVisible(split);
    if (split) {
        // Leaves the tree at least 80. In a splitter 400 high with a list of 150, the sizes are
        // 250 and 150. If the splitter is just 30 high, as before its first layout, the total
        // becomes 230 and the sizes 80 and 150, which QSplitter scales to the room it has.
        const int total = std::max(splitterFileList->height(), m_splitHeight + 80);
        splitterFileList->setSizes({total - m_splitHeight, m_splitHeight});
        // The list takes the tree's columns.
        vtFileList->header()->restoreState(vtWorkspace->header()->saveState());
    }
    showFolderInList();
    UpdateActions();
}

int TfrmProjectWorkspace::FileListHeight() const
{
    // A hidden list answers with the remembered height, so saving a project while the list is off
    // keeps the last one.
    return m_split && vtFileList->isVisible() ? vtFileList->height() : m_splitHeight;
}

void TfrmProjectWorkspace::SetFileListHeight(int height)
{
    // Kept even when the list is off, for the next split. A height of 50 is raised to 80.
    m_splitHeight = std::max(80, height);
    if (m_split) {
        const int total = std::max(splitterFileList->height(), m_splitHeight + 80);
        splitterFileList->setSizes({total - m_splitHeight, m_splitHeight});
    }
}

void TfrmProjectWorkspace::setListModel(QAbstractItemModel *model)
{
    // Setting the same model again would connect the same selection model a second time and run
    // its handlers twice.
    if (vtFileList->model() == model)
        return;
    // The view makes a selection model per model and leaves the old one to us.
    QItemSelectionModel *old = vtFileList->selectionModel();
    vtFileList->setModel(model);
    if (old)
        old->deleteLater();
    // A new model brings new header sections and a new selection model, so hidden columns, the
    // name column fit and the connections are all renewed. The fit object is made after the
    // constructor's first call of this method, hence the test.
    applyColumns(vtFileList);
    if (m_fileListFit)
        m_fileListFit->ModelChanged();
    connect(vtFileList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmProjectWorkspace::UpdateActions);
    connect(vtFileList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                UpdateActions();
                requeueIcon(vtFileList, current);
            });
}

void TfrmProjectWorkspace::showFolderInList()
{
    const QModelIndex source = m_filterModel->mapToSource(vtWorkspace->currentIndex());
    // With no split or no real folder current in the tree, the list goes back to the empty model
    // and gives up the active role.
    const bool folder = m_split && FSSupports<TFSDirectoryItem>(m_model->GetItem(source));
    if (!folder) {
        if (m_activeView == vtFileList)
            m_activeView = vtWorkspace;
        m_listModel->SetListFolder({});
        setListModel(m_emptyList);
        return;
    }
    // The folder may not have been unfolded in the tree yet, so its listing is started from here.
    if (m_model->canFetchMore(source))
        m_model->fetchMore(source);
    const QModelIndex root = m_listModel->mapFromSource(source);
    // The list already shows this folder; stopping here keeps its selection.
    if (vtFileList->model() == m_listModel && vtFileList->rootIndex() == root)
        return;
    // Changing the folder can change which rows the proxy lets through, so the root is mapped
    // again below instead of reusing the index from before.
    m_listModel->SetListFolder(source);
    setListModel(m_listModel);
    // Rows of the folder shown before are no longer the list's.
    vtFileList->selectionModel()->clear();
    vtFileList->setRootIndex(m_listModel->mapFromSource(source));
}

IFSBaseItem TfrmProjectWorkspace::FocusedItem() const
{
    return m_model->GetItem(proxyOf(m_activeView)->mapToSource(currentIndex()));
}

// Puts the current row first if it is selected, since UpdateActions, deleteSelected and
// changePermission take the first item to speak for the rest. With A, B and C selected and B
// current, the result is B, A, C. Commands that depend on the order shown use
// SelectedItemsInOrder.
QList<IFSBaseItem> TfrmProjectWorkspace::SelectedItems() const
{
    QList<IFSBaseItem> items;
    const QModelIndex current = currentIndex();
    if (m_activeView->model() != proxyOf(m_activeView))
        return items;
    QModelIndexList rows = m_activeView->selectionModel()->selectedRows();
    if (current.isValid() && rows.contains(current)) {
        rows.removeAll(current);
        rows.prepend(current);
    }
    // The placeholder row of a folder still being listed stands for no file or folder and is left
    // out, so the result can be shorter than the number of selected rows.
    for (const QModelIndex &row : std::as_const(rows))
        if (IFSBaseItem item = m_model->GetItem(proxyOf(m_activeView)->mapToSource(row));
            item && item != LoadingItem())
            items << item;
    return items;
}

QList<IFSBaseItem> TfrmProjectWorkspace::SelectedItemsInOrder() const
{
    // Gives the path of row numbers from the top down to a row: the third child of the second top
    // row is {1, 2}. Lists compare element by element, so {1} sorts before {1, 2} and that before
    // {2}, which is the order on screen with parents ahead of their children.
    auto rowsFromTop = [](QModelIndex index) {
        QList<int> rows;
        for (; index.isValid(); index = index.parent())
            rows.prepend(index.row());
        return rows;
    };
    QList<QPair<QList<int>, QModelIndex>> rows;
    if (m_activeView->model() != proxyOf(m_activeView))
        return {};
    for (const QModelIndex &row : m_activeView->selectionModel()->selectedRows())
        rows.append({rowsFromTop(row), row});
    std::sort(rows.begin(), rows.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<IFSBaseItem> items;
    for (const auto &row : std::as_const(rows))
        if (IFSBaseItem item = m_model->GetItem(proxyOf(m_activeView)->mapToSource(row.second));
            item && item != LoadingItem())
            items << item;
    return items;
}

QModelIndex TfrmProjectWorkspace::IndexOf(const IFSBaseItem &item) const
{
    // The row under the active view's root: the file list shows one folder.
    const QModelIndex root = proxyOf(m_activeView)->mapToSource(m_activeView->rootIndex());
    // An item can stand in several rows. In the tree the first one found counts, in the list the
    // one whose parent is the folder shown. Both sides of the comparison are source indexes, since
    // root was mapped above.
    for (const QModelIndex &found : m_model->IndexesOf(item))
        if (m_activeView == vtWorkspace || found.parent() == root)
            return proxyOf(m_activeView)->mapFromSource(found);
    return {};
}

IFSBaseItem TfrmProjectWorkspace::parentItemOf(const QModelIndex &index) const
{
    return m_model->GetItem(proxyOf(m_activeView)->mapToSource(index.parent()));
}

// Finds the folder in which a new file or folder is made. A focused file stands for the folder it
// lies in, so with "index.php" in "www" focused the result is "www". If the parent is not a real
// folder, the result is empty and the callers do nothing.
IFSDirectoryItem TfrmProjectWorkspace::folderItem() const
{
    const IFSBaseItem focused = FocusedItem();
    if (auto folder = FSSupports<TFSDirectoryItem>(focused))
        return folder;
    if (FSSupports<TFSFileItem>(focused))
        return FSSupports<TFSDirectoryItem>(parentItemOf(currentIndex()));
    return {};
}

// Works out each action's state anew from the selected items and the parent of the current row.
// The conditions mirror what the handlers need, so a handler that changes its demands needs its
// condition changed here as well.
void TfrmProjectWorkspace::UpdateActions()
{
    const QList<IFSBaseItem> items = SelectedItems();
    bool anyVirtual = false, anyFileBase = false, anyFile = false, anyDir = false,
         anyRemote = false;
    for (const IFSBaseItem &item : items) {
        anyVirtual |= bool(FSSupports<TFSVirtualItem>(item));
        anyFileBase |= bool(FSSupports<TFSFileBase>(item));
        anyFile |= bool(FSSupports<TFSFileItem>(item));
        anyDir |= bool(FSSupports<TFSDirectoryItem>(item));
        anyRemote |= isRemote(item);
    }
    const QModelIndex current = currentIndex();
    const IFSBaseItem parent = current.isValid() ? parentItemOf(current) : IFSBaseItem();
    const bool parentVirtual = bool(FSSupports<TFSVirtualItem>(parent));
    const QModelIndexList selectedRows = m_activeView->model() == proxyOf(m_activeView)
                                             ? m_activeView->selectionModel()->selectedRows()
                                             : QModelIndexList();
    // One item, in one row, which is also the current row. Both counts are needed because the
    // placeholder row counts as a row but not as an item. selectedRows lists column 0, so a
    // current cell in another column is moved there before comparing.
    const bool single = items.size() == 1 && selectedRows.size() == 1 &&
                        selectedRows.first() == current.siblingAtColumn(0);
    const bool localFirst = !items.isEmpty() && isLocal(items.first());
    const bool parentIsFolder = bool(FSSupports<TFSDirectoryItem>(parent));

    acOpen->setEnabled(anyFile && OnOpen);
    acReload->setEnabled(anyDir);
    // A virtual folder can be renamed anywhere. A file or folder needs a parent that is not
    // virtual, so a link placed directly in a virtual folder keeps its name.
    acRename->setEnabled(single && (anyVirtual || (anyFileBase && parent && !parentVirtual)));
    // Deleting goes through the parent, so an item without one, such as the root, cannot be
    // deleted.
    acDelete->setEnabled((anyVirtual || anyFileBase) && parent);
    // The same rule as folderItem: a real folder, or a file whose parent is one.
    const bool newInFolder = single && (anyDir || (anyFile && parentIsFolder));
    acNew->setEnabled(single && (anyDir || anyVirtual || (anyFile && parentIsFolder)));
    acNewFile->setEnabled(newInFolder);
    acNewDir->setEnabled(newInFolder);
    for (QAction *a : {acNewVirtualDirectory, acNewLinkLocalDir, acNewLinkLocalFile,
                       acNewLinkFtpDirectory, acNewLinkFtpFile})
        a->setEnabled(single && anyVirtual);
    // For a remote item the account is edited and the link made again in its virtual parent, so it
    // has to lie directly in one. A local item just has its details shown, wherever it is.
    acProperties->setEnabled(single &&
                             ((anyRemote && parentVirtual) || (!anyRemote && anyFileBase)));
    acCHMOD->setEnabled(anyRemote && !parentVirtual);
    for (QAction *a :
         {acUpload, acUploadLocalDir, acUploadLocalFile, acUploadFtpDir, acUploadFtpFile})
        a->setEnabled(single && anyDir);
    // The copy is told which real folder the items come from, so links lying directly in a virtual
    // folder cannot be exported.
    for (QAction *a : {acDownload, acDownloadLocal, acDownloadFtp})
        a->setEnabled(anyFileBase && parent && !parentVirtual);
    acShellMenu->setEnabled(localFirst);
    const IFSBaseItem focused = items.isEmpty() ? IFSBaseItem() : items.first();
    // Reads acUpload's state, so it has to come after the loop that sets it.
    // CanUploadActiveDocument is asked last, when the focused item is known to be a remote folder.
    acUploadActiveDocument->setEnabled(
        acUpload->isEnabled() && isRemote(focused) && FSSupports<TFSDirectoryItem>(focused) &&
        OnUploadActiveDocument && CanUploadActiveDocument && CanUploadActiveDocument());
}

QString TfrmProjectWorkspace::ColumnLayout() const
{
    return TreeLayout::Get(vtWorkspace);
}

void TfrmProjectWorkspace::SetColumnLayout(const QString &text)
{
    // The layout reaches the file list too.
    TreeLayout::Set(text, vtWorkspace);
    TreeLayout::Set(text, vtFileList);
    // Told after the layout has been set on both views, so that each fit object learns of widths
    // it did not set itself.
    m_workspaceFit->LayoutApplied();
    m_fileListFit->LayoutApplied();
}

QAbstractItemModel *TfrmProjectWorkspace::FrameModel() const
{
    return m_filterModel;
}

QAction *TfrmProjectWorkspace::FrameAction(const QString &name) const
{
    for (QAction *action : actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

void TfrmProjectWorkspace::UseRemoteColumns()
{
    if (m_remoteColumnsUsed)
        return;
    // Remembered rather than just applied, because setListModel hides the columns anew each time
    // the list changes its model. Nothing here switches back to the local columns.
    m_remoteColumnsUsed = true;
    applyColumns(vtWorkspace);
    applyColumns(vtFileList);
}

void TfrmProjectWorkspace::applyColumns(QTreeView *view)
{
    // Local items show their attributes (4); remote ones their permission (5) and
    // owner / group (6).
    QHeaderView *header = view->header();
    // Sections 4 to 6 are used below, so at least 7 are needed. The list on its empty model has
    // one column and returns here.
    if (header->count() <= 6)
        return;
    header->setSectionHidden(4, m_remoteColumnsUsed);
    header->setSectionHidden(5, !m_remoteColumnsUsed);
    header->setSectionHidden(6, !m_remoteColumnsUsed);
}

void TfrmProjectWorkspace::SetSingleSelection()
{
    vtWorkspace->setSelectionMode(QAbstractItemView::SingleSelection);
    vtFileList->setSelectionMode(QAbstractItemView::SingleSelection);
}

QModelIndex TfrmProjectWorkspace::AddTopItem(const IFSBaseItem &item, const QString &caption)
{
    // m_root is not touched: an item added this way shows in the views, but LinkedLocalFolders
    // does not list it and SaveProject does not write it.
    const QModelIndex added = m_model->AddRootItem(item, caption);
    UpdateActions();
    return m_filterModel->mapFromSource(added);
}

void TfrmProjectWorkspace::ClearItems()
{
    CloseProject();
}

IFSBaseItem TfrmProjectWorkspace::ItemAt(const QModelIndex &index) const
{
    // An index may be mapped just by the proxy it belongs to, so its own model decides the way. An
    // index of a foreign model gives an empty item.
    if (index.model() == m_listModel)
        return m_model->GetItem(m_listModel->mapToSource(index));
    if (index.model() == m_filterModel)
        return m_model->GetItem(m_filterModel->mapToSource(index));
    if (index.model() == m_model)
        return m_model->GetItem(index);
    return {};
}

void TfrmProjectWorkspace::requeueIcon(const QTreeView *view, const QModelIndex &index)
{
    TShellImageLoader *loader = m_loader;
    // The list can be on the empty model, whose indexes the proxy must not be given.
    if (!loader || !index.isValid() || index.model() != proxyOf(view))
        return;
    const IFSBaseItem item = m_model->GetItem(proxyOf(view)->mapToSource(index));
    // Only local items have their icon looked up; a row never painted has no request.
    if (item && isLocal(item) && item->GetImageIndex() > 0)
        loader->Requeue(item->GetImageIndex());
}

void TfrmProjectWorkspace::fillMenu(QMenu *menu, const QList<QAction *> &actions)
{
    // Only what can run is offered; a hidden action would be disabled for
    // good, so the menus are filled anew instead of hiding entries.
    menu->clear();
    for (QAction *a : actions) {
        if (!a)
            menu->addSeparator();
        else if (a->isEnabled())
            menu->addAction(a);
    }
}

void TfrmProjectWorkspace::deleteSelected()
{
    const QList<IFSBaseItem> items = SelectedItems();
    if (items.isEmpty())
        return;
    // The parent of the first item, which is the current one if it is selected, does all the
    // deleting. A selected item lying under another parent is not found by IndexOf below and
    // stays.
    const IFSBaseItem parent = parentItemOf(IndexOf(items.first()));
    if (!parent)
        return;
    // The parent decides what is asked: under a virtual folder an item leaves the workspace, under
    // a real one it goes from the file system, which is asked with a warning icon.
    const bool fromWorkspace = bool(FSSupports<TFSVirtualItem>(parent));
    if (!Confirm(QLatin1String(fromWorkspace ? kWorkspaceQuestion : kFileSystemQuestion),
                 !fromWorkspace))
        return;
    parent->BeginBatch();
    for (const IFSBaseItem &item : items) {
        // Looked up anew for each item, since a deletion can move the ones after it: with A, B and
        // C, B goes from 1 to 0 once A is gone.
        const int index = parent->IndexOf(item);
        if (index >= 0)
            parent->DeleteChild(index);
    }
    parent->EndBatch();
    // A linked local folder may have been among the items, so the owner is told to ask for the
    // folders again.
    watchChanged();
}

QString TfrmProjectWorkspace::localPathOfFocused() const
{
    const IFSBaseItem item = FocusedItem();
    // Empty for a remote item, a virtual folder or no focus; callers take that as nothing to show.
    return isLocal(item) ? FSSupports<TFSFileBase>(item)->GetPath() : QString();
}

// Accepts an empty action, so callers can pass on the result of an operation without testing it
// first.
void TfrmProjectWorkspace::started(const IFSAction &action)
{
    if (action && OnAction)
        OnAction(action);
}

void TfrmProjectWorkspace::linkFtpItem(bool folder)
{
    const auto target = FSSupports<TFSVirtualItem>(FocusedItem());
    if (!target)
        return;
    TFSFtpSettings settings = InitSettings({}, {}, {}, 21, true, false, TFSFtpSettings::ctFtp);
    QString path = QStringLiteral("/");
    if (!EditFtpAccount(settings, &path, folder))
        return;
    if (folder)
        target->Add(TFSFtpDirectoryItem::GetItem(settings, path));
    else
        target->Add(TFSFtpFileItem::GetItem(settings, path));
    vtWorkspace->expand(vtWorkspace->currentIndex());
}

// Copies an item into the focused folder by calling the drop that dragging would use, with dmCopy
// so the source stays. The target is read from the focus on each call, and without a real folder
// there nothing happens.
void TfrmProjectWorkspace::importInto(const IFSBaseItem &sourceParent, const IFSBaseItem &item)
{
    const IFSDirectoryItem target = FSSupports<TFSDirectoryItem>(FocusedItem());
    if (target && sourceParent && item)
        started(target->DragDrop(sourceParent, item, {}, dmCopy, -1));
}

void TfrmProjectWorkspace::importFtpItem(bool folder)
{
    if (!FSSupports<TFSDirectoryItem>(FocusedItem()))
        return;
    TFSFtpSettings settings = InitSettings({}, {}, {}, 21, true, false, TFSFtpSettings::ctFtp);
    QString path = QStringLiteral("/");
    if (!EditFtpAccount(settings, &path, folder))
        return;
    // One trailing slash is removed, so "/www/site/" becomes "/www/site" before the item is made
    // and asked for its parent. If no parent comes back, nothing is imported.
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const IFSBaseItem item = folder ? IFSBaseItem(TFSFtpDirectoryItem::GetItem(settings, path))
                                    : IFSBaseItem(TFSFtpFileItem::GetItem(settings, path));
    const auto file = FSSupports<TFSFileBase>(item);
    if (const IFSDirectoryItem parent = file ? file->GetParent() : IFSDirectoryItem())
        importInto(parent, item);
}

void TfrmProjectWorkspace::exportTo(const IFSDirectoryItem &target)
{
    const QList<IFSBaseItem> items = SelectedItemsInOrder();
    if (!target || items.isEmpty())
        return;
    // Without a real folder as the first item's parent nothing is exported, in line with the
    // condition in UpdateActions.
    const IFSDirectoryItem sourceParent =
        FSSupports<TFSDirectoryItem>(parentItemOf(IndexOf(items.first())));
    if (!sourceParent)
        return;
    // Each file or folder gets its own copy action, started in the order the rows have on screen.
    // Virtual folders are not TFSFileBase and are passed over.
    for (const IFSBaseItem &item : items)
        if (FSSupports<TFSFileBase>(item))
            started(target->DragDrop(sourceParent, item, {}, dmCopy, -1));
}

void TfrmProjectWorkspace::editRemoteProperties(const IFSBaseItem &item)
{
    auto *remote = dynamic_cast<TFSFtpFileBase *>(item.get());
    const auto parent = FSSupports<TFSVirtualItem>(parentItemOf(currentIndex()));
    const auto file = FSSupports<TFSFileBase>(item);
    if (!remote || !parent || !file)
        return;
    TFSFtpSettings settings = remote->GetConnection()->GetSettings();
    if (!EditFtpAccount(settings, nullptr, false))
        return;
    // Looked up after the dialog has closed: it runs its own event loop, in which the children can
    // have changed.
    const int index = parent->IndexOf(item);
    if (index < 0)
        return;
    // The link is made again on the edited account, at its place.
    const bool folder = bool(FSSupports<TFSDirectoryItem>(item));
    const QString path = file->GetPath();
    // The deletion can finish after the frame is gone, so the handler tests this pointer first.
    // Whatever else it needs is copied into it by value, as the locals are gone by then.
    const QPointer<TfrmProjectWorkspace> self(this);
    const IFSVirtualItem owner = parent;
    started(parent->DeleteChild(
        index, TFSActionHandler([=](const IFSAction &a) {
            // The new link is made just when the deletion has succeeded, so a failed one does not
            // leave two links to the same path.
            if (!self || a->GetState() != TFSAction::asDone)
                return;
            const IFSBaseItem again =
                folder ? IFSBaseItem(TFSFtpDirectoryItem::GetItem(settings, path))
                       : IFSBaseItem(TFSFtpFileItem::GetItem(settings, path));
            // Other children may have gone in the meantime: a link from place 4 is put at 3 if
            // just three children are left, which is the end.
            owner->Insert(std::min(index, owner->GetCount()), again);
        })));
}

void TfrmProjectWorkspace::changePermission()
{
    const QList<IFSBaseItem> items = SelectedItems();
    if (items.isEmpty())
        return;
    // The first item supplies the mode the dialog starts with, so it has to be a remote one.
    auto *first = dynamic_cast<TFSFtpFileBase *>(items.first().get());
    if (!first)
        return;
    const QString text =
        AskMode(QString::number(TFSFtpFileBase::PermissionsToMode(first->GetPermissions())))
            .trimmed();
    // One to four octal digits, read as the decimal number the mode is kept in.
    static const QRegularExpression octal(QStringLiteral("^[0-7]?[0-7]?[0-7]?[0-7]$"));
    if (!octal.match(text).hasMatch())
        return;
    // The digits stay as typed: "755" gives 755, not the 493 of an octal reading, and "0644" gives
    // 644.
    const int mode = text.toInt();
    // The one mode is set on each remote item of the selection, with an action for each; others
    // are passed over.
    for (const IFSBaseItem &item : items)
        if (auto *remote = dynamic_cast<TFSFtpFileBase *>(item.get()))
            started(remote->SetMode(mode));
}

void TfrmProjectWorkspace::showProperties()
{
    // A remote item has no local file to describe, so it gets the account editor instead of the
    // dialog below.
    if (isRemote(FocusedItem())) {
        editRemoteProperties(FocusedItem());
        return;
    }
    const QString path = localPathOfFocused();
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    // Lives on the stack and owns the labels and buttons, so all of them go when the method
    // returns.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgItemProperties"));
    dialog.setWindowTitle(QStringLiteral("Properties"));
    auto *form = new QFormLayout(&dialog);
    auto row = [&](const QString &caption, const QString &value, const char *name) {
        auto *label = new QLabel(value, &dialog);
        label->setObjectName(QLatin1String(name));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(caption, label);
    };
    row(QStringLiteral("Name:"), info.fileName(), "lblName");
    row(QStringLiteral("Location:"), info.absolutePath(), "lblLocation");
    row(QStringLiteral("Type:"), info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File"),
        "lblType");
    // The row is left out for a folder, whose own size says nothing about its contents.
    if (info.isFile())
        row(QStringLiteral("Size:"), QLocale().formattedDataSize(info.size()), "lblSize");
    row(QStringLiteral("Modified:"), QLocale().toString(info.lastModified(), QLocale::ShortFormat),
        "lblModified");
    // Qt keeps the rights as hexadecimal digits for owner, current user, group and others, so base
    // 16 prints them readably. A file with rw-r--r-- that belongs to the current user shows as
    // 6644.
    row(QStringLiteral("Permissions:"), QString::number(int(info.permissions() & 0x7777), 16),
        "lblPermissions");
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    dialog.exec();
}

void TfrmProjectWorkspace::showShellMenu(const QPoint &globalPos)
{
    if (!acShellMenu->isEnabled())
        return;
    // The menu as a whole depends on the first selected item, while this entry works on the
    // focused one, so it is judged separately each time the menu opens.
    acShellOpenFolder->setEnabled(!localPathOfFocused().isEmpty());
    pmShellMenu->popup(globalPos);
}

bool TfrmProjectWorkspace::eventFilter(QObject *watched, QEvent *event)
{
    // Clicks, the focus and the context menu make a view the active one.
    QTreeView *view = nullptr;
    for (QTreeView *v : {vtWorkspace, vtFileList})
        if (watched == v || watched == v->viewport())
            view = v;
    // A click in the view that is already active skips the change and the recomputing of the
    // actions with it.
    if (view && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) &&
        view != m_activeView)
        SetActiveView(view);
    if (event->type() == QEvent::ContextMenu && view) {
        auto *e = static_cast<QContextMenuEvent *>(event);
        // Comes before the menu is filled, since the actions are judged by the active view.
        SetActiveView(view);
        // The event can come from the view or from its viewport, whose coordinates differ, so the
        // position is taken from the global one.
        const QModelIndex index = view->indexAt(view->viewport()->mapFromGlobal(e->globalPos()));
        // A right click on an unselected row makes that row the selection. On a selected row the
        // selection stays, so the menu works on all of it.
        if (index.isValid() && !view->selectionModel()->isSelected(index))
            view->setCurrentIndex(index);
        // fillMenu keeps just the enabled actions, so their state has to be up to date before the
        // menu is filled.
        UpdateActions();
        if (e->modifiers() & Qt::ControlModifier)
            showShellMenu(e->globalPos());
        else {
            fillMenu(pmWorkspacePopup, {acOpen, acNew, acReload, acRename, acDelete, acUpload,
                                        acDownload, acProperties, acCHMOD, acShellMenu});
            // An empty menu can result when nothing is enabled, for instance on empty space, and
            // is not shown.
            if (!pmWorkspacePopup->isEmpty())
                pmWorkspacePopup->popup(e->globalPos());
        }
        // The event ends here, so the view does not handle it a second time.
        return true;
    }
    // Taken from the views alone: keys reach the view, not its viewport.
    if (event->type() == QEvent::KeyPress && (watched == vtWorkspace || watched == vtFileList)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete && acDelete->isEnabled()) {
            acDelete->trigger();
            return true;
        }
        // Keys typed into the name editor go to the editor, not to the tree.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Return is used up even when there is nothing to open, so the tree's own handling of
            // the key does not run.
            if (acOpen->isEnabled())
                acOpen->trigger();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
