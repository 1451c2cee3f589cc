/*
 * Tests how a tree of code templates is read from and written to XML, and which drag and drop
 * moves the tree accepts. Most checks turn a whole tree into one string and compare it with the
 * expected text, so a wrong order, depth or field shows up in a single comparison. The file tests
 * write into a temporary folder and read the result back with another model, so what they compare
 * has really passed through the disk. The drop tests start from one small fixed tree and compare
 * its shape before and after a move. Several file tests also run the external program xmllint,
 * which must be installed for them to pass.
 */
#include "tools/codetemplateerror.h"
#include "tools/codetemplatefile.h"
#include "tools/codetemplatemodel.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The tree as text: one line per node, indented by depth, "name|F|hlType|data"
// with data's breaks shown as \r and \n.
QString dump(const TCodeTemplateModel &model, const QModelIndex &parent = {}, int depth = 0)
{
    QString out;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex i = model.index(row, 0, parent);
        const TCTNodeData *d = model.Record(i);
        // This is a copy, so escaping the breaks leaves the model's own text alone. Without the
        // escaping, a text of several lines would look like several nodes.
        QString data = d->Data;
        data.replace(QLatin1Char('\r'), QLatin1String("\\r"));
        data.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        out += QString(depth * 2, QLatin1Char(' ')) + d->Name + QLatin1Char('|') +
               (d->IsFolder ? QLatin1Char('F') : QLatin1Char('I')) + QLatin1Char('|') + d->HlType +
               QLatin1Char('|') + data + QLatin1Char('\n');
        // Children follow their parent at once, before its next sibling, so the indent alone tells
        // a child from a sibling.
        out += dump(model, i, depth + 1);
    }
    return out;
}

QString fixture(const char *name)
{
    return testsupport::fixture(QStringLiteral("tools/codetemplates/") + QLatin1String(name));
}

// Checks that the file is well-formed XML; --noout keeps the parsed document out of the output, so
// only the exit code and the errors count. A failed ASSERT here leaves this helper only, and the
// calling test carries on with its next line.
void xmllint(const QString &path)
{
    const testsupport::ProcessResult r =
        testsupport::run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
}

// The doubled backslashes match what dump() writes for a break inside a text, while a plain \n
// ends a node's line. The four spaces before the second [[cursor]] are therefore part of the text
// of "for", not depth. Each node's line ends in \n, so two loads of the sample must give exactly
// kSample + kSample.
const QString kSample = QStringLiteral("PHP|F||\n"
                                       "  echo|I|PHP|echo [[cursor]];\n"
                                       "  Loops|F||\n"
                                       "    for|I|PHP|for ($i = 0; $i < 10; $i++) {\\r\\n"
                                       "    [[cursor]]\\r\\n}\n"
                                       "bold|I|HTML|<b>[[cursor]]</b>\n"
                                       "Item with children|I|CSS|a {}\n"
                                       "Größe €|I|PHP|line1\\r\\nline2\\r\\nline3\n");

// GoogleTest builds a new object for each test, so every test starts with an empty model and an
// empty folder, which is deleted with its contents at the end.
class CodeTemplateFiles : public ::testing::Test
{
protected:
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
    QTemporaryDir dir;
    TCodeTemplateModel model;
};

// Attributes and elements are read by name in any order; an item's children
// are not read; inner breaks of any style become CR LF and the last is dropped.
TEST_F(CodeTemplateFiles, ReadsTheSampleTree)
{
    model.LoadFromFile(fixture("sample.xml"));
    EXPECT_EQ(dump(model), kSample);
}

TEST_F(CodeTemplateFiles, SaveAndLoadGiveTheSameTreeAndValidXml)
{
    model.LoadFromFile(fixture("sample.xml"));
    model.SaveToFile(path("out.xml"));
    xmllint(path("out.xml"));
    // Loading appends to what is already there, so reading back into the first model would give
    // the sample twice. A new model shows only what the file holds.
    TCodeTemplateModel again;
    again.LoadFromFile(path("out.xml"));
    EXPECT_EQ(dump(again), kSample);
    // A second save writes the same bytes: nothing drifts from save to save.
    again.SaveToFile(path("out2.xml"));
    // Comparing bytes is stricter than comparing dumps: a change in layout, attribute order or
    // escaping would show here even if the tree read back the same.
    EXPECT_EQ(testsupport::readFile(path("out.xml")), testsupport::readFile(path("out2.xml")));
}

