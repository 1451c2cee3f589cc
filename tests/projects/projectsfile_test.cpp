// The projects file: its element layer, round trips, the older layout's upgrade
// and what the start of a run does with the files it finds.
#include "base/velmoraerror.h"
#include "projects/projectbookmarks.h"
#include "projects/projectmanagermodel.h"
#include "projects/projectsfile.h"
#include "projects/projectwizardsteps.h"
#include "projects/workspacebinding.h"
#include "remotefs/fsvirtualitem.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace ProjectsFile;

QString fixturePath(const char *name)
{
    return testsupport::fixture(QStringLiteral("projects/") + QLatin1String(name));
}

using testsupport::writeFile;

// Captions come out in the order of the flat child list, where items inside a folder stand beside
// the folder itself. An item without a caption still takes a place as an empty string, so an
// expected list checks the number and order of items too.
QStringList childCaptions(const TXMLProjectType &p)
{
    QStringList out;
    const TXMLWorkspaceItemsType childs = p.Workspace().Childs();
    for (int i = 0; i < childs.Count(); ++i)
        out << childs.Item(i).Caption();
    return out;
}

// Serves include and exclude lists alike. Document order is kept, so comparing the result also
// checks the order of the filters.
QStringList patterns(const TXMLFilterItemsType &items)
{
    QStringList out;
    for (int i = 0; i < items.Count(); ++i)
        out << items.Item(i).MatchPattern();
    return out;
}

} // namespace

TEST(ProjectsFile, ReadsEveryPartOfAProject)
{
    auto projects = LoadProjects(fixturePath("projects_current.xml"));
    // Fatal on purpose: the lines below use project 0 and cannot run without it.
    ASSERT_EQ(projects->Count(), 1);
    TXMLProjectType *p = projects->Project(0);
    EXPECT_EQ(p->Name(), "site");
    EXPECT_EQ(p->Description(), "Written by an older version, regional dates");
    EXPECT_EQ(p->CreateTime(), QDateTime(QDate(2025, 12, 14), QTime(9, 30)));
    EXPECT_FALSE(p->LastOpenTime().isValid()); // 0: never
    // Open time is a count of seconds: 2 h 10 min is 7800.
    EXPECT_EQ(p->TotalOpenTime(), 2 * 3600 + 10 * 60);
    EXPECT_EQ(patterns(p->Filters().Files().Include()), QStringList{"*.php"});
    EXPECT_TRUE(p->Filters().Files().Include().Item(0).IsForParser());
    const TXMLWorkspaceType ws = p->Workspace();
    EXPECT_EQ(ws.Attribute("splitHeight"), "120");
    // A null check is stricter than an empty one: a QString that is set but empty is not null and
    // would fail here.
    EXPECT_TRUE(ws.Attribute("privateKey").isNull());
    // The root refers to two items by id while the flat child list holds three, so the root's
    // items and Childs() must not be taken for the same list.
    EXPECT_EQ(ws.Root().Items().Count(), 2);
    EXPECT_EQ(ws.Root().Items().Item(1).Id(), "{B}");
    EXPECT_EQ(childCaptions(*p), QStringList({"www", "Remote", "pub"}));
    EXPECT_EQ(ws.Childs().Item(2).Attribute("port"), "2121");
    EXPECT_EQ(p->LastOpenedFiles().Count(), 2);
    EXPECT_EQ(p->LastOpenedFiles().Item(1), "/srv/www/a b.php");
    EXPECT_EQ(ProjectBookmarks::Stored(*p, "/srv/www/index.php"),
              (QList<ProjectBookmarks::TBookmark>{{3, 1, 1}, {20, 7, 7}}));
    // Paths compare exactly.
    EXPECT_TRUE(ProjectBookmarks::Stored(*p, "/SRV/www/index.php").isEmpty());
}

