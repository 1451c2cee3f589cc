#include "base/settingsstore.h"
#include "panels/preferencesmodel.h"
#include "panels/preferencestable.h"

#include "testsupport.h"

#include <QDirIterator>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace {
using K = TPreferenceKind;

TSettingKind storeKind(K kind)
{
    switch (kind) {
    case K::Switch:
    case K::Choice:
        return TSettingKind::Bool;
    case K::Number:
    case K::List:
    case K::CodePage:
        return TSettingKind::Int;
    case K::Colour:
        return TSettingKind::Color;
    case K::Font:
        return TSettingKind::Font;
    default:
        return TSettingKind::Text;
    }
}
} // namespace

// Every control is bound by name to a store key of its own kind, names what
// reads it, and its enabling switch and option group exist.
TEST(PreferenceTable, EveryRowIsBoundToAStoreKeyAndAReader)
{
    QSet<QString> names;
    QSet<int> keys;
    for (const TPreferenceRow &row : PreferenceTable::Rows()) {
        const QString name = QLatin1String(row.name);
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(names.contains(name));
        names.insert(name);
        const int index = PreferenceTable::StoreIndex(row);
        ASSERT_GE(index, 0);
        EXPECT_FALSE(keys.contains(index));
        keys.insert(index);
        EXPECT_EQ(TSettingsStore::kind(index), storeKind(row.kind));
        ASSERT_NE(row.reader, nullptr);
        EXPECT_GT(qstrlen(row.reader), 0u);
        if (row.kind == K::Choice) {
            EXPECT_FALSE(TSettingsStore::groupOf(index).isEmpty());
        }
        if (row.enabledBy) {
            const TPreferenceRow *governing = PreferenceTable::Find(row.enabledBy);
            ASSERT_NE(governing, nullptr);
            EXPECT_EQ(governing->kind, K::Switch);
        }
        if (row.kind == K::List || row.kind == K::ListText) {
            EXPECT_FALSE(PreferenceTable::Items(row).isEmpty());
        }
        // A list's "Default..." entry exists.
        if (row.kind == K::List && row.reset) {
            EXPECT_GE(PreferenceTable::ResetValue(row).toInt(), 0);
        }
    }
    EXPECT_GE(PreferenceTable::Rows().size(), 270);
    // The two pages without a tree node still carry their settings.
    EXPECT_TRUE(PreferenceTable::Pages().contains("Panels"));
    EXPECT_TRUE(PreferenceTable::Pages().contains("Search"));
}

// The delay lists keep "5500" twice, and their lengths.
TEST(PreferenceTable, DelayListsHaveTheirEntries)
{
    struct Case
    {
        const char *name;
        int count;
        const char *at;
        int index;
    };
    const Case cases[] = {
        {"cb_codemanager_completion_filechange", 22, "5500", 11},
        {"cb_codemanager_completion_autotimer", 22, "5500", 12},
        {"cb_realtimesyntaxcheck_timer", 31, "20000", 30},
        {"cb_codemanager_completion_nextparser", 11, "100", 10},
        {"cbPanelAnimation", 11, "1000", 2},
    };
    for (const Case &c : cases) {
        const QStringList items = PreferenceTable::Items(*PreferenceTable::Find(c.name));
        EXPECT_EQ(items.size(), c.count) << c.name;
        EXPECT_EQ(items.value(c.index), c.at) << c.name;
    }
    // The first-run index of each list is its "Default..." entry.
    for (const char *name :
         {"cb_codemanager_completion_filechange", "cb_codemanager_completion_autotimer",
          "cb_realtimesyntaxcheck_timer"}) {
        const TPreferenceRow &row = *PreferenceTable::Find(name);
        EXPECT_EQ(PreferenceTable::ResetValue(row),
                  TSettingsStore::defaultValue(PreferenceTable::StoreIndex(row)))
            << name;
    }
}

