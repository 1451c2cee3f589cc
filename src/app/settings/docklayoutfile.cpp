#include "app/settings/docklayoutfile.h"

#include "base/inifile.h"

namespace {
const QString kSection = QStringLiteral("Layout");
const QString kVersion = QStringLiteral("Version");
const QString kState = QStringLiteral("State");
} // namespace

QByteArray TDockLayoutFile::Read(const QString &path)
{
    TIniFile ini;
    if (!ini.load(path))
        return {};
    if (ini.value(kSection, kVersion) != QString::number(Version))
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(ini.value(kSection, kState).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    return *decoded;
}

bool TDockLayoutFile::Write(const QString &path, const QByteArray &state, QString *error)
{
    TIniFile ini;
    ini.setValue(kSection, kVersion, QString::number(Version));
    ini.setValue(kSection, kState, QString::fromLatin1(state.toBase64()));
    return ini.save(path, error);
}
