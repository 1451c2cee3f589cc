#include "app/services/services.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "codeinsight/codeexplorermodel.h"
#include "codeinsight/codeexplorersnapshot.h"
#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/codeparser.h"
#include "codeinsight/ui/codecompletionpopup.h"
#include "codeinsight/ui/codeexplorerpanel.h"
#include "codeinsight/ui/codeinsightservices.h"
#include "codeinsight/ui/editorcodemanager.h"
#include "codeinsight/ui/registercodeinsightpart.h"
#include "panels/api/ipanelservices.h"
#include "panels/ui/registerpanelspart.h"
#include "platform/ui/colourcontrast.h"
#include "platform/ui/editorcontrol.h"
#include "tools/ui/registertoolspart.h"
#include "tools/ui/searchlistform.h"
#include "weblang/ui/registerweblangpart.h"
#include "weblang/vmwebtokenizer.h"

#include "qtprint.h"
#include "tests/app/openwritten.h"
#include "tests/app/scriptedprompts.h"
#include "testsupport.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace {

// Warnings of the model tester, gathered so that a test names the broken rule.
QStringList g_modelWarnings;
QtMessageHandler g_previousHandler = nullptr;

void CollectModelWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtDebugMsg && context.category &&
        QByteArray(context.category).startsWith("qt.modeltest"))
        g_modelWarnings << text;
    else if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// The rows below parent, one a line, indented by depth: text, then static text; with
// details, "+" marks the open nodes and the hint follows in brackets.
QStringList DumpExplorer(const TCodeExplorerModel &model, const QModelIndex &parent = {},
                         int depth = 0, bool details = false)
{
    QStringList lines;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex child = model.index(row, 0, parent);
        QString line = QString(depth * 2, QLatin1Char(' ')) + child.data().toString();
        const QString extra = child.data(TCodeExplorerModel::StaticTextRole).toString();
        if (!extra.isEmpty())
            line += QLatin1Char(' ') + extra;
        if (details && model.IsExpanded(child))
            line += QStringLiteral(" +");
        if (details)
            line += QStringLiteral(" [%1]").arg(child.data(Qt::ToolTipRole).toString());
        lines << line;
        lines << DumpExplorer(model, child, depth + 1, details);
    }
    return lines;
}

// The explorer's model over parse results of the real parser, watched by Qt's model tester
// through every merge and filter.
class ExplorerModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_modelWarnings.clear();
        g_previousHandler = qInstallMessageHandler(CollectModelWarnings);
        tester = std::make_unique<QAbstractItemModelTester>(
            &model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    void TearDown() override
    {
        tester.reset();
        qInstallMessageHandler(g_previousHandler);
        EXPECT_TRUE(g_modelWarnings.isEmpty()) << g_modelWarnings.join('\n').toStdString();
    }

    TCodeExplorerSnapshot parse(const QByteArray &text,
                                const QString &name = QStringLiteral("/p/a.php"),
                                int start = TCodeParser::StartMarkup)
    {
        auto file = std::make_unique<TCodeFileContainer>(&items);
        file->FileName = name;
        parser.Parse(TVmWebStringLines::FromText(text), file.get(), start);
        current = std::move(file);
        return BuildCodeExplorerSnapshot(*current, TCodeExplorerTexts());
    }
    void update(const QByteArray &text, const QString &name = QStringLiteral("/p/a.php"),
                int start = TCodeParser::StartMarkup)
    {
        model.UpdateTree(parse(text, name, start));
    }

    QStringList dump(const QModelIndex &parent = {}, int depth = 0) const
    {
        return DumpExplorer(model, parent, depth);
    }
    QModelIndex find(const QString &text, const QModelIndex &parent = {}) const
    {
        return model.FindText(text, parent);
    }
    // A direct child of parent.
    QModelIndex child(const QModelIndex &parent, const QString &text) const
    {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            if (model.index(row, 0, parent).data().toString() == text)
                return model.index(row, 0, parent);
        }
        return {};
    }
    QString hint(const QString &text) const { return find(text).data(Qt::ToolTipRole).toString(); }

    TCodeItemManager items;
    TCodeParser parser{&items};
    std::unique_ptr<TCodeFileContainer> current;
    TCodeExplorerModel model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

const QByteArray kShapes = "<?php\n"
                           "require_once 'lib/base.php';\n"
                           "include $dir . '/x.php';\n"
                           "abstract class Shape extends Base implements Countable, Named {\n"
                           "    const SIDES = 0;\n"
                           "    public $name;\n"
                           "    function __construct($name) { $this->name = $name; }\n"
                           "    public function getName() { return $this->name; }\n"
                           "    public static function &getId(&$out, $n = 3) { return $out; }\n"
                           "}\n"
                           "interface Named extends Countable { function name(); }\n"
                           "function helper($a) { $local = 1; }\n"
                           "$count = 1;\n"
                           "$count = 2;\n"
                           "$count = 3;\n";

// Traits and enumerations have groups of their own, shown while the file declares one; an
// enumeration lists what it declares, not what PHP gives every enumeration.
TEST_F(ExplorerModel, TraitsAndEnumsGetTheirOwnGroups)
{
    update("<?php\n"
           "namespace App;\n"
           "trait Stamps { public function stamp() {} }\n"
           "enum Suit: string {\n"
           "    case Hearts = 'H';\n"
           "    public function color(): string { return 'red'; }\n"
           "}\n"
           "interface Named {}\n"
           "class Card { use Stamps; }\n");
    const QStringList lines = dump();
    const auto row = [&lines](const QString &text) { return lines.indexOf(text); };
    EXPECT_GE(row("  Classes (1)"), 0) << qPrintable(lines.join('\n'));
    EXPECT_EQ(lines.value(row("  Classes (1)") + 1), "    Card");
    EXPECT_EQ(lines.value(row("  Interfaces (1)") + 1), "    Named");
    ASSERT_GE(row("  Traits (1)"), 0) << qPrintable(lines.join('\n'));
    EXPECT_EQ(lines.value(row("  Traits (1)") + 1), "    Stamps");
    ASSERT_GE(row("  Enums (1)"), 0) << qPrintable(lines.join('\n'));
    EXPECT_EQ(lines.value(row("  Enums (1)") + 1), "    Suit");
    const QModelIndex suit = find("Suit");
    ASSERT_TRUE(suit.isValid());
    EXPECT_TRUE(hint("Suit").startsWith("enum Suit")) << qPrintable(hint("Suit"));
    const QStringList members = dump(suit);
    EXPECT_TRUE(members.contains("  color")) << qPrintable(members.join('\n'));
    EXPECT_TRUE(members.contains("  Hearts")) << qPrintable(members.join('\n'));
    for (const char *implicit : {"  cases", "  from", "  tryFrom", "  $name", "  $value"})
        EXPECT_FALSE(members.contains(implicit)) << implicit;

    // Gone from the file, the groups go from the tree.
    update("<?php\nclass Card {}\n");
    EXPECT_FALSE(dump().join('\n').contains("Traits"));
    EXPECT_FALSE(dump().join('\n').contains("Enums"));
}

