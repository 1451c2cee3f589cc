#include "remotefs/ui/ftppanel.h"

#include "base/programfolders.h"
#include "remotefs/fsaction.h"
#include "remotefs/fsactionkinds.h"
#include "remotefs/fsdirectoryitem.h"
#include "remotefs/fserror.h"
#include "remotefs/fsfileitem.h"
#include "remotefs/fsftpaccounts.h"
#include "remotefs/fsftpdirectoryitem.h"
#include "remotefs/fsftpfilebase.h"
#include "remotefs/remotefslogging.h"
#include "remotefs/ui/fsitemmodel.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

TFtpPanel::TFtpPanel(QWidget *parent)
    : QWidget(parent)
    , m_tree(new QTreeView(this))
    , m_model(new TFSItemModel(this))
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("frmFtp"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbFtp"));
    m_selectButton = new QToolButton(toolbar);
    m_selectButton->setObjectName(QStringLiteral("btn_ftp_select_connection"));
    m_selectButton->setText(QStringLiteral("Select connection"));
    m_selectButton->setPopupMode(QToolButton::InstantPopup);
    m_selectButton->setMenu(m_menu);
    toolbar->addWidget(m_selectButton);
    layout->addWidget(toolbar);

    m_menu->setObjectName(QStringLiteral("pmFtpConnections"));
    QAction *sites = m_menu->addAction(QStringLiteral("Connections..."));
    sites->setObjectName(QStringLiteral("btn_ftp_sites"));
    sites->setToolTip(QStringLiteral("Manage FTP connections"));
    sites->setStatusTip(QStringLiteral("Manage FTP connections"));
    connect(sites, &QAction::triggered, this, [this] {
        if (OnManageConnections)
            OnManageConnections();
    });
    QAction *queue = m_menu->addAction(QStringLiteral("Task list and log..."));
    queue->setObjectName(QStringLiteral("btn_ftp_task_list"));
    connect(queue, &QAction::triggered, this, [this] {
        if (OnShowTaskList)
            OnShowTaskList();
    });
    m_menu->addSeparator();
    m_group = new QActionGroup(this);
    m_group->setExclusive(true);
    m_showAll = m_menu->addAction(QStringLiteral("Show all connections"));
    m_showAll->setObjectName(QStringLiteral("miFtpShowAllConnections"));
    m_showAll->setCheckable(true);
    m_showAll->setChecked(true);
    m_showAll->setData(-1);
    m_group->addAction(m_showAll);
    connect(m_menu, &QMenu::aboutToShow, this, &TFtpPanel::fillConnectionMenu);
    connect(m_group, &QActionGroup::triggered, this,
            [this](QAction *item) { SetShownAccount(item->data().toInt()); });

    m_tree->setObjectName(QStringLiteral("vtWorkspace"));
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setUniformRowHeights(true);
    m_tree->setAcceptDrops(true);
    m_tree->setDragDropMode(QAbstractItemView::DropOnly);
    m_tree->setDefaultDropAction(Qt::CopyAction);
    layout->addWidget(m_tree);
    m_model->SetInternalActionHandler([this](const IFSAction &a) {
        if (OnAction)
            OnAction(a);
    });
    connect(m_tree, &QTreeView::activated, this, &TFtpPanel::openIndex);
    // Expanding lists the folder even while the view waits to lay out (a hidden dock).
    connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (m_model->canFetchMore(index))
            m_model->fetchMore(index);
    });
    connect(m_tree, &QWidget::customContextMenuRequested, this, &TFtpPanel::showContextMenu);

    // Panel keys act only while the panel has the focus: F5 in an editor is its own.
    auto addKey = [this](const char *name, const QString &text, const QKeySequence &key,
                         std::function<void()> run) {
        auto *action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
        addAction(action);
        return action;
    };
    addKey("acRefresh", QStringLiteral("Refresh"), QKeySequence(Qt::Key_F5),
           [this] { ReloadFocused(); });
    addKey("acDelete", QStringLiteral("Delete"), QKeySequence(QKeySequence::Delete),
           [this] { deleteFocused(); });
    m_changePermission =
        addKey("acChangePermission", QStringLiteral("Change permission"), {}, [this] {
            const IFSBaseItem item = FocusedItem();
            if (dynamic_cast<const TFSFtpFileBase *>(item.get()) && OnChangePermissions)
                OnChangePermissions(item);
        });
    addKey("acRename", QStringLiteral("Rename"), QKeySequence(Qt::Key_F2), [this] {
        if (m_tree->currentIndex().isValid())
            m_tree->edit(m_tree->currentIndex());
    });
}