TEST(ProjectsFile, AccessRulesOfTheElementLayer)
{
    auto projects = NewProjects();
    TXMLProjectType *p = projects->Add();
    // A missing element is made empty when read and written with the next save.
    EXPECT_EQ(p->Server().Localhost(), "");
    // Reading one value therefore changes the document. The exact string also shows that only the
    // element asked for is made, with no sibling such as a port beside it.
    EXPECT_TRUE(projects->ToXml().contains("<server><localhost/></server>"))
        << projects->ToXml().toStdString();
    // Empty numbers, flags and times cannot be read.
    EXPECT_THROW(p->CreateTime(), EVelmoraError);
    // An unset number is an error and not 0, so code that creates a project has to write these
    // values before anything reads them.
    EXPECT_THROW(p->TotalOpenTime(), EVelmoraError);
    EXPECT_THROW(p->OpenCounter(), EVelmoraError);
    // A breakpoint fresh from Add() has no flag yet, and the getter does not assume false.
    EXPECT_THROW(p->Debug().Breakpoints().Add().Enabled(), EVelmoraError);
    // Two projects of one name stay two.
    p->SetName("same");
    projects->Add()->SetName("same");
    EXPECT_EQ(projects->Count(), 2);
    EXPECT_NE(projects->Project(0), projects->Project(1));
    // The lookup goes by object, not by name: both projects are called "same", and a search by
    // name would stop at 0.
    EXPECT_EQ(projects->IndexOf(projects->Project(1)), 1);
    // Objects stay the same for the same project.
    EXPECT_EQ(projects->Project(0), p);
    // Inserting in front moves p from index 0 to 1, and deleting that row moves it back. The
    // pointer holds throughout, so callers may keep it while other projects come and go, but must
    // not keep an index.
    projects->Insert(0)->SetName("first");
    EXPECT_EQ(projects->Project(1), p);
    projects->Delete(0);
    EXPECT_EQ(projects->Project(0), p);
    EXPECT_EQ(projects->IndexOf(nullptr), -1);
}

