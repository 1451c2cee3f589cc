/*
 * Checks what the program opens when it starts, and the list of recent files that this partly
 * depends on. Each startup test fills a settings store, a recent list and sometimes a list file,
 * passes them to TStartupAction::run together with a recording host, and then looks at what the
 * host was asked to do. The host decides which files exist, so the names under /w need not be on
 * the disk. The RecentFiles tests use TRecentFiles alone, for its order, its length limit, its ini
 * file and the removal of missing names.
 */
#include "app/settings/recentfiles.h"
#include "app/settings/startupaction.h"
#include "base/safefile.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Plays the program around the startup action: calls that would open or show something are only
// written down, and questions get the reply set beforehand. A Host gathers its records over its
// whole life, so a second run that is to be judged alone needs a new one.
class Host : public IStartupHost
{
public:
    bool fileExists(const QString &name) override { return existing.contains(name); }
    void openFile(const QString &name) override { opened.append(name); }
    bool confirm(const QString &question) override
    {
        questions.append(question);
        return answer;
    }
    void warn(const QString &message) override { warnings.append(message); }
    void newFile(const QString &item) override { newFiles.append(item); }
    int projectCount() override { return projects; }
    void loadProject(int index) override { loaded.append(index); }
    void openCommandLineFiles() override { ++commandLine; }

    // A name that is not in this set counts as missing.
    QSet<QString> existing;
    // One reply for any question; whether a question came at all shows in questions.
    bool answer = true;
    int projects = 0;
    QStringList opened, questions, warnings, newFiles;
    QList<int> loaded;
    int commandLine = 0;
};

// Numbers start at 1: names(20, "/w/f") gives /w/f1.php to /w/f20.php.
QStringList names(int n, const char *prefix)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out.append(QStringLiteral("%1%2.php").arg(QLatin1String(prefix)).arg(i));
    return out;
}

} // namespace

// One start choice is switched on in an otherwise fresh store, and the matching menu item or
// button must be asked for exactly once. The multi choice shares the PHP item, and the none choice
// still makes an empty file.
TEST(StartupAction, NewFileChoices)
{
    struct Case
    {
        TBoolSetting setting;
        const char *item;
    };
    const Case cases[] = {
        {Settings::rd_programstart_php_Checked, "btn_newfile_php"},
        {Settings::rd_programstart_html_Checked, "btn_newfile_html"},
        {Settings::rd_programstart_css_Checked, "MenuItemFileNewCSS"},
        {Settings::rd_programstart_xml_Checked, "MenuItemFileNewXML"},
        {Settings::rd_programstart_js_Checked, "MenuItemFileNewJS"},
        {Settings::rd_programstart_vb_Checked, "MenuItemFileNewVB"},
        {Settings::rd_programstart_sql_Checked, "MenuItemFileNewSQL"},
        {Settings::rd_programstart_perl_Checked, "MenuItemFileNewPerl"},
        {Settings::rd_programstart_java_Checked, "MenuItemFileNewJava"},
        {Settings::rd_programstart_csharp_Checked, "MenuItemFileNewCSharp"},
        {Settings::rd_programstart_python_Checked, "MenuItemFileNewPython"},
        {Settings::rd_programstart_ruby_Checked, "MenuItemFileNewRuby"},
        {Settings::rd_programstart_multi_Checked, "btn_newfile_php"},
        {Settings::rd_programstart_none_Checked, "MenuItemFileNewEmpty"},
    };
    for (const Case &c : cases) {
        TSettingsStore settings;
        settings.setValue(c.setting, true);
        TRecentFiles recent;
        Host host;
        TStartupAction::run(settings, recent, "/nonexistent/LastOpenedFiles.txt", host);
        EXPECT_EQ(host.newFiles, QStringList{c.item}) << c.item;
        EXPECT_TRUE(host.opened.isEmpty());
        // Files named on the command line open whatever the choice.
        EXPECT_EQ(host.commandLine, 1) << c.item;
    }
}

