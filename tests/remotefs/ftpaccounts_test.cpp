/*
 * Checks that FTP and SFTP account settings survive being stored as XML and are found again from a
 * remote address. The tests fill items from TFSFtpSettings, save them into a temporary folder,
 * load them and compare, or let address parsing look them up in that file or among open
 * connections. Password handling depends on process-wide callbacks, so a test chooses a cipher or
 * nullptr before it writes or reads accounts. Failures are part of the contract as well: malformed
 * values and files throw EFSError, and a failed save must leave the previous file untouched.
 */
#include "remotefs/fsdocumentfile.h"
#include "remotefs/fserror.h"
#include "remotefs/fsftpaccounts.h"
#include "remotefs/fsftpaccountsfilesource.h"
#include "remotefs/fsremoteconnection.h"
#include "childprocess.h"
#include "testsupport.h"

#include "base/passwordcipher.h"

#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// Type decides which keys are filled: 0 has neither, 1 has only a server key, 2 has both. The
// password mixes umlauts, dollar signs and a space to exercise encoding and XML escaping.
TFSFtpSettings account(const QString &name, uint8_t type)
{
    TFSFtpSettings s = InitSettings("ftp.example.org", "web", "pä$$ wörd", 2121, false, true, type);
    s.Name = name;
    s.ServerKey = type ? "example-key" : "";
    s.PrivateKey = type == 2 ? "id_ed25519" : "";
    return s;
}

// The remote directory is a separate argument because it travels beside the settings, just as
// ReadAccount hands it back separately. The password goes in as plain text.
void write(TXMLItemType &item, const TFSFtpSettings &s, const QString &remoteDir)
{
    item.SetName(s.Name);
    item.SetUsername(s.UserName);
    item.SetHost(s.Host);
    item.SetPassword2(s.Password);
    item.SetPort(s.Port);
    item.SetPassive(s.Passive);
    item.SetRemoteDir(remoteDir);
    item.SetShowHiddenFiles(s.ShowHiddenFiles);
    item.SetConnectionType(s.ConnectionType);
    item.SetServerKey(s.ServerKey);
    item.SetPrivateKey(s.PrivateKey);
    item.SetTls(s.Tls);
}

TEST(FtpAccounts, RoundTripKeepsOrderCipherAndPrivacy)
{
    TPasswordCipher cipher;
    InstallPasswordCallbacks(&cipher);
    QTemporaryDir tmp;
    const QString file = FtpAccountsFileName(tmp.path());
    EXPECT_TRUE(file.endsWith("/velmora_ftp.xml"));
    IXMLFtpType accounts = NewFtpAccounts();
    const TFSFtpSettings written[] = {account("FTP", 0), account("SFTP", 1), account("Key", 2)};
    for (const TFSFtpSettings &s : written)
        write(accounts->Add(), s, "/www");
    accounts->Save(file);

    const QByteArray text = testsupport::readFile(file);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\""));
    EXPECT_TRUE(text.contains(
        "<item name=\"FTP\" username=\"web\" host=\"ftp.example.org\" password2=\""));
    // Booleans are stored as 0 for false and -1 for true. The element closes straight after
    // privateKey, so a false Tls adds no attribute behind it.
    EXPECT_TRUE(text.contains("port=\"2121\" passive=\"0\" remoteDir=\"/www\" "
                              "showHiddenFiles=\"-1\" connectionType=\"0\" serverKey=\"\" "
                              "privateKey=\"\"/>"));
    EXPECT_FALSE(text.contains("wörd"));
    // Without a cipher the stored form is the hexadecimal of the password, so this makes sure the
    // installed cipher was really applied and the bytes were not just hex-encoded.
    EXPECT_FALSE(text.contains(HexEncode(QString("pä$$ wörd").toUtf8()).toUtf8()));
    // Mode 600 lets only the owner read or write the file, which holds the account passwords.
    EXPECT_EQ(testsupport::run("stat", {"-c", "%a", file}).out.trimmed(), "600");
    const auto lint = testsupport::run("xmllint", {"--noout", file});
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();

    IXMLFtpType read = LoadFtpAccounts(file);
    ASSERT_EQ(read->GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // Fresh variables for each account, so a field that ReadAccount failed to set could not
        // pass with the previous account's value.
        TFSFtpSettings s;
        QString dir;
        ReadAccount(read->GetNode(i), s, dir);
        EXPECT_EQ(s.Name, written[i].Name);
        EXPECT_EQ(s.Password, written[i].Password);
        EXPECT_EQ(s.Port, 2121);
        EXPECT_EQ(s.ConnectionType, written[i].ConnectionType);
        EXPECT_FALSE(s.Passive);
        EXPECT_TRUE(s.ShowHiddenFiles);
        EXPECT_EQ(s.ServerKey, written[i].ServerKey);
        EXPECT_EQ(s.PrivateKey, written[i].PrivateKey);
        EXPECT_EQ(dir, "/www");
    }
    // Written again unchanged, the file is the same byte for byte.
    read->Save(file + ".2");
    // This covers the password2 values too: loading and saving must not change their stored text.
    EXPECT_EQ(testsupport::readFile(file + ".2"), text);
    // The callbacks hold the address of a local cipher, so they are cleared before it goes out of
    // scope.
    InstallPasswordCallbacks(nullptr);
}

