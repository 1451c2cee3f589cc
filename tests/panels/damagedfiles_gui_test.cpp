// The user's files in the settings folder, damaged (cut, garbage, written in an
// encoding they cannot be in), in the window the program builds with every part: each is
// kept whole as "<name>.bak" before anything could write over it, the user is told once,
// and closing the window never brings the damaged bytes back under the old name.
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/damagedfiles.h"
#include "base/listfiles.h"
#include "panels/completionlists.h"

#include "tests/app/scriptedprompts.h"
#include "tests/support/everypart.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RecordingReporter : public IFileProblemReporter
{
public:
    void reportDamagedFiles(const QList<TDamagedFile> &files) override { reports << files; }
    QList<QList<TDamagedFile>> reports;
};

// A whole file of each kind as the program writes it.
struct UserFile
{
    const char *name;
    QByteArray whole;
};

QByteArray utf16le(const QString &text)
{
    QByteArray data("\xFF\xFE", 2);
    for (const QChar c : text) {
        data.append(char(c.unicode() & 0xFF));
        data.append(char(c.unicode() >> 8));
    }
    return data;
}

const QList<UserFile> &userFiles()
{
    static const QList<UserFile> files = {
        {"applications.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<application>\n"
                             "  <item name=\"Image editor\" application=\"/usr/bin/gimp\" "
                             "parameters=\"-$activeFile\"/>\n</application>\n"},
        {"autocomplete.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<autocomplete>\n"
                             "  <item name=\"fe\" result=\"foreach ($a as $b) {}\"/>\n"
                             "</autocomplete>\n"},
        {"AutoCorrect.dat", "teh\tthe\r\nrecieve\treceive\r\n"},
        {"todo.txt", utf16le(QStringLiteral("0;Fix the login;index.php;12;Ann;1;2026-01-02\r\n"))},
        {"bug.ini", "[Common]\r\nColumnsCount=3\r\n[Columns Sizes]\r\nColumn0=120\r\n"
                    "Column1=80\r\nColumn2=60\r\n"},
        {"Syntax/syntax_php2.dat", "[PHP: Keyword]\r\nForeground=16711680\r\n"
                                   "Background=536870911\r\nStyle=1\r\n"},
        {"velmora_projects.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<projects>"
                                 "<project name=\"Shop\"><workspace/></project></projects>\n"},
        {"velmora_ftp.xml", "<?xml version=\"1.0\"?>\n<ftp>\n    <item name=\"Live site\" "
                            "username=\"web\" host=\"ftp.example.org\" password2=\"\" "
                            "port=\"21\" passive=\"-1\"/>\n</ftp>\n"},
    };
    return files;
}

// One way a whole file gets damaged.
struct Damage
{
    const char *kind;
    std::function<QByteArray(const UserFile &)> apply;
};

QByteArray cut(const UserFile &f)
{
    // Through the middle of a line, as a full disk or a crash leaves it.
    const QByteArray name(f.name);
    if (name == "todo.txt")
        return f.whole.left(f.whole.size() - 5); // inside a character, before the break
    if (name == "AutoCorrect.dat")
        return f.whole.left(f.whole.indexOf("recieve") + 4);
    if (name.endsWith(".ini") || name.endsWith(".dat"))
        return f.whole.left(f.whole.indexOf('\n') + 6); // inside a section name
    return f.whole.left(f.whole.size() / 2);
}

QByteArray garbage(const UserFile &)
{
    return QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x01\xff\xfe;;\"x", 26);
}

QByteArray wrongEncoding(const UserFile &f)
{
    const QByteArray name(f.name);
    // 8-bit text where UTF-8 is declared, or UTF-32 where 8-bit or UTF-16 text is read.
    if (name.endsWith(".xml"))
        return QByteArray(f.whole)
            .replace("Image editor", "Caf\xe9")
            .replace("fe\"", "f\xe9\"")
            .replace("Shop", "Boutique \xe0 Paris")
            .replace("Live site", "Site \xe0 Paris");
    QByteArray data;
    for (const char c : f.whole)
        data += QByteArray(1, c) + QByteArray(3, '\0');
    return data;
}

const Damage kDamages[] = {{"cut", cut}, {"garbage", garbage}, {"wrong encoding", wrongEncoding}};

