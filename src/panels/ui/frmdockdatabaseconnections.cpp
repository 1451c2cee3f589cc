/*
 * Shows the stored database connections as icons and lets the user add, change, remove, export and
 * test them, or write code for the selected one into the active document. Commands start from the
 * toolbar, the pop-up, a double click or Enter. A row's number in the list is the index of its
 * connection in m_connections, so adding, editing and removing end in refill, which rebuilds the
 * rows and then calls UpdateCommands. The store starts out empty, and LoadConnections replaces it
 * with the one read from the settings folder. Commands that write take a fresh cipher from the
 * preferences first. A connection test runs beside the panel and reports through a signal.
 */
#include "panels/ui/frmdockdatabaseconnections.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "authoring/api/iinsertionchannel.h"
#include "authoring/databaseconnectioncode.h"
#include "base/damagedfiles.h"
#include "base/programfolders.h"
#include "base/settingsstore.h"
#include "panels/databaseconnectiontest.h"
#include "panels/ui/connectiontestrunner.h"
#include "panels/ui/dlgdbedit.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

// These are empty at start. Being static, a hook that is set serves all panels until it is
// cleared.
std::function<bool(Tdlg_db_edit &)> TfrmDockDatabaseConnections::RunEditDialog;
std::function<bool(const QString &)> TfrmDockDatabaseConnections::Confirm;
std::function<QString()> TfrmDockDatabaseConnections::ChooseExportFile;
std::function<void(QMessageBox::Icon, const QString &)> TfrmDockDatabaseConnections::ShowMessage;