TEST_F(ExplorerModel, ShowsTheFileAsGroupsWithCountsAndHiddenEmptyClassNodes)
{
    update(kShapes);
    EXPECT_EQ(dump(), (QStringList{
                          "a.php",
                          "  Dependencies (2)",
                          "    $dir.'/x.php' (dynamic)",
                          "    lib/base.php",
                          "  Classes (1)",
                          "    Shape",
                          "      Extends: Base",
                          "      Implements",
                          "        Countable",
                          "        Named",
                          "      Class constructor",
                          "      Functions (3)",
                          "        __construct",
                          "          $name",
                          "          $this",
                          "        getId",
                          "          $out",
                          "        getName",
                          "          $this",
                          "      Variables (1)",
                          "        $name",
                          "      Consts (1)",
                          "        SIDES",
                          "  Functions (1)",
                          "    helper",
                          "      $local",
                          "  Variables (1)",
                          "    $count (2)",
                          "      $count",
                          "      $count",
                          "  Consts",
                          "  Interfaces (1)",
                          "    Named",
                          "      Extends",
                          "        Countable",
                          "      Functions (1)",
                          "        name",
                          "      Variables",
                          "      Consts",
                          "  JavaScript",
                          "    Functions",
                          "    Variables",
                          "  CSS",
                          "    Classes",
                          "    IDs",
                      }))
        << qPrintable(dump().join('\n'));
    // Hints say what a declaration is and where.
    EXPECT_EQ(hint("Shape"), "abstract class Shape extends Base\nimplements Countable, Named"
                             "\n\n*** Declared in a.php at [4:16]");
    EXPECT_TRUE(hint("getId").startsWith("public static function &getId(&$out, $n = 3)\n"))
        << qPrintable(hint("getId"));
    const QModelIndex named = find("Named", find("Interfaces"));
    EXPECT_TRUE(
        named.data(Qt::ToolTipRole).toString().startsWith("interface Named\nextends Countable\n"));
    EXPECT_TRUE(find("Named", find("Implements")).data(Qt::ToolTipRole).isNull());
    EXPECT_TRUE(hint("lib/base.php").startsWith("require_once lib/base.php\n"));
    EXPECT_TRUE(hint("$dir.'/x.php'").startsWith("dynamic include $dir.'/x.php'\n"));
    EXPECT_TRUE(find("Dependencies").data(Qt::ToolTipRole).isNull()); // groups have none
    model.SetShowFunctionParams(true);
    EXPECT_TRUE(find("&getId(&$out, $n)").isValid());
    EXPECT_TRUE(find("helper($a)").isValid());
    // A file name that reads like a placeholder stays as it is.
    update("<?php\nfunction inc($a) {}\n", QStringLiteral("/p/v%4 %1.php"));
    EXPECT_EQ(hint("inc($a)"), "function inc($a)\n\n*** Declared in v%4 %1.php at [2:10]");
}

TEST_F(ExplorerModel, StyleSheetsAndScriptsShowSelectorsAndFunctions)
{
    update(".menu { color: red }\n#top { margin: 0 }\n.item a { }\n", "/p/site.css",
           TCodeParser::StartCss);
    const QStringList css = dump(find("CSS"));
    EXPECT_EQ(css, (QStringList{"Classes (2)", "  .item", "  .menu", "IDs (1)", "  #top"}))
        << qPrintable(css.join('\n'));
    EXPECT_TRUE(hint(".menu").startsWith("CSS class selector: menu\n\n*** Declared in site.css"));
    EXPECT_TRUE(hint("#top").startsWith("CSS id selector: top\n"));

    update("function add(a, b) { return a + b; }\nvar total = 0;\n", "/p/app.js",
           TCodeParser::StartJs);
    EXPECT_EQ(dump(find("JavaScript")),
              (QStringList{"Functions (1)", "  add", "Variables (1)", "  total"}));
    EXPECT_TRUE(hint("add").startsWith("function add(a, b)\n"));
    EXPECT_TRUE(hint("total").startsWith("variable total\n"));
}

TEST_F(ExplorerModel, TypingKeepsNodesAndTheUsersExpandedAndCollapsedGroups)
{
    const QByteArray head = "<?php\nclass Person {\n    public $name;\n";
    const QByteArray tail = "    function getName() { return $this->name; }\n}\n"
                            "function helper() {}\n";
    update(head + tail);
    const QPersistentModelIndex person = find("Person");
    const QPersistentModelIndex members = find("Functions", person);
    const QPersistentModelIndex globals = child(model.RootIndex(), "Functions");
    ASSERT_TRUE(person.isValid() && members.isValid() && globals.isValid());
    model.SetExpanded(members, false); // as the view reports a click
    ASSERT_TRUE(model.IsExpanded(globals));
    EXPECT_FALSE(find("Class constructor").isValid());

    // Each step is what the file reads after a few more keys.
    const QByteArray steps[] = {
        head + "    function __construct() {}\n" + tail,
        head + "    function __construct() { $x = 1; }\n" + tail,
        head + "    function __construct() { $x = 1; }\n    function zap() {}\n" + tail,
        head + tail,
    };
    for (const QByteArray &text : steps)
        update(text);
    ASSERT_TRUE(person.isValid() && members.isValid() && globals.isValid());
    EXPECT_EQ(person.data().toString(), "Person");
    EXPECT_FALSE(model.IsExpanded(members));
    EXPECT_TRUE(model.IsExpanded(globals));
    EXPECT_TRUE(model.IsExpanded(person));
    EXPECT_FALSE(find("Class constructor").isValid());
    EXPECT_EQ(dump(person), (QStringList{"Functions (1)", "  getName", "    $this", "Variables (1)",
                                         "  $name", "Consts"}));

    // A class that gains a constructor shows its node; an empty group opens when it fills.
    update(head + "    function __construct() {}\n    const A = 1;\n" + tail);
    EXPECT_TRUE(find("Class constructor", person).isValid());
    EXPECT_TRUE(model.IsExpanded(find("Consts", person)));
    EXPECT_FALSE(model.IsExpanded(members));
}

TEST_F(ExplorerModel, FilterListsMatchesUnderSearchResultsAndGoesBack)
{
    update(kShapes);
    model.SetFilter(QStringLiteral("get"), false);
    ASSERT_EQ(model.rowCount(), 1);
    const QModelIndex results = model.FilterRootIndex();
    EXPECT_EQ(results, model.index(0, 0));
    EXPECT_EQ(results.data().toString(), "Search results in a.php");
    EXPECT_EQ(results.data(TCodeExplorerModel::StaticTextRole).toString(), "(2)");
    EXPECT_EQ(dump(results), (QStringList{"getId", "getName"}));
    EXPECT_FALSE(model.RootIndex().isValid());
    EXPECT_EQ(model.Entry(model.index(0, 0, results))->Y, 9);

    // A matching variable brings its further places along; interface names are no
    // declarations here. Updates keep the filter.
    model.SetFilter(QStringLiteral("COUNT"), false);
    EXPECT_EQ(dump(results), (QStringList{"$count (2)", "  $count", "  $count"}));
    update(kShapes + "$counter = 0;\n");
    EXPECT_EQ(dump(model.FilterRootIndex()),
              (QStringList{"$count (2)", "  $count", "  $count", "$counter"}));

    // The delayed filter waits for its timer.
    model.SetFilter(QStringLiteral("helper"), true);
    EXPECT_EQ(model.rowCount(model.FilterRootIndex()), 2);
    ASSERT_TRUE(testsupport::waitFor([&] { return model.rowCount(model.FilterRootIndex()) == 1; }));

    model.SetFilter(QString(), false);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, 0), model.RootIndex());
    EXPECT_TRUE(find("Shape").isValid());
}

TEST_F(ExplorerModel, StaysConsistentThroughMergesFiltersAndClears)
{
    // Each row: the file's text after the edit, and the filter then typed.
    const struct
    {
        QByteArray text;
        const char *filter;
    } steps[] = {
        {"<?php\nfunction a() {}\nfunction c() {}\n", ""},
        {"<?php\nfunction b() {}\nfunction c() {}\nfunction d() {}\n", "c"},
        {"<?php\nclass K { function c() {} }\nfunction c() {}\n", "c"},
        {"<?php\nclass K implements I, J { function c() {} }\n", ""},
        {"<?php\nclass K extends P { }\n$v = 1; $v = 2;\n", "v"},
        {"<?php\n", "v"},
        {"<?php\ninterface I extends A, B {}\nclass K {}\n", ""},
        {"<?php\ninterface I extends A {}\nclass K extends I { function __destruct() {} }\n", ""},
    };
    for (const auto &step : steps) {
        update(step.text);
        model.SetFilter(QString::fromLatin1(step.filter), false);
    }
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.Built());
    update(steps[0].text);
    EXPECT_TRUE(find("a").isValid());
}

// Classes as a long file declares them, in an order other than the sorted one.
QByteArray ManyClasses(int from, int to, const QByteArray &method)
{
    QByteArray text;
    for (int i = from; i < to; ++i)
        text +=
            "class C" + QByteArray::number(i) + " { public $v; function " + method + "($a) {} }\n";
    return text;
}

