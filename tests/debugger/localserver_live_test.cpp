// The interpreter's built-in web server, started only where nothing answers.
#include "debugger/localserver.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {
QByteArray get(int port, const char *path)
{
    QNetworkAccessManager net;
    QNetworkReply *reply = net.get(QNetworkRequest(
        QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path)))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Only a server that never answers reaches this bound.
    QTimer::singleShot(testsupport::scaled(30000), &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    delete reply;
    return body;
}

using testsupport::writeFile;
} // namespace

TEST(LocalServer, StartsOnlyWhereNothingAnswers)
{
    QTemporaryDir site;
    QTemporaryDir other;
    writeFile(site.filePath("a.php"), "<?php echo 'site ', $_SERVER['SERVER_PORT'];");
    writeFile(other.filePath("a.php"), "<?php echo 'other';");
    TPhpStartSettings php;

    // Someone else's server answers: it is used, never replaced.
    const int theirs = TLocalServer::FreePort();
    QProcess foreign;
    foreign.start("php", {"-S", QStringLiteral("127.0.0.1:%1").arg(theirs), "-t", other.path()});
    ASSERT_TRUE(testsupport::waitFor([&] { return TLocalServer::Answers(theirs, 100); }));
    {
        auto owner = std::make_unique<TLocalServer>();
        TLocalServer &servers = *owner;
        EXPECT_EQ(servers.Serve(php, site.path(), theirs), theirs);
        EXPECT_EQ(servers.ServerCount(), 0);
        EXPECT_EQ(get(theirs, "/a.php"), "other");

        // A free port of 1024 or higher is taken as configured.
        const int free = TLocalServer::FreePort();
        EXPECT_EQ(servers.Serve(php, site.path(), free), free);
        EXPECT_EQ(get(free, "/a.php"), "site " + QByteArray::number(free));
        // One child a root.
        EXPECT_EQ(servers.Serve(php, site.path(), free), free);
        EXPECT_EQ(servers.ServerCount(), 1);

        // Port 80 needs privileges: a free port serves instead.
        QTemporaryDir third;
        writeFile(third.filePath("a.php"), "<?php echo 'third';");
        const int instead = servers.Serve(php, third.path(), 80);
        EXPECT_GE(instead, 1024);
        EXPECT_EQ(get(instead, "/a.php"), "third");
        EXPECT_EQ(servers.ServerCount(), 2);

        // A missing interpreter is said.
        php.Interpreter = "/nonexistent/php";
        QString why;
        QTemporaryDir fourth;
        EXPECT_EQ(servers.Serve(php, fourth.path(), TLocalServer::FreePort(), &why), -1);
        EXPECT_FALSE(why.isEmpty());

        // Ended with their owner.
        owner.reset();
        EXPECT_FALSE(TLocalServer::Answers(free));
        EXPECT_FALSE(TLocalServer::Answers(instead));
    }
    EXPECT_TRUE(TLocalServer::Answers(theirs));
    foreign.kill();
    foreign.waitForFinished();
}
