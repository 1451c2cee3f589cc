/*
 * Drives declaration lookup, the declaration list's filter and the doc-block generator, and
 * compares their answers with fixed tables or with what the php program prints. The fixture loads
 * a small project into a code manager, feeds it editor text through a callback and waits until
 * parsing has settled, since lookups read the parsed model. Fixture tests call setCurrent before
 * any lookup, because it also sets the lines and path that pointAt and startKind read.
 * Declarations count lines and columns from 0, while the expected texts and PHP count from 1,
 * hence the many steps by one.
 */
#include "codeinsight/codedeclarationlookup.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/codenavigator.h"
#include "codeinsight/codeparser.h"
#include "codeinsight/globalcodefilter.h"
#include "codemanageridle.h"
#include "qtprint.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <map>

// Declaration lookup, moving between declarations and documentation blocks over the real
// parse of a small project; where PHP itself can tell (the interpreter's reflection, its
// linter, phpDocumentor's doc-block reader) it is the judge.
namespace {

// The macro has to expand to a string literal, because it is joined with the literal after it at
// compile time.
const QString kProject = QStringLiteral(VELMORA_FIXTURES "/codenavigation/project");

QByteArray ReadFixture(const QString &name)
{
    QFile f(QDir(kProject).filePath(name));
    // EXPECT rather than ASSERT, since gtest's ASSERT macros need a function returning void. A
    // file that cannot be opened marks the test as failed and yields an empty array.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// Runs php on a script; its standard output, or a failure.
QString RunPhp(const QString &script, const QStringList &args = {}, int *exitCode = nullptr)
{
    QProcess php;
    // Anything php writes to its error channel lands in the returned text too, so a caller
    // comparing lines sees a PHP error as a mismatch and can print it.
    php.setProcessChannelMode(QProcess::MergedChannels);
    // Deprecation notices (an optional parameter before a required one) are not asked about.
    php.start(QStringLiteral("php"), QStringList{"-d", "display_errors=stdout", "-d",
                                                 "error_reporting=24575", "-r", script} +
                                         args);
    // On a timeout the test is marked as failed, yet the code goes on and returns whatever output
    // has arrived by then.
    EXPECT_TRUE(php.waitForFinished(testsupport::scaled(20000)));
    if (exitCode)
        *exitCode = php.exitCode();
    return QString::fromUtf8(php.readAllStandardOutput());
}

// Holds one code manager per test, together with the texts its editors show. The helpers share
// lines and path, which describe the file most recently given to setCurrent.
class CodeNavigation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = std::make_unique<TCodeManager>(QStringLiteral(VELMORA_SOURCE_DIR "/data"));
        // Stands in for a real editor: the manager asks for an editor's text by handle and gets
        // the stored lines. The map's at() throws for an unknown handle, so a text must be stored
        // before its handle is attached.
        manager->OnGetEditorLines = [this](TCodeManager::TEditor e, QByteArrayList &lines) {
            lines = texts.at(e);
            return true;
        };
        for (const char *name : {"lib/models.php", "lib/helpers.php", "lib/legacy.php", "main.php",
                                 "page.php", "style.css"})
            manager->AddFile(QDir(kProject).filePath(QLatin1String(name)));
        // A fatal failure in SetUp keeps gtest from running the test body, so no test starts on a
        // project that is still being parsed.
        ASSERT_TRUE(idle());
    }
    // Makes a file the current one with text as its editor's lines.
    void setCurrent(const QString &name, const QByteArray &text)
    {
        // Static, so that the numbers go on counting through all the tests of a run and no handle
        // comes twice. To the test, the handle is just a made-up key into texts.
        static int id = 0;
        auto handle = reinterpret_cast<TCodeManager::TEditor>(quintptr(0x1000 + ++id));
        lines = text.split('\n');
        // Splitting text that ends in a newline leaves an empty last piece: "a\nb\n" gives "a",
        // "b" and "". Dropping it makes the list hold the real lines only; an empty text ends up
        // as no lines at all.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        // Stored before AttachEditor and SetActiveEditor, because from then on the callback may be
        // asked for this handle.
        texts[handle] = lines;
        path = QDir(kProject).filePath(name);
        manager->AddFile(path);
        manager->AttachEditor(path, handle);
        manager->SetActiveEditor(handle);
        // A failed ASSERT here leaves setCurrent alone, not the calling test: the test is marked
        // as failed but its later checks still run.
        ASSERT_TRUE(manager->WaitForCurrentFile(10000));
        ASSERT_TRUE(idle());
    }
    // The fixture's own content becomes the editor text, so line numbers in the expectations are
    // those of the file on disk.
    void setCurrent(const QString &name) { setCurrent(name, ReadFixture(name)); }
    // Polls until the manager reports that it is idle, handling Qt events in each round so that
    // queued work on this thread can go on. It returns false when the scaled time limit runs out,
    // and the callers assert on the result.
    bool idle()
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < testsupport::scaled(10000)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (CodeManagerIdle(*manager))
                return true;
            // The short sleep gives up the processor between polls, so that waiting does not
            // compete with the parsing it waits for.
            QThread::msleep(2);
        }
        return false;
    }
    // The point on the first line holding needle, offset bytes into it.
    QPoint pointAt(const QByteArray &needle, int offset = 0) const
    {
        // The column is a byte offset, as the lines are byte arrays, and both coordinates start at
        // 0. Since the first hit wins, a needle has to be long enough to pick out the intended
        // line.
        for (int i = 0; i < lines.size(); ++i) {
            const qsizetype at = lines.at(i).indexOf(needle);
            if (at >= 0)
                return QPoint(int(at) + offset, i);
        }
        // An unknown needle is reported as a failure, and the point (0, 0) is returned so that the
        // caller can still finish.
        ADD_FAILURE() << "no line holds " << needle.constData();
        return {};
    }
    // Goes by the path set last. PHP files start as markup as well, because their text is outside
    // PHP until an opening tag.
    int startKind() const
    {
        return path.endsWith(QLatin1String(".css")) ? TCodeParser::StartCss
                                                    : TCodeParser::StartMarkup;
    }
    static QString Describe(const TCodeDeclaration &d)
    {
        return QStringLiteral("%1@%2:%3")
            .arg(TGlobalCodeFilter::DisplayName(d), QFileInfo(d.FileName).fileName())
            .arg(d.Line + 1);
    }
    // Asks for every declaration kind without a name or file. The result serves as the measure for
    // lookups that are expected to fall back to the whole list.
    QList<TCodeDeclaration> everything()
    {
        QList<TCodeDeclaration> all;
        TCodeDeclarationLookup(*manager).GetGlobalItems(AllDeclarationKinds, all);
        return all;
    }

    std::unique_ptr<TCodeManager> manager;
    // Entries of earlier setCurrent calls stay, so the callback can still answer for an editor
    // attached before the present one.
    std::map<TCodeManager::TEditor, QByteArrayList> texts;
    // The text of the current file as its editor shows it; pointAt searches it, and the lookups
    // and doc-block calls take it as their input.
    QByteArrayList lines;
    QString path;
};

