#include "codeinsight/codeinsightphp.h"

#include <QByteArrayList>
#include <QStringList>

#include <gtest/gtest.h>

// The token scan that tells what stands before the caret: the chain of names with what
// followed each (0 "->", 1 "::", 2 "(", 3 "["), the argument index of the call around
// the caret (asked for with pop, as the parameter hint does) and the flags.

namespace {

struct Scope
{
    QString Chain;
    int Flags = 0;
    int ParamIndex = 0;
    int Access = 0;
};

// text holds "<?php" and the caret as "|".
Scope ScopeOf(const QByteArray &text, bool pop = false)
{
    const qsizetype caret = text.indexOf('|');
    QByteArray plain = text;
    plain.remove(caret, 1);
    const QByteArray head = text.left(caret);
    const int y = int(head.count('\n')) + 1;
    const int x = int(head.size() - (head.lastIndexOf('\n') + 1)) + 1;
    const TCodeCompletionChainRef chain = TCodeInsightPhp::BuildScope(plain.split('\n'), x, y, pop);
    Scope scope;
    QStringList names;
    for (int i = 0; i < chain->Count(); ++i) {
        QString name =
            QStringLiteral("%1:%2").arg(QString::fromUtf8(chain->Name(i))).arg(chain->Kind(i));
        if (chain->Element(i).Made)
            name += QStringLiteral(" new");
        if (chain->Element(i).MoreIndexes)
            name += QStringLiteral(" +%1").arg(chain->Element(i).MoreIndexes);
        names << name;
    }
    scope.Chain = names.join(QStringLiteral(", "));
    scope.Flags = chain->Flags();
    scope.ParamIndex = chain->ParamIndex();
    scope.Access = chain->Access;
    return scope;
}

TEST(PhpScope, ChainsBeforeTheCaret)
{
    const struct
    {
        const char *text;
        bool pop;
        const char *chain;
        int flags;
        int paramIndex;
    } cases[] = {
        {"$this->na|", false, "$this:0", 0, 0},
        {"parent::|", false, "parent:1", 0, 0},
        {"$this->getItem()->pr|", false, "$this:0, getItem:2", 0, 0},
        {"$rows[0]->|", false, "$rows:3", 0, 0},
        {"$x = new Fo|", false, "", ccfNew, 0},
        {"strlen($a, |", true, "strlen:2", 0, 1},
        {"$a + $b|", false, "", 0, 0},
        // The comma of an inner call counts there; arrays and blocks count none.
        {"foo(bar(1, 2), |", true, "foo:2", 0, 1},
        {"foo([1, 2], |", true, "foo:2", 0, 1},
        {"foo(function () { a(1, 2); }, |", true, "foo:2", 0, 1},
        {"function fo|", false, "", ccfFunction, 0},
        // Chains that span lines, with comments between the links.
        {"$a->b()\n  ->c()\n  ->|", false, "$a:0, b:2, c:2", 0, 0},
        {"$a->b() // why\n  /* more */ ->c|", false, "$a:0, b:2", 0, 0},
        {"Foo::create()->|", false, "Foo:1, create:2", 0, 0},
        {"\\App\\Models\\User::find(1)->|", false, "\\App\\Models\\User:1, find:2", 0, 0},
        {"(new Foo)->|", false, "Foo:0 new", 0, 0},
        {"(new Foo(1, 2))->bar()->|", false, "Foo:2 new, bar:2", 0, 0},
        {"(new Shelf($p))[0]->|", false, "Shelf:2 new +1", 0, 0},
        {"$x['a'][1]->y?->|", false, "$x:3 +1, y:0", 0, 0},
        {"f()[0]->|", false, "f:2 +1", 0, 0},
        {"Foo::$inst->|", false, "Foo:1, $inst:0", 0, 0},
        // The argument of a call holds its own chain.
        {"foo($a->b()->|", false, "$a:0, b:2", 0, 0},
        {"foo($a)->|", false, "foo:2", 0, 0},
        // What is no chain.
        {"'text'->|", false, "", 0, 0},
        {"$a->b; $c|", false, "", 0, 0},
        {"$a->b()\n;\n->|", false, "", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const Scope scope = ScopeOf(QByteArray("<?php\n") + c.text, c.pop);
        EXPECT_EQ(scope.Chain.toStdString(), c.chain);
        EXPECT_EQ(scope.Flags, c.flags);
        if (c.pop) {
            EXPECT_EQ(scope.ParamIndex, c.paramIndex);
        }
    }
}

TEST(PhpScope, AChainStartsWithinTheFortyLinesAboveTheCaret)
{
    QByteArray text = "<?php\n$first\n";
    for (int i = 0; i < 40; ++i)
        text += "  ->link" + QByteArray::number(i) + "()\n";
    text += "  ->|";
    const Scope scope = ScopeOf(text);
    // The caret is on line 43: line 3 ("->link0()") is the first one read.
    EXPECT_TRUE(scope.Chain.startsWith(QStringLiteral("link0:2, link1:2")))
        << scope.Chain.toStdString();
    EXPECT_TRUE(scope.Chain.endsWith(QStringLiteral("link39:2")));
    EXPECT_EQ(scope.Access, 1);
    // Lines of markup before the code, and a "::" access at the end.
    EXPECT_EQ(ScopeOf("<p>a</p>\n<?php Foo::|").Chain.toStdString(), "Foo:1");
    EXPECT_EQ(ScopeOf("<p>a</p>\n<?php Foo::|").Access, 2);
}

} // namespace
