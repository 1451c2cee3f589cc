/*
 * Writes files by way of a temporary one and reads them back as bytes, text or lines. The text
 * writers build bytes and pass them to write, which refuses held paths, moves a link aside, opens
 * a QSaveFile and leaves the rest to writeAndCommit. Reading goes the other way: read, decodeText,
 * splitLines. The two sides depend on each other, since writeText runs decodeText to find out
 * whether its bytes need a mark. The set of held paths is the state shared by all callers and is
 * guarded by a mutex.
 */
#include "base/safefile.h"

#include "base/damagedfiles.h"
#include "base/programfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Guards g_held, whose entries are absolute, cleaned paths. holdDamaged and isHeld must build the
// key in the same way, or a held file would not be recognised.
QMutex g_heldLock;
QSet<QString> g_held;

// Anything at all at the name, a link to nothing included.
bool entryExists(const QString &path)
{
    // lstat looks at the entry itself; stat would follow a link and report a dangling one as
    // absent.
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool isHeld(const QString &path)
{
    QMutexLocker lock(&g_heldLock);
    return !g_held.isEmpty() &&
           g_held.contains(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

bool isLink(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

bool TSafeFile::keepLinkAside(const QString &path, QString *error)
{
    // QSaveFile writes to what a link names: a file of the program's own is never a
    // link, so the link goes aside whole and the file is written in its place.
    if (!isLink(path) || !IsProgramKeptFile(path))
        return true;
    const QString reason = QStringLiteral("It is a link to \"%1\", which is not followed")
                               .arg(QFileInfo(path).symLinkTarget());
    // The link is looked for again after the rename, so success means both that it was kept and
    // that no link stands at the name now.
    const QString kept = keepDamaged(path);
    if (!kept.isEmpty() && !isLink(path)) {
        // Told with the other damaged files; the list belongs to the main thread.
        const TDamagedFile found{path, kept, reason};
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || QThread::currentThread() == app->thread())
            StartupDamagedFiles().add(found);
        else
            QMetaObject::invokeMethod(
                app, [found] { StartupDamagedFiles().add(found); }, Qt::QueuedConnection);
        return true;
    }
    if (error)
        *error = QStringLiteral("%1 is a link that could not be moved aside; nothing is "
                                "written through it")
                     .arg(path);
    return false;
}

bool TSafeFile::write(const QString &path, const QByteArray &data, Access access, QString *error)
{
    // Both tests are needed: once the damaged entry is gone from its name, there is nothing left
    // to protect and the path can be written again.
    if (isHeld(path) && entryExists(path)) {
        if (error)
            *error = QStringLiteral("%1 was found damaged and could not be moved aside; it is "
                                    "left as it is and not written over")
                         .arg(path);
        return false;
    }
    // Must come before the QSaveFile is opened, which would settle on the link's target.
    if (!keepLinkAside(path, error))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Before any byte is written, so a secret never sits in a readable file.
    if (access == Access::Private && ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        file.cancelWriting();
        if (error)
            *error = QStringLiteral("Cannot restrict the permissions of %1").arg(path);
        return false;
    }
    return writeAndCommit(file, data, error);
}

bool TSafeFile::writeAndCommit(QSaveFile &file, const QByteArray &data, QString *error)
{
    // Straight to the descriptor: a short write then leaves its errno to report.
    const int fd = file.handle();
    qsizetype done = 0;
    int failure = 0;
    // One call may take only part of the data, so done moves on by what was accepted and the rest
    // is offered again. With 10 bytes and a first write of 6, the second starts at offset 6 and
    // asks for 4. An interrupted call is repeated without counting as a failure.
    while (fd >= 0 && done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so it is reported as an I/O error instead of
            // looping for ever.
            failure = n < 0 ? errno : EIO;
            break;
        }
        done += n;
    }
    if (fd < 0 && file.write(data) != data.size())
        failure = EIO;
    if (failure != 0) {
        // Drops the temporary file; the file at the target name keeps its old content.
        file.cancelWriting();
        if (error)
            *error = QStringLiteral("%1: %2").arg(file.fileName(),
                                                  QString::fromLocal8Bit(std::strerror(failure)));
        return false;
    }
    // Cleared so that a code left by an earlier call is not taken for the reason of a failed
    // commit.
    errno = 0;
    if (!file.commit()) {
        if (error) {
            // Saved at once, because the calls that build the message may change errno.
            const int code = errno;
            QString reason = file.errorString();
            if ((reason.isEmpty() || reason == QLatin1String("Unknown error")) && code != 0)
                reason = QString::fromLocal8Bit(std::strerror(code));
            *error = file.fileName() + QLatin1String(": ") + reason;
        }
        return false;
    }
    return true;
}

bool TSafeFile::writeText(const QString &path, const QString &text, TextFormat format,
                          Access access, QString *error)
{
    QByteArray data;
    if (format == TextFormat::Utf16LEWithBom) {
        // Two bytes for the mark and two for each UTF-16 unit. The low byte goes first whatever
        // the byte order of the machine: U+20AC becomes AC 20.
        data.reserve(2 + text.size() * 2);
        data.append("\xFF\xFE", 2);
        for (QChar c : text) {
            const char16_t u = c.unicode();
            data.append(char(u & 0xFF));
            data.append(char(u >> 8));
        }
    } else {
        // Decoded again as a check: "A" followed by U+0000 encodes as 41 00, which decodeText
        // would take for UTF-16 and return as "A" alone. The texts differ, so the mark is put in
        // front.
        data = text.toUtf8();
        // Without a mark the reader guesses: text whose second byte is zero would come
        // back as UTF-16, a leading U+FEFF would be dropped. Such text gets the mark.
        if (decodeText(data) != text)
            data.prepend("\xEF\xBB\xBF");
    }
    return write(path, data, access, error);
}

bool TSafeFile::writeLines(const QString &path, const QStringList &lines, TextFormat format,
                           Access access, QString *error)
{
    // An empty list gives an empty text, and splitLines turns that back into an empty list.
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return writeText(path, text, format, access, error);
}

QByteArray TSafeFile::read(const QString &path, bool *ok)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    const QByteArray data = file.readAll();
    // A read can fail after a successful open; the bytes read so far are still returned, so
    // callers have to look at ok.
    if (ok)
        *ok = file.error() == QFileDevice::NoError;
    return data;
}

namespace {

QString decodeUtf16(const QByteArray &data, qsizetype from, bool bigEndian)
{
    QString out;
    out.reserve((data.size() - from) / 2);
    // Goes in steps of two, and a single byte left at the end is dropped. Surrogate pairs need no
    // special care, as both halves are copied as they are.
    for (qsizetype i = from; i + 1 < data.size(); i += 2) {
        const auto lo = uchar(data[bigEndian ? i + 1 : i]);
        const auto hi = uchar(data[bigEndian ? i : i + 1]);
        out.append(QChar(char16_t(lo | (hi << 8))));
    }
    return out;
}

// Code points of Windows-1252 bytes 0x80..0x9F; the rest is Latin-1.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString TSafeFile::decodeText(const QByteArray &data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.constData() + 3, data.size() - 3);
    if (data.startsWith("\xFF\xFE"))
        return decodeUtf16(data, 2, false);
    if (data.startsWith("\xFE\xFF"))
        return decodeUtf16(data, 2, true);
    // Only the first two bytes are looked at: 41 00 means little-endian, 00 41 big-endian. Two
    // zeros, or an odd size, go on to the UTF-8 test.
    if (data.size() >= 2 && data.size() % 2 == 0) {
        if (data[0] != 0 && data[1] == 0)
            return decodeUtf16(data, 0, false);
        if (data[0] == 0 && data[1] != 0)
            return decodeUtf16(data, 0, true);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(data.size());
    for (char ch : data) {
        const auto b = uchar(ch);
        // Every byte yields one character, so this last step cannot fail: 0x80 becomes U+20AC from
        // the table, while 0xE9 stays U+00E9.
        text.append(QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b)));
    }
    return text;
}