// ---- the declaration list's filter ----

TCodeDeclaration Item(const QString &name, int kind, const QString &owner = {},
                      const QString &file = QStringLiteral("/p/a.php"))
{
    // Line and Column keep their defaults, which the location text shows as "[Ln 1: Col 1]"; a
    // test that cares about the place sets them afterwards.
    TCodeDeclaration d;
    d.Name = name;
    d.Kind = kind;
    d.OwnerClass = owner;
    d.FileName = file;
    return d;
}

TEST(DeclarationListFilter, RowsFollowSearchFileAndKindBoxes)
{
    // The numbers beside the items are their indexes, which the rows of the cases refer to.
    // Inserting an item anywhere but at the end shifts those expectations.
    const QList<TCodeDeclaration> items = {
        Item("getUser", cikFunction, "UserModel", "/p/models/user.php"), // 0
        Item("loadUsers", cikFunction, {}, "/p/lib/load.php"),           // 1
        Item("Customer", cikClass, {}, "/p/models/customer.php"),        // 2
        Item("Named", cikInterface, {}, "/p/models/user.php"),           // 3
        Item("TABLE", cikConst, "UserModel", "/p/models/user.php"),      // 4
        Item("count", cikVariable, {}, "/p/lib/load.php"),               // 5
        Item("App\\Models", cikNamespace, {}, "/p/models/user.php"),     // 6
        Item("show", cikJsFunction, {}, "/p/page.html"),                 // 7
        Item("main", cikCssId, {}, "/p/style.css"),                      // 8
        Item("box", cikCssClass, {}, "/p/style.css"),                    // 9
        Item("users", cikKeyword, {}, "/p/x.php"),                       // 10: no box
    };
    struct Case
    {
        const char *what;
        // One bit for each box: 1 functions, 2 classes and interfaces, 4 and 8 constants and
        // variables, 16 namespaces, 32 JavaScript, 64 CSS. Together they make 127.
        uint8_t flags;
        const char *search;
        const char *file;
        QList<int> rows;
    };
    const Case cases[] = {
        {"all boxes, no texts: every item", 127, "", "", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"search matches the class prefix too, any case", 127, "user", "", {0, 1, 4}},
        {"search without the prefix; a kind without a box never shows", 127, "USERS", "", {1}},
        {"functions only", 1, "", "", {0, 1}},
        {"no box: nothing", 0, "", "", {}},
        {"classes box holds interfaces", 2, "", "", {2, 3}},
        {"constants and variables", 4 | 8, "", "", {4, 5}},
        {"namespaces", 16, "models", "", {6}},
        {"JavaScript", 32, "", "", {7}},
        {"CSS ids and classes", 64, "", "", {8, 9}},
        {"file text is a part of the path, any case", 127, "", "MODELS/", {0, 2, 3, 4, 6}},
        {"search and file together", 127, "user", "load", {1}},
        {"file text alone keeps the kind boxes", 1, "", "user.php", {0}},
        {"only a to z change case", 127, "\xc3\xa9", "", {}},
    };
    for (const Case &c : cases) {
        // Searching "user" finds "UserModel::getUser", "loadUsers" and "UserModel::TABLE", so rows
        // 0, 1 and 4. Item 10, "users", would match too, but its kind has no box; it shows up only
        // in the first case, where all boxes are set and both texts are empty.
        const QList<int> rows = TGlobalCodeFilter::Rows(items, c.flags, QString::fromUtf8(c.search),
                                                        QString::fromUtf8(c.file));
        EXPECT_EQ(rows, c.rows) << c.what;
    }
}

