// The code libraries without a window: what inserting a node writes for each library
// and level, the search's choice of nodes, loading (missing, empty and damaged files),
// and the shape of the thirteen shipped libraries.
#include "panels/codelibrary.h"

#include "testsupport.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
using Kind = TCodeLibraryInsertion::Kind;

// The path is built from the source directory the build defines, so the shipped-library tests read
// the files in the source tree and not an installed copy.
const QString kCodeLibShipped = QStringLiteral(VELMORA_SOURCE_DIR "/data/Libraries");

// Makes a bare node without children, so the insertion table covers leaves only. The picture is a
// parameter because it can decide the result: at level 2 of Smarty, picture 11 and picture 4 lead
// to different text for the same word.
TVirtualTreeNode codeLibNode(const QString &value, int image = 2)
{
    TVirtualTreeNode node;
    node.Value = value;
    node.ImageIndex = image;
    node.SelectedIndex = image;
    return node;
}

// A library file under a temporary folder, in the file name of library index.
QString codeLibWrite(const QTemporaryDir &dir, int index, const QByteArray &xml)
{
    const QString path = dir.filePath(TCodeLibrary::FileName(index));
    testsupport::writeFile(path, xml);
    // Gives back the folder, not the file, because Load takes a folder and an index and works out
    // the file name itself.
    return dir.path();
}

// Flattens hits to "value@level" strings, so one comparison checks the choice, the order and the
// depth together. Levels count from 0 at the top: a leaf inside two groups reads "strlen@2".
QStringList codeLibValues(const QList<TCodeLibraryHit> &hits)
{
    QStringList values;
    for (const TCodeLibraryHit &hit : hits)
        values << QStringLiteral("%1@%2").arg(hit.Node->Value).arg(hit.Level);
    return values;
}

// Every node of a loaded library with its level.
void codeLibWalk(const QList<TVirtualTreeNode> &nodes, int level,
                 const std::function<void(const TVirtualTreeNode &, int)> &visit)
{
    for (const TVirtualTreeNode &node : nodes) {
        // The parent is visited before its children, so nodes arrive in file order. A node without
        // children ends the recursion.
        visit(node, level);
        codeLibWalk(node.Children, level + 1, visit);
    }
}
} // namespace