// A long file fills the tree over several turns of the event loop; a newer parse that
// comes meanwhile takes over, and each ends as a tree made at once shows that file,
// open groups and hints included.
TEST_F(ExplorerModel, LongFilesMergeInSlicesToWhatAFreshTreeShows)
{
    // Each row: the file after an edit, and how many slices run before the next one comes.
    const struct
    {
        QByteArray text;
        int slices;
    } steps[] = {
        {"<?php\n" + ManyClasses(0, 700, "get"), 1},
        {"<?php\n" + ManyClasses(0, 200, "get") + ManyClasses(400, 700, "get"), 2},
        {"<?php\n" + ManyClasses(0, 660, "get") + ManyClasses(660, 700, "set"), 0},
        {"<?php\nfunction f() {}\n" + ManyClasses(100, 900, "get"), 3},
        {"<?php\n" + ManyClasses(0, 10, "get"), 1},
        {"<?php\n" + ManyClasses(0, 600, "get"), 1000},
    };
    model.SliceMs = 1;
    bool sliced = false;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.text.size());
        const TCodeExplorerSnapshot snapshot = parse(step.text);
        model.UpdateTree(snapshot);
        sliced = sliced || model.Updating();
        for (int i = 0; i < step.slices && model.Updating(); ++i)
            QTest::qWait(0);
        TCodeExplorerModel fresh;
        fresh.UpdateTree(snapshot);
        fresh.FinishUpdate();
        if (&step == &steps[std::size(steps) - 1]) {
            ASSERT_TRUE(testsupport::waitFor([&] { return !model.Updating(); }));
        } else {
            model.FinishUpdate();
        }
        EXPECT_EQ(DumpExplorer(model, {}, 0, true), DumpExplorer(fresh, {}, 0, true));
    }
    EXPECT_TRUE(sliced);
}

// A long run of new names reaches the views in one insertion, however many slices made
// its nodes: a view lays out the group once, not after every slice. Names starting with
// "D" sort between the "C" and "E" blocks; the long block takes several slices of 1 ms
// also in an optimised build.
TEST_F(ExplorerModel, ALongRunOfNewNamesGoesInWithOneInsertion)
{
    const auto named = [](const char *prefix, int count) {
        QByteArray text;
        for (int i = 0; i < count; ++i)
            text += "class " + QByteArray(prefix) + QByteArray::number(i) + " {}\n";
        return text;
    };
    const QByteArray c = named("C", 300);
    const QByteArray d = named("D", 4000);
    const QByteArray e = named("E", 50);
    const struct
    {
        const char *what;
        QByteArray before; // shown whole first; empty for a new tree
        QByteArray after;
        int inserted; // insertions into the classes group
        int removed;
    } cases[] = {
        {"a long file opened", {}, "<?php\n" + d, 1, 0},
        {"a long block added at the end", "<?php\n" + c, "<?php\n" + c + d, 1, 0},
        {"a long block added in the middle", "<?php\n" + c + e, "<?php\n" + c + d + e, 1, 0},
        {"and taken out again", "<?php\n" + c + d + e, "<?php\n" + c + e, 0, 1},
        {"another long block for one", "<?php\n" + c + e, "<?php\n" + named("B", 2) + d + e, 2, 1},
    };
    model.SliceMs = 1;
    bool sliced = false;
    for (const auto &test : cases) {
        SCOPED_TRACE(test.what);
        model.Clear();
        if (!test.before.isEmpty()) {
            update(test.before);
            model.FinishUpdate();
        }
        int inserted = 0;
        int removed = 0;
        const auto count = [&](int &counter) {
            return [this, &counter](const QModelIndex &parent) {
                if (model.NodeType(parent) == cntClasses && parent.parent() == model.RootIndex())
                    ++counter;
            };
        };
        const auto in =
            QObject::connect(&model, &QAbstractItemModel::rowsInserted, count(inserted));
        const auto out = QObject::connect(&model, &QAbstractItemModel::rowsRemoved, count(removed));
        const TCodeExplorerSnapshot snapshot = parse(test.after);
        model.UpdateTree(snapshot);
        sliced = sliced || model.Updating();
        ASSERT_TRUE(testsupport::waitFor([&] { return !model.Updating(); }));
        QObject::disconnect(in);
        QObject::disconnect(out);
        EXPECT_EQ(inserted, test.inserted);
        EXPECT_EQ(removed, test.removed);
        TCodeExplorerModel fresh;
        fresh.UpdateTree(snapshot);
        fresh.FinishUpdate();
        EXPECT_EQ(DumpExplorer(model, {}, 0, true), DumpExplorer(fresh, {}, 0, true));
    }
    EXPECT_TRUE(sliced);
}

// A key typed into one class of many changes that class's rows only: the views hear of
// the renamed method and of nothing else.
TEST_F(ExplorerModel, ATypedKeySignalsOnlyTheNodesItChanges)
{
    QByteArray text = "<?php\n" + ManyClasses(0, 1000, "get");
    update(text);
    model.FinishUpdate();
    const QPersistentModelIndex other = find("C10");
    const QPersistentModelIndex renamed = find("C700");
    ASSERT_TRUE(other.isValid() && renamed.isValid());
    // The class's rows as a view that shows them has them.
    ASSERT_FALSE(dump(renamed).isEmpty());
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    text.replace("class C700 { public $v; function get(", "class C700 { public $v; function getX(");
    update(text);
    model.FinishUpdate();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 1);
    // The file's node and groups, the class and its own groups: not one per class.
    EXPECT_LT(changed.count(), 30);
    EXPECT_TRUE(find("getX", renamed).isValid());
    EXPECT_FALSE(find("get", renamed).isValid());
    EXPECT_TRUE(find("get", other).isValid());
}

// A class's groups and members are made when first asked for, from the class's latest
// entry, and then merge as any node does; until then typing into the class signals nothing,
// and the filter still finds its members. The model tester asks for every row: a second
// model without it shows what a view that asks for little gets, and both end the same.
TEST_F(ExplorerModel, AClassesMembersAreMadeWhenFirstAskedFor)
{
    TCodeExplorerModel lazy;
    const auto both = [&](const QByteArray &text) {
        const TCodeExplorerSnapshot snapshot = parse(text);
        for (TCodeExplorerModel *m : {&model, &lazy}) {
            m->UpdateTree(snapshot);
            m->FinishUpdate();
        }
    };
    QByteArray text = "<?php\n" + ManyClasses(0, 300, "get");
    both(text);
    QModelIndex classes;
    for (int row = 0; row < lazy.rowCount(lazy.RootIndex()); ++row) {
        if (lazy.NodeType(lazy.index(row, 0, lazy.RootIndex())) == cntClasses)
            classes = lazy.index(row, 0, lazy.RootIndex());
    }
    ASSERT_EQ(lazy.rowCount(classes), 300);
    QPersistentModelIndex shown;
    QPersistentModelIndex closed;
    for (int row = 0; row < 300; ++row) {
        const QModelIndex cls = lazy.index(row, 0, classes);
        EXPECT_FALSE(lazy.ChildrenMade(cls)) << row;
        EXPECT_TRUE(lazy.hasChildren(cls)) << row;
        if (cls.data().toString() == "C7")
            shown = cls;
        if (cls.data().toString() == "C8")
            closed = cls;
    }
    ASSERT_TRUE(shown.isValid() && closed.isValid());
    const QStringList members = {"Functions (1)", "  get", "Variables (1)", "  $v", "Consts"};
    EXPECT_EQ(DumpExplorer(lazy, shown), members);
    EXPECT_TRUE(lazy.ChildrenMade(shown));
    EXPECT_FALSE(lazy.ChildrenMade(closed));
    EXPECT_EQ(dump(find("C7")), members);

    QSignalSpy inserted(&lazy, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&lazy, &QAbstractItemModel::rowsRemoved);
    text.replace("class C7 { public $v; function get(", "class C7 { public $v; function getX(");
    text.replace("class C8 { public $v; function get(", "class C8 { public $v; function setY(");
    both(text);
    // The shown class's renamed method: one removal and one insertion; nothing for the other.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_FALSE(lazy.ChildrenMade(closed));
    EXPECT_TRUE(lazy.FindText("getX", shown).isValid());
    EXPECT_TRUE(lazy.FindText("setY", closed).isValid());
    EXPECT_FALSE(lazy.FindText("get", closed).isValid());

    // The filter reads members never shown.
    both(text + "class Z { function setYesterday() {} }\n");
    for (TCodeExplorerModel *m : {&model, &lazy})
        m->SetFilter(QStringLiteral("sety"), false);
    EXPECT_EQ(DumpExplorer(lazy, lazy.FilterRootIndex()), QStringList({"setY", "setYesterday"}));
    EXPECT_EQ(DumpExplorer(lazy, {}, 0, true), DumpExplorer(model, {}, 0, true));
}