TEST(DeclarationListFilter, RowTextsAndSortOrder)
{
    TCodeDeclaration method = Item("getUser", cikFunction, "UserModel", "/p/user.php");
    method.Line = 2;
    method.Column = 6;
    TCodeDeclaration inNamespace = Item("Model", cikClass, {}, "/p/m.php");
    inNamespace.Namespace = QStringLiteral("App\\Models");
    struct TextCase
    {
        TCodeDeclaration item;
        const char *display;
        const char *location;
        const char *kind;
    };
    // The class prefix comes from OwnerClass, whereas a namespace never joins the name: it is
    // added behind the location, and left out there when empty. A keyword has no kind text.
    const TextCase texts[] = {
        {method, "UserModel::getUser", "/p/user.php [Ln 3: Col 7]", "PHP Function"},
        {inNamespace, "Model", "/p/m.php [Ln 1: Col 1]; Namespace: App\\Models", "PHP Class"},
        {Item("TABLE", cikConst, "Model"), "Model::TABLE", "/p/a.php [Ln 1: Col 1]",
         "PHP Constant"},
        {Item("x", cikVariable, "Model"), "Model::x", "/p/a.php [Ln 1: Col 1]", "PHP Variable"},
        {Item("I", cikInterface), "I", "/p/a.php [Ln 1: Col 1]", "PHP Interface"},
        {Item("ns", cikNamespace), "ns", "/p/a.php [Ln 1: Col 1]", "PHP Namespace"},
        {Item("main", cikCssId), "main", "/p/a.php [Ln 1: Col 1]", "Id Selector"},
        {Item("box", cikCssClass), "box", "/p/a.php [Ln 1: Col 1]", "Class Selector"},
        {Item("f", cikJsFunction), "f", "/p/a.php [Ln 1: Col 1]", "JS Function"},
        {Item("v", cikJsVariable), "v", "/p/a.php [Ln 1: Col 1]", "JS Variable"},
        {Item("c", cikJsConst), "c", "/p/a.php [Ln 1: Col 1]", "JS Constant"},
        {Item("K", cikJsClass), "K", "/p/a.php [Ln 1: Col 1]", "JS Class"},
        {Item("kw", cikKeyword), "kw", "/p/a.php [Ln 1: Col 1]", ""},
    };
    for (const TextCase &c : texts) {
        EXPECT_EQ(TGlobalCodeFilter::DisplayName(c.item), QString::fromUtf8(c.display));
        EXPECT_EQ(TGlobalCodeFilter::LocationText(c.item), QString::fromUtf8(c.location));
        EXPECT_EQ(TGlobalCodeFilter::KindText(c.item.Kind), QString::fromUtf8(c.kind));
    }
    // Case is ignored for a to z; "_" (code 95) sorts after the upper-case letters.
    EXPECT_LT(TGlobalCodeFilter::Compare(Item("apple", 3), Item("Banana", 3), 0), 0);
    EXPECT_EQ(TGlobalCodeFilter::Compare(Item("ABC", 3), Item("abc", 3), 0), 0);
    // Shows that letters are compared in their upper-case form: "Z" is 90 and comes before "_" at
    // 95. Folding to lower case would make it 122 and turn the order round.
    EXPECT_LT(TGlobalCodeFilter::Compare(Item("Z", 3), Item("_a", 3), 0), 0);
    // The names are equal here, so the order has to come from the kind, where classes stand before
    // functions.
    EXPECT_LT(TGlobalCodeFilter::Compare(Item("x", cikClass), Item("x", cikFunction), 2), 0);
    // Three items in two files: "/b" is listed once although it occurs twice, and the result is
    // sorted rather than kept in the order of the items.
    EXPECT_EQ(TGlobalCodeFilter::FileNames(
                  {Item("a", 3, {}, "/b"), Item("b", 3, {}, "/a"), Item("c", 3, {}, "/b")}),
              QStringList({"/a", "/b"}));
}