// Checks the insertion rules as a table, one call per row. No library is loaded: the result
// depends only on the library index, the node, its level and whether there is a document.
TEST(CodeLibInsertion, EachLibraryAndLevel)
{
    struct Case
    {
        int library;
        const char *value;
        // Separates nodes that share a library and level. In Smarty at level 2, picture 11 gives
        // text only for the known basics ("other" gives nothing), while picture 4 takes "comment"
        // as it stands.
        int image;
        int level;
        bool document;
        Kind kind;
        // For Wrap the text before the selection's place, for Insert the whole text, and for
        // Lookup the word to ask for, which keeps its case ("Str_Replace").
        const char *open;
        // Empty in the Insert, Lookup and None rows, but it may be empty for Wrap too: "@param "
        // and "{cycle}" have nothing to close them.
        const char *close;
        // True in the Html and Smarty rows that write something and false in the others, including
        // the Html and Smarty rows whose kind is None.
        bool collapse;
    };
    // Some rows rewrite the value before using it. "{IF}" is lowered to "{if}" and its closing tag
    // is derived as "{/if}"; "count()|x()" loses both "()" pairs and gets one pair back around the
    // text, giving "count|x(" and ")". The last row passes Count, one past the last library, and
    // expects None.
    const Case cases[] = {
        // PHP functions go in lower case, wrapped as a call; without a document the
        // manual is asked instead.
        {TCodeLibrary::Php, "Str_Replace", 2, 2, true, Kind::Wrap, "str_replace(", ")", false},
        {TCodeLibrary::Php, "Str_Replace", 2, 2, false, Kind::Lookup, "Str_Replace", "", false},
        {TCodeLibrary::Php, "standard", 0, 1, true, Kind::None, "", "", false},
        {TCodeLibrary::Php, "needle", 5, 3, true, Kind::None, "", "", false},
        {TCodeLibrary::PhpDocumentor, "@param", 7, 2, true, Kind::Wrap, "@param ", "", false},
        {TCodeLibrary::PhpDocumentor, "@param", 7, 2, false, Kind::None, "", "", false},
        {TCodeLibrary::Html, "TABLE", 4, 2, true, Kind::Insert, "table", "", true},
        {TCodeLibrary::Html, "onClick", 5, 3, true, Kind::Wrap, "onclick=\"", "\"", true},
        {TCodeLibrary::Html, "Tables", 0, 1, true, Kind::None, "", "", false},
        {TCodeLibrary::Css, "font-size", 6, 2, true, Kind::Insert, "font-size:", "", false},
        {TCodeLibrary::Css, "12px", 6, 3, true, Kind::None, "", "", false},
        {TCodeLibrary::JavaScript, "parseInt", 2, 2, true, Kind::Wrap, "parseInt(", ")", false},
        {TCodeLibrary::VbScript, "Mid", 3, 2, true, Kind::Wrap, "Mid(", ")", false},
        {TCodeLibrary::Sql, "S", 0, 2, true, Kind::None, "", "", false},
        {TCodeLibrary::Sql, "SELECT", 3, 3, true, Kind::Insert, "SELECT", "", false},
        {TCodeLibrary::Perl, "chomp", 3, 2, true, Kind::Insert, "chomp", "", false},
        {TCodeLibrary::Java, "synchronized", 3, 2, true, Kind::Insert, "synchronized", "", false},
        {TCodeLibrary::CSharp, "foreach", 3, 2, true, Kind::Insert, "foreach", "", false},
        {TCodeLibrary::Python, "lambda", 3, 2, true, Kind::Insert, "lambda", "", false},
        {TCodeLibrary::Ruby, "defined?", 3, 2, true, Kind::Insert, "defined?", "", false},
        {TCodeLibrary::Ruby, "defined?", 3, 2, false, Kind::None, "", "", false},
        {TCodeLibrary::Python, "deep", 3, 4, true, Kind::None, "", "", false},
        // Smarty: the template basics by their picture, the paired tags, the tags
        // that stand alone, calls written with "()", and attributes.
        {TCodeLibrary::Smarty, "Comment", 11, 2, true, Kind::Wrap, "{* ", " *}", true},
        {TCodeLibrary::Smarty, "variable", 11, 2, true, Kind::Wrap, "{$", "}", true},
        {TCodeLibrary::Smarty, "other", 11, 2, true, Kind::None, "", "", false},
        {TCodeLibrary::Smarty, "comment", 4, 2, true, Kind::Wrap, "comment", "", true},
        {TCodeLibrary::Smarty, "{IF}", 4, 2, true, Kind::Wrap, "{if}", "{/if}", true},
        {TCodeLibrary::Smarty, "{capture}", 4, 2, true, Kind::Wrap, "{capture}", "{/capture}",
         true},
        {TCodeLibrary::Smarty, "{ldelim}{rdelim}", 4, 2, true, Kind::Wrap, "{ldelim}", "{rdelim}",
         true},
        {TCodeLibrary::Smarty, "{include}", 4, 2, true, Kind::Wrap, "{include file=\"\"}", "",
         true},
        {TCodeLibrary::Smarty, "{foreachelse}", 4, 2, true, Kind::Wrap, "{foreachelse}", "", true},
        {TCodeLibrary::Smarty, "{cycle}", 2, 2, true, Kind::Wrap, "{cycle}", "", true},
        {TCodeLibrary::Smarty, "count()|x()", 2, 2, true, Kind::Wrap, "count|x(", ")", true},
        {TCodeLibrary::Smarty, "from", 5, 3, true, Kind::Wrap, "from=\"", "\"", true},
        {TCodeLibrary::Smarty, "{if}", 4, 2, false, Kind::None, "", "", false},
        {TCodeLibrary::Count, "x", 2, 2, true, Kind::None, "", "", false},
    };
    for (const Case &c : cases) {
        // Caption and value go in through one arg call, so a percent sign in the value cannot be
        // taken for a later placeholder. The last row makes Caption run with Count as well, so it
        // has to cope with that index.
        SCOPED_TRACE(QStringLiteral("%1 %2 level %3 document %4")
                         .arg(TCodeLibrary::Caption(c.library), QString::fromUtf8(c.value))
                         .arg(c.level)
                         .arg(c.document)
                         .toStdString());
        const TCodeLibraryInsertion r = TCodeLibrary::Insertion(
            c.library, codeLibNode(QString::fromUtf8(c.value), c.image), c.level, c.document);
        // These are EXPECT checks, so a wrong row shows each field that differs and the rows after
        // it still run.
        EXPECT_EQ(r.Action, c.kind);
        EXPECT_EQ(r.Open, QString::fromUtf8(c.open));
        EXPECT_EQ(r.Close, QString::fromUtf8(c.close));
        EXPECT_EQ(r.Collapse, c.collapse);
    }
}

