/*
 * Exercises the database connection code against real software: SQLite files on disk, a MariaDB
 * server started for the test, and the PHP command line. The first half checks which driver is
 * picked from server and port, then that a connection opens or is refused, including after its
 * password was saved and loaded again. The second half generates PHP connection code from awkward
 * values, runs it through dbLiveRunPhp and compares the arguments PHP received with the values put
 * in. A last test pins the generated text exactly.
 */
#include "authoring/databaseconnectioncode.h"
#include "panels/databaseconnections.h"
#include "panels/databaseconnectiontest.h"

#include "mariadbpeer.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// What the driver test must survive: quotes of both kinds, ";", a backslash,
// "$" and text outside ASCII.
const QString kDbLivePassword = QStringLiteral("it's \"q\"; \\ $x ü€");

// A server that looks like a file path wins over the port: "~/app.sqlite" with 5432 is still
// QSQLITE. Otherwise 5432 selects QPSQL, even with blanks around it, and the cases with 3306 or an
// empty port give QMYSQL.
TEST(DatabaseConnectionDriver, FollowsTheServerAndPort)
{
    QTemporaryDir dir;
    testsupport::writeFile(dir.filePath("app.db"), "");
    const struct
    {
        QString server;
        QString port;
        const char *driver;
    } cases[] = {
        {"localhost", "", "QMYSQL"},
        {"db.example", "3306", "QMYSQL"},
        {"db.example", "5432", "QPSQL"},
        {"db.example", " 5432 ", "QPSQL"},
        {"/var/lib/app.sqlite", "", "QSQLITE"},
        {"~/app.sqlite", "5432", "QSQLITE"},
        {dir.filePath("app.db"), "", "QSQLITE"},
    };
    for (const auto &c : cases) {
        TDatabaseConnection connection;
        connection.Server = c.server;
        connection.Port = c.port;
        EXPECT_EQ(TDatabaseConnectionTest::DriverFor(connection), c.driver)
            << c.server.toStdString() << " " << c.port.toStdString();
    }
}

TEST(DatabaseConnectionSqlite, OpensAFileAndCreatesNone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("shop.sqlite");
    {
        // The inner block destroys db before removeDatabase runs; Qt warns that a connection is
        // still in use if a QSqlDatabase copy outlives that call.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "DatabaseConnectionSqlite");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        // SQLite writes the file only once there is something to store, so creating a table leaves
        // a real database on disk.
        QSqlQuery(db).exec("CREATE TABLE t (a INTEGER)");
        db.close();
    }
    QSqlDatabase::removeDatabase("DatabaseConnectionSqlite");
    // SQLite opens files lazily and notices foreign content only when it first reads, so refusing
    // this file takes more than a successful open().
    testsupport::writeFile(dir.filePath("notes.txt"), "plain text, not a database\n");

    TDatabaseConnection c{"shop", path, "", "", "", ""};
    EXPECT_TRUE(TDatabaseConnectionTest::Run(c).Ok);
    c.Server = dir.filePath("notes.txt");
    auto result = TDatabaseConnectionTest::Run(c);
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(result.Message.isEmpty());
    // By default SQLite creates a file that is not there, hence the check afterwards that the path
    // still does not exist.
    c.Server = dir.filePath("missing.sqlite");
    result = TDatabaseConnectionTest::Run(c);
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(QFile::exists(c.Server));
}

TEST(DatabaseConnectionMariaDb, StoredPasswordStillOpensAfterARestart)
{
    MariaDbPeer server;
    ASSERT_TRUE(server.Started()) << server.Error().toStdString();
    QString error;
    ASSERT_TRUE(server.AddUser("shop", "velmora", kDbLivePassword, &error)) << error.toStdString();

    // The directory outlives both lists. The first list is gone before the second loads, so the
    // password compared below can only have come from disk.
    QTemporaryDir settings;
    const TPasswordCipher cipher(QStringLiteral("a key of the user's own"));
    {
        TDatabaseConnections list(settings.path(), cipher);
        ASSERT_TRUE(list.load());
        ASSERT_TRUE(list.append({"shop", "127.0.0.1", "velmora", kDbLivePassword, "shop",
                                 QString::number(server.Port())}));
    }
    // The password is not in the file as it is typed.
    EXPECT_FALSE(
        testsupport::readFile(settings.filePath("database.xml")).contains(QByteArray("\"q\"; ")));
    TDatabaseConnections restarted(settings.path(), cipher);
    ASSERT_TRUE(restarted.load());
    ASSERT_EQ(restarted.count(), 1);
    EXPECT_EQ(restarted.at(0).Password, kDbLivePassword);
    const auto ok = TDatabaseConnectionTest::Run(restarted.at(0));
    EXPECT_TRUE(ok.Ok) << ok.Message.toStdString();
    EXPECT_EQ(ok.Driver, "QMYSQL");

    // A refusal carries the driver's words and never the password tried.
    TDatabaseConnection wrong = restarted.at(0);
    wrong.Password = "velmora-wrong-pw";
    // The server's "Access denied" text quotes the user name. Making it equal to the password puts
    // the password into the raw driver message, so the check below fails unless Run removes it.
    wrong.UserName = "velmora-wrong-pw";
    const auto refused = TDatabaseConnectionTest::Run(wrong);
    EXPECT_FALSE(refused.Ok);
    EXPECT_TRUE(refused.Message.contains("Access denied")) << refused.Message.toStdString();
    EXPECT_FALSE(refused.Message.contains("velmora-wrong-pw")) << refused.Message.toStdString();
    wrong = restarted.at(0);
    // Everything else is valid again here, so the refusal comes from the port not being a number.
    wrong.Port = "33x";
    EXPECT_FALSE(TDatabaseConnectionTest::Run(wrong).Ok);
}