// A full disk (a file-size limit in a child) fails the save with its reason and
// leaves the old accounts file whole.
TEST(FtpAccounts, FullDiskKeepsTheOldFile)
{
    TPasswordCipher cipher;
    InstallPasswordCallbacks(&cipher);
    QTemporaryDir tmp;
    const QString file = FtpAccountsFileName(tmp.path());
    IXMLFtpType accounts = NewFtpAccounts();
    write(accounts->Add(), account("FTP", 0), "/www");
    accounts->Save(file);
    const QByteArray old = testsupport::readFile(file);
    // An item takes more than 150 bytes, so 2000 of them exceed 300,000 bytes, far beyond the
    // 16,384 allowed below.
    for (int i = 0; i < 2000; ++i)
        write(accounts->Add(), account(QStringLiteral("Site %1").arg(i), 0), "/www");
    // Returns the error text, or an empty string on success, because an exception could not leave
    // the child process that runs it.
    const auto save = [&] {
        try {
            accounts->Save(file);
            return QString();
        } catch (const EFSError &e) {
            return e.Message();
        }
    };
    const QString error = testsupport::inChild(testsupport::fileSizeLimit(16 * 1024), save);
    // Exceeding a file-size limit reports EFBIG, so its system text must appear in the message.
    EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << error.toStdString();
    EXPECT_EQ(testsupport::readFile(file), old);
    // The same save without a limit succeeds, which shows that the limit caused the failure and
    // that the failed attempt does not block a later one.
    EXPECT_EQ(testsupport::inChild([] {}, save), QString());
    EXPECT_GT(testsupport::readFile(file).size(), old.size());
}