// A class's members are copied packed and unpacked when first asked for. A table of edits
// inside a class whose members a view shows: each edit is told apart from the text before
// (the class's entry changes), and the merged members, with their hints, read as those of
// a tree made from the new text at once.
TEST_F(ExplorerModel, EveryEditOfAMemberReachesAClassWhoseMembersShow)
{
    // Longer than the descriptions kept as they are: packed in the item.
    const QByteArray longDoc = "/** " + QByteArray(300, 'w') + " */\n";
    const QByteArray before = "<?php\n"
                              "class Keep { function k() {} }\n"
                              "class Shape {\n"
                              "    /** Sides. */\n"
                              "    const SIDES = 0;\n"
                              "    public $name;\n" +
                              longDoc +
                              "    public static function &getId(&$out, $n = 3) { $t = 1; $t = 2; }\n"
                              "    function plain($a) { return $a; }\n"
                              "}\n";
    const struct
    {
        const char *what;
        const char *from;
        const char *to;
    } edits[] = {
        {"a default value", "$n = 3", "$n = 4"},
        {"a parameter by value", "&$out", "$out"},
        {"a reference returned no more", "function &getId", "function getId"},
        {"a flag", "public static function", "protected static function"},
        {"a parameter added", "function plain($a)", "function plain($a, $b = [])"},
        {"a local's further place", "$t = 2;", "$t = 2; $t = 3;"},
        {"a local added", "$t = 1;", "$t = 1; $u = 0;"},
        {"a short description", "/** Sides. */", "/** Corners. */"},
        {"a long description", "wwww */", "wwwx */"},
        {"a constant renamed", "SIDES", "EDGES"},
        {"a property's visibility", "public $name", "private $name"},
        {"a method moved a column", "    function plain", "     function plain"},
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.what);
        const TCodeExplorerSnapshot old = parse(before);
        model.Clear();
        model.UpdateTree(old);
        model.FinishUpdate();
        QModelIndex shape = find("Shape");
        ASSERT_TRUE(shape.isValid());
        for (const QString group : {"Functions (2)", "Variables (1)", "Consts (1)"})
            model.SetExpanded(child(shape, group), true);
        ASSERT_FALSE(DumpExplorer(model, shape).isEmpty());

        QByteArray after = before;
        ASSERT_TRUE(after.contains(edit.from));
        after.replace(edit.from, edit.to);
        const TCodeExplorerSnapshot changed = parse(after);
        const auto shapeOf = [](const TCodeExplorerSnapshot &s) {
            return *std::find_if(s.Php.Classes.begin(), s.Php.Classes.end(),
                                 [](const TCodeExplorerEntry &e) { return e.Name == "Shape"; });
        };
        EXPECT_FALSE(SameCodeExplorerEntry(shapeOf(old), shapeOf(changed)));
        EXPECT_TRUE(SameCodeExplorerEntry(old.Php.Classes.first(), changed.Php.Classes.first()));
        EXPECT_TRUE(SameCodeExplorerEntry(shapeOf(changed), shapeOf(parse(after))));
        model.UpdateTree(changed);
        model.FinishUpdate();

        TCodeExplorerModel fresh;
        fresh.UpdateTree(changed);
        fresh.FinishUpdate();
        shape = find("Shape");
        const QModelIndex freshShape = fresh.FindText(QStringLiteral("Shape"));
        ASSERT_TRUE(shape.isValid() && freshShape.isValid());
        EXPECT_EQ(DumpExplorer(model, shape, 0, true).join('\n').remove(QStringLiteral(" +")),
                  DumpExplorer(fresh, freshShape, 0, true).join('\n').remove(QStringLiteral(" +")));
    }
    // What the unpacked members say, of the text before.
    update(before);
    EXPECT_TRUE(hint("getId").startsWith("public static function &getId(&$out, $n = 3)\n\n"))
        << qPrintable(hint("getId"));
    EXPECT_TRUE(hint("getId").endsWith("*** Description\n" + QString(300, QLatin1Char('w'))))
        << qPrintable(hint("getId"));
    EXPECT_TRUE(hint("SIDES").startsWith("public static const SIDES\n")) << qPrintable(hint("SIDES"));
    EXPECT_TRUE(hint("SIDES").endsWith("*** Description\nSides.")) << qPrintable(hint("SIDES"));
    EXPECT_TRUE(hint("$name").startsWith("public $name\n")) << qPrintable(hint("$name"));
    model.SetShowFunctionParams(true);
    EXPECT_TRUE(find("&getId(&$out, $n)").isValid());
    EXPECT_EQ(dump(find("&getId(&$out, $n)")), QStringList({"$t (1)", "  $t"}));
}

// Each parse is compared with the one before, as the panel does on the parse thread: the
// first and last entries of each list that did not change are told apart. A table of
// edits to a long file, each with the range it must leave out.
TEST_F(ExplorerModel, ASnapshotKnowsWhichEntriesItSharesWithTheLast)
{
    const QByteArray many = ManyClasses(0, 1000, "get");
    QByteArray renamed = many;
    renamed.replace("class C500 { public $v; function get(",
                    "class C500 { public $v; function getX(");
    QByteArray moved = many;
    // A blank before C500, on its own line: C500 and its members move a column.
    moved.replace("class C500 {", " class C500 {");
    const struct
    {
        const char *what;
        QByteArray text;
        QString name;
        bool compared;
        TCodeExplorerUnchanged classes;
    } steps[] = {
        {"first parse", "<?php\n" + many, "/p/a.php", false, {}},
        // Sorted as the tree sorts: C0, C1, C10, C100, C101... C500 comes 448th.
        {"a method renamed", "<?php\n" + renamed, "/p/a.php", true, {447, 552}},
        {"back", "<?php\n" + many, "/p/a.php", true, {447, 552}},
        {"same text", "<?php\n" + many, "/p/a.php", true, {1000, 0}},
        {"a class moved in its line", "<?php\n" + moved, "/p/a.php", true, {447, 552}},
        {"a class added last", "<?php\n" + moved + "class Z {}\n", "/p/a.php", true, {1000, 0}},
        {"another file", "<?php\n" + moved + "class Z {}\n", "/p/b.php", false, {}},
        // Every declaration moves down a line.
        {"a line above all", "<?php\n\n" + moved + "class Z {}\n", "/p/b.php", true, {0, 0}},
    };
    std::shared_ptr<TCodeExplorerSnapshot> last;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        auto snapshot = std::make_shared<TCodeExplorerSnapshot>(parse(step.text, step.name));
        snapshot->Compare(last.get());
        EXPECT_NE(snapshot->Serial, 0u);
        EXPECT_EQ(snapshot->Base, step.compared ? last->Serial : 0u);
        EXPECT_EQ(snapshot->Unchanged[4], step.classes); // Php.Classes
        EXPECT_EQ(snapshot->Lists()[4], &snapshot->Php.Classes);
        last = snapshot;
    }
}

