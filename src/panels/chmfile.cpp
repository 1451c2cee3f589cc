#include "panels/chmfile.h"

#include "panels/chmapi.h"
#include "platform/programmodule.h"

#include <QFile>

#include <chm_lib.h>

namespace {
quint32 chmU32(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        return 0;
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

quint64 chmU64(const QByteArray &b, qsizetype at)
{
    return (quint64(chmU32(b, at + 4)) << 32) | chmU32(b, at);
}

// The directory's variable-length numbers: 7 bits a byte, high bit set on all
// but the last; longer ones wrap, as chmlib reads them. False past the end.
bool chmEncInt(const QByteArray &b, qsizetype &at, qsizetype end, quint64 &value)
{
    value = 0;
    while (at < end) {
        const quint8 c = quint8(b[at++]);
        value = (value << 7) | (c & 0x7f);
        if (!(c & 0x80))
            return true;
    }
    return false;
}

// Generous bounds for the sizes chmlib takes from a file and allocates by:
// real files use 4 KiB directory blocks and 32 KiB compressed blocks.
constexpr quint32 kChmMaxDirectoryBlock = 1 << 20;
constexpr quint64 kChmMaxCompressedBlock = 1 << 20;
constexpr quint64 kChmMaxDirectory = 64 << 20;

const char kChmControlData[] = "::DataSpace/Storage/MSCompressed/ControlData";
const char kChmResetTable[] = "::DataSpace/Storage/MSCompressed/Transform/"
                              "{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable";

// What chmlib allocates by, or divides by, when it opens a file, checked first:
// it trusts these sizes, so a damaged file could ask it for gigabytes or make
// it divide by zero.
class TChmPreflight
{
public:
    explicit TChmPreflight(const QString &fileName)
        : m_file(fileName)
    {
    }
    bool Sound()
    {
        return m_file.open(QIODevice::ReadOnly) && headersSound() && directorySound() &&
               compressionSound();
    }

private:
    QByteArray readAt(quint64 offset, qint64 length)
    {
        if (offset > quint64(m_size) || !m_file.seek(qint64(offset)))
            return {};
        return m_file.read(length);
    }

    bool headersSound()
    {
        m_size = m_file.size();
        const quint64 size = quint64(m_size);
        const QByteArray itsf = readAt(0, 0x60);
        if (itsf.size() < 0x58 || !itsf.startsWith("ITSF"))
            return false;
        const quint32 version = chmU32(itsf, 0x04);
        const quint32 headerLength = chmU32(itsf, 0x08);
        if (version < 2 || version > 3 || headerLength < (version == 3 ? 0x60u : 0x58u) ||
            headerLength > size)
            return false;
        const quint64 dirOffset = chmU64(itsf, 0x48);
        const quint64 dirLength = chmU64(itsf, 0x50);
        if (dirOffset > size || dirLength > size - dirOffset || dirLength < 0x54)
            return false;
        m_dataOffset = version == 3 ? chmU64(itsf, 0x58) : dirOffset + dirLength;
        const QByteArray itsp = readAt(dirOffset, 0x54);
        if (itsp.size() < 0x54 || !itsp.startsWith("ITSP"))
            return false;
        const quint32 dirHeaderLength = chmU32(itsp, 0x08);
        m_blockLength = chmU32(itsp, 0x10);
        if (dirHeaderLength < 0x54 || dirHeaderLength > dirLength || m_blockLength < 0x20 ||
            m_blockLength > kChmMaxDirectoryBlock)
            return false;
        m_firstBlock = dirOffset + dirHeaderLength;
        // chmlib reads a block wherever the index points, up to the end of the
        // file, whatever the header counts: every whole block there is checked.
        const quint64 blocks = (size - m_firstBlock) / m_blockLength;
        if (blocks * m_blockLength > kChmMaxDirectory)
            return false;
        m_blocks = quint32(blocks);
        m_listingHead = qint32(chmU32(itsp, 0x20));
        return true;
    }

    QByteArray block(quint32 number) const
    {
        return m_directory.mid(qsizetype(number) * m_blockLength, m_blockLength);
    }

    // chmlib walks the index blocks from the root to a listing block, and the
    // listing blocks from the first by their links, without ever stopping on a
    // cycle. Index blocks come after the blocks they point to in real files,
    // which keeps the walk finite; the listing chain must not come round.
    bool directorySound()
    {
        m_directory = readAt(m_firstBlock, qint64(m_blocks) * m_blockLength);
        if (m_directory.size() != qsizetype(m_blocks) * m_blockLength)
            return false;
        for (quint32 number = 0; number < m_blocks; ++number) {
            const QByteArray b = block(number);
            if (!b.startsWith("PMGI"))
                continue;
            const quint32 free = chmU32(b, 0x04);
            if (free > m_blockLength - 0x08)
                return false;
            const qsizetype end = qsizetype(m_blockLength - free);
            qsizetype at = 0x08;
            while (at < end) {
                quint64 nameLength = 0;
                quint64 child = 0;
                if (!chmEncInt(b, at, end, nameLength) || nameLength > quint64(end - at))
                    return false;
                at += qsizetype(nameLength);
                if (!chmEncInt(b, at, end, child) || child >= number)
                    return false;
            }
        }
        QList<bool> seen(m_blocks, false);
        for (qint32 next = m_listingHead; next >= 0 && quint32(next) < m_blocks;) {
            if (seen[next])
                return false;
            seen[next] = true;
            const QByteArray b = block(quint32(next));
            if (!b.startsWith("PMGL"))
                break;
            next = qint32(chmU32(b, 0x10));
        }
        return true;
    }

    struct Entry
    {
        quint64 Offset = 0;
        quint64 Length = 0;
    };
    // Every listing entry of that name in any block: chmlib finds one of them,
    // by its index, comparing names up to a NUL and ignoring case.
    QList<Entry> entries(const QByteArray &name) const
    {
        QList<Entry> found;
        for (quint32 number = 0; number < m_blocks; ++number) {
            const QByteArray b = block(number);
            if (!b.startsWith("PMGL"))
                continue;
            const quint32 free = chmU32(b, 0x04);
            if (free > m_blockLength - 0x14)
                continue;
            const qsizetype end = qsizetype(m_blockLength - free);
            qsizetype at = 0x14;
            while (at < end) {
                quint64 nameLength = 0;
                if (!chmEncInt(b, at, end, nameLength) || nameLength > quint64(end - at))
                    break;
                QByteArray entry = b.mid(at, qsizetype(nameLength));
                at += qsizetype(nameLength);
                const qsizetype nul = entry.indexOf('\0');
                if (nul >= 0)
                    entry.truncate(nul);
                quint64 space = 0;
                Entry e;
                if (!chmEncInt(b, at, end, space) || !chmEncInt(b, at, end, e.Offset) ||
                    !chmEncInt(b, at, end, e.Length))
                    break;
                if (entry.compare(name, Qt::CaseInsensitive) == 0)
                    found << e;
            }
        }
        return found;
    }

    QByteArray readEntry(const Entry &e, qint64 length)
    {
        if (e.Offset > ~quint64(0) - m_dataOffset)
            return {};
        return readAt(m_dataOffset + e.Offset, length);
    }

    // chmlib sizes its buffers by the reset table's block length and divides
    // by values of the control data, checking neither; each entry it might
    // take must hold sound ones. Real files use a 32 KiB to 2 MiB window.
    bool compressionSound()
    {
        for (const Entry &e : entries(kChmControlData)) {
            const QByteArray control = readEntry(e, 0x1c);
            if (control.size() < 0x18)
                return false;
            // In 32 bits, as chmlib computes them.
            quint32 resetInterval = chmU32(control, 0x0c);
            quint32 window = chmU32(control, 0x10);
            const quint32 windowsPerReset = chmU32(control, 0x14);
            if (chmU32(control, 0x08) == 2) {
                resetInterval *= 0x8000u;
                window *= 0x8000u;
            }
            if (window < 0x8000 || window > 0x200000 || (window & (window - 1)) != 0)
                return false;
            if (resetInterval == 0 || quint32(resetInterval / (window / 2) * windowsPerReset) == 0)
                return false;
        }
        for (const Entry &e : entries(kChmResetTable)) {
            const QByteArray reset = readEntry(e, 0x28);
            if (reset.size() < 0x28)
                return false;
            const quint64 blockLength = chmU64(reset, 0x20);
            if (blockLength == 0 || blockLength > kChmMaxCompressedBlock)
                return false;
        }
        return true;
    }

    QFile m_file;
    qint64 m_size = 0;
    quint64 m_dataOffset = 0;
    quint64 m_firstBlock = 0;
    quint32 m_blockLength = 0;
    quint32 m_blocks = 0;
    qint32 m_listingHead = 0;
    QByteArray m_directory;
};
} // namespace

const TChmApi *ChmApi(QString *error)
{
    static const ProgramModule::TLoaded<const TChmApi> loaded("chm", VELMORA_CHM_MODULE_ENTRY);
    return loaded.Get(error);
}

TChmFile::TChmFile() = default;

TChmFile::~TChmFile()
{
    Close();
}

bool TChmFile::Open(const QString &fileName)
{
    Close();
    if (fileName.isEmpty() || !TChmPreflight(fileName).Sound())
        return false;
    // The reader's module is loaded only for a file that looks like help; without it no
    // file opens (the reason is in the log).
    const TChmApi *chm = ChmApi();
    if (!chm)
        return false;
    m_file = chm->Open(QFile::encodeName(fileName).constData());
    return m_file != nullptr;
}

void TChmFile::Close()
{
    if (m_file)
        ChmApi()->Close(m_file);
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
    if (ChmApi()->ResolveObject(m_file, name.constData(), &info) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    // Folders end in "/" and hold no data.
    if (name.endsWith('/') || info.length > LONGUINT64(MaxObjectSize))
        return std::nullopt;
    QByteArray data(qsizetype(info.length), Qt::Uninitialized);
    if (info.length == 0)
        return data;
    const LONGINT64 got = ChmApi()->RetrieveObject(
        m_file, &info, reinterpret_cast<unsigned char *>(data.data()), 0, LONGINT64(info.length));
    if (got != LONGINT64(info.length))
        return std::nullopt;
    return data;
}

namespace {
int chmCollectFile(chmFile *, chmUnitInfo *info, void *context)
{
    const QByteArray path(info->path, qsizetype(qstrnlen(info->path, CHM_MAX_PATHLEN)));
    if (!path.startsWith("/#") && !path.startsWith("/$") && !path.startsWith("::") &&
        !path.endsWith('/'))
        static_cast<QStringList *>(context)->append(QString::fromUtf8(path));
    return CHM_ENUMERATOR_CONTINUE;
}
} // namespace

QStringList TChmFile::Files() const
{
    QStringList files;
    if (m_file)
        ChmApi()->Enumerate(m_file, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, chmCollectFile,
                            &files);
    return files;
}