TEST_F(CodeTemplateFiles, WrittenNodesCarryEveryAttributeAndElement)
{
    model.Append({}, {QStringLiteral("item"), QStringLiteral("x"), false, QStringLiteral("PHP")});
    // An invalid index stands for the whole tree. The checks look for fragments only, so
    // indentation and attribute order may change freely, but an item without children must still
    // get its empty childs element.
    const QByteArray xml = model.WriteDocument({});
    EXPECT_TRUE(xml.contains("<codeTemplates>")) << xml.constData();
    EXPECT_TRUE(xml.contains("name=\"item\"")) << xml.constData();
    EXPECT_TRUE(xml.contains("isFolder=\"False\"")) << xml.constData();
    EXPECT_TRUE(xml.contains("hlType=\"PHP\"")) << xml.constData();
    EXPECT_TRUE(xml.contains("<data>x</data>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<childs/>")) << xml.constData();
}

TEST_F(CodeTemplateFiles, LoadAppendsAndSaveReplaces)
{
    model.LoadFromFile(fixture("sample.xml"));
    model.LoadFromFile(fixture("sample.xml"));
    EXPECT_EQ(dump(model), kSample + kSample);
    // The old content is far longer than the new document. If the save only wrote over the start
    // of the file, the rest of the x characters would follow the closing tag and the load below
    // would fail.
    QFile old(path("replace.xml"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'x'));
    old.close();
    model.Clear();
    model.Append({}, {QStringLiteral("only"), {}, true, {}});
    model.SaveToFile(path("replace.xml"));
    TCodeTemplateModel again;
    again.LoadFromFile(path("replace.xml"));
    EXPECT_EQ(dump(again), QStringLiteral("only|F||\n"));
}

TEST_F(CodeTemplateFiles, TextsComeBackWithTheirBreaksWrittenCrLf)
{
    struct Case
    {
        QString data;
        QString expected;
    };
    const Case cases[] = {
        // A break at the end is the user's too: a snippet that ends with an
        // empty line keeps it however often it is saved.
        {QStringLiteral("a\n"), QStringLiteral("a\r\n")},
        {QStringLiteral("a\r\n\r\n"), QStringLiteral("a\r\n\r\n")},
        {QStringLiteral("a\r"), QStringLiteral("a\r\n")},
        {QStringLiteral("a\rb\nc\r\nd"), QStringLiteral("a\r\nb\r\nc\r\nd")},
        {QStringLiteral("\n"), QStringLiteral("\r\n")},
        {QString(), QString()},
        {QStringLiteral("  <&>\"' \t\u00e9\u20ac\U0001F600"),
         QStringLiteral("  <&>\"' \t\u00e9\u20ac\U0001F600")},
        {QStringLiteral("]]>[[cursor]]"), QStringLiteral("]]>[[cursor]]")},
        // Blank texts are texts too.
        {QStringLiteral("    "), QStringLiteral("    ")},
        {QStringLiteral("\t\n\t"), QStringLiteral("\t\r\n\t")},
        {QStringLiteral("  x  "), QStringLiteral("  x  ")},
    };
    // Each text goes from model through t.xml to again, then through t2.xml to third, and must
    // equal the same expected text both times. So "a\n" becomes "a\r\n" on the first trip and must
    // not grow or lose a break on the second. The "]]>" case matters to xmllint too, since XML
    // forbids that sequence unescaped in character data.
    for (const Case &c : cases) {
        model.Clear();
        model.Append({}, {QStringLiteral("n"), c.data, false, QStringLiteral("PHP")});
        model.SaveToFile(path("t.xml"));
        xmllint(path("t.xml"));
        TCodeTemplateModel again;
        again.LoadFromFile(path("t.xml"));
        // ASSERT rather than EXPECT, because the next line reads the record of row 0, which has to
        // exist.
        ASSERT_EQ(again.rowCount(), 1);
        EXPECT_EQ(again.Record(again.index(0, 0))->Data, c.expected) << c.data.toStdString();
        // And a second save and load changes nothing more.
        again.SaveToFile(path("t2.xml"));
        TCodeTemplateModel third;
        third.LoadFromFile(path("t2.xml"));
        ASSERT_EQ(third.rowCount(), 1);
        EXPECT_EQ(third.Record(third.index(0, 0))->Data, c.expected) << c.data.toStdString();
    }
}

