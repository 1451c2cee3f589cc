#pragma once

#include <QString>

// One connection opened to see whether it works: the values of a QSqlDatabase.
struct TSqlTryRequest
{
    QString Driver;
    QString DatabaseName;
    QString HostName;
    QString UserName;
    QString Password;
    QString ConnectOptions;
    int Port = -1;
    // A query that shows whether the connection works, for a driver that opens
    // lazily (SQLite); empty: none.
    QString Probe;
};

// What the database connection check needs of Qt Sql. The module that links Qt Sql
// (modules/sqlmodule.cpp) implements it, so that the program maps Qt Sql only once
// a connection is checked.
class ISqlApi
{
public:
    virtual bool DriverAvailable(const QString &driver) const = 0;
    // Opens a connection of its own, runs the probe and closes it again; false with
    // the driver's words in error.
    virtual bool Try(const TSqlTryRequest &request, QString &error) const = 0;

protected:
    ~ISqlApi() = default;
};

#define VELMORA_SQL_MODULE_ENTRY "VelmoraSqlModule"
