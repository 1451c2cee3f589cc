#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// What "File Information..." tells about a document's file: its path and the
// dates it was created, last read and last written. A time that cannot be
// read (no local file, or a file system that keeps no creation time) is the
// zero date, 30 December 1899.
class TFileInformation
{
public:
    static QDate ZeroDate() { return QDate(1899, 12, 30); }

    QString Path;
    QDate Created;
    QDate LastAccess;
    QDate LastWrite;

    // The dates of a local file in local time.
    static TFileInformation Read(const QString &path);
    // The dialog's text: the path, a blank line, then the three dates in the
    // locale's short date format.
    QString Text(const QLocale &locale = QLocale()) const;
};
