#include "base/ftpurl.h"
#include "base/passwordcipher.h"

#include <gtest/gtest.h>

namespace {

class Accounts : public IFtpAccountSource
{
public:
    bool lookUpAccount(const QString &user, const QString &host, quint16 port,
                       TFtpAccountData &account) override
    {
        ++asked;
        if (user != "known" || host != "ftp.example.org" || port != 21)
            return false;
        account.Password = "stored";
        account.Passive = false;
        account.ShowHiddenFiles = true;
        account.ConnectionType = 2;
        account.PrivateKey = "id_ed25519";
        return true;
    }
    int asked = 0;
};

} // namespace

TEST(ParseFtpUrl, Addresses)
{
    struct Case
    {
        const char *url;
        bool ok;
        const char *user;
        const char *password;
        const char *host;
        int port;
        const char *path;
    };
    const Case cases[] = {
        {"ftp://joe:pw@example.org:2121/www/index.php", true, "joe", "pw", "example.org", 2121,
         "/www/index.php"},
        {"ftp://example.org/a", true, "", "", "example.org", 21, "/a"},
        {"FTP://Example.org/A", true, "", "", "Example.org", 21, "/A"},
        {"sftp://joe@example.org/home/joe/x.php", true, "joe", "", "example.org", 21,
         "/home/joe/x.php"},
        {"ftp://10.0.0.1:21/dir/file name.php", true, "", "", "10.0.0.1", 21, "/dir/file name.php"},
        {"ftp://example.org/", false, "", "", "", 0, ""},
        {"ftp://example.org", false, "", "", "", 0, ""},
        {"http://example.org/a", false, "", "", "", 0, ""},
        {"ftp://example.org:port/a", false, "", "", "", 0, ""},
        {"ftp://example.org:99999/a", false, "", "", "", 0, ""},
        {"/local/path.php", false, "", "", "", 0, ""},
        {"", false, "", "", "", 0, ""},
    };
    for (const Case &c : cases) {
        TFtpAccountData s;
        s.Name = "untouched";
        QString path = "untouched";
        EXPECT_EQ(ParseFtpUrl(c.url, s, path), c.ok) << c.url;
        if (!c.ok) {
            EXPECT_EQ(path, "untouched") << c.url;
            EXPECT_TRUE(s.Host.isEmpty()) << c.url;
            continue;
        }
        EXPECT_EQ(s.UserName, c.user) << c.url;
        EXPECT_EQ(s.Password, c.password) << c.url;
        EXPECT_EQ(s.Host, c.host) << c.url;
        EXPECT_EQ(s.Port, c.port) << c.url;
        EXPECT_EQ(path, c.path) << c.url;
        EXPECT_TRUE(s.Passive) << c.url;
        EXPECT_FALSE(s.ShowHiddenFiles) << c.url;
        EXPECT_EQ(s.ConnectionType, 0) << c.url;
    }
}

TEST(ParseFtpUrl, MissingPasswordComesFromTheFirstSourceThatKnows)
{
    Accounts accounts;
    TFtpAccountData s;
    QString path;
    ASSERT_TRUE(ParseFtpUrl("ftp://known@ftp.example.org/x", s, path, {&accounts}));
    EXPECT_EQ(s.Password, "stored");
    EXPECT_FALSE(s.Passive);
    EXPECT_TRUE(s.ShowHiddenFiles);
    EXPECT_EQ(s.ConnectionType, 2);
    EXPECT_EQ(s.PrivateKey, "id_ed25519");

    TFtpAccountData given;
    ASSERT_TRUE(ParseFtpUrl("ftp://known:mine@ftp.example.org/x", given, path, {&accounts}));
    EXPECT_EQ(given.Password, "mine");
    EXPECT_EQ(accounts.asked, 1);

    TFtpAccountData unknown;
    ASSERT_TRUE(ParseFtpUrl("ftp://stranger@ftp.example.org/x", unknown, path, {&accounts}));
    EXPECT_EQ(unknown.Password, "");
    EXPECT_TRUE(unknown.Passive);
}

TEST(ParseFtpUrl, WorkspaceItems)
{
    InstallPasswordCallbacks(nullptr);
    TWorkspaceFtpItems items({
        {{"classType", "TFSLocalDirectoryItem"}, {"username", "u"}, {"host", "h"}},
        {{"classType", "tfsftpfileitem"},
         {"username", "u"},
         {"host", "h"},
         {"port", "2121"},
         {"password", HexEncode("wrongport")}},
        {{"classType", "TFSFtpDirectoryItem"},
         {"username", "u"},
         {"host", "h"},
         {"port", ""},
         {"passiveMode", "garbage"},
         {"listHidden", "true"},
         {"password", HexEncode("pw")},
         {"connectionType", "7"},
         {"serverKey", "AA:BB"}},
        {{"classType", "TFSFtpDirectoryItem"},
         {"username", "u"},
         {"host", "h"},
         {"password", HexEncode("second")}},
    });
    Accounts accounts;
    TFtpAccountData s;
    s.PrivateKey = "unchanged";
    QString path;
    ASSERT_TRUE(ParseFtpUrl("ftp://u@h/p", s, path, {&accounts, &items}));
    EXPECT_EQ(s.Password, "pw");
    EXPECT_TRUE(s.Passive);
    EXPECT_TRUE(s.ShowHiddenFiles);
    EXPECT_EQ(s.ConnectionType, 0);
    EXPECT_EQ(s.ServerKey, "AA:BB");
    EXPECT_EQ(s.PrivateKey, "unchanged");
}

TEST(IsFtpUrl, RemoteNames)
{
    EXPECT_TRUE(IsFtpUrl("ftp://h/x"));
    EXPECT_TRUE(IsFtpUrl("sftp://h/x"));
    EXPECT_TRUE(IsFtpUrl("FTP://h/x"));
    EXPECT_TRUE(IsFtpUrl("SFtp://h/x"));
    EXPECT_FALSE(IsFtpUrl("/home/ftp://x"));
    EXPECT_FALSE(IsFtpUrl("ftps://h/x"));
}
