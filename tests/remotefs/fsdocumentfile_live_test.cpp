#include "fstesthelpers.h"
#include "remotepeers.h"

#include "base/passwordcipher.h"
#include "remotefs/fsdocumentfile.h"
#include "remotefs/fsftpaccounts.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A document's remote file loads and saves through a real FTP server and
// names itself the way documents identify remote files.
TEST(FsDocumentFile, LoadsAndSavesOverFtp)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath("www");
    {
        QFile f(root.filePath("www/index.php"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?php\r\necho 1;\r\n");
    }
    peers::FtpServer server;
    ASSERT_TRUE(server.start(root.path(), "velm", "s3cret-pw")) << server.log().toStdString();
    const QString url =
        QString("ftp://velm:s3cret-pw@127.0.0.1:%1/www/index.php").arg(server.port());
    TDocumentFilePtr file = TFSDocumentFile::ForRemoteName(url);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->IsLocal());
    EXPECT_EQ(file->Path(), "/www/index.php");
    EXPECT_EQ(file->Name(), "index.php");
    EXPECT_EQ(file->ParentPath(), "/www/");
    EXPECT_EQ(file->UserName(), "velm");
    EXPECT_EQ(file->Host(), "127.0.0.1");
    EXPECT_EQ(file->Port(), server.port());

    QObject context;
    TDocumentFileResult loaded;
    bool ended = false;
    file->Load(&context, [&](const TDocumentFileResult &r) {
        loaded = r;
        ended = true;
    });
    ASSERT_TRUE(testsupport::waitFor([&ended] { return ended; }, 30000));
    EXPECT_TRUE(loaded.done) << loaded.error.toStdString();
    EXPECT_EQ(loaded.data, "<?php\r\necho 1;\r\n");

    ended = false;
    TDocumentFileResult saved;
    file->Save("<?php\r\necho 2;\r\n", &context, [&](const TDocumentFileResult &r) {
        saved = r;
        ended = true;
    });
    ASSERT_TRUE(testsupport::waitFor([&ended] { return ended; }, 30000));
    EXPECT_TRUE(saved.done) << saved.error.toStdString();
    EXPECT_EQ(testsupport::readFile(root.filePath("www/index.php")), "<?php\r\necho 2;\r\n");

    EXPECT_EQ(TFSDocumentFile::ForRemoteName("/not/an/address"), nullptr);
}

// An address without a password takes the account's from the accounts file of
// the settings folder; the file is renamed on the server and follows.
TEST(FsDocumentFile, PasswordFromTheAccountsFileAndRenameOverFtp)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath("www");
    ASSERT_TRUE(fstest::writeFile(root.filePath("www/a.php"), "<?php\n"));
    peers::FtpServer server;
    ASSERT_TRUE(server.start(root.path(), "velm", "s3cret-pw")) << server.log().toStdString();

    InstallPasswordCallbacks(nullptr);
    QTemporaryDir settings;
    IXMLFtpType accounts = NewFtpAccounts();
    TXMLItemType &item = accounts->Add();
    item.SetName("Local");
    item.SetUsername("velm");
    item.SetHost("127.0.0.1");
    item.SetPassword2("s3cret-pw");
    item.SetPort(server.port());
    item.SetPassive(true);
    item.SetRemoteDir("/");
    accounts->Save(FtpAccountsFileName(settings.path()));

    const QString url = QString("ftp://velm@127.0.0.1:%1/www/a.php").arg(server.port());
    TDocumentFilePtr file = TFSDocumentFile::ForRemoteNameIn(url, settings.path());
    ASSERT_NE(file, nullptr);
    QObject context;
    TDocumentFileResult result;
    bool ended = false;
    const auto done = [&](const TDocumentFileResult &r) {
        result = r;
        ended = true;
    };
    file->Load(&context, done);
    ASSERT_TRUE(testsupport::waitFor([&ended] { return ended; }, 30000));
    EXPECT_TRUE(result.done) << result.error.toStdString();
    EXPECT_EQ(result.data, "<?php\n");

    ended = false;
    file->Rename("b.php", &context, done);
    ASSERT_TRUE(testsupport::waitFor([&ended] { return ended; }, 30000));
    EXPECT_TRUE(result.done) << result.error.toStdString();
    EXPECT_EQ(file->Path(), "/www/b.php");
    EXPECT_TRUE(QFile::exists(root.filePath("www/b.php")));
    EXPECT_FALSE(QFile::exists(root.filePath("www/a.php")));

    // A document of another account knows no password and fails to load.
    TDocumentFilePtr stranger = TFSDocumentFile::ForRemoteNameIn(
        QString("ftp://other@127.0.0.1:%1/www/b.php").arg(server.port()), settings.path());
    ASSERT_NE(stranger, nullptr);
    ended = false;
    stranger->Load(&context, done);
    ASSERT_TRUE(testsupport::waitFor([&ended] { return ended; }, 30000));
    EXPECT_FALSE(result.done);
}
