#pragma once

#include "testsupport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Chains written in the method of the fixture "codeinsight/chains.php" where its
// "// caret" line stands, and what PHP itself says of each chain's value there.
namespace phpchains {

inline const QString Fixture = QStringLiteral(VELMORA_FIXTURES "/codeinsight/chains.php");

// Each chain is evaluated inside the fixture's method, with its parameters and locals.
inline const char *const Chains[] = {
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
    "(new Product)",                         // a new object without arguments
    "$s",                                    // an enumeration case
    "Status::Open",                          // a case of an imported enumeration
    // Chains over several lines.
    "$p\n            ->price()\n            ->add(1)", "Product::make()\n            ->tag()",
    "$this->first\n            // a comment between the links\n            ->tag()\n"
    "            ->owner()",
    // Indexes.
    "$items[0]",          // @var Product[] on a local
    "$items[0]->tag()",   // a call after an index
    "$p->tags[0]",        // @var Tag[] on a property
    "$p->tags()[0]",      // @return list<Tag>
    "$byName['a']",       // @var array<string,Label>, through an alias
    "$shelf[0]",          // ArrayAccess: what offsetGet() returns
    "(new Shelf($p))[0]", // an index on a new object
    "$first",             // assigned from an index
    "$cheap",             // assigned from a function's value
    "$each",              // an element of a list read by foreach
    "$label",             // a value of foreach with its key, by reference
};

// The class PHP gives a chain's value, and the methods and properties that value offers
// from outside the class, each list sorted.
struct Answer
{
    QString Class;
    QStringList Methods;
    QStringList Properties;
    QString Error;
};

inline Answer AskPhp(const QByteArray &chain)
{
    static const char *const script = R"(
require $argv[1];
$v = (new Shop\Cart)->run(new Shop\Model\Product('a'), new Shop\Model\Tag,
                          new Shop\Model\Tag, $argv[2]);
$methods = get_class_methods($v);
sort($methods);
$props = array_keys(get_object_vars($v));
sort($props);
echo get_class($v), "\n", implode(' ', $methods), "\n", implode(' ', $props), "\n";
)";
    Answer answer;
    const testsupport::ProcessResult php = testsupport::run(
        QStringLiteral("php"), {QStringLiteral("-r"), QString::fromLatin1(script),
                                QStringLiteral("--"), Fixture, QString::fromUtf8(chain)});
    if (!php.finished || php.exitCode != 0) {
        answer.Error = QString::fromUtf8(php.out + php.err);
        return answer;
    }
    const QList<QByteArray> lines = php.out.split('\n');
    if (lines.size() < 3) {
        answer.Error = QString::fromUtf8(php.out);
        return answer;
    }
    answer.Class = QString::fromUtf8(lines[0]);
    answer.Methods = QString::fromUtf8(lines[1]).split(' ', Qt::SkipEmptyParts);
    answer.Properties = QString::fromUtf8(lines[2]).split(' ', Qt::SkipEmptyParts);
    return answer;
}

} // namespace phpchains
