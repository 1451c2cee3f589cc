/*
 * Shows the stored FTP accounts as list rows and writes changes back as they are made. A row
 * carries the account as edited and as last read, so that saving can leave untouched accounts
 * alone. Data goes from the file through fill into the rows, and back through accountsFromRows
 * into a merging write, after which the rows are marked as read again. A busy file lock makes the
 * save retry on a timer. Changes made to the file by others wait while a dialog is open, a change
 * is unwritten or the window is closing.
 */
#include "remotefs/ui/dlgftpoverview.h"

#include "remotefs/fserror.h"
#include "remotefs/fsftpaccounts.h"
#include "remotefs/fsremoteconnection.h"
#include "remotefs/remotefslogging.h"
#include "remotefs/ui/frmftpproperties.h"

#include "base/safefile.h"
#include "platform/filechangewatch.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/wrappedmessagebox.h"

#include <QApplication>
#include <QCollator>
#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The account as edited here. The name that gets written is the row's text, not the Name in these
// settings.
constexpr int kSettingsRole = Qt::UserRole;
constexpr int kRemoteDirRole = Qt::UserRole + 1;
// The account as the file held it when read or written last (none for a new row), and
// the password read with it: a password left as it was is not stored again.
constexpr int kItemRole = Qt::UserRole + 2;
constexpr int kStoredPasswordRole = Qt::UserRole + 3;
// The account and folder as read or written last: a row still holding them is written
// back as the file held it, whatever form the file held it in.
constexpr int kReadSettingsRole = Qt::UserRole + 4;
constexpr int kReadDirRole = Qt::UserRole + 5;

// A setting that the file stores has to be compared here: rows found unchanged are written back in
// their old form, so an edit of a field left out would be lost.
bool sameSettings(const TFSFtpSettings &a, const TFSFtpSettings &b)
{
    return a.Name == b.Name && a.Host == b.Host && a.Port == b.Port && a.UserName == b.UserName &&
           a.Password == b.Password && a.ConnectionType == b.ConnectionType &&
           a.Passive == b.Passive && a.ShowHiddenFiles == b.ShowHiddenFiles &&
           a.ServerKey == b.ServerKey && a.PrivateKey == b.PrivateKey && a.Tls == b.Tls;
}

// Whether the row stands for its stored account as it was read.
bool unchanged(const QListWidgetItem *row)
{
    // Without a stored form or a read copy there is nothing to be equal to, so new and duplicated
    // rows count as changed.
    if (row->data(kItemRole).isNull() || row->data(kReadSettingsRole).isNull())
        return false;
    const TFSFtpSettings read = row->data(kReadSettingsRole).value<TFSFtpSettings>();
    return row->text() == read.Name && row->data(kRemoteDirRole) == row->data(kReadDirRole) &&
           sameSettings(row->data(kSettingsRole).value<TFSFtpSettings>(), read);
}

// Makes the row's present content the state that unchanged compares with. Call it only after a
// read or a successful write, or an edit still to be written would look stored.
void noteAsRead(QListWidgetItem *row)
{
    TFSFtpSettings settings = row->data(kSettingsRole).value<TFSFtpSettings>();
    settings.Name = row->text();
    row->setData(kReadSettingsRole, QVariant::fromValue(settings));
    row->setData(kReadDirRole, row->data(kRemoteDirRole));
}

// Another window writes for a moment only: its lock is tried again this often.
constexpr int kRetryMs = 50;

} // namespace

// The row roles hold both types in a QVariant, which needs them declared.
Q_DECLARE_METATYPE(TFSFtpSettings)
Q_DECLARE_METATYPE(TXMLItemType)

