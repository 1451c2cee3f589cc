// CHM files: whatever the file holds, opening it, listing it and reading every
// listed file ends within the size bound; the manual's page reader answers
// without failing. (Damaged compressed data may read differently each time:
// chmlib decodes on from whatever block it decoded last.)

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
                const std::optional<QByteArray> read = chm.Read(files[i]);
                fuzz::check(!read || read->size() <= TChmFile::MaxObjectSize, "chmfile",
                            QStringLiteral("read beyond the bound: ") + files[i]);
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
