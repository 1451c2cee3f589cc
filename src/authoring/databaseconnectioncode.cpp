/*
 * Generates PHP code that connects to a database, as an opening text and a closing text to go
 * around the query code. Each builder lists its opening lines and its close call, and dbCodeText
 * joins them with the document's line break. Form values pass through dbPhpString, so quotes,
 * backslashes and dollar signs in them can't end the PHP string or be read as variables.
 */
#include "authoring/databaseconnectioncode.h"

#include "authoring/codecommandtext.h"

namespace {
// Double quotes make PHP expand variables, so "$" is escaped too: a password a$b is written as
// "a\$b".
QString dbPhpString(const QString &value)
{
    return QLatin1Char('"') + TCodeCommandText::PhpStringBody(value, QLatin1Char('"')) +
           QLatin1Char('"');
}

const QLatin1StringView kDbCodeConnecting("/* Connecting, selecting database */");
const QLatin1StringView kDbCodeQuery("/* Performing SQL query */");
const QLatin1StringView kDbCodeClosing("/* Closing connection */");
// Continues the connect call on the line before, which is why the pg_connect and dbx_connect lines
// end without a semicolon.
const QLatin1StringView kDbCodeDie("   or die(\"Could not connect\");");

// The opening text ends with a line break, so the query code starts on its own line; the two
// breaks before the closing comment leave an empty line after it.
TDatabaseConnectionCode::TText dbCodeText(const QStringList &open, const QString &closeCall,
                                          const QString &eol)
{
    return {open.join(eol) + eol, eol + eol + kDbCodeClosing + eol + closeCall};
}
} // namespace

QStringList TDatabaseConnectionCode::DbxModules()
{
    return {QStringLiteral("DBX_MYSQL"), QStringLiteral("DBX_ODBC"),
            QStringLiteral("DBX_PGSQL"), QStringLiteral("DBX_MSSQL"),
            QStringLiteral("DBX_FBSQL"), QStringLiteral("DBX_SYBASECT"),
            QStringLiteral("DBX_OCI8"),  QStringLiteral("DBX_SQLITE")};
}

// Quotes one value for a PostgreSQL connection string. The quotes keep a value with blanks
// together and let an empty one stand as '' instead of running into the next key.
QString TDatabaseConnectionCode::ConnInfoValue(const QString &value)
{
    QString quoted = QStringLiteral("'");
    for (const QChar c : value) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('\''))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('\'');
}

TDatabaseConnectionCode::TText TDatabaseConnectionCode::MySql(const TValues &v, const QString &eol)
{
    // Each arg call gets its values together, so a "%1" typed into a field is kept as text and not
    // replaced by a later value.
    return dbCodeText(
        {kDbCodeConnecting,
         QStringLiteral("$db_link = mysql_connect(%1, %2, %3);")
             .arg(dbPhpString(v.Host), dbPhpString(v.UserName), dbPhpString(v.Password)),
         QStringLiteral("if (!$db_link) {"),
         QStringLiteral("   die(\"Could not connect: \" . mysql_error());"), QStringLiteral("}"),
         QStringLiteral("mysql_select_db(%1) or die(\"Could not select database\");")
             .arg(dbPhpString(v.Database)),
         QString(), kDbCodeQuery},
        QStringLiteral("mysql_close($db_link);"), eol);
}

TDatabaseConnectionCode::TText TDatabaseConnectionCode::PostgreSql(const TValues &v,
                                                                   const QString &eol)
{
    const QString conninfo =
        QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
            .arg(ConnInfoValue(v.Host), ConnInfoValue(v.Port), ConnInfoValue(v.Database),
                 ConnInfoValue(v.UserName), ConnInfoValue(v.Password));
    // The finished string is escaped a second time, for PHP. A password a'b is 'a\'b' in conninfo
    // and 'a\\'b' in the PHP source, which PHP reads back as 'a\'b'.
    return dbCodeText({kDbCodeConnecting,
                       QStringLiteral("$db_link = pg_connect(%1)").arg(dbPhpString(conninfo)),
                       kDbCodeDie, QString(), kDbCodeQuery},
                      QStringLiteral("pg_close($db_link);"), eol);
}

TDatabaseConnectionCode::TText TDatabaseConnectionCode::Dbx(const TValues &v, const QString &module,
                                                            const QString &eol)
{
    // module goes in without quotes because dbx_connect expects a PHP constant such as DBX_MYSQL
    // there; it is not escaped, so it should be one of the DbxModules names.
    return dbCodeText({kDbCodeConnecting,
                       QStringLiteral("$db_link = dbx_connect(%1, %2, %3, %4, %5, DBX_PERSISTENT)")
                           .arg(module, dbPhpString(v.Host), dbPhpString(v.Database),
                                dbPhpString(v.UserName), dbPhpString(v.Password)),
                       kDbCodeDie, QString(), kDbCodeQuery},
                      QStringLiteral("dbx_close($db_link);"), eol);
}
