#include "platform/addresstext.h"

#include <gtest/gtest.h>

TEST(AddressText, PasswordsLeaveAddressesAndNothingElseChanges)
{
    const struct
    {
        const char *text;
        const char *shown;
    } cases[] = {
        {"ftp://u:pw@127.0.0.1:2121/big.php", "ftp://u@127.0.0.1:2121/big.php"},
        {"sftp://web:p/a:ss@host/x.php", "sftp://web@host/x.php"},
        {"FTP://me:x@h/a@b.php", "FTP://me@h/a@b.php"},
        {"mysql://root:toor@localhost:3306/shop", "mysql://root@localhost:3306/shop"},
        {"Cannot open ftp://a:1@h/x and sftp://b:2@k/y.",
         "Cannot open ftp://a@h/x and sftp://b@k/y."},
        {"ftp://u@host:21/path/file.php", "ftp://u@host:21/path/file.php"},
        {"ftp://host:21/path", "ftp://host:21/path"},
        {"/home/u/a:b@c.php", "/home/u/a:b@c.php"},
        {"mail me:now@example.org", "mail me:now@example.org"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WithoutPasswords(QString::fromUtf8(c.text)).toStdString(), c.shown) << c.text;
}
