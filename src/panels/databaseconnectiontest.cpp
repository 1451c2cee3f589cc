/*
 * Tries one connection and reports the driver it chose and, on failure, a message. Run picks the
 * driver from the values, then makes sure that the SQL module loads, that the driver is there and
 * that the port is usable, and stops at the first obstacle with its own message. Only then does it
 * fill a request and hand it to the module. The failure text that comes back is masked before it
 * goes into the result.
 */
#include "panels/databaseconnectiontest.h"

#include "panels/sqlapi.h"
#include "platform/programmodule.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The prefixes count even when no such file exists, so a mistyped path is still tried as a file. A
// bare name counts only when a file of that name is found, relative to the working directory;
// otherwise it is taken as a host.
bool namesLocalFile(const QString &server)
{
    if (server.startsWith(QLatin1Char('/')) || server.startsWith(QLatin1String("~/")) ||
        server.startsWith(QLatin1String("./")))
        return true;
    const QFileInfo info(server);
    return !server.isEmpty() && info.isFile();
}

QString expandHome(const QString &path)
{
    // mid(1) drops only the tilde and keeps the slash, so "~/a.db" becomes the home folder
    // followed by "/a.db".
    return path.startsWith(QLatin1String("~/")) ? QDir::homePath() + path.mid(1) : path;
}

// Qt Sql, loaded with the first check.
const ISqlApi *sqlApi(QString *error)
{
    // Being static, the object is made at the first call and shared by the later ones.
    static const ProgramModule::TLoaded<ISqlApi> loaded("sql", VELMORA_SQL_MODULE_ENTRY);
    return loaded.Get(error);
}
} // namespace

QString TDatabaseConnectionTest::DriverFor(const TDatabaseConnection &connection)
{
    if (namesLocalFile(connection.Server.trimmed()))
        return QStringLiteral("QSQLITE");
    if (connection.Port.trimmed() == QLatin1String("5432"))
        return QStringLiteral("QPSQL");
    return QStringLiteral("QMYSQL");
}

QString TDatabaseConnectionTest::Masked(const QString &text, const QString &password)
{
    // Replacing an empty string would put the mask between all the characters of the text.
    if (password.isEmpty())
        return text;
    QString masked = text;
    return masked.replace(password, QStringLiteral("********"));
}

TDatabaseConnectionTest::TResult TDatabaseConnectionTest::Run(const TDatabaseConnection &c,
                                                              int timeoutSeconds)
{
    TResult result;
    result.Driver = DriverFor(c);
    QString missing;
    const ISqlApi *sql = sqlApi(&missing);
    if (!sql) {
        result.Message = QStringLiteral("The database drivers cannot be used: %1.").arg(missing);
        return result;
    }
    if (!sql->DriverAvailable(result.Driver)) {
        result.Message =
            QStringLiteral("The database driver %1 is not installed.").arg(result.Driver);
        return result;
    }
    const QString port = c.Port.trimmed();
    bool portOk = true;
    // An empty field becomes -1, meaning that no port was given. toInt is not called then, so
    // portOk has to start as true.
    const int portNumber = port.isEmpty() ? -1 : port.toInt(&portOk);
    if (!portOk || portNumber == 0 || portNumber > 65535) {
        result.Message =
            QStringLiteral("The port \"%1\" is not a number from 1 to 65535.").arg(c.Port);
        return result;
    }
    TSqlTryRequest request;
    request.Driver = result.Driver;
    if (result.Driver == QLatin1String("QSQLITE")) {
        request.DatabaseName = expandHome(c.Server.trimmed());
        request.ConnectOptions = QStringLiteral("QSQLITE_OPEN_READONLY");
        // SQLite opens lazily: only a query shows whether the file is a database.
        request.Probe = QStringLiteral("SELECT count(*) FROM sqlite_master");
    } else {
        request.HostName = c.Server.trimmed();
        request.UserName = c.UserName;
        request.Password = c.Password;
        request.DatabaseName = c.Database;
        request.Port = portNumber;
        // At least one second, because PostgreSQL's client takes a connect_timeout of 0 as waiting
        // without limit.
        const int seconds = qMax(1, timeoutSeconds);
        request.ConnectOptions = result.Driver == QLatin1String("QPSQL")
                                     ? QStringLiteral("connect_timeout=%1").arg(seconds)
                                     : QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(seconds);
    }
    QString error;
    result.Ok = sql->Try(request, error);
    if (!result.Ok)
        result.Message = Masked(error, c.Password);
    return result;
}