QString TFtpPanel::SettingsFolder() const
{
    return m_settingsFolder.isEmpty() ? ::SettingsFolder : m_settingsFolder;
}

void TFtpPanel::LoadFtpConnections()
{
    m_model->Clear();
    m_accountNames.clear();
    m_rootAccounts.clear();
    const QString file = FtpAccountsFileName(SettingsFolder());
    if (!QFile::exists(file))
        return;
    IXMLFtpType accounts;
    try {
        accounts = LoadFtpAccounts(file);
    } catch (const EFSError &e) {
        qCWarning(lcRemoteFs) << "The accounts file could not be read:" << e.Message();
        return;
    }
    for (int i = 0; i < accounts->GetCount(); ++i) {
        TFSFtpSettings settings;
        QString remoteDir;
        try {
            ReadAccount(accounts->GetNode(i), settings, remoteDir);
        } catch (const EFSError &e) {
            // The row keeps its place so that the menu's indexes stay those of the file.
            qCWarning(lcRemoteFs) << "An account was passed over:" << e.Message();
            m_accountNames.append(accounts->GetNode(i).GetName());
            continue;
        }
        m_accountNames.append(settings.Name);
        IFSDirectoryItem root = TFSFtpDirectoryItem::GetItem(
            settings, remoteDir.isEmpty() ? QStringLiteral("/") : remoteDir);
        auto file = FSSupports<TFSFileBase>(IFSBaseItem(root));
        m_model->AddRootItem(
            root, TFSItemModel::RemoteRootCaption(settings, file ? file->GetPath() : QString()));
        m_rootAccounts.append(i);
    }
    applyShown();
}

void TFtpPanel::SetShownAccount(int index)
{
    m_shown = index;
    LoadFtpConnections();
}

void TFtpPanel::applyShown()
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const int account = row < m_rootAccounts.size() ? m_rootAccounts[row] : -2;
        m_tree->setRowHidden(row, {}, m_shown != -1 && m_shown != account);
    }
}

void TFtpPanel::fillConnectionMenu()
{
    for (QAction *item : m_group->actions())
        if (item != m_showAll) {
            m_group->removeAction(item);
            m_menu->removeAction(item);
            item->deleteLater();
        }
    m_showAll->setChecked(m_shown == -1);
    const QString file = FtpAccountsFileName(SettingsFolder());
    if (!QFile::exists(file)) {
        m_showAll->setChecked(true);
        m_shown = -1;
        return;
    }
    IXMLFtpType accounts;
    try {
        accounts = LoadFtpAccounts(file);
    } catch (const EFSError &e) {
        qCWarning(lcRemoteFs) << "The accounts file could not be read:" << e.Message();
        return;
    }
    for (int i = 0; i < accounts->GetCount(); ++i) {
        QAction *item = m_menu->addAction(accounts->GetNode(i).GetName());
        item->setObjectName(QStringLiteral("miFtpConnection%1").arg(i));
        item->setCheckable(true);
        item->setData(i);
        item->setChecked(i == m_shown);
        m_group->addAction(item);
    }
}

IFSBaseItem TFtpPanel::FocusedItem() const
{
    return m_model->GetItem(m_tree->currentIndex());
}

IFSDirectoryItem TFtpPanel::FocusedFolder() const
{
    const IFSBaseItem item = FocusedItem();
    if (auto folder = FSSupports<TFSDirectoryItem>(item))
        return folder;
    if (auto file = FSSupports<TFSFileBase>(item))
        return file->GetParent();
    return {};
}

