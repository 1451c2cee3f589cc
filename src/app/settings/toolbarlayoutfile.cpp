/*
 * Carries the toolbar layout between the public fields and an INI file. Reading takes the areas,
 * flags, keys and view settings out of a TIniFile into locals and the fields change only once that
 * file was read whole, while writing fills a fresh TIniFile from the fields and saves it. Both
 * directions share the section names and the area table, so a spelling changed here no longer
 * matches files saved earlier.
 */
#include "app/settings/toolbarlayoutfile.h"

#include "base/inifile.h"

namespace {
const QString kLayout = QStringLiteral("Toolbars");
const QString kShortcuts = QStringLiteral("Shortcuts");
const QString kView = QStringLiteral("View");
const QString kToolbarPrefix = QStringLiteral("Toolbar:");

constexpr std::pair<TToolbarLayoutFile::Area, const char *> kAreas[] = {
    {TToolbarLayoutFile::Area::Top, "Top"},
    {TToolbarLayoutFile::Area::Bottom, "Bottom"},
    {TToolbarLayoutFile::Area::Left, "Left"},
    {TToolbarLayoutFile::Area::Right, "Right"},
};

QString areaName(TToolbarLayoutFile::Area area)
{
    for (const auto &[a, name] : kAreas)
        if (a == area)
            return QLatin1String(name);
    return QStringLiteral("Top");
}

// Compares exactly, so "top" is refused. On false the target keeps its value, and callers rely on
// the result rather than on the area.
bool parseArea(const QString &text, TToolbarLayoutFile::Area *area)
{
    for (const auto &[a, name] : kAreas)
        if (text == QLatin1String(name)) {
            *area = a;
            return true;
        }
    return false;
}

// Just "1" and "0" decide; other text, such as "true" or an empty value, gives def.
bool parseBool(const QString &text, bool def)
{
    if (text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("0"))
        return false;
    return def;
}
} // namespace

bool TToolbarLayoutFile::Read(const QString &path, TDamagedFiles *damaged)
{
    TIniFile ini;
    if (ini.read(path, damaged) != TFileRead::Whole)
        return false;
    QList<Toolbar> toolbars;
    // The toolbars are appended in the order sections() lists them, which becomes their order
    // within an area.
    for (const QString &section : ini.sections()) {
        if (!section.startsWith(kToolbarPrefix))
            continue;
        Toolbar toolbar;
        // "Toolbar:Main" gives the name "Main".
        toolbar.name = section.mid(kToolbarPrefix.size());
        // A section we cannot place is left out; the toolbar stays as made.
        if (toolbar.name.isEmpty() ||
            !parseArea(ini.value(section, QStringLiteral("Area")), &toolbar.area))
            continue;
        toolbar.visible = parseBool(ini.value(section, QStringLiteral("Visible")), true);
        toolbar.lineBreak = parseBool(ini.value(section, QStringLiteral("Break")), false);
        toolbars.append(toolbar);
    }
    QMap<QString, QString> shortcuts;
    for (const QString &key : ini.keys(kShortcuts))
        shortcuts.insert(key, ini.value(kShortcuts, key));
    Toolbars = toolbars;
    Shortcuts = shortcuts;
    StatusBar = parseBool(ini.value(kView, QStringLiteral("StatusBar")), true);
    // The editor toolbar sits above or below its editor only.
    Area editor = Area::Top;
    // "Left" and "Right" parse as areas too, so the second test is what sends them to Top along
    // with unknown text.
    if (parseArea(ini.value(kView, QStringLiteral("EditorToolbar")), &editor) &&
        editor == Area::Bottom)
        EditorToolbar = Area::Bottom;
    else
        EditorToolbar = Area::Top;
    return true;
}

bool TToolbarLayoutFile::Write(const QString &path, QString *error) const
{
    TIniFile ini;
    ini.setValue(kLayout, QStringLiteral("Count"), QString::number(Toolbars.size()));
    for (const Toolbar &toolbar : Toolbars) {
        const QString section = kToolbarPrefix + toolbar.name;
        ini.setValue(section, QStringLiteral("Area"), areaName(toolbar.area));
        ini.setValue(section, QStringLiteral("Visible"), toolbar.visible ? "1" : "0");
        ini.setValue(section, QStringLiteral("Break"), toolbar.lineBreak ? "1" : "0");
    }
    for (auto it = Shortcuts.cbegin(); it != Shortcuts.cend(); ++it)
        ini.setValue(kShortcuts, it.key(), it.value());
    ini.setValue(kView, QStringLiteral("StatusBar"), StatusBar ? "1" : "0");
    ini.setValue(kView, QStringLiteral("EditorToolbar"), areaName(EditorToolbar));
    return ini.save(path, error);
}
