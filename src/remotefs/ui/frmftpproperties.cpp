/*
 * Edits the settings of an FTP or SFTP connection on three tabs, where the selected tab is also
 * the connection type. Loading fills one tab and selects it, text changes carry the shared fields
 * over to the other tabs, and storing reads the selected tab alone. Outside the account-only mode
 * the dialog also has a display name and a remote path, which travel separately from the settings.
 * The static edit functions load, run the dialog modally and write back to the caller only after
 * OK.
 */
#include "remotefs/ui/frmftpproperties.h"

#include "base/programfolders.h"
#include "remotefs/fsftpaccounts.h"
#include "remotefs/fsftpaccountsfilesource.h"
#include "remotefs/fsftpconnectionsftp.h"
#include "remotefs/fsremoteconnection.h"
#include "remotefs/fssecretstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// A key-store combo that lists the store's keys each time it drops down.
class TKeyCombo : public QComboBox
{
public:
    TKeyCombo(std::function<QStringList()> names, QWidget *parent)
        : QComboBox(parent)
        , m_names(std::move(names))
    {
        // Editable, so a key name can be shown or typed although the list is still empty or lacks
        // it.
        setEditable(true);
    }
    void showPopup() override
    {
        // Clearing and refilling an editable combo replaces its text, so the text is saved first
        // and put back before the list opens.
        const QString text = currentText();
        clear();
        addItems(m_names());
        setEditText(text);
        QComboBox::showPopup();
    }

private:
    std::function<QStringList()> m_names;
};

QLineEdit *portEdit(const QString &initial, QWidget *parent)
{
    auto *edit = new QLineEdit(initial, parent);
    // The highest port, 65535, has five digits.
    edit->setMaxLength(5);
    return edit;
}

// Reads a port from 1 to 65535, ignoring spaces around it. Anything else gives the fallback: with
// 22 as fallback, "2222" gives 2222, while an empty field, "0", "70000" and "abc" all give 22.
quint16 portOf(const QLineEdit *edit, quint16 fallback)
{
    bool ok = false;
    const int port = edit->text().trimmed().toInt(&ok);
    return ok && port >= 1 && port <= 65535 ? quint16(port) : fallback;
}
} // namespace

