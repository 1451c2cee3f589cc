// The search settings file: any file is read or refused, and the settings it
// leaves are written as a file that reads back to the very same settings. The
// text to find it holds compiles, as the engine takes it, and searching a line
// with it ends with hits in order and inside the line.

#include "fuzzsupport.h"

#include "tools/searchmatcher.h"
#include "tools/searchsettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path =
        fuzz::writeTemp(QStringLiteral("searchReplace.xml"), fuzz::bytes(data, size));
    TSearchSettings settings;
    if (!settings.Load(path))
        return 0;
    const QByteArray written = settings.ToXml();
    const QString again = fuzz::writeTemp(QStringLiteral("again.xml"), written);
    TSearchSettings reread;
    QString error;
    fuzz::check(reread.Load(again, &error), "searchsettings",
                QStringLiteral("the written file is refused: ") + error);
    fuzz::check(reread.ToXml() == written, "searchsettings",
                QStringLiteral("read back differently:\n") + QString::fromUtf8(written));

    const TSearchMatcher matcher(settings.searchText, settings.searchMethod, settings.caseSensitivy,
                                 settings.wholeWordsOnly);
    const QString line = settings.replaceText;
    qsizetype end = 0;
    for (const TSearchMatcher::Hit &hit : matcher.FindAll(line)) {
        fuzz::check(hit.offset >= end && hit.offset + hit.length <= line.size(), "searchsettings",
                    QStringLiteral("a hit out of order or outside the line"));
        end = hit.offset + hit.length;
        (void)matcher.Replacement(hit, settings.directoryMasks);
    }
    return 0;
}
