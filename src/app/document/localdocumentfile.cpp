#include "app/document/localdocumentfile.h"

#include "base/frmconstants.h"
#include "base/safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QPointer>
#include <QTimer>

#include <thread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::function<TDocumentFilePtr(const QString &, bool)> &remoteFactory()
{
    static std::function<TDocumentFilePtr(const QString &, bool)> factory;
    return factory;
}

// Runs work on a thread of its own and hands its result to done on the main
// thread while context lives: a slow disk or a pipe that never ends keeps only
// that thread waiting, never the window.
void runAside(QObject *context, IDocumentFile::Handler done,
              std::function<TDocumentFileResult()> work)
{
    QPointer<QObject> alive(context);
    QObject *app = QCoreApplication::instance();
    std::thread([alive, app, done = std::move(done), work = std::move(work)]() mutable {
        TDocumentFileResult result = work();
        QMetaObject::invokeMethod(
            app,
            [alive, done = std::move(done), result = std::move(result)] {
                if (alive)
                    done(result);
            },
            Qt::QueuedConnection);
    }).detach();
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A writable file in a folder that takes no new files: nothing can be written
// beside it and renamed over it, so the file itself is rewritten. The space is
// reserved first, so that a full disk or a size limit fails before a byte of the
// old text is touched; a write that fails even so puts the old bytes back.
bool writeInPlace(const QString &path, const QByteArray &data, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        *error = QStringLiteral("%1: %2").arg(path, systemError(errno));
        return false;
    }
    auto fail = [&](int code) {
        *error = QStringLiteral("%1: %2").arg(path, systemError(code));
        ::close(fd);
        return false;
    };
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return fail(errno);
    QByteArray old(qsizetype(st.st_size), Qt::Uninitialized);
    if (st.st_size > 0 && ::pread(fd, old.data(), size_t(old.size()), 0) != st.st_size)
        return fail(errno ? errno : EIO);
    // The reservation checks the size limit too; it never touches the bytes there
    // are, and a failed one is cut back to the old size.
    if (data.size() > st.st_size && ::fallocate(fd, 0, 0, off_t(data.size())) != 0
        && errno != EOPNOTSUPP) {
        const int code = errno;
        (void)::ftruncate(fd, st.st_size);
        return fail(code);
    }
    auto writeAll = [fd](const QByteArray &bytes) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done),
                                       off_t(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += n;
        }
        return ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fdatasync(fd) == 0;
    };
    if (!writeAll(data)) {
        const int code = errno ? errno : EIO;
        writeAll(old);
        return fail(code);
    }
    ::close(fd);
    return true;
}
} // namespace

namespace DocumentFiles {
TDocumentFilePtr ForName(const QString &name, bool opening)
{
    if (IsRemoteName(name))
        return remoteFactory() ? remoteFactory()(name, opening) : nullptr;
    if (name.isEmpty())
        return nullptr;
    return std::make_shared<TLocalDocumentFile>(name);
}

void SetRemoteFactory(std::function<TDocumentFilePtr(const QString &, bool)> factory)
{
    remoteFactory() = std::move(factory);
}
} // namespace DocumentFiles

TLocalDocumentFile::TLocalDocumentFile(const QString &path)
    : m_path(DocumentFiles::CleanLocalPath(path))
{
}

QString TLocalDocumentFile::Name() const
{
    return QFileInfo(m_path).fileName();
}

QString TLocalDocumentFile::ParentPath() const
{
    QString dir = QFileInfo(m_path).path();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

TDocumentFileResult TLocalDocumentFile::LoadNow() const
{
    TDocumentFileResult result;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    result.data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        result.data.clear();
        return result;
    }
    result.done = true;
    return result;
}

TDocumentFileResult TLocalDocumentFile::SaveNow(const QByteArray &data) const
{
    TDocumentFileResult result;
    const QFileInfo info(m_path);
    // Writing a new file and renaming it over the old one would also replace a
    // read-only file; such a file is refused as a plain write would be.
    if (info.exists() && !info.isWritable()) {
        result.error = QStringLiteral("Permission denied: %1").arg(m_path);
        return result;
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (info.exists() && !QFileInfo(info.path()).isWritable()) {
            result.done = writeInPlace(m_path, data, &result.error);
            return result;
        }
        result.error = file.errorString();
        return result;
    }
    result.done = TSafeFile::writeAndCommit(file, data, &result.error);
    return result;
}

void TLocalDocumentFile::Load(QObject *context, Handler done)
{
    const TLocalDocumentFile file(m_path);
    runAside(context, std::move(done), [file] { return file.LoadNow(); });
}

void TLocalDocumentFile::Save(const QByteArray &data, QObject *context, Handler done)
{
    const TLocalDocumentFile file(m_path);
    runAside(context, std::move(done), [file, data] { return file.SaveNow(data); });
}

TDocumentFileResult TLocalDocumentFile::RenameNow(const QString &newName)
{
    TDocumentFileResult result;
    const QString name = newName.trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QChar(0))) {
        result.error =
            QStringLiteral("Cannot rename \"%1\" to \"%2\": not a file name").arg(m_path, newName);
        return result;
    }
    const QString target = ParentPath() + name;
    if (target == m_path) {
        result.done = true;
        return result;
    }
    const QByteArray from = QFile::encodeName(m_path);
    const QByteArray to = QFile::encodeName(target);
    // Never replace an entry that already has the new name.
    int rc = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (rc != 0 && errno == EINVAL) { // a file system without the flag
        struct stat st;
        if (::lstat(to.constData(), &st) == 0)
            errno = EEXIST;
        else
            rc = ::rename(from.constData(), to.constData());
    }
    if (rc != 0) {
        const int error = errno;
        if (error == EEXIST)
            result.error =
                frmConstants
                    ? frmConstants->lblRenameAlreadyExists()
                    : TfrmConstants::BaseCaption(TfrmConstants::Label::lblRenameAlreadyExists);
        else
            result.error = QStringLiteral("Cannot rename \"%1\" to \"%2\": %3")
                               .arg(m_path, name, QString::fromLocal8Bit(std::strerror(error)));
        return result;
    }
    m_path = target;
    result.done = true;
    return result;
}

void TLocalDocumentFile::Rename(const QString &newName, QObject *context, Handler done)
{
    TDocumentFileResult result = RenameNow(newName);
    QTimer::singleShot(0, context,
                       [done = std::move(done), result = std::move(result)] { done(result); });
}
