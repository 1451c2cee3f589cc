/*
 * Answers which mount holds a path, and whether its type counts as slow, from the kernel's mount
 * table and without touching the path. MountOf keeps the parsed table and its open descriptor in
 * one shared, locked record, and reads the text again only when poll reports a change. Parse turns
 * the text into mounts in table order, an order IndexOf relies on when several mounts share a
 * point.
 */
#include "remotefs/fsmounttable.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Undoes the octal escapes ("\040" for a blank) the kernel writes in paths.
QString unescapeField(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // An escape needs three more characters; a backslash too near the end, or one not followed
        // by octal digits, is copied as it stands.
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = true;
            for (char d : digits)
                ok = ok && d >= '0' && d <= '7';
            if (ok) {
                // "040" read in base 8 is 32, the blank. The three digits are then skipped, and
                // the loop itself steps past the backslash.
                out.append(char(digits.toInt(nullptr, 8) & 0xFF));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    // Escapes stand for single bytes, so UTF-8 is decoded only after all of them are undone.
    return QString::fromUtf8(out);
}

// Matches whole names: "/mnt/a" holds "/mnt/a" and "/mnt/a/x" but not "/mnt/ab". The index is in
// range because a path that starts with the point without being equal to it is longer.
bool holds(const QString &point, const QString &path)
{
    if (point == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == point || (path.startsWith(point) && path.at(point.size()) == QLatin1Char('/'));
}

// The table read last, and the descriptor the kernel flags when it changes.
constexpr char ProcessTable[] = "/proc/self/mountinfo";

// The lock guards all the other fields. An fd of -1 means the table is not open, and mounts may be
// used only while read is true.
struct CurrentTable
{
    QMutex lock;
    QByteArray fileName = ProcessTable;
    int fd = -1;
    bool read = false;
    QList<TFSMount> mounts;
};

CurrentTable &current()
{
    // Never freed: items are made until the very end of the process.
    static auto *table = new CurrentTable;
    return *table;
}

bool readAll(int fd, QByteArray &text)
{
    text.clear();
    // The same descriptor is read again after each change, because poll reports changes on it; so
    // each read must begin with a rewind.
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return false;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        text.append(buffer, n);
    }
}

} // namespace

QList<TFSMount> TFSMountTable::Parse(const QByteArray &text)
{
    // "36 35 98:0 /root /mnt/point rw,noatime master:1 - ext3 /dev/root rw": the fields
    // after " - " start with the type; before it, the fifth is the mount point.
    QList<TFSMount> mounts;
    for (const QByteArray &line : text.split('\n')) {
        // Blanks inside paths are escaped, so the first " - " is the separator and not part of a
        // mount point.
        const int dash = line.indexOf(" - ");
        if (dash < 0)
            continue;
        const QList<QByteArray> head = line.left(dash).split(' ');
        const QList<QByteArray> tail = line.mid(dash + 3).split(' ');
        if (head.size() < 5 || tail.isEmpty() || tail.first().isEmpty())
            continue;
        const QList<QByteArray> device = head.at(2).split(':');
        bool majorOk = false;
        bool minorOk = false;
        // A device field that is not two numbers joined by ":" leaves Device at its default, but
        // the mount is still kept.
        const uint major = device.size() == 2 ? device.at(0).toUInt(&majorOk) : 0;
        const uint minor = device.size() == 2 ? device.at(1).toUInt(&minorOk) : 0;
        TFSMount mount;
        mount.Point = unescapeField(head.at(4));
        if (!mount.Point.startsWith(QLatin1Char('/')))
            continue;
        // Points are stored without a final slash, as holds expects one to follow the point in the
        // path.
        if (mount.Point.size() > 1 && mount.Point.endsWith(QLatin1Char('/')))
            mount.Point.chop(1);
        mount.Type = unescapeField(tail.first());
        if (majorOk && minorOk)
            mount.Device = makedev(major, minor);
        mounts.append(mount);
    }
    return mounts;
}

// The longest point that holds the path wins. On equal length the later mount wins, since it
// covers the earlier one: with "/", "/home" and "/home" again, "/home/x" gives index 2. The result
// is -1 when none holds it.
int TFSMountTable::IndexOf(const QList<TFSMount> &mounts, const QString &path)
{
    int found = -1;
    for (int i = 0; i < mounts.size(); ++i)
        if (holds(mounts.at(i).Point, path) &&
            (found < 0 || mounts.at(i).Point.size() >= mounts.at(found).Point.size()))
            found = i;
    return found;
}

bool TFSMountTable::IsSlowType(const QString &type)
{
    static const QStringList slow = {
        QStringLiteral("nfs"),       QStringLiteral("nfs4"),    QStringLiteral("cifs"),
        QStringLiteral("smb3"),      QStringLiteral("smbfs"),   QStringLiteral("coda"),
        QStringLiteral("afs"),       QStringLiteral("9p"),      QStringLiteral("ceph"),
        QStringLiteral("fuse"),      QStringLiteral("fuseblk"), QStringLiteral("davfs"),
        QStringLiteral("iso9660"),   QStringLiteral("udf"),     QStringLiteral("ncpfs"),
        QStringLiteral("glusterfs"), QStringLiteral("lustre"),  QStringLiteral("autofs"),
    };
    // FUSE file systems with a subtype are named "fuse.<subtype>", so the prefix catches them
    // without a list.
    return slow.contains(type) || type.startsWith(QLatin1String("fuse."));
}

// The path must be absolute and cleaned, as it is compared as text. False means that the table
// could not be read or that no mount holds the path, and mount is then left unchanged.
bool TFSMountTable::MountOf(const QString &path, TFSMount &mount)
{
    CurrentTable &table = current();
    QMutexLocker lock(&table.lock);
    if (table.fd < 0) {
        table.fd = ::open(table.fileName.constData(), O_RDONLY | O_CLOEXEC);
        if (table.fd < 0)
            return false;
        table.read = false;
    }
    // The kernel raises POLLPRI once after each change of the table.
    pollfd changed{table.fd, POLLPRI, 0};
    // A timeout of 0 only asks and never waits. Asking before reading means that a change made
    // during the read is reported by the next call.
    const int flagged = ::poll(&changed, 1, 0);
    if (!table.read || (flagged > 0 && (changed.revents & (POLLPRI | POLLERR)))) {
        QByteArray text;
        if (!readAll(table.fd, text)) {
            ::close(table.fd);
            // Makes the next call open the table afresh, which also clears read, so the old mounts
            // are not used again.
            table.fd = -1;
            return false;
        }
        table.mounts = Parse(text);
        table.read = true;
    }
    const int index = IndexOf(table.mounts, path);
    if (index < 0)
        return false;
    mount = table.mounts.at(index);
    return true;
}

// Only resets the state; the next MountOf opens and parses the chosen file. An empty name goes
// back to the process's own table. A regular file raises no POLLPRI, so it is read once and later
// edits to it go unnoticed.
void TFSMountTable::ReadTableFrom(const QString &fileName)
{
    CurrentTable &table = current();
    QMutexLocker lock(&table.lock);
    if (table.fd >= 0)
        ::close(table.fd);
    table.fd = -1;
    table.read = false;
    table.mounts.clear();
    table.fileName = fileName.isEmpty() ? QByteArray(ProcessTable) : QFile::encodeName(fileName);
}