void TFtpPanel::ReloadFocused()
{
    const IFSDirectoryItem folder = FocusedFolder();
    if (!folder)
        return;
    // A folder whose rows were never made gets them now; a folder never listed is
    // listed by that.
    const QModelIndex current = m_tree->currentIndex();
    const QModelIndex index =
        FSSupports<TFSDirectoryItem>(FocusedItem()) ? current : current.parent();
    if (index.isValid() && m_model->canFetchMore(index)) {
        const bool listed = folder->GetLoadState() != lsNotLoaded;
        m_model->fetchMore(index);
        m_tree->expand(index);
        if (!listed)
            return;
    }
    IFSActionReload reload = folder->Reload();
    if (OnAction && reload)
        OnAction(reload);
}

void TFtpPanel::openIndex(const QModelIndex &index)
{
    const IFSBaseItem item = m_model->GetItem(index);
    if (!FSSupports<TFSFileItem>(item))
        return;
    const auto *remote = dynamic_cast<const TFSFtpFileBase *>(item.get());
    if (remote && OnOpenFile)
        OnOpenFile(remote->RemoteDisplayPath());
}

void TFtpPanel::newFile()
{
    const IFSDirectoryItem folder = FocusedFolder();
    if (!folder)
        return;
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, QStringLiteral("New file"), QStringLiteral("File name:"),
                              QLineEdit::Normal, QString(), &ok);
    if (!ok || name.trimmed().isEmpty())
        return;
    QPointer<TFtpPanel> self(this);
    IFSActionCreateFile create =
        folder->CreateFile(name.trimmed(), TFSActionHandler([self](const IFSAction &a) {
                               auto made = FSSupports<TFSActionCreateFile>(a);
                               if (!self || !made || a->GetState() != TFSAction::asDone)
                                   return;
                               // The new file opens as a document.
                               const IFSFileItem file = made->GetCreatedItem();
                               const auto *remote =
                                   dynamic_cast<const TFSFtpFileBase *>(file.get());
                               if (remote && self->OnOpenFile)
                                   self->OnOpenFile(remote->RemoteDisplayPath());
                           }));
    if (OnAction && create)
        OnAction(create);
}

void TFtpPanel::newFolder()
{
    const IFSDirectoryItem folder = FocusedFolder();
    if (!folder)
        return;
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, QStringLiteral("New folder"), QStringLiteral("Folder name:"),
                              QLineEdit::Normal, QString(), &ok);
    if (!ok || name.trimmed().isEmpty())
        return;
    IFSActionCreateDirectory create = folder->CreateDirectory(name.trimmed());
    if (OnAction && create)
        OnAction(create);
}

void TFtpPanel::deleteFocused()
{
    const IFSBaseItem item = FocusedItem();
    auto file = FSSupports<TFSFileBase>(item);
    if (!file)
        return;
    const IFSDirectoryItem parent = file->GetParent();
    if (!parent)
        return;
    const int index = parent->IndexOf(item);
    if (index < 0)
        return;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Delete"),
                    QStringLiteral("Delete \"%1\"?").arg(item->GetName()),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("FtpDeleteQuestion"));
    if (box.exec() != QMessageBox::Yes)
        return;
    IFSActionDeleteChild del = parent->DeleteChild(index);
    if (OnAction && del)
        OnAction(del);
}

void TFtpPanel::showContextMenu(const QPoint &pos)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("pmFtpItem"));
    const IFSBaseItem item = FocusedItem();
    if (FSSupports<TFSFileItem>(item))
        menu.addAction(QStringLiteral("Open"), this, [this] { openIndex(m_tree->currentIndex()); });
    menu.addAction(QStringLiteral("New file..."), this, &TFtpPanel::newFile)
        ->setObjectName(QStringLiteral("acNewFile"));
    menu.addAction(QStringLiteral("New folder..."), this, &TFtpPanel::newFolder)
        ->setObjectName(QStringLiteral("acNewFolder"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Refresh"), this, &TFtpPanel::ReloadFocused);
    if (dynamic_cast<const TFSFtpFileBase *>(item.get()) && OnChangePermissions)
        menu.addAction(m_changePermission);
    menu.addAction(QStringLiteral("Delete"), this, &TFtpPanel::deleteFocused);
    menu.exec(m_tree->viewport()->mapToGlobal(pos));
}