bool TSafeFile::endsInsideUtf8Character(const QByteArray &data)
{
    // The start of the last character and how many bytes it should have.
    qsizetype lead = data.size() - 1;
    // Steps back over continuation bytes (binary 10xxxxxx), four at most, to reach the byte that
    // begins the last character.
    while (lead >= 0 && lead >= data.size() - 4 && (uchar(data[lead]) & 0xC0) == 0x80)
        --lead;
    if (lead < 0)
        return false;
    const auto b = uchar(data[lead]);
    // The first byte tells the length: 0xC3 gives 2, 0xE2 gives 3, 0xF0 gives 4. ASCII and bytes
    // that cannot begin a character give 0; those from 0xF5 up fall under 3 here and are ruled out
    // by the next test.
    const int length = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    // Five bytes ending in E2 82 have lead 3 and length 3; 3 + 3 is more than 5, so the character
    // is cut.
    if (length == 0 || lead + length <= data.size() || b >= 0xF5)
        return false;
    const QByteArray before = data.left(lead);
    QStringDecoder utf8(QStringDecoder::Utf8);
    // A character of several bytes gives fewer UTF-16 units than bytes (two bytes give one, four
    // give two), so a text shorter than its bytes proves there was one. Pure ASCII keeps the same
    // count.
    const QString text = utf8.decode(before);
    // Without a character of several bytes before it, 8-bit text is as likely.
    return !utf8.hasError() && text.size() < before.size();
}

QStringList TSafeFile::splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            // CR LF counts as one break, while a lone CR or LF is a break of its own:
            // "a\r\nb\n\nc" gives "a", "b", "" and "c".
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    // Keeps a last line that has no break; a text ending in a break gets no extra empty line, so
    // "a\n" is one line.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QStringList TSafeFile::readLines(const QString &path, bool *ok)
{
    bool readOk = false;
    const QByteArray data = read(path, &readOk);
    if (ok)
        *ok = readOk;
    return readOk ? splitLines(decodeText(data)) : QStringList();
}

QString TSafeFile::keepDamaged(const QString &path)
{
    // Tries "x.bak", then "x.2.bak", "x.3.bak" and so on. The search for a free name matters
    // because rename replaces an existing file without asking.
    QString target = path + QLatin1String(".bak");
    for (int n = 2; entryExists(target); ++n)
        target = path + QLatin1Char('.') + QString::number(n) + QLatin1String(".bak");
    // The entry itself is renamed, whatever it is: a link is moved, not what it names.
    const bool moved =
        ::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) == 0;
    return moved ? target : QString();
}

QString TSafeFile::namingFile(const QString &path, const QString &error)
{
    return error.contains(path) ? error : path + QLatin1String(": ") + error;
}

void TSafeFile::holdDamaged(const QString &path)
{
    QMutexLocker lock(&g_heldLock);
    // The path is made absolute against the current folder, so a relative path and its full form
    // share one entry.
    g_held.insert(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}