// No start choice is set, so this also pins down the default, which is to reopen the files of the
// last session in their stored order.
TEST(StartupAction, ReopenLastOpenedFilesAndReportMissing)
{
    QTemporaryDir dir;
    const QString list = dir.filePath("LastOpenedFiles.txt");
    const QStringList files = {"/w/a.php", "ftp://me@host:21/www/b.php", "/w/gone.css", "/w/c.js"};
    ASSERT_TRUE(TSafeFile::writeLines(list, files, TSafeFile::TextFormat::Utf8));
    TSettingsStore settings;
    TRecentFiles recent;
    Host host;
    // The ftp name is left out on purpose: it must be opened all the same, because remote names
    // are not checked for existence.
    host.existing = {"/w/a.php", "/w/c.js"};
    TStartupAction::run(settings, recent, list, host);
    // The missing one is only listed, never also opened (which reports it again).
    EXPECT_EQ(host.opened, (QStringList{"/w/a.php", "ftp://me@host:21/www/b.php", "/w/c.js"}));
    ASSERT_EQ(host.warnings.size(), 1);
    EXPECT_EQ(host.warnings[0],
              "The following file(s) could not be opened:\r\n\r\n/w/gone.css\r\n");
    EXPECT_EQ(host.commandLine, 1);
}

// A list that is no list (a damaged file, a foreign file put in its place): its lines
// are never shown as if they named files, only counted.
TEST(StartupAction, LinesThatNameNoFileAreCountedNotShown)
{
    QTemporaryDir dir;
    const QString list = dir.filePath("LastOpenedFiles.txt");
    // Four of the six lines name no file: the two with colons, the relative name, and the one with
    // a control character, although that one starts like a full path. Of the other two, one exists
    // and one is missing.
    const QStringList lines = {"root:x:0:0:root:/root:/bin/bash", "/w/a.php",
                               "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin",
                               "relative/name.php", "/w/gone\x01.php", "/w/gone.css"};
    ASSERT_TRUE(TSafeFile::writeLines(list, lines, TSafeFile::TextFormat::Utf8));
    TSettingsStore settings;
    TRecentFiles recent;
    Host host;
    host.existing = {"/w/a.php"};
    TStartupAction::run(settings, recent, list, host);
    EXPECT_EQ(host.opened, QStringList{"/w/a.php"});
    ASSERT_EQ(host.warnings.size(), 1);
    // Both kinds of trouble share one warning: first the missing file by name, then, after a blank
    // line, the count of 4.
    EXPECT_EQ(host.warnings[0].toStdString(),
              "The following file(s) could not be opened:\r\n\r\n/w/gone.css\r\n\r\n"
              "4 line(s) of \"LastOpenedFiles.txt\" name no file and were "
              "left out.");

    // Nothing missing: only the count.
    ASSERT_TRUE(TSafeFile::writeLines(list, {"root:x:0:0:root:/root:/bin/bash", "/w/a.php"},
                                      TSafeFile::TextFormat::Utf8));
    // A new host, since the first one already holds a warning and an opened file.
    Host quiet;
    quiet.existing = {"/w/a.php"};
    TStartupAction::run(settings, recent, list, quiet);
    EXPECT_EQ(quiet.warnings,
              QStringList{"1 line(s) of \"LastOpenedFiles.txt\" name no file and were left out."});
}

