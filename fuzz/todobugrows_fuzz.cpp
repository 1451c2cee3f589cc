// The todo and bug grids' row text: any file reads without a fault, and what was
// read is written and read back unchanged (line breaks in one style).

#include "fuzzsupport.h"

#include "panels/todobugrowsfile.h"

namespace {
QList<QStringList> OneBreakStyle(QList<QStringList> rows)
{
    for (QStringList &row : rows)
        for (QString &cell : row) {
            cell.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            cell.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        }
    return rows;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QStringList> rows =
        OneBreakStyle(TTodoBugRowsFile::Decode(fuzz::bytes(data, size)));
    const QList<QStringList> again = TTodoBugRowsFile::Decode(TTodoBugRowsFile::Encode(rows));
    fuzz::check(again == rows, "todobugrows", QStringLiteral("rows changed on a round trip"));
    return 0;
}
