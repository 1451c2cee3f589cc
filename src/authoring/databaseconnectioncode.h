#pragma once

#include <QString>
#include <QStringList>

// The PHP that connects to a database of the database list, written around the
// selection (or the caret): the opening text ends with the line break after
// "/* Performing SQL query */", the closing text starts with two line breaks.
// Every value is written as a PHP double-quoted string body, so a quote, a
// backslash or a "$" in a password arrives in PHP exactly as stored.
class TDatabaseConnectionCode
{
public:
    struct TValues
    {
        QString Host;
        QString UserName;
        QString Password;
        QString Database;
        QString Port;
    };
    struct TText
    {
        QString Open;
        QString Close;
    };

    // The database module constants of the DBX items, in menu order.
    static QStringList DbxModules();

    static TText MySql(const TValues &v, const QString &eol);
    // Each value of the connection string is single-quoted for libpq, so blanks
    // and quotes inside a value cannot end it or add a keyword.
    static TText PostgreSql(const TValues &v, const QString &eol);
    // module is written as it is, a constant such as DBX_MYSQL.
    static TText Dbx(const TValues &v, const QString &module, const QString &eol);

    // A libpq connection-string value: quoted, its backslashes and quotes escaped.
    static QString ConnInfoValue(const QString &value);
};
