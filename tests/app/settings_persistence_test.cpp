/*
 * Takes the stored settings through a whole program run in a temporary folder.
 * TSettingsPersistence is tied to a TMainFormCore, and the tests call the core's FormCreate,
 * FormShow, FormCloseQuery, FormClose and FormDestroy in that order; the settings are read on the
 * way up and written on the way down. Hooks and the reporter are set before FormCreate, so nothing
 * that happens at the start goes by unrecorded. What was written is then read back into a fresh
 * store. The choice of the restored language is tested apart, as a plain function.
 */
#include "base/languagemanager.h"
#include "app/mainformcore.h"
#include "base/programfolders.h"
#include "base/settingsfile.h"
#include "app/settings/settingspersistence.h"
#include "base/safefile.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Counts reports and files separately: two damaged files told in one report leave calls at 1 and
// damaged with two entries.
class Reporter : public IFileProblemReporter
{
public:
    void reportDamagedFiles(const QList<TDamagedFile> &files) override
    {
        ++calls;
        damaged.append(files);
    }
    // Leaves calls alone, so that number speaks of damage reports and not of failed writes.
    void reportWriteFailures(const QStringList &failures) override { failed.append(failures); }
    int calls = 0;
    QList<TDamagedFile> damaged;
    QStringList failed;
};

// The body goes in as it is, so a caller must pass well-formed elements with special characters
// already escaped.
QByteArray settingsXml(const QByteArray &body)
{
    return "<?xml version=\"1.0\"?><Configuration><MainForm>" + body +
           "</MainForm></Configuration>";
}

} // namespace

// Follows values from hand-written files into the core and the hooks, then changes some of them
// and follows them back to disk. The names under /w are expected not to exist on the machine that
// runs the test.
TEST(SettingsPersistence, RestoresAtFirstShowingAndWritesWhenClosing)
{
    QTemporaryDir program;
    ASSERT_TRUE(QDir(program.path()).mkpath("User"));
    ASSERT_TRUE(TSafeFile::write(
        program.filePath("velmora.xml"),
        settingsXml("<LastProjectIdx>3</LastProjectIdx><rd_programstart_php_Checked>True"
                    "</rd_programstart_php_Checked><btnFileTab_Checked>False"
                    "</btnFileTab_Checked><ShowCmd>2</ShowCmd><Width>700</Width>")));
    ASSERT_TRUE(TSafeFile::write(program.filePath("User/mru.ini"), "[MRU]\r\nMRU1=/w/a.php\r\n"));

    TMainFormCore core(program.path());
    TSettingsPersistence settings(core, program.path());
    Reporter reporter;
    settings.Reporter = &reporter;
    QStringList newFiles;
    QList<int> projects;
    TWindowPlacement restored;
    settings.OnNewFile = [&](const QString &item) { newFiles.append(item); };
    settings.OnProjectCount = [] { return 5; };
    settings.OnLoadProject = [&](int i) { projects.append(i); };
    settings.OnRestorePlacement = [&](const TWindowPlacement &p) { restored = p; };
    settings.OnSavePlacement = [] { return TWindowPlacement{1, 2, 640, 480, 1}; };

    // Command-line files open at once: the timer may have run already.
    bool openParamRan = false;
    // Connected before FormCreate, because waiting for the new file below runs the event loop and
    // the timer may fire and stop there. The check at the end accepts either a running timer or
    // this flag.
    QObject::connect(&core.tOpenParam, &QTimer::timeout, [&openParamRan] { openParamRan = true; });
    core.FormCreate({});
    EXPECT_TRUE(PasswordEncoder) << "the cipher callbacks exist with the main window";
    core.FormShow();
    // The file's 3 arrives as index 2. With the five projects reported by OnProjectCount that is
    // in range, so OnLoadProject is expected to get 2 as well.
    EXPECT_EQ(core.LastProjectIdx, 2);
    EXPECT_TRUE(core.WindowOrderNavigation);
    // The number in the file and the one in the placement differ here: ShowCmd 2 is handed over as
    // 3, while Width passes unchanged.
    EXPECT_EQ(restored.ShowCmd, 3);
    EXPECT_EQ(restored.Width, 700);
    // The name is taken from mru.ini although no such file exists; missing names are dropped at
    // closing, not at loading.
    EXPECT_EQ(settings.State.Recent.items(), QStringList{"/w/a.php"});
    EXPECT_TRUE(settings.StoredNames.contains("LastProjectIdx"));
    ASSERT_TRUE(testsupport::waitFor([&] { return !newFiles.isEmpty(); }));
    EXPECT_EQ(newFiles, QStringList{"btn_newfile_php"});
    EXPECT_EQ(projects, QList<int>{2});
    EXPECT_TRUE(core.tOpenParam.isActive() || openParamRan)
        << "command-line files open whatever the choice";

    // Holds what XML treats specially. The line break matters too: an XML parser turns a bare CR
    // LF into LF, so the CR survives only if it is written as a character reference.
    settings.Store.setValue(Settings::edtEditorPrintTitle_Text, "a<b & \"c\";\r\nd");
    settings.State.Recent.add("/w/b.php");
    settings.State.LastOpenedFiles = {"/w/b.php"};
    core.LastProjectIdx = 0;
    ASSERT_TRUE(core.FormCloseQuery());
    core.FormClose();
    core.FormDestroy();
    EXPECT_FALSE(PasswordEncoder);
    EXPECT_TRUE(reporter.damaged.isEmpty());
    EXPECT_TRUE(reporter.failed.isEmpty());

    const QString xml = program.filePath("velmora.xml");
    // An outside parser judges the file, since the program's own reader could accept a mistake
    // that its writer makes.
    EXPECT_EQ(testsupport::run("xmllint", {"--noout", xml}).exitCode, 0);
    TSettingsStore reread;
    ASSERT_EQ(TSettingsFile::load(xml, reread, nullptr), TSettingsFile::Result::Loaded);
    EXPECT_EQ(reread.value(Settings::edtEditorPrintTitle_Text), "a<b & \"c\";\r\nd");
    EXPECT_EQ(reread.value(Settings::LastProjectIdx), 0);
    EXPECT_EQ(reread.placement(), (TWindowPlacement{1, 2, 640, 480, 1}));
    // Unlike the recent list below, this list keeps a name whose file does not exist.
    EXPECT_TRUE(
        testsupport::readFile(program.filePath("User/LastOpenedFiles.txt")).startsWith("/w/b.php"));
    // The recent list keeps only names that still exist when closing.
    EXPECT_FALSE(testsupport::readFile(program.filePath("User/mru.ini")).contains("/w/"));
}

