/*
 * Stores the dock arrangement as Base64 text beside a version number, and gives it back only when
 * the file reads whole, the version matches and the text decodes.
 */
#include "app/settings/docklayoutfile.h"

#include "base/inifile.h"

namespace {
const QString kSection = QStringLiteral("Layout");
const QString kVersion = QStringLiteral("Version");
const QString kState = QStringLiteral("State");
} // namespace

QByteArray TDockLayoutFile::Read(const QString &path, TDamagedFiles *damaged)
{
    TIniFile ini;
    if (ini.read(path, damaged) != TFileRead::Whole)
        return {};
    // Another version's arrangement is the program's own, not damage: it is left for
    // the default one.
    if (ini.value(kSection, kVersion) != QString::number(Version))
        return {};
    // Strict decoding matters here: by default Qt skips invalid characters and would return
    // altered bytes as if they were a valid arrangement.
    const auto decoded = QByteArray::fromBase64Encoding(ini.value(kSection, kState).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) {
        if (damaged)
            damaged->keep(path, QStringLiteral("Its arrangement does not decode"));
        return {};
    }
    return *decoded;
}

bool TDockLayoutFile::Write(const QString &path, const QByteArray &state, QString *error)
{
    TIniFile ini;
    ini.setValue(kSection, kVersion, QString::number(Version));
    // Base64 is plain ASCII, so the Latin-1 conversions here and in Read lose nothing.
    ini.setValue(kSection, kState, QString::fromLatin1(state.toBase64()));
    return ini.save(path, error);
}