// The store made here has no folder and a default cipher. It keeps m_connections from being null,
// so that Connections() and the commands can be used before LoadConnections has run.
TfrmDockDatabaseConnections::TfrmDockDatabaseConnections(IMainWindowHost &host, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_connections(std::make_unique<TDatabaseConnections>(QString(), TPasswordCipher()))
{
    setObjectName(QStringLiteral("frmDockDatabaseConnections"));
    // Made before the first call of UpdateCommands, which asks the tester whether it is running.
    m_tester = new TConnectionTestRunner(this);
    connect(m_tester, &TConnectionTestRunner::Finished, this,
            [this](bool ok, const QString &report) {
                // Takes back the busy cursor that TestConnection set. Override cursors form a
                // stack, so each set needs one restore. Cursor and buttons are put right before
                // the message, which may stay open until the user answers it.
                QApplication::restoreOverrideCursor();
                UpdateCommands();
                showMessage(ok ? QMessageBox::Information : QMessageBox::Critical, report);
            });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolbarDB = new QToolBar(this);
    ToolbarDB->setObjectName(QStringLiteral("ToolbarDB"));
    ToolbarDB->setIconSize(QSize(16, 16));
    QStyle *style = this->style();
    const auto button = [this, style](const char *name, QStyle::StandardPixmap icon,
                                      const QString &hint,
                                      void (TfrmDockDatabaseConnections::*run)()) {
        QAction *action = ToolbarDB->addAction(style->standardIcon(icon), hint);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    btnNew = button("btnNewDB", QStyle::SP_FileIcon, QStringLiteral("New database..."),
                    &TfrmDockDatabaseConnections::NewConnection);
    btnEdit =
        button("btnEditDB", QStyle::SP_FileDialogDetailedView, QStringLiteral("Edit database..."),
               &TfrmDockDatabaseConnections::EditConnection);

    // The connection-code commands: one action each, shared by the code button's
    // drop-down and the list's pop-up.
    PopupCodeMenu = new QMenu(this);
    PopupCodeMenu->setObjectName(QStringLiteral("PopupCodeMenu"));
    const auto codeAction = [this, &host](const char *name, const QString &caption,
                                          std::function<void()> run) {
        return host.AddAction({}, QLatin1String(name), caption, {}, std::move(run));
    };
    PopupCodeMenu->addAction(codeAction("btn_db_mysql", QStringLiteral("MySQL"),
                                        [this] { WriteConnectionCode(TCodeKind::MySql); }));
    PopupCodeMenu->addAction(codeAction("btn_db_postgreesql", QStringLiteral("PostgreSQL"),
                                        [this] { WriteConnectionCode(TCodeKind::PostgreSql); }));
    // This action is put into no menu here. The submenu's items trigger it after setting
    // DbxModule, so a trigger from elsewhere uses the module chosen last, or DBX_MYSQL if none was
    // chosen yet.
    QAction *dbx = codeAction("actDBX", QStringLiteral("DBX"),
                              [this] { WriteConnectionCode(TCodeKind::Dbx); });
    QMenu *dbxMenu = PopupCodeMenu->addMenu(QStringLiteral("DBX"));
    dbxMenu->setObjectName(QStringLiteral("btn_db_popup_code_dbx"));
    const QStringList modules = TDatabaseConnectionCode::DbxModules();
    // The object names count from 1: the module at index 0 gets btn_db_popup_code_dbx_1.
    for (int i = 0; i < modules.size(); ++i) {
        const QString module = modules[i];
        // The byte array behind constData() is a temporary that lives until the end of this
        // statement, so the name stays valid throughout the call.
        dbxMenu->addAction(
            codeAction(QStringLiteral("btn_db_popup_code_dbx_%1").arg(i + 1).toLatin1().constData(),
                       module, [this, module, dbx] {
                           // Set before the trigger, because WriteConnectionCode reads DbxModule
                           // when it builds the code.
                           DbxModule = module;
                           dbx->trigger();
                       }));
    }
    btnCode = new QToolButton(ToolbarDB);
    btnCode->setObjectName(QStringLiteral("btnCodeDB"));
    btnCode->setIcon(style->standardIcon(QStyle::SP_FileDialogContentsView));
    btnCode->setToolTip(QStringLiteral("Create database connection code"));
    btnCode->setMenu(PopupCodeMenu);
    // The button has no command of its own: a click anywhere on it opens the menu.
    btnCode->setPopupMode(QToolButton::InstantPopup);
    ToolbarDB->addWidget(btnCode);

    btnRemove = button("btnRemoveDB", QStyle::SP_TrashIcon, QStringLiteral("Remove"),
                       &TfrmDockDatabaseConnections::RemoveConnection);
    btnExport = button("btnExportDB", QStyle::SP_DialogSaveButton, QStringLiteral("Export to XML"),
                       &TfrmDockDatabaseConnections::ExportConnections);
    btnTest = button("btnTestDB", QStyle::SP_DialogApplyButton, QStringLiteral("Test connection"),
                     &TfrmDockDatabaseConnections::TestConnection);
    layout->addWidget(ToolbarDB);

    ListViewDB = new QListWidget(this);
    ListViewDB->setObjectName(QStringLiteral("ListViewDB"));
    ListViewDB->setViewMode(QListView::IconMode);
    ListViewDB->setIconSize(QSize(32, 32));
    ListViewDB->setMovement(QListView::Static);
    ListViewDB->setResizeMode(QListView::Adjust);
    ListViewDB->setWordWrap(true);
    ListViewDB->setSelectionMode(QAbstractItemView::SingleSelection);
    ListViewDB->setMouseTracking(true); // hot tracking
    ListViewDB->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both filters are needed, since mouse events arrive at the viewport and key presses at the
    // list itself.
    ListViewDB->viewport()->installEventFilter(this);
    ListViewDB->installEventFilter(this);
    layout->addWidget(ListViewDB);

    PopupMenuDB = new QMenu(this);
    PopupMenuDB->setObjectName(QStringLiteral("PopupMenuDB"));
    m_popupNew = PopupMenuDB->addAction(QStringLiteral("New..."), this,
                                        &TfrmDockDatabaseConnections::NewConnection);
    m_popupEdit = PopupMenuDB->addAction(QStringLiteral("Edit..."), this,
                                         &TfrmDockDatabaseConnections::EditConnection);
    PopupCodeMenuItem = PopupMenuDB->addMenu(QStringLiteral("Create database connection code"));
    PopupCodeMenuItem->setObjectName(QStringLiteral("PopupCodeMenuItem"));
    // The submenu takes the actions that are in PopupCodeMenu at this moment, the DBX submenu's
    // among them, so this must come after that menu has been filled.
    PopupCodeMenuItem->addActions(PopupCodeMenu->actions());
    m_popupRemove = PopupMenuDB->addAction(QStringLiteral("Remove..."), this,
                                           &TfrmDockDatabaseConnections::RemoveConnection);
    PopupMenuDB->addSeparator();
    m_popupTest = PopupMenuDB->addAction(QStringLiteral("Test connection"), this,
                                         &TfrmDockDatabaseConnections::TestConnection);
    // The pop-up copies the states of the toolbar's commands just before it opens. The conditions
    // themselves are thus kept in one place, UpdateCommands, which runs first so that the copied
    // states are current.
    connect(PopupMenuDB, &QMenu::aboutToShow, this, [this] {
        UpdateCommands();
        m_popupNew->setEnabled(btnNew->isEnabled());
        m_popupEdit->setEnabled(btnEdit->isEnabled());
        PopupCodeMenuItem->setEnabled(btnCode->isEnabled());
        m_popupRemove->setEnabled(btnRemove->isEnabled());
        m_popupTest->setEnabled(btnTest->isEnabled());
    });
    connect(ListViewDB, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenuDB->popup(ListViewDB->mapToGlobal(pos)); });
    connect(ListViewDB, &QListWidget::itemSelectionChanged, this,
            &TfrmDockDatabaseConnections::UpdateCommands);
    // Nothing is selected yet, so Edit, Remove, Test and the code button start out disabled.
    UpdateCommands();
}

// The override cursor belongs to the application, not to the panel. Without this the whole program
// would keep the busy cursor after the panel is gone.
TfrmDockDatabaseConnections::~TfrmDockDatabaseConnections()
{
    // A test still running never reports: its busy cursor goes with the panel.
    if (m_tester->Running())
        QApplication::restoreOverrideCursor();
}

// Built anew on each call and not kept here. The writing commands hand it to the store first, so a
// key changed in the preferences takes effect at the next write.
TPasswordCipher TfrmDockDatabaseConnections::cipher() const
{
    return TPasswordCipher(m_host.Settings().value(Settings::PasswordCipherKey));
}

// Replaces the whole store, so a reference got from Connections() earlier must not be used
// afterwards. A second call is allowed: the unique connection keeps UpdateCommands from being
// connected to the tabs twice.
void TfrmDockDatabaseConnections::LoadConnections()
{
    m_connections = std::make_unique<TDatabaseConnections>(SettingsFolder, cipher());
    // A document opened or closed elsewhere changes whether code can be written.
    if (QObject *tabs = m_host.Window()->findChild<QObject *>(QStringLiteral("TabMDI")))
        connect(tabs, SIGNAL(DocumentCountChanged(int)), this, SLOT(UpdateCommands()),
                Qt::UniqueConnection);
    // Read as the window first shows: a damaged list is told with the start's others.
    QString error;
    // A failure that comes without a text is passed over in silence. Either way the panel goes on
    // with what the store holds.
    if (!m_connections->load(&error, &StartupDamagedFiles()) && !error.isEmpty())
        showMessage(QMessageBox::Warning, error);
    refill(-1);
}

// Gives -1 when nothing is selected. The selection is asked, not the current row, because a list
// can have a current row that is not selected. Single selection mode makes the first selected item
// the only one.
int TfrmDockDatabaseConnections::SelectedIndex() const
{
    const QList<QListWidgetItem *> selected = ListViewDB->selectedItems();
    return selected.isEmpty() ? -1 : ListViewDB->row(selected.first());
}

// Adds the rows in the store's order, which keeps row numbers and connection indexes equal. A
// select outside the rows, such as -1, leaves nothing selected.
void TfrmDockDatabaseConnections::refill(int select)
{
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveNetIcon);
    ListViewDB->clear();
    for (const TDatabaseConnection &c : m_connections->items()) {
        // Giving the list as parent appends the item and makes the list its owner. User root,
        // server localhost, port 3306 and database shop give the hint "root@localhost:3306/shop";
        // without port and database it is "root@localhost".
        auto *item = new QListWidgetItem(icon, c.Name, ListViewDB);
        // The password stays out of the hint: the panel may be seen by others.
        item->setToolTip(
            QStringLiteral("%1@%2%3%4")
                .arg(c.UserName, c.Server, c.Port.isEmpty() ? QString() : QLatin1Char(':') + c.Port,
                     c.Database.isEmpty() ? QString() : QLatin1Char('/') + c.Database));
    }
    if (select >= 0 && select < ListViewDB->count())
        ListViewDB->setCurrentRow(select);
    // Called directly, since a rebuild that ends without a selection need not send
    // itemSelectionChanged.
    UpdateCommands();
}

