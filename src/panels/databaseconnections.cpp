/*
 * Keeps the list of database connections in memory and its file in step with it. Connections turn
 * into rows of strings for the file functions and back again, and the cipher goes along on every
 * load and save. The changing methods alter the list first and then save it whole, so a failed
 * write does not undo the change.
 */
#include "panels/databaseconnections.h"

#include "base/damagedfiles.h"
#include "base/safefile.h"

#include <QDir>

QStringList TDatabaseConnection::toRow() const
{
    return {Name, Server, UserName, Password, Database, Port};
}

// The fields are matched by position only, so this order and that of toRow must change together. A
// row that is too short gives empty strings for the fields it lacks.
TDatabaseConnection TDatabaseConnection::fromRow(const QStringList &row)
{
    return {row.value(0), row.value(1), row.value(2), row.value(3), row.value(4), row.value(5)};
}

TDatabaseConnections::TDatabaseConnections(const QString &settingsFolder,
                                           const TPasswordCipher &cipher)
    : m_folder(settingsFolder)
    , m_cipher(cipher)
{
}

QString TDatabaseConnections::filePath() const
{
    return QDir(m_folder).filePath(fileName());
}

bool TDatabaseConnections::load(QString *error, TDamagedFiles *damaged)
{
    TListRows rows;
    TDamagedFiles own;
    const TListLoadResult result =
        LoadDatabaseConnections(rows, m_folder, fileName(), m_cipher, damaged ? damaged : &own);
    m_items.clear();
    if (result == TListLoadResult::Damaged) {
        // When the caller passed its own damaged record, error stays untouched, so the same damage
        // is not reported twice.
        if (error && !damaged)
            *error = QStringLiteral("%1 could not be read and was set aside.").arg(filePath());
        return false;
    }
    for (const QStringList &row : rows)
        m_items.append(TDatabaseConnection::fromRow(row));
    return true;
}

bool TDatabaseConnections::save(QString *error) const
{
    TListRows rows;
    for (const TDatabaseConnection &c : m_items)
        rows.append(c.toRow());
    return SaveDatabaseConnections(rows, m_folder, fileName(), m_cipher, error);
}

bool TDatabaseConnections::append(const TDatabaseConnection &connection, QString *error)
{
    m_items.append(connection);
    return save(error);
}

bool TDatabaseConnections::replace(int index, const TDatabaseConnection &connection, QString *error)
{
    // An index outside the list counts as success and writes nothing, whereas remove still saves
    // the unchanged list.
    if (index < 0 || index >= m_items.size())
        return true;
    m_items[index] = connection;
    return save(error);
}

bool TDatabaseConnections::remove(int index, QString *error)
{
    if (index >= 0 && index < m_items.size())
        m_items.removeAt(index);
    return save(error);
}

bool TDatabaseConnections::exportTo(const QString &target, QString *error) const
{
    // Saving first makes the file match the list and the current cipher; if that fails, no
    // outdated text is exported.
    if (!save(error))
        return false;
    bool ok = false;
    const QByteArray text = TSafeFile::read(filePath(), &ok);
    if (!ok) {
        if (error)
            *error = QStringLiteral("%1 could not be read.").arg(filePath());
        return false;
    }
    return TSafeFile::write(target, text, TSafeFile::Access::Private, error);
}