TEST(CodeLibSearch, LeavesOnlyEachValueOnceInTreeOrder)
{
    QTemporaryDir dir;
    // Levels run from 0 ("Strings", "strtop") to 3 ("string"). "str group" contains the searched
    // text but has children, so it must not be found; "substr" has the text in its middle, so a
    // match need not be at the start.
    const QByteArray xml = R"(<?xml version="1.0"?>
<lib>
 <g value="Strings" imageindex="0" selectedindex="1" stateindex="-1">
  <g value="str group" imageindex="0" selectedindex="1" stateindex="-1">
   <i value="strlen" imageindex="2" selectedindex="2" stateindex="-1"/>
   <i value="Str_Pad" imageindex="2" selectedindex="2" stateindex="-1">
    <p value="string" imageindex="5" selectedindex="5" stateindex="-1"/>
   </i>
  </g>
  <g value="More" imageindex="0" selectedindex="1" stateindex="-1">
   <i value="STRLEN" imageindex="2" selectedindex="2" stateindex="-1"/>
   <i value="substr" imageindex="2" selectedindex="2" stateindex="-1"/>
  </g>
 </g>
 <top value="strtop" imageindex="2" selectedindex="2" stateindex="-1"/>
</lib>
)";
    TCodeLibrary library;
    ASSERT_EQ(library.Load(codeLibWrite(dir, TCodeLibrary::Php, xml), TCodeLibrary::Php),
              TCodeLibrary::LoadResult::Loaded);
    // "Str_Pad" has a part: only the part counts; "STRLEN" repeats "strlen".
    EXPECT_EQ(codeLibValues(library.Search(QStringLiteral("STR"))),
              (QStringList{"strlen@2", "string@3", "substr@2", "strtop@0"}));
    // Empty text would be contained in every value, yet it must find nothing.
    EXPECT_TRUE(library.Search(QString()).isEmpty());
    EXPECT_TRUE(library.Search(QStringLiteral("nothing like it")).isEmpty());
}

// One tree is stored under two libraries' names, so a difference in the hits can only come from
// the library index. For Html, "table" counts although it has parts, because its first part,
// "border", has none of its own; its parts are searched as well.
TEST(CodeLibSearch, HtmlFindsElementsWhoseFirstPartIsALeaf)
{
    QTemporaryDir dir;
    const QByteArray xml = R"(<lib>
 <g value="HTML" imageindex="0" selectedindex="1" stateindex="-1">
  <g value="T" imageindex="0" selectedindex="1" stateindex="-1">
   <i value="table" imageindex="4" selectedindex="4" stateindex="-1">
    <p value="border" imageindex="5" selectedindex="5" stateindex="-1"/>
    <p value="tablestyle" imageindex="5" selectedindex="5" stateindex="-1"/>
   </i>
   <i value="tbody" imageindex="4" selectedindex="4" stateindex="-1"/>
  </g>
 </g>
</lib>)";
    const QString folder = codeLibWrite(dir, TCodeLibrary::Html, xml);
    codeLibWrite(dir, TCodeLibrary::Css, xml);
    TCodeLibrary library;
    ASSERT_EQ(library.Load(folder, TCodeLibrary::Html), TCodeLibrary::LoadResult::Loaded);
    EXPECT_EQ(codeLibValues(library.Search(QStringLiteral("tab"))),
              (QStringList{"table@2", "tablestyle@3"}));
    // The same tree as another library: the element is no leaf there.
    ASSERT_EQ(library.Load(folder, TCodeLibrary::Css), TCodeLibrary::LoadResult::Loaded);
    // "table" drops out here, and the single hit also shows that the second load replaced the
    // first tree instead of adding to it.
    EXPECT_EQ(codeLibValues(library.Search(QStringLiteral("tab"))), QStringList{"tablestyle@3"});
}

