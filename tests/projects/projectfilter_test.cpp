// Project filters: the wildcard test (checked against Python's fnmatch), the
// include and exclude rules for the parser and the project, and loading.
#include "projects/projectfilterclass.h"
#include "projects/projectfilteredit.h"
#include "projects/projectsfile.h"

#include "testsupport.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

struct Item
{
    const char *pattern;
    bool regExpr;
    bool parser;
    bool project;
};

// Filters with the given items on one side of one group.
struct Filters
{
    std::unique_ptr<TXMLProjectsType> doc = ProjectsFile::NewProjects();
    TXMLProjectType *project = doc->Add();

    void add(const TXMLFilterItemsType &side, std::initializer_list<Item> items)
    {
        for (const Item &i : items) {
            const TXMLFilterItemType item = side.Add();
            item.SetMatchPattern(QLatin1String(i.pattern));
            item.SetRegExpr(i.regExpr);
            item.SetIsForParser(i.parser);
            item.SetIsForProject(i.project);
        }
    }
    TXMLFilterType files() { return project->Filters().Files(); }
    TXMLFilterType dirs() { return project->Filters().Directories(); }
    TProjectFilterClass load()
    {
        TProjectFilterClass f;
        f.LoadFromXML(project->Filters());
        return f;
    }
};

} // namespace

TEST(MatchWildcard, Table)
{
    const struct
    {
        const char *name;
        const char *pattern;
        bool match;
    } cases[] = {
        {"", "*", true},          {"ABC", "*", true},       {"A", "A*", true},
        {"ABC", "A*", true},      {"BA", "A*", false},      {"A", "A**", false},
        {"AB", "A**", true},      {"", "**", false},        {"", "", true},
        {"A", "", false},         {"AB", "A?", true},       {"A", "A?", false},
        {"ABC", "A?", false},     {"X.INC", "*.INC", true}, {"X.INC2", "*.INC", false},
        {"AXBXC", "A*B*C", true}, {"ABCB", "*B", true},     {"ABC", "*?", true},
        {"abc", "ABC", false},    {"A*B", "A*B", true},     {"AB", "*A*B*", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchWildcard(QString::fromLatin1(c.name), QString::fromLatin1(c.pattern)),
                  c.match)
            << c.name << " ~ " << c.pattern;
}

// The wildcard test agrees with fnmatch.fnmatchcase over generated names and
// patterns, once a trailing run of two or more stars is read as "one or more
// characters" (the one place where this test differs).
TEST(MatchWildcard, AgreesWithFnmatch)
{
    QRandomGenerator random(20261214);
    const QString alphabet = QStringLiteral("ab.");
    const QString patternAlphabet = QStringLiteral("ab.*?");
    QStringList names;
    QStringList patterns;
    QByteArray input;
    for (int i = 0; i < 3000; ++i) {
        QString name;
        QString pattern;
        for (int k = int(random.bounded(7)); k > 0; --k)
            name += alphabet[int(random.bounded(alphabet.size()))];
        for (int k = int(random.bounded(7)); k > 0; --k)
            pattern += patternAlphabet[int(random.bounded(patternAlphabet.size()))];
        names << name;
        patterns << pattern;
        input += name.toUtf8() + '\t' + pattern.toUtf8() + '\n';
    }
    const char *script = R"(
import sys, fnmatch, re
for line in sys.stdin.read().split('\n'):
    if '\t' not in line:
        continue
    name, pattern = line.split('\t')
    pattern = re.sub(r'\*\*+$', '?*', pattern)
    sys.stdout.write('1' if fnmatch.fnmatchcase(name, pattern) else '0')
)";
    const testsupport::ProcessResult r =
        testsupport::run("python3", {"-c", QLatin1String(script)}, 30000, input);
    ASSERT_TRUE(r.finished && r.exitCode == 0) << r.err.toStdString();
    ASSERT_EQ(r.out.size(), names.size());
    int differences = 0;
    for (int i = 0; i < names.size(); ++i) {
        const bool expected = r.out[i] == '1';
        if (MatchWildcard(names[i], patterns[i]) != expected && ++differences < 10)
            ADD_FAILURE() << "\"" << names[i].toStdString() << "\" ~ \""
                          << patterns[i].toStdString() << "\": fnmatch says " << expected;
    }
    EXPECT_EQ(differences, 0);
}

