// Without a secret service (a private session bus on which none runs) the account dialog
// says where passwords go, and the accounts file keeps them enciphered as before, readable
// only by its owner. An account whose password another session put in the keyring keeps
// pointing there.
#include "app/ui/mainform.h"
#include "base/ftpurl.h"
#include "base/passwordcipher.h"
#include "base/programfolders.h"
#include "remotefs/fsftpaccounts.h"
#include "remotefs/ui/dlgftpoverview.h"
#include "remotefs/ui/frmftpproperties.h"
#include "remotefs/ui/registerremotefspart.h"

#include "modalanswer.h"
#include "remotepeers.h"
#include "testsupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(NoKeyringWindow, AccountDialogWarnsAndTheFileKeepsThePassword)
{
    peers::SecretService bus;
    ASSERT_TRUE(bus.start(false)) << bus.log().toStdString();
    InstallPasswordCallbacks(nullptr);
    QTemporaryDir dir;
    TMainForm form(dir.path());
    RegisterRemoteFsPart(form);
    form.Create({});
    const QString password = QStringLiteral("s3cret-%1").arg(QCoreApplication::applicationPid());
    // An account whose password went to the keyring in another session.
    const QString file = FtpAccountsFileName(SettingsFolder);
    testsupport::writeFile(file, "<?xml version=\"1.0\"?>\n<ftp><item name=\"Kept\" "
                                 "username=\"web\" host=\"h\" password2=\"\" port=\"21\" "
                                 "passive=\"-1\" passwordStore=\"keyring\"/></ftp>\n");

    QString warning;
    testsupport::ModalAnswer<TDlgFtpOverview> manager([&](TDlgFtpOverview *d) {
        testsupport::ModalAnswer<TFrmFtpProperties> editor([&](TFrmFtpProperties *p) {
            if (auto *label = p->findChild<QLabel *>("lblKeyringWarning"))
                warning = label->isVisibleTo(p) ? label->text() : QString();
            p->findChild<QTabWidget *>("pcFTPType")->setCurrentIndex(1);
            p->findChild<QLineEdit *>("edtFTPName")->setText("Plain");
            p->findChild<QLineEdit *>("edtSFTPHost")->setText("127.0.0.1");
            p->findChild<QLineEdit *>("edtSFTPUsername")->setText("web");
            p->findChild<QLineEdit *>("edtSFTPPassword")->setText(password);
            p->accept();
        });
        d->findChild<QPushButton *>("btnNew")->click();
        EXPECT_EQ(editor.count, 1);
        d->reject();
    });
    form.Action("btn_tools_ftp")->trigger();
    ASSERT_EQ(manager.count, 1);
    EXPECT_EQ(warning, "No secret service is running: passwords are kept in the settings "
                       "folder, enciphered, in files that only you can read.");

    const QByteArray text = testsupport::readFile(file);
    // The other session's account still names the keyring; the new one does not.
    EXPECT_EQ(text.count("passwordStore=\"keyring\""), 1) << text.toStdString();
    EXPECT_FALSE(text.contains(password.toUtf8()));
    EXPECT_TRUE(text.contains("password2=\"" + EncodeFtpPassword(password).toUtf8() + "\""))
        << text.toStdString();
    EXPECT_EQ(QFile(file).permissions() & 0x0077, 0) << "group or others may read";
    const IXMLFtpType accounts = LoadFtpAccounts(file);
    ASSERT_EQ(accounts->GetCount(), 2);
    EXPECT_TRUE(accounts->Item(0).PasswordInKeyring());
    TFSFtpSettings settings;
    QString remoteDir;
    ReadAccount(accounts->Item(1), settings, remoteDir);
    EXPECT_EQ(settings.ConnectionType, TFSFtpSettings::ctSftpPassword);
    EXPECT_EQ(settings.Password, password);
}

} // namespace