// ---- finding declarations ----

TEST_F(CodeNavigation, FindDeclarationsByTheLanguageAtThePoint)
{
    // Each case puts the point on one word and names the declarations that must come back. The
    // same lookup has to search style sheet selectors, script functions or PHP declarations,
    // depending on the language around the point.
    struct Case
    {
        const char *file;
        const char *needle;
        // Counted in bytes from the start of needle, to choose a word within it: in class="a b"
        // offset 7 is the a and offset 9 the b.
        int offset;
        const char *identifier;
        QStringList expected; // empty: the whole list
    };
    const Case cases[] = {
        {"page.php", "class=\"a b\"", 9, "b", {"b@style.css:2"}},
        {"page.php", "class=\"a b\"", 7, "a", {"a@style.css:1"}},
        {"page.php", "id=\"main\"", 5, "main", {"main@style.css:3"}},
        {"page.php", "onclick=\"show()\"", 10, "show", {"show@page.php:11"}},
        {"page.php", "show();", 2, "show", {"show@page.php:11"}},
        {"page.php", "var counter", 6, "counter", {"counter@page.php:12"}},
        {"page.php", ".local", 3, "local", {"local@page.php:5"}},
        {"style.css", "#main", 3, "main", {"main@style.css:3"}},
        {"style.css", ".b {", 2, "b", {"b@style.css:2"}},
        {"main.php", "load_users(5)", 3, "load_users", {"load_users@helpers.php:2"}},
        // The point just behind the word still means it.
        {"main.php", "load_users(5)", 10, "load_users", {"load_users@helpers.php:2"}},
        {"main.php", "format_name(", 0, "format_name", {"format_name@helpers.php:8"}},
        {"main.php", "UserModel::find", 12, "find", {"UserModel::find@models.php:41"}},
        {"main.php", "UserModel::find", 2, "UserModel", {"UserModel@models.php:24"}},
        {"lib/models.php", "$this->id()", 8, "id", {"Model::id@models.php:18"}},
        {"lib/models.php", "return $this->id;", 15, "id", {"Model::id@models.php:14"}},
        // Declared twice, built in, or nothing at all: the whole list.
        {"main.php", "twice();", 1, "twice", {}},
        {"main.php", "strlen(", 2, "strlen", {}},
        {"main.php", "'abc'", 0, "", {}},
    };
    for (const Case &c : cases) {
        setCurrent(QString::fromUtf8(c.file));
        QString identifier;
        const QList<TCodeDeclaration> found = TCodeDeclarationLookup(*manager).FindDeclarations(
            lines, startKind(), pointAt(c.needle, c.offset), identifier);
        const std::string what = std::string(c.file) + " " + c.needle;
        EXPECT_EQ(identifier, QString::fromUtf8(c.identifier)) << what;
        QStringList got;
        for (const TCodeDeclaration &d : found)
            got << Describe(d);
        // The fallback is checked by size, against the full list. Requiring more than one entry
        // first keeps a single hit from passing as the whole list.
        if (c.expected.isEmpty()) {
            EXPECT_GT(found.size(), 1) << what;
            EXPECT_EQ(found.size(), everything().size()) << what;
        } else {
            EXPECT_EQ(got, c.expected) << what;
        }
    }
}

