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
    // A file read whole gives the rows Decode gives, and what is written of them is
    // read whole again.
    QList<QStringList> whole;
    const QString path = fuzz::writeTemp(QStringLiteral("todo.txt"), fuzz::bytes(data, size));
    if (TTodoBugRowsFile::Read(path, 0, whole) == TFileRead::Whole) {
        fuzz::check(whole == TTodoBugRowsFile::Decode(fuzz::bytes(data, size)), "todobugrows",
                    QStringLiteral("read whole differs from the decoded rows"));
        const QString written =
            fuzz::writeTemp(QStringLiteral("written.txt"), TTodoBugRowsFile::Encode(whole));
        QList<QStringList> back;
        fuzz::check(TTodoBugRowsFile::Read(written, 0, back) == TFileRead::Whole, "todobugrows",
                    QStringLiteral("written rows are not read whole"));
    }
    return 0;
}