// The dialog's copy: nothing reaches the store before Commit, which writes the
// changed values only; options stay exclusive.
TEST(PreferencesModel, EditsReachTheStoreOnlyOnCommit)
{
    TSettingsStore store;
    TPreferencesModel model;
    model.Load(store);
    EXPECT_TRUE(model.Commit(store).isEmpty());

    int changed = 0;
    QObject::connect(&store, &TSettingsStore::changed, [&changed] { ++changed; });
    EXPECT_TRUE(model.SetValue("intEditorTabWidthUpDownSmall", 8));
    EXPECT_TRUE(model.SetValue("rb_tab_bottom", true));
    EXPECT_EQ(model.Value("rb_tab_top"), false);
    EXPECT_TRUE(model.SetValue("edt_fileext_php", "*.php;*.phtml"));
    EXPECT_TRUE(model.SetValue("colEditorMarkColorPanel", 255u));
    EXPECT_FALSE(model.SetValue("noSuchControl", 1));
    EXPECT_FALSE(model.SetValue("intEditorTabWidthUpDownSmall", "eight"));
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(store.value(Settings::intEditorTabWidthUpDownSmall_Position), 4);

    const QList<int> written = model.Commit(store);
    EXPECT_EQ(written.size(), 5); // the two options of the tab group among them
    EXPECT_EQ(store.value(Settings::intEditorTabWidthUpDownSmall_Position), 8);
    EXPECT_TRUE(store.value(Settings::rb_tab_bottom_Checked));
    EXPECT_FALSE(store.value(Settings::rb_tab_top_Checked));
    EXPECT_EQ(store.value(Settings::edt_fileext_php_Text), "*.php;*.phtml");
    EXPECT_EQ(store.value(Settings::colEditorMarkColorPanel_Color), 255u);
    EXPECT_TRUE(model.Changed(store).isEmpty());
}

// "Default..." gives the "Default..." column where it differs from the first
// run, and leaves the settings it has no value for.
TEST(PreferencesModel, ResetGivesTheDefaultColumn)
{
    TSettingsStore store;
    store.setValue(Settings::edt_php_debug_Text, "/usr/bin/php-cgi");
    store.setValue(Settings::edt_browser_firefox_Text, "/usr/bin/firefox");
    store.setValue(Settings::edt_onlinesearch_google_Text, "https://example.org/?q=");
    store.setValue(Settings::rbUserPathCustom_Checked, true);
    store.setValue(Settings::chkAss_Checked, true);
    TPreferencesModel model;
    model.Load(store);
    model.ResetToDefaults();
    model.Commit(store);

    struct Case
    {
        const char *name;
        QVariant value;
    };
    const Case cases[] = {
        {"chk_utf_bom", true},
        {"chk_codemanager_completion_buildin", false},
        {"chk_codemanager_completion_accept_enter", true},
        {"cb_ce_general_hottrack", true},
        {"chkEditorAutoCorrectCorrectOnMouseDown", true},
        {"colEditorEdgeColor", 16777215u},
        {"colEditorMarkColorPanel", 65535u},
        {"intEditorMaxLeftCharUpDown", 1024},
        {"edtAssExt", "php;php3;php4;php5"},
        {"chkAss", false},
        {"edt_fileext_html", "*.htm;*.html;*.xhtml;*.shtml;*.shtm"},
        {"edtFilesystemFilter",
         "*.html;*.htm;*.xhtml;*.shtml;*.shtm;*.css;*.xml;*.xsd;*.xsl;*.xslt;*.dtd;*.php;*.php3;"
         "*.php4;*.php5;*.phtml;*.inc;*.tpl;*.sql;*.txt;*.js"},
        {"rbUserPathDefault", true},
        {"rbUserPathCustom", false},
        // kept: program paths and browsers; the search addresses go back to their own
        {"edt_php_debug", "/usr/bin/php-cgi"},
        {"edt_browser_firefox", "/usr/bin/firefox"},
        {"edt_onlinesearch_google", "https://www.google.com/search?hl=us&q="},
    };
    for (const Case &c : cases) {
        const TPreferenceRow *row = PreferenceTable::Find(c.name);
        ASSERT_NE(row, nullptr) << c.name;
        const QVariant stored = store.variant(PreferenceTable::StoreIndex(*row));
        EXPECT_EQ(TPreferencesModel::StoreValue(PreferenceTable::StoreIndex(*row), c.value), stored)
            << c.name << " holds " << stored.toString().toStdString();
    }
}

// The enabling rules follow their switch.
TEST(PreferencesModel, ControlsFollowTheirEnablingSwitch)
{
    TSettingsStore store;
    TPreferencesModel model;
    model.Load(store);
    const TPreferenceRow &width = *PreferenceTable::Find("intEditorTabWidthUpDownSmall");
    const TPreferenceRow &bracket = *PreferenceTable::Find("chkAutoCloseBracket3");
    EXPECT_TRUE(model.Enabled(width));
    model.SetValue("chkEditorWantTabs", false);
    EXPECT_FALSE(model.Enabled(width));
    EXPECT_TRUE(model.Enabled(bracket));
    model.SetValue("chkEditorAutoCloseBracket", false);
    EXPECT_FALSE(model.Enabled(bracket));
}

