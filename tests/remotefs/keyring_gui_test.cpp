// Account passwords in a real secret service: gnome-keyring's daemon on a private session
// bus, driven through the FTP manager of the real main window. The accounts file keeps its
// form with an empty password and the keyring marker; the login still works from it.
#include "app/ui/mainform.h"
#include "base/ftpurl.h"
#include "base/passwordcipher.h"
#include "base/programfolders.h"
#include "remotefs/fsaction.h"
#include "projects/ui/registerprojectspart.h"
#include "remotefs/fsftpaccounts.h"
#include "remotefs/fsftpconnectionsftp.h"
#include "remotefs/fsftpdirectoryitem.h"
#include "remotefs/fssecretstore.h"
#include "remotefs/ui/dlgftpoverview.h"
#include "remotefs/ui/frmftpproperties.h"
#include "remotefs/ui/fsitemmodel.h"
#include "remotefs/ui/ftppanel.h"
#include "remotefs/ui/registerremotefspart.h"
#include "remotefs/ui/remotecommands.h"

#include "fstesthelpers.h"
#include "modalanswer.h"
#include "remotepeers.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

class KeyringWindow : public peers::KeyringSuite
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keyringRunning());
        InstallPasswordCallbacks(nullptr);
        form = std::make_unique<TMainForm>(dir.path());
        RegisterRemoteFsPart(*form);
        // The panel's tree is the projects' workspace frame.
        RegisterProjectsPart(*form);
        form->Create({});
        panel = form->findChild<TRemoteCommands *>()->Panel();
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override { form.reset(); }

    QString accountsFile() const { return FtpAccountsFileName(SettingsFolder); }

    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
    TFtpPanel *panel = nullptr;
};

// An accounts file of the older form (enciphered password2, no marker) is read as before;
// the manager moves its password into the keyring when it writes the list, and a new
// account goes there too. The file keeps mode 0600 and holds neither password in any
// form, and the panel logs in with the password from the keyring.
TEST_F(KeyringWindow, ManagerMovesPasswordsIntoTheKeyring)
{
    QTemporaryDir serverRoot;
    testsupport::writeFile(serverRoot.path() + "/listed.txt", "x");
    const QString oldPassword = QUuid::createUuid().toString(QUuid::Id128);
    const QString newPassword = QUuid::createUuid().toString(QUuid::Id128);
    peers::FtpServer server;
    ASSERT_TRUE(server.start(serverRoot.path(), "web", newPassword)) << server.log().toStdString();
    const QString port = QString::number(server.port());
    testsupport::writeFile(
        accountsFile(),
        QStringLiteral("<?xml version=\"1.0\"?>\n<ftp>\n<item name=\"Old\" username=\"old\" "
                       "remoteDir=\"/\" host=\"127.0.0.1\" password2=\"%1\" port=\"2121\" "
                       "passive=\"-1\" showHiddenFiles=\"0\" connectionType=\"0\"/>\n</ftp>\n")
            .arg(EncodeFtpPassword(oldPassword))
            .toUtf8());
    {
        const IXMLFtpType before = LoadFtpAccounts(accountsFile());
        ASSERT_EQ(before->GetCount(), 1);
        EXPECT_EQ(before->Item(0).GetPassword2(), oldPassword);
    }

    bool warned = true;
    testsupport::ModalAnswer<TDlgFtpOverview> manager([&](TDlgFtpOverview *d) {
        testsupport::ModalAnswer<TFrmFtpProperties> editor([&](TFrmFtpProperties *p) {
            warned = p->findChild<QLabel *>("lblKeyringWarning") != nullptr;
            p->findChild<QTabWidget *>("pcFTPType")->setCurrentIndex(0);
            p->findChild<QLineEdit *>("edtFTPName")->setText("Kept");
            p->findChild<QLineEdit *>("edtFTPHost")->setText("127.0.0.1");
            p->findChild<QLineEdit *>("edtFTPPort")->setText(port);
            p->findChild<QLineEdit *>("edtFTPUsername")->setText("web");
            p->findChild<QLineEdit *>("edtFTPPassword")->setText(newPassword);
            p->findChild<QLineEdit *>("ePath")->setText("/");
            p->accept();
        });
        d->findChild<QPushButton *>("btnNew")->click();
        EXPECT_EQ(editor.count, 1);
        d->List()->setCurrentRow(1);
        d->findChild<QPushButton *>("btnConnect")->click();
    });
    form->Action("btn_tools_ftp")->trigger();
    ASSERT_EQ(manager.count, 1);
    EXPECT_FALSE(warned) << "the account dialog warned with a secret service running";

    const QByteArray text = testsupport::readFile(accountsFile());
    EXPECT_EQ(text.count("passwordStore=\"keyring\""), 2) << text.toStdString();
    EXPECT_EQ(text.count("password2=\"\""), 2) << text.toStdString();
    for (const QString &secret : {oldPassword, newPassword}) {
        EXPECT_FALSE(text.contains(secret.toUtf8()));
        EXPECT_FALSE(text.contains(EncodeFtpPassword(secret).toUtf8()));
        EXPECT_FALSE(text.contains(HexEncode(secret.toUtf8()).toUtf8()));
    }
    EXPECT_EQ(QFile(accountsFile()).permissions() & 0x0077, 0) << "group or others may read";
    EXPECT_EQ(service->lookup("Velmora", "ftp://old@127.0.0.1:2121"), oldPassword.toUtf8());
    EXPECT_EQ(service->lookup("Velmora", "ftp://web@127.0.0.1:" + port), newPassword.toUtf8());

    // Read back as every reader of the file does.
    const IXMLFtpType after = LoadFtpAccounts(accountsFile());
    ASSERT_EQ(after->GetCount(), 2);
    TFSFtpSettings settings;
    QString remoteDir;
    ReadAccount(after->Item(1), settings, remoteDir);
    EXPECT_EQ(settings.Password, newPassword);
    EXPECT_EQ(after->Item(0).GetPassword2(), oldPassword);

    // The panel shows the chosen account and logs in with the keyring's password.
    ASSERT_EQ(panel->ShownAccount(), 1);
    QModelIndex top;
    for (int row = 0; row < panel->Model()->rowCount(); ++row)
        if (panel->Model()->index(row, 0).data().toString() == "Kept (/)")
            top = panel->Model()->index(row, 0);
    ASSERT_TRUE(top.isValid());
    panel->Tree()->expand(top);
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            return panel->Model()->rowCount(top) == 1 &&
                   panel->Model()->index(0, 0, top).data().toString() == "listed.txt";
        },
        30000))
        << top.data().toString().toStdString() << " / "
        << panel->Model()->index(0, 0, top).data().toString().toStdString() << "\n"
        << server.log().toStdString();
}