TDlgFtpOverview::TDlgFtpOverview(const QString &settingsFolder, QWidget *parent)
    : QDialog(parent)
    , m_folder(settingsFolder)
    , m_list(new QListWidget(this))
    , m_watch(new TFileChangeWatch(this))
{
    setObjectName(QStringLiteral("dlg_ftp_overview"));
    setWindowTitle(QStringLiteral("FTP Manager"));
    auto *layout = new QHBoxLayout(this);
    m_list->setObjectName(QStringLiteral("ListViewFTP"));
    m_list->setAccessibleName(QStringLiteral("FTP accounts"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list sees Return and Enter first, so that eventFilter can turn them into Connect.
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 1);
    auto *column = new QVBoxLayout;
    layout->addLayout(column);
    auto button = [this, column](const char *name, const QString &text, auto slot) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Otherwise a button with the focus would become the default, and Return would press it
        // instead of Connect.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        column->addWidget(b);
        return b;
    };
    // Both accept and reject end in done, which saves before the dialog closes.
    m_connect = button("btnConnect", QStringLiteral("Connect"), [this] { accept(); });
    m_connect->setDefault(true);
    button("btnNew", QStringLiteral("New..."), [this] { newAccount(); });
    m_edit = button("btnEdit", QStringLiteral("Edit..."), [this] { editAccount(); });
    m_delete = button("btnDelete", QStringLiteral("Delete"), [this] { deleteAccount(); });
    m_duplicate =
        button("btnDuplicate", QStringLiteral("Duplicate"), [this] { duplicateAccount(); });
    m_moveUp = button("btnMoveUp", QStringLiteral("Move Up"), [this] { move(-1); });
    m_moveDown = button("btnMoveDown", QStringLiteral("Move Down"), [this] { move(1); });
    m_sort = button("btnSort", QStringLiteral("Sort"), [this] { sortRows(); });
    column->addStretch();
    button("btnClose", QStringLiteral("Close"), [this] { reject(); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, &TDlgFtpOverview::updateButtons);
    // Rows come and go with the accounts file too, selected or not.
    connect(m_list->model(), &QAbstractItemModel::rowsInserted, this,
            &TDlgFtpOverview::updateButtons);
    connect(m_list->model(), &QAbstractItemModel::rowsRemoved, this,
            &TDlgFtpOverview::updateButtons);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        if (SelectedIndex() >= 0)
            accept();
        else
            newAccount();
    });
    // Fires once per start; save starts it again for as long as the lock is busy.
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &TDlgFtpOverview::retrySave);
    connect(m_watch, &TFileChangeWatch::Changed, this, &TDlgFtpOverview::takeFileChanges);
    load();
    m_watch->Watch(FtpAccountsFileName(m_folder));
    // An empty or unreadable file inserts no rows and so sends no signal; the buttons get their
    // first state here.
    updateButtons();
}

// Runs a modal dialog with m_nested raised, which keeps takeFileChanges from rebuilding the list.
// Callers hold a row pointer or an index across the call, and fill deletes the old rows.
template <typename F> auto TDlgFtpOverview::nested(F run)
{
    struct TLevel
    {
        TDlgFtpOverview *d;
        explicit TLevel(TDlgFtpOverview *dialog)
            : d(dialog)
        {
            ++d->m_nested;
        }
        // The level also ends when run throws. A file change noted meanwhile is posted, not
        // handled here, so that the caller can first use its row or index.
        ~TLevel()
        {
            if (--d->m_nested == 0 && d->m_fileChanged)
                QTimer::singleShot(0, d, &TDlgFtpOverview::takeFileChanges);
        }
    } level(this);
    return run();
}

// Brings the rows up to date when the accounts file changed on disk. It gives up quietly when the
// file cannot be read and leaves the rows as they are.
void TDlgFtpOverview::takeFileChanges()
{
    // A row or its editor that is open keeps its place; a change of this list not yet
    // written is merged with the file by its write.
    if (m_nested > 0 || m_unwritten || m_closing) {
        // Kept for later: the end of the last nested level or retrySave takes it up.
        m_fileChanged = true;
        return;
    }
    m_fileChanged = false;
    const QString file = FtpAccountsFileName(m_folder);
    IXMLFtpType accounts;
    if (!QFile::exists(file)) {
        // A file that is gone counts as one without accounts, so the rows go too.
        accounts = NewFtpAccounts();
    } else {
        try {
            accounts = LoadFtpAccounts(file);
        } catch (const EFSError &e) {
            // Another window's problem to tell; this list is written over it only by a
            // change here, and then kept as ".bak" first.
            qCWarning(lcRemoteFs) << "The accounts file could not be read again:" << e.Message();
            return;
        }
    }
    // Nothing new in the file. The notice of this dialog's own write ends here as well, since save
    // has already noted the same records.
    if (TFtpAccountsFileSync::Records(*accounts) == m_fileRecords)
        return;
    // What could not be read before has been replaced, so the next save need not set the file
    // aside as damaged.
    m_loadError.clear();
    fill(*accounts);
    noteRead(*accounts);
    updateButtons();
}