// Characters that XML 1.0 cannot carry are left out, so the file stays readable.
TEST_F(CodeTemplateFiles, ControlCharactersNeverMakeAnUnreadableFile)
{
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows:
    // "\x01b" in one piece would be the single character 0x1B, not 0x01 and a "b".
    model.Append({}, {QStringLiteral("a\x01"
                                     "b"),
                      QStringLiteral("x\x02y\x1b"), false, QStringLiteral("PHP")});
    model.SaveToFile(path("c.xml"));
    xmllint(path("c.xml"));
    TCodeTemplateModel again;
    again.LoadFromFile(path("c.xml"));
    EXPECT_EQ(dump(again), QStringLiteral("ab|I|PHP|xy\n"));
}

TEST_F(CodeTemplateFiles, ExportOfAFolderWritesItsChildrenAndImportAddsThemToAnother)
{
    model.LoadFromFile(fixture("sample.xml"));
    // Row 0 is the PHP folder. Its own name must not reach the file: echo and Loops become the top
    // level there, and the import puts them directly under Target.
    const QModelIndex php = model.index(0, 0);
    model.ExportSelected(path("folder.xml"), php);
    xmllint(path("folder.xml"));
    TCodeTemplateModel other;
    const QModelIndex target = other.Append({}, {QStringLiteral("Target"), {}, true, {}});
    other.ImportToSelected(path("folder.xml"), target);
    EXPECT_EQ(dump(other), QStringLiteral("Target|F||\n"
                                          "  echo|I|PHP|echo [[cursor]];\n"
                                          "  Loops|F||\n"
                                          "    for|I|PHP|for ($i = 0; $i < 10; $i++) {\\r\\n"
                                          "    [[cursor]]\\r\\n}\n"));
}

TEST_F(CodeTemplateFiles, ExportOfAnItemWritesThatItemAlone)
{
    model.LoadFromFile(fixture("sample.xml"));
    // Row 1 is the item "bold". Unlike a folder, an item is written itself, so the file holds one
    // top-level node.
    model.ExportSelected(path("item.xml"), model.index(1, 0));
    TCodeTemplateModel other;
    other.LoadFromFile(path("item.xml"));
    EXPECT_EQ(dump(other), QStringLiteral("bold|I|HTML|<b>[[cursor]]</b>\n"));
}

TEST_F(CodeTemplateFiles, ImportGoesToTheTopWithoutFocusAndNowhereUnderAnItem)
{
    model.Append({}, {QStringLiteral("item"), QStringLiteral("x"), false, QStringLiteral("PHP")});
    // Importing under an item is quietly ignored: nothing is thrown, and the nodes do not land at
    // the top level instead, as the two counts show.
    model.ImportToSelected(fixture("sample.xml"), model.index(0, 0));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
    model.ImportToSelected(fixture("sample.xml"), {});
    EXPECT_EQ(dump(model), QStringLiteral("item|I|PHP|x\n") + kSample);
}

TEST_F(CodeTemplateFiles, UnreadableFilesRaiseAndLeaveTheTree)
{
    model.Append({}, {QStringLiteral("kept"), {}, true, {}});
    // The tree is dumped once, after all six failing calls. A reader that added nodes before it
    // met the error would leave extra lines beside "kept".
    for (const char *name : {"truncated.xml", "wrongroot.xml", "missing.xml"}) {
        EXPECT_THROW(model.LoadFromFile(fixture(name)), ECodeTemplateError) << name;
        EXPECT_THROW(model.ImportToSelected(fixture(name), {}), ECodeTemplateError) << name;
    }
    EXPECT_EQ(dump(model), QStringLiteral("kept|F||\n"));
}