// Each kind of login has its entry: FTP and SFTP passwords per user, host and port, a
// private key's passphrase per key. A password changed later replaces the entry; one
// cleared leaves the account without a password and without the marker.
TEST_F(KeyringWindow, EachLoginKindHasItsEntry)
{
    struct Case
    {
        uint8_t type;
        const char *privateKey;
        const char *entry;
    };
    const Case cases[] = {
        {TFSFtpSettings::ctFtp, "", "ftp://kim@files.example.org:21"},
        {TFSFtpSettings::ctSftpPassword, "", "sftp://kim@files.example.org:2200"},
        {TFSFtpSettings::ctSftpKey, "deploy", "sshkey:deploy"},
    };
    auto save = [&](const QString &suffix) {
        IXMLFtpType accounts = NewFtpAccounts();
        for (const Case &c : cases) {
            TXMLItemType &item = accounts->Add();
            item.SetName(QString::fromLatin1(c.entry));
            item.SetUsername("kim");
            item.SetHost("files.example.org");
            item.SetPort(c.type == TFSFtpSettings::ctSftpPassword ? 2200 : 21);
            item.SetPassive(true);
            item.SetConnectionType(c.type);
            item.SetPrivateKey(QString::fromLatin1(c.privateKey));
            item.SetPassword2(suffix.isEmpty() ? QString() : c.entry + suffix);
        }
        accounts->Save(accountsFile());
    };
    for (const QString suffix : {"-first", "-second"}) {
        save(suffix);
        const IXMLFtpType read = LoadFtpAccounts(accountsFile());
        for (int i = 0; i < 3; ++i) {
            const QString expected = cases[i].entry + suffix;
            EXPECT_EQ(service->lookup("Velmora", cases[i].entry), expected.toUtf8());
            EXPECT_TRUE(read->Item(i).PasswordInKeyring()) << cases[i].entry;
            EXPECT_EQ(read->Item(i).GetPassword2(), expected);
        }
    }
    save(QString());
    const QByteArray text = testsupport::readFile(accountsFile());
    EXPECT_FALSE(text.contains("passwordStore")) << text.toStdString();
    const IXMLFtpType cleared = LoadFtpAccounts(accountsFile());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cleared->Item(i).GetPassword2(), "") << cases[i].entry;
}