// The caption for a row, which is also the name that gets written. An account without a name gets
// its address, with port 0 shown as the protocol's usual one: 21 for ctFtp, 22 otherwise.
QString TDlgFtpOverview::DisplayText(const TFSFtpSettings &settings)
{
    if (!settings.Name.isEmpty())
        return settings.Name;
    // Changed on a copy, so that the account itself keeps port 0.
    TFSFtpSettings s = settings;
    if (s.Port == 0)
        s.Port = s.ConnectionType == TFSFtpSettings::ctFtp ? 21 : 22;
    return SettingsToUrl(s);
}

// Gives -1 when nothing is selected. The current row is not used, because Qt can have a current
// item that is not selected.
int TDlgFtpOverview::SelectedIndex() const
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->row(selected.first());
}

// The first read, before the watch starts. A missing file is no error and leaves the list empty.
void TDlgFtpOverview::load()
{
    const QString file = FtpAccountsFileName(m_folder);
    if (!QFile::exists(file))
        return;
    IXMLFtpType accounts;
    try {
        accounts = LoadFtpAccounts(file);
    } catch (const EFSError &e) {
        // The list stays empty here too, but the remembered error makes the next save keep the
        // unreadable file before it writes a new one.
        m_loadError = e.Message();
        return;
    }
    fill(*accounts);
    noteRead(*accounts);
}

// Makes this content the base for what follows: m_fileRecords shows whether a later notice brings
// anything new, and m_sync starts again from it. It has to follow whenever the rows were filled or
// written, or old changes would be counted again.
void TDlgFtpOverview::noteRead(const TXMLFtpType &accounts)
{
    m_fileRecords = TFtpAccountsFileSync::Records(accounts);
    m_sync.Reset(accounts);
}

// Replaces the rows with the given accounts, in their order. Edits not yet written would be lost,
// so callers come here after a write or when none is pending.
void TDlgFtpOverview::fill(const TXMLFtpType &accounts)
{
    // Rows whose account is as it was keep what was read for them (no second keyring read).
    QHash<QByteArray, QListWidgetItem *> known;
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        if (unchanged(item)) {
            // The row's account is put alone into a list to get its record; the record's content
            // is the key under which the new accounts look for it.
            TXMLFtpType one;
            one.Add() = item->data(kItemRole).value<TXMLItemType>();
            known.insert(TFtpAccountsFileSync::Records(one).value(0).second, item);
        }
    }
    // The selection stays on its account, wherever the merge puts it.
    const QString selected =
        SelectedIndex() >= 0 ? m_list->item(SelectedIndex())->text() : QString();
    const bool anySelected = SelectedIndex() >= 0;
    QList<QListWidgetItem *> rows;
    // Read in step with the accounts below: record i belongs to account i.
    const TKeyedFileMerge::TRecords records = TFtpAccountsFileSync::Records(accounts);
    for (int i = 0; i < accounts.GetCount(); ++i) {
        const TXMLItemType &node = accounts.Item(i);
        // Taken out of the hash, so a row is used once: of two equal accounts the second finds
        // nothing and is read from its node.
        if (QListWidgetItem *same = known.take(records[i].second)) {
            // A copy, because the list still owns the old row and clear deletes it below.
            rows << new QListWidgetItem(*same);
            continue;
        }
        TFSFtpSettings settings;
        QString dir;
        try {
            ReadAccount(node, settings, dir);
        } catch (const EFSError &e) {
            // A damaged item keeps its name and the defaults.
            qCWarning(lcRemoteFs) << "An account was read with defaults:" << e.Message();
            // ReadAccount may have filled some fields before it threw, so the settings start over.
            settings = TFSFtpSettings();
            settings.Name = node.GetName();
            settings.Host = node.GetHost();
            settings.UserName = node.GetUsername();
            settings.Port = 21;
            dir = node.GetRemoteDir();
        }
        // The stored name, also when empty.
        auto *row = new QListWidgetItem(settings.Name);
        row->setData(kSettingsRole, QVariant::fromValue(settings));
        row->setData(kRemoteDirRole, dir);
        row->setData(kItemRole, QVariant::fromValue(node));
        row->setData(kStoredPasswordRole, settings.Password);
        noteAsRead(row);
        rows << row;
    }
    m_list->clear();
    for (QListWidgetItem *row : std::as_const(rows))
        m_list->addItem(row);
    // The old rows are gone, so the account is found by its text; of several rows with the same
    // text the first is selected.
    for (int row = 0; anySelected && row < m_list->count(); ++row)
        if (m_list->item(row)->text() == selected) {
            m_list->setCurrentRow(row);
            m_list->item(row)->setSelected(true);
            break;
        }
}