TEST_F(CodeNavigation, GlobalItemsByNameIgnoreCaseAndKeepEveryAssignment)
{
    setCurrent("scratch.php", "<?php\n$total = 1;\nfunction Foo() {}\n$total = 2;\n");
    QList<TCodeDeclaration> found;
    TCodeDeclarationLookup lookup(*manager);
    for (const char *name : {"Foo", "foo", "FOO"}) {
        // The list is reused from round to round, and the size of 1 holds each time because a call
        // replaces its content instead of adding to it.
        lookup.GetGlobalItems(CodeKindBit(cikFunction), found, name);
        ASSERT_EQ(found.size(), 1) << name;
        EXPECT_EQ(found.first().Line, 2);
    }
    // The variable is asked for without its dollar sign, and path limits the search to the scratch
    // file. Both assignments come back, in the order of the text.
    lookup.GetGlobalItems(CodeKindBit(cikVariable), found, "total", path);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found.at(0).Line, 1);
    EXPECT_EQ(found.at(1).Line, 3);
    // One file's items only.
    lookup.GetGlobalItems(CodeKindBit(cikFunction), found, {},
                          QDir(kProject).filePath("lib/helpers.php"));
    QStringList names;
    for (const TCodeDeclaration &d : found)
        names << d.Name;
    // Sorted before comparing, so the test does not depend on the order in which the lookup
    // returns a file's functions.
    names.sort();
    EXPECT_EQ(names, QStringList({"format_name", "load_users", "twice"}));
}

// A method's "parent" stands for the class it names, when a parsed file declares that class
// under exactly that name; anything else is kept as it is.
TEST_F(CodeNavigation, ParentAliasResolvesToTheDeclaredClass)
{
    setCurrent("scratch.php", "<?php\nclass Kid extends Model\n{\n"
                              "    function f() { return parent::id(); }\n}\n");
    // The word "parent" means the method's own alias, which stands for the parent class.
    QString identifier;
    // Resolving takes two steps. The lookup gives the alias, whose TypeName holds "Model", and
    // ResolveParentClass then exchanges it for the real class declaration in models.php.
    const QList<TCodeDeclaration> alias = TCodeDeclarationLookup(*manager).FindDeclarations(
        lines, startKind(), pointAt("parent::", 2), identifier);
    ASSERT_EQ(alias.size(), 1);
    EXPECT_EQ(alias.first().TypeName, "Model");
    EXPECT_EQ(Describe(TCodeDeclarationLookup(*manager).ResolveParentClass(alias.first())),
              "Model@models.php:11");

    struct Case
    {
        const char *name;
        const char *typeName;
        const char *lands; // "" keeps the item
    };
    // Just the exact name "parent" is exchanged: "self" and "Parent" are kept even though Model
    // exists. A type name that is empty, undeclared, differently cased or "parent" itself leaves
    // the item unchanged.
    const Case cases[] = {
        {"parent", "Model", "Model@models.php:11"},
        {"parent", "model", ""},   // class names match exactly here
        {"parent", "Missing", ""}, // declared nowhere
        {"parent", "", ""},
        {"parent", "parent", ""},
        {"self", "Model", ""},
        {"Parent", "Model", ""},
    };
    TCodeDeclarationLookup lookup(*manager);
    for (const Case &c : cases) {
        TCodeDeclaration item;
        item.Name = QString::fromUtf8(c.name);
        item.TypeName = QString::fromUtf8(c.typeName);
        item.Kind = cikClass;
        item.FileName = path;
        item.Line = 3;
        const TCodeDeclaration got = lookup.ResolveParentClass(item);
        const std::string what = std::string(c.name) + " " + c.typeName;
        if (*c.lands) {
            EXPECT_EQ(Describe(got), QString::fromUtf8(c.lands)) << what;
            EXPECT_EQ(got.Kind, cikClass) << what;
        } else {
            EXPECT_EQ(got.Name, item.Name) << what;
            EXPECT_EQ(got.FileName, path) << what;
            EXPECT_EQ(got.Line, 3) << what;
        }
    }
}

