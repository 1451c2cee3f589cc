#include "base/damagedfiles.h"
#include "base/programfolders.h"
#include "base/safefile.h"
#include "base/userfiles.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray utf16le(const char16_t *text)
{
    QByteArray data("\xFF\xFE", 2);
    for (const char16_t *c = text; *c; ++c) {
        data.append(char(*c & 0xFF));
        data.append(char(*c >> 8));
    }
    return data;
}

} // namespace

// What can stand at a user file's name, and what a reader is told of it.
TEST(UserFiles, WhatStandsAtTheNameIsToldApart)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    testsupport::writeFile(d.filePath("whole"), "a\r\n");
    testsupport::writeFile(d.filePath("empty"), "");
    ASSERT_TRUE(d.mkdir("folder"));
    ASSERT_TRUE(QFile::link(d.filePath("nowhere"), d.filePath("dangling")));
    ASSERT_TRUE(QFile::link(d.filePath("whole"), d.filePath("link")));
    ASSERT_TRUE(QFile::link(d.filePath("folder"), d.filePath("linkedfolder")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(d.filePath("fifo")).constData(), 0600), 0);
    struct Case
    {
        const char *name;
        TUserFiles::Empty empty;
        TFileRead expected;
        const char *reason; // a word of the reason, for the damaged ones
    };
    const Case cases[] = {
        {"missing", TUserFiles::Empty::Damaged, TFileRead::Missing, ""},
        {"whole", TUserFiles::Empty::Damaged, TFileRead::Whole, ""},
        {"link", TUserFiles::Empty::Damaged, TFileRead::Whole, ""},
        {"empty", TUserFiles::Empty::Whole, TFileRead::Whole, ""},
        {"empty", TUserFiles::Empty::Damaged, TFileRead::Damaged, "empty"},
        {"folder", TUserFiles::Empty::Damaged, TFileRead::Damaged, "folder"},
        {"linkedfolder", TUserFiles::Empty::Damaged, TFileRead::Damaged, "folder"},
        {"dangling", TUserFiles::Empty::Damaged, TFileRead::Damaged, "nowhere"},
        // Read as a file, a pipe would hold the start for ever.
        {"fifo", TUserFiles::Empty::Damaged, TFileRead::Damaged, "plain file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray data("left over");
        QString reason;
        EXPECT_EQ(TUserFiles::Read(d.filePath(c.name), data, &reason, c.empty), c.expected);
        EXPECT_TRUE(reason.contains(QLatin1String(c.reason))) << qPrintable(reason);
        if (c.expected != TFileRead::Whole) {
            EXPECT_TRUE(data.isEmpty());
        }
    }
    QByteArray data;
    ASSERT_EQ(TUserFiles::Read(d.filePath("link"), data, nullptr), TFileRead::Whole);
    EXPECT_EQ(data, "a\r\n");
}

// Text of records a line each is whole only as the program writes it: a record cut, a
// character cut or bytes that are no text are damage; free text needs no final break.
TEST(UserFiles, CutRecordsAndBytesThatAreNoTextAreDamage)
{
    struct Case
    {
        const char *name;
        QByteArray data;
        TFileRead lines;
        TFileRead free;
    };
    const Case cases[] = {
        {"lines", "teh\tthe\r\nrecieve\treceive\r\n", TFileRead::Whole, TFileRead::Whole},
        {"no lines", "", TFileRead::Whole, TFileRead::Whole},
        {"last record cut", "teh\tthe\r\nrecieve\tre", TFileRead::Damaged, TFileRead::Whole},
        {"UTF-8 cut in a character", "caf\xc3\xa9\r\nna\xc3", TFileRead::Damaged,
         TFileRead::Damaged},
        {"8-bit text", "caf\xe9\r\n", TFileRead::Whole, TFileRead::Whole},
        {"UTF-16 lines", utf16le(u"a;b\r\nc;d\r\n"), TFileRead::Whole, TFileRead::Whole},
        {"UTF-16 cut between characters", utf16le(u"a;b\r\nc;"), TFileRead::Damaged,
         TFileRead::Whole},
        {"UTF-16 cut in a character", utf16le(u"a;b\r\n").left(7), TFileRead::Damaged,
         TFileRead::Damaged},
        {"UTF-16 half a pair", utf16le(u"a\xd83d\r\n"), TFileRead::Damaged, TFileRead::Damaged},
        {"control bytes", QByteArray("a\x01\x02z\r\n", 6), TFileRead::Damaged, TFileRead::Damaged},
        {"form feed", "a\fb\r\n", TFileRead::Damaged, TFileRead::Whole},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString reason;
        EXPECT_EQ(TUserFiles::CheckLineText(c.data, nullptr, &reason), c.lines);
        EXPECT_EQ(reason.isEmpty(), c.lines == TFileRead::Whole) << qPrintable(reason);
        EXPECT_EQ(TUserFiles::CheckFreeText(c.data, nullptr, nullptr), c.free);
    }
}

