#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QSaveFile;

// Reading and writing the small files of the settings folder. Every write goes
// through QSaveFile, so a crash or a full disk never leaves half a file behind.
class TSafeFile
{
public:
    enum class Access { Normal, Private }; // Private: mode 0600, for files holding passwords
    enum class TextFormat { Utf8, Utf16LEWithBom };

    static bool write(const QString &path, const QByteArray &data, Access access = Access::Normal,
                      QString *error = nullptr);
    static bool writeText(const QString &path, const QString &text, TextFormat format,
                          Access access = Access::Normal, QString *error = nullptr);
    // Lines joined by CR LF, each line ended by one.
    static bool writeLines(const QString &path, const QStringList &lines, TextFormat format,
                           Access access = Access::Normal, QString *error = nullptr);

    // Writes all of data into an open QSaveFile and commits it. On failure the
    // old file is untouched and error gets the system's reason ("File too large",
    // "No space left on device"), which QSaveFile itself does not always keep.
    static bool writeAndCommit(QSaveFile &file, const QByteArray &data, QString *error);

    // Whole file; ok is false when it does not exist or cannot be read.
    static QByteArray read(const QString &path, bool *ok = nullptr);
    // Text with its byte-order mark honoured (UTF-8, UTF-16 LE/BE); without one,
    // UTF-16 is recognised by its zero bytes, then UTF-8 when valid, else 8-bit
    // Windows Latin text as the Windows edition wrote it.
    static QString decodeText(const QByteArray &data);
    static QStringList splitLines(const QString &text);
    // Whether UTF-8 text was cut inside its last character: the bytes are UTF-8
    // with more than one byte to some character, but for an unfinished one at the end.
    static bool endsInsideUtf8Character(const QByteArray &data);
    static QStringList readLines(const QString &path, bool *ok = nullptr);

    // Moves a damaged file (or whatever stands at its name: a folder, a link) aside as
    // "<name>.bak" (or "<name>.<n>.bak" when that is taken) so that it is never
    // overwritten; returns the new path, empty on failure.
    static QString keepDamaged(const QString &path);
    // A link standing at the name of one of the program's own files (IsProgramKeptFile)
    // is moved aside whole and recorded with the damaged files, never written through;
    // false with the error when it cannot be moved. Every write here does it first;
    // writers that open their own QSaveFile call it before.
    static bool keepLinkAside(const QString &path, QString *error = nullptr);
    // An error of a write that names the file: "path: error", unless it names it already.
    static QString namingFile(const QString &path, const QString &error);
    // A damaged entry that could not be moved aside: while it stands at its name, no
    // write replaces it (the write fails, saying why).
    static void holdDamaged(const QString &path);
};