void TfrmDockDatabaseConnections::UpdateCommands()
{
    const bool selected = SelectedIndex() >= 0;
    const IInsertionChannel *channel = m_host.Services().Insertion;
    btnEdit->setEnabled(selected);
    btnRemove->setEnabled(selected);
    // One test at a time: the button stays off until the tester has finished.
    btnTest->setEnabled(selected && !m_tester->Running());
    // Code needs a document to go into. Without an insertion channel the button stays off.
    btnCode->setEnabled(selected && channel && channel->HasDocument());
    btnNew->setEnabled(true);
    btnExport->setEnabled(true);
}

// Differs from the static hook ShowMessage only in the case of its first letter. While the hook is
// set, no box appears.
void TfrmDockDatabaseConnections::showMessage(QMessageBox::Icon icon, const QString &text)
{
    if (ShowMessage) {
        ShowMessage(icon, text);
        return;
    }
    MessageBox::Show(icon, text, QMessageBox::Ok, QMessageBox::NoButton, window());
}

// The argument is both what the dialog starts with and where its result goes. It is left as it was
// when the user cancels. A set hook gets the filled dialog without exec being called, and its true
// counts as "Ok".
bool TfrmDockDatabaseConnections::editInDialog(TDatabaseConnection &connection)
{
    Tdlg_db_edit dialog(window());
    dialog.setConnection(connection);
    const bool ok = RunEditDialog ? RunEditDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (ok)
        connection = dialog.connection();
    return ok;
}

