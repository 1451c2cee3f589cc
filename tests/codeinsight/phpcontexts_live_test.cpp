#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeitem.h"
#include "codeinsight/codephpbuiltincontainer.h"
#include "codeinsight/codephpitembuilder.h"
#include "phpproject.h"
#include "qtprint.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// What PHP completion lists at each kind of place, against what PHP itself says of a small
// project (the pinned PHP, scripts/php-pinned, running tests/codeinsight/phpcontexts.php, and
// "php -n -l" on what an interface body may declare): the classes,
// interfaces, functions, constants and variables the files declare, the interpreter's own
// names, the aliases class_alias() makes, and what the code of each class reaches of each
// class after "::" and "->".

namespace phpcontexts {
namespace {

const QString Tree = QStringLiteral(VELMORA_FIXTURES "/codeinsight/contexts");
const QString PhpPinned = QStringLiteral(VELMORA_SOURCE_DIR "/scripts/php-pinned");

QStringList Strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &v : value.toArray())
        list << v.toString();
    return list;
}

QSet<QString> Lower(const QStringList &names)
{
    QSet<QString> set;
    for (const QString &n : names)
        set.insert(n.toLower());
    return set;
}

// An item's fully qualified name in lower case, without the leading "\".
QString Fqn(const TCodeItem *item)
{
    QString space = QString::fromUtf8(item->Namespace.bytes());
    if (space.startsWith(QLatin1Char('\\')))
        space = space.mid(1);
    const QString name = QString::fromUtf8(item->Name);
    return (space.isEmpty() ? name : space + QLatin1Char('\\') + name).toLower();
}

// As the oracle spells a member: "name()", "$name" or "NAME".
QString Spelled(const TCodeItem *item)
{
    const QString name = QString::fromUtf8(item->Name);
    if (item->Kind == cikFunction)
        return name + QStringLiteral("()");
    if (item->Kind == cikVariable || item->Kind == cikParam)
        return QLatin1Char('$') + name;
    return name;
}

QString Shown(QSet<QString> set)
{
    QStringList list = set.values();
    list.sort();
    return list.join(QLatin1Char(' '));
}