// Checks the text forms a value may have in the file, as tables of input, accepted or not, and
// result. Several forms are read for each kind, while a single form is written.
TEST(ProjectsFile, ValueForms)
{
    struct DateCase
    {
        const char *text;
        bool ok;
        // Compared only when ok is true. For "0" the text is accepted and the value is still an
        // invalid QDateTime, which stands for never, so callers need both ok and isValid().
        QDateTime value;
    };
    // A plain number counts days from 30 December 1899: 2.5 is two days on, 1 January 1900, plus
    // half a day, 12:00. The regional samples use day 14, which cannot be a month, so the table
    // does not settle how a date like 03/04 is read.
    const DateCase dates[] = {
        {"2026-12-14T01:50:00", true, QDateTime(QDate(2026, 12, 14), QTime(1, 50))},
        {"14/12/2026 01:50:00", true, QDateTime(QDate(2026, 12, 14), QTime(1, 50))},
        {"12/14/2026 1:50:00 AM", true, QDateTime(QDate(2026, 12, 14), QTime(1, 50))},
        {"14.12.2026 01:50", true, QDateTime(QDate(2026, 12, 14), QTime(1, 50))},
        {"14-12-2026", true, QDateTime(QDate(2026, 12, 14), QTime(0, 0))},
        {"0", true, QDateTime()},
        {"2.5", true, QDateTime(QDate(1900, 1, 1), QTime(12, 0))},
        {"", false, QDateTime()},
        {"yesterday", false, QDateTime()},
    };
    for (const DateCase &c : dates) {
        bool ok = false;
        const QDateTime value = TXMLProjectNode::ParseDateTime(QLatin1String(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    struct DurationCase
    {
        const char *text;
        bool ok;
        qint64 seconds;
    };
    // A duration may also be stored as a date, measured from 30/12/1899 00:00. 30/12/1899 02:10:00
    // gives 7800 s, and 31/12/1899 01:00:00 gives 86400 + 3600 = 90000 s. A plain number is in
    // days, so 0.5 is 43200 s. Negative numbers and a bare "P" are refused.
    const DurationCase durations[] = {
        {"P0DT0H0M0S", true, 0},
        {"P2DT3H4M5S", true, 2 * 86400 + 3 * 3600 + 4 * 60 + 5},
        {"PT90S", true, 90},
        {"0", true, 0},
        {"30/12/1899 02:10:00", true, 7800},
        {"31/12/1899 01:00:00", true, 90000},
        {"0.5", true, 43200},
        {"02:10:00", true, 7800},
        {"", false, 0},
        {"P", false, 0},
        {"-3", false, 0},
    };
    for (const DurationCase &c : durations) {
        bool ok = false;
        const qint64 value = TXMLProjectNode::ParseDuration(QLatin1String(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        // Checked for refused texts as well: a failed parse has to return 0, unlike dates, where
        // the value is ignored on failure.
        EXPECT_EQ(value, c.seconds) << c.text;
    }
    // What is written reads back the same.
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    bool ok = false;
    EXPECT_EQ(TXMLProjectNode::FormatDateTime(now), "2026-03-04T05:06:07");
    EXPECT_EQ(TXMLProjectNode::ParseDateTime(TXMLProjectNode::FormatDateTime(now), &ok), now);
    // 100000 s is 1 day, 3 h, 46 min and 40 s, so every part of the written form carries a value
    // and a lost or swapped one would show.
    EXPECT_EQ(TXMLProjectNode::ParseDuration(TXMLProjectNode::FormatDuration(100000), &ok), 100000);
    bool boolOk = false;
    EXPECT_TRUE(TXMLProjectNode::ParseBool("TRUE", &boolOk));
    EXPECT_TRUE(boolOk);
    EXPECT_FALSE(TXMLProjectNode::ParseBool("False", &boolOk));
    // The return value is dropped because false alone cannot tell a refused text from a real
    // "False"; only the flag can.
    TXMLProjectNode::ParseBool("yes", &boolOk);
    EXPECT_FALSE(boolOk);
}

TEST(ProjectsFile, RoundTripWritesPrivateCompactWellFormedXml)
{
    QTemporaryDir dir;
    auto projects = LoadProjects(fixturePath("projects_current.xml"));
    TXMLProjectType *p = projects->Project(0);
    p->SetLastOpenTime(QDateTime(QDate(2026, 12, 14), QTime(1, 2, 3)));
    p->SetTotalOpenTime(3 * 86400 + 5);
    // Chosen for what XML treats specially: & and < need escaping, and a parser turns a literal CR
    // LF into LF.
    p->SetDescription("line one\r\nline two & <three>");
    const QString path = dir.filePath("velmora_projects.xml");
    QString error;
    // Fatal on failure, since the permission, content and reload checks below all need the written
    // file.
    ASSERT_TRUE(projects->SaveToFile(path, &error)) << error.toStdString();
    // It holds enciphered passwords: the owner alone reads it.
    const QFileDevice::Permissions perms = QFileInfo(path).permissions();
    EXPECT_TRUE(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The test passes only if none of the four bits is set; one readable bit for group or others
    // is enough to fail it.
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                          QFileDevice::ReadOther | QFileDevice::WriteOther));
    // The raw bytes are examined, because loading the file again would hide differences in layout
    // and declaration.
    const QByteArray written = testsupport::readFile(path);
    EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><projects>"))
        << written.left(60).toStdString();
    // No whitespace between elements after the declaration's line.
    EXPECT_FALSE(written.contains(">\n<")) << written.toStdString();
    EXPECT_FALSE(written.contains(">  <"));
    EXPECT_TRUE(written.contains("<lastOpenTime>2026-12-14T01:02:03</lastOpenTime>"));
    EXPECT_TRUE(written.contains("<totalOpenTime>P3DT0H0M5S</totalOpenTime>"));
    // A second, independent parser judges the file, so an error shared by the writer and the
    // loader would still show. The xmllint program has to be installed for this test to pass.
    const testsupport::ProcessResult lint = testsupport::run("xmllint", {"--noout", path});
    EXPECT_TRUE(lint.finished && lint.exitCode == 0) << lint.err.toStdString();

    auto again = LoadProjects(path);
    // Compared before any getter runs on the reloaded list, because reading a missing element adds
    // it and would change the output.
    EXPECT_EQ(again->ToXml(), projects->ToXml());
    TXMLProjectType *q = again->Project(0);
    EXPECT_EQ(q->LastOpenTime(), QDateTime(QDate(2026, 12, 14), QTime(1, 2, 3)));
    EXPECT_EQ(q->TotalOpenTime(), 3 * 86400 + 5);
    // Readers take LF as the line break.
    EXPECT_EQ(q->Description().replace("\r\n", "\n"), "line one\nline two & <three>");

    // An empty list is a root with no children.
    ASSERT_TRUE(NewProjects()->SaveToFile(path, &error));
    // A list without projects must still load from its bare root element. That differs from a file
    // of zero bytes, which the loader refuses.
    auto empty = LoadProjects(path);
    EXPECT_EQ(empty->Count(), 0);
    EXPECT_EQ(empty->Root().tagName(), "projects");
}

TEST(ProjectsFile, ReadFailuresCarryTheParsersMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.xml");
    // One case each for broken XML, a wrong root element and no content. Each looks only for the
    // useful part of the message: the position, the expected root name or the file name.
    const struct
    {
        QByteArray data;
        const char *expected;
    } cases[] = {
        {"<projects><project></projects>", "line 1"},
        {"<other/>", "\"projects\""},
        {"", "p.xml"},
    };
    for (const auto &c : cases) {
        writeFile(path, c.data);
        // Starts empty in each round, so if nothing is thrown the contains() check below fails as
        // well.
        QString message;
        try {
            LoadProjects(path);
        } catch (const EVelmoraError &e) {
            message = e.Message();
        }
        EXPECT_TRUE(message.contains(QLatin1String(c.expected))) << message.toStdString();
    }
    // A missing file is an error at this level. Open() is what turns a folder without files into
    // an empty list.
    EXPECT_THROW(LoadProjects(dir.filePath("missing.xml")), EVelmoraError);
}

// The conversion builds the newer workspace from older project data: a root holding the project's
// folder and a "Libraries" folder, with the library paths below the latter. Values the newer
// getters cannot read when empty, such as the counters, must be filled in.
TEST(ProjectsFile, UpgradeOfTheOlderLayout)
{
    auto projects = UpgradeProjectsV2(fixturePath("projects_v2.xml"));
    ASSERT_EQ(projects->Count(), 2);
    TXMLProjectType *shop = projects->Project(0);
    EXPECT_EQ(shop->Name(), "Shop");
    // The captions match the text after the last slash of the path: "shop" for /srv/www/shop, and
    // nothing for /usr/share/php/lib2/, hence the empty fourth entry.
    EXPECT_EQ(childCaptions(*shop), QStringList({"shop", "Libraries", "lib1", ""}));
    const TXMLWorkspaceType ws = shop->Workspace();
    const TXMLWorkspaceItemsType childs = ws.Childs();
    EXPECT_EQ(ws.Root().ClassType(), "TFSVirtualItem");
    EXPECT_EQ(ws.Columns(), "");
    ASSERT_EQ(ws.Root().Items().Count(), 2);
    // The tree is held together by ids alone: an entry under Items() names a child in the flat
    // list. If the two ids differed, the entry would point to nothing.
    EXPECT_EQ(ws.Root().Items().Item(0).Id(), childs.Item(0).Id());
    EXPECT_EQ(ws.Root().Items().Item(1).Id(), childs.Item(1).Id());
    EXPECT_EQ(childs.Item(0).ClassType(), "TFSLocalDirectoryItem");
    EXPECT_EQ(childs.Item(0).Attribute("path"), "/srv/www/shop");
    EXPECT_EQ(childs.Item(1).ClassType(), "TFSVirtualItem");
    const TXMLWorkspaceChildItemsType libs = childs.Item(1).Items();
    ASSERT_EQ(libs.Count(), 2);
    EXPECT_EQ(libs.Item(0).Id(), childs.Item(2).Id());
    EXPECT_EQ(libs.Item(1).Id(), childs.Item(3).Id());
    EXPECT_EQ(childs.Item(3).Attribute("path"), "/usr/share/php/lib2/");
    // The libraries need ids of their own, or the two references in the folder could not be told
    // apart.
    EXPECT_NE(childs.Item(2).Id(), childs.Item(3).Id());

    // Filter items keep their order; one with an empty flag is left out.
    EXPECT_EQ(patterns(shop->Filters().Files().Include()),
              QStringList({"*.php", "\\.inc$", "*.js"}));
    // The flags have to travel with their own pattern; this one is a regular expression and is not
    // for the project.
    EXPECT_TRUE(shop->Filters().Files().Include().Item(1).RegExpr());
    EXPECT_FALSE(shop->Filters().Files().Include().Item(1).IsForProject());
    EXPECT_EQ(patterns(shop->Filters().Files().Exclude()), QStringList{"*.bak"});
    EXPECT_EQ(patterns(shop->Filters().Directories().Exclude()), QStringList{".svn"});

    EXPECT_EQ(shop->Server().Localhost(), "http://localhost/shop");
    EXPECT_EQ(shop->Server().Port(), "8080");
    EXPECT_EQ(shop->Server().Uselocalhost(), "1");
    EXPECT_EQ(shop->Description(), "The shop\nsecond line");
    // A readable 0 proves that the counter was written, since an empty one would throw. The same
    // goes for the times below, where an invalid last open time means never.
    EXPECT_EQ(shop->OpenCounter(), 0);
    EXPECT_TRUE(shop->CreateTime().isValid());
    EXPECT_FALSE(shop->LastOpenTime().isValid());
    EXPECT_EQ(shop->TotalOpenTime(), 0);

    // The breakpoint without a line is left out, the others kept in order.
    const TXMLBreakpointsType bps = shop->Debug().Breakpoints();
    ASSERT_EQ(bps.Count(), 2);
    EXPECT_TRUE(bps.Item(0).Enabled());
    EXPECT_EQ(bps.Item(0).Lineno(), 12);
    EXPECT_EQ(bps.Item(1).Lineno(), 40);
    EXPECT_EQ(shop->Debug().Watches().Count(), 2);
    EXPECT_EQ(shop->Debug().Watches().Item(1).Eval(), "$user->id");
    EXPECT_EQ(shop->Debug().Evaluate().Item().Eval(), "count($items)");
    EXPECT_EQ(shop->Debug().Evaluate().History().Item(1).Eval(), "$a");
    const QByteArray xml = projects->ToXml();
    // The whole output is searched instead of single getters, so a leftover is found under
    // whatever element it might sit.
    EXPECT_FALSE(xml.contains("ftp.example.org"));
    EXPECT_FALSE(xml.contains("<title>"));

    // No libraries: the "Libraries" folder is still there.
    TXMLProjectType *blog = projects->Project(1);
    EXPECT_EQ(childCaptions(*blog), QStringList({"blog", "Libraries"}));
    EXPECT_EQ(blog->Workspace().Childs().Item(1).Items().Count(), 0);

    // A root without projects is valid input and gives an empty list, while an unclosed root
    // throws.
    EXPECT_EQ(UpgradeProjectsV2FromData("<projects/>")->Count(), 0);
    EXPECT_THROW(UpgradeProjectsV2FromData("<projects>"), EVelmoraError);
}

// Copies of QDom nodes share their data, so a shallow copy would let edits reach the source. Three
// kinds of change are tried on the copy: a changed value, an added project and a deletion deep in
// the workspace.
TEST(ProjectsFile, CloneSharesNothing)
{
    auto source = LoadProjects(fixturePath("projects_current.xml"));
    const QByteArray before = source->ToXml();
    auto copy = CloneProjects(*source);
    EXPECT_EQ(copy->ToXml(), before);
    copy->Project(0)->SetName("changed");
    copy->Add()->SetName("new");
    copy->Project(0)->Workspace().Childs().Delete(0);
    EXPECT_EQ(source->ToXml(), before);
}

TEST(ProjectsFile, BookmarksAreReplacedPerPath)
{
    using ProjectBookmarks::TBookmark;
    auto projects = NewProjects();
    TXMLProjectType *p = projects->Add();
    ProjectBookmarks::Store(*p, "/w/a.php", {{10, 5, 3}});
    ProjectBookmarks::Store(*p, "/w/b.php", {{1, 1, 0}});
    EXPECT_EQ(p->Bookmarks().Count(), 2);
    EXPECT_EQ(ProjectBookmarks::Stored(*p, "/w/a.php"), (QList<TBookmark>{{10, 5, 3}}));
    // Looks below the accessors at the stored form: one item per file, with the path as element
    // text and each mark's numbers as attributes.
    const QDomElement stored = p->Bookmarks().Item(0).Element();
    EXPECT_EQ(stored.firstChildElement("filePath").text(), "/w/a.php");
    const QDomElement mark = stored.firstChildElement("bookmarks");
    EXPECT_EQ(mark.attribute("line"), "10");
    EXPECT_EQ(mark.attribute("char"), "5");
    EXPECT_EQ(mark.attribute("index"), "3");
    ProjectBookmarks::Store(*p, "/w/a.php", {{2, 1, 1}, {9, 4, 7}});
    EXPECT_EQ(ProjectBookmarks::Stored(*p, "/w/a.php"), (QList<TBookmark>{{2, 1, 1}, {9, 4, 7}}));
    // Count() counts files, not marks: a.php now has two bookmarks, but its second Store()
    // replaced the first item and did not add another.
    EXPECT_EQ(p->Bookmarks().Count(), 2);
    // Without bookmarks a file has no item at all.
    ProjectBookmarks::Store(*p, "/w/a.php", {});
    EXPECT_EQ(p->Bookmarks().Count(), 1);
    EXPECT_EQ(p->Bookmarks().Item(0).FilePath(), "/w/b.php");
}

// Each block gets its own temporary folder, so files left by one start cannot influence the next.
// Open() is given only the folder and decides from the files in it.
TEST(ProjectsFile, StartOfARun)
{
    const QByteArray current = testsupport::readFile(fixturePath("projects_current.xml"));
    const QByteArray older = testsupport::readFile(fixturePath("projects_v2.xml"));
    {
        // Nothing there: an empty list, saved as an empty root.
        QTemporaryDir dir;
        TStartup s = Open(dir.path());
        EXPECT_EQ(s.Projects->Count(), 0);
        EXPECT_TRUE(s.Problems.isEmpty());
        ASSERT_TRUE(Save(*s.Projects, dir.path()));
        EXPECT_EQ(LoadProjects(dir.filePath("velmora_projects.xml"))->Count(), 0);
    }
    {
        // Only the older file: converted, saved, and kept under its new name.
        QTemporaryDir dir;
        writeFile(dir.filePath("projects.xml"), older);
        TStartup s = Open(dir.path());
        EXPECT_EQ(s.Projects->Count(), 2);
        EXPECT_EQ(s.Projects->Project(0)->Name(), "Shop");
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("projects.xml")));
        // Moving the older file out of the way keeps its bytes and means the next start finds only
        // the newer file, so the conversion happens once.
        EXPECT_EQ(testsupport::readFile(dir.filePath("projects_old.xml")), older);
        // No Save() is called in this block: Open() itself has to write the converted list.
        EXPECT_EQ(LoadProjects(dir.filePath("velmora_projects.xml"))->Count(), 2);
    }
    {
        // Both: the newer file is kept, the older one left alone.
        QTemporaryDir dir;
        writeFile(dir.filePath("projects.xml"), older);
        writeFile(dir.filePath("velmora_projects.xml"), current);
        TStartup s = Open(dir.path());
        // The count tells which file was read: the older one holds two projects, the newer one
        // holds one.
        ASSERT_EQ(s.Projects->Count(), 1);
        EXPECT_EQ(s.Projects->Project(0)->Name(), "site");
        EXPECT_EQ(testsupport::readFile(dir.filePath("projects.xml")), older);
        // Opening alone must not rewrite the file, not even to bring its regional dates into the
        // current form.
        EXPECT_EQ(testsupport::readFile(dir.filePath("velmora_projects.xml")), current);
    }
    {
        // A damaged current file is kept as .bak, the user told once, the list empty.
        QTemporaryDir dir;
        writeFile(dir.filePath("velmora_projects.xml"), "<projects><project>");
        TStartup s = Open(dir.path());
        EXPECT_EQ(s.Projects->Count(), 0);
        ASSERT_EQ(s.Problems.size(), 1);
        EXPECT_TRUE(s.Problems[0].contains("velmora_projects.xml.bak"))
            << s.Problems[0].toStdString();
        // Saving stays allowed because the damaged content is already secured under the .bak name,
        // so a later save cannot overwrite the user's only copy.
        EXPECT_TRUE(s.SaveAllowed);
        EXPECT_EQ(testsupport::readFile(dir.filePath("velmora_projects.xml.bak")),
                  "<projects><project>");
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("velmora_projects.xml")));
    }
    {
        // A damaged older file: kept as .bak, the run goes on with an empty list.
        QTemporaryDir dir;
        writeFile(dir.filePath("projects.xml"), "not xml");
        TStartup s = Open(dir.path());
        EXPECT_EQ(s.Projects->Count(), 0);
        EXPECT_EQ(s.Problems.size(), 1);
        EXPECT_TRUE(QFileInfo::exists(dir.filePath("projects.xml.bak")));
        // The failed conversion must not leave a newer file behind, as an empty one would look
        // like a finished upgrade at the next start.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("velmora_projects.xml")));
    }
}