// Every setting the dialog edits is read while the program runs: its store key is named
// in a source file other than the table, the dialog's model and the store itself (or,
// for the few read by their control name, that name stands in quotes). An option counts
// as read when any member of its group is. The only exceptions are stored settings the
// dialog carries without a control and that nothing else is meant to read.
TEST(PreferenceTable, EverySettingHasAReader)
{
    const QString src = testsupport::fixture(QStringLiteral("../../src"));
    const QStringList skipped{
        QStringLiteral("/panels/preferencestable."), QStringLiteral("/panels/preferencesmodel."),
        QStringLiteral("/base/settingsstore."), QStringLiteral("/base/settingstable.inc")};
    QString sources;
    QDirIterator it(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        if (std::any_of(skipped.begin(), skipped.end(),
                        [&](const QString &s) { return path.contains(s); }))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        sources += QString::fromUtf8(file.readAll());
        sources += u'\n';
        ++files;
    }
    ASSERT_GT(files, 300);
    // The identifiers of the sources.
    QSet<QStringView> words;
    const auto identifierChar = [](QChar c) {
        return c == u'_' || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
               (c >= u'0' && c <= u'9');
    };
    for (qsizetype i = 0, n = sources.size(); i < n;) {
        if (!identifierChar(sources.at(i))) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < n && identifierChar(sources.at(i)))
            ++i;
        words.insert(QStringView(sources).mid(start, i - start));
    }

    // The settings the dialog carries without showing a control: copied in on opening,
    // out on OK, and reset by "Default...". Those whose reader is kCarriedOnly are read
    // by nothing else, and rightly so: nothing on this system acts on them.
    struct StoredOnly
    {
        const char *name;
        const char *why;
    };
    const StoredOnly storedOnly[] = {
        {"chkAss", "the association switch only enables the extension and icon fields; the "
                   "\"File Associations\" dialog keeps its own boxes"},
        {"edtAssExt", "the same: the associations are made in their own dialog"},
        {"edtAssIcon", "the dialog puts the shipped icon in place of a missing file"},
        {"chkFilesystemShowFile", "read by the document tabs"},
        {"edtUserPath", "read by the settings folder choice"},
        {"rbUserPathDefault", "read by the settings folder choice"},
        {"rbUserPathCustom", "read by the settings folder choice"},
        {"chkEditorMarker", "read by the editors"},
        {"chkAutoCloseBracket6", "read by the bracket closing"},
        {"chkEditorAutoCorrectCorrectOnMouseDown", "read by the auto-correction"},
        {"chkDebugOpenInExBrowser", "a run's output shows in both tabs of the preview and the "
                                    "external browsers have their own commands"},
        {"rbCode", "the same: the preview shows the output as text and as a page at once"},
        {"rbHTML", "the same"},
    };
    QSet<QString> carried;
    for (const StoredOnly &s : storedOnly) {
        EXPECT_GT(qstrlen(s.why), 0u);
        carried.insert(QLatin1String(s.name));
    }
    // Exactly the rows the dialog never shows.
    QSet<QString> hidden;
    for (const TPreferenceRow &row : PreferenceTable::Rows())
        if (!row.shown)
            hidden.insert(QLatin1String(row.name));
    EXPECT_EQ(hidden, carried);

    QStringList missing;
    for (const TPreferenceRow &row : PreferenceTable::Rows()) {
        const QString name = QLatin1String(row.name);
        const int index = PreferenceTable::StoreIndex(row);
        ASSERT_GE(index, 0) << row.name;
        QList<int> keys = TSettingsStore::groupOf(index);
        keys << index;
        const bool read =
            std::any_of(keys.begin(), keys.end(),
                        [&](int key) { return words.contains(TSettingsStore::name(key)); }) ||
            sources.contains(u'"' + name + u'"');
        const bool carriedOnly = row.reader == PreferenceTable::kCarriedOnly;
        if (carriedOnly && !carried.contains(name))
            missing << name + QStringLiteral(" (not carried only, yet said to be read by nothing)");
        else if (read == carriedOnly)
            missing << name + (read ? QStringLiteral(" (read, yet said to be read by nothing)")
                                    : QString());
    }
    EXPECT_TRUE(missing.isEmpty())
        << "settings without a reader: " << missing.join(QStringLiteral(", ")).toStdString();
}
