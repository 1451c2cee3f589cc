// The files the authoring commands read from disk: another page's body tag and the
// indentation file. Any bytes are read without failing; a body tag found starts with
// "<body" (any case), ends with ">" and spans no line break; the indentation lines hold
// no line break either.

#include "fuzzsupport.h"

#include "authoring/indentationfile.h"
#include "base/programfolders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    const QString page = fuzz::writeTemp(QStringLiteral("page.html"), bytes);
    const QString tag = GetHtmlBodyTag(page);
    if (!tag.isEmpty()) {
        fuzz::check(tag.startsWith(QLatin1String("<body"), Qt::CaseInsensitive), "bodytag",
                    QStringLiteral("starts elsewhere: ") + tag);
        fuzz::check(tag.endsWith(u'>'), "bodytag", QStringLiteral("open: ") + tag);
        fuzz::check(!tag.contains(u'\n') && !tag.contains(u'\r'), "bodytag",
                    QStringLiteral("spans lines: ") + tag);
    }
    for (const QString &line : IndentationFile::ReadLines(page))
        fuzz::check(!line.contains(u'\n') && !line.contains(u'\r'), "bodytag",
                    QStringLiteral("indentation line holds a break: ") + line);
    return 0;
}
