// INI files: whatever text is accepted is written back as a file that the same reader
// accepts and reads as the same sections, keys and values.

#include "fuzzsupport.h"

#include "base/inifile.h"
#include "base/safefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    TIniFile first;
    if (!first.parse(TSafeFile::decodeText(bytes)))
        return 0;
    const QString path = fuzz::tempFolder() + QStringLiteral("/written.ini");
    QString error;
    fuzz::check(first.save(path, &error), "inifile", QStringLiteral("not saved: ") + error);
    TIniFile second;
    int badLine = -1;
    fuzz::check(second.load(path, &badLine), "inifile",
                QStringLiteral("the written file is refused at line %1").arg(badLine));
    fuzz::check(
        second.toText() == first.toText(), "inifile",
        QStringLiteral("read back differently:\n%1\nwas\n%2").arg(second.toText(), first.toText()));
    return 0;
}
