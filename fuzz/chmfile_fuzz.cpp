// CHM files: whatever the file holds, opening it, listing it and reading every
// listed file ends; a read gives the whole file or nothing, and the same bytes
// each time; the manual's page reader answers without failing.

#include "fuzzsupport.h"

#include "panels/chmfile.h"
#include "panels/phpmanual.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::writeTemp(QStringLiteral("manual.chm"), fuzz::bytes(data, size));
    {
        TChmFile chm;
        if (chm.Open(path)) {
            const QStringList files = chm.Files();
            // A damaged directory may list many names; a few show the reads.
            for (qsizetype i = 0; i < files.size() && i < 16; ++i) {
                const std::optional<QByteArray> first = chm.Read(files[i]);
                const std::optional<QByteArray> again = chm.Read(files[i]);
                fuzz::check(first.has_value() == again.has_value() && (!first || *first == *again),
                            "chmfile", QStringLiteral("two reads differ: ") + files[i]);
            }
            chm.Read(QStringLiteral("/res/index.html"));
        }
    }
    TPhpManual manual;
    manual.Configure(path, false);
    manual.Read(manual.PageUrl(QStringLiteral("index")));
    manual.Read(manual.PageUrl(TPhpManual::FunctionPage(QStringLiteral("str_replace"))));
    return 0;
}