// Builds the accounts to write, one per row in row order; save relies on that when it matches them
// by index. With toKeyring, passwords still kept in the file are offered to the keyring, also for
// rows that were not edited.
IXMLFtpType TDlgFtpOverview::accountsFromRows(bool toKeyring) const
{
    IXMLFtpType accounts = NewFtpAccounts();
    for (int row = 0; row < m_list->count(); ++row) {
        const QListWidgetItem *item = m_list->item(row);
        const TFSFtpSettings s = item->data(kSettingsRole).value<TFSFtpSettings>();
        TXMLItemType &node = accounts->Add();
        // An account read from the file keeps its attributes' order and the ones this
        // list does not know.
        const bool stored = !item->data(kItemRole).isNull();
        if (stored)
            node = item->data(kItemRole).value<TXMLItemType>();
        if (unchanged(item)) {
            // An empty password is not offered, since there would be nothing to store.
            if (toKeyring && !node.PasswordInKeyring() && !s.Password.isEmpty())
                node.OfferToKeyring(s.Password);
            continue;
        }
        // Taken before the setters change what the key is made of. After a move from port 21 to
        // 2121 the two keys differ, and that difference is what gets a keyring password stored
        // again below.
        const QString secretKey = node.SecretKey();
        node.SetName(item->text());
        node.SetUsername(s.UserName);
        node.SetHost(s.Host);
        if (!stored) // in the order the file has always had
            node.SetPassword2(s.Password);
        node.SetPort(s.Port ? s.Port : 21);
        node.SetPassive(s.Passive);
        node.SetRemoteDir(item->data(kRemoteDirRole).toString());
        node.SetShowHiddenFiles(s.ShowHiddenFiles);
        node.SetConnectionType(s.ConnectionType);
        node.SetServerKey(s.ServerKey);
        node.SetPrivateKey(s.PrivateKey);
        node.SetTls(s.Tls);
        // A keyring entry is found by user, host, port and key: one that moved is
        // stored again under its new name.
        if (stored && (s.Password != item->data(kStoredPasswordRole).toString() ||
                       (node.PasswordInKeyring() && node.SecretKey() != secretKey)))
            node.SetPassword2(s.Password);
        else if (stored && toKeyring && !node.PasswordInKeyring() && !s.Password.isEmpty())
            node.OfferToKeyring(s.Password);
    }
    return accounts;
}