// The list always has 20 names, and the question comes only if the limit is on and the count is
// above it. A limit of 19 asks, a limit of 20 does not. Answering no opens none of the files
// rather than the first ones up to the limit; the files of the command line are opened either way.
TEST(StartupAction, MaxFilesQuestion)
{
    QTemporaryDir dir;
    const QString list = dir.filePath("LastOpenedFiles.txt");
    ASSERT_TRUE(TSafeFile::writeLines(list, names(20, "/w/f"), TSafeFile::TextFormat::Utf8));
    struct Case
    {
        bool limitOn;
        int limit;
        bool answer;
        bool asked;
        int opened;
    };
    // Rows that expect no question have the answer no, so a question asked by mistake would also
    // show as files not opened.
    const Case cases[] = {
        {true, 15, false, true, 0},   {true, 15, true, true, 20}, {false, 15, false, false, 20},
        {true, 20, false, false, 20}, {true, 19, false, true, 0},
    };
    for (const Case &c : cases) {
        TSettingsStore settings;
        settings.setValue(Settings::chkMaxFiles_Checked, c.limitOn);
        settings.setValue(Settings::intMaxFiles_Position, c.limit);
        TRecentFiles recent;
        Host host;
        host.answer = c.answer;
        const QStringList all = names(20, "/w/f");
        // Every name exists, so a lower number of opened files can come only from the limit.
        host.existing = QSet<QString>(all.begin(), all.end());
        TStartupAction::run(settings, recent, list, host);
        EXPECT_EQ(host.questions.size(), c.asked ? 1 : 0);
        if (c.asked) {
            // The text gives the limit, not the number of files in the list: 15 in the first row,
            // though 20 are waiting.
            EXPECT_EQ(host.questions[0], QStringLiteral("You are about to open more than %1 "
                                                        "files. Continue?")
                                             .arg(c.limit));
        }
        EXPECT_EQ(host.opened.size(), c.opened);
        EXPECT_EQ(host.commandLine, 1);
    }
}

// A list file that is not there is no error and brings no warning. The recent list holds an
// existing file here to show that it is not used in place of the missing one.
TEST(StartupAction, MissingListOpensNothing)
{
    TSettingsStore settings;
    TRecentFiles recent;
    recent.setItems({"/w/a.php"});
    Host host;
    host.existing = {"/w/a.php"};
    TStartupAction::run(settings, recent, "/nonexistent/LastOpenedFiles.txt", host);
    EXPECT_TRUE(host.opened.isEmpty());
    EXPECT_TRUE(host.warnings.isEmpty());
    EXPECT_EQ(host.commandLine, 1);
}

// Two choices read the recent list differently. The last file is the top entry alone, opened
// without a check; the choice of all files checks the local names, opens those that exist, and
// warns about the rest.
TEST(StartupAction, RecentFileChoices)
{
    TSettingsStore settings;
    settings.setValue(Settings::rd_programstart_lastfile_Checked, true);
    TRecentFiles recent;
    recent.setItems({"/w/gone.php", "/w/b.php"});
    Host host;
    TStartupAction::run(settings, recent, {}, host);
    EXPECT_EQ(host.opened, QStringList{"/w/gone.php"}); // no existence check

    // The test does not switch the earlier choice off, so the result also shows that this one
    // decides after both were set.
    settings.setValue(Settings::rd_programstart_allfiles_Checked, true);
    recent.setItems({"/w/a.php", "/w/gone1.php", "ftp://u@h:21/x.php", "/w/gone2.php"});
    Host all;
    all.existing = {"/w/a.php"};
    TStartupAction::run(settings, recent, {}, all);
    EXPECT_EQ(all.opened, (QStringList{"/w/a.php", "ftp://u@h:21/x.php"}));
    ASSERT_EQ(all.warnings.size(), 1);
    EXPECT_TRUE(all.warnings[0].contains("/w/gone1.php\r\n/w/gone2.php\r\n"));
    // The missing names have left the recent list as well, so the next start would not report them
    // again. The ftp name stays unchecked.
    EXPECT_EQ(recent.items(), (QStringList{"/w/a.php", "ftp://u@h:21/x.php"}));
}