class PhpContexts : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const testsupport::ProcessResult php = testsupport::run(
            PhpPinned, {QStringLiteral(VELMORA_SOURCE_DIR "/tests/codeinsight/phpcontexts.php"),
                        Tree + QStringLiteral("/shop.php"), Tree + QStringLiteral("/legacy.php")});
        ASSERT_TRUE(php.finished && php.exitCode == 0)
            << php.out.toStdString() << php.err.toStdString();
        Oracle = std::make_unique<QJsonObject>(QJsonDocument::fromJson(php.out).object());
        Project = std::make_unique<PhpProject>();
        for (const char *name : {"shop.php", "legacy.php"}) {
            QFile f(Tree + QLatin1Char('/') + QLatin1String(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            Project->add(QLatin1String(name), f.readAll());
        }
    }
    static void TearDownTestSuite()
    {
        Project.reset();
        Oracle.reset();
    }

    static QStringList oracle(const char *key)
    {
        return Strings(Oracle->value(QLatin1String(key)));
    }
    // The project's class-likes PHP declares of a kind, with the aliases of such classes.
    static QSet<QString> declared(const char *key)
    {
        QSet<QString> names = Lower(oracle(key));
        const QJsonObject aliases = Oracle->value(QStringLiteral("aliases")).toObject();
        for (auto it = aliases.begin(); it != aliases.end(); ++it) {
            if (names.contains(it.value().toString().toLower()))
                names.insert(it.key().toLower());
        }
        return names;
    }
    static QStringList reach(const QString &scope, const QString &target, const char *op)
    {
        return Strings(
            Oracle->value(QStringLiteral("reach"))
                .toObject()
                .value(scope + QLatin1Char('|') + target + QLatin1Char('|') + QLatin1String(op)));
    }
    static QByteArray shopWith(const QByteArray &replacement)
    {
        QFile f(Tree + QStringLiteral("/shop.php"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        // The body of Book::price().
        const QByteArray line = "        return $this->cost * 2;";
        EXPECT_TRUE(text.contains(line));
        return text.replace(line, replacement);
    }

    // The items listed at the caret of text in a document of the project.
    struct Listed
    {
        QList<TCodeItem *> Items;
        // Project class-likes (by fully qualified name), built-in ones, variables, and the
        // names of the other kinds.
        QSet<QString> ProjectClasses;
        QSet<QString> BuiltInClasses;
        QSet<QString> Variables;
        QSet<QString> Functions;
        QSet<QString> Constants;
        QSet<QString> Keywords;
        QSet<QString> Namespaces;
        QSet<int> Kinds;
    };
    static Listed list(const QByteArray &text, int context = 0,
                       const QString &name = QStringLiteral("doc.php"))
    {
        Project->open(name, text);
        Listed l;
        l.Items = Project->completeItems(context);
        for (const TCodeItem *item : std::as_const(l.Items)) {
            l.Kinds.insert(item->Kind);
            switch (item->Kind) {
            case cikClass:
            case cikInterface:
                (item->OwnerFile ? l.ProjectClasses : l.BuiltInClasses).insert(Fqn(item));
                break;
            case cikVariable:
            case cikParam:
                l.Variables.insert(QString::fromUtf8(item->Name));
                break;
            case cikFunction:
                l.Functions.insert(item->OwnerFile ? Fqn(item) : QString::fromUtf8(item->Name));
                break;
            case cikConst:
                l.Constants.insert(item->OwnerFile ? Fqn(item) : QString::fromUtf8(item->Name));
                break;
            case cikKeyword:
                l.Keywords.insert(QString::fromUtf8(item->Name));
                break;
            case cikNamespace:
                l.Namespaces.insert(QString::fromUtf8(item->Name));
                break;
            default:
                break;
            }
        }
        return l;
    }
    static QSet<QString> builtInNames(int list)
    {
        QSet<QString> names;
        for (const TCodeItem *item : Project->manager().PhpBuiltIns()->Items(list))
            names.insert(QString::fromUtf8(item->Name));
        return names;
    }

    static std::unique_ptr<QJsonObject> Oracle;
    static std::unique_ptr<PhpProject> Project;
};

std::unique_ptr<QJsonObject> PhpContexts::Oracle;
std::unique_ptr<PhpProject> PhpContexts::Project;

// After "global", "new", "instanceof", a class header's "extends" and "implements" (and each
// comma after it) and an interface header's "extends", the list holds the names that may
// stand there: classes or interfaces as Reflection's isInterface() tells them apart, the
// project's and the interpreter's own.
TEST_F(PhpContexts, AfterEachKeywordTheListHoldsWhatPhpLetsStandThere)
{
    const QSet<QString> classes = declared("classes");
    const QSet<QString> interfaces = declared("interfaces");
    const QSet<QString> globals = Lower(oracle("globals"));
    const QSet<QString> internalClasses = Lower(oracle("internalClasses"));
    const QSet<QString> internalInterfaces = Lower(oracle("internalInterfaces"));
    ASSERT_EQ(classes.size(), 7); // five classes and two aliases
    ASSERT_EQ(interfaces.size(), 2);
    ASSERT_TRUE(internalInterfaces.contains(QStringLiteral("countable")));
    ASSERT_TRUE(internalClasses.contains(QStringLiteral("exception")));

    {
        SCOPED_TRACE("global");
        const Listed l = list("<?php\nfunction probe() {\n    global $config, |\n}");
        EXPECT_EQ(l.Kinds, QSet<int>{cikVariable});
        EXPECT_EQ(l.Variables, globals);
    }
    enum { Classes = 1, Interfaces = 2 };
    struct Row
    {
        const char *what;
        const char *text;
        int kinds;
        QSet<QString> ownClasses; // what the document itself declares there
        QSet<QString> variables;
    };
    const Row rows[] = {
        {"new", "<?php\n$local = 1;\n$made = new |", Classes, {}, {"local", "made"}},
        {"new, a name begun", "<?php\n$made = new Leg|", Classes, {}, {"made"}},
        {"extends", "<?php\nclass Probe extends |", Classes, {"probe"}, {}},
        {"implements", "<?php\nclass Probe implements |", Interfaces, {}, {}},
        {"implements, after a comma",
         "<?php\nclass Probe extends \\Shop\\Model\\Toy\n"
         "    implements \\Countable, |",
         Interfaces,
         {},
         {}},
        {"interface extends",
         "<?php\ninterface Probe extends \\Countable, |",
         Interfaces,
         {"probe"},
         {}},
        {"instanceof",
         "<?php\n$local = 1;\nif ($local instanceof |",
         Classes | Interfaces,
         {},
         {"local"}},
        {"instanceof, a name begun",
         "<?php\n$ok = $ok instanceof Cou|",
         Classes | Interfaces,
         {},
         {"ok"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const Listed l = list(row.text);
        QSet<QString> expected = row.ownClasses;
        QSet<QString> internal;
        QSet<QString> refused;
        if (row.kinds & Classes) {
            expected.unite(classes);
            internal.unite(internalClasses);
        } else {
            refused.unite(internalClasses);
        }
        if (row.kinds & Interfaces) {
            expected.unite(interfaces);
            internal.unite(internalInterfaces);
        } else {
            refused.unite(internalInterfaces);
        }
        EXPECT_EQ(l.ProjectClasses, expected) << Shown(l.ProjectClasses).toStdString();
        // The interpreter's own class-likes of the kind, none of the other (the built-in
        // definitions hold more extensions than the pinned PHP loads).
        EXPECT_TRUE(l.BuiltInClasses.contains(internal))
            << Shown(internal - l.BuiltInClasses).toStdString();
        EXPECT_FALSE(l.BuiltInClasses.intersects(refused))
            << Shown(l.BuiltInClasses & refused).toStdString();
        EXPECT_EQ(l.Variables, row.variables);
        EXPECT_TRUE(l.Functions.isEmpty() && l.Constants.isEmpty())
            << Shown(l.Functions + l.Constants).toStdString();
        if (row.kinds == Interfaces) {
            EXPECT_TRUE(l.Namespaces.isEmpty());
        } else {
            EXPECT_TRUE(l.Namespaces.contains(QStringLiteral("Shop\\Model")));
            EXPECT_EQ(l.Keywords, QSet<QString>{QStringLiteral("namespace")});
        }
    }
}

// The words of a list that PHP takes as the first word of some declaration in an interface
// body, as PHP's lint says (without its configuration: no extension changes the grammar).
QSet<QString> AcceptedInInterfaces(const QSet<QString> &words)
{
    static const char *const forms[] = {"%1 f();",
                                        "%1 X = 1;",
                                        "%1 function f();",
                                        "%1 const X = 1;",
                                        "%1 $x;",
                                        "%1 static function f();",
                                        "%1 public function f();"};
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("probe.php"));
    QSet<QString> accepted;
    for (const QString &word : words) {
        for (const char *form : forms) {
            testsupport::writeFile(file, "<?php\ninterface Probe {\n    " +
                                             QString::fromLatin1(form).arg(word).toUtf8() +
                                             "\n}\n");
            const testsupport::ProcessResult lint = testsupport::run(
                QStringLiteral("php"), {QStringLiteral("-n"), QStringLiteral("-l"), file});
            EXPECT_TRUE(lint.finished);
            if (lint.exitCode == 0) {
                accepted.insert(word);
                break;
            }
        }
    }
    return accepted;
}

// A class or interface body lists what may be declared there: the methods its ancestors and
// interfaces let it override or implement, the magic methods and the class-body keywords.
TEST_F(PhpContexts, BodiesListWhatMayBeDeclaredThere)
{
    const QJsonObject bodies = Oracle->value(QStringLiteral("bodies")).toObject();
    const QSet<QString> magic = builtInNames(cplMagicMethods);
    const QSet<QString> keywords = builtInNames(cplClassKeywords);
    ASSERT_EQ(magic.size(), 14);
    struct Row
    {
        const char *what;
        const char *text;
        QStringList ancestors;
        int context;
    };
    const Row rows[] = {
        {"class",
         "<?php\nclass Probe extends \\Shop\\Model\\Toy implements \\JsonSerializable {\n"
         "    |\n}",
         {"Shop\\Model\\Toy"},
         3},
        {"class, a name begun",
         "<?php\nclass Probe implements \\Shop\\Model\\Priced {\n    pr|\n}",
         {"Shop\\Model\\Priced"},
         3},
        {"interface",
         "<?php\ninterface Probe extends \\Shop\\Model\\Labelled {\n    |\n}",
         {"Shop\\Model\\Labelled"},
         4},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const Listed l = list(row.text);
        EXPECT_EQ(Project->declarationContext(), row.context);
        QSet<QString> expected = magic;
        for (const QString &ancestor : row.ancestors) {
            const QStringList methods = Strings(bodies.value(ancestor));
            expected.unite(QSet<QString>(methods.begin(), methods.end()));
        }
        QSet<QString> methods;
        for (const TCodeItem *item : std::as_const(l.Items)) {
            if (item->Kind == cikFunction)
                methods.insert(QString::fromUtf8(item->Name));
        }
        if (QLatin1String(row.what) == QLatin1String("class"))
            expected.insert(QStringLiteral("jsonSerialize")); // the built-in interface's
        EXPECT_EQ(methods, expected) << Shown(methods).toStdString();
        EXPECT_EQ(l.Keywords, row.context == 4 ? AcceptedInInterfaces(keywords) : keywords);
        const QSet<int> kinds = {cikFunction, cikKeyword, cikNamespace};
        EXPECT_TRUE(kinds.contains(l.Kinds));
    }
}

// Plain names: at a file's top level every file's variables, functions, constants and
// classes; inside a function its own variables only; after a namespace qualifier the names
// declared in that namespace.
TEST_F(PhpContexts, PlainNamesAreThoseTheScopeSees)
{
    const QSet<QString> superGlobals = builtInNames(cplSuperGlobals);
    {
        SCOPED_TRACE("top level");
        const Listed l = list("<?php\n$top = 1;\n|");
        EXPECT_EQ(l.Variables, Lower(oracle("globals")) + QSet<QString>{"top"} + superGlobals);
        EXPECT_TRUE(l.Functions.contains(Lower(oracle("functions"))));
        EXPECT_TRUE(l.Functions.contains(Lower(oracle("internalFunctions"))))
            << Shown(Lower(oracle("internalFunctions")) - l.Functions).toStdString();
        EXPECT_TRUE(l.Constants.contains(Lower(oracle("constants"))));
        EXPECT_TRUE(l.ProjectClasses.contains(declared("classes") + declared("interfaces")));
        EXPECT_TRUE(l.Keywords.contains(QStringLiteral("foreach")));
    }
    {
        SCOPED_TRACE("in a function");
        const Listed l =
            list("<?php\n$top = 1;\nfunction probe($arg) {\n    $inner = 1;\n    |\n}");
        EXPECT_EQ(l.Variables, QSet<QString>({"arg", "inner"}) + superGlobals);
        EXPECT_TRUE(l.Functions.contains(Lower(oracle("functions"))));
    }
    {
        SCOPED_TRACE("qualified");
        const Listed l = list("<?php\n$x = \\Shop\\Model\\|");
        QSet<QString> expected;
        for (const char *key : {"classes", "interfaces", "traits"}) {
            for (const QString &name : oracle(key)) {
                if (name.startsWith(QLatin1String("Shop\\Model\\")))
                    expected.insert(name.toLower());
            }
        }
        expected.insert(QStringLiteral("shop\\model\\cart")); // the alias
        EXPECT_EQ(l.ProjectClasses, expected);
        EXPECT_EQ(l.Functions, QSet<QString>{"shop\\model\\total"});
        EXPECT_EQ(l.Constants, QSet<QString>{"shop\\model\\currency"});
        EXPECT_TRUE(l.Variables.isEmpty());
    }
}

// A doc comment leads with its tags, a template with its tags, variables and functions.
TEST_F(PhpContexts, DocCommentsAndTemplatesLeadWithTheirOwnItems)
{
    const Listed doc =
        list("<?php\n/**\n * |\n */\nfunction probe() {}", TCodePhpItemBuilder::ctxDocComment);
    EXPECT_EQ(Project->declarationContext(), 1);
    QSet<QString> tags;
    for (const TCodeItem *item : std::as_const(doc.Items)) {
        if (item->Kind == cikPhpDocTag)
            tags.insert(QString::fromUtf8(item->Name));
    }
    EXPECT_EQ(tags, builtInNames(cplPhpDocTags));
    ASSERT_FALSE(doc.Items.isEmpty());
    EXPECT_EQ(doc.Items.first()->Kind, cikPhpDocTag);
    // Elsewhere in the comment the names it may speak of follow the tags.
    EXPECT_TRUE(doc.Functions.contains(QStringLiteral("file")));
    EXPECT_TRUE(doc.BuiltInClasses.contains(QStringLiteral("countable")));

    // After "@" only a tag may stand.
    for (const char *text : {"<?php\n/**\n * @|\n */\nfunction probe() {}",
                             "<?php\n/**\n * @fi|\n */\nfunction probe() {}",
                             "<?php\nclass C {\n    /** @|\n     */\n    function m() {}\n}"}) {
        SCOPED_TRACE(text);
        const Listed after = list(text, TCodePhpItemBuilder::ctxDocComment);
        EXPECT_EQ(after.Kinds, QSet<int>{cikPhpDocTag});
        EXPECT_EQ(qsizetype(after.Items.size()), builtInNames(cplPhpDocTags).size());
    }

    const Listed smarty = list("<?php\n|", TCodePhpItemBuilder::ctxSmarty);
    EXPECT_EQ(Project->declarationContext(), 2);
    const QSet<int> smartyKinds = {cikSmartyTag, cikSmartyVariable, cikSmartyMethod};
    EXPECT_TRUE(smarty.Kinds.contains(smartyKinds));
}

// After "::" and "->" each class's members are those the caret's code reaches, as
// Reflection says: public statics from outside ("Name::"), the class's own and its
// ancestors' shared members from inside ("self::", "parent::", "$this->"), public instance
// members of an object ("$x->"). A chain nothing resolves lists the members of every class.
TEST_F(PhpContexts, MembersAreThoseTheCodeAtTheCaretReaches)
{
    const QString book = QStringLiteral("Shop\\Model\\Book");
    const QString item = QStringLiteral("Shop\\Model\\Item");
    const QString toy = QStringLiteral("Shop\\Model\\Toy");
    struct Row
    {
        const char *what;
        QByteArray text;
        QString scope;
        QString target;
        const char *op;
        const char *file;
    };
    const Row rows[] = {
        {"outside, static", "<?php\n\\Shop\\Model\\Book::|", "", book, "::", "doc.php"},
        {"outside, object", "<?php\n$b = new \\Shop\\Model\\Book('x');\n$b->|", "", book, "->",
         "doc.php"},
        {"outside, enumeration", "<?php\n\\Shop\\Model\\Size::|", "", "Shop\\Model\\Size",
         "::", "doc.php"},
        {"self", shopWith("        self::|"), book, book, "::", "shop.php"},
        {"parent", shopWith("        parent::|"), book, item, "::", "shop.php"},
        {"ancestor by name", shopWith("        Item::|"), book, item, "::", "shop.php"},
        {"this", shopWith("        $this->|"), book, book, "->", "shop.php"},
        {"an object of a related class", shopWith("        $t = new Toy(1);\n        $t->|"), book,
         toy, "->", "shop.php"},
        {"a related class, static", shopWith("        Toy::|"), book, toy, "::", "shop.php"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const Listed l = list(row.text, 0, QLatin1String(row.file));
        QStringList offered;
        for (const TCodeItem *i : std::as_const(l.Items))
            offered << Spelled(i);
        offered.sort();
        EXPECT_EQ(offered, reach(row.scope, row.target, row.op));
    }
    // shop.php as the project has it, once no longer the open document.
    Project->open(QStringLiteral("doc.php"), "<?php\n");
    {
        QFile f(Tree + QStringLiteral("/shop.php"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        Project->add(QStringLiteral("shop.php"), f.readAll());
    }

    // Nothing tells the class: every class's public members of the kind.
    for (const char *op : {"->", "::"}) {
        SCOPED_TRACE(op);
        const QByteArray text =
            QByteArray(op) == "->" ? "<?php\n$unknown->|" : "<?php\nfunction f() { parent::| }";
        const Listed l = list(text);
        QSet<QString> offered;
        for (const TCodeItem *i : std::as_const(l.Items))
            offered.insert(Spelled(i));
        for (const QString &cls : oracle("classes")) {
            const QStringList members = reach(QString(), cls, op);
            EXPECT_TRUE(offered.contains(QSet<QString>(members.begin(), members.end())))
                << cls.toStdString();
        }
        const QString builtInMember = QByteArray(op) == "->" ? QStringLiteral("format()")
                                                             : QStringLiteral("createFromFormat()");
        EXPECT_TRUE(offered.contains(builtInMember)) << "a built-in class's member";
    }
}

// "new Name(" shows the constructor the class has or inherits, none when it has none.
TEST_F(PhpContexts, ConstructorsAreTheOnesReflectionGives)
{
    const QJsonObject constructors = Oracle->value(QStringLiteral("constructors")).toObject();
    for (const char *cls : {"Shop\\Model\\Toy", "Shop\\Model\\Book", "Legacy_Cart", "Legacy_Book",
                            "Shop\\Model\\Cart"}) {
        SCOPED_TRACE(cls);
        Project->open(QStringLiteral("doc.php"),
                      "<?php\n$x = new \\" + QByteArray(cls) + "(\n    1,\n    |");
        const QList<TCodeItem *> found = Project->hintItems();
        // PHP names an alias in lower case.
        const QJsonValue want = constructors.contains(QLatin1String(cls))
                                    ? constructors.value(QLatin1String(cls))
                                    : constructors.value(QString::fromLatin1(cls).toLower());
        ASSERT_FALSE(want.isUndefined());
        if (want.isNull()) {
            EXPECT_TRUE(found.isEmpty());
            continue;
        }
        ASSERT_EQ(found.size(), 1);
        QStringList params;
        for (const TCodeItem *p = found.first()->Function.FirstParam; p; p = p->Next)
            params << QString::fromUtf8(p->Name);
        EXPECT_EQ(params, Strings(want.toObject().value(QStringLiteral("params"))));
        const TCodePhpContainerEx *owner = OwnerClassOf(found.first());
        ASSERT_NE(owner, nullptr);
        EXPECT_EQ(Fqn(owner->OwnerItem),
                  want.toObject().value(QStringLiteral("class")).toString().toLower());
    }
}

// A class_alias() name is the class it names, in both directions (an old global name of a
// namespaced class, a namespaced name of an old class): its members, its constructor and its
// declaration.
TEST_F(PhpContexts, AliasesAreTheClassesTheyName)
{
    const QJsonObject aliases = Oracle->value(QStringLiteral("aliases")).toObject();
    const QJsonObject places = Oracle->value(QStringLiteral("places")).toObject();
    ASSERT_EQ(aliases.size(), 2);
    for (const char *alias : {"Legacy_Book", "Shop\\Model\\Cart"}) {
        SCOPED_TRACE(alias);
        const QString real = aliases.value(QString::fromLatin1(alias).toLower()).toString();
        ASSERT_FALSE(real.isEmpty());
        for (const char *op : {"::", "->"}) {
            const QByteArray text = QByteArray(op) == "::"
                                        ? "<?php\n\\" + QByteArray(alias) + "::|"
                                        : "<?php\n$x = new \\" + QByteArray(alias) + "(1);\n$x->|";
            const Listed l = list(text);
            QStringList offered;
            for (const TCodeItem *i : std::as_const(l.Items))
                offered << Spelled(i);
            offered.sort();
            EXPECT_EQ(offered, reach(QString(), QString::fromLatin1(alias).toLower(), op)) << op;
        }
        // Go to Declaration on the alias lands on the class it names.
        Project->open(QStringLiteral("doc.php"),
                      "<?php\n$x = new \\" + QByteArray(alias) + "|(1);");
        const QList<TCodeDeclaration> found = Project->declarations();
        ASSERT_EQ(found.size(), 1);
        const QJsonObject place = places.value(real).toObject();
        EXPECT_EQ(QFileInfo(found.first().FileName).fileName(),
                  place.value(QStringLiteral("file")).toString());
        EXPECT_EQ(found.first().Line + 1, place.value(QStringLiteral("line")).toInt());
    }
}

} // namespace
} // namespace phpcontexts