// Writes the rows to the accounts file and gives true when nothing is left to write. False means
// either that the lock was busy, with m_retry running, or that the write failed, with the timer
// stopped. Callers tell the two apart by the timer.
bool TDlgFtpOverview::save(bool closing)
{
    // This save stands in for a pending retry. From here on an active timer means that this very
    // attempt found the lock busy.
    m_retry.stop();
    // The retry calls save without an argument; the flag makes it a closing save again, so that
    // the offers to the keyring are not dropped.
    closing = closing || m_keyringDue;
    const QString file = FtpAccountsFileName(m_folder);
    // Never replace accounts that could not be read with the list shown here.
    if (!m_loadError.isEmpty() && QFile::exists(file)) {
        // An empty name means that no copy could be kept. Nothing is written then, and the file
        // stays as it is.
        if (TSafeFile::keepDamaged(file).isEmpty()) {
            qCWarning(lcRemoteFs) << "The unreadable accounts file could not be kept:" << file;
            m_unwritten = true;
            return false;
        }
        m_loadError.clear();
    }
    IXMLFtpType accounts = accountsFromRows(closing);
    // Passwords waiting for the keyring are work too: without this, closing with no edits would
    // return below and leave them where they are.
    bool toKeyring = false;
    for (int i = 0; i < accounts->GetCount(); ++i)
        toKeyring = toKeyring || accounts->Item(i).PasswordPending();
    // NoteChanges stands first so that it runs whatever the other conditions say; it has to see
    // the changes before Write merges them. A missing file is written even when no account
    // changed.
    if (!m_sync.NoteChanges(*accounts, QDateTime::currentDateTime()) && QFile::exists(file) &&
        !toKeyring) {
        m_unwritten = false;
        m_keyringDue = false;
        return true;
    }
    // Never a wait on the window's thread: the lock is tried now and again soon.
    const TFtpAccountsFileSync::TResult result = m_sync.Write(*accounts, file, 0);
    if (result.Busy) {
        // Until the write succeeds, file notices must not replace the rows, which hold the only
        // copy of the change.
        m_unwritten = true;
        m_keyringDue = closing;
        m_retry.start();
        return false;
    }
    if (!result.Written) {
        m_unwritten = true;
        // A real failure is reported, not retried. The list stays unwritten until the next change
        // or the closing tries again, and a dialog that is closing still closes.
        m_keyringDue = false;
        nested([&] {
            TWrappedMessageBox box(QMessageBox::Critical, QStringLiteral("FTP Manager"),
                                   result.Error, QMessageBox::Ok, this);
            box.exec();
        });
        return false;
    }
    m_unwritten = false;
    m_keyringDue = false;
    if (!result.Kept.isEmpty())
        qCWarning(lcRemoteFs) << "An unreadable accounts file was kept as" << result.Kept;
    // The rows now stand for what the file holds: what other windows wrote is taken in,
    // and the passwords are stored.
    if (result.Taken) {
        // The merge may have added, removed or moved accounts, so rows and accounts no longer
        // match by index and are built anew.
        fill(*accounts);
    } else {
        // Nothing came from outside, so row n is still account n. The node just written becomes
        // the row's stored form, and the next save starts from it.
        for (int row = 0; row < m_list->count() && row < accounts->GetCount(); ++row) {
            QListWidgetItem *item = m_list->item(row);
            item->setData(kItemRole, QVariant::fromValue(accounts->Item(row)));
            item->setData(kStoredPasswordRole,
                          item->data(kSettingsRole).value<TFSFtpSettings>().Password);
            noteAsRead(item);
        }
    }
    noteRead(*accounts);
    updateButtons();
    return true;
}

// Tries a postponed save again and then does what was waiting for it: closing the dialog, or
// taking in a change of the file.
void TDlgFtpOverview::retrySave()
{
    save();
    // A timer running again means the lock is still busy, and closing waits for the next round.
    // QDialog's own done is called because the override returns at once while m_closing is set.
    if (m_closing && !m_retry.isActive())
        QDialog::done(m_closeResult);
    else if (m_fileChanged)
        takeFileChanges();
}

// Connect, Close, Escape and the window's close button all come through here, so the list is saved
// whichever way the dialog ends.
void TDlgFtpOverview::done(int result)
{
    if (m_closing)
        return; // already closing once the list is written
    save(true);
    // The lock was busy: closing is put off and the result kept for retrySave. The disabled window
    // takes no further edits meanwhile. After a success or a reported failure the dialog closes at
    // once.
    if (m_retry.isActive()) {
        m_closing = true;
        m_closeResult = result;
        setEnabled(false);
        return;
    }
    QDialog::done(result);
}

// Appends a row, which the list then owns. It has no stored form yet, so accountsFromRows builds a
// fresh node for it.
QListWidgetItem *TDlgFtpOverview::addRow(const TFSFtpSettings &settings, const QString &remoteDir,
                                         const QString &caption)
{
    auto *row = new QListWidgetItem(caption, m_list);
    row->setData(kSettingsRole, QVariant::fromValue(settings));
    row->setData(kRemoteDirRole, remoteDir);
    return row;
}

// Leaves the stored form and the read copy alone: the difference from them is what marks the row
// as changed.
void TDlgFtpOverview::setRow(QListWidgetItem *row, const TFSFtpSettings &settings,
                             const QString &remoteDir)
{
    row->setText(DisplayText(settings));
    row->setData(kSettingsRole, QVariant::fromValue(settings));
    row->setData(kRemoteDirRole, remoteDir);
}

