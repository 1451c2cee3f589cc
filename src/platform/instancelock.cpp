/*
 * Takes a non-waiting flock on a file and treats the open descriptor as the sign that the lock is
 * held. A failed attempt closes its descriptor, so m_fd is set only after success. The free
 * functions look up the executable's path, a runtime folder and the user id.
 */
#include "platform/instancelock.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TInstanceLock::~TInstanceLock()
{
    Unlock();
}

TInstanceLock::Result TInstanceLock::TryLock(const QString &path)
{
    // A lock already held through this object would make the flock below fail with EWOULDBLOCK, as
    // the new descriptor is a separate open of the file.
    Unlock();
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_errorCode = errno;
        return Result::Error;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, since close may overwrite errno.
        const int err = errno;
        ::close(fd);
        m_errorCode = err;
        return err == EWOULDBLOCK ? Result::Busy : Result::Error;
    }
    m_fd = fd;
    m_errorCode = 0;
    // The holder's process id, for a person looking at the file; nobody reads it.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0)
        (void)!::write(fd, pid.constData(), size_t(pid.size()));
    return Result::Locked;
}

void TInstanceLock::Unlock()
{
    if (m_fd >= 0) {
        ::close(m_fd); // closing the only descriptor releases the lock
        m_fd = -1;
    }
}

QString RunningExecutablePath()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString UserRuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir::cleanPath(runtime);
    return QDir::cleanPath(QDir::tempPath());
}

unsigned CurrentUserId()
{
    return unsigned(::getuid());
}