// Closing the manager writes to the keyring only the passwords that changed. The entries
// are removed behind the manager's back while it is open: an account left alone (or
// copied) is not written again, an edited password is, and the file keeps every marker.
TEST_F(KeyringWindow, ManagerWritesOnlyChangedPasswords)
{
    const QString alphaEntry = "ftp://alpha@files.example.org:21";
    const QString betaEntry = "ftp://beta@files.example.org:21";
    {
        IXMLFtpType accounts = NewFtpAccounts();
        for (const QString user : {"alpha", "beta"}) {
            TXMLItemType &item = accounts->Add();
            item.SetName(user);
            item.SetUsername(user);
            item.SetHost("files.example.org");
            item.SetPort(21);
            item.SetPassive(true);
            item.SetConnectionType(TFSFtpSettings::ctFtp);
            item.SetPassword2(user + "-pw");
        }
        accounts->Save(accountsFile());
    }
    ASSERT_EQ(service->lookup("Velmora", alphaEntry), "alpha-pw");
    ASSERT_EQ(service->lookup("Velmora", betaEntry), "beta-pw");

    testsupport::ModalAnswer<TDlgFtpOverview> manager([&](TDlgFtpOverview *d) {
        service->clear("Velmora", alphaEntry);
        service->clear("Velmora", betaEntry);
        testsupport::ModalAnswer<TFrmFtpProperties> editor([&](TFrmFtpProperties *p) {
            p->findChild<QLineEdit *>("edtFTPPassword")->setText("beta-new");
            p->accept();
        });
        d->List()->setCurrentRow(1);
        d->findChild<QPushButton *>("btnEdit")->click();
        EXPECT_EQ(editor.count, 1);
        d->List()->setCurrentRow(0);
        d->findChild<QPushButton *>("btnDuplicate")->click();
        d->findChild<QPushButton *>("btnClose")->click();
    });
    form->Action("btn_tools_ftp")->trigger();
    ASSERT_EQ(manager.count, 1);

    EXPECT_EQ(service->lookup("Velmora", alphaEntry), "");
    EXPECT_EQ(service->lookup("Velmora", betaEntry), "beta-new");
    const QByteArray text = testsupport::readFile(accountsFile());
    EXPECT_EQ(text.count("passwordStore=\"keyring\""), 3) << text.toStdString();
    EXPECT_EQ(text.count("password2=\"\""), 3) << text.toStdString();
    EXPECT_FALSE(text.contains("beta-new")) << text.toStdString();
}

