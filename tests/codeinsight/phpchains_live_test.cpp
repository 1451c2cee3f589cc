#include "codeinsight/codeitem.h"
#include "phpproject.h"
#include "qtprint.h"
#include "testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

// Completion after a chain offers the members of the class the chain's value has when PHP
// runs it: each chain is evaluated inside the fixture's method by PHP itself, and the
// methods and properties it reports for get_class() of the value, seen from outside, are
// what completion must offer there.

namespace {

const QString Fixture = QStringLiteral(VELMORA_FIXTURES "/codeinsight/chains.php");

const char *const RunScript = R"(
require $argv[1];
$v = (new Shop\Cart)->run(new Shop\Model\Product('a'), new Shop\Model\Tag,
                          new Shop\Model\Tag, $argv[2]);
$methods = get_class_methods($v);
sort($methods);
$props = array_keys(get_object_vars($v));
sort($props);
echo get_class($v), "\n", implode(' ', $methods), "\n", implode(' ', $props), "\n";
)";

TEST(PhpChains, MembersAfterEachChainAreThoseOfTheClassPhpGivesIt)
{
    QFile f(Fixture);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    const qsizetype caret = text.indexOf("        // caret");
    ASSERT_GT(caret, 0);
    PhpProject project;

    const char *const chains[] = {
        "$p",                                    // parameter type, through an import
        "$p->price()",                           // declared return type
        "$p->price",                             // nullable property type
        "$p->price()->add(1)",                   // "static" return type
        "$p->tag()",                             // @return
        "$p->tag",                               // @var
        "$p->tag()->owner()->price()",           // a longer chain
        "$l",                                    // nullable parameter of an aliased class
        "$extra",                                // @param
        "$q",                                    // assigned from a chain
        "$r",                                    // assigned from a chain on an assigned one
        "$t",                                    // assigned from a chain on a property
        "$this->first",                          // private property, typed
        "$this->first->me()->tag()",             // "static" then @return
        "Product::make()",                       // "self" return type
        "Product::make()->price()->add(2)",      // static call at the start
        "\\Shop\\Model\\Product::make()->tag()", // fully qualified
        "cheapest()",                            // namespaced function, relative return type
        "(new Product('x'))->tag()",             // a new object
        "$s",                                    // an enumeration case
        "Status::Open",                          // a case of an imported enumeration
    };
    for (const char *chain : chains) {
        SCOPED_TRACE(chain);
        const testsupport::ProcessResult php = testsupport::run(
            QStringLiteral("php"), {QStringLiteral("-r"), QString::fromLatin1(RunScript),
                                    QStringLiteral("--"), Fixture, QString::fromLatin1(chain)});
        ASSERT_TRUE(php.finished && php.exitCode == 0)
            << php.out.toStdString() << php.err.toStdString();
        const QList<QByteArray> answer = php.out.split('\n');
        ASSERT_GE(answer.size(), 3);
        const QStringList methods = QString::fromUtf8(answer[1]).split(' ', Qt::SkipEmptyParts);
        const QStringList properties = QString::fromUtf8(answer[2]).split(' ', Qt::SkipEmptyParts);

        QByteArray doc = text;
        doc.insert(caret + 8, QByteArray(chain) + "->|");
        project.open(QStringLiteral("chains.php"), doc);
        QStringList offeredMethods;
        QStringList offeredProperties;
        for (const TCodeItem *item : project.completeItems()) {
            if (item->Kind == cikFunction)
                offeredMethods << QString::fromUtf8(item->Name);
            else if (item->Kind == cikVariable)
                offeredProperties << QString::fromUtf8(item->Name);
        }
        offeredMethods.sort();
        offeredProperties.sort();
        EXPECT_EQ(offeredMethods, methods) << "class " << answer[0].toStdString();
        EXPECT_EQ(offeredProperties, properties) << "class " << answer[0].toStdString();
    }
}

} // namespace