TFrmFtpProperties::TFrmFtpProperties(Mode mode, QWidget *parent)
    : QDialog(parent)
    , m_mode(mode)
{
    setObjectName(mode == AccountOnly ? QStringLiteral("frmFtpProperties")
                                      : QStringLiteral("frmFtpDirectoryProperties"));
    setWindowTitle(mode == AccountOnly ? QStringLiteral("FTP Properties")
                                       : QStringLiteral("FTP/SFTP Properties"));
    auto *layout = new QVBoxLayout(this);
    // The name and path fields are created only here, so code that uses them elsewhere checks the
    // pointers first.
    if (mode != AccountOnly) {
        auto *top = new QFormLayout;
        m_name = new QLineEdit(this);
        m_name->setObjectName(QStringLiteral("edtFTPName"));
        top->addRow(QStringLiteral("Display name"), m_name);
        auto *pathRow = new QHBoxLayout;
        m_path = new QLineEdit(QStringLiteral("/"), this);
        m_path->setObjectName(QStringLiteral("ePath"));
        auto *browse = new QToolButton(this);
        browse->setObjectName(QStringLiteral("btnBrowse"));
        browse->setText(QStringLiteral("..."));
        pathRow->addWidget(m_path);
        pathRow->addWidget(browse);
        top->addRow(QStringLiteral("Remote path"), pathRow);
        layout->addLayout(top);
        connect(browse, &QToolButton::clicked, this, [this] {
            if (!Browse)
                return;
            // The picker connects with what the tabs hold now, not yet confirmed by OK, so the
            // settings are collected into a temporary. The path changes only when the picker
            // reports a choice.
            TFSFtpSettings settings;
            StoreSettings(settings);
            QString path = m_path->text();
            if (Browse(settings, m_mode == Folder, path, this))
                m_path->setText(path.isEmpty() ? QStringLiteral("/") : path);
        });
    }

    m_pages = new QTabWidget(this);
    // The order in which the tabs are added below (FTP, SFTP with password, SFTP with key) fixes
    // the indexes 0, 1 and 2 that LoadSettings and StoreSettings use. Moving a tab means changing
    // both.
    m_pages->setObjectName(QStringLiteral("pcFTPType"));
    // Every tab reads whole: the window is as wide as its tabs need.
    m_pages->setUsesScrollButtons(false);
    m_pages->setElideMode(Qt::ElideNone);
    layout->addWidget(m_pages);
    auto makeLine = [this](const char *name, QWidget *page, bool password = false) {
        auto *edit = new QLineEdit(page);
        edit->setObjectName(QLatin1String(name));
        if (password)
            edit->setEchoMode(QLineEdit::Password);
        return edit;
    };
    // The same key manager opens from the server key and private key rows. Nothing has to be
    // refreshed afterwards, since the combos read the store again at each drop-down.
    auto keysButton = [this](const char *name, QWidget *page) {
        auto *b = new QToolButton(page);
        b->setObjectName(QLatin1String(name));
        b->setText(QStringLiteral("..."));
        connect(b, &QToolButton::clicked, this, [this] {
            if (ManageKeys)
                ManageKeys(this);
        });
        return b;
    };
    auto connectionsButton = [this](const char *name, QWidget *page) {
        auto *b = new QToolButton(page);
        b->setObjectName(QLatin1String(name));
        b->setText(QStringLiteral("Open connections"));
        // There is no default action: a press opens the menu straight away.
        b->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(b);
        menu->setObjectName(QStringLiteral("pmConnections"));
        b->setMenu(menu);
        // Filled anew at each opening, so the menu follows connections opened or closed while the
        // dialog is up.
        connect(menu, &QMenu::aboutToShow, this, [this, b] { fillConnectionsMenu(b); });
        return b;
    };
    auto withButton = [](QWidget *field, QWidget *button) {
        auto *row = new QHBoxLayout;
        row->addWidget(field, 1);
        row->addWidget(button);
        return row;
    };

    // FTP
    auto *ftp = new QWidget(m_pages);
    ftp->setObjectName(QStringLiteral("tsFTP"));
    auto *ftpForm = new QFormLayout(ftp);
    m_ftpUser = makeLine("edtFTPUsername", ftp);
    m_ftpPassword = makeLine("edtFTPPassword", ftp, true);
    m_ftpHost = makeLine("edtFTPHost", ftp);
    m_ftpPort = portEdit(QStringLiteral("21"), ftp);
    m_ftpPort->setObjectName(QStringLiteral("edtFTPPort"));
    m_ftpPassive = new QCheckBox(QStringLiteral("Passive mode"), ftp);
    m_ftpPassive->setObjectName(QStringLiteral("chkFTPPassive"));
    m_ftpPassive->setChecked(true);
    m_ftpShowHidden = new QCheckBox(QStringLiteral("Show hidden files"), ftp);
    m_ftpShowHidden->setObjectName(QStringLiteral("chkFTPShowHidden"));
    m_ftpShowHidden->setChecked(true);
    m_ftpTls = new QCheckBox(QStringLiteral("TLS"), ftp);
    m_ftpTls->setObjectName(QStringLiteral("chkFTPTls"));
    ftpForm->addRow(QStringLiteral("Username"), m_ftpUser);
    ftpForm->addRow(QStringLiteral("Password"), m_ftpPassword);
    ftpForm->addRow(QStringLiteral("Host"), m_ftpHost);
    ftpForm->addRow(QStringLiteral("Port"), m_ftpPort);
    ftpForm->addRow(m_ftpPassive);
    ftpForm->addRow(m_ftpShowHidden);
    ftpForm->addRow(m_ftpTls);
    ftpForm->addRow(connectionsButton("btnFTPPop", ftp));
    m_pages->addTab(ftp, QStringLiteral("FTP"));

    // SFTP with password
    auto *sftp = new QWidget(m_pages);
    sftp->setObjectName(QStringLiteral("tsSFTP"));
    auto *sftpForm = new QFormLayout(sftp);
    m_sftpUser = makeLine("edtSFTPUsername", sftp);
    m_sftpPassword = makeLine("edtSFTPPassword", sftp, true);
    m_sftpHost = makeLine("edtSFTPHost", sftp);
    m_sftpPort = portEdit(QStringLiteral("22"), sftp);
    m_sftpPort->setObjectName(QStringLiteral("edtSFTPPort"));
    // The combo keeps the function rather than its result, so no key folder is read while the
    // dialog is being built.
    m_sftpServerKey = new TKeyCombo(&ServerKeyNames, sftp);
    m_sftpServerKey->setObjectName(QStringLiteral("edtSFTPServerKey"));
    sftpForm->addRow(QStringLiteral("Username"), m_sftpUser);
    sftpForm->addRow(QStringLiteral("Password"), m_sftpPassword);
    sftpForm->addRow(QStringLiteral("Host"), m_sftpHost);
    sftpForm->addRow(QStringLiteral("Port"), m_sftpPort);
    sftpForm->addRow(QStringLiteral("Server Key"),
                     withButton(m_sftpServerKey, keysButton("btnSFTPManageServerKeys", sftp)));
    sftpForm->addRow(connectionsButton("btnSFTPPop", sftp));
    m_pages->addTab(sftp, QStringLiteral("SFTP (Password)"));

    // SFTP with a key
    auto *pk = new QWidget(m_pages);
    pk->setObjectName(QStringLiteral("tsSFTPPK"));
    auto *pkForm = new QFormLayout(pk);
    m_pkUser = makeLine("edtSFTPPKUsername", pk);
    m_pkHost = makeLine("edtSFTPPKHost", pk);
    m_pkPort = portEdit(QStringLiteral("22"), pk);
    m_pkPort->setObjectName(QStringLiteral("edtSFTPPKPort"));
    m_pkServerKey = new TKeyCombo(&ServerKeyNames, pk);
    m_pkServerKey->setObjectName(QStringLiteral("edtSFTPPKServerKey"));
    m_pkPrivateKey = new TKeyCombo(&PrivateKeyNames, pk);
    m_pkPrivateKey->setObjectName(QStringLiteral("edtSFTPPKPrivateKey"));
    // Unlocks an encrypted private key on this computer; it is never sent to the server.
    m_pkPassphrase = makeLine("edtSFTPPKPassphrase", pk, true);
    pkForm->addRow(QStringLiteral("Username"), m_pkUser);
    pkForm->addRow(QStringLiteral("Host"), m_pkHost);
    pkForm->addRow(QStringLiteral("Port"), m_pkPort);
    pkForm->addRow(QStringLiteral("Server Key"),
                   withButton(m_pkServerKey, keysButton("btnSFTPPKManageServerKeys", pk)));
    pkForm->addRow(QStringLiteral("Private key"),
                   withButton(m_pkPrivateKey, keysButton("btnSFTPPKManagePrivateKeys", pk)));
    pkForm->addRow(QStringLiteral("Passphrase"), m_pkPassphrase);
    pkForm->addRow(connectionsButton("btnSFTPPKPop", pk));
    m_pages->addTab(pk, QStringLiteral("SFTP (Public key)"));

    // Mirrored fields; the FTP port and the key combos stay apart.
    const QList<QLineEdit *> users{m_ftpUser, m_sftpUser, m_pkUser};
    // The key tab's passphrase is left out: it unlocks a key and must not overwrite the login
    // password, nor be overwritten by it.
    const QList<QLineEdit *> passwords{m_ftpPassword, m_sftpPassword};
    const QList<QLineEdit *> hosts{m_ftpHost, m_sftpHost, m_pkHost};
    const QList<QLineEdit *> sshPorts{m_sftpPort, m_pkPort};
    // The lambda copies its group, because these lists are gone once the constructor returns. Each
    // field is wired to its whole group, itself included; mirror skips the source.
    for (const QList<QLineEdit *> &group : {users, passwords, hosts, sshPorts})
        for (QLineEdit *edit : group)
            connect(edit, &QLineEdit::textChanged, this,
                    [this, edit, group] { mirror(edit, group); });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Checked once, while the dialog is built; the warning does not follow a service that starts
    // or stops later.
    if (!TFSSecretStore::Available(true)) {
        // Passwords then stay in the files, enciphered with a key kept beside them.
        auto *warning = new QLabel(
            QStringLiteral("No secret service is running: passwords are kept in the settings "
                           "folder, enciphered, in files that only you can read."),
            this);
        warning->setObjectName(QStringLiteral("lblKeyringWarning"));
        warning->setWordWrap(true);
        layout->addWidget(warning);
    }
    layout->addWidget(buttons);
}