// The key page's passphrase unlocks an encrypted private key: typed in the account editor
// it goes into the keyring under the key's entry (the file keeps neither it nor its
// enciphered form), the panel logs into sshd with it, the editor shows it again, and the
// same key with a wrong passphrase does not log in.
TEST_F(KeyringWindow, KeyPagePassphraseUnlocksAnEncryptedKey)
{
    const QString user = QStringLiteral("velmorawin");
    ASSERT_FALSE(peers::ensureTestUser(user).isEmpty());
    peers::SshServer server;
    const QString passphrase = QUuid::createUuid().toString(QUuid::Id128);
    const QString key = server.makeUserKey("locked", passphrase);
    const QString work = server.folder() + "/locked-data";
    testsupport::writeFile(work + "/secret.txt", "s");
    testsupport::run("chown", {"-R", user, work});
    ASSERT_TRUE(server.start()) << server.log().toStdString();
    // ssh-keygen really encrypted it: without the passphrase it cannot be read.
    ASSERT_NE(testsupport::run("ssh-keygen", {"-y", "-P", "", "-f", key}).exitCode, 0);
    QDir().mkpath(dir.path() + "/Keys");
    ASSERT_TRUE(QFile::copy(key, dir.path() + "/Keys/locked"));
    TFSFtpConnectionSFTP::SetKeyStoreFolder(dir.path() + "/Keys");
    struct KeyStoreReset
    {
        ~KeyStoreReset() { TFSFtpConnectionSFTP::SetKeyStoreFolder(QString()); }
    } keyStoreReset;
    fstest::ScaledSftpTimeout timeouts;

    testsupport::ModalAnswer<TDlgFtpOverview> manager([&](TDlgFtpOverview *d) {
        testsupport::ModalAnswer<TFrmFtpProperties> editor([&](TFrmFtpProperties *p) {
            p->findChild<QTabWidget *>("pcFTPType")->setCurrentIndex(2);
            p->findChild<QLineEdit *>("edtFTPName")->setText("Locked");
            p->findChild<QLineEdit *>("edtSFTPPKHost")->setText("127.0.0.1");
            p->findChild<QLineEdit *>("edtSFTPPKPort")->setText(QString::number(server.port()));
            p->findChild<QLineEdit *>("edtSFTPPKUsername")->setText(user);
            p->findChild<QComboBox *>("edtSFTPPKPrivateKey")->setEditText("locked");
            auto *field = p->findChild<QLineEdit *>("edtSFTPPKPassphrase");
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->echoMode(), QLineEdit::Password);
            field->setText(passphrase);
            p->findChild<QLineEdit *>("ePath")->setText(work);
            p->accept();
        });
        d->findChild<QPushButton *>("btnNew")->click();
        EXPECT_EQ(editor.count, 1);
        d->List()->setCurrentRow(0);
        d->findChild<QPushButton *>("btnConnect")->click();
    });
    form->Action("btn_tools_ftp")->trigger();
    ASSERT_EQ(manager.count, 1);

    EXPECT_EQ(service->lookup("Velmora", "sshkey:locked"), passphrase.toUtf8());
    const QByteArray text = testsupport::readFile(accountsFile());
    EXPECT_TRUE(text.contains("passwordStore=\"keyring\"")) << text.toStdString();
    EXPECT_FALSE(text.contains(passphrase.toUtf8()));
    EXPECT_FALSE(text.contains(EncodeFtpPassword(passphrase).toUtf8()));

    ASSERT_EQ(panel->ShownAccount(), 0);
    const QModelIndex top = panel->Model()->index(0, 0);
    {
        testsupport::ModalAnswer<QMessageBox> hostKey(
            [](QMessageBox *box) { box->button(QMessageBox::Ok)->click(); });
        panel->Tree()->expand(top);
        ASSERT_TRUE(testsupport::waitFor(
            [&] {
                return panel->Model()->rowCount(top) == 1 &&
                       panel->Model()->index(0, 0, top).data().toString() == "secret.txt";
            },
            30000))
            << server.log().toStdString();
        EXPECT_EQ(hostKey.count, 1);
    }

    // "Edit..." shows the passphrase read back from the keyring.
    QString shown;
    testsupport::ModalAnswer<TDlgFtpOverview> again([&](TDlgFtpOverview *d) {
        testsupport::ModalAnswer<TFrmFtpProperties> editor([&](TFrmFtpProperties *p) {
            EXPECT_EQ(p->findChild<QTabWidget *>("pcFTPType")->currentIndex(), 2);
            shown = p->findChild<QLineEdit *>("edtSFTPPKPassphrase")->text();
            p->reject();
        });
        d->List()->setCurrentRow(0);
        d->findChild<QPushButton *>("btnEdit")->click();
        EXPECT_EQ(editor.count, 1);
        d->reject();
    });
    form->Action("btn_tools_ftp")->trigger();
    ASSERT_EQ(again.count, 1);
    EXPECT_EQ(shown, passphrase);

    // A wrong passphrase does not open the key.
    TFSFtpSettings wrong = InitSettings("127.0.0.1", user, "not-" + passphrase, server.port(),
                                        true, false, TFSFtpSettings::ctSftpKey);
    wrong.PrivateKey = "locked";
    for (const IFSAction &a : TFSAction::GetQueuedActions())
        a->Remove();
    IFSDirectoryItem item = TFSFtpDirectoryItem::GetItem(wrong, work);
    item->Reload();
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            const auto queued = TFSAction::GetQueuedActions();
            return queued.size() == 1 && queued[0]->GetState() == TFSAction::asFailed;
        },
        30000));
    EXPECT_TRUE(TFSAction::GetQueuedActions()[0]->GetErrorMessage().contains("private key"))
        << TFSAction::GetQueuedActions()[0]->GetErrorMessage().toStdString();
    for (const IFSAction &a : TFSAction::GetQueuedActions())
        a->Remove();
}

} // namespace
