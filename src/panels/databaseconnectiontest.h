#pragma once

#include "panels/databaseconnections.h"

#include <QString>

// Opens a connection of the list once, to tell the user whether its values
// reach the server. The driver follows the values: a Server that names a local
// file is an SQLite database (opened read-only, so a wrong path creates
// nothing), port 5432 is PostgreSQL, anything else MySQL or MariaDB.
class TDatabaseConnectionTest
{
public:
    struct TResult
    {
        bool Ok = false;
        QString Driver;
        // The driver's own words on a failure, the password never among them.
        QString Message;
    };

    static QString DriverFor(const TDatabaseConnection &connection);
    static TResult Run(const TDatabaseConnection &connection, int timeoutSeconds = 5);
    // Text with every occurrence of password masked.
    static QString Masked(const QString &text, const QString &password);
};
