/*
 * Checks how debugger requests are numbered, written out, queued and matched to their answers, all
 * without a socket. A request draws its id from a shared counter unless it is given one, and
 * GetText turns it into the bytes to send. The queue moves it from pending to sent when it is
 * popped, and keeps it there until it is taken by id. Because the counter is shared by the whole
 * process, the tests compare ids with one drawn just before, not with fixed numbers.
 */
#include "debugger/xdebugrequest.h"
#include "debugger/xdebugrequestqueue.h"
#include "debugger/xdebugsourcerequest.h"
#include "debugger/xdebugsourcerequestevents.h"
#include "debugger/xdebugtypes.h"

#include <gtest/gtest.h>

#include <QThread>

#include <memory>
#include <set>
#include <thread>
#include <vector>

TEST(TransactionCounter, IdsIncreaseByOneAndStayUniqueAcrossThreads)
{
    const int first = NextTransactionId();
    EXPECT_GE(first, 1);
    EXPECT_EQ(NextTransactionId(), first + 1);

    // Sized before the threads start, so the references they hold stay valid. Each thread fills
    // its own vector, which leaves the counter as the only thing they contend for.
    std::vector<std::vector<int>> got(4);
    std::vector<std::thread> threads;
    for (auto &ids : got)
        threads.emplace_back([&ids] {
            for (int i = 0; i < 1000; ++i)
                ids.push_back(NextTransactionId());
        });
    for (auto &t : threads)
        t.join();
    // The set drops duplicates, so 4 threads with 1000 ids each give 4000 only if no id was handed
    // out twice.
    std::set<int> all;
    for (const auto &ids : got)
        all.insert(ids.begin(), ids.end());
    EXPECT_EQ(all.size(), 4000u);
}

TEST(Request, WireText)
{
    struct Case
    {
        const char *command;
        std::vector<std::pair<char, QString>> args;
        QByteArray data;
        QByteArray expected;
    };
    // Data is sent as base64 after " -- ", so "$a + 1" becomes JGEgKyAx; without data the dashes
    // are left out too. A single quote alone does not cause quoting. Inside a quoted value each
    // double quote and backslash gets a backslash, so the two backslashes in the "a" key go out as
    // four.
    const std::vector<Case> cases = {
        {"run", {}, {}, QByteArray("run -i 7", 8)},
        {"eval", {}, "$a + 1", QByteArray("eval -i 7 -- JGEgKyAx")},
        {"eval", {}, {}, QByteArray("eval -i 7")},
        {"feature_set", {{'n', "max_depth"}, {'v', "8"}}, {}, "feature_set -i 7 -n max_depth -v 8"},
        // Values holding a blank or a quote are quoted so the engine reads them whole.
        {"property_get", {{'n', "$b['x y']"}}, {}, "property_get -i 7 -n \"$b['x y']\""},
        {"property_get", {{'n', "$b['x']"}}, {}, "property_get -i 7 -n $b['x']"},
        {"property_get", {{'n', "$a[\"k\"]"}}, {}, "property_get -i 7 -n \"$a[\\\"k\\\"]\""},
        {"property_get",
         {{'n', "$a[\"a\\\\ b\"]"}},
         {},
         "property_get -i 7 -n \"$a[\\\"a\\\\\\\\ b\\\"]\""},
        {"breakpoint_set", {{'x', "Fatal error"}}, {}, "breakpoint_set -i 7 -x \"Fatal error\""},
        {"property_get", {{'n', ""}}, {}, "property_get -i 7 -n \"\""},
        {"source", {{'f', "file:///tmp/%C3%A9.php"}}, {}, "source -i 7 -f file:///tmp/%C3%A9.php"},
    };
    for (const Case &c : cases) {
        TXdebugRequest r(QString::fromLatin1(c.command), 7);
        for (const auto &[letter, value] : c.args)
            r.AddArg(letter, value);
        r.Data = c.data;
        QByteArray expected = c.expected;
        // The zero byte ends a command on the wire and is part of GetText's result; it is added
        // here because the table's literals stop before it.
        expected.append('\0');
        EXPECT_EQ(r.GetText(), expected) << c.expected.constData();
    }
}

TEST(Request, GivenIdDoesNotAdvanceTheCounter)
{
    const int before = NextTransactionId();
    TXdebugRequest r(QStringLiteral("run"), 25);
    EXPECT_EQ(r.TransactionId, 25);
    EXPECT_EQ(NextTransactionId(), before + 1);
    TXdebugRequest own(QStringLiteral("run"));
    EXPECT_EQ(own.TransactionId, before + 2);
}