// Every jump from the calls of main.php lands on the line PHP's reflection names.
TEST_F(CodeNavigation, JumpsLandWhereReflectionSays)
{
    setCurrent("main.php");
    struct Case
    {
        const char *needle;
        int offset;
        // A PHP expression that is pasted into the script. Its backslashes are escaped twice, once
        // for C++ and once for PHP: four in this source become two in the script and a single one
        // in the class name.
        const char *reflect;
    };
    const Case cases[] = {
        {"load_users(5)", 2, "(new ReflectionFunction('load_users'))"},
        {"format_name(", 4, "(new ReflectionFunction('format_name'))"},
        {"UserModel::find", 12, "(new ReflectionMethod('App\\\\Models\\\\UserModel', 'find'))"},
        {"UserModel::find", 3, "(new ReflectionClass('App\\\\Models\\\\UserModel'))"},
    };
    QString script =
        QStringLiteral("require '%1/lib/helpers.php'; require '%1/lib/models.php';").arg(kProject);
    // Each case prints one line with the start line and the file name. The answers therefore come
    // in the order of the cases and can be matched by index.
    for (const Case &c : cases)
        script += QStringLiteral("echo %1->getStartLine(), ' ', %1->getFileName(), \"\\n\";")
                      .arg(QString::fromUtf8(c.reflect));
    const QStringList answers = RunPhp(script).split('\n', Qt::SkipEmptyParts);
    // A PHP error adds or removes lines of output, so the count is checked before anything is
    // indexed, and the whole output is shown on a mismatch.
    ASSERT_EQ(answers.size(), std::size(cases)) << answers.join('\n').toStdString();
    for (size_t i = 0; i < std::size(cases); ++i) {
        QString identifier;
        const QList<TCodeDeclaration> found = TCodeDeclarationLookup(*manager).FindDeclarations(
            lines, startKind(), pointAt(cases[i].needle, cases[i].offset), identifier);
        ASSERT_EQ(found.size(), 1) << cases[i].needle;
        const QStringList answer = answers.at(qsizetype(i)).split(' ');
        EXPECT_EQ(QString::number(found.first().Line + 1), answer.at(0)) << cases[i].needle;
        // PHP may report a path with links and dot segments resolved. Making both sides canonical
        // compares the files themselves and not the spelling of their paths.
        EXPECT_EQ(QFileInfo(found.first().FileName).canonicalFilePath(),
                  QFileInfo(answer.at(1)).canonicalFilePath());
    }
}

// ---- next and previous declaration ----

TEST_F(CodeNavigation, NextAndPreviousDeclarationSkipVariablesAndEqualPlaces)
{
    setCurrent("lib/models.php");
    const TCodeItemKinds kinds = CodeKindBit(cikFunction) | CodeKindBit(cikConst) |
                                 CodeKindBit(cikClass) | CodeKindBit(cikInterface) |
                                 CodeKindBit(cikInclude);
    TCodeNavigator navigator(*manager);
    struct Case
    {
        QPoint caret; // 0-based column, line
        bool forward;
        int line;   // 1-based line of the target, 0: none
        int column; // 1-based
    };
    const Case cases[] = {
        {{0, 0}, true, 4, 7},     // VERSION
        {{6, 3}, true, 6, 11},    // on VERSION's first character: the next one
        {{6, 3}, false, 0, 0},    // nothing before it
        {{10, 5}, true, 8, 21},   // interface Named -> its method name()
        {{0, 13}, true, 16, 30},  // past $id (a variable): abstract save()
        {{0, 37}, false, 33, 21}, // inside save(): save itself
        {{0, 45}, true, 0, 0},    // after the last one
        {{0, 45}, false, 41, 28}, // find
    };
    for (const Case &c : cases) {
        QPoint target;
        const bool found = navigator.FindDeclaration(kinds, c.caret, c.forward, target);
        EXPECT_EQ(found, c.line > 0) << c.caret.y() << ":" << c.caret.x();
        // The target is looked at only after a hit, as nothing is expected of its value otherwise.
        if (found && c.line > 0) {
            EXPECT_EQ(target, QPoint(c.column - 1, c.line - 1))
                << c.caret.y() << ":" << c.caret.x();
        }
    }
}

// ---- documentation blocks ----

QByteArray ApplyBlocks(const QByteArrayList &lines, const QList<TCodeDocBlock> &blocks)
{
    // Blocks have to come last first: inserting one moves the lines behind it, so the places of
    // blocks further up stay valid.
    QByteArrayList out = lines;
    for (const TCodeDocBlock &block : blocks) {
        // Lines go in from last to first at the same index, each pushing the previous ones down.
        // For A, B, C the inserts are C, B, A, and the text reads A, B, C.
        for (int i = int(block.Lines.size()) - 1; i >= 0; --i)
            out.insert(block.Line, block.Lines.at(i).toUtf8());
    }
    return out.join('\n') + '\n';
}

