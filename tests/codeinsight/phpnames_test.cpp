/*
 * Checks how a written PHP name is turned into the full name of a class, function or constant, and
 * that completion and go-to-declaration follow the same outcome. The first two tests parse a text
 * into a file container and ask its Php data directly, passing the line of use because the answer
 * depends on the namespace block around it. The other two run on a fixture project holding two
 * classes with the same short name, open a small document with a caret in it, and then query the
 * project. Most cases are table rows, so a new case is usually one more row.
 */
#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/codeparser.h"
#include "phpproject.h"
#include "qtprint.h"
#include "weblang/vmwebtokenizer.h"

#include <gtest/gtest.h>

// Names in PHP code go through the file's namespace and its imports before they name a
// class, a function or a constant; two classes may share a short name in two namespaces.

namespace {

TEST(PhpNames, WrittenNamesResolveThroughNamespaceAndImports)
{
    const QByteArray text = R"(<?php
namespace App\Http;
use App\Models\Title;
use App\Html\{Title as Heading, Tag};
use function App\Util\fmt, App\Util\other as renamed;
use const App\Util\LIMIT;
use \Vendor\Lib;
// first block: 4
namespace Other;
// second block: 9
)";
    // The parser and the file both receive a pointer to this manager, so it is declared first and
    // therefore destroyed last.
    TCodeItemManager items;
    TCodeParser parser(&items);
    TCodeFileContainer file(&items);
    ASSERT_TRUE(parser.Parse(TVmWebStringLines::FromText(text), &file, TCodeParser::StartMarkup));
    // Php is dereferenced for every row, so a missing one has to end the test here.
    ASSERT_TRUE(file.Php);

    struct Row
    {
        const char *written;
        int kind;
        int line; // 1-based
        const char *expected;
        // True when an unqualified function or constant matched no import: the expected name is
        // then the namespaced one, and the flag says that a global one may be meant instead.
        // Classes have no such fallback, so Request expects false.
        bool global;
    };
    constexpr int C = TCodePhpUse::Class;
    constexpr int F = TCodePhpUse::Function;
    constexpr int K = TCodePhpUse::Const;
    // For a qualified name only the first segment is looked up in the imports: Lib\Client finds
    // Vendor\Lib and becomes Vendor\Lib\Client, while Sub\Request finds nothing and gets the
    // current namespace in front. A leading backslash skips both steps, so \Title stays Title
    // although a Title is imported. The question mark of a nullable type is dropped before the
    // lookup.
    const Row rows[] = {
        {"Title", C, 8, "App\\Models\\Title", false},
        {"title", C, 8, "App\\Models\\Title", false}, // class names ignore case
        {"Heading", C, 8, "App\\Html\\Title", false},
        {"Tag", C, 8, "App\\Html\\Tag", false},
        {"Lib\\Client", C, 8, "Vendor\\Lib\\Client", false},
        {"Title\\Part", C, 8, "App\\Models\\Title\\Part", false},
        {"\\Title", C, 8, "Title", false},
        {"Request", C, 8, "App\\Http\\Request", false},
        {"namespace\\Request", C, 8, "App\\Http\\Request", false},
        {"Sub\\Request", C, 8, "App\\Http\\Sub\\Request", false},
        {"?Title", C, 8, "App\\Models\\Title", false},
        {"fmt", F, 8, "App\\Util\\fmt", false},
        {"renamed", F, 8, "App\\Util\\other", false},
        {"strlen", F, 8, "App\\Http\\strlen", true}, // PHP falls back to the global one
        {"Title", F, 8, "App\\Http\\Title", true},   // class imports name no function
        {"LIMIT", K, 8, "App\\Util\\LIMIT", false},
        {"limit", K, 8, "App\\Http\\limit", true}, // constants keep their case
        {"Title", C, 10, "Other\\Title", false},   // imports end with their block
        {"Title", C, 1, "Title", false},           // before any namespace
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.written) + " at " + std::to_string(row.line));
        // Reset for each row, so that a true left by one row cannot leak into the next.
        bool global = false;
        EXPECT_EQ(file.Php->ResolveName(row.written, row.kind, 1, row.line, &global),
                  QByteArray(row.expected));
        EXPECT_EQ(global, row.global);
    }
}