class DamagedUserFiles : public ::testing::TestWithParam<Damage>
{
};

TEST_P(DamagedUserFiles, AreKeptWholeAndToldOnceAtStart)
{
    const Damage damage = GetParam();
    QTemporaryDir program;
    const QDir user(program.filePath(QStringLiteral("User")));
    ASSERT_TRUE(QDir().mkpath(user.filePath(QStringLiteral("Syntax"))));
    QMap<QString, QByteArray> written;
    for (const UserFile &f : userFiles()) {
        const QString path = user.filePath(QLatin1String(f.name));
        written[path] = damage.apply(f);
        testsupport::writeFile(path, written[path]);
    }

    RecordingReporter reporter;
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    {
        auto form = std::make_unique<TMainForm>(program.path());
        testsupport::RegisterEveryPart(*form);
        form->Persistence().Reporter = &reporter;
        form->Create({});
        form->show();

        ASSERT_EQ(reporter.reports.size(), 1) << damage.kind;
        QStringList told;
        for (const TDamagedFile &f : reporter.reports.first()) {
            told << QDir::cleanPath(f.Path);
            EXPECT_EQ(f.BackupPath, f.Path + QStringLiteral(".bak"));
            EXPECT_FALSE(f.Reason.isEmpty()) << qPrintable(f.Path);
        }
        for (auto it = written.cbegin(); it != written.cend(); ++it) {
            SCOPED_TRACE(qPrintable(damage.kind + QStringLiteral(": ") + it.key()));
            EXPECT_TRUE(told.contains(QDir::cleanPath(it.key())));
            EXPECT_EQ(testsupport::readFile(it.key() + QStringLiteral(".bak")), it.value());
        }
        form->close();
    }
    TMainChildForm::SetPrompts(nullptr);
    // What the closing window wrote in their place is its own, never the damaged bytes
    // or an empty list over them; the kept copies are as they were.
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        SCOPED_TRACE(qPrintable(damage.kind + QStringLiteral(": ") + it.key()));
        EXPECT_EQ(testsupport::readFile(it.key() + QStringLiteral(".bak")), it.value());
        EXPECT_FALSE(QFileInfo::exists(it.key() + QStringLiteral(".2.bak")));
        if (QFileInfo::exists(it.key()))
            EXPECT_NE(testsupport::readFile(it.key()), it.value());
    }
    // A second start finds nothing to tell.
    RecordingReporter again;
    {
        auto form = std::make_unique<TMainForm>(program.path());
        testsupport::RegisterEveryPart(*form);
        form->Persistence().Reporter = &again;
        form->Create({});
        form->show();
        EXPECT_TRUE(again.reports.isEmpty());
        form->close();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, DamagedUserFiles, ::testing::ValuesIn(kDamages),
                         [](const auto &info) {
                             QString name = QString::fromLatin1(info.param.kind);
                             return name.replace(QLatin1Char(' '), QLatin1Char('_')).toStdString();
                         });

// Auto-corrections written in the Windows code page are read as such, not as broken
// UTF-8, and stay where they are: nothing is kept aside, and writing them again keeps
// every accented letter.
TEST(AutoCorrectionsInTheCodePage, AreReadAndWrittenBackWithTheirLetters)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("AutoCorrect.dat"));
    testsupport::writeFile(path, "cafe\tcaf\xe9\r\nnaive\tna\xefve\r\n");
    CompletionLists::TPairs pairs;
    QString reason;
    ASSERT_TRUE(CompletionLists::LoadAutoCorrect(path, pairs, &reason)) << qPrintable(reason);
    ASSERT_EQ(pairs.size(), 2);
    EXPECT_EQ(pairs[0].second, QStringLiteral("caf\u00e9"));
    EXPECT_EQ(pairs[1].second, QStringLiteral("na\u00efve"));
    QString error;
    ASSERT_TRUE(CompletionLists::SaveAutoCorrect(path, pairs, error));
    CompletionLists::TPairs again;
    ASSERT_TRUE(CompletionLists::LoadAutoCorrect(path, again));
    EXPECT_EQ(again, pairs);
    EXPECT_FALSE(testsupport::readFile(path).contains("\xef\xbf\xbd"));
}

} // namespace