// Compared snapshots merge only between what they share with the last one, where the tree
// shows that one whole; a tree still merging, or showing another, takes the whole list.
// Either way each ends as a tree made at once.
TEST_F(ExplorerModel, ComparedUpdatesMergeTheChangedRangeToWhatAFreshTreeShows)
{
    const QByteArray many = ManyClasses(0, 600, "get");
    QByteArray renamed = many;
    renamed.replace("class C300 { public $v; function get(",
                    "class C300 { public $v; function getX(");
    const struct
    {
        const char *what;
        QByteArray text;
        int slices; // before the next parse comes; -1 waits for the whole tree
        bool fresh; // a new tree beforehand, which shows nothing
        QString name = QStringLiteral("/p/a.php");
    } steps[] = {
        {"first parse", "<?php\n" + many, -1, false},
        {"a method renamed", "<?php\n" + renamed, -1, false},
        {"two classes gone, one added",
         "<?php\nclass B {}\n" + ManyClasses(0, 298, "get") + ManyClasses(300, 600, "get"), -1,
         false},
        {"gone at the end", "<?php\nclass B {}\n" + ManyClasses(0, 298, "get"), -1, false},
        {"another file, cut short", "<?php\n" + many, 0, false, "/p/b.php"},
        {"compared with the one cut short", "<?php\n" + renamed, -1, false, "/p/b.php"},
        {"the same, to a new tree", "<?php\n" + renamed, -1, true, "/p/b.php"},
        {"duplicate names", "<?php\n" + renamed + "class C300 {}\nclass C300 {}\n", -1, false,
         "/p/b.php"},
        {"one duplicate left", "<?php\n" + renamed + "class C300 {}\n", -1, false, "/p/b.php"},
        {"functions and variables", "<?php\nfunction f() {}\n$a = 1;\n" + renamed, -1, false,
         "/p/b.php"},
        {"only these", "<?php\nfunction f() { $x = 2; }\n$a = 1;\n$a = 2;\n", -1, false,
         "/p/b.php"},
    };
    model.SliceMs = 1;
    std::shared_ptr<TCodeExplorerSnapshot> last;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        auto snapshot = std::make_shared<TCodeExplorerSnapshot>(parse(step.text, step.name));
        snapshot->Compare(last.get());
        last = snapshot;
        if (step.fresh)
            model.Clear();
        model.UpdateTree(*snapshot);
        if (step.slices < 0) {
            ASSERT_TRUE(testsupport::waitFor([&] { return !model.Updating(); }));
            TCodeExplorerModel fresh;
            fresh.UpdateTree(*snapshot);
            fresh.FinishUpdate();
            EXPECT_EQ(DumpExplorer(model, {}, 0, true), DumpExplorer(fresh, {}, 0, true));
        } else {
            for (int i = 0; i < step.slices && model.Updating(); ++i)
                QTest::qWait(0);
            EXPECT_TRUE(model.Updating());
        }
    }
}

// The dock in the real main window, on a small project of three files.
class ExplorerWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        for (const char *name : {"child.php", "base.php", "contracts.php"})
            ASSERT_TRUE(QFile::copy(
                testsupport::fixture(QStringLiteral("codeinsight/explorer/") + QLatin1String(name)),
                dir.filePath(QLatin1String(name))));
        const QString data = dir.filePath("Data");
        ASSERT_TRUE(QDir().mkpath(data));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/data/xmlPhp.xml"),
                                QDir(data).filePath("xmlPhp.xml")));
        form = std::make_unique<TMainForm>(dir.path());
        RegisterWebLangPart(*form);
        RegisterCodeInsightPart(*form);
        RegisterPanelsPart(*form);
        RegisterToolsPart(*form);
        form->Create({});
        form->show();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        insight = static_cast<TCodeInsightServices *>(Services().CodeInsight);
        ASSERT_NE(insight, nullptr);
        auto *dock = form->findChild<QDockWidget *>(QStringLiteral("frmDockCodeExplorer"));
        ASSERT_NE(dock, nullptr);
        panel = dynamic_cast<TCodeExplorerPanel *>(dock->widget());
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override
    {
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form->Documents->CloseAll();
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
    }
    // The line PHP itself gives a declaration (1-based).
    int reflectedLine(const QString &expression)
    {
        const auto r = testsupport::run(
            QStringLiteral("php"),
            {QStringLiteral("-r"), QStringLiteral("require '%1'; echo %2->getStartLine();")
                                       .arg(dir.filePath("child.php"), expression)});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.out.trimmed().toInt();
    }
    QModelIndex node(const QString &text, const QModelIndex &parent = {})
    {
        QModelIndex found;
        testsupport::waitFor([&] {
            found = panel->Model().FindText(text, parent);
            return found.isValid();
        });
        return found;
    }
    void doubleClick(const QModelIndex &index)
    {
        QTreeView *tree = panel->Tree();
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
            tree->expand(p);
        tree->scrollTo(index);
        const QRect rect = tree->visualRect(index);
        int seen = 0;
        auto c = QObject::connect(tree, &QTreeView::doubleClicked, [&] { ++seen; });
        // A double click is the second click of two.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        QObject::disconnect(c);
        EXPECT_EQ(seen, 1);
    }
    QString selected(EditorControl *editor) { return editor->selectedText(); }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    TCodeInsightServices *insight = nullptr;
    TCodeExplorerPanel *panel = nullptr;
};

TEST_F(ExplorerWindow, ViewMenuShowsTheDockAndNodeJumpsLandWherePhpSays)
{
    auto *item = form->findChild<QAction *>(QStringLiteral("itemTabDocumentTreeview"));
    ASSERT_NE(item, nullptr);
    auto *dock = form->findChild<QDockWidget *>(QStringLiteral("frmDockCodeExplorer"));
    if (dock->isVisible())
        item->trigger(); // the default layout may show it: hidden, or brought forward
    if (!dock->isVisible())
        item->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return dock->isVisible(); }));
    EXPECT_EQ(dock->windowTitle(), "Code Explorer");

    // The other files are listed as a project lists them.
    insight->CodeManager()->AddFile(dir.filePath("base.php"));
    insight->CodeManager()->AddFile(dir.filePath("contracts.php"));
    TMainChildForm *child = openWritten(*form, dir.filePath("child.php"),
                                        testsupport::readFile(dir.filePath("child.php")));
    ASSERT_NE(child, nullptr);
    EditorControl *editor = child->EditMemo;
    ASSERT_TRUE(node("child.php").isValid());
    ASSERT_TRUE(testsupport::waitFor([&] {
        return insight->Manager().Manager().StateOf(dir.filePath("base.php")) ==
                   TCodeManager::cfsParsed &&
               insight->Manager().Manager().StateOf(dir.filePath("contracts.php")) ==
                   TCodeManager::cfsParsed;
    }));

    // A method, shown with its parameters as the preferences ask: Enter puts the caret on
    // its line with its name selected, and so does a double click.
    panel->Tree()->setCurrentIndex(node("greet($name)"));
    QTest::keyClick(panel->Tree(), Qt::Key_Return);
    EXPECT_EQ(selected(editor), "greet");
    editor->setCaret(0, 0);
    doubleClick(node("greet($name)"));
    EXPECT_EQ(editor->caretLine() + 1, reflectedLine("(new ReflectionMethod('Child', 'greet'))"));
    EXPECT_EQ(selected(editor), "greet");
    // The editor is the window's focus widget: whether the window itself is active is
    // up to the window system, which a loaded machine may keep from activating it.
    EXPECT_TRUE(testsupport::waitFor([&] { return editor->window()->focusWidget() == editor; }));

    // A plain include opens the included file beside the current one.
    doubleClick(node("contracts.php"));
    ASSERT_TRUE(testsupport::waitFor([&] {
        return form->ActiveDocument() &&
               form->ActiveDocument()->GetFileName() == dir.filePath("contracts.php");
    }));
    form->Documents->FindOpenDocument(dir.filePath("child.php"));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return panel->Model().FileName() == dir.filePath("child.php"); }));

    // "Extends: Base" opens the file that declares the parent.
    doubleClick(node("Extends: Base"));
    ASSERT_TRUE(testsupport::waitFor([&] {
        return form->ActiveDocument() && form->ActiveDocument()->GetFileName().endsWith("base.php");
    }));
    EditorControl *base = form->ActiveDocument()->EditMemo;
    EXPECT_EQ(base->caretLine() + 1, reflectedLine("(new ReflectionClass('Base'))"));
    EXPECT_EQ(selected(base), "Base");

    // The explorer now shows base.php; back to child.php for the interface.
    form->Documents->FindOpenDocument(dir.filePath("child.php"));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return panel->Model().FileName() == dir.filePath("child.php"); }));
    doubleClick(node("Greeter", node("Implements")));
    ASSERT_TRUE(testsupport::waitFor([&] {
        return form->ActiveDocument() &&
               form->ActiveDocument()->GetFileName().endsWith("contracts.php");
    }));
    EditorControl *contracts = form->ActiveDocument()->EditMemo;
    EXPECT_EQ(contracts->caretLine() + 1, reflectedLine("(new ReflectionClass('Greeter'))"));
    EXPECT_EQ(selected(contracts), "Greeter");
}