void TDlgFtpOverview::updateButtons()
{
    const bool selected = SelectedIndex() >= 0;
    for (QPushButton *b : {m_connect, m_edit, m_delete, m_duplicate, m_moveUp, m_moveDown})
        b->setEnabled(selected);
    // Sorting one account or none changes nothing.
    m_sort->setEnabled(m_list->count() > 1);
}

void TDlgFtpOverview::newAccount()
{
    TFSFtpSettings settings = InitSettings(QString(), QString(), QString(), 0, true, false, 0);
    QString path = QStringLiteral("/");
    // The row is made after the editor is confirmed, so cancelling leaves no trace in the list.
    if (!nested([&] { return TFrmFtpProperties::EditDirectory(settings, path, this); }))
        return;
    QListWidgetItem *row = addRow(settings, path, QString());
    setRow(row, settings, path);
    m_list->setCurrentItem(row);
    save();
}

void TDlgFtpOverview::editAccount()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    QListWidgetItem *row = m_list->item(index);
    TFSFtpSettings settings = row->data(kSettingsRole).value<TFSFtpSettings>();
    // The editor starts from the name shown in the list, which for an unnamed account can be its
    // address.
    settings.Name = row->text();
    QString path = row->data(kRemoteDirRole).toString();
    if (!nested([&] { return TFrmFtpProperties::EditDirectory(settings, path, this); }))
        return;
    setRow(row, settings, path);
    save();
}

void TDlgFtpOverview::deleteAccount()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    QApplication::beep();
    TWrappedMessageBox box(
        QMessageBox::Question, MessageBox::Title(),
        QStringLiteral("Are you sure you wish to delete selected ftp connection?"),
        QMessageBox::Yes | QMessageBox::No, this);
    // The index was taken before the question. It still names the same account afterwards, because
    // nested holds back changes of the file.
    if (nested([&] { return box.exec(); }) != QMessageBox::Yes)
        return;
    // takeItem hands the row over to the caller, so it has to be deleted here.
    delete m_list->takeItem(index);
    save();
}

void TDlgFtpOverview::duplicateAccount()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    const QListWidgetItem *row = m_list->item(index);
    // An account "work" becomes "work (copy of work)".
    const QString caption =
        row->text() + QStringLiteral(" (copy of ") + row->text() + QLatin1Char(')');
    TFSFtpSettings settings = row->data(kSettingsRole).value<TFSFtpSettings>();
    settings.Name = caption;
    QListWidgetItem *copy = addRow(settings, row->data(kRemoteDirRole).toString(), caption);
    // The same account's stored form: its password stays where the original's is.
    copy->setData(kItemRole, row->data(kItemRole));
    // With equal passwords the save finds nothing new to store for the copy.
    copy->setData(kStoredPasswordRole, row->data(kStoredPasswordRole));
    save();
}

void TDlgFtpOverview::move(int delta)
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    const int target = index + delta;
    // The row is taken out before it is inserted, so the target counts without it: moving B down
    // in A, B, C leaves A, C and puts B at 2, which gives A, C, B.
    if (target >= 0 && target < m_list->count())
        m_list->insertItem(target, m_list->takeItem(index));
    // At either end nothing moves: from row 0 upwards the target -1 comes back to 0. Taking a row
    // out drops its selection, so it is selected again.
    const int now = qBound(0, target, m_list->count() - 1);
    m_list->setCurrentRow(now);
    m_list->item(now)->setSelected(true);
    save();
}

void TDlgFtpOverview::sortRows()
{
    QList<QListWidgetItem *> rows;
    // Taken out one by one, since clear would delete the rows that are to be put back.
    while (m_list->count() > 0)
        rows.append(m_list->takeItem(0));
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so names that differ in case alone keep their order: b, A, a becomes A, a, b.
    std::stable_sort(rows.begin(), rows.end(), [&](QListWidgetItem *a, QListWidgetItem *b) {
        return collator.compare(a->text(), b->text()) < 0;
    });
    for (QListWidgetItem *row : rows)
        m_list->addItem(row);
    save();
}

bool TDlgFtpOverview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return or Enter connects when a row is selected, and the key stops here so that it does
        // not act twice. Without a selection it takes its usual way.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && SelectedIndex() >= 0) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
