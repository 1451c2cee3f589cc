#include "projects/ui/frmprojectworkspace.h"

#include "projects/ui/workspacefiltermodel.h"
#include "projects/workspacebinding.h"
#include "projects/xmlprojects.h"
#include "remotefs/fsaction.h"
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
#include "remotefs/ui/fsitemmodel.h"
#include "remotefs/ui/permissiondialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDesktopServices>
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
    m_filterModel = new TWorkspaceFilterModel(m_model, this);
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
    vtWorkspace->header()->setStretchLastSection(true);
    vtWorkspace->installEventFilter(this);
    vtWorkspace->viewport()->installEventFilter(this);
    layout->addWidget(vtWorkspace);
    connect(vtWorkspace->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmProjectWorkspace::UpdateActions);
    connect(vtWorkspace->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfrmProjectWorkspace::UpdateActions);
    // Expanding lists the folder even while the view is hidden and waits to lay
    // out (a page not shown yet, a closed dock).
    connect(vtWorkspace, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (m_filterModel->canFetchMore(index))
            m_filterModel->fetchMore(index);
    });
    connect(vtWorkspace, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
        if (FSSupports<TFSFileItem>(m_model->GetItem(m_filterModel->mapToSource(index))))
            acOpen->trigger();
    });

    // Defaults that ask the user; tests put their own answers in.
    AskName = [this](const QString &caption, const QString &prompt, const QString &text) {
        return QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, text);
    };
    PickFolder = [this] { return QFileDialog::getExistingDirectory(this); };
    PickFiles = [this] { return QFileDialog::getOpenFileNames(this); };
    Confirm = [this](const QString &question, bool warning) {
        const auto icon = warning ? QMessageBox::Warning : QMessageBox::Question;
        QMessageBox box(icon, QStringLiteral("Delete"), question,
                        QMessageBox::Yes | QMessageBox::No, this);
        return box.exec() == QMessageBox::Yes;
    };
    OpenWithDesktop = [](const QString &path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    EditFtpAccount = [this](TFSFtpSettings &settings, QString *path, bool folder) {
        if (!path)
            return TFrmFtpProperties::Edit(settings, this);
        return folder ? TFrmFtpProperties::EditDirectory(settings, *path, this)
                      : TFrmFtpProperties::EditFile(settings, *path, this);
    };
    AskMode = [this](const QString &mode) {
        TPermissionDialog dialog(this);
        dialog.SetModeText(mode);
        return dialog.exec() == QDialog::Accepted ? dialog.ModeText() : QString();
    };

    acOpen = addAction(QStringLiteral("acOpen"), QStringLiteral("Open"));
    connect(acOpen, &QAction::triggered, this, [this] {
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
        for (const IFSBaseItem &item : SelectedItems())
            if (FSSupports<TFSDirectoryItem>(item))
                item->Reload();
    });
    acRename = addAction(QStringLiteral("acRename"), QStringLiteral("Rename"));
    connect(acRename, &QAction::triggered, this,
            [this] { vtWorkspace->edit(vtWorkspace->currentIndex()); });
    acDelete = addAction(QStringLiteral("acDelete"), QStringLiteral("Delete"));
    connect(acDelete, &QAction::triggered, this, &TfrmProjectWorkspace::deleteSelected);

    acNew = addAction(QStringLiteral("acNew"), QStringLiteral("New ..."));
    auto *newMenu = new QMenu(this);
    acNew->setMenu(newMenu);
    acNewFile = addAction(QStringLiteral("acNewFile"), QStringLiteral("File"));
    connect(acNewFile, &QAction::triggered, this, [this] {
        const IFSDirectoryItem folder = folderItem();
        if (!folder)
            return;
        const QString name = AskName(QStringLiteral("Create file"), QStringLiteral("Name"),
                                     QStringLiteral("Untitled.php"));
        if (!name.isEmpty())
            folder->CreateFile(name);
    });
    acNewDir = addAction(QStringLiteral("acNewDir"), QStringLiteral("Folder"));
    connect(acNewDir, &QAction::triggered, this, [this] {
        const IFSDirectoryItem folder = folderItem();
        if (!folder)
            return;
        const QString name = AskName(QStringLiteral("Create folder"), QStringLiteral("Name"),
                                     QStringLiteral("Untitled"));
        if (!name.isEmpty())
            folder->CreateDirectory(name);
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
        watchChanged();
    });
    acNewLinkLocalFile =
        addAction(QStringLiteral("acNewLinkLocalFile"), QStringLiteral("Link to local file"));
    connect(acNewLinkLocalFile, &QAction::triggered, this, [this] {
        const auto folder = FSSupports<TFSVirtualItem>(FocusedItem());
        if (!folder)
            return;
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
    connect(newMenu, &QMenu::aboutToShow, this, [this, newMenu] {
        fillMenu(newMenu, {acNewFile, acNewDir, nullptr, acNewVirtualDirectory, acNewLinkLocalDir,
                           acNewLinkLocalFile, acNewLinkFtpDirectory, acNewLinkFtpFile});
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
        const QRect r = vtWorkspace->visualRect(vtWorkspace->currentIndex());
        showShellMenu(vtWorkspace->viewport()->mapToGlobal(r.bottomLeft()));
    });

    barTop->addAction(acNew);
    barTop->addAction(acReload);
    barTop->addAction(acDelete);
    pmWorkspacePopup = new QMenu(this);
    pmWorkspacePopup->setObjectName(QStringLiteral("pmWorkspacePopup"));
    UpdateActions();
}

TfrmProjectWorkspace::~TfrmProjectWorkspace()
{
    m_model->Clear();
}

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

void TfrmProjectWorkspace::CloseProject()
{
    m_model->Clear();
    m_root.reset();
    m_filter->Clear();
    m_filterModel->SetFilter(nullptr);
    UpdateActions();
    watchChanged();
}

void TfrmProjectWorkspace::SetRootItem(const IFSVirtualItem &root, const TXMLFiltersType *filters)
{
    CloseProject();
    if (root) {
        if (filters)
            m_filter->LoadFromXML(*filters);
        m_filterModel->SetFilter(m_filter);
        m_root = root;
        m_model->AddRootItem(root);
        expandVirtualFolders(QModelIndex());
    }
    UpdateActions();
    watchChanged();
}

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
    const TXMLFiltersType filters = project->Filters();
    SetRootItem(WorkspaceBinding::Read(project->Workspace()), &filters);
}

void TfrmProjectWorkspace::SaveProject(TXMLProjectType *project)
{
    if (project)
        WorkspaceBinding::Write(project->Workspace(), m_root);
}

IFSBaseItem TfrmProjectWorkspace::FocusedItem() const
{
    return m_model->GetItem(m_filterModel->mapToSource(vtWorkspace->currentIndex()));
}

QList<IFSBaseItem> TfrmProjectWorkspace::SelectedItems() const
{
    QList<IFSBaseItem> items;
    const QModelIndex current = vtWorkspace->currentIndex();
    QModelIndexList rows = vtWorkspace->selectionModel()->selectedRows();
    if (current.isValid() && rows.contains(current)) {
        rows.removeAll(current);
        rows.prepend(current);
    }
    for (const QModelIndex &row : std::as_const(rows))
        if (IFSBaseItem item = m_model->GetItem(m_filterModel->mapToSource(row));
            item && item != LoadingItem())
            items << item;
    return items;
}

QList<IFSBaseItem> TfrmProjectWorkspace::SelectedItemsInOrder() const
{
    auto rowsFromTop = [](QModelIndex index) {
        QList<int> rows;
        for (; index.isValid(); index = index.parent())
            rows.prepend(index.row());
        return rows;
    };
    QList<QPair<QList<int>, QModelIndex>> rows;
    for (const QModelIndex &row : vtWorkspace->selectionModel()->selectedRows())
        rows.append({rowsFromTop(row), row});
    std::sort(rows.begin(), rows.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<IFSBaseItem> items;
    for (const auto &row : std::as_const(rows))
        if (IFSBaseItem item = m_model->GetItem(m_filterModel->mapToSource(row.second));
            item && item != LoadingItem())
            items << item;
    return items;
}

QModelIndex TfrmProjectWorkspace::IndexOf(const IFSBaseItem &item) const
{
    const QModelIndexList found = m_model->IndexesOf(item);
    return found.isEmpty() ? QModelIndex() : m_filterModel->mapFromSource(found.first());
}

IFSBaseItem TfrmProjectWorkspace::parentItemOf(const QModelIndex &index) const
{
    return m_model->GetItem(m_filterModel->mapToSource(index.parent()));
}

IFSDirectoryItem TfrmProjectWorkspace::folderItem() const
{
    const IFSBaseItem focused = FocusedItem();
    if (auto folder = FSSupports<TFSDirectoryItem>(focused))
        return folder;
    if (FSSupports<TFSFileItem>(focused))
        return FSSupports<TFSDirectoryItem>(parentItemOf(vtWorkspace->currentIndex()));
    return {};
}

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
    const QModelIndex current = vtWorkspace->currentIndex();
    const IFSBaseItem parent = current.isValid() ? parentItemOf(current) : IFSBaseItem();
    const bool parentVirtual = bool(FSSupports<TFSVirtualItem>(parent));
    const QModelIndexList selectedRows = vtWorkspace->selectionModel()->selectedRows();
    const bool single = items.size() == 1 && selectedRows.size() == 1 &&
                        selectedRows.first() == current.siblingAtColumn(0);
    const bool localFirst = !items.isEmpty() && isLocal(items.first());
    const bool parentIsFolder = bool(FSSupports<TFSDirectoryItem>(parent));

    acOpen->setEnabled(anyFile && OnOpen);
    acReload->setEnabled(anyDir);
    acRename->setEnabled(single && (anyVirtual || (anyFileBase && parent && !parentVirtual)));
    acDelete->setEnabled((anyVirtual || anyFileBase) && parent);
    const bool newInFolder = single && (anyDir || (anyFile && parentIsFolder));
    acNew->setEnabled(single && (anyDir || anyVirtual || (anyFile && parentIsFolder)));
    acNewFile->setEnabled(newInFolder);
    acNewDir->setEnabled(newInFolder);
    for (QAction *a : {acNewVirtualDirectory, acNewLinkLocalDir, acNewLinkLocalFile,
                       acNewLinkFtpDirectory, acNewLinkFtpFile})
        a->setEnabled(single && anyVirtual);
    acProperties->setEnabled(single &&
                             ((anyRemote && parentVirtual) || (!anyRemote && anyFileBase)));
    acCHMOD->setEnabled(anyRemote && !parentVirtual);
    acShellMenu->setEnabled(localFirst);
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
    const IFSBaseItem parent = parentItemOf(IndexOf(items.first()));
    if (!parent)
        return;
    const bool fromWorkspace = bool(FSSupports<TFSVirtualItem>(parent));
    if (!Confirm(QLatin1String(fromWorkspace ? kWorkspaceQuestion : kFileSystemQuestion),
                 !fromWorkspace))
        return;
    parent->BeginBatch();
    for (const IFSBaseItem &item : items) {
        const int index = parent->IndexOf(item);
        if (index >= 0)
            parent->DeleteChild(index);
    }
    parent->EndBatch();
    watchChanged();
}

QString TfrmProjectWorkspace::localPathOfFocused() const
{
    const IFSBaseItem item = FocusedItem();
    return isLocal(item) ? FSSupports<TFSFileBase>(item)->GetPath() : QString();
}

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

void TfrmProjectWorkspace::editRemoteProperties(const IFSBaseItem &item)
{
    auto *remote = dynamic_cast<TFSFtpFileBase *>(item.get());
    const auto parent = FSSupports<TFSVirtualItem>(parentItemOf(vtWorkspace->currentIndex()));
    const auto file = FSSupports<TFSFileBase>(item);
    if (!remote || !parent || !file)
        return;
    TFSFtpSettings settings = remote->GetConnection()->GetSettings();
    if (!EditFtpAccount(settings, nullptr, false))
        return;
    const int index = parent->IndexOf(item);
    if (index < 0)
        return;
    // The link is made again on the edited account, at its place.
    const bool folder = bool(FSSupports<TFSDirectoryItem>(item));
    const QString path = file->GetPath();
    const QPointer<TfrmProjectWorkspace> self(this);
    const IFSVirtualItem owner = parent;
    started(parent->DeleteChild(
        index, TFSActionHandler([=](const IFSAction &a) {
            if (!self || a->GetState() != TFSAction::asDone)
                return;
            const IFSBaseItem again =
                folder ? IFSBaseItem(TFSFtpDirectoryItem::GetItem(settings, path))
                       : IFSBaseItem(TFSFtpFileItem::GetItem(settings, path));
            owner->Insert(std::min(index, owner->GetCount()), again);
        })));
}

void TfrmProjectWorkspace::changePermission()
{
    const QList<IFSBaseItem> items = SelectedItems();
    if (items.isEmpty())
        return;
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
    const int mode = text.toInt();
    for (const IFSBaseItem &item : items)
        if (auto *remote = dynamic_cast<TFSFtpFileBase *>(item.get()))
            started(remote->SetMode(mode));
}

void TfrmProjectWorkspace::showProperties()
{
    if (isRemote(FocusedItem())) {
        editRemoteProperties(FocusedItem());
        return;
    }
    const QString path = localPathOfFocused();
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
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
    if (info.isFile())
        row(QStringLiteral("Size:"), QLocale().formattedDataSize(info.size()), "lblSize");
    row(QStringLiteral("Modified:"), QLocale().toString(info.lastModified(), QLocale::ShortFormat),
        "lblModified");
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
    acShellOpenFolder->setEnabled(!localPathOfFocused().isEmpty());
    pmShellMenu->popup(globalPos);
}

bool TfrmProjectWorkspace::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu) {
        auto *e = static_cast<QContextMenuEvent *>(event);
        const QModelIndex index =
            vtWorkspace->indexAt(vtWorkspace->viewport()->mapFromGlobal(e->globalPos()));
        if (index.isValid() && !vtWorkspace->selectionModel()->isSelected(index))
            vtWorkspace->setCurrentIndex(index);
        UpdateActions();
        if (e->modifiers() & Qt::ControlModifier)
            showShellMenu(e->globalPos());
        else {
            fillMenu(pmWorkspacePopup, {acOpen, acNew, acReload, acRename, acDelete, acProperties,
                                        acCHMOD, acShellMenu});
            if (!pmWorkspacePopup->isEmpty())
                pmWorkspacePopup->popup(e->globalPos());
        }
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == vtWorkspace) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete && acDelete->isEnabled()) {
            acDelete->trigger();
            return true;
        }
        // Keys typed into the name editor go to the editor, not to the tree.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (acOpen->isEnabled())
                acOpen->trigger();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