// A parent declared in two files offers the search's pick list of both; the
// chosen one opens, and cancelling the list opens nothing.
TEST_F(ExplorerWindow, ParentDeclaredTwiceOffersThePickList)
{
    const QString other = dir.filePath("other.php");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?php\n\n  class Base {}\n");
    }
    insight->CodeManager()->AddFile(dir.filePath("base.php"));
    insight->CodeManager()->AddFile(other);
    TMainChildForm *child = openWritten(*form, dir.filePath("child.php"),
                                        testsupport::readFile(dir.filePath("child.php")));
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] {
        return insight->Manager().Manager().StateOf(dir.filePath("base.php")) ==
                   TCodeManager::cfsParsed &&
               insight->Manager().Manager().StateOf(other) == TCodeManager::cfsParsed;
    }));

    QStringList shown;
    int pickRow = -1; // -1 cancels
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *pick = qobject_cast<TSearchListForm *>(QApplication::activeModalWidget());
        if (!pick)
            return;
        shown.clear();
        for (int i = 0; i < pick->SrcList->count(); ++i)
            shown << pick->SrcList->item(i)->text();
        if (pickRow < 0) {
            pick->reject();
            return;
        }
        pick->SrcList->setCurrentRow(pickRow);
        pick->btnOk->click();
    });
    answer.start(20);

    doubleClick(node("Extends: Base"));
    ASSERT_TRUE(testsupport::waitFor([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, QStringList({dir.filePath("base.php") + " (16:4)", other + " (9:3)"}));
    EXPECT_EQ(form->ActiveDocument(), child);

    shown.clear();
    pickRow = 1;
    doubleClick(node("Extends: Base"));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return form->ActiveDocument() && form->ActiveDocument()->GetFileName() == other; }));
    EXPECT_EQ(form->ActiveDocument()->EditMemo->caretLine(), 2);
    EXPECT_EQ(form->ActiveDocument()->EditMemo->selectedText(), "Base");
}

TEST_F(ExplorerWindow, TypingKeepsTheCollapsedGroupAndTheFilterBoxFilters)
{
    auto *dock = form->findChild<QDockWidget *>(QStringLiteral("frmDockCodeExplorer"));
    dock->show();
    TMainChildForm *child = openWritten(*form, dir.filePath("child.php"),
                                        testsupport::readFile(dir.filePath("child.php")));
    EditorControl *editor = child->EditMemo;
    const QPersistentModelIndex cls = node("Child");
    const QPersistentModelIndex functions = node("Functions", cls);
    ASSERT_TRUE(functions.isValid());
    QTreeView *tree = panel->Tree();
    // Classes stay closed by default, their function groups open.
    EXPECT_FALSE(tree->isExpanded(cls));
    tree->expand(cls);
    ASSERT_TRUE(tree->isExpanded(functions));
    tree->collapse(functions);

    // A new local variable in the method body, typed at its first line.
    editor->setCaret(8, 8);
    editor->insertAtCaret("$greeting = 1; ");
    ASSERT_TRUE(node("$greeting").isValid());
    EXPECT_TRUE(functions.isValid());
    EXPECT_FALSE(tree->isExpanded(functions));
    EXPECT_TRUE(tree->isExpanded(cls));
    // A report that comes while the file waits for its next parse leaves the tree as it is.
    insight->Manager().Manager().RequeueCurrentFile();
    panel->Refresh();
    EXPECT_TRUE(cls.isValid());
    EXPECT_TRUE(panel->Model().FindText("$greeting").isValid());

    // The filter box: the results after the pause, the normal tree when emptied.
    panel->Filter()->setText("greet");
    ASSERT_TRUE(testsupport::waitFor([&] { return panel->Model().FilterRootIndex().isValid(); }));
    const QModelIndex results = panel->Model().FilterRootIndex();
    EXPECT_EQ(results.data(TCodeExplorerModel::StaticTextRole).toString(), "(2)");
    EXPECT_TRUE(tree->isExpanded(results));
    panel->Filter()->clear();
    EXPECT_TRUE(panel->Model().RootIndex().isValid());
    const QModelIndex again = node("Functions", node("Child"));
    ASSERT_TRUE(again.isValid());
    EXPECT_FALSE(tree->isExpanded(again));
    EXPECT_TRUE(tree->isExpanded(node("Child")));

    // Each file keeps its own open and closed nodes while another one shows.
    openWritten(*form, dir.filePath("base.php"), testsupport::readFile(dir.filePath("base.php")));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return panel->Model().FileName() == dir.filePath("base.php"); }));
    EXPECT_FALSE(panel->Model().FindText("Child").isValid());
    form->Documents->FindOpenDocument(dir.filePath("child.php"));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return panel->Model().FileName() == dir.filePath("child.php"); }));
    const QModelIndex back = node("Functions", node("Child"));
    ASSERT_TRUE(back.isValid());
    EXPECT_FALSE(tree->isExpanded(back));
    EXPECT_TRUE(tree->isExpanded(node("Child")));

    // Closing the document empties the tree.
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    form->Documents->CloseAll();
    ASSERT_TRUE(testsupport::waitFor([&] { return panel->Model().rowCount() == 0; }));
}

// "Auto expand on select": a group the user selects opens only while the preference is on.
TEST_F(ExplorerWindow, SelectingAGroupOpensItOnlyWhenThePreferenceSaysSo)
{
    auto *dock = form->findChild<QDockWidget *>(QStringLiteral("frmDockCodeExplorer"));
    dock->show();
    openWritten(*form, dir.filePath("child.php"), testsupport::readFile(dir.filePath("child.php")));
    QTreeView *tree = panel->Tree();
    const struct
    {
        bool expandOnSelect;
        bool opens;
    } cases[] = {{false, false}, {true, true}, {false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expandOnSelect);
        form->Settings().setValue(Settings::cb_ce_general_hottrack_Checked, c.expandOnSelect);
        Services().Panels->SetCompletionOptions();
        const QPersistentModelIndex file = node("child.php");
        const QPersistentModelIndex cls = node("Child");
        ASSERT_TRUE(cls.isValid());
        tree->collapse(cls);
        tree->setCurrentIndex(file);
        // Selecting moves the editor, which may take the focus, and on a busy machine the
        // window may not be active yet: give the focus back as a click would, until it holds.
        ASSERT_TRUE(testsupport::waitFor([&] {
            if (!tree->hasFocus()) {
                QApplication::setActiveWindow(form.get());
                tree->setFocus();
            }
            return tree->hasFocus();
        }));
        tree->setCurrentIndex(cls);
        EXPECT_EQ(tree->isExpanded(cls), c.opens);
        EXPECT_EQ(panel->Model().IsExpanded(cls), c.opens);
    }
}

// A name typed in the file changes its own row of the PHP toolbar's boxes: the other rows
// stay the same rows.
TEST_F(ExplorerWindow, TheBoxesFollowATypedNameRowByRow)
{
    auto *toolbar = form->findChild<QToolBar *>(QStringLiteral("ToolbarPHP"));
    ASSERT_NE(toolbar, nullptr);
    auto *functions = toolbar->findChild<QComboBox *>(QStringLiteral("FunctionList"));
    ASSERT_NE(functions, nullptr);
    const auto entries = [&] {
        QStringList texts;
        for (int i = 0; i < functions->count(); ++i)
            texts << functions->itemText(i);
        return texts;
    };
    const QByteArray text = "<?php\nfunction alpha() {}\nfunction beta() {}\nfunction gamma() {}\n"
                            "class K { function delta() {} function omega() {} }\n";
    EditorControl *editor = openWritten(*form, dir.filePath("boxes.php"), text)->EditMemo;
    const QStringList before = {"alpha", "beta", "gamma", "delta", "omega"};
    ASSERT_TRUE(testsupport::waitFor([&] { return entries() == before; }))
        << entries().join(' ').toStdString();
    QList<QPersistentModelIndex> rows;
    for (int i = 0; i < functions->count(); ++i)
        rows << QPersistentModelIndex(functions->model()->index(i, 0));

    const struct
    {
        const char *after; // typed after this name
        QStringList listed;
    } keys[] = {
        {"function beta", {"alpha", "betaZ", "gamma", "delta", "omega"}},
        {"function delta", {"alpha", "betaZ", "gamma", "deltaZ", "omega"}},
    };
    for (const auto &key : keys) {
        SCOPED_TRACE(key.after);
        const QByteArray now = editor->text().toUtf8();
        const long at = long(now.indexOf(key.after) + qstrlen(key.after));
        editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, (unsigned long)at, "Z");
        EXPECT_TRUE(testsupport::waitFor([&] { return entries() == key.listed; }))
            << entries().join(' ').toStdString();
    }
    // alpha, gamma and omega kept their rows.
    for (int i : {0, 2, 4}) {
        EXPECT_TRUE(rows.at(i).isValid()) << i;
        EXPECT_EQ(rows.at(i).data().toString(), before.at(i));
    }
}