TEST(PhpNames, ImportsOutsideAnyNamespaceNameTheirClasses)
{
    TCodeItemManager items;
    TCodeParser parser(&items);
    TCodeFileContainer file(&items);
    ASSERT_TRUE(
        parser.Parse(TVmWebStringLines::FromText("<?php\nuse App\\Html\\Title as Heading;\n"
                                                 "use App\\{Models\\Title as M, Html\\Tag};\n"),
                     &file, TCodeParser::StartMarkup));
    ASSERT_TRUE(file.Php);
    EXPECT_EQ(file.Php->ResolveName("Heading", TCodePhpUse::Class, 1, 4), "App\\Html\\Title");
    EXPECT_EQ(file.Php->ResolveName("M", TCodePhpUse::Class, 1, 4), "App\\Models\\Title");
    EXPECT_EQ(file.Php->ResolveName("Tag", TCodePhpUse::Class, 1, 4), "App\\Html\\Tag");
    // Both Title classes are imported under aliases only, so the plain short name is bound to
    // neither and, with no namespace to prepend, stays as written.
    EXPECT_EQ(file.Php->ResolveName("Title", TCodePhpUse::Class, 1, 4), "Title");
}

// Two classes named Title; each document gets the one it imports, whatever the name is
// used for.
class PhpSameShortName : public ::testing::Test
{
protected:
    void SetUp() override
    {
        project.add(QStringLiteral("Models/Title.php"), R"(<?php
namespace App\Models;

class Title
{
    const KIND = 'model';
    public function headline() {}
    public static function make(): static { return new static(); }
}
)");
        project.add(QStringLiteral("Html/Title.php"), R"(<?php
namespace App\Html;

class Title
{
    const TAG = 'h1';
    public function render() {}
    public static function create() {}
}
)");
    }

    PhpProject project;
};

