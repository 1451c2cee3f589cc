#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

// One entry of an FTP LIST reply.
struct TFSFtpListEntry
{
    QString Name;
    bool IsDirectory = false;
    bool IsLink = false;
    qint64 Size = -1;
    QDateTime Time;
    QByteArray Permissions; // the ten characters of a Unix listing, else empty
    QByteArray Owner;
    QByteArray Group;
    QString LinkTarget;
};

// Reads one line of a Unix ("drwxr-xr-x 2 user group 4096 Jan  5 12:34 name") or DOS
// ("01-05-24  12:34PM  <DIR>  name") listing. Lines of other forms ("total 12", blank lines)
// give false. today dates Unix lines that carry a time instead of a year.
bool ParseFtpListLine(const QByteArray &line, TFSFtpListEntry &entry,
                      const QDate &today = QDate::currentDate());

// Whether a listed name can be an entry of the listed folder: never "." or "..", never a name
// with "/" or NUL (it could name a place outside the folder once copied).
bool IsListableEntryName(const QString &name);
