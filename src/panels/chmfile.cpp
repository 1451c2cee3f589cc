#include "panels/chmfile.h"

#include <QFile>

#include <chm_lib.h>

TChmFile::TChmFile() = default;

TChmFile::~TChmFile()
{
    Close();
}

bool TChmFile::Open(const QString &fileName)
{
    Close();
    if (fileName.isEmpty())
        return false;
    m_file = chm_open(QFile::encodeName(fileName).constData());
    return m_file != nullptr;
}

void TChmFile::Close()
{
    if (m_file)
        chm_close(m_file);
    m_file = nullptr;
}

std::optional<QByteArray> TChmFile::Read(const QString &path) const
{
    if (!m_file || path.isEmpty() || path.contains(QChar(0)))
        return std::nullopt;
    const QByteArray name = path.toUtf8();
    if (name.size() > CHM_MAX_PATHLEN)
        return std::nullopt;
    chmUnitInfo info{};
    if (chm_resolve_object(m_file, name.constData(), &info) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    // Folders end in "/" and hold no data.
    if (name.endsWith('/') || info.length > LONGUINT64(MaxObjectSize))
        return std::nullopt;
    QByteArray data(qsizetype(info.length), Qt::Uninitialized);
    if (info.length == 0)
        return data;
    const LONGINT64 got = chm_retrieve_object(m_file, &info,
                                              reinterpret_cast<unsigned char *>(data.data()), 0,
                                              LONGINT64(info.length));
    if (got != LONGINT64(info.length))
        return std::nullopt;
    return data;
}

namespace {
int chmCollectFile(chmFile *, chmUnitInfo *info, void *context)
{
    const QByteArray path(info->path, qsizetype(qstrnlen(info->path, CHM_MAX_PATHLEN)));
    if (!path.startsWith("/#") && !path.startsWith("/$") && !path.startsWith("::")
        && !path.endsWith('/'))
        static_cast<QStringList *>(context)->append(QString::fromUtf8(path));
    return CHM_ENUMERATOR_CONTINUE;
}
} // namespace

QStringList TChmFile::Files() const
{
    QStringList files;
    if (m_file)
        chm_enumerate(m_file, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, chmCollectFile, &files);
    return files;
}
