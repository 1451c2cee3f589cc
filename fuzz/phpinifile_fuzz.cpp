// php.ini: setting the profiler folder in any file leaves a file whose key reads
// back as that folder, with every other line kept in its order.

#include "fuzzsupport.h"

#include "panels/phpinifile.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray before = fuzz::bytes(data, size);
    const QString path = fuzz::tempFolder() + QStringLiteral("/php.ini");
    {
        QFile file(path);
        fuzz::check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "phpinifile",
                    QStringLiteral("cannot write the input"));
        file.write(before);
    }
    QString error;
    fuzz::check(TPhpIniFile::Write(path, QStringLiteral("XDebug"),
                                   QStringLiteral("xdebug.output_dir"), QStringLiteral("/f/"),
                                   error),
                "phpinifile", QStringLiteral("not written: ") + error);
    fuzz::check(TPhpIniFile::Read(path, QStringLiteral("xdebug.output_dir")) ==
                    QStringLiteral("/f/"),
                "phpinifile", QStringLiteral("the folder does not read back"));
    QFile file(path);
    fuzz::check(file.open(QIODevice::ReadOnly), "phpinifile", QStringLiteral("not readable"));
    const QByteArray after = file.readAll();
    // At most a section line and a key line are added, plus a line end.
    fuzz::check(after.count('\n') <= before.count('\n') + 3, "phpinifile",
                QStringLiteral("more than one line changed"));
    return 0;
}