// Copies the text of the edited field to the others of its group, so that changing the tab keeps
// the user, host and so on. Typing a host on the FTP tab sets it on both SFTP tabs.
void TFrmFtpProperties::mirror(QLineEdit *source, const QList<QLineEdit *> &targets)
{
    // Each setText below emits textChanged and comes back here; the flag ends that at once, so one
    // edit makes one pass over the group.
    if (m_mirroring)
        return;
    m_mirroring = true;
    for (QLineEdit *t : targets)
        if (t != source && t->text() != source->text())
            t->setText(source->text());
    m_mirroring = false;
}

// Selects the tab of the connection type and fills its fields; the mirroring brings user, host,
// password and SSH port to the other tabs that have them. Fields without a mirror on those tabs,
// such as the key names, keep what they held. An unknown type changes nothing.
void TFrmFtpProperties::LoadSettings(const TFSFtpSettings &s)
{
    switch (s.ConnectionType) {
    case TFSFtpSettings::ctFtp:
        m_pages->setCurrentIndex(0);
        m_ftpHost->setText(s.Host);
        // A port of 0 counts as not set and shows as the protocol's default, here 21 and on the
        // SFTP tabs 22.
        m_ftpPort->setText(QString::number(s.Port ? s.Port : 21));
        m_ftpUser->setText(s.UserName);
        m_ftpPassword->setText(s.Password);
        m_ftpPassive->setChecked(s.Passive);
        m_ftpShowHidden->setChecked(s.ShowHiddenFiles);
        m_ftpTls->setChecked(s.Tls);
        break;
    case TFSFtpSettings::ctSftpPassword:
        m_pages->setCurrentIndex(1);
        m_sftpHost->setText(s.Host);
        m_sftpPort->setText(QString::number(s.Port ? s.Port : 22));
        m_sftpUser->setText(s.UserName);
        m_sftpPassword->setText(s.Password);
        // Sets the text without needing a matching list entry; the list is empty until the combo
        // first drops down.
        m_sftpServerKey->setEditText(s.ServerKey);
        break;
    case TFSFtpSettings::ctSftpKey:
        m_pages->setCurrentIndex(2);
        m_pkHost->setText(s.Host);
        m_pkPort->setText(QString::number(s.Port ? s.Port : 22));
        m_pkUser->setText(s.UserName);
        m_pkPrivateKey->setEditText(s.PrivateKey);
        m_pkPassphrase->setText(s.Password);
        m_pkServerKey->setEditText(s.ServerKey);
        break;
    default:
        break;
    }
}