void TfrmDockDatabaseConnections::NewConnection()
{
    TDatabaseConnection connection;
    // A cancelled dialog and an accepted one with an empty name both end the command without a
    // message.
    if (!editInDialog(connection) || connection.Name.isEmpty())
        return;
    QString error;
    m_connections->setCipher(cipher());
    if (!m_connections->append(connection, &error))
        showMessage(QMessageBox::Critical, error);
    // The count is read after the append, so the last row is selected. The list is rebuilt after a
    // failure too, so that it shows what the store really holds.
    refill(m_connections->count() - 1);
}

void TfrmDockDatabaseConnections::EditConnection()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    // The dialog works on a copy, so cancelling leaves the stored connection as it is.
    TDatabaseConnection connection = m_connections->at(index);
    if (!editInDialog(connection) || connection.Name.isEmpty())
        return;
    QString error;
    m_connections->setCipher(cipher());
    if (!m_connections->replace(index, connection, &error))
        showMessage(QMessageBox::Critical, error);
    refill(index);
}

void TfrmDockDatabaseConnections::RemoveConnection()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    QApplication::beep();
    const QString question = QStringLiteral("Are you sure you wish to delete selected item(s)?");
    const bool yes =
        Confirm
            ? Confirm(question)
            : MessageBox::Show(QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::NoButton, window()) == QMessageBox::Yes;
    QString error;
    m_connections->setCipher(cipher());
    // The file is written either way, as after every use of the command.
    const bool written = yes ? m_connections->remove(index, &error) : m_connections->save(&error);
    if (!written)
        showMessage(QMessageBox::Critical, error);
    // After a removal the row that moved into the gap is selected, or the new last row. With three
    // connections, removing index 2 gives min(2, 1) = 1; removing a single one gives min(0, -1) =
    // -1, which selects nothing.
    refill(yes ? qMin(index, m_connections->count() - 1) : index);
}

