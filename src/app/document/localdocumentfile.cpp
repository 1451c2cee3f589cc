#include "app/document/localdocumentfile.h"

#include "base/frmconstants.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
std::function<TDocumentFilePtr(const QString &)> &remoteFactory()
{
    static std::function<TDocumentFilePtr(const QString &)> factory;
    return factory;
}

void deliver(QObject *context, IDocumentFile::Handler done, TDocumentFileResult result)
{
    QTimer::singleShot(0, context,
                       [done = std::move(done), result = std::move(result)] { done(result); });
}
} // namespace

namespace DocumentFiles {
TDocumentFilePtr ForName(const QString &name)
{
    if (IsRemoteName(name))
        return remoteFactory() ? remoteFactory()(name) : nullptr;
    if (name.isEmpty())
        return nullptr;
    return std::make_shared<TLocalDocumentFile>(name);
}

void SetRemoteFactory(std::function<TDocumentFilePtr(const QString &)> factory)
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
        result.error = file.errorString();
        return result;
    }
    if (file.write(data) != data.size() || !file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.done = true;
    return result;
}

void TLocalDocumentFile::Load(QObject *context, Handler done)
{
    deliver(context, std::move(done), LoadNow());
}

void TLocalDocumentFile::Save(const QByteArray &data, QObject *context, Handler done)
{
    deliver(context, std::move(done), SaveNow(data));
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
    deliver(context, std::move(done), RenameNow(newName));
}