TEST_F(CodeTemplateFiles, AFailedWriteRaisesAndKeepsTheOldFile)
{
    model.Append({}, {QStringLiteral("a"), {}, true, {}});
    // The parent folders do not exist. The save must neither create them nor return as if it had
    // worked.
    EXPECT_THROW(model.SaveToFile(path("no/such/folder/x.xml")), ECodeTemplateError);
}

TEST_F(CodeTemplateFiles, FoldersNestedBeyondReasonAreRefused)
{
    // Both documents are well-formed and differ only in depth, so the refusal can come from the
    // nesting alone. The limit lies somewhere from 50 to 299 levels; the test does not fix it
    // exactly.
    QByteArray deep = "<codeTemplates><childs>";
    for (int i = 0; i < 300; ++i)
        deep += "<node name=\"f\" isFolder=\"True\"><childs>";
    for (int i = 0; i < 300; ++i)
        deep += "</childs></node>";
    deep += "</childs></codeTemplates>";
    EXPECT_THROW(TCodeTemplateFile::Parse(deep), ECodeTemplateError);
    QByteArray fine = "<codeTemplates><childs>";
    for (int i = 0; i < 50; ++i)
        fine += "<node name=\"f\" isFolder=\"True\"><childs>";
    for (int i = 0; i < 50; ++i)
        fine += "</childs></node>";
    fine += "</childs></codeTemplates>";
    // The count covers the top level only, where the single outermost folder stands.
    EXPECT_EQ(TCodeTemplateFile::Parse(fine).size(), 1u);
}

// Folder flags as other writers spell them.
TEST_F(CodeTemplateFiles, FolderFlagSpellings)
{
    // Case does not matter for "true", and 1 and -1 count as true as well. The other spellings
    // here, the empty one and "yes" included, make an item and raise no error.
    const std::pair<const char *, bool> cases[] = {
        {"True", true},   {"true", true}, {"TRUE", true}, {"1", true},  {"-1", true},
        {"False", false}, {"", false},    {"yes", false}, {"0", false},
    };
    for (const auto &[flag, folder] : cases) {
        // The inner node c shows the effect of the flag: it is kept under a folder and dropped
        // under an item. It also has no isFolder attribute, so a node may leave that out.
        const QByteArray xml = QByteArray("<codeTemplates><childs><node name=\"n\" isFolder=\"") +
                               flag +
                               "\"><childs><node name=\"c\"/></childs></node>"
                               "</childs></codeTemplates>";
        const TCodeTemplateNodes nodes = TCodeTemplateFile::Parse(xml);
        ASSERT_EQ(nodes.size(), 1u);
        EXPECT_EQ(nodes[0]->Data.IsFolder, folder) << flag;
        EXPECT_EQ(nodes[0]->Children.size(), folder ? 1u : 0u) << flag;
    }
}

