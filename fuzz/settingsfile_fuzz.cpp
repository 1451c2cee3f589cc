// The settings file: any file is applied or refused as a whole, and the settings it
// leaves are written as a file that reads back to the very same settings.

#include "fuzzsupport.h"

#include "base/settingsfile.h"
#include "base/settingsstore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    TSettingsStore store;
    if (!TSettingsFile::fromXml(bytes, store))
        return 0;
    const QByteArray written = TSettingsFile::toXml(store);
    TSettingsStore reread;
    QString error;
    fuzz::check(TSettingsFile::fromXml(written, reread, &error), "settingsfile",
                QStringLiteral("the written file is refused: ") + error);
    const QByteArray again = TSettingsFile::toXml(reread);
    if (again != written) {
        const QList<QByteArray> a = written.split('\n');
        const QList<QByteArray> b = again.split('\n');
        qsizetype i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        fuzz::fail("settingsfile",
                   QStringLiteral("read back differently: %1 became %2")
                       .arg(QString::fromUtf8(a.value(i)), QString::fromUtf8(b.value(i))));
    }
    return 0;
}