TEST(SettingsPersistence, DamagedSettingsFileIsKeptAndReportedOnce)
{
    QTemporaryDir program;
    ASSERT_TRUE(QDir(program.path()).mkpath("User"));
    // Breaks off inside a value, so a reader that keeps what it got before the error would come
    // out with port 8080.
    const QByteArray broken = "<Configuration><MainForm><edt_port_Text>8080";
    ASSERT_TRUE(TSafeFile::write(program.filePath("velmora.xml"), broken));
    ASSERT_TRUE(TSafeFile::write(program.filePath("User/mru.ini"), "garbage line\r\n"));

    TMainFormCore core(program.path());
    TSettingsPersistence settings(core, program.path());
    Reporter reporter;
    settings.Reporter = &reporter;
    core.FormCreate({});
    core.FormShow();
    EXPECT_EQ(reporter.calls, 1);
    // Both velmora.xml and mru.ini are damaged, yet they come in a single report.
    EXPECT_EQ(reporter.damaged.size(), 2);
    // The default, not the 8080 that stood before the break.
    EXPECT_EQ(settings.Store.value(Settings::edt_port_Text), "80");
    EXPECT_EQ(testsupport::readFile(program.filePath("velmora.xml.bak")), broken);
    ASSERT_TRUE(core.FormCloseQuery());
    core.FormClose();
    core.FormDestroy();
    // The defaults are written anew; the damaged file stays beside them.
    EXPECT_TRUE(QFile::exists(program.filePath("velmora.xml")));
    EXPECT_EQ(testsupport::readFile(program.filePath("velmora.xml.bak")), broken);
    EXPECT_EQ(reporter.calls, 1);
    EXPECT_TRUE(reporter.failed.isEmpty());
}

// A stored index means something only for the list it was counted in, so the stored count must
// equal the number of languages found now. Indexes start at 0: with three languages "2" is the
// last one.
TEST(SettingsPersistence, LanguageRestoredFromStoredCountAndIndex)
{
    struct Case
    {
        const char *count;
        const char *index;
        int found;
        int expected;
    };
    const Case cases[] = {
        {"3", "2", 3, 2},  // same languages: the stored one
        {"3", "2", 2, 0},  // a language file removed: the first one
        {"2", "1", 3, 0},  // one added: the first one as well
        {"3", "5", 3, -1}, // index beyond the count: no switch
        {"", "1", 3, -1},  // not whole numbers: no switch
        {"3", "x", 3, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RestoredLanguageIndex(c.count, c.index, c.found), c.expected)
            << c.count << "/" << c.index << "/" << c.found;
}

TEST(SettingsPersistence, BeforeSaveHandlersAndLanguageAreStored)
{
    QTemporaryDir program;
    ASSERT_TRUE(QDir(program.path()).mkpath("User"));
    TMainFormCore core(program.path());
    TSettingsPersistence settings(core, program.path());
    TLanguageManager languages;
    settings.Languages = &languages;
    // The value is set nowhere else, so finding it in the file proves that the handler ran before
    // the store was written.
    settings.AddBeforeSave(
        [&] { settings.Store.setValue(Settings::edt_search_pos_top_Text, "123"); });
    core.FormCreate({});
    core.FormShow();
    ASSERT_TRUE(core.FormCloseQuery());
    core.FormClose();
    core.FormDestroy();
    TSettingsStore reread;
    ASSERT_EQ(TSettingsFile::load(program.filePath("velmora.xml"), reread, nullptr),
              TSettingsFile::Result::Loaded);
    EXPECT_EQ(reread.value(Settings::edt_search_pos_top_Text), "123");
    // A manager that was given no language files still counts one language, at index 0.
    EXPECT_EQ(reread.value(Settings::edtLanguageCount_Text), "1");
    EXPECT_EQ(reread.value(Settings::edtLanguageIndex_Text), "0");
}