// The parse thread takes the editor's whole text and splits it itself: the lines are
// those the editor counts, whatever breaks the file uses, and an edit in the middle of a
// long text is in the copy.
TEST_F(ExplorerWindow, TheParseThreadSplitsTheEditorsTextAsTheEditorDoes)
{
    TMainChildForm *child = openWritten(*form, dir.filePath("lines.php"), "<?php\n");
    EditorControl *editor = child->EditMemo;
    TCodeManager &manager = insight->Manager().Manager();
    ASSERT_TRUE(manager.OnGetEditorText);
    QByteArray longText;
    for (int i = 0; i < 20000; ++i)
        longText += "line " + QByteArray::number(i) + (i % 3 ? "\n" : "\r\n");
    const QByteArray texts[] = {"",
                                "\n",
                                "a",
                                "a\n",
                                "a\r\nb\rc\nd",
                                "\r\r\n\n\r",
                                "x\r",
                                "<?php\n$\xc3\xbc = 1;\r\n",
                                "\n\nend",
                                longText};
    for (const QByteArray &text : texts) {
        SCOPED_TRACE(text.left(40).toStdString());
        editor->SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0ul, text.constData());
        // Typed in the middle: the editor's gap is there, not at the end.
        const long middle = long(text.size() / 2);
        editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, (unsigned long)middle, "Q");
        const QByteArray expected = text.left(middle) + "Q" + text.mid(middle);
        QByteArrayList shown;
        for (int line = 0; line < editor->lineCount(); ++line)
            shown << editor->lineUtf8(line);
        QByteArray copied;
        ASSERT_TRUE(manager.OnGetEditorText(editor, copied));
        EXPECT_EQ(copied, expected);
        EXPECT_EQ(TCodeManager::EditorTextLines(copied), shown);
        // The same a few bytes at a time, parts ending on both sides of the gap, for the
        // parse and for the syntax check.
        insight->Manager().TextPartBytes = 7;
        TCodeManager::TEditorTextCopy parts;
        int done = 0;
        for (int steps = 0; done == 0 && steps <= expected.size(); ++steps)
            done = manager.OnCopyEditorTextPart(editor, parts);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(parts.Text, expected);
        TEditorTextCopy check;
        done = 0;
        for (int steps = 0; done == 0 && steps <= expected.size(); ++steps)
            done = insight->Manager().CopyCheckTextPart(editor, check);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(check.Text, expected);
        insight->Manager().TextPartBytes = 2 * 1024 * 1024;
    }
    // An empty editor (a new document, say) gives an empty text, its copy buffer kept or not.
    for (int i = 0; i < 2; ++i) {
        editor->SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0ul, "");
        QByteArray copied = "old";
        ASSERT_TRUE(manager.OnGetEditorText(editor, copied));
        EXPECT_TRUE(copied.isEmpty());
    }
}

// An edit between two parts of a copy keeps what was copied before it: the copy goes on
// from the first changed byte, not from the start, and comes out as the editor's text. Edits
// faster than the parts, between every two of them, still let the copy end.
TEST_F(ExplorerWindow, ACopyInPartsGoesOnFromTheFirstChangeBetweenParts)
{
    TMainChildForm *child = openWritten(*form, dir.filePath("parts.php"), "<?php\n");
    EditorControl *editor = child->EditMemo;
    TCodeManager &manager = insight->Manager().Manager();
    QByteArray longText;
    for (int i = 0; i < 4000; ++i)
        longText += "line " + QByteArray::number(i) + "\n";
    auto editorBytes = [editor] {
        const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        return QByteArray(reinterpret_cast<const char *>(editor->SendScintilla(
                              QsciScintillaBase::SCI_GETRANGEPOINTER, 0L, length)),
                          length);
    };
    constexpr qsizetype part = 1000;
    insight->Manager().TextPartBytes = part;
    struct Edit
    {
        const char *name;
        long offset; // from the bytes copied so far
        long deleted;
        const char *inserted;
    };
    const Edit edits[] = {
        {"insert after the copied part", 500, 0, "after"},
        {"insert in the copied part", -300, 0, "before"},
        {"insert at the start", LONG_MIN, 0, "<?php // "},
        {"delete across the copied end", -10, 20, ""},
        {"replace in the copied part", -700, 5, "x\ny"},
    };
    for (const Edit &edit : edits) {
        SCOPED_TRACE(edit.name);
        editor->SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0ul, longText.constData());
        TCodeManager::TEditorTextCopy parts;
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(manager.OnCopyEditorTextPart(editor, parts), 0);
        const qsizetype copied = parts.Copied;
        ASSERT_EQ(copied, 3 * part);
        const long at = edit.offset == LONG_MIN ? 0 : long(copied) + edit.offset;
        if (edit.deleted > 0)
            editor->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, at, edit.deleted);
        if (*edit.inserted)
            editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, (unsigned long)at,
                                  edit.inserted);
        // The next part starts at the first changed byte, or where the copy stood.
        ASSERT_EQ(manager.OnCopyEditorTextPart(editor, parts), 0);
        EXPECT_EQ(parts.Copied, std::min(copied, qsizetype(at)) + part);
        int done = 0;
        for (int steps = 0; done == 0 && steps <= longText.size(); ++steps)
            done = manager.OnCopyEditorTextPart(editor, parts);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(parts.Text, editorBytes());
    }
    // A key typed at the start before every part: the copy ends all the same.
    editor->SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0ul, longText.constData());
    TCodeManager::TEditorTextCopy parts;
    int done = manager.OnCopyEditorTextPart(editor, parts);
    int steps = 1;
    for (; done == 0 && steps <= 1000; ++steps) {
        editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0ul, "k");
        done = manager.OnCopyEditorTextPart(editor, parts);
    }
    EXPECT_EQ(done, 1);
    EXPECT_LE(steps, TEditorCodeManager::ChangedPartsAtOnce + 1);
    EXPECT_EQ(parts.Text, editorBytes());
    // The syntax check copies the current editor's text: another editor current between two
    // parts, after an edit in the first, gives the other's text whole.
    TMainChildForm *otherChild = openWritten(*form, dir.filePath("other.php"), "<?php\n");
    EditorControl *other = otherChild->EditMemo;
    other->SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0ul,
                         ("<?php // other\n" + longText).constData());
    editor->SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0ul, longText.constData());
    TEditorTextCopy check;
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(insight->Manager().CopyCheckTextPart(editor, check), 0);
    editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, (unsigned long)(longText.size() - 1),
                          "z");
    done = 0;
    for (steps = 0; done == 0 && steps <= longText.size(); ++steps)
        done = insight->Manager().CopyCheckTextPart(other, check);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(check.Text, "<?php // other\n" + longText);
    insight->Manager().TextPartBytes = 2 * 1024 * 1024;
}