TEST_F(CodeNavigation, FunctionAndClassAtTheCaret)
{
    setCurrent("lib/models.php");
    TCodeNavigator navigator(*manager);
    struct Case
    {
        const char *needle;
        int offset;
        // Compared with the start of the block including its indentation: methods indented by four
        // blanks get a block indented by four.
        const char *heading; // empty: none
        int line;            // 1-based line of the declaration
    };
    const Case cases[] = {
        {"public function id()", 0, "    /**\n     * Model::id()", 18},
        {"return $this->id;", 0, "    /**\n     * Model::id()", 18},
        // In a closure inside the method: still the method.
        {"return $x;", 0, "    /**\n     * UserModel::save()", 33},
        {"abstract public function save();", 10, "    /**\n     * Model::save()", 16},
        // Between two methods, after the closing brace.
        {"const TABLE = 'users';", 0, "", 0},
        {"namespace App", 0, "", 0},
    };
    for (const Case &c : cases) {
        TCodeDocBlock block;
        // The false asks for the full block with its parameters; true gives the short form, which
        // SimpleBlocksAndFilesWithoutDeclarations checks.
        const bool found =
            navigator.FunctionDocAt(lines, startKind(), pointAt(c.needle, c.offset), false, block);
        EXPECT_EQ(found, *c.heading != 0) << c.needle;
        if (found && *c.heading) {
            EXPECT_EQ(block.Line, c.line - 1) << c.needle;
            EXPECT_TRUE(block.Lines.join('\n').startsWith(QString::fromUtf8(c.heading)))
                << c.needle << "\n"
                << block.Lines.join('\n').toStdString();
        }
    }
    // Just after the closing brace of name() still counts; the next line does not.
    TCodeDocBlock block;
    // The brace is on the line after the return statement, at column 4, so column 5 is the caret
    // right behind it.
    const int brace = pointAt("        return 'user';").y() + 1;
    EXPECT_TRUE(navigator.FunctionDocAt(lines, startKind(), QPoint(5, brace), false, block));
    EXPECT_FALSE(navigator.FunctionDocAt(lines, startKind(), QPoint(0, brace + 1), false, block));

    const TCodeClassDocValues values{"Shop", "Ann", "2026", "$Id$", "public"};
    ASSERT_TRUE(navigator.ClassDocAt(lines, startKind(), pointAt("$done($this"), values, block));
    EXPECT_EQ(block.Line, 23);
    EXPECT_EQ(block.Lines,
              QStringList({"/**", " * UserModel", " * ", " * @package Shop", " * @author Ann",
                           " * @copyright 2026", " * @version $Id$", " * @access public", " */"}));
    EXPECT_FALSE(navigator.ClassDocAt(lines, startKind(), pointAt("const VERSION"), values, block));
}

TEST_F(CodeNavigation, GeneratedBlocksPassTheLinterAndReadBackInPhpDocumentor)
{
    // Chosen for its pitfalls: a closing brace inside a string, a required parameter behind
    // optional ones, a signed fraction, a reference parameter, and functions that return with and
    // without a value.
    const QByteArray source =
        "<?php\n"
        "class Shop\n"
        "{\n"
        "    public static function f($a = 'x', $b = 5, $c)\n"
        "    {\n"
        "        $s = '}';\n"
        "    }\n"
        "\n"
        "    function g($on = TRUE, $ratio = -.5, $list = array(), &$out = null)\n"
        "    {\n"
        "        return 1;\n"
        "    }\n"
        "}\n"
        "\n"
        "function h()\n"
        "{\n"
        "    return;\n"
        "}\n";
    setCurrent("generated.php", source);
    TCodeNavigator navigator(*manager);
    const QList<TCodeDocBlock> blocks = navigator.AllFunctionDocs(lines, startKind(), false);
    ASSERT_EQ(blocks.size(), 3);
    QList<TCodeDocBlock> classBlocks =
        navigator.AllClassDocs(lines, startKind(), {"Shop", "Ann", "2026", "$Id$", "public"});
    ASSERT_EQ(classBlocks.size(), 1);
    // The function blocks (last first), then the class block, which stands before them all.
    QByteArrayList withFunctions = ApplyBlocks(lines, blocks).split('\n');
    // ApplyBlocks ends its text with a newline, so splitting it again leaves an empty last line
    // that would otherwise become a blank line in the result.
    withFunctions.removeLast();
    // The class line lies above every inserted function block, so the place computed from the
    // original text still fits.
    const QByteArray text = ApplyBlocks(withFunctions, classBlocks);

    // The folder is removed when this object goes out of scope, so it has to live until both php
    // runs are over.
    QTemporaryDir dir;
    const QString file = dir.filePath("documented.php");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
    // Closing writes out what is still buffered; php opens the file by name and would otherwise
    // read an incomplete one.
    out.close();
    QProcess lint;
    // With -l php checks the syntax without running the file, so a generated comment that breaks
    // the code shows up in the exit code.
    lint.start("php", {"-l", file});
    ASSERT_TRUE(lint.waitForFinished(testsupport::scaled(20000)));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAll().constData() << text.constData();

    // phpDocumentor reads each block back: the summary, @param types and names, @return.
    const QString script = QStringLiteral(
        "require '/usr/share/php/phpDocumentor/Reflection/DocBlock/autoload.php';"
        "require $argv[1];"
        "$f = phpDocumentor\\Reflection\\DocBlockFactory::createInstance();"
        "$all = [new ReflectionMethod('Shop', 'f'), new ReflectionMethod('Shop', 'g'),"
        "        new ReflectionFunction('h'), new ReflectionClass('Shop')];"
        "foreach ($all as $r) {"
        "  $d = $f->create($r->getDocComment());"
        "  echo $d->getSummary();"
        "  foreach ($d->getTags() as $t) {"
        "    echo ' ', $t->getName();"
        "    if ($t instanceof phpDocumentor\\Reflection\\DocBlock\\Tags\\InvalidTag) echo '!';"
        "    if ($t instanceof phpDocumentor\\Reflection\\DocBlock\\Tags\\Param)"
        "      echo ':', $t->getType(), ':', $t->getVariableName();"
        "    if ($t instanceof phpDocumentor\\Reflection\\DocBlock\\Tags\\Return_)"
        "      echo ':', $t->getType();"
        "  }"
        "  echo \"\\n\";"
        "}");
    // The "--" ends php's own options, so that the file name reaches the script as $argv[1].
    const QStringList read = RunPhp(script, {"--", file}).split('\n', Qt::SkipEmptyParts);
    // For f, 'x' gives string, 5 gives integer, which is read back as int, and $c without a
    // default gives mixed. Returning a value makes the @return mixed, while a bare return or none
    // makes it void.
    EXPECT_EQ(read, QStringList({
                        "Shop::f() param:string:a param:int:b param:mixed:c return:void",
                        "Shop::g() param:bool:on param:int:ratio param:mixed:list "
                        "param:mixed:out return:mixed",
                        "h() return:void",
                        // The version control keyword is no version number to this reader.
                        "Shop package author copyright version! access",
                    }))
        << text.constData();
}