TEST(FtpAccounts, OlderFilesAndOddValues)
{
    InstallPasswordCallbacks(nullptr); // plain hexadecimal without a main window
    IXMLFtpType accounts = LoadFtpAccounts(testsupport::fixture("remotefs/velmora_ftp_old.xml"));
    ASSERT_EQ(accounts->GetCount(), 2);
    TFSFtpSettings s;
    // Starts non-empty so that the isEmpty check below proves ReadAccount assigned it.
    QString dir = "unset";
    ReadAccount(accounts->GetNode(0), s, dir);
    EXPECT_EQ(s.Password, "abc");
    EXPECT_EQ(s.ConnectionType, 0);
    EXPECT_TRUE(s.Passive);
    EXPECT_FALSE(s.ShowHiddenFiles);
    EXPECT_TRUE(s.ServerKey.isEmpty());
    EXPECT_TRUE(dir.isEmpty());
    // Reuses s on purpose or not, both flags must be overwritten: Passive goes from true to false
    // and ShowHiddenFiles from false to true.
    ReadAccount(accounts->GetNode(1), s, dir);
    EXPECT_EQ(s.ConnectionType, 0); // 5 is no type: FTP
    EXPECT_EQ(s.Password, "zz12");  // not hexadecimal: taken as it stands
    EXPECT_FALSE(s.Passive);
    EXPECT_TRUE(s.ShowHiddenFiles);

    TXMLItemType bad;
    bad.SetPort(21);
    bad.SetAttribute("passive", "maybe");
    EXPECT_THROW(bad.GetPassive(), EFSError);
    bad.SetAttribute("port", "twenty-one");
    EXPECT_THROW(bad.GetPort(), EFSError);
    // With no attributes at all, the port is required and throws, while the hidden-files flag
    // falls back to false.
    TXMLItemType missing;
    EXPECT_THROW(missing.GetPort(), EFSError);
    EXPECT_FALSE(missing.GetShowHiddenFiles());

    QTemporaryDir tmp;
    QFile broken(tmp.path() + "/velmora_ftp.xml");
    broken.open(QIODevice::WriteOnly);
    // Not well-formed: the item is still open when ftp closes.
    broken.write("<ftp><item name=\"x\"></ftp>");
    broken.close();
    EXPECT_THROW(LoadFtpAccounts(broken.fileName()), EFSError);
    QFile other(tmp.path() + "/other.xml");
    other.open(QIODevice::WriteOnly);
    // Well-formed XML, but with a different root element, which must be refused too.
    other.write("<projects/>");
    other.close();
    EXPECT_THROW(LoadFtpAccounts(other.fileName()), EFSError);
}

TEST(FtpAccounts, AddressesFindTheirAccount)
{
    InstallPasswordCallbacks(nullptr);
    QTemporaryDir tmp;
    IXMLFtpType accounts = NewFtpAccounts();
    // Same user, host and password as the wanted account, but on port 2121, so only a lookup that
    // compares ports finds the right one.
    write(accounts->Add(), account("Other port", 0), "/");
    TFSFtpSettings wanted = account("Site", 1);
    wanted.Port = 22;
    write(accounts->Add(), wanted, "/www");
    accounts->Save(FtpAccountsFileName(tmp.path()));

    TFtpAccountsFileSource file(tmp.path());
    TOpenConnectionsSource open;
    TFtpAccountData data;
    QString path;
    // The address carries no password; it comes from the account matching web, ftp.example.org and
    // 22. ConnectionType 1 and the server key prove it was not the account on 2121.
    ASSERT_TRUE(ParseFtpUrl("sftp://web@ftp.example.org:22/www/index.php", data, path,
                            {&file, &open}));
    EXPECT_EQ(path, "/www/index.php");
    EXPECT_EQ(data.Password, wanted.Password);
    EXPECT_EQ(data.ConnectionType, 1);
    EXPECT_EQ(data.ServerKey, "example-key");
    const TFSFtpSettings s = ToFtpSettings(data);
    EXPECT_EQ(s.Host, "ftp.example.org");
    EXPECT_EQ(s.Port, 22);
    TFtpAccountData unknown;
    // User names are compared with case, so WEB does not match web.
    EXPECT_FALSE(file.lookUpAccount("WEB", "ftp.example.org", 22, unknown));
    // A folder without an accounts file is an ordinary miss, not an error.
    EXPECT_FALSE(TFtpAccountsFileSource(tmp.path() + "/none").lookUpAccount("web", "h", 21, unknown));

    // A live connection knows its account too.
    IFSFtpConnection live = TFSRemoteConnection::GetConnection(
        InitSettings("live.example.org", "ann", "pw", 2121, false, true, 0));
    TFtpAccountData known;
    // The source was created before this connection, so it must consult the open connections at
    // lookup time.
    ASSERT_TRUE(open.lookUpAccount("ann", "live.example.org", 2121, known));
    EXPECT_EQ(known.Password, "pw");
    EXPECT_FALSE(known.Passive);
    EXPECT_TRUE(known.ShowHiddenFiles);
}