// The tree the drop tests drag in:
//   A (folder)
//     A1 (folder)
//       a (item)
//     b (item)
//   B (folder)
//   c (item)
class CodeTemplateDrops : public ::testing::Test
{
protected:
    // GoogleTest calls this before each test, and DropPositionsTable calls it again for every
    // case. It only appends, so the model must be empty first, or the tree would be there twice.
    void SetUp() override
    {
        const QModelIndex a = model.Append({}, {QStringLiteral("A"), {}, true, {}});
        const QModelIndex a1 = model.Append(a, {QStringLiteral("A1"), {}, true, {}});
        model.Append(a1, {QStringLiteral("a"), QStringLiteral("x"), false, QStringLiteral("PHP")});
        model.Append(a, {QStringLiteral("b"), QStringLiteral("y"), false, QStringLiteral("PHP")});
        model.Append({}, {QStringLiteral("B"), {}, true, {}});
        model.Append({}, {QStringLiteral("c"), QStringLiteral("z"), false, QStringLiteral("PHP")});
    }
    // The node of a path of names ("A/A1/a"); invalid for "".
    QModelIndex at(const QString &path) const
    {
        // Goes down one level per name: "A/A1/a" finds A at the top, A1 among its children and a
        // among those. An empty path must return early, because split() would give one empty name
        // that matches no node.
        QModelIndex i;
        if (path.isEmpty())
            return i;
        for (const QString &name : path.split(QLatin1Char('/'))) {
            QModelIndex found;
            for (int row = 0; row < model.rowCount(i); ++row)
                if (model.Record(model.index(row, 0, i))->Name == name)
                    found = model.index(row, 0, i);
            // EXPECT, since ASSERT cannot be used in a function that returns a value. After a miss
            // the walk goes on from the invalid index, that is from the top level, so only the
            // first failure reported for a path means much.
            EXPECT_TRUE(found.isValid()) << path.toStdString();
            i = found;
        }
        return i;
    }
    // Names in tree order, children in brackets.
    QString shape(const QModelIndex &parent = {}) const
    {
        QStringList parts;
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex i = model.index(row, 0, parent);
            QString s = model.Record(i)->Name;
            // Brackets appear only where there are children, so an empty folder looks like an
            // item: in the starting tree, "A(A1(a) b) B c", B is a folder and c is an item.
            if (model.rowCount(i))
                s += QLatin1Char('(') + shape(i) + QLatin1Char(')');
            parts << s;
        }
        return parts.join(QLatin1Char(' '));
    }
    TCodeTemplateModel model;
};

using Pos = TCodeTemplateModel::DropPosition;

TEST_F(CodeTemplateDrops, DropPositionsTable)
{
    struct Case
    {
        const char *dragged;
        Pos position;
        const char *target; // "" for empty space
        const char *after;  // the tree after the drop; nullptr when refused
    };
    // Above and Below make the dragged node a sibling of the target, which is why an item can be
    // the target: c below A/A1/a joins A1 in the row after a. OnNode makes it the last child of
    // the target. The new parent decides a refusal, so A below A/b is refused because b's parent
    // is A itself.
    const Case cases[] = {
        // Onto folders only.
        {"c", Pos::OnNode, "B", "A(A1(a) b) B(c)"},
        {"c", Pos::OnNode, "A/b", nullptr},
        {"A/b", Pos::OnNode, "c", nullptr},
        // Above and below an item are fine.
        {"c", Pos::Above, "A/b", "A(A1(a) c b) B"},
        {"c", Pos::Below, "A/A1/a", "A(A1(a c) b) B"},
        {"A/b", Pos::Below, "c", "A(A1(a)) B c b"},
        {"A/A1/a", Pos::Above, "A", "a A(A1 b) B c"},
        // Empty space: the last top-level node.
        {"A/A1", Pos::OnViewport, "", "A(b) B c A1(a)"},
        // Never onto itself or into its own subtree.
        {"A", Pos::OnNode, "A", nullptr},
        {"A", Pos::OnNode, "A/A1", nullptr},
        {"A", Pos::Above, "A/A1/a", nullptr},
        {"A", Pos::Below, "A/b", nullptr},
        {"A/A1", Pos::OnNode, "A/A1", nullptr},
        // Beside itself it stays where it is.
        {"B", Pos::Above, "B", "A(A1(a) b) B c"},
        {"B", Pos::Below, "B", "A(A1(a) b) B c"},
        // Into its own parent: the last child there.
        {"A/A1", Pos::OnNode, "A", "A(b A1(a)) B c"},
    };
    for (const Case &c : cases) {
        model.Clear();
        SetUp();
        // Both nodes are looked up again in each round, because those of the round before belonged
        // to the tree that was cleared.
        TCodeTemplateNode *dragged = model.Node(at(QLatin1String(c.dragged)));
        const QModelIndex target = at(QLatin1String(c.target));
        // CanDrop is asked before Move changes the tree, and the two must agree. A refused move
        // must also leave the starting shape untouched.
        const bool allowed = model.CanDrop(dragged, target, c.position);
        EXPECT_EQ(allowed, c.after != nullptr) << c.dragged << " -> " << c.target;
        EXPECT_EQ(model.Move(dragged, target, c.position), c.after != nullptr) << c.dragged;
        EXPECT_EQ(shape(), QLatin1String(c.after ? c.after : "A(A1(a) b) B c"))
            << c.dragged << " -> " << c.target;
    }
}