// Writes the fields of the selected tab into the given settings and leaves the rest as they were:
// the name is never touched, and a private key survives a switch to the FTP tab. Callers therefore
// pass the settings they loaded, or a fresh object.
void TFrmFtpProperties::StoreSettings(TFSFtpSettings &s) const
{
    switch (m_pages->currentIndex()) {
    case 0:
        s.ConnectionType = TFSFtpSettings::ctFtp;
        // Spaces around the host are dropped; the user name and password are taken exactly as
        // typed.
        s.Host = m_ftpHost->text().trimmed();
        s.Port = portOf(m_ftpPort, 21);
        s.UserName = m_ftpUser->text();
        s.Password = m_ftpPassword->text();
        s.Passive = m_ftpPassive->isChecked();
        s.ShowHiddenFiles = m_ftpShowHidden->isChecked();
        s.Tls = m_ftpTls->isChecked();
        break;
    case 1:
        s.ConnectionType = TFSFtpSettings::ctSftpPassword;
        s.Host = m_sftpHost->text().trimmed();
        s.Port = portOf(m_sftpPort, 22);
        s.UserName = m_sftpUser->text();
        s.Password = m_sftpPassword->text();
        s.ServerKey = m_sftpServerKey->currentText();
        // The SFTP tabs have no TLS box, so a value left from an earlier FTP account is reset
        // here.
        s.Tls = false;
        break;
    case 2:
        s.ConnectionType = TFSFtpSettings::ctSftpKey;
        s.Host = m_pkHost->text().trimmed();
        s.Port = portOf(m_pkPort, 22);
        s.UserName = m_pkUser->text();
        s.PrivateKey = m_pkPrivateKey->currentText();
        // A key account's password is the key's passphrase (kept like any password).
        s.Password = m_pkPassphrase->text();
        s.ServerKey = m_pkServerKey->currentText();
        s.Tls = false;
        break;
    default:
        break;
    }
}

QString TFrmFtpProperties::Path() const
{
    // Empty in the account-only mode, which has no path field; setting a path there does nothing.
    // The display name works the same way.
    return m_path ? m_path->text() : QString();
}

void TFrmFtpProperties::SetPath(const QString &path)
{
    if (m_path)
        m_path->setText(path);
}

QString TFrmFtpProperties::DisplayName() const
{
    return m_name ? m_name->text() : QString();
}

void TFrmFtpProperties::SetDisplayName(const QString &name)
{
    if (m_name)
        m_name->setText(name);
}