// A remote document's address becomes the connection its account describes:
// "sftp://" is SSH on port 22 unless given, never plain FTP, and an FTPS
// account keeps TLS whether the accounts file or an open connection knows it.
TEST(FtpAccounts, RemoteNamesKeepTheSchemeAndTheAccountsTls)
{
    InstallPasswordCallbacks(nullptr);
    QTemporaryDir tmp;
    IXMLFtpType accounts = NewFtpAccounts();
    TFSFtpSettings ftps = InitSettings("tls.example.org", "web", "secret", 21, true, false, 0);
    ftps.Tls = true;
    write(accounts->Add(), ftps, "/");
    TFSFtpSettings ssh = account("Keys", 2);
    // Port 22 lets an sftp address without a port reach this account.
    ssh.Port = 22;
    write(accounts->Add(), ssh, "/");
    accounts->Save(FtpAccountsFileName(tmp.path()));
    // Known only as an open connection.
    TFSFtpSettings liveTls = InitSettings("live-tls.example.org", "ann", "pw", 990, true, false, 0);
    liveTls.Tls = true;
    IFSFtpConnection live = TFSRemoteConnection::GetConnection(liveTls);

    // One address with the settings expected from it; an empty password means that neither the
    // address nor an account supplied one.
    struct Case
    {
        const char *name;
        quint16 port;
        int type;
        bool tls;
        const char *password;
    };
    const Case cases[] = {
        {"sftp://bob@files.example.org/tmp/a.php", 22, TFSFtpSettings::ctSftpPassword, false, ""},
        {"sftp://bob:pw@files.example.org/tmp/a.php", 22, TFSFtpSettings::ctSftpPassword, false,
         "pw"},
        {"SFTP://bob@files.example.org:2222/a.php", 2222, TFSFtpSettings::ctSftpPassword, false,
         ""},
        {"ftp://bob@files.example.org/a.php", 21, TFSFtpSettings::ctFtp, false, ""},
        {"ftp://web@tls.example.org/a.php", 21, TFSFtpSettings::ctFtp, true, "secret"},
        {"ftp://web@tls.example.org:21/a.php", 21, TFSFtpSettings::ctFtp, true, "secret"},
        {"ftp://ann@live-tls.example.org:990/a.php", 990, TFSFtpSettings::ctFtp, true, "pw"},
        // The scheme wins over a plain FTP account, and drops its TLS.
        {"sftp://web@tls.example.org:21/a.php", 21, TFSFtpSettings::ctSftpPassword, false,
         "secret"},
        // A key account found through "sftp://" stays a key account.
        {"sftp://web@ftp.example.org/a.php", 22, TFSFtpSettings::ctSftpKey, false,
         "pä$$ wörd"},
    };
    for (const Case &c : cases) {
        // The checks are shared by all cases, so a failure needs the address to show which one
        // broke.
        SCOPED_TRACE(c.name);
        TFSFtpSettings s;
        QString path;
        ASSERT_TRUE(TFSDocumentFile::RemoteNameSettings(c.name, tmp.path(), s, path));
        EXPECT_EQ(s.Port, c.port);
        EXPECT_EQ(s.ConnectionType, c.type);
        EXPECT_EQ(s.Tls, c.tls);
        // The expected text is UTF-8 and includes umlauts, so it is decoded explicitly.
        EXPECT_EQ(s.Password, QString::fromUtf8(c.password));
    }
    TFSFtpSettings s;
    QString path;
    // Refused: an address with only a host, and one whose port 99999 exceeds the 16-bit maximum of
    // 65535.
    EXPECT_FALSE(TFSDocumentFile::RemoteNameSettings("sftp://host", tmp.path(), s, path));
    EXPECT_FALSE(TFSDocumentFile::RemoteNameSettings("sftp://h:99999/a", tmp.path(), s, path));
}

} // namespace