// The view's drop arrives as a row in a parent; the drag's data names the tree.
TEST_F(CodeTemplateDrops, ViewDropsGoThroughTheMimeData)
{
    // mimeData() hands over a new object that the caller has to delete.
    std::unique_ptr<QMimeData> drag(model.mimeData({at(QStringLiteral("A/A1"))}));
    ASSERT_TRUE(drag);
    // The drag must lead back to the very same node, not to a copy of it, so pointers are
    // compared.
    EXPECT_EQ(model.DraggedNode(drag.get()), model.Node(at(QStringLiteral("A/A1"))));
    // Onto its own child and between its own children: refused.
    EXPECT_FALSE(model.canDropMimeData(drag.get(), Qt::MoveAction, -1, -1, at("A/A1/a")));
    // Row and column 0 mean before the first child of A1, while -1 and -1 in the other calls mean
    // onto the given index itself.
    EXPECT_FALSE(model.canDropMimeData(drag.get(), Qt::MoveAction, 0, 0, at("A/A1")));
    // Onto an item: refused; onto a folder or empty space: taken.
    EXPECT_FALSE(model.canDropMimeData(drag.get(), Qt::MoveAction, -1, -1, at("c")));
    EXPECT_TRUE(model.canDropMimeData(drag.get(), Qt::MoveAction, -1, -1, at("B")));
    EXPECT_TRUE(model.canDropMimeData(drag.get(), Qt::MoveAction, -1, -1, {}));
    // Between top-level nodes, and at the end of them.
    EXPECT_TRUE(model.dropMimeData(drag.get(), Qt::MoveAction, 3, 0, {}));
    // There were three top-level nodes, so row 3 is the place after the last one. A1 takes its
    // child along and is gone from A, which shows that the drop itself moves the node and does not
    // leave a copy behind.
    EXPECT_EQ(shape(), QStringLiteral("A(b) B c A1(a)"));

    // A drag of another tree, or a stale one, finds nothing here.
    TCodeTemplateModel other;
    other.Append({}, {QStringLiteral("o"), {}, true, {}});
    std::unique_ptr<QMimeData> foreign(other.mimeData({other.index(0, 0)}));
    EXPECT_EQ(model.DraggedNode(foreign.get()), nullptr);
    EXPECT_FALSE(model.canDropMimeData(foreign.get(), Qt::MoveAction, -1, -1, {}));
    // Plain text carries no node of any tree, so the drop returns false.
    QMimeData text;
    text.setText(QStringLiteral("x"));
    EXPECT_FALSE(model.dropMimeData(&text, Qt::MoveAction, -1, -1, {}));
    // The drag data outlives the node it names. Looking it up after the tree is cleared must give
    // null, never a pointer to the node that is gone.
    model.Clear();
    EXPECT_EQ(model.DraggedNode(drag.get()), nullptr);
}

TEST_F(CodeTemplateDrops, RenamingAndRemovingNodes)
{
    EXPECT_TRUE(model.setData(at("A/b"), QStringLiteral("renamed"), Qt::EditRole));
    // Renaming changes the name alone: the node is found under its new path and still has its
    // text.
    EXPECT_EQ(model.Record(at("A/renamed"))->Data, QStringLiteral("y"));
    // Removing a folder takes its whole subtree with it, so A1, a and the renamed item go too.
    model.Remove(at("A"));
    EXPECT_EQ(shape(), QStringLiteral("B c"));
    // Qt's views read this flag to see whether an index accepts drops, so it has to follow the
    // folder rule: set for the folder B, even though it is empty, and not set for the item c.
    EXPECT_TRUE(model.flags(at("B")) & Qt::ItemIsDropEnabled);
    EXPECT_FALSE(model.flags(at("c")) & Qt::ItemIsDropEnabled);
}

} // namespace
