/*
 * Keeps the settings as a vector of QVariants, one slot for each row of a table expanded from
 * settingstable.inc. The header expands the same list into its index constants, so one index finds
 * the name, kind and default in the table and the current value in the store. Typed setters go
 * through setVariant, which converts to the row's kind, stores, announces the change and then
 * clears the checked siblings of an exclusive group. The table, the name lookup and the group map
 * are built on first use and shared by all stores.
 */
#include "base/settingsstore.h"

#include "base/passwordcipher.h"

#include <QDir>
#include <QHash>

namespace {

// name points at a string literal made by the macros in table(), so nobody has to own it. def
// already holds the type that belongs to kind.
struct Info
{
    const char *name;
    TSettingKind kind;
    QVariant def;
};

// The trailing slash lets a file or folder name be appended directly.
QString homeFolder()
{
    return QDir::homePath() + QLatin1Char('/');
}

TSettingsFont editorFont(int size)
{
    return TSettingsFont{QStringLiteral("Courier New"), size, 0, QString()};
}

// Gives a default the same QVariant type that setVariant stores for that kind, so resetToDefaults
// compares like with like.
QVariant makeDefault(TSettingKind kind, const QVariant &v)
{
    switch (kind) {
    case TSettingKind::Bool:
        return QVariant(v.toBool());
    case TSettingKind::Int:
        return QVariant(v.toInt());
    case TSettingKind::Text:
        return QVariant(v.toString());
    case TSettingKind::Color:
        // Goes through 64 bits and then wraps modulo 2^32: a default written as -1 becomes
        // 4294967295.
        return QVariant(quint32(v.toLongLong()));
    case TSettingKind::Font:
        return v;
    }
    return v;
}

// Without this overload a string literal would pick wrap(bool), because pointer to bool is a
// standard conversion and ranks above the one to QString.
QVariant wrap(const char *text)
{
    return QVariant(QString::fromUtf8(text));
}
QVariant wrap(const QString &text)
{
    return QVariant(text);
}
QVariant wrap(bool b)
{
    return QVariant(b);
}
QVariant wrap(int i)
{
    return QVariant(i);
}
QVariant wrap(const TSettingsFont &f)
{
    return QVariant::fromValue(f);
}

const std::vector<Info> &table()
{
    static const std::vector<Info> infos = [] {
        std::vector<Info> t;
        t.reserve(SettingIndex::Count);
// Rows are appended in the order of the list, which is what ties row i to SettingIndex i. With
// comp rb_tab_top and prop Checked the stored name is "rb_tab_top_Checked".
#define VM_SETTING(kind, comp, prop, def)                                                          \
    t.push_back({#comp "_" #prop, TSettingKind::kind, makeDefault(TSettingKind::kind, wrap(def))});
#define VM_NAMED(kind, name, def)                                                                  \
    t.push_back({#name, TSettingKind::kind, makeDefault(TSettingKind::kind, wrap(def))});
#include "base/settingstable.inc"
#undef VM_SETTING
#undef VM_NAMED
        return t;
    }();
    return infos;
}

// Exclusive groups of options, each listed by its members' stored names.
const char *const kGroups[][19] = {
    {"rd_programstart_openedfiles_Checked", "rd_programstart_lastfile_Checked",
     "rd_programstart_allfiles_Checked", "rd_programstart_startpage_Checked",
     "rd_programstart_php_Checked", "rd_programstart_html_Checked", "rd_programstart_css_Checked",
     "rd_programstart_xml_Checked", "rd_programstart_js_Checked", "rd_programstart_vb_Checked",
     "rd_programstart_sql_Checked", "rd_programstart_perl_Checked", "rd_programstart_java_Checked",
     "rd_programstart_csharp_Checked", "rd_programstart_python_Checked",
     "rd_programstart_ruby_Checked", "rd_programstart_multi_Checked",
     "rd_programstart_none_Checked", nullptr},
    {"rbFileFormatWin_Checked", "rbFileFormatUnix_Checked", "rbFileFormatMac_Checked", nullptr},
    {"rb_tab_top_Checked", "rb_tab_bottom_Checked", nullptr},
    {"rb_encoding_ansi_Checked", "rb_encoding_utf8_Checked", "rb_encoding_utf16le_Checked",
     "rb_encoding_utf16be_Checked", nullptr},
    {"rb_filedialog_filepath_Checked", "rb_filedialog_filebrowser_Checked", nullptr},
    {"rb_trim_normal_Checked", "rb_trim_left_Checked", "rb_trim_right_Checked", nullptr},
    {"rbDropFilesOpenFiles_Checked", "rbDropFilesInsertAsLink_Checked", nullptr},
    {"rb_gutter_bookmark_manager_Checked", "rb_gutter_breakpoint_Checked",
     "rb_gutter_bookmark_Checked", "rb_gutter_line_Checked", "rb_gutter_none_Checked", nullptr},
    {"rb_bracket_style_normal_Checked", "rb_bracket_style_bold_Checked",
     "rb_bracket_style_underline_Checked", "rb_bracket_style_bold_underline_Checked", nullptr},
    {"chk_realtimesyntaxcheck_silent2_Checked", "chk_realtimesyntaxcheck_silent_Checked", nullptr},
    {"rb_phpmanual_display_embed_Checked", "rb_phpmanual_display_external_Checked", nullptr},
    {"rbSvnFile_Checked", "rbSvnProjectRoot_Checked", "rbSvnProjectBrowser_Checked",
     "rbSvnFileBrowser_Checked", nullptr},
    {"rbUserPathDefault_Checked", "rbUserPathCustom_Checked", nullptr},
    {"rb_search_default_dialog_Checked", "rb_search_default_toolbar_Checked", nullptr},
    {"rbCode_Checked", "rbHTML_Checked", nullptr},
    {"btn_filetab_default_Checked", "btn_filetab_theme_Checked", nullptr},
    {"btn_filebrowser_filter_web_Checked", "btn_filebrowser_filter_all_Checked", nullptr},
    {"btn_filebrowser_options_tiles_Checked", "btn_filebrowser_options_list_Checked",
     "btn_filebrowser_options_icons_Checked", "btn_filebrowser_options_details_Checked",
     "btn_filebrowser_options_thumbs_Checked", nullptr},
    {"MenuAnimation_none_Checked", "MenuAnimation_systemdefault_Checked",
     "MenuAnimation_random_Checked", "MenuAnimation_unfold_Checked", "MenuAnimation_slide_Checked",
     "MenuAnimation_fade_Checked", nullptr},
    {"Theme0_Checked", "Theme1_Checked", "Theme21_Checked", "Theme9_Checked", "Theme10_Checked",
     "Theme3_Checked", "Theme12_Checked", "Theme4_Checked", "Theme14_Checked", "Theme16_Checked",
     "Theme17_Checked", "Theme18_Checked", "Theme19_Checked", "Theme22_Checked", "Theme23_Checked",
     "Theme24_Checked", nullptr},
};

// Maps a member's index to its whole group, itself included, so the siblings are found in one
// lookup. The names in kGroups must exist in the table: indexOf gives -1 for an unknown one, and
// setVariant uses the members as vector positions.
const QHash<int, QList<int>> &groups()
{
    static const QHash<int, QList<int>> map = [] {
        QHash<int, QList<int>> m;
        for (const auto &group : kGroups) {
            QList<int> members;
            for (const char *const *n = group; *n; ++n)
                members.append(TSettingsStore::indexOf(QLatin1String(*n)));
            for (int member : members)
                m.insert(member, members);
        }
        return m;
    }();
    return map;
}

} // namespace

TSettingsStore::TSettingsStore(QObject *parent)
    : QObject(parent)
{
    const auto &t = table();
    m_values.reserve(t.size());
    for (const Info &info : t)
        m_values.push_back(info.def);
}

// The index must lie between 0 and count() - 1; it is not checked here, nor in kind() and
// defaultValue().
QString TSettingsStore::name(int index)
{
    return QLatin1String(table()[size_t(index)].name);
}

TSettingKind TSettingsStore::kind(int index)
{
    return table()[size_t(index)].kind;
}

// The match is exact, including letter case.
int TSettingsStore::indexOf(const QString &name)
{
    static const QHash<QString, int> byName = [] {
        QHash<QString, int> m;
        const auto &t = table();
        for (size_t i = 0; i < t.size(); ++i)
            m.insert(QLatin1String(t[i].name), int(i));
        return m;
    }();
    return byName.value(name, -1);
}

QVariant TSettingsStore::defaultValue(int index)
{
    return table()[size_t(index)].def;
}

QList<int> TSettingsStore::groupOf(int index)
{
    return groups().value(index);
}

// True means the value fits the setting, even if it was already stored; changed() is what tells of
// a real change. On false the store is untouched.
bool TSettingsStore::setVariant(int index, const QVariant &value)
{
    if (index < 0 || index >= count())
        return false;
    QVariant converted;
    switch (kind(index)) {
    case TSettingKind::Bool:
        // This looks at the type, not the content, so text passes: Qt reads "0" and "false" as
        // false and other non-empty text as true.
        if (!value.canConvert<bool>())
            return false;
        converted = value.toBool();
        break;
    case TSettingKind::Int: {
        bool ok = false;
        converted = value.toInt(&ok);
        if (!ok)
            return false;
        break;
    }
    case TSettingKind::Text:
        converted = value.toString();
        break;
    case TSettingKind::Color: {
        bool ok = false;
        // 64 bits are needed because colours above 2147483647 do not fit a signed int.
        converted = quint32(value.toLongLong(&ok));
        if (!ok)
            return false;
        break;
    }
    case TSettingKind::Font:
        if (!value.canConvert<TSettingsFont>())
            return false;
        converted = value;
        break;
    }
    // An equal value ends here without a signal, so a window that writes back what it was just
    // told starts no endless round.
    if (m_values[size_t(index)] == converted)
        return true;
    // Stored before the signal, so a directly connected slot reads the new value.
    m_values[size_t(index)] = converted;
    emit changed(index);
    // With rb_tab_top checked, checking rb_tab_bottom emits changed() for bottom first, then
    // clears top and emits for top; a slot run by the first signal still sees both checked.
    // Unchecking a member checks no other, so a group can end up with none.
    if (kind(index) == TSettingKind::Bool && converted.toBool())
        for (int other : groupOf(index))
            if (other != index && m_values[size_t(other)].toBool()) {
                m_values[size_t(other)] = false;
                emit changed(other);
            }
    return true;
}

void TSettingsStore::setPlacement(const TWindowPlacement &placement)
{
    if (m_placement == placement)
        return;
    m_placement = placement;
    emit placementChanged();
}

void TSettingsStore::resetToDefaults()
{
    const auto &t = table();
    // Bypasses setVariant, so the table's defaults are restored as they stand, without group
    // clearing on the way. Slots called during the loop see later settings not yet reset.
    for (size_t i = 0; i < t.size(); ++i)
        if (m_values[i] != t[i].def) {
            m_values[i] = t[i].def;
            emit changed(int(i));
        }
    // The empty braces take the struct's own defaults: position -1, size 989 by 591, ShowCmd 1.
    setPlacement({});
}