TEST_F(PhpSameShortName, EachDocumentCompletesTheClassItImports)
{
    // Instance methods only, as these lists serve the rows that complete on an object. The
    // parent:: row spells out its own list because static members are expected there too.
    const QStringList models = {QStringLiteral("headline")};
    const QStringList html = {QStringLiteral("render")};
    struct Row
    {
        const char *what;
        const char *text;
        QStringList expected; // offered
        QStringList absent;   // not offered
    };
    // The bar marks the caret. In the union row the first bar belongs to the PHP type Title|M, and
    // the last one is the caret; both classes are expected there, so nothing is listed as absent.
    // In the braced row T is imported in both blocks for different classes, and only the import of
    // the block around the caret may count.
    const Row rows[] = {
        {"static, imported",
         "<?php\nnamespace App\\Http;\nuse App\\Models\\Title;\nTitle::|",
         {"KIND", "make"},
         {"TAG", "create"}},
        {"static, other import",
         "<?php\nnamespace App\\Http;\nuse App\\Html\\Title;\nTitle::|",
         {"TAG", "create"},
         {"KIND", "make"}},
        {"static, alias",
         "<?php\nuse App\\Html\\Title as Heading;\nHeading::|",
         {"TAG", "create"},
         {"KIND"}},
        {"static, group",
         "<?php\nuse App\\{Models\\Title as M, Html\\Title};\nTitle::|",
         {"TAG"},
         {"KIND"}},
        {"static, group alias",
         "<?php\nuse App\\{Models\\Title as M, Html\\Title};\nM::|",
         {"KIND"},
         {"TAG"}},
        {"static, fully qualified",
         "<?php\nnamespace X;\n\\App\\Html\\Title::|",
         {"TAG"},
         {"KIND"}},
        {"static, relative", "<?php\nnamespace App;\nModels\\Title::|", {"KIND"}, {"TAG"}},
        {"static, own namespace", "<?php\nnamespace App\\Models;\nTitle::|", {"KIND"}, {"TAG"}},
        // A name PHP cannot resolve picks neither class: the static members of every class
        // stand in.
        {"static, not imported", "<?php\nnamespace App\\Http;\nTitle::|", {"KIND", "TAG"}, {}},
        {"new", "<?php\nnamespace A;\nuse App\\Html\\Title;\n$t = new Title();\n$t->|", html,
         models},
        {"new, qualified", "<?php\n$t = new \\App\\Models\\Title();\n$t->|", models, html},
        {"extends",
         "<?php\nuse App\\Html\\Title;\nclass Big extends Title {\n  function f() {\n"
         "    $this->|\n  }\n}",
         html, models},
        {"parent",
         "<?php\nuse App\\Models\\Title;\nclass Big extends Title {\n  function f() {\n"
         "    parent::|\n  }\n}",
         {"headline", "make"},
         html},
        {"parameter type", "<?php\nuse App\\Models\\Title;\nfunction f(Title $t) {\n  $t->|\n}",
         models, html},
        {"nullable parameter type",
         "<?php\nuse App\\Html\\Title;\nfunction f(?Title $t = null) {\n  $t->|\n}", html, models},
        {"union parameter type",
         "<?php\nuse App\\Html\\Title;\nuse App\\Models\\Title as M;\n"
         "function f(Title|M $t) {\n  $t->|\n}",
         {"headline", "render"},
         {}},
        {"property type",
         "<?php\nuse App\\Html\\Title;\nclass Page {\n  private ?Title $title;\n"
         "  function f() {\n    $this->title->|\n  }\n}",
         html, models},
        {"doc comment type",
         "<?php\nuse App\\Models\\Title;\nclass Page {\n  /** @var Title */\n  public $title;\n"
         "  function f() {\n    $this->title->|\n  }\n}",
         models, html},
        {"braced namespace",
         "<?php\nnamespace App\\Html {\n  use App\\Models\\Title as T;\n}\nnamespace {\n"
         "  use App\\Html\\Title as T;\n  T::|\n}",
         {"TAG"},
         {"KIND"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        project.open(QStringLiteral("doc.php"), row.text);
        // Completion takes no arguments and works on the document just opened, so open must come
        // first in each round.
        const QStringList offered = project.complete();
        // Only the listed names are checked; other names may be offered without failing the row.
        for (const QString &name : row.expected)
            EXPECT_TRUE(offered.contains(name))
                << name.toStdString() << " in " << offered.join(' ').toStdString();
        for (const QString &name : row.absent)
            EXPECT_FALSE(offered.contains(name))
                << name.toStdString() << " in " << offered.join(' ').toStdString();
    }
}

TEST_F(PhpSameShortName, GoToDeclarationLandsOnTheImportedClass)
{
    struct Row
    {
        const char *what;
        const char *text;
        const char *file; // empty: nothing is found as a class
    };
    // The caret is tried inside a name, directly after it (Title|) and directly before it (|T),
    // and all three must hit the name.
    const Row rows[] = {
        {"new", "<?php\nuse App\\Html\\Title;\n$t = new Tit|le();", "Html/Title.php"},
        {"static call", "<?php\nuse App\\Models\\Title;\nTi|tle::make();", "Models/Title.php"},
        {"extends", "<?php\nuse App\\Html\\Title;\nclass B extends Title| {}", "Html/Title.php"},
        {"type hint", "<?php\nuse App\\Models\\Title as T;\nfunction f(|T $t) {}",
         "Models/Title.php"},
        {"import itself", "<?php\nuse App\\Html\\Ti|tle;", "Html/Title.php"},
        {"fully qualified", "<?php\nnamespace Q;\n$x = new \\App\\Models\\Ti|tle;",
         "Models/Title.php"},
        {"own namespace", "<?php\nnamespace App\\Html;\n$x = new Ti|tle;", "Html/Title.php"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        project.open(QStringLiteral("doc.php"), row.text);
        const QList<TCodeDeclaration> found = project.declarations();
        // Both project files declare a Title, so a lookup by short name alone would give two
        // results. The assertion also protects the first() calls below from an empty list; when it
        // fails, the remaining rows are not run.
        ASSERT_EQ(found.size(), 1) << found.size();
        EXPECT_EQ(found.first().FileName, project.path(QString::fromLatin1(row.file)));
        // The declared name is expected even where the document uses an alias, as in the type hint
        // row with T.
        EXPECT_EQ(found.first().Name, QStringLiteral("Title"));
        EXPECT_EQ(found.first().Line, 3); // 0-based line of "class Title"
    }
}

} // namespace