// The PHP toolbar's boxes list the explorer's file; a choice selects the name in the editor.
TEST_F(ExplorerWindow, ClassAndFunctionBoxesFollowTheFileAndJump)
{
    auto *toolbar = form->findChild<QToolBar *>(QStringLiteral("ToolbarPHP"));
    ASSERT_NE(toolbar, nullptr);
    auto *classes = toolbar->findChild<QComboBox *>(QStringLiteral("ClassList"));
    auto *functions = toolbar->findChild<QComboBox *>(QStringLiteral("FunctionList"));
    ASSERT_NE(classes, nullptr);
    ASSERT_NE(functions, nullptr);
    EXPECT_EQ(classes->placeholderText(), "Classes");
    EXPECT_EQ(functions->placeholderText(), "Functions");
    const auto entries = [](QComboBox *box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    };

    TMainChildForm *child = openWritten(*form, dir.filePath("child.php"),
                                        testsupport::readFile(dir.filePath("child.php")));
    EditorControl *editor = child->EditMemo;
    ASSERT_TRUE(testsupport::waitFor([&] { return classes->count() > 0; }));
    EXPECT_EQ(entries(classes), QStringList({"Child"}));
    EXPECT_EQ(entries(functions), QStringList({"greet"}));
    EXPECT_EQ(classes->currentIndex(), -1);

    for (QComboBox *box : {classes, functions}) {
        editor->setCaret(0, 0);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(selected(editor), box->itemText(0));
        EXPECT_TRUE(testsupport::waitFor([&] { return editor->hasFocus(); }));
    }
    EXPECT_EQ(editor->caretLine() + 1, reflectedLine("(new ReflectionMethod('Child', 'greet'))"));

    // Another file refills them; no file empties them.
    openWritten(*form, dir.filePath("base.php"), testsupport::readFile(dir.filePath("base.php")));
    ASSERT_TRUE(testsupport::waitFor([&] { return entries(classes) == QStringList({"Base"}); }));
    EXPECT_EQ(functions->count(), 0);
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    form->Documents->CloseAll();
    ASSERT_TRUE(testsupport::waitFor([&] { return classes->count() == 0; }));
}

} // namespace

// A style sheet and a script made with File > New have no suffix to tell their language:
// they are read as their highlighter says, for the explorer and for completion alike.
TEST_F(ExplorerWindow, NewStyleSheetsAndScriptsAreReadAsTheirLanguage)
{
    struct Case
    {
        const char *item;
        QString text;
        QStringList nodes;
        QString row;
    };
    const Case cases[] = {
        {"btn_newfile_css",
         "#zz .yy { color: #ff0000; background-color: ",
         {"#zz", ".yy"},
         "#ff0000"},
        {"btn_newfile_js",
         "function qwerty(a, b) {}\nqwe",
         {"qwerty(a, b)"},
         "function qwerty(a, b)"},
    };
    auto *newMenu = form->findChild<QMenu *>("MenuItemFileNew");
    ASSERT_NE(newMenu, nullptr);
    TEditorCodeManager &manager = insight->Manager();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        auto *item = form->findChild<QAction *>(QLatin1String(c.item));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(newMenu->actions().contains(item));
        const int before = form->Documents->count();
        item->trigger();
        ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == before + 1; }));
        TMainChildForm *document = form->ActiveDocument();
        EXPECT_TRUE(QFileInfo(document->GetDocumentPath()).suffix().isEmpty());
        EditorControl *editor = document->EditMemo;
        ASSERT_TRUE(testsupport::waitFor([&] { return manager.CurrentEditor() == editor; }));
        editor->setFocus();
        editor->setAllText(c.text);
        const int last = editor->lineCount() - 1;
        editor->setCaret(last, int(editor->lineUtf8(last).size()));
        for (const QString &name : c.nodes)
            EXPECT_TRUE(node(name).isValid())
                << name.toStdString() << " in " << panel->Model().FileName().toStdString();
        QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
        ASSERT_TRUE(testsupport::waitFor([&] { return manager.Popup().IsShown(); }));
        EXPECT_TRUE(manager.Popup().Rows().contains(c.row))
            << manager.Popup().Rows().join('|').toStdString();
        QTest::keyClick(editor, Qt::Key_Escape);
    }
}

// On a dark palette the groups' counts, "(1)", read on the list's background as the
// accessibility guidelines ask of text (4.5:1), and so does the help text beside the
// completion list.
TEST_F(ExplorerWindow, CountsReadOnADarkPalette)
{
    auto *item = form->findChild<QAction *>(QStringLiteral("itemTabDocumentTreeview"));
    ASSERT_NE(item, nullptr);
    auto *dock = form->findChild<QDockWidget *>(QStringLiteral("frmDockCodeExplorer"));
    if (!dock->isVisible())
        item->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return dock->isVisible(); }));
    TMainChildForm *child = openWritten(*form, dir.filePath("child.php"),
                                        testsupport::readFile(dir.filePath("child.php")));
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(node("child.php").isValid());
    QTreeView *tree = panel->Tree();
    QPalette dark = tree->palette();
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Link, QColor(0x00, 0x00, 0xff)); // a palette's link may be dark
    tree->setPalette(dark);
    tree->expandAll();
    // The first row with a count, and the count's place in it (after the name).
    QModelIndex counted;
    for (QModelIndex i = tree->model()->index(0, 0); i.isValid() && !counted.isValid();
         i = tree->indexBelow(i))
        if (!i.data(TCodeExplorerModel::StaticTextRole).toString().isEmpty())
            counted = i;
    ASSERT_TRUE(counted.isValid());
    tree->scrollTo(counted);
    QApplication::processEvents();
    const QRect row = tree->visualRect(counted);
    const QFontMetrics metrics = tree->fontMetrics();
    const int icon = tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree);
    const int from = row.left() + icon + 16 + metrics.horizontalAdvance(counted.data().toString());
    const int to = from + metrics.horizontalAdvance(
                              counted.data(TCodeExplorerModel::StaticTextRole).toString());
    const QImage shot = tree->viewport()->grab().toImage();
    double best = 1;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = from; x <= to && x < shot.width(); ++x)
            best = std::max(
                best, ColourContrast::Ratio(shot.pixelColor(x, y), dark.color(QPalette::Base)));
    EXPECT_GE(best, 4.5) << counted.data().toString().toStdString();

    // The completion list's help text takes the palette's colours for help texts.
    QPalette darkHelp = dark;
    darkHelp.setColor(QPalette::ToolTipBase, QColor(0x30, 0x30, 0x30));
    darkHelp.setColor(QPalette::ToolTipText, QColor(0xff, 0xff, 0xff));
    TCodeCompletionPopup popup(form.get());
    popup.setPalette(darkHelp);
    auto *help = popup.findChild<QTextBrowser *>(QStringLiteral("Doc"));
    ASSERT_NE(help, nullptr);
    const QImage pane = help->viewport()->grab().toImage();
    ASSERT_FALSE(pane.isNull());
    EXPECT_EQ(pane.pixelColor(pane.width() / 2, pane.height() / 2), QColor(0x30, 0x30, 0x30));
    EXPECT_GE(ColourContrast::Ratio(help->palette().color(QPalette::Text),
                                    pane.pixelColor(pane.width() / 2, pane.height() / 2)),
              4.5);
}

// File > Save As names the explorer's file at once: its node, its search results' node and
// the file the explorer's jumps go to, without waiting for the next edit.
TEST_F(ExplorerWindow, SaveAsNamesTheFileWithoutAnEdit)
{
    auto *item = form->findChild<QAction *>(QStringLiteral("btn_newfile_php"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return form->ActiveDocument() != nullptr; }));
    TMainChildForm *document = form->ActiveDocument();
    EditorControl *editor = document->EditMemo;
    editor->setFocus();
    editor->setAllText(QStringLiteral("<?php\nfunction alpha() {}\n"));
    ASSERT_TRUE(node(QStringLiteral("alpha()")).isValid());
    const TCodeExplorerModel &model = panel->Model();
    EXPECT_EQ(model.RootIndex().data().toString(), document->GetShortFileName());
    auto *filter = panel->findChild<QLineEdit *>(QStringLiteral("CodeExplorerFilter"));
    filter->setText(QStringLiteral("alp"));
    ASSERT_TRUE(testsupport::waitFor([&] { return model.FilterRootIndex().isValid(); }));

    const QString saved = dir.filePath(QStringLiteral("saved.php"));
    prompts.saveAsName.always(saved);
    form->findChild<QAction *>(QStringLiteral("MenuItemFileSaveAs"))->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return document->GetDocumentPath() == saved; }));
    const auto title = [](const QModelIndex &index) { return index.data().toString(); };
    EXPECT_TRUE(testsupport::waitFor([&] {
        return title(model.FilterRootIndex()) == QStringLiteral("Search results in saved.php");
    })) << title(model.FilterRootIndex()).toStdString();
    filter->clear();
    EXPECT_TRUE(testsupport::waitFor([&] {
        return title(model.RootIndex()) == QStringLiteral("saved.php");
    })) << title(model.RootIndex()).toStdString();
    EXPECT_EQ(model.FileName(), saved);
    EXPECT_FALSE(document->Modified());
}