// Many stars against a long name that does not match must not take
// exponential time; this finishes at once when the test is linear in each.
TEST(MatchWildcard, ManyStarsStayPolynomial)
{
    const QString name = QString(200, QLatin1Char('A'));
    const QString pattern = QString("*A").repeated(40) + QStringLiteral("B");
    EXPECT_FALSE(MatchWildcard(name, pattern));
    EXPECT_TRUE(MatchWildcard(name + QStringLiteral("B"), pattern));
}

TEST(ProjectFilterClass, IncludeAndExcludeForBothUses)
{
    enum { P = TProjectFilterClass::UseParser, J = TProjectFilterClass::UseProject };
    {
        // Nothing at all: everything passes.
        Filters f;
        const TProjectFilterClass c = f.load();
        for (int use : {P, J}) {
            EXPECT_TRUE(c.MatchFile("readme.txt", use));
            EXPECT_TRUE(c.MatchDirectory(".svn", use));
        }
    }
    {
        // An include side whose only entry is for the parser admits nothing for the project.
        Filters f;
        f.add(f.files().Include(), {{"*.php*", false, true, false}});
        const TProjectFilterClass c = f.load();
        const struct
        {
            const char *name;
            int use;
            bool pass;
        } cases[] = {
            {"index.php", P, true},  {"x.phps", P, true},  {"readme.txt", P, false},
            {"index.php", J, false}, {"x.phps", J, false}, {"dir/INDEX.PHP", P, true},
        };
        for (const auto &k : cases)
            EXPECT_EQ(c.MatchFile(QLatin1String(k.name), k.use), k.pass)
                << k.name << " use " << k.use;
        EXPECT_TRUE(c.MatchDirectory("src", J));
    }
    {
        Filters f;
        f.add(f.dirs().Exclude(), {{".svn", false, true, true}});
        f.add(f.files().Include(), {{"*.inc", false, true, true}, {"\\.php$", true, true, true}});
        f.add(f.files().Exclude(),
              {{"^tmp", true, false, true}, {"*.TMP.PHP", false, true, false}});
        const TProjectFilterClass c = f.load();
        const struct
        {
            const char *name;
            int use;
            bool pass;
        } cases[] = {
            {"x.INC", P, true},
            {"x.inc2", P, false},
            {"INDEX.PHP", J, true},
            {"a.php", P, true},
            {"a.php.bak", P, false},
            // The project-only expression never rejects for the parser.
            {"tmpfile.php", P, true},
            {"tmpfile.php", J, false},
            // The parser-only wildcard rejects for the parser alone.
            {"x.tmp.php", P, false},
            {"x.tmp.php", J, true},
        };
        for (const auto &k : cases)
            EXPECT_EQ(c.MatchFile(QLatin1String(k.name), k.use), k.pass)
                << k.name << " use " << k.use;
        EXPECT_FALSE(c.MatchDirectory(".svn", P));
        EXPECT_FALSE(c.MatchDirectory(".svn", J));
        EXPECT_FALSE(c.MatchDirectory(".SVN", J)); // wildcards ignore case
        EXPECT_TRUE(c.MatchDirectory("src", J));
    }
}

TEST(ProjectFilterClass, LoadingDropsWhatCannotBeUsed)
{
    Filters f;
    f.add(f.files().Include(),
          {{"(", true, true, true}, {"", false, true, true}, {"*.php", false, true, true}});
    // An item whose flag cannot be read is left out as well.
    f.files().Include().Add().SetMatchPattern("*.txt");
    const TProjectFilterClass c = f.load();
    EXPECT_TRUE(c.MatchFile("a.php", 0));
    EXPECT_FALSE(c.MatchFile("(", 0));
    EXPECT_FALSE(c.MatchFile("a.txt", 0));
    // Loading again starts from nothing.
    TProjectFilterClass reloaded = f.load();
    Filters other;
    reloaded.LoadFromXML(other.project->Filters());
    EXPECT_TRUE(reloaded.MatchFile("a.txt", 0));
    EXPECT_EQ(TProjectFilterClass::UpperAscii(u"aé.z"), u"Aé.Z");
}