// Whatever stands at a damaged name goes aside whole, once; what cannot go aside is
// never written over while it stands there, and the write says why, naming the file.
TEST(UserFiles, DamagedEntriesAreKeptAsideOrHeld)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    testsupport::writeFile(d.filePath("file"), "cut");
    testsupport::writeFile(d.filePath("taken.bak"), "an older copy");
    testsupport::writeFile(d.filePath("taken"), "cut too");
    ASSERT_TRUE(d.mkpath("folder/inside"));
    ASSERT_TRUE(QFile::link(d.filePath("nowhere"), d.filePath("dangling")));
    TDamagedFiles damaged;
    EXPECT_EQ(damaged.keep(d.filePath("file"), "cut"), d.filePath("file.bak"));
    EXPECT_EQ(damaged.keep(d.filePath("taken"), "cut"), d.filePath("taken.2.bak"));
    EXPECT_EQ(damaged.keep(d.filePath("folder"), "a folder"), d.filePath("folder.bak"));
    EXPECT_EQ(damaged.keep(d.filePath("dangling"), "a link"), d.filePath("dangling.bak"));
    // Told once, however many readers find it.
    EXPECT_EQ(damaged.keep(d.filePath("file"), "cut"), d.filePath("file.bak"));
    EXPECT_EQ(damaged.files().size(), 4);
    EXPECT_EQ(testsupport::readFile(d.filePath("file.bak")), "cut");
    EXPECT_EQ(testsupport::readFile(d.filePath("taken.bak")), "an older copy");
    EXPECT_TRUE(QFileInfo(d.filePath("folder.bak/inside")).isDir());
    EXPECT_EQ(QFileInfo(d.filePath("dangling.bak")).symLinkTarget(), d.filePath("nowhere"));
    for (const char *name : {"file", "folder", "dangling"})
        EXPECT_TRUE(TSafeFile::write(d.filePath(name), "new")) << name;

    // Held: a folder that stays where the file should be is not replaced.
    ASSERT_TRUE(d.mkdir("held"));
    TSafeFile::holdDamaged(d.filePath("held"));
    QString error;
    EXPECT_FALSE(TSafeFile::write(d.filePath("held"), "new", TSafeFile::Access::Normal, &error));
    EXPECT_TRUE(error.contains(d.filePath("held"))) << qPrintable(error);
    EXPECT_TRUE(QFileInfo(d.filePath("held")).isDir());
    // Once the user moved it away, the name is the program's again.
    ASSERT_TRUE(d.rmdir("held"));
    EXPECT_TRUE(TSafeFile::write(d.filePath("held"), "new"));
}

// In the settings folder a link is never followed: read, it is damage to keep aside;
// written, it goes aside whole first and is recorded to be told, and what it names
// stays as it was. Elsewhere (a user's document) a link is written through as before.
TEST(UserFiles, LinksInTheSettingsFolderAreNeverWrittenThrough)
{
    QTemporaryDir settings;
    QTemporaryDir elsewhere;
    const QString before = SettingsFolder;
    SettingsFolder = settings.path() + QLatin1Char('/');
    StartupDamagedFiles().reportTo(nullptr);
    const QDir s(settings.path());
    const QDir e(elsewhere.path());
    testsupport::writeFile(e.filePath("target"), "not ours\n");
    ASSERT_TRUE(e.mkdir("folder"));
    struct Case
    {
        const char *name;
        QString target;
    };
    const Case cases[] = {{"tofile.txt", e.filePath("target")},
                          {"tofolder.txt", e.filePath("folder")},
                          {"dangling.txt", e.filePath("gone")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::link(c.target, s.filePath(c.name)));
        QString reason;
        EXPECT_EQ(TUserFiles::Check(s.filePath(c.name), &reason), TFileRead::Damaged);
        EXPECT_TRUE(reason.contains(c.target)) << qPrintable(reason);
        QString error;
        EXPECT_TRUE(TSafeFile::write(s.filePath(c.name), "ours\n", TSafeFile::Access::Normal,
                                     &error))
            << qPrintable(error);
        EXPECT_EQ(testsupport::readFile(s.filePath(c.name)), "ours\n");
        EXPECT_FALSE(QFileInfo(s.filePath(c.name)).isSymLink());
        EXPECT_EQ(QFileInfo(s.filePath(QLatin1String(c.name) + ".bak")).symLinkTarget(),
                  c.target);
    }
    EXPECT_EQ(testsupport::readFile(e.filePath("target")), "not ours\n");
    EXPECT_TRUE(QDir(e.filePath("folder")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(e.filePath("gone")));
    EXPECT_EQ(StartupDamagedFiles().files().size(), 3);
    StartupDamagedFiles().reportTo(nullptr);

    // A document of the user's that is a link keeps being one.
    ASSERT_TRUE(QFile::link(e.filePath("target"), e.filePath("document.php")));
    EXPECT_TRUE(TSafeFile::write(e.filePath("document.php"), "edited\n"));
    EXPECT_TRUE(QFileInfo(e.filePath("document.php")).isSymLink());
    EXPECT_EQ(testsupport::readFile(e.filePath("target")), "edited\n");
    SettingsFolder = before;
}
