// A project's remote items keep their passwords in a real secret service (gnome-keyring's
// daemon on a private session bus): the workspace element keeps its attributes with an
// empty password and the keyring marker, and reads the password back from the keyring.
#include "base/passwordcipher.h"
#include "projects/projectsfile.h"
#include "projects/workspacebinding.h"
#include "remotefs/fsftpfilebase.h"
#include "remotefs/fsremoteconnection.h"
#include "remotefs/fssecretstore.h"
#include "remotefs/fsvirtualitem.h"

#include "tests/remotefs/remotepeers.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TXMLProjectsType> keyringWorkspace(const QString &items)
{
    return ProjectsFile::LoadProjectsFromData(
        QStringLiteral("<projects><project><workspace><root classType='TFSVirtualItem' "
                       "caption='P'><items><item id='r'/></items></root><childs>%1</childs>"
                       "</workspace></project></projects>")
            .arg(items)
            .toUtf8());
}

TFSFtpSettings keyringAccountOf(const IFSVirtualItem &root)
{
    auto *remote = dynamic_cast<TFSFtpFileBase *>(root->GetChild(0).get());
    return remote ? remote->GetConnection()->GetSettings() : TFSFtpSettings();
}

} // namespace

TEST(WorkspaceKeyring, RemoteItemPasswordsMoveIntoTheKeyringAndBack)
{
    peers::SecretService service;
    ASSERT_TRUE(service.start(true)) << service.log().toStdString();
    const TPasswordCipher cipher;
    InstallPasswordCallbacks(&cipher);

    // The older form: the password enciphered in the element.
    auto doc = keyringWorkspace(
        QStringLiteral("<item id='r' classType='TFSFtpDirectoryItem' caption='pub' path='/pub' "
                       "host='127.0.0.1' port='2121' username='anna' password='%1' "
                       "passiveMode='False' connectionType='1'/>")
            .arg(cipher.encodePassword("s3cret")));
    const TXMLWorkspaceType ws = doc->Project(0)->Workspace();
    const IFSVirtualItem root = WorkspaceBinding::Read(ws);
    ASSERT_EQ(root->GetCount(), 1);
    EXPECT_EQ(keyringAccountOf(root).Password, "s3cret");

    WorkspaceBinding::Write(ws, root);
    const TXMLWorkspaceItemType e = ws.Childs().Item(0);
    EXPECT_EQ(e.Attribute("password"), "");
    EXPECT_EQ(e.Attribute("passwordStore"), "keyring");
    EXPECT_EQ(e.Attribute("host"), "127.0.0.1");
    EXPECT_FALSE(doc->ToXml().contains("s3cret"));
    EXPECT_FALSE(doc->ToXml().contains(cipher.encodePassword("s3cret").toUtf8()));
    EXPECT_EQ(service.lookup("Velmora", "sftp://anna@127.0.0.1:2121"), "s3cret");

    // An element that only names the keyring reads its password from there; one whose
    // entry is missing reads as an account without a password.
    ASSERT_TRUE(TFSSecretStore::Write("sftp://bob@127.0.0.1:2122", "from-keyring"));
    for (const auto &[user, port, expected] :
         {std::tuple{"bob", 2122, "from-keyring"}, std::tuple{"carl", 2123, ""}}) {
        auto marked = keyringWorkspace(
            QStringLiteral("<item id='r' classType='TFSFtpDirectoryItem' caption='pub' "
                           "path='/pub' host='127.0.0.1' port='%1' username='%2' password='' "
                           "passwordStore='keyring' passiveMode='True' connectionType='1'/>")
                .arg(port)
                .arg(QLatin1String(user)));
        const IFSVirtualItem read = WorkspaceBinding::Read(marked->Project(0)->Workspace());
        ASSERT_EQ(read->GetCount(), 1) << user;
        EXPECT_EQ(keyringAccountOf(read).Password, QLatin1String(expected)) << user;
    }
    InstallPasswordCallbacks(nullptr);
}