// The editor's rows: the four lists read in document order with their kinds,
// written back whole; a kind of "None" never applies; the default set.
TEST(ProjectFilterEdit, RowsRoundTripThroughTheFilters)
{
    Filters f;
    f.add(f.files().Include(), {{"*.php", false, true, true}, {"", false, false, true}});
    f.add(f.files().Exclude(), {{"^tmp", true, true, false}});
    f.add(f.dirs().Exclude(), {{"CVS", false, false, false}});
    // A flag that does not read counts as off.
    f.files().Exclude().Add().SetMatchPattern("*.bak");

    TProjectFilterEdit rows;
    rows.Load(f.project->Filters());
    using R = TProjectFilterEdit::TRow;
    using E = TProjectFilterEdit;
    EXPECT_EQ(rows.Rows[E::IncludeFiles],
              QList<R>({{"*.php", E::Wildcard, E::KindBoth}, {"", E::Wildcard, E::KindProject}}));
    EXPECT_EQ(rows.Rows[E::ExcludeFiles],
              QList<R>({{"^tmp", E::RegExpr, E::KindParser}, {"*.bak", E::Wildcard, E::KindNone}}));
    EXPECT_TRUE(rows.Rows[E::IncludeDirectories].isEmpty());
    EXPECT_EQ(rows.Rows[E::ExcludeDirectories], QList<R>({{"CVS", E::Wildcard, E::KindNone}}));
    EXPECT_FALSE(rows.IsEmpty());

    rows.Rows[E::IncludeDirectories].append({"src", E::Wildcard, E::KindNone});
    rows.Store(f.project->Filters());
    TProjectFilterEdit again;
    again.Load(f.project->Filters());
    for (int g = 0; g < E::kGroupCount; ++g)
        EXPECT_EQ(again.Rows[g], rows.Rows[g]) << g;
    // "None" sets neither use: the include never applies, not even to its own name.
    EXPECT_FALSE(f.dirs().Include().Item(0).IsForParser());
    EXPECT_FALSE(f.dirs().Include().Item(0).IsForProject());
    EXPECT_FALSE(f.load().MatchDirectory("src", 0));
    EXPECT_FALSE(f.load().MatchDirectory("src", 1));

    rows.SetDefault();
    EXPECT_EQ(rows.Rows[E::IncludeFiles], QList<R>({{"*.php*", E::Wildcard, E::KindBoth},
                                                    {"*.inc", E::Wildcard, E::KindBoth},
                                                    {"*.css", E::Wildcard, E::KindBoth},
                                                    {"*", E::Wildcard, E::KindProject}}));
    EXPECT_TRUE(rows.Rows[E::ExcludeFiles].isEmpty());
    EXPECT_EQ(rows.Rows[E::ExcludeDirectories],
              QList<R>({{".svn", E::Wildcard, E::KindBoth}, {"CVS", E::Wildcard, E::KindBoth}}));
    TProjectFilterEdit none;
    EXPECT_TRUE(none.IsEmpty());
}

// Only a regular expression that does not compile has a message, the compiler's own.
TEST(ProjectFilterEdit, PatternErrors)
{
    struct Case
    {
        const char *pattern;
        int method;
        bool fails;
    };
    const Case cases[] = {
        {"(", TProjectFilterEdit::RegExpr, true},
        {"[a-", TProjectFilterEdit::RegExpr, true},
        {"a{2,1}", TProjectFilterEdit::RegExpr, true},
        {"^tmp.*\\.php$", TProjectFilterEdit::RegExpr, false},
        {"", TProjectFilterEdit::RegExpr, false},
        {"(", TProjectFilterEdit::Wildcard, false},
        {"[", TProjectFilterEdit::Wildcard, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        const QString message = TProjectFilterEdit::PatternError(c.pattern, c.method);
        EXPECT_EQ(!message.isEmpty(), c.fails);
        if (c.fails) {
            EXPECT_EQ(message, QRegularExpression(c.pattern).errorString());
        }
    }
}