// PHP itself reads the generated strings back: the calls are caught by stand-ins
// declared in the code's own namespace, which print what they were given.
QJsonValue dbLiveRunPhp(const QString &code)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("connect.php");
    // PHP looks up an unqualified function in the current namespace first, so these definitions
    // catch the calls without any database extension. out() exits at the first connect call, so
    // nothing after it runs. The pg_connect version splits key='value' pairs and undoes
    // backslashes: host='a\'b' gives a'b. If the matches joined together do not equal the whole
    // string, it returns "unparsed" and the comparison fails.
    const QString stubs = QStringLiteral(
        "<?php\nnamespace DbLive;\n"
        "const DBX_PERSISTENT = 'persistent';\n"
        "const DBX_OCI8 = 'oci8';\n"
        "function out(...$a) { echo json_encode($a, JSON_UNESCAPED_UNICODE); exit(0); }\n"
        "function mysql_connect(...$a) { out(...$a); }\n"
        "function dbx_connect(...$a) { out(...$a); }\n"
        "function pg_connect($s) {\n"
        "    preg_match_all(\"/(\\\\w+)='((?:[^'\\\\\\\\]|\\\\\\\\.)*)'\\\\s*/\", $s, $m, "
        "PREG_SET_ORDER);\n"
        "    $r = [];\n"
        "    foreach ($m as $p) $r[$p[1]] = stripslashes($p[2]);\n"
        "    if (implode('', array_column($m, 0)) !== $s) $r = ['unparsed' => $s];\n"
        "    out($r);\n"
        "}\n");
    testsupport::writeFile(file, (stubs + code).toUtf8());
    // Linting covers the whole file, including the lines after the connect call that execution
    // never reaches.
    const auto lint = testsupport::run("php", {"-l", file});
    EXPECT_EQ(lint.exitCode, 0) << lint.out.constData();
    // With -n PHP ignores php.ini, so local settings cannot alter the output.
    const auto r = testsupport::run("php", {"-n", file});
    EXPECT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    const QJsonArray args = QJsonDocument::fromJson(r.out).array();
    EXPECT_FALSE(args.isEmpty()) << r.out.constData();
    // Three arguments come back as an array of three; the single object from pg_connect, printed
    // as [{...}], is unwrapped to the object itself.
    return args.size() == 1 ? args.first() : QJsonValue(args);
}

TEST(DatabaseConnectionCodeLive, PhpReadsEveryValueAsStored)
{
    // Each value would break naive quoting: "$st" would be expanded as a variable, the trailing
    // backslash would swallow the closing quote, and the blanks, "=" and "'" would split a
    // PostgreSQL connection string.
    const TDatabaseConnectionCode::TValues v{"h\"o$st", "us'er\\", kDbLivePassword, "da ta=b'ase",
                                             "54 32"};
    const QString eol = "\n";
    const auto wrap = [&eol](const TDatabaseConnectionCode::TText &t) {
        return t.Open + "$q = 1;" + t.Close + eol;
    };
    EXPECT_EQ(dbLiveRunPhp(wrap(TDatabaseConnectionCode::MySql(v, eol))),
              QJsonValue(QJsonArray{v.Host, v.UserName, v.Password}));
    // "oci8" in the result shows that DBX_OCI8 was written as a bare constant; quoted, it would
    // have come back as its own name.
    EXPECT_EQ(
        dbLiveRunPhp(wrap(TDatabaseConnectionCode::Dbx(v, "DBX_OCI8", eol))),
        QJsonValue(QJsonArray{"oci8", v.Host, v.Database, v.UserName, v.Password, "persistent"}));
    EXPECT_EQ(dbLiveRunPhp(wrap(TDatabaseConnectionCode::PostgreSql(v, eol))),
              QJsonValue(QJsonObject{{"host", v.Host},
                                     {"port", v.Port},
                                     {"dbname", v.Database},
                                     {"user", v.UserName},
                                     {"password", v.Password}}));
}

TEST(DatabaseConnectionCodeLive, LinesAroundTheSelection)
{
    const TDatabaseConnectionCode::TValues v{"localhost", "root", "pw", "shop", "3306"};
    // Passing "\r\n" here and "\n" below shows that line breaks follow the argument. The port does
    // not appear in the MySQL code, though it does in the PostgreSQL string.
    const auto t = TDatabaseConnectionCode::MySql(v, "\r\n");
    EXPECT_EQ(t.Open, "/* Connecting, selecting database */\r\n"
                      "$db_link = mysql_connect(\"localhost\", \"root\", \"pw\");\r\n"
                      "if (!$db_link) {\r\n"
                      "   die(\"Could not connect: \" . mysql_error());\r\n"
                      "}\r\n"
                      "mysql_select_db(\"shop\") or die(\"Could not select database\");\r\n"
                      "\r\n"
                      "/* Performing SQL query */\r\n");
    // Close starts with two breaks, one to end the selection's last line and one for a blank line,
    // and ends without any.
    EXPECT_EQ(t.Close, "\r\n\r\n/* Closing connection */\r\nmysql_close($db_link);");
    const auto pg = TDatabaseConnectionCode::PostgreSql(v, "\n");
    EXPECT_EQ(pg.Open, "/* Connecting, selecting database */\n"
                       "$db_link = pg_connect(\"host='localhost' port='3306' dbname='shop' "
                       "user='root' password='pw'\")\n"
                       "   or die(\"Could not connect\");\n"
                       "\n"
                       "/* Performing SQL query */\n");
    EXPECT_EQ(pg.Close, "\n\n/* Closing connection */\npg_close($db_link);");
}

} // namespace
