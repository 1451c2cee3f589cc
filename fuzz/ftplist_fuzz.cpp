// FTP LIST replies: any line is read or refused without a crash, and no name that
// could leave the listed folder is ever taken for an entry of it.

#include "fuzzsupport.h"

#include "remotefs/fsftplistparser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray reply = fuzz::bytes(data, size);
    const QDate today(2024, 2, 29);
    for (QByteArray line : reply.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        TFSFtpListEntry entry;
        if (!ParseFtpListLine(line, entry, today))
            continue;
        if (IsListableEntryName(entry.Name)) {
            fuzz::check(!entry.Name.isEmpty() && entry.Name != QLatin1String(".") &&
                            entry.Name != QLatin1String("..") &&
                            !entry.Name.contains(QLatin1Char('/')) &&
                            !entry.Name.contains(QChar(0)),
                        "ftplist", QStringLiteral("listable name \"%1\"").arg(entry.Name));
        }
    }
    return 0;
}
