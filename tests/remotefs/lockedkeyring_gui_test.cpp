// A session whose keyring is locked: closing the FTP manager asks the service to open it
// at most once, however many passwords wait to go there, and every password stays usable
// from the file. Its own program run: the session bus of a process is chosen once.
#include "app/ui/mainform.h"
#include "base/ftpurl.h"
#include "base/passwordcipher.h"
#include "base/programfolders.h"
#include "remotefs/fsftpaccounts.h"
#include "remotefs/ui/dlgftpoverview.h"
#include "remotefs/ui/registerremotefspart.h"

#include "modalanswer.h"
#include "remotepeers.h"
#include "testsupport.h"

#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(LockedKeyringWindow, ClosingTheManagerAsksToOpenTheKeyringAtMostOnce)
{
    peers::SecretService service;
    ASSERT_TRUE(service.start(true)) << service.log().toStdString();
    InstallPasswordCallbacks(nullptr);
    QTemporaryDir dir;
    TMainForm form(dir.path());
    RegisterRemoteFsPart(form);
    form.Create({});
    // Accounts of the older form: their passwords are enciphered in the file and are
    // moved into the keyring when the list is written.
    QByteArray file = "<?xml version=\"1.0\"?>\n<ftp>\n";
    for (const char *user : {"ann", "bob", "cid"})
        file += QStringLiteral("<item name=\"%1\" username=\"%1\" remoteDir=\"/\" host=\"h\" "
                               "password2=\"%2\" port=\"21\" passive=\"-1\" "
                               "connectionType=\"0\"/>\n")
                    .arg(QLatin1String(user), EncodeFtpPassword(QLatin1String(user) + "-pw"))
                    .toUtf8();
    file += "</ftp>\n";
    const QString accounts = FtpAccountsFileName(SettingsFolder);
    testsupport::writeFile(accounts, file);
    ASSERT_TRUE(service.lock());

    // Every request to open the keyring is a prompt the user would see.
    QProcess monitor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", service.address());
    monitor.setProcessEnvironment(env);
    monitor.start("dbus-monitor", {"--session", "interface='org.freedesktop.Secret.Prompt',"
                                                "member='Prompt'"});
    ASSERT_TRUE(monitor.waitForStarted());
    // The monitor announces itself on the bus once it listens.
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return monitor.bytesAvailable() > 0 || monitor.waitForReadyRead(100); }));

    testsupport::ModalAnswer<TDlgFtpOverview> manager(
        [](TDlgFtpOverview *d) { d->findChild<QPushButton *>("btnClose")->click(); });
    form.Action("btn_tools_ftp")->trigger();
    ASSERT_EQ(manager.count, 1);
    monitor.terminate();
    monitor.waitForFinished(5000);
    const QByteArray seen = monitor.readAll();
    EXPECT_LE(seen.count("member=Prompt"), 1) << seen.toStdString();

    const IXMLFtpType read = LoadFtpAccounts(accounts);
    ASSERT_EQ(read->GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(read->Item(i).GetPassword2(), read->Item(i).GetUsername() + "-pw");
}

} // namespace
