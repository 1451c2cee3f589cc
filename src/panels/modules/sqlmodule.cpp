// The database connection check's module: Qt Sql, loaded with the first check
// (panels/databaseconnectiontest.cpp).
#include "panels/sqlapi.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
class TSqlApi final : public ISqlApi
{
public:
    bool DriverAvailable(const QString &driver) const override
    {
        return QSqlDatabase::isDriverAvailable(driver);
    }

    bool Try(const TSqlTryRequest &r, QString &error) const override
    {
        // addDatabase replaces a connection of the same name, so the counter gives every try its
        // own.
        const QString name =
            QStringLiteral("velmora-connection-test-%1").arg(m_serial.fetchAndAddOrdered(1));
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(r.Driver, name);
            db.setDatabaseName(r.DatabaseName);
            db.setHostName(r.HostName);
            db.setUserName(r.UserName);
            db.setPassword(r.Password);
            // Zero or less leaves the driver's own default port.
            if (r.Port > 0)
                db.setPort(r.Port);
            // Connection options take effect only when set before open().
            db.setConnectOptions(r.ConnectOptions);
            ok = db.open();
            // Taken after open() and overwritten by the probe's error, so the message belongs to
            // the step that failed.
            QSqlError lastError = db.lastError();
            if (ok && !r.Probe.isEmpty()) {
                QSqlQuery probe(db);
                ok = probe.exec(r.Probe);
                lastError = probe.lastError();
            }
            if (!ok)
                error = lastError.text();
            db.close();
        }
        // Must stay outside the block above: Qt requires the database and query objects to be
        // destroyed before their connection is removed.
        QSqlDatabase::removeDatabase(name);
        return ok;
    }

private:
    mutable QAtomicInt m_serial;
};
} // namespace

extern "C" Q_DECL_EXPORT ISqlApi *VelmoraSqlModule()
{
    // Built on the first call and kept by the module; callers must not delete it.
    static TSqlApi api;
    return &api;
}
