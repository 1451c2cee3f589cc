/*
 * Checks where the program keeps its settings: a program folder that can be written makes the copy
 * portable, with the settings in User/ beneath it, while any other leads to the XDG data folder or
 * to a folder of the user's choice. InitProgramFolders leaves its answer in globals that outlive a
 * test, so each test calls it anew before reading them. The last test also covers the helpers for
 * data folders, file sizes and the body tag.
 */
#include "base/programfolders.h"
#include "base/velmoraerror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "apptesthelpers.h"

#include <gtest/gtest.h>

namespace {
// Sets an environment variable for the scope of one test.
class EnvGuard
{
public:
    EnvGuard(const char *name, const QByteArray &value)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_had(qEnvironmentVariableIsSet(name))
    {
        // The initialisers above have read the old state by now; overwriting it any earlier would
        // lose it.
        qputenv(name, value);
    }
    ~EnvGuard()
    {
        // An unset variable and an empty one both give an empty m_old, so m_had decides between
        // restoring and unsetting.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Not copied: the name must outlive the guard, as the string literals used here do.
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

} // namespace

TEST(ProgramFolders, WritableProgramFolderIsPortableEvenWithACustomChoice)
{
    QTemporaryDir dir;
    TSettingsFolderChoice custom{false, true, dir.filePath("elsewhere")};
    InitProgramFolders(dir.path(), custom);
    EXPECT_TRUE(Portable);
    EXPECT_EQ(SettingsFolder, QDir(dir.path()).absolutePath() + "/User/");
    EXPECT_EQ(SettingsBaseFolder, QDir(dir.path()).absolutePath() + "/");
}

// /proc cannot be written even by root, so it stands for an installed copy.
TEST(ProgramFolders, ReadOnlyProgramFolderUsesTheXdgDataFolder)
{
    QTemporaryDir data;
    EnvGuard env("XDG_DATA_HOME", QFile::encodeName(data.path()));
    EXPECT_FALSE(DetectPortable("/proc/"));
    InitProgramFolders("/proc/", {});
    EXPECT_FALSE(Portable);
    EXPECT_EQ(GetAppDataFolder(), data.path());
    EXPECT_EQ(SettingsFolder, data.path() + "/Velmora/");
    EXPECT_EQ(SettingsBaseFolder, data.path() + "/");
    EXPECT_TRUE(QDir(SettingsFolder).exists());

    QTemporaryDir custom;
    EXPECT_EQ(GetSettingsFolder({false, true, custom.path()}), custom.path() + "/");
}

TEST(ProgramFolders, SettingsFolderThatCannotBeMadeIsFatal)
{
    const QString text = "Cannot create a folder to store the settings";
    EnvGuard env("XDG_DATA_HOME", "/proc/velmora-no-such-folder");
    EXPECT_EQ(apptest::errorOf([] { InitProgramFolders("/proc/", {}); }), text);
    // Pins the global for the direct calls below, whatever the failed start left in it.
    Portable = false;
    // A custom folder that does not exist leaves no folder at all.
    EXPECT_EQ(apptest::errorOf([] {
                  GetSettingsFolder({false, true, "/nonexistent/velmora/"});
              }),
              text);
    EXPECT_EQ(apptest::errorOf([] { GetSettingsFolder({false, false, {}}); }), text);
}

TEST(ProgramFolders, FileSizeDataFoldersAndBodyTag)
{
    QTemporaryDir dir;
    InitProgramFolders(dir.path(), {});
    EnsureDataFolders();
    EXPECT_TRUE(QDir(ProgramFolder + "Data").exists());
    EXPECT_TRUE(QDir(SettingsFolder + "Syntax").exists());

    const QString page = dir.filePath("page.html");
    {
        // The block closes the file, so its text is on disk before it is read back.
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html>\n<head></head>\n  <Body class=\"x\"\n onload=\"go()\"\n id=\"b\">text\n");
    }
    // The tag spans three lines of the page; it comes back as one line, with a single space at
    // each break and the case of "Body" kept.
    EXPECT_EQ(GetHtmlBodyTag(page), "<Body class=\"x\" onload=\"go()\" id=\"b\">");
    EXPECT_EQ(GetFileSizeText(page), QString::number(QFileInfo(page).size()));
    EXPECT_EQ(GetFileSizeText(dir.filePath("missing")), "-1");
    EXPECT_EQ(GetFileSizeText(dir.path()), "-1");
    EXPECT_FALSE(apptest::errorOf([&] { GetHtmlBodyTag(dir.filePath("missing")); }).isEmpty());
}