void TfrmDockDatabaseConnections::ExportConnections()
{
    QString target;
    if (ChooseExportFile) {
        target = ChooseExportFile();
    } else {
        QFileDialog dialog(window(), QString(), QString(), QStringLiteral("XML (*.xml)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Added to a name typed without a suffix: "list" becomes "list.xml".
        dialog.setDefaultSuffix(QStringLiteral("xml"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            target = dialog.selectedFiles().first();
    }
    if (target.isEmpty())
        return;
    QString error;
    m_connections->setCipher(cipher());
    if (!m_connections->exportTo(target, &error))
        showMessage(QMessageBox::Critical, error);
}

void TfrmDockDatabaseConnections::TestConnection()
{
    const int index = SelectedIndex();
    // A second start would set a second busy cursor. The button's state is not enough of a guard,
    // as this method is public.
    if (index < 0 || m_tester->Running())
        return;
    // Set before the start, so that the report finds a cursor to restore however soon it comes.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_tester->Start(m_connections->at(index));
    UpdateCommands();
}

// Checks its conditions itself, because the menu actions can be triggered without the code button
// being enabled.
void TfrmDockDatabaseConnections::WriteConnectionCode(TCodeKind kind)
{
    const int index = SelectedIndex();
    IInsertionChannel *channel = m_host.Services().Insertion;
    if (index < 0 || !channel || !channel->HasDocument())
        return;
    // Code goes only into a document that shows its text.
    if (IHostDocument *document = m_host.DocumentHost().ActiveDocument();
        document && document->IsPreviewShown())
        return;
    const TDatabaseConnection c = m_connections->at(index);
    // The values are matched to the fields by position, so this order must follow the declaration
    // of TValues.
    const TDatabaseConnectionCode::TValues values{c.Server, c.UserName, c.Password, c.Database,
                                                  c.Port};
    // The generated lines end as the document's own lines do.
    const QString eol = channel->LineBreak();
    TDatabaseConnectionCode::TText text;
    switch (kind) {
    case TCodeKind::MySql:
        text = TDatabaseConnectionCode::MySql(values, eol);
        break;
    case TCodeKind::PostgreSql:
        text = TDatabaseConnectionCode::PostgreSql(values, eol);
        break;
    case TCodeKind::Dbx:
        text = TDatabaseConnectionCode::Dbx(values, DbxModule, eol);
        break;
    }
    channel->WrapSelection(text.Open, text.Close);
}

bool TfrmDockDatabaseConnections::eventFilter(QObject *watched, QEvent *event)
{
    // The event comes from the viewport, whose coordinates are the ones itemAt expects, so the
    // position needs no mapping.
    if (watched == ListViewDB->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        QListWidgetItem *item = ListViewDB->itemAt(mouse->position().toPoint());
        if (item)
            ListViewDB->setCurrentItem(item);
        // A double click beside the items edits the connection that is still selected, and makes a
        // new one when there is none.
        if (SelectedIndex() >= 0)
            EditConnection();
        else
            NewConnection();
        // The event ends here, so the list does not act on the same double click as well.
        return true;
    }
    if (watched == ListViewDB && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Without a selection the key goes on to the usual handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && SelectedIndex() >= 0) {
            EditConnection();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
