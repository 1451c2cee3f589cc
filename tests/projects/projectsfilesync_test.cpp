// Two windows writing one projects file: each write merges the file per project.
#include "projects/projectsfile.h"
#include "projects/projectsfilesync.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Name -> description of the projects in a document, in order.
QStringList contentOf(TXMLProjectsType &projects)
{
    QStringList out;
    for (int i = 0; i < projects.Count(); ++i)
        out << projects.Project(i)->Name() + QLatin1Char('=') + projects.Project(i)->Description();
    return out;
}

// Returns the first match, or null when no project has that name. describe() uses the result
// unchecked, so a case may only describe a project that is still in its list.
TXMLProjectType *named(TXMLProjectsType &projects, const QString &name)
{
    for (int i = 0; i < projects.Count(); ++i)
        if (projects.Project(i)->Name() == name)
            return projects.Project(i);
    return nullptr;
}

// Returns straight after the first deletion, so the loop never goes on with indexes that the
// deletion has shifted. An unknown name leaves the list as it is.
void removeNamed(TXMLProjectsType &projects, const QString &name)
{
    for (int i = 0; i < projects.Count(); ++i)
        if (projects.Project(i)->Name() == name)
            return projects.Delete(i);
}

struct MergeCase
{
    const char *what;
    // What this window and the other window do to the projects "A=1" and "B=1"; the
    // other window writes first unless hereIsOlder says this window's change came first.
    std::function<void(TXMLProjectsType &)> here;
    std::function<void(TXMLProjectsType &)> other;
    // Only moves the time given to this window's NoteChanges, an hour before or after the other's;
    // the order of the two Write calls is the same either way.
    bool hereIsOlder;
    // Entries in contentOf's "name=description" form. Both sides are sorted before comparing, so
    // their order here is free.
    QStringList expected;
};

void describe(TXMLProjectsType &p, const char *name, const char *text)
{
    named(p, QLatin1String(name))->SetDescription(QLatin1String(text));
}

// The description "1" marks a project nobody has edited, so "B=1" in an expected list means B came
// through untouched.
void add(TXMLProjectsType &p, const char *name)
{
    TXMLProjectType *project = p.Add();
    project->SetName(QLatin1String(name));
    project->SetDescription(QStringLiteral("1"));
}

// Every row has both windows change something, since the test asserts that each NoteChanges
// returns true. That is why "removed there, unchanged here" still edits B: A is the project left
// unchanged here.
const MergeCase kCases[] = {
    {"each adds one",
     [](auto &p) { add(p, "Here"); },
     [](auto &p) { add(p, "There"); },
     false,
     {"A=1", "B=1", "Here=1", "There=1"}},
    {"each changes another project",
     [](auto &p) { describe(p, "A", "here"); },
     [](auto &p) { describe(p, "B", "there"); },
     false,
     {"A=here", "B=there"}},
    {"both change one, here later",
     [](auto &p) { describe(p, "A", "here"); },
     [](auto &p) { describe(p, "A", "there"); },
     false,
     {"A=here", "B=1"}},
    {"both change one, there later",
     [](auto &p) { describe(p, "A", "here"); },
     [](auto &p) { describe(p, "A", "there"); },
     true,
     {"A=there", "B=1"}},
    {"removed there, unchanged here",
     [](auto &p) { describe(p, "B", "here"); },
     [](auto &p) { removeNamed(p, "A"); },
     false,
     {"B=here"}},
    {"removed there, changed here",
     [](auto &p) { describe(p, "A", "here"); },
     [](auto &p) { removeNamed(p, "A"); },
     false,
     {"A=here", "B=1"}},
    {"removed here, unchanged there",
     [](auto &p) { removeNamed(p, "B"); },
     [](auto &p) { describe(p, "A", "there"); },
     false,
     {"A=there"}},
};

class ProjectsFileMerge : public ::testing::TestWithParam<MergeCase>
{
};

TEST_P(ProjectsFileMerge, KeepsEveryWindowsChange)
{
    const MergeCase &c = GetParam();
    QTemporaryDir dir;
    const QString file = dir.filePath(QLatin1String(ProjectsFile::kFileName));
    {
        auto start = ProjectsFile::NewProjects();
        add(*start, "A");
        add(*start, "B");
        ASSERT_TRUE(start->SaveToFile(file));
    }
    // Both windows read the same file at start.
    auto here = ProjectsFile::LoadProjects(file);
    auto there = ProjectsFile::LoadProjects(file);
    TProjectsFileSync hereSync;
    TProjectsFileSync thereSync;
    // Reset takes the document as the state later changes are measured against, so it has to run
    // before the case's edits.
    hereSync.Reset(*here);
    thereSync.Reset(*there);

    // Both times derive from this one value, so the gap is exactly an hour however fast the test
    // runs.
    const QDateTime now = QDateTime::currentDateTime();
    c.here(*here);
    // This window noticed its change an hour before, or an hour after, the other wrote.
    ASSERT_TRUE(
        hereSync.NoteChanges(*here, c.hereIsOlder ? now.addSecs(-3600) : now.addSecs(3600)));
    c.other(*there);
    ASSERT_TRUE(thereSync.NoteChanges(*there, now));
    // From here the file differs from what this window loaded. In "each adds one" it now holds A,
    // B and There while this window has A, B and Here; the second Write must end with all four.
    const TProjectsFileSync::TResult first = thereSync.Write(*there, file);
    ASSERT_TRUE(first.Written) << qPrintable(first.Error);
    const TProjectsFileSync::TResult second = hereSync.Write(*here, file);
    ASSERT_TRUE(second.Written) << qPrintable(second.Error);

    // Loaded afresh, so the check covers what reached the disk and not just the document in
    // memory.
    auto written = ProjectsFile::LoadProjects(file);
    QStringList got = contentOf(*written);
    QStringList inMemory = contentOf(*here);
    got.sort();
    inMemory.sort();
    QStringList expected = c.expected;
    expected.sort();
    EXPECT_EQ(got, expected) << c.what;
    // The window that wrote last shows what the file holds.
    EXPECT_EQ(inMemory, expected) << c.what;
    // The lock is gone once written.
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".lock")));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProjectsFileMerge, ::testing::ValuesIn(kCases),
                         [](const auto &info) {
                             // GoogleTest allows only letters, digits and underscores here, and
                             // names must be unique, so the texts must still differ after
                             // replacement: "both change one, here later" becomes
                             // "both_change_one__here_later".
                             std::string name = info.param.what;
                             for (char &ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// Nothing changed: nothing to write.
TEST(ProjectsFileMerge, AnUnchangedDocumentIsNoChange)
{
    auto projects = ProjectsFile::NewProjects();
    // Added before Reset, so the project belongs to the starting state and doesn't count as a
    // change.
    add(*projects, "A");
    TProjectsFileSync sync;
    sync.Reset(*projects);
    EXPECT_FALSE(sync.NoteChanges(*projects, QDateTime::currentDateTime()));
}

} // namespace
