#include "base/ftpurl.h"
#include "base/listfiles.h"
#include "base/passwordcipher.h"
#include "base/safefile.h"

#include "testsupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

TEST(PasswordCipher, AddsTheKeyBytewise)
{
    const TPasswordCipher cipher("k1z");
    // 'a'+'k', 'b'+'1', 'c'+'z', then the key starts over: 'd'+'k'.
    QByteArray expected;
    for (int sum : {'a' + 'k', 'b' + '1', 'c' + 'z', 'd' + 'k'})
        expected.append(char(sum & 0xFF));
    EXPECT_EQ(cipher.encode("abcd"), expected);
    EXPECT_EQ(cipher.encodePassword("abcd"), HexEncode(expected));
    EXPECT_EQ(cipher.encodePassword("abcd"), "CC93DDCF");
    EXPECT_EQ(cipher.decode(expected), "abcd");
}

TEST(PasswordCipher, StoredFormsReadBack)
{
    const TPasswordCipher cipher;
    const QString passwords[] = {"",
                                 "a",
                                 "secret",
                                 "a much longer password than the key",
                                 "sp ce;\"<&>",
                                 "pässwörd €",
                                 QString(300, QChar('z'))};
    for (const QString &p : passwords) {
        const QString hex = cipher.encodePassword(p);
        EXPECT_EQ(hex.size(), p.toUtf8().size() * 2);
        EXPECT_EQ(cipher.decodePassword(hex), p);
        EXPECT_EQ(cipher.decodePassword(hex.toLower()), p);
        EXPECT_EQ(cipher.decodeRaw(cipher.encodeRaw(p)), p);
        if (!p.isEmpty()) {
            EXPECT_NE(hex, HexEncode(p.toUtf8()));
        }
    }
    EXPECT_TRUE(cipher.encodePassword("").isEmpty());
}

TEST(PasswordCipher, HexDecodeEdgeCases)
{
    struct Case
    {
        const char *text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"", ""},         {"41", "A"}, {"4a4B", "JK"}, {"414", "A"}, // odd final digit ignored
        {"4G41", "4G41"},                                            // not hex: the input unchanged
        {"+1", "+1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HexDecode(c.text), c.bytes) << c.text;
}

TEST(PasswordCipher, CallbacksAndPlainHexFallback)
{
    InstallPasswordCallbacks(nullptr);
    EXPECT_EQ(EncodeFtpPassword("abc"), "616263");
    EXPECT_EQ(DecodeFtpPassword("616263"), "abc");
    {
        const TPasswordCipher cipher("k1z");
        InstallPasswordCallbacks(&cipher);
        EXPECT_EQ(EncodeFtpPassword("abc"), cipher.encodePassword("abc"));
        EXPECT_EQ(DecodeFtpPassword(cipher.encodePassword("abc")), "abc");
        InstallPasswordCallbacks(nullptr);
    }
    EXPECT_FALSE(PasswordEncoder);
    EXPECT_EQ(DecodeFtpPassword("616263"), "abc");
}

TEST(PasswordCipher, KeyIsASetting)
{
    const TPasswordCipher standard;
    EXPECT_EQ(standard.key(), TPasswordCipher::defaultKey());
    const TPasswordCipher other("zz9zz9");
    EXPECT_NE(other.encodePassword("secret"), standard.encodePassword("secret"));
    EXPECT_EQ(TPasswordCipher("").key(), TPasswordCipher::defaultKey());
}

TEST(PasswordCipher, DatabaseFileIsPrivateAndHoldsNoClearPassword)
{
    QTemporaryDir dir;
    const TPasswordCipher cipher;
    const TListRows rows = {{"db1", "localhost", "root", "hunter2", "shop", "3306"},
                            {"db2", "h", "u", "pässwörd", "d", ""},
                            {"db3", "h", "u", "", "d", ""}};
    ASSERT_TRUE(SaveDatabaseConnections(rows, dir.path(), "database.xml", cipher));
    const QString path = dir.filePath("database.xml");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const QByteArray data = testsupport::readFile(path);
    EXPECT_FALSE(data.contains("hunter2"));
    EXPECT_FALSE(data.contains("p\xC3\xA4ss"));
    const auto lint = testsupport::run("xmllint", {"--noout", path});
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();
    TListRows read;
    ASSERT_EQ(LoadDatabaseConnections(read, dir.path(), "database.xml", cipher),
              TListLoadResult::Loaded);
    EXPECT_EQ(read, rows);
}

TEST(SafeFile, PrivateWriteReplacesAnOpenFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("accounts.xml");
    ASSERT_TRUE(TSafeFile::write(path, "old"));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    QFileDevice::ReadOther);
    ASSERT_TRUE(TSafeFile::write(path, "new", TSafeFile::Access::Private));
    EXPECT_EQ(testsupport::readFile(path), "new");
    EXPECT_FALSE(QFileInfo(path).permissions() & QFileDevice::ReadOther);
    QString error;
    EXPECT_FALSE(
        TSafeFile::write(dir.filePath("no/such/folder/x"), "x", TSafeFile::Access::Normal, &error));
    EXPECT_FALSE(error.isEmpty());
}