TEST_F(CodeNavigation, SimpleBlocksAndFilesWithoutDeclarations)
{
    setCurrent("lib/helpers.php");
    TCodeNavigator navigator(*manager);
    TCodeDocBlock block;
    // In the short form the parameters are left out and just the heading and @return remain.
    ASSERT_TRUE(navigator.FunctionDocAt(lines, startKind(), pointAt("$brace"), true, block));
    EXPECT_EQ(block.Line, 7);
    EXPECT_EQ(block.Lines,
              QStringList({"/**", " * format_name()", " * ", " * @return mixed", " */"}));
    // The brace in the comment before it and the one in its string do not count.
    ASSERT_TRUE(navigator.FunctionDocAt(lines, startKind(), pointAt("return trim"), false, block));
    // The opening, the heading and the blank line take up the first three entries, so the
    // parameters begin at index 3.
    EXPECT_EQ(block.Lines.mid(3, 2),
              QStringList({" * @param mixed $first", " * @param string $last"}));

    // A file with code but no function or class yields empty lists and no block at the caret, and
    // none of the calls reports an error by other means.
    setCurrent("plain.php", "<?php\n$a = 1;\necho $a;\n");
    EXPECT_TRUE(navigator.AllFunctionDocs(lines, startKind(), false).isEmpty());
    EXPECT_TRUE(navigator.AllClassDocs(lines, startKind(), {}).isEmpty());
    EXPECT_FALSE(navigator.FunctionDocAt(lines, startKind(), QPoint(0, 1), false, block));
}

TEST(DocBlockParamTypes, FromTheDefaultValue)
{
    // Blanks around the value and the case of true and false do not matter. A leading sign or dot
    // still makes a number, and a constant's name such as PHP_EOL tells nothing about its type, so
    // it stays mixed.
    const std::pair<const char *, const char *> cases[] = {
        {"", "mixed"},       {"  ", "mixed"},      {"true", "bool"},  {" FALSE ", "bool"},
        {"'x'", "string"},   {"\"\"", "string"},   {"5", "integer"},  {"-1", "integer"},
        {"+2", "integer"},   {".5", "integer"},    {"null", "mixed"}, {"array()", "mixed"},
        {"[1, 2]", "mixed"}, {"PHP_EOL", "mixed"},
    };
    for (const auto &[value, type] : cases)
        EXPECT_EQ(TCodeNavigator::ParamTypeOf(value), QString::fromUtf8(type)) << value;
}

} // namespace