// Contrasts two failures: Missing keeps the index and nodes already loaded, while Faulty switches
// to the new library with whatever could be read.
TEST(CodeLibLoad, MissingEmptyAndDamagedFiles)
{
    QTemporaryDir dir;
    // A good one-node library comes first, so that there is something for the missing file to
    // leave untouched.
    const QString folder = codeLibWrite(
        dir, TCodeLibrary::Php,
        R"(<lib><i value="abs" imageindex="2" selectedindex="2" stateindex="-1"/></lib>)");
    TCodeLibrary library;
    ASSERT_EQ(library.Load(folder, TCodeLibrary::Php), TCodeLibrary::LoadResult::Loaded);

    // A missing file leaves the library as it was.
    EXPECT_EQ(library.Load(folder, TCodeLibrary::Ruby), TCodeLibrary::LoadResult::Missing);
    EXPECT_EQ(library.Index(), TCodeLibrary::Php);
    ASSERT_EQ(library.Nodes().size(), 1);
    // An index outside the range is reported like a missing file.
    EXPECT_EQ(library.Load(folder, -1), TCodeLibrary::LoadResult::Missing);

    struct Case
    {
        const char *xml;
        const char *message; // empty: any message
        // Top-level nodes kept after the fault.
        int nodes;
    };
    // "<lib/>" is well-formed XML but holds no nodes, and that counts as faulty too. In the fourth
    // row the picture "x" is no number, so "b" is refused and "a" stays; in the last the text ends
    // inside "a", which is still kept.
    const Case cases[] = {
        {"<lib/>", "error", 0},
        {"", "error", 0},
        {"not xml at all", "error", 0},
        // Read up to the fault; the reader's own message.
        {R"(<lib><i value="a" imageindex="2" selectedindex="2" stateindex="-1"/><i value="b")"
         R"( imageindex="x" selectedindex="2" stateindex="-1"/></lib>)",
         "", 1},
        {R"(<lib><i value="a" imageindex="2" selectedindex="2" stateindex="-1">)", "", 1},
    };
    // The same library object goes through every row without a reset, so each load must clear what
    // the one before left: the first row goes from one node to 0, and the last stays at 1 instead
    // of growing to 2.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xml);
        codeLibWrite(dir, TCodeLibrary::Java, c.xml);
        EXPECT_EQ(library.Load(folder, TCodeLibrary::Java), TCodeLibrary::LoadResult::Faulty);
        EXPECT_EQ(library.Index(), TCodeLibrary::Java);
        EXPECT_FALSE(library.Message().isEmpty());
        // An empty expected message skips the exact comparison, since the wording then belongs to
        // the XML reader; the check above still demands some text.
        if (*c.message) {
            EXPECT_EQ(library.Message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(library.Nodes().size(), c.nodes);
    }
}

// The shipped libraries: each loads, has elements where its insertion looks for them,
// and has categories above them.
TEST(CodeLibShipped, EveryLibraryHasElementsAtTheLevelsThatInsert)
{
    for (int index = 0; index < TCodeLibrary::Count; ++index) {
        SCOPED_TRACE(TCodeLibrary::Caption(index).toStdString());
        // A fresh object each round, so nodes of the previous library cannot make this one pass.
        TCodeLibrary library;
        ASSERT_EQ(library.Load(kCodeLibShipped, index), TCodeLibrary::LoadResult::Loaded)
            << library.Message().toStdString();
        int inserting = 0;
        int deeper = 0;
        QSet<QString> categoryLeaves;
        codeLibWalk(library.Nodes(), 0, [&](const TVirtualTreeNode &node, int level) {
            EXPECT_FALSE(node.Value.isEmpty());
            // Levels 0 and 1 are categories, so a node there without children is an empty
            // category. They are gathered in a set and judged once after the walk.
            if (level < 2 && node.Children.isEmpty())
                categoryLeaves.insert(node.Value);
            // Asked as if a document were open, because without one the table above expects None
            // or a manual lookup.
            const TCodeLibraryInsertion r = TCodeLibrary::Insertion(index, node, level, true);
            if (r.Action != Kind::None)
                ++inserting;
            // Nothing is inserted from level 4 on, as the "deep" row shows, so an element placed
            // there could not be used.
            if (level > 3)
                ++deeper;
        });
        EXPECT_TRUE(categoryLeaves.isEmpty()) << "categories without elements";
        EXPECT_GT(inserting, 0);
        EXPECT_EQ(deeper, 0);
    }
}

// Spot checks, not full lists: the named values must be present at the given level, and further
// ones are allowed.
TEST(CodeLibShipped, TheListsFollowTheirSources)
{
    auto values = [](int index, int level) {
        TCodeLibrary library;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns a
        // set. After a failed load the missing values are reported one by one below.
        EXPECT_EQ(library.Load(kCodeLibShipped, index), TCodeLibrary::LoadResult::Loaded);
        QSet<QString> found;
        codeLibWalk(library.Nodes(), 0, [&](const TVirtualTreeNode &node, int l) {
            if (l == level)
                found.insert(node.Value);
        });
        return found;
    };
    struct Case
    {
        int library;
        int level;
        QStringList expected;
    };
    // The comparison is case-sensitive, so spelling matters: "dim" but "SELECT". Sql is checked at
    // level 3 because its words sit one level deeper, under a letter group such as "S".
    const Case cases[] = {
        {TCodeLibrary::PhpDocumentor, 2, {"@param", "@return", "@throws", "@var"}},
        {TCodeLibrary::Smarty,
         2,
         {"comment", "variable", "{if}", "{foreach}", "{capture}", "{include}", "{literal}",
          "{ldelim}{rdelim}", "{section}"}},
        {TCodeLibrary::Smarty, 3, {"from", "item", "file"}},
        {TCodeLibrary::Html, 2, {"table", "a", "frameset", "article", "video"}},
        {TCodeLibrary::Html, 3, {"href", "colspan", "onclick"}},
        {TCodeLibrary::Css, 2, {"color", "font-size", "border-collapse", "grid-template-areas"}},
        {TCodeLibrary::JavaScript, 2, {"parseInt", "push", "Object.keys", "getElementById"}},
        {TCodeLibrary::VbScript, 2, {"dim", "sub", "wend"}},
        {TCodeLibrary::Sql, 3, {"SELECT", "WHERE", "SPOOL"}},
        {TCodeLibrary::Perl, 2, {"chomp", "sprintf"}},
        {TCodeLibrary::Java, 2, {"synchronized", "instanceof"}},
        {TCodeLibrary::CSharp, 2, {"foreach", "namespace"}},
        {TCodeLibrary::Python, 2, {"lambda", "yield"}},
        {TCodeLibrary::Ruby, 2, {"elsif", "defined?"}},
    };
    for (const Case &c : cases) {
        const QSet<QString> found = values(c.library, c.level);
        for (const QString &v : c.expected)
            EXPECT_TRUE(found.contains(v))
                << TCodeLibrary::Caption(c.library).toStdString() << " lacks " << v.toStdString();
    }
}
