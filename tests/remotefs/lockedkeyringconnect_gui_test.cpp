// Connecting to an account whose password the keyring keeps while the keyring stays
// locked (its prompt dismissed, as a user's Cancel does): the login is not tried without
// the password, and the failure the user sees says whose password, where it is kept, why
// it could not be had and what to do. Its own program run: the session bus of a process
// is chosen once.
#include "app/ui/mainform.h"
#include "base/passwordcipher.h"
#include "base/programfolders.h"
#include "projects/ui/registerprojectspart.h"
#include "remotefs/fsaction.h"
#include "remotefs/fsftpaccounts.h"
#include "remotefs/fssecretstore.h"
#include "remotefs/ui/frmtaskqueuedialog.h"
#include "remotefs/ui/ftppanel.h"
#include "remotefs/ui/registerremotefspart.h"
#include "remotefs/ui/remotecommands.h"

#include "remotepeers.h"
#include "testsupport.h"

#include <QDockWidget>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

TEST(LockedKeyringConnect, TheUserHearsWhyThereIsNoPassword)
{
    peers::SecretService service;
    ASSERT_TRUE(service.start(true)) << service.log().toStdString();
    InstallPasswordCallbacks(nullptr);
    QTemporaryDir dir;
    TMainForm form(dir.path());
    RegisterRemoteFsPart(form);
    RegisterProjectsPart(form);
    form.Create({});
    auto *panel = form.findChild<TRemoteCommands *>()->Panel();
    ASSERT_NE(panel, nullptr);

    // Nothing listens there: a login tried without the password would fail only as an
    // unreachable server.
    const quint16 port = peers::freePort();
    TFSFtpSettings account;
    account.Host = QStringLiteral("127.0.0.1");
    account.UserName = QStringLiteral("ann");
    account.Port = port;
    ASSERT_TRUE(TFSSecretStore::Write(TFSSecretStore::KeyOf(account), QStringLiteral("pw")));
    testsupport::writeFile(
        FtpAccountsFileName(SettingsFolder),
        QStringLiteral("<?xml version=\"1.0\"?>\n<ftp>\n<item name=\"Site\" username=\"ann\" "
                       "remoteDir=\"/www\" host=\"127.0.0.1\" password2=\"\" "
                       "passwordStore=\"keyring\" port=\"%1\" passive=\"-1\" "
                       "showHiddenFiles=\"0\" connectionType=\"0\"/>\n</ftp>\n")
            .arg(port)
            .toUtf8());
    ASSERT_TRUE(service.lock());

    panel->LoadFtpConnections();
    ASSERT_EQ(panel->Model()->rowCount(), 1);
    const QModelIndex top = panel->Model()->index(0, 0);
    panel->Tree()->expand(top);
    TFrmTaskQueueDialog *shown = nullptr;
    ASSERT_TRUE(testsupport::waitFor([&] {
        const QList<TFrmTaskQueueDialog *> open = TFrmTaskQueueDialog::OpenDialogs();
        shown = open.isEmpty() ? nullptr : open.first();
        return shown && shown->isVisible() && shown->Status().startsWith("Failed\n");
    })) << (shown ? shown->Status().toStdString() : std::string("no progress window"));
    const QString status = shown->Status();
    EXPECT_TRUE(status.contains("the password of ann@127.0.0.1 is kept in the desktop's "
                                "keyring, which could not be read"))
        << status.toStdString();
    EXPECT_TRUE(status.contains("Connect again and unlock the keyring when it asks, or enter "
                                "the password in the FTP Manager"))
        << status.toStdString();
    EXPECT_FALSE(status.contains("cannot be reached")) << status.toStdString();
}

} // namespace
