// The address a local web server gives a file.
#include "debugger/localhostaddress.h"

#include <gtest/gtest.h>

TEST(LocalhostAddress, UnderRootAtFolderBoundaries)
{
    struct Case
    {
        const char *file;
        const char *root;
        bool under;
    };
    // A match has to end at a folder boundary: "/www2/a.php" starts with the text "/www" but lies
    // in another folder. "/www/../etc/a.php" resolves to "/etc/a.php" and so is outside, and an
    // empty root holds no file.
    const Case cases[] = {
        {"/www/a.php", "/www", true},
        {"/www/a.php", "/www/", true},
        {"/www/site/a.php", "/www", true},
        {"/home/u/www/a.php", "/www", false}, // the root text inside the path
        {"/www2/a.php", "/www", false},
        {"/WWW/a.php", "/www", false}, // file names differ by case here
        {"/www/../etc/a.php", "/www", false},
        {"/www/a.php", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TLocalhostAddress::UnderRoot(c.file, c.root), c.under) << c.file << " " << c.root;
}

TEST(LocalhostAddress, BasePortAndPath)
{
    struct Case
    {
        const char *base;
        const char *port;
        const char *file;
        const char *address; // empty: no address
    };
    const Case cases[] = {
        {"http://localhost", "", "/www/site/index.php", "http://localhost/site/index.php"},
        {"http://localhost", "80", "/www/site/index.php", "http://localhost:80/site/index.php"},
        {"http://localhost", "8080", "/www/site/index.php", "http://localhost:8080/site/index.php"},
        {"http://localhost/", "8080", "/www/a.php", "http://localhost:8080/a.php"},
        {"http://127.0.0.1/dev", "", "/www/a.php", "http://127.0.0.1/dev/a.php"},
        {"http://localhost", "", "/www/my page.php", "http://localhost/my%20page.php"},
        {"http://localhost", "", "/home/u/www/a.php", ""},
        {"http://localhost", "x", "/www/a.php", ""},
        {"file:///etc", "", "/www/a.php", ""},
        {"", "", "/www/a.php", ""},
    };
    for (const Case &c : cases) {
        const QUrl url = TLocalhostAddress::Address(c.base, c.port, "/www", c.file);
        // Full encoding keeps the space as %20, which the default form would show decoded. An
        // empty QUrl turns into an empty string and so matches the rows without an address.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), c.address) << c.base << " " << c.port;
    }
}

TEST(LocalhostAddress, ThisMachine)
{
    for (const char *host : {"localhost", "LocalHost", "127.0.0.1", "127.1.2.3", "::1"})
        EXPECT_TRUE(TLocalhostAddress::IsThisMachine(host)) << host;
    for (const char *host : {"example.com", "10.0.0.1", "localhost.example.com"})
        EXPECT_FALSE(TLocalhostAddress::IsThisMachine(host)) << host;
}
