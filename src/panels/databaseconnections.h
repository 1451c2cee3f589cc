#pragma once

#include "base/listfiles.h"
#include "base/passwordcipher.h"

#include <QString>
#include <QStringList>

// One connection of the database list, as the list keeps and the file stores it.
struct TDatabaseConnection
{
    QString Name;
    QString Server;
    QString UserName;
    QString Password;
    QString Database;
    QString Port; // as typed

    QStringList toRow() const;
    static TDatabaseConnection fromRow(const QStringList &row);
    bool operator==(const TDatabaseConnection &) const = default;
};

// The database connection list behind its panel: every change rewrites
// "database.xml" in the settings folder at once, so the file never lags the list.
class TDatabaseConnections
{
public:
    static QString fileName() { return QStringLiteral("database.xml"); }

    TDatabaseConnections(const QString &settingsFolder, const TPasswordCipher &cipher);

    // Reads the file when it exists; a damaged one leaves the list empty, is kept
    // aside and recorded in damaged when given (told with the others of the start),
    // else said in error. False only for a damaged file.
    bool load(QString *error = nullptr, TDamagedFiles *damaged = nullptr);

    const QList<TDatabaseConnection> &items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    TDatabaseConnection at(int index) const { return m_items.value(index); }

    // Each writes the file afterwards; false with the write's error, the list
    // keeping the change.
    bool append(const TDatabaseConnection &connection, QString *error = nullptr);
    bool replace(int index, const TDatabaseConnection &connection, QString *error = nullptr);
    bool remove(int index, QString *error = nullptr);
    bool save(QString *error = nullptr) const;
    // The cipher later writes use (the user may change the key meanwhile).
    void setCipher(const TPasswordCipher &cipher) { m_cipher = cipher; }

    // Writes the list, then copies the file's text to target (readable by its
    // owner only: it carries the passwords, enciphered as in the settings file).
    bool exportTo(const QString &target, QString *error = nullptr) const;

    QString filePath() const;

private:
    QString m_folder;
    TPasswordCipher m_cipher;
    QList<TDatabaseConnection> m_items;
};
