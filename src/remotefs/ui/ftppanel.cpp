/*
 * Turns the accounts file into top-level rows of a workspace frame and keeps them in step with it.
 * Loading reads the file once, keeps its bytes for later comparison and adds a row per readable
 * account; the choice of one account then only hides the other rows. An account is known by its
 * position in the file, which the menu, the shown index and the row table share. SetFrame has to
 * come before loading, and what the user opens or starts leaves through the callbacks set by the
 * window.
 */
#include "remotefs/ui/ftppanel.h"

#include "base/programfolders.h"
#include "platform/filechangewatch.h"
#include "projects/api/iworkspaceframe.h"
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
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

TFtpPanel::TFtpPanel(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_menu(new QMenu(this))
    , m_watch(new TFileChangeWatch(this))
{
    connect(m_watch, &TFileChangeWatch::Changed, this, &TFtpPanel::ReloadIfChanged);
    setObjectName(QStringLiteral("frmFtp"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbFtp"));
    m_selectButton = new QToolButton(toolbar);
    m_selectButton->setObjectName(QStringLiteral("btn_ftp_select_connection"));
    m_selectButton->setText(QStringLiteral("Select connection"));
    m_selectButton->setPopupMode(QToolButton::InstantPopup);
    m_selectButton->setMenu(m_menu);
    toolbar->addWidget(m_selectButton);
    m_layout->addWidget(toolbar);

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
    // The same -1 that m_shown uses for all accounts, so the group's handler can pass an action's
    // data straight to SetShownAccount.
    m_showAll->setData(-1);
    m_group->addAction(m_showAll);
    // The account entries are made anew at each opening, so the menu follows the file even between
    // two reloads.
    connect(m_menu, &QMenu::aboutToShow, this, &TFtpPanel::fillConnectionMenu);
    connect(m_group, &QActionGroup::triggered, this,
            [this](QAction *item) { SetShownAccount(item->data().toInt()); });
}

void TFtpPanel::SetFrame(IWorkspaceFrame *frame)
{
    // The first frame stays: a second call does nothing, which keeps the handlers below from being
    // set twice.
    if (m_frame || !frame)
        return;
    m_frame = frame;
    QWidget *widget = frame->FrameWidget();
    widget->setParent(this);
    widget->setObjectName(QStringLiteral("frmFtpWorkspace"));
    m_layout->addWidget(widget);
    frame->UseRemoteColumns();
    if (QAction *split = frame->FrameAction(QStringLiteral("acSplitFileList")))
        split->setText(QStringLiteral("Split"));
    frame->SetOpenHandler([this](const QList<IFSBaseItem> &files) {
        for (const IFSBaseItem &item : files)
            openFile(item);
    });
    auto started = [this](const IFSAction &action) {
        if (OnAction && action)
            OnAction(action);
    };
    frame->SetActionHandler(started);
    frame->SetInternalActionHandler(started);
    // A file made in the panel opens as a document unless making it failed.
    frame->SetFileCreatedHandler([self = QPointer<TFtpPanel>(this)](const IFSAction &a) {
        auto made = FSSupports<TFSActionCreateFile>(a);
        // Creating a file can outlast the panel, so the guarded pointer is tested before the panel
        // is used.
        if (self && made && a->GetState() != TFSAction::asFailed)
            self->openFile(made->GetCreatedItem());
    });
    frame->SetUploadActiveDocument(
        [this] { return CanUploadActiveDocument && CanUploadActiveDocument(); },
        [this](const IFSBaseItem &folder) {
            if (OnUploadActiveDocument)
                OnUploadActiveDocument(folder);
        });
}

QTreeView *TFtpPanel::Tree() const
{
    return m_frame ? m_frame->FrameTree() : nullptr;
}

QAbstractItemModel *TFtpPanel::Model() const
{
    return m_frame ? m_frame->FrameModel() : nullptr;
}

void TFtpPanel::openFile(const IFSBaseItem &item)
{
    if (!FSSupports<TFSFileItem>(item))
        return;
    // Only remote files go on to the window, which gets a display path and not the item itself.
    const auto *remote = dynamic_cast<const TFSFtpFileBase *>(item.get());
    if (remote && OnOpenFile)
        OnOpenFile(remote->RemoteDisplayPath());
}

QString TFtpPanel::SettingsFolder() const
{
    return m_settingsFolder.isEmpty() ? ::SettingsFolder : m_settingsFolder;
}

void TFtpPanel::LoadFtpConnections()
{
    if (!m_frame)
        return;
    // Everything is emptied before the first early return, so a missing or unreadable file leaves
    // an empty panel and not rows of the former content.
    m_frame->ClearItems();
    m_accountNames.clear();
    m_rootAccounts.clear();
    const QString file = FtpAccountsFileName(SettingsFolder());
    m_watch->Watch(file);
    m_loaded.clear();
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    // Kept before parsing: a malformed file is then not parsed again by ReloadIfChanged until its
    // bytes differ.
    m_loaded = in.readAll();
    IXMLFtpType accounts;
    try {
        accounts = LoadFtpAccountsFromData(m_loaded, file);
    } catch (const EFSError &e) {
        qCWarning(lcRemoteFs) << "The accounts file could not be read:" << e.Message();
        return;
    }
    // With accounts 0, 1 and 2 where 1 cannot be read, m_accountNames gets three entries but
    // m_rootAccounts becomes {0, 2}. Account 2 is therefore found in row 1, and rows and account
    // indexes must not be mixed up.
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
        m_frame->AddTopItem(
            root, TFSItemModel::RemoteRootCaption(settings, file ? file->GetPath() : QString()));
        m_rootAccounts.append(i);
    }
    applyShown();
}

void TFtpPanel::ReloadIfChanged()
{
    QFile in(FtpAccountsFileName(SettingsFolder()));
    // A file that cannot be opened counts as empty, which equals m_loaded after a load that failed
    // to open it, so nothing is rebuilt again.
    const QByteArray now = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    if (now == m_loaded)
        return;
    // The account shown alone stays shown wherever it moved; gone, all are shown.
    const QString shown = m_shown >= 0 ? m_accountNames.value(m_shown) : QString();
    const int before = m_shown;
    // The old index may mean another account in the new file, so loading runs with all shown and
    // the name decides afterwards. If B was account 1 and the file now holds A, C, B, the index
    // becomes 2. Of equal names the first one is taken.
    m_shown = -1;
    LoadFtpConnections();
    if (before >= 0 && m_accountNames.contains(shown)) {
        m_shown = int(m_accountNames.indexOf(shown));
        applyShown();
    }
}

void TFtpPanel::SetShownAccount(int index)
{
    // Set before loading, because applyShown reads it at the end of the load.
    m_shown = index;
    LoadFtpConnections();
}

void TFtpPanel::applyShown()
{
    if (!m_frame)
        return;
    for (int row = 0; row < Model()->rowCount(); ++row) {
        // A row beyond the table gets -2, which equals no account index and not -1 either: it
        // shows with all accounts and is hidden when one is chosen.
        const int account = row < m_rootAccounts.size() ? m_rootAccounts[row] : -2;
        Tree()->setRowHidden(row, {}, m_shown != -1 && m_shown != account);
    }
}

void TFtpPanel::fillConnectionMenu()
{
    // The list returned by actions() is a copy, so entries can leave the group inside the loop.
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
        // The position in the file, counted over unreadable accounts as well, just as
        // LoadFtpConnections counts them.
        item->setData(i);
        item->setChecked(i == m_shown);
        m_group->addAction(item);
    }
}

IFSBaseItem TFtpPanel::FocusedItem() const
{
    return m_frame ? m_frame->ItemAt(Tree()->currentIndex()) : IFSBaseItem();
}

IFSDirectoryItem TFtpPanel::FocusedFolder() const
{
    const IFSBaseItem item = FocusedItem();
    // The folder test comes first because a remote folder can answer to TFSFileBase too, as the
    // caption in LoadFtpConnections relies on; the other way round its parent would be returned.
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
    const QModelIndex current = Tree()->currentIndex();
    // For a file the rows to be made belong to its folder, so the parent index is used to match
    // the folder found above.
    const QModelIndex index =
        FSSupports<TFSDirectoryItem>(FocusedItem()) ? current : current.parent();
    if (index.isValid() && Model()->canFetchMore(index)) {
        // Read before fetchMore, which can start a listing and so change the state. A folder not
        // yet listed is done after that, and a second reload would list it twice; one already
        // listed only got its rows and still needs the reload below.
        const bool listed = folder->GetLoadState() != lsNotLoaded;
        Model()->fetchMore(index);
        Tree()->expand(index);
        if (!listed)
            return;
    }
    IFSActionReload reload = folder->Reload();
    if (OnAction && reload)
        OnAction(reload);
}

void TFtpPanel::ConnectShown()
{
    // Translates the account index into its row. The result is -1 for an account that was passed
    // over or not loaded yet, and then nothing is connected.
    const int row = int(m_rootAccounts.indexOf(m_shown));
    if (!m_frame || m_shown < 0 || row < 0)
        return;
    const QModelIndex root = Model()->index(row, 0);
    // Remembered before any reload is started here, so that EndConnecting can recognise the
    // listing when it ends.
    m_connecting = m_frame->ItemAt(root);
    Tree()->setCurrentIndex(root);
    // Showing the folder may have started its listing already.
    const IFSDirectoryItem folder = FocusedFolder();
    if (!folder || folder->GetLoadState() != lsLoading)
        ReloadFocused();
}

bool TFtpPanel::EndConnecting(const IFSBaseItem &item)
{
    if (!Connecting(item))
        return false;
    // Forgetting the item makes this answer true once per connection; later listings of the same
    // folder get false, as does a null item.
    m_connecting.reset();
    return true;
}
