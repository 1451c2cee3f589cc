/*
 * Tests the update check at three levels: comparing two version strings, reading a version out of
 * a page, and a whole check over HTTP. The first two call static functions on literal text. The
 * third serves files from a temporary folder through PhpServer and drives one TUpdateCheck through
 * Start and its Finished signal. An answer has to arrive before the next Start, because Start
 * returns false while a check is running.
 */
#include "app/updatecheck.h"

#include "apptesthelpers.h"
#include "phpserver.h"
#include "testsupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

// Versions compare part by part as numbers, not as text.
TEST(UpdateCheck, ComparesVersionsNumerically)
{
    struct Case
    {
        const char *a;
        const char *b;
        int sign;
    };
    const Case cases[] = {
        {"8.1.2", "8.1.2", 0}, {"8.1.3", "8.1.2", 1}, {"8.1.2", "8.2", -1},    {"8.10", "8.9", 1},
        {"8.1", "8.1.0", 0},   {"9", "8.99.99", 1},   {"8.1.2.1", "8.1.2", 1}, {"10.0", "9.9", 1},
    };
    for (const Case &c : cases) {
        const int got = TUpdateCheck::CompareVersions(c.a, c.b);
        // Reduces the result to -1, 0 or 1, so CompareVersions is free to return an int of any
        // size. A result of -6 for "8.1.2" against "8.2" would count as -1.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " vs " << c.b;
    }
}

// The first non-empty line names the version; a page that names none is a
// failed check, never "current".
TEST(UpdateCheck, ReadsTheVersionPage)
{
    struct Case
    {
        const char *page;
        const char *version;
    };
    const Case cases[] = {
        {"8.2.0\n", "8.2.0"},           {"\r\n  8.1.2  \r\nreleased today\n", "8.1.2"},
        {"<html>Not found</html>", ""}, {"", ""},
        {"8.2.0-beta\n", ""},           {"v8\n", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TUpdateCheck::VersionOfPage(c.page), QString::fromLatin1(c.version)) << c.page;

    // Text order would put "8.1.10" before "8.1.2", as '1' sorts before '2'. As numbers 10 is
    // above 2, so the answer is Newer.
    EXPECT_EQ(TUpdateCheck::Evaluate("8.1.2", "8.1.10").kind, TUpdateCheckResult::Newer);
    EXPECT_EQ(TUpdateCheck::Evaluate("8.1.2", "8.1.2").kind, TUpdateCheckResult::Current);
    EXPECT_EQ(TUpdateCheck::Evaluate("8.1.2", "8.0.9").kind, TUpdateCheckResult::Current);
    EXPECT_EQ(TUpdateCheck::Evaluate("8.1.2", "garbage").kind, TUpdateCheckResult::Failed);
}

// Against a real web server: a newer, the same and a missing page, and a port
// nothing listens on; the manual mark travels with the answer.
TEST(UpdateCheck, AsksTheVersionPage)
{
    QTemporaryDir root;
    apptest::writeFile(root.filePath("newer.txt"), "8.3.0\n");
    // The page holds the running version while the table below expects "8.1.2" as text, so that
    // row has to change together with the program's version.
    apptest::writeFile(root.filePath("same.txt"), TUpdateCheck::RunningVersion().toUtf8());
    // 204,800 digits without a line break: a page this long must end as Failed although it holds
    // nothing but digits.
    apptest::writeFile(root.filePath("huge.txt"), QByteArray(200 * 1024, '8'));
    PhpServer server(root.path());
    ASSERT_TRUE(server.Started());

    struct Case
    {
        QString url;
        bool manual;
        TUpdateCheckResult::Kind kind;
        const char *available;
    };
    const Case cases[] = {
        {server.Url("newer.txt"), true, TUpdateCheckResult::Newer, "8.3.0"},
        {server.Url("same.txt"), false, TUpdateCheckResult::Current, "8.1.2"},
        {server.Url("missing.txt"), true, TUpdateCheckResult::Failed, ""},
        {server.Url("huge.txt"), true, TUpdateCheckResult::Failed, ""},
        {QStringLiteral("http://127.0.0.1:%1/version.txt").arg(PhpServer::FreePort()), false,
         TUpdateCheckResult::Failed, ""},
        {QStringLiteral("gopher://127.0.0.1/version.txt"), true, TUpdateCheckResult::Failed, ""},
    };
    TUpdateCheck check;
    for (const Case &c : cases) {
        // Declared inside the loop so that each case starts without an answer. The slot writes to
        // it by reference and is therefore disconnected before the iteration ends.
        std::optional<std::pair<TUpdateCheckResult, bool>> got;
        QObject::connect(&check, &TUpdateCheck::Finished, &check,
                         [&got](const TUpdateCheckResult &r, bool manual) {
                             got = std::pair{r, manual};
                         });
        ASSERT_TRUE(check.Start(QUrl(c.url), c.manual)) << c.url.toStdString();
        // This holds for the gopher address too: Start accepts it, and the refusal comes later
        // through Finished.
        EXPECT_FALSE(check.Start(QUrl(c.url), c.manual)) << "one check at a time";
        ASSERT_TRUE(testsupport::waitFor([&got] { return got.has_value(); }))
            << c.url.toStdString();
        QObject::disconnect(&check, &TUpdateCheck::Finished, &check, nullptr);
        EXPECT_EQ(got->first.kind, c.kind) << c.url.toStdString();
        EXPECT_EQ(got->first.available, QString::fromLatin1(c.available)) << c.url.toStdString();
        EXPECT_EQ(got->second, c.manual) << c.url.toStdString();
        if (c.kind == TUpdateCheckResult::Failed) {
            EXPECT_FALSE(got->first.error.isEmpty()) << c.url.toStdString();
        }
    }
}
