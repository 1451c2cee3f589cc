// File browser snapshots: any pair of files reads without harm, and what was read
// writes and reads back to the same names and views.

#include "fuzzsupport.h"

#include "panels/filebrowsersnapshots.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The names file first, up to the first NUL byte; the views file after it.
    const QByteArray input = fuzz::bytes(data, size);
    const qsizetype split = input.indexOf('\0');
    const QByteArray content = split < 0 ? input : input.left(split);
    const QByteArray views = split < 0 ? QByteArray() : input.mid(split + 1);
    TFileBrowserSnapshots read;
    if (!read.Read(views, content))
        return 0;
    TFileBrowserSnapshots back;
    fuzz::check(back.Read(read.Data(), read.Content()), "filebrowsersnapshots",
                QStringLiteral("what was written does not read"));
    fuzz::check(back.Names() == read.Names(), "filebrowsersnapshots",
                QStringLiteral("the names changed"));
    for (const QString &name : read.Names())
        fuzz::check(back.View(name) == read.View(name), "filebrowsersnapshots",
                    QStringLiteral("a view changed: ") + name);
    return 0;
}