// A project is loaded only if the setting is on and the index lies from 0 to count - 1. With three
// projects 2 is the last valid index, 3 is one too far, and -1 loads nothing.
TEST(StartupAction, LastProjectIsReloaded)
{
    struct Case
    {
        bool loadProject;
        int index;
        int count;
        QList<int> loaded;
    };
    const Case cases[] = {
        {true, 2, 3, {2}}, {true, 3, 3, {}},  {true, -1, 3, {}},
        {false, 0, 3, {}}, {true, 0, 1, {0}},
    };
    for (const Case &c : cases) {
        TSettingsStore settings;
        // Chosen to show that loading the project does not depend on the files reopened: here the
        // start choice is an empty file.
        settings.setValue(Settings::rd_programstart_none_Checked, true);
        settings.setValue(Settings::chk_programstart_loadproject_Checked, c.loadProject);
        settings.setValue(Settings::LastProjectIdx, c.index);
        TRecentFiles recent;
        Host host;
        host.projects = c.count;
        TStartupAction::run(settings, recent, {}, host);
        EXPECT_EQ(host.loaded, c.loaded) << c.index;
    }
}

// The newest name stands first and the list holds 20. After 25 names f1 to f5 have fallen off the
// end, which leaves f25 at the top and f6 at the bottom.
TEST(RecentFiles, UsedNameMovesToTopAndListStaysShort)
{
    TRecentFiles recent;
    for (const QString &name : names(25, "/p/f"))
        recent.add(name);
    ASSERT_EQ(recent.items().size(), 20);
    EXPECT_EQ(recent.items().first(), "/p/f25.php");
    EXPECT_EQ(recent.items().last(), "/p/f6.php");
    // Already in the list, so it must move up without a second entry and without pushing f6 out.
    recent.add("/p/f10.php");
    EXPECT_EQ(recent.items().first(), "/p/f10.php");
    EXPECT_EQ(recent.items().size(), 20);
    EXPECT_EQ(recent.items().count("/p/f10.php"), 1);
    recent.remove("/p/f10.php");
    EXPECT_EQ(recent.items().first(), "/p/f25.php");
}

// Loading must not stop at a gap: MRU3 is empty and MRU4 is absent, yet MRU5 is still read and
// becomes the third item.
TEST(RecentFiles, IniKeysOneToTwenty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mru.ini");
    ASSERT_TRUE(TSafeFile::write(path, "[MRU]\r\nMRU1=/a.php\r\nMRU2=/b.php\r\nMRU3=\r\n"
                                       "MRU5=/e.php\r\n[Other]\r\nKeep=1\r\n"));
    TRecentFiles recent;
    ASSERT_TRUE(recent.load(path));
    EXPECT_EQ(recent.items(), (QStringList{"/a.php", "/b.php", "/e.php"}));

    recent.setItems({"/x.php", "/y.php"});
    ASSERT_TRUE(recent.save(path));
    const QString text = TSafeFile::decodeText(TSafeFile::read(path));
    EXPECT_TRUE(text.contains("MRU1=/x.php\r\nMRU2=/y.php\r\n"));
    // Two names are saved over a file that had keys up to MRU5. Old keys left behind would come
    // back as recent files at the next load.
    EXPECT_FALSE(text.contains("MRU3"));
    EXPECT_FALSE(text.contains("MRU5"));
    // Saving replaces the keys of the recent list and must leave other sections of the same file
    // alone.
    EXPECT_TRUE(text.contains("Keep=1"));
    TRecentFiles again;
    ASSERT_TRUE(again.load(path));
    EXPECT_EQ(again.items(), recent.items());
}

TEST(RecentFiles, StartPageListsExistingAndRemoteNames)
{
    TRecentFiles recent;
    recent.setItems({"/a.php", "/gone.php", "sftp://u@h/x.php"});
    // Says no to the sftp name too, so that name can stay in the results only because remote names
    // are kept without asking.
    const auto exists = [](const QString &n) { return n == "/a.php"; };
    EXPECT_EQ(recent.existingItems(exists), (QStringList{"/a.php", "sftp://u@h/x.php"}));
    // Applies the same rule as existingItems, but to the list itself instead of to a returned one.
    recent.prune(exists);
    EXPECT_EQ(recent.items(), (QStringList{"/a.php", "sftp://u@h/x.php"}));
}