TEST(FileUri, ConversionsBothWays)
{
    struct Case
    {
        QString path;
        QString uri;
    };
    const std::vector<Case> cases = {
        {"/var/www/x.php", "file:///var/www/x.php"},
        {"/var/www/a b.php", "file:///var/www/a%20b.php"},
        {"/srv/caf\u00e9/i+d#1%.php", "file:///srv/caf%C3%A9/i%2Bd%231%25.php"},
        {"/home/u/my_site/a-b~c.php", "file:///home/u/my_site/a-b~c.php"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PathToFileUri(c.path), c.uri);
        EXPECT_EQ(PathToSourceUri(c.path), c.uri);
        EXPECT_EQ(FileUriToPath(c.uri), c.path);
    }
    // Code given to eval() has an address of the engine's own, asked for as it is.
    EXPECT_EQ(PathToSourceUri(QStringLiteral("dbgp://1")), QStringLiteral("dbgp://1"));
    EXPECT_EQ(FileUriToPath(QStringLiteral("dbgp://1")), QStringLiteral("dbgp://1"));
    // Forms the engine or a user may send.
    const std::vector<Case> incoming = {
        {"/var/www/x.php", "file://localhost/var/www/x.php"},
        {"/var/www/x.php", "file:/var/www/x.php"},
        {"/var/www/x.php", "file:////var/www/x.php"},
        {"/var/www/ab.php", "file:///var/www/a%\nb.php"},
        {"/var/www/100%.php", "file:///var/www/100%.php"},
        {"relative/x.php", "relative/x.php"},
        {"dbgp://1", "dbgp://1"},
    };
    // Tested in this direction only, since several spellings lead to one path. A percent sign
    // before a line break is dropped with it, while one not followed by two hex digits, as in
    // 100%.php, is kept.
    for (const Case &c : incoming)
        EXPECT_EQ(FileUriToPath(c.uri), c.path) << c.uri.toStdString();
}

TEST(RequestQueue, PendingSentAndRefresh)
{
    TXdebugRequestQueue q;
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(q.Add(std::make_unique<TXdebugRequest>(QString::number(i)), i % 2 == 1));
    // Sending the first refresh request takes it out of the refresh set.
    TXdebugRequest *first = q.PopPending();
    // The queue still owns a popped request, so this raw pointer holds until the request is taken
    // or the queue cleared.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Command, "0");
    TXdebugRequest *second = q.PopPending();
    EXPECT_EQ(second->Command, "1");
    q.DropRefresh();
    // "3" carried the flag and is gone; "2" and "4" keep their order.
    EXPECT_EQ(q.PopPending()->Command, "2");
    EXPECT_EQ(q.PopPending()->Command, "4");
    EXPECT_EQ(q.PopPending(), nullptr);

    EXPECT_EQ(q.TakeSent(-5), nullptr);
    // Sent are "0", "1", "2" and "4"; the dropped "3" never counts, and the failed lookup removed
    // nothing.
    EXPECT_EQ(q.SentCount(), 4);
    std::unique_ptr<TXdebugRequest> taken = q.TakeSent(ids[1]);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Command, "1");
    EXPECT_EQ(q.SentCount(), 3);
    q.Clear();
    EXPECT_EQ(q.SentCount(), 0);
    EXPECT_EQ(q.PendingCount(), 0);
}

TEST(SourceRequest, UsesTheFileUri)
{
    TXdebugSourceRequest r(QStringLiteral("/var/www/a b.php"));
    EXPECT_EQ(r.Command, "source");
    // The length of 30 takes in the closing zero byte. Only the end is compared because the id
    // before it varies.
    EXPECT_TRUE(r.GetText().endsWith(QByteArray(" -f file:///var/www/a%20b.php\0", 30)));
}

TEST(SourceRequestEvents, FireExtractAndCancel)
{
    TXdebugSourceRequestEvents events;
    QStringList got;
    events.Add(3, [&](const QString &s, bool ok) { got << s + (ok ? "+" : "-"); });
    events.Add(4, [&](const QString &s, bool) { got << "four:" + s; });
    events.Add(3, [&](const QString &s, bool) { got << "again:" + s; });
    // Handlers under one id run in reverse order of adding, and the one for id 4 is left alone.
    events.Fire(3, "text", true);
    EXPECT_EQ(got, QStringList({"again:text", "text+"}));
    EXPECT_TRUE(events.Cancel(4));
    events.Fire(4, "late", false);
    EXPECT_EQ(got.size(), 2);
    EXPECT_FALSE(events.Cancel(4));
}