namespace {
// Three projects A, B, C; B loaded.
struct ManagerCase
{
    std::unique_ptr<TXMLProjectsType> projects = NewProjects();
    ManagerCase()
    {
        for (const char *name : {"A", "B", "C"}) {
            TXMLProjectType *p = projects->Add();
            p->SetName(QLatin1String(name));
            // A text that differs per project lets the tests see whether a duplicate carries its
            // source's values.
            p->SetDescription(QStringLiteral("about ") + QLatin1String(name));
        }
    }
    // Project() is not a const method, so the cast is needed to walk a const list; only names are
    // read through it.
    QStringList names(const TXMLProjectsType &doc) const
    {
        QStringList out;
        for (int i = 0; i < doc.Count(); ++i)
            out << const_cast<TXMLProjectsType &>(doc).Project(i)->Name();
        return out;
    }
};
} // namespace

// The manager's result codes: what the window does next and with which list.
TEST(ProjectManager, ResultCodes)
{
    // Results seen here: 0 is cancel, 1 a rebuild with nothing to load, 2 load the project at the
    // returned index, 3 close the project. An index of -1 means there is nothing to load.
    const struct
    {
        const char *what;
        std::function<void(TProjectManagerModel &)> act;
        int result;
        QStringList names;
        int loadIndex;
    } cases[] = {
        {"cancel after changes",
         [](TProjectManagerModel &m) {
             // No Choose method is called, and that is what makes Finish() report a cancel,
             // however many edits came before.
             m.Delete(0);
             m.Move(0, 1);
             m.NewProject()->SetName("N");
         },
         0,
         {},
         -1},
        {"OK with the loaded project moved to the end reloads it there",
         [](TProjectManagerModel &m) {
             // A, B, C becomes A, C, B. The returned index follows the loaded project B from 1 to
             // 2 and does not stay with the row.
             m.Move(1, 2);
             m.ChooseOk();
         },
         2,
         {"A", "C", "B"},
         2},
        {"OK after deleting the loaded project closes it",
         [](TProjectManagerModel &m) {
             m.Delete(1);
             m.ChooseOk();
         },
         3,
         {"A", "C"},
         -1},
        {"Open on another row after deleting the loaded one",
         [](TProjectManagerModel &m) {
             // Row numbers refer to the list as edited: once B is gone, row 1 is C.
             m.Delete(1);
             m.ChooseOpen(1);
         },
         2,
         {"A", "C"},
         1},
        {"Close project", [](TProjectManagerModel &m) { m.ChooseClose(); }, 3, {"A", "B", "C"}, -1},
        {"duplicate and sort",
         [](TProjectManagerModel &m) {
             // The copy is named "Copy of A" and sorts behind C. Opening row 0 then picks A
             // although B is the loaded project.
             m.Duplicate(0);
             m.Sort();
             m.ChooseOpen(0);
         },
         2,
         {"A", "B", "C", "Copy of A"},
         0},
        {"a new project without a confirmed wizard has no row",
         [](TProjectManagerModel &m) {
             // NewProject() hands out a project that is not yet in the list; only AcceptNew()
             // gives it a row. "Dropped" is never accepted and vanishes, while B keeps index 1 and
             // is reloaded.
             m.NewProject()->SetName("Dropped");
             TXMLProjectType *kept = m.NewProject();
             kept->SetName("Kept");
             m.AcceptNew(kept);
             m.ChooseOk();
         },
         2,
         {"A", "B", "C", "Kept"},
         1},
    };
    for (const auto &c : cases) {
        ManagerCase k;
        // The model must work on a copy. Comparing the full XML after each case shows that no edit
        // reaches the caller's list, whichever way the dialog ends.
        const QByteArray before = k.projects->ToXml();
        TProjectManagerModel model(*k.projects, k.projects->Project(1));
        c.act(model);
        TProjectManagerModel::TOutcome out = model.Finish();
        EXPECT_EQ(out.Result, c.result) << c.what;
        EXPECT_EQ(k.projects->ToXml(), before) << c.what << ": the original is untouched";
        if (c.result == 0) {
            // After a cancel there is no list at all, so callers have to look at the result before
            // using Projects.
            EXPECT_EQ(out.Projects, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(out.Projects, nullptr) << c.what;
        EXPECT_EQ(k.names(*out.Projects), c.names) << c.what;
        EXPECT_EQ(out.LoadIndex, c.loadIndex) << c.what;
    }
    // No project loaded: OK is a plain rebuild; the copy keeps every value.
    ManagerCase k;
    TProjectManagerModel model(*k.projects, nullptr);
    EXPECT_FALSE(model.CanCloseProject());
    // Duplicate() returns the row of the copy; for C at row 2 that is the new last row, 3.
    const int copy = model.Duplicate(2);
    EXPECT_EQ(model.Caption(copy), "Copy of C");
    model.ChooseOk();
    TProjectManagerModel::TOutcome out = model.Finish();
    EXPECT_EQ(out.Result, 1);
    EXPECT_EQ(out.Projects->Project(3)->Description(), "about C");
}

TEST(ProjectWizard, FiltersAndFirstWorkspace)
{
    auto projects = NewProjects();
    TXMLProjectType *p = projects->Add();
    // Planted beforehand to prove that WriteFilters() replaces existing filters and does not add
    // to them.
    p->Filters().Files().Exclude().Add().SetMatchPattern("old");
    ProjectWizardSteps::WriteFilters(p->Filters(), {" *.php ", "", "*.inc"},
                                     {"CVS", ".git", ".hg"});
    EXPECT_EQ(patterns(p->Filters().Files().Include()), QStringList({"*.php", "*.inc", "*"}));
    // The "*" added at the end covers the project's files but not the parser's, so files outside
    // the named patterns are listed without being parsed.
    EXPECT_FALSE(p->Filters().Files().Include().Item(2).IsForParser());
    EXPECT_TRUE(p->Filters().Files().Include().Item(2).IsForProject());
    EXPECT_EQ(p->Filters().Files().Exclude().Count(), 0);
    EXPECT_EQ(patterns(p->Filters().Directories().Exclude()), QStringList({"CVS", ".git", ".hg"}));

    QTemporaryDir dir;
    // The library folders are not created on disk; the tree is built from their paths alone.
    const IFSVirtualItem root = ProjectWizardSteps::BuildWorkspace(
        "Shop", QString(), {dir.filePath("l1"), dir.filePath("l2")});
    WorkspaceBinding::Write(p->Workspace(), root);
    // Write() is given only the workspace, yet the project now answers with the root's name: a
    // project's name and its workspace root belong together.
    EXPECT_EQ(p->Name(), "Shop");
    EXPECT_EQ(childCaptions(*p), QStringList({"Libraries", "l1", "l2"}));
    // Only "Libraries" sits directly below the root; l1 and l2 are in the flat child list but not
    // among the root's own items.
    EXPECT_EQ(p->Workspace().Root().Items().Count(), 1);
}
