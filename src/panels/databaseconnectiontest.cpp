#include "panels/databaseconnectiontest.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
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
    return path.startsWith(QLatin1String("~/")) ? QDir::homePath() + path.mid(1) : path;
}

QAtomicInt databaseTestSerial;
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
    if (!QSqlDatabase::isDriverAvailable(result.Driver)) {
        result.Message =
            QStringLiteral("The database driver %1 is not installed.").arg(result.Driver);
        return result;
    }
    const QString port = c.Port.trimmed();
    bool portOk = true;
    const int portNumber = port.isEmpty() ? -1 : port.toInt(&portOk);
    if (!portOk || portNumber == 0 || portNumber > 65535) {
        result.Message =
            QStringLiteral("The port \"%1\" is not a number from 1 to 65535.").arg(c.Port);
        return result;
    }
    const QString name =
        QStringLiteral("velmora-connection-test-%1").arg(databaseTestSerial.fetchAndAddOrdered(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(result.Driver, name);
        if (result.Driver == QLatin1String("QSQLITE")) {
            db.setDatabaseName(expandHome(c.Server.trimmed()));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        } else {
            db.setHostName(c.Server.trimmed());
            db.setUserName(c.UserName);
            db.setPassword(c.Password);
            db.setDatabaseName(c.Database);
            if (portNumber > 0)
                db.setPort(portNumber);
            const int seconds = qMax(1, timeoutSeconds);
            db.setConnectOptions(result.Driver == QLatin1String("QPSQL")
                                     ? QStringLiteral("connect_timeout=%1").arg(seconds)
                                     : QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(seconds));
        }
        result.Ok = db.open();
        // SQLite opens lazily: only a query shows whether the file is a database.
        QSqlError error = db.lastError();
        if (result.Ok && result.Driver == QLatin1String("QSQLITE")) {
            QSqlQuery probe(db);
            result.Ok = probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
            error = probe.lastError();
        }
        if (!result.Ok)
            result.Message = Masked(error.text(), c.Password);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}