void TFrmFtpProperties::fillConnectionsMenu(QToolButton *button)
{
    QMenu *menu = button->menu();
    // Also deletes the old actions, which the menu owns, and their connections with them.
    menu->clear();
    const TFSFtpSettingsArray open = TFSRemoteConnection::GetOpenConnections();
    for (int i = 0; i < open.size(); ++i) {
        QAction *item = menu->addAction(SettingsToUrl(open[i]));
        // The action remembers only its position. chooseConnection fetches the list again and
        // looks the position up there.
        connect(item, &QAction::triggered, this, [this, i] { chooseConnection(i); });
    }
}

// Takes over an open connection: its settings replace those on the tabs, and where there is a path
// field, the folder of the matching saved account goes into it.
void TFrmFtpProperties::chooseConnection(int index)
{
    const TFSFtpSettingsArray open = TFSRemoteConnection::GetOpenConnections();
    // The list may have become shorter since the menu was filled.
    if (index < 0 || index >= open.size())
        return;
    LoadSettings(open[index]);
    // The account-only dialog has nowhere to put a folder, so the accounts file is not read.
    if (!m_path)
        return;
    // The account of that user, host and port brings its remote folder.
    TFSFtpSettings chosen = open[index];
    const QString file = FtpAccountsFileName(SettingsFolder);
    try {
        IXMLFtpType accounts = LoadFtpAccounts(file);
        for (int i = 0; i < accounts->GetCount(); ++i) {
            TFSFtpSettings s;
            QString dir;
            ReadAccount(accounts->GetNode(i), s, dir);
            // The first account that matches wins. The connection type and password are not
            // compared, so two accounts with the same user, host and port but different folders
            // give the folder of the earlier one. With no match the path stays as it is.
            if (s.UserName == chosen.UserName && s.Host == chosen.Host && s.Port == chosen.Port) {
                m_path->setText(dir.isEmpty() ? QStringLiteral("/") : dir);
                return;
            }
        }
    } catch (...) {
        // Without a readable accounts file the path stays as typed.
    }
}

namespace {
// Lists one kind of key from the store folder, sorted by name. From "alpha.known", "beta" and
// "beta.pub", the server list is "alpha" and the private list is "beta"; public halves appear in
// neither.
QStringList keyFiles(bool server)
{
    const QDir dir(TFSFtpConnectionSFTP::KeyStoreFolder());
    QStringList names;
    for (const QString &f : dir.entryList(QDir::Files, QDir::Name)) {
        const bool known = f.endsWith(QLatin1String(".known"));
        // Six characters is the length of ".known", so the combo shows the bare name.
        if (server && known)
            names << f.chopped(6);
        else if (!server && !known && !f.endsWith(QLatin1String(".pub")))
            names << f;
    }
    return names;
}
} // namespace

QStringList TFrmFtpProperties::ServerKeyNames()
{
    return keyFiles(true);
}

QStringList TFrmFtpProperties::PrivateKeyNames()
{
    return keyFiles(false);
}

// Edits the connection alone, without name or path. On Cancel the settings stay untouched and the
// result is false.
bool TFrmFtpProperties::Edit(TFSFtpSettings &settings, QWidget *parent)
{
    TFrmFtpProperties dialog(AccountOnly, parent);
    dialog.LoadSettings(settings);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.StoreSettings(settings);
    return true;
}

namespace {
// Shared by the folder and file variants: settings, path and display name go in together and come
// back together, or not at all on Cancel. The name is set separately because loading and storing
// the tabs leave it out.
bool editWith(TFrmFtpProperties::Mode mode, TFSFtpSettings &settings, QString &path,
              QWidget *parent)
{
    TFrmFtpProperties dialog(mode, parent);
    dialog.LoadSettings(settings);
    dialog.SetPath(path);
    dialog.SetDisplayName(settings.Name);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.StoreSettings(settings);
    // The path is returned as it stands in the field, without trimming and without a check that it
    // exists on the server.
    path = dialog.Path();
    settings.Name = dialog.DisplayName();
    return true;
}
} // namespace

bool TFrmFtpProperties::EditDirectory(TFSFtpSettings &settings, QString &path, QWidget *parent)
{
    // The mode sets what the browse button asks for: a folder here, a file in EditFile.
    return editWith(Folder, settings, path, parent);
}

bool TFrmFtpProperties::EditFile(TFSFtpSettings &settings, QString &path, QWidget *parent)
{
    return editWith(File, settings, path, parent);
}
