#include "codeinsight/codeitem.h"
#include "phpchaincases.h"
#include "phpproject.h"
#include "qtprint.h"
#include "testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

// Completion after a chain offers the members of the class the chain's value has when PHP
// runs it: each chain is evaluated inside the fixture's method by PHP itself, and the
// methods and properties it reports for get_class() of the value, seen from outside, are
// what completion must offer there. The real window runs the same table in
// completion_gui_test.

namespace {

TEST(PhpChains, MembersAfterEachChainAreThoseOfTheClassPhpGivesIt)
{
    QFile f(phpchains::Fixture);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    const qsizetype caret = text.indexOf("        // caret");
    ASSERT_GT(caret, 0);
    PhpProject project;

    for (const char *chain : phpchains::Chains) {
        SCOPED_TRACE(chain);
        const phpchains::Answer php = phpchains::AskPhp(chain);
        ASSERT_TRUE(php.Error.isEmpty()) << php.Error.toStdString();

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
        EXPECT_EQ(offeredMethods, php.Methods) << "class " << php.Class.toStdString();
        EXPECT_EQ(offeredProperties, php.Properties) << "class " << php.Class.toStdString();
    }
}

} // namespace
