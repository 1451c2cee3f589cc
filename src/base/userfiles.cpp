/*
 * Decides whether a file on disk is missing, damaged or whole, and reads it when it is whole.
 * Check looks at the path itself, Read adds the bytes, ReadText the check of the decoded text, and
 * ReadLines the split into lines and the report to TDamagedFiles; a result other than Whole ends
 * the chain at that step. Check also records the user's files it is asked about in a list shared
 * by all threads, which Known hands out.
 */
#include "base/userfiles.h"

#include "base/programfolders.h"
#include "base/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Guards g_known; hold it for any access to the list.
QMutex g_knownLock;
QList<TUserFiles::TEntry> g_known;

// Only the user's files are listed: the settings folder and the program's own
// folder (not its read-only data below it).
bool isUserFile(const QString &path)
{
    return IsProgramKeptFile(path);
}

// The first call for a path decides its Empty value; later calls with another value change
// nothing.
void note(const QString &path, TUserFiles::Empty empty)
{
    if (!isUserFile(path))
        return;
    // Makes different spellings of one path compare equal, such as "/a/x/../b" and "/a/b". Links
    // are not resolved.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QMutexLocker lock(&g_knownLock);
    for (const TUserFiles::TEntry &e : std::as_const(g_known))
        if (e.Path == clean)
            return;
    g_known.append({clean, empty});
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Whether text holds a character no file of text holds: a control character other
// than those allowed, or half of a surrogate pair.
int firstNonTextLine(const QString &text, bool allowFormFeed)
{
    // The result is a line number counted from 1, so 0 is free to mean that nothing was found.
    int line = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n') ||
            (c == QLatin1Char('\r') && (i + 1 == text.size() || text[i + 1] != u'\n'))) {
            ++line;
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\t') ||
            (allowFormFeed && c == QLatin1Char('\f')))
            continue;
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return line;
        // A complete pair is one character, so both halves are skipped; a half that reaches the
        // next test stands alone.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return line;
    }
    return 0;
}

// With lines set, a form feed is refused and the last line must end in a break. text is written on
// success alone.
TFileRead checkText(const QByteArray &data, QString *text, QString *reason, bool lines)
{
    // UTF-16 units take two bytes, so FF FE 41, three bytes long, was cut inside a character.
    const bool markedUtf16 = data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF");
    if ((markedUtf16 && data.size() % 2 != 0) ||
        (!markedUtf16 && TSafeFile::endsInsideUtf8Character(data)))
        return FileDamaged(reason, QStringLiteral("It ends inside a character: the file was cut"));
    QString decoded = TSafeFile::decodeText(data);
    if (decoded.startsWith(QChar(0xFEFF)))
        decoded.remove(0, 1);
    if (const int bad = firstNonTextLine(decoded, !lines))
        return FileDamaged(reason, QStringLiteral("Line %1 holds bytes that are no text").arg(bad));
    // "a\nb" is refused and "a\nb\n" passes; an empty text has no last line to be cut.
    if (lines && !decoded.isEmpty() && !decoded.endsWith(QLatin1Char('\n')) &&
        !decoded.endsWith(QLatin1Char('\r')))
        return FileDamaged(reason,
                           QStringLiteral("Its last line has no line break: the file was cut"));
    if (text)
        *text = decoded;
    return TFileRead::Whole;
}

} // namespace

// The path is noted before the look, so a missing file is listed too.
TFileRead TUserFiles::Check(const QString &path, QString *reason, Empty empty)
{
    note(path, empty);
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    // lstat sees a link itself, so a link without a target is reported as damaged rather than
    // Missing.
    if (::lstat(native.constData(), &st) != 0) {
        // Saved at once, because later calls may overwrite errno.
        const int code = errno;
        if (code == ENOENT)
            return TFileRead::Missing;
        return FileDamaged(reason,
                           QStringLiteral("It cannot be looked at: %1").arg(systemError(code)));
    }
    const bool link = S_ISLNK(st.st_mode);
    // For a link this second look refills st with the target's data, so the tests below judge the
    // target. That is why link is worked out beforehand.
    if (link && ::stat(native.constData(), &st) != 0)
        return FileDamaged(reason, QStringLiteral("It is a link to \"%1\", which does not exist")
                                       .arg(QFileInfo(path).symLinkTarget()));
    // The program's own files are its own: what a link names elsewhere is neither shown
    // as settings nor, once written, replaced.
    if (link && isUserFile(path))
        return FileDamaged(reason, QStringLiteral("It is a link to \"%1\", which is not followed")
                                       .arg(QFileInfo(path).symLinkTarget()));
    if (S_ISDIR(st.st_mode))
        return FileDamaged(reason, QStringLiteral("It is a folder, not a file"));
    if (!S_ISREG(st.st_mode))
        return FileDamaged(reason, QStringLiteral("It is not a plain file"));
    // Opening proves that the file can be read. It comes after the plain-file test because opening
    // a pipe could block.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileDamaged(reason, QStringLiteral("It cannot be read: %1").arg(file.errorString()));
    if (st.st_size == 0 && empty == Empty::Damaged)
        return FileDamaged(reason, QStringLiteral("It is empty"));
    return TFileRead::Whole;
}

// data is cleared first and again after a failed read, so the caller does not get part of a file.
TFileRead TUserFiles::Read(const QString &path, QByteArray &data, QString *reason, Empty empty)
{
    data.clear();
    const TFileRead found = Check(path, reason, empty);
    if (found != TFileRead::Whole)
        return found;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileDamaged(reason, QStringLiteral("It cannot be read: %1").arg(file.errorString()));
    data = file.readAll();
    // readAll returns what it got even when it fails midway, so the error has to be asked for
    // separately.
    if (file.error() != QFileDevice::NoError) {
        data.clear();
        return FileDamaged(reason, QStringLiteral("It cannot be read: %1").arg(file.errorString()));
    }
    // Emptied between the look and the read.
    if (data.isEmpty() && empty == Empty::Damaged)
        return FileDamaged(reason, QStringLiteral("It is empty"));
    return TFileRead::Whole;
}

TFileRead TUserFiles::CheckLineText(const QByteArray &data, QString *text, QString *reason)
{
    return checkText(data, text, reason, true);
}

TFileRead TUserFiles::CheckFreeText(const QByteArray &data, QString *text, QString *reason)
{
    return checkText(data, text, reason, false);
}

TFileRead TUserFiles::ReadText(const QString &path, QString &text, QString *reason, Empty empty,
                               Text kind)
{
    QByteArray data;
    const TFileRead found = Read(path, data, reason, empty);
    if (found != TFileRead::Whole)
        return found;
    return kind == Text::Lines ? CheckLineText(data, &text, reason)
                               : CheckFreeText(data, &text, reason);
}

// An empty file counts as whole here. lines keeps its old content unless the result is Whole, and
// a missing file is not reported to damaged.
TFileRead TUserFiles::ReadLines(const QString &path, QStringList &lines, TDamagedFiles *damaged,
                                QString *reason)
{
    // A local reason, so that keep() gets the text even when the caller passes no reason.
    QString why;
    QString text;
    const TFileRead found = ReadText(path, text, &why, Empty::Whole);
    if (found == TFileRead::Whole)
        lines = TSafeFile::splitLines(text);
    else if (found == TFileRead::Damaged && damaged)
        damaged->keep(path, why);
    if (reason)
        *reason = why;
    return found;
}

// Returns a copy taken under the lock, so the caller can walk it while other threads add entries.
QList<TUserFiles::TEntry> TUserFiles::Known()
{
    QMutexLocker lock(&g_knownLock);
    return g_known;
}
