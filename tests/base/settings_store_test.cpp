/*
 * Checks the settings store on its own, without any file: the fixed order of its entries, the
 * values of a first run, the change signal, the exclusive options and the reset. Entries are
 * reached either by a typed Settings key or by their index, and both ways lead to the same values.
 * Tests of the signal share recordChanges, which lists the index of each entry reported as
 * changed.
 */
#include "base/settingsstore.h"

#include <QList>

#include <gtest/gtest.h>

TEST(SettingsStore, NamesFollowTheStoredOrder)
{
    // The properties take the indexes 0 to 355, and LastProjectIdx follows directly at 356. An
    // entry put in between would shift all later ones and fail here.
    EXPECT_EQ(SettingIndex::PropertyCount, 356);
    EXPECT_EQ(TSettingsStore::name(0), "intEditorMaxUndoUpDown_Position");
    EXPECT_EQ(TSettingsStore::name(39), "FontDialog1_Options");
    EXPECT_EQ(TSettingsStore::name(354), "chk_programstart_multiinstances_Checked");
    EXPECT_EQ(TSettingsStore::name(355), "up_run_timelimit_Position");
    EXPECT_EQ(TSettingsStore::name(356), "LastProjectIdx");
    // Also catches a name used twice: indexOf gives one index for a name, so the other entry would
    // fail.
    for (int i = 0; i < TSettingsStore::count(); ++i)
        EXPECT_EQ(TSettingsStore::indexOf(TSettingsStore::name(i)), i) << i;
    // An unknown name gives -1, which must not be used as an index.
    EXPECT_EQ(TSettingsStore::indexOf("noSuchControl_Checked"), -1);
}

TEST(SettingsStore, FirstRunValues)
{
    // Nothing is loaded, so these are the values a user without a settings file starts with.
    // Changing a default in the store means changing it here too.
    TSettingsStore s;
    EXPECT_EQ(s.value(Settings::intMaxFiles_Position), 15);
    EXPECT_FALSE(s.value(Settings::chkMaxFiles_Checked));
    EXPECT_TRUE(s.value(Settings::rd_programstart_openedfiles_Checked));
    EXPECT_FALSE(s.value(Settings::rd_programstart_php_Checked));
    EXPECT_TRUE(s.value(Settings::chk_programstart_loadproject_Checked));
    EXPECT_EQ(s.value(Settings::intEditorMaxLeftCharUpDown_Position), 2048);
    EXPECT_EQ(s.value(Settings::selEditorInsertCaret_ItemIndex), 3);
    EXPECT_EQ(s.value(Settings::cbVersionPHP_ItemIndex), 1);
    EXPECT_EQ(s.value(Settings::cb_realtimesyntaxcheck_timer_ItemIndex), 5);
    EXPECT_EQ(s.value(Settings::up_xdebug_listenport_Position), 9000);
    EXPECT_FALSE(s.value(Settings::chk_utf_bom_Checked));
    EXPECT_TRUE(s.value(Settings::chk_codemanager_completion_buildin_Checked));
    EXPECT_EQ(s.value(Settings::colEditorMarkColorPanel_Color), 16764315u);
    EXPECT_EQ(s.value(Settings::colEditorSyntaxErrorColorPanel_Color), 2960895u);
    EXPECT_EQ(s.value(Settings::edt_fileext_html_Text), "*.htm;*.html;*.xhtml;*.shtml;*.shtm");
    EXPECT_EQ(s.value(Settings::edt_textdiff_name_Text), "Differencing and Merging tool");
    EXPECT_EQ(s.value(Settings::edtEditorPrintFooter_Text), "$PAGENUM$ / $PAGECOUNT$");
    EXPECT_EQ(s.value(Settings::FontDialogGutter_Font).Size, 8);
    EXPECT_EQ(s.value(Settings::FontDialog1_Font).Name, "Courier New");
    EXPECT_EQ(s.value(Settings::LastProjectIdx), -1);
    EXPECT_EQ(s.value(Settings::FtpSplitHeight), 320);
    EXPECT_EQ(s.value(Settings::PasswordCipherKey).size(), 6);
}

namespace {
// Returns a list that grows with each change signal. It lives on the heap because the connection
// outlasts this call, and it is deleted when the store is destroyed, so callers must not use it
// after the store.
QList<int> *recordChanges(TSettingsStore &s)
{
    auto *seen = new QList<int>;
    QObject::connect(&s, &TSettingsStore::changed, &s, [seen](int i) { seen->append(i); });
    QObject::connect(&s, &QObject::destroyed, [seen] { delete seen; });
    return seen;
}
} // namespace

TEST(SettingsStore, ChangeSignalOnlyOnChange)
{
    TSettingsStore s;
    QList<int> &spy = *recordChanges(s);
    // 15 is already the first value, so setting it again is no change.
    s.setValue(Settings::intMaxFiles_Position, 15);
    EXPECT_EQ(spy.count(), 0);
    s.setValue(Settings::intMaxFiles_Position, 30);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0), SettingIndex::intMaxFiles_Position);
    // "many" is no number: the call returns false, and the 30 set before stays.
    EXPECT_FALSE(s.setVariant(SettingIndex::intMaxFiles_Position, "many"));
    EXPECT_EQ(s.value(Settings::intMaxFiles_Position), 30);
}

TEST(SettingsStore, ExclusiveOptionsStayExclusive)
{
    TSettingsStore s;
    QList<int> &spy = *recordChanges(s);
    s.setValue(Settings::rd_programstart_php_Checked, true);
    EXPECT_TRUE(s.value(Settings::rd_programstart_php_Checked));
    EXPECT_FALSE(s.value(Settings::rd_programstart_openedfiles_Checked));
    // One call, two signals: the php option went on and the openedfiles option went off.
    EXPECT_EQ(spy.count(), 2);
    // The group can be asked for through any of its members; here it is one that was not touched
    // above.
    EXPECT_EQ(TSettingsStore::groupOf(SettingIndex::rd_programstart_none_Checked).size(), 18);
    // Options outside any group are left alone.
    s.setValue(Settings::chkMaxFiles_Checked, true);
    EXPECT_TRUE(s.value(Settings::rd_programstart_php_Checked));
}

TEST(SettingsStore, ResetRestoresFirstRunValues)
{
    TSettingsStore s;
    s.setValue(Settings::edt_port_Text, "8080");
    // The window placement is kept beside the indexed values, so the reset has to cover it
    // separately.
    s.setPlacement({10, 20, 300, 400, 3});
    s.resetToDefaults();
    EXPECT_EQ(s.value(Settings::edt_port_Text), "80");
    EXPECT_EQ(s.placement(), TWindowPlacement{});
}
