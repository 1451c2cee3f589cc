/*
 * Runs the php command on a fixture script and compares its Reflection answer with the items the
 * completion builder collects for "$this->" in the same text. The code manager gets the fixture's
 * lines through its editor callback and has to finish with the file before the builder is asked.
 * Each class is then found by a caret marker in the fixture, so class names and markers must
 * agree.
 */
#include "codeinsight/codeinsightphp.h"
#include "codeinsight/codeitem.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/codephpitembuilder.h"
#include "qtprint.h"
#include "testsupport.h"

#include <QFile>

#include <gtest/gtest.h>

// The members "$this->" offers inside each class of a hierarchy, against what PHP's own
// Reflection says that class may reach: its own members of any visibility and the public
// and protected ones of its ancestors, never an ancestor's private one.

namespace {

const QString Fixture = QStringLiteral(VELMORA_FIXTURES "/codeinsight/visibility.php");

// Methods, then instance properties, each sorted, that PHP lets the class reach.
const char *const ReflectScript = R"(
require $argv[1];
$c = new ReflectionClass($argv[2]);
$names = [];
foreach ($c->getMethods() as $m)
    if ($m->getDeclaringClass()->getName() === $c->getName() || !$m->isPrivate())
        $names[] = $m->getName();
sort($names);
$props = [];
foreach ($c->getProperties() as $p)
    if (!$p->isStatic() && ($p->getDeclaringClass()->getName() === $c->getName() || !$p->isPrivate()))
        $props[] = $p->getName();
sort($props);
echo implode(' ', $names), "\n", implode(' ', $props), "\n";
)";

TEST(PhpVisibility, ThisOffersWhatReflectionLetsEachClassReach)
{
    QFile f(Fixture);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArrayList lines = f.readAll().split('\n');
    TCodeManager manager(QStringLiteral(VELMORA_SOURCE_DIR "/data"));
    manager.OnGetEditorLines = [&](TCodeManager::TEditor, QByteArrayList &out) {
        out = lines;
        return true;
    };
    // An arbitrary non-null token: the callback ignores which editor is asked about and hands out
    // the fixture's lines.
    const auto *editor = reinterpret_cast<TCodeManager::TEditor>(quintptr(0x1000));
    manager.AddFile(Fixture);
    manager.AttachEditor(Fixture, editor);
    manager.SetActiveEditor(editor);
    ASSERT_TRUE(manager.WaitForCurrentFile(20000));

    for (const char *cls : {"GrandBase", "Base", "Child"}) {
        SCOPED_TRACE(cls);
        // The "--" ends php's own options, so the path and the class name reach the script as
        // $argv[1] and $argv[2].
        const testsupport::ProcessResult php = testsupport::run(
            QStringLiteral("php"), {QStringLiteral("-r"), QString::fromLatin1(ReflectScript),
                                    QStringLiteral("--"), Fixture, QString::fromLatin1(cls)});
        ASSERT_TRUE(php.finished && php.exitCode == 0) << php.err.toStdString();
        const QList<QByteArray> answer = php.out.split('\n');
        ASSERT_GE(answer.size(), 2);
        // A class without names prints an empty line, which would otherwise split into one empty
        // name.
        const QStringList expectedMethods =
            QString::fromUtf8(answer[0]).split(' ', Qt::SkipEmptyParts);
        const QStringList expectedProperties =
            QString::fromUtf8(answer[1]).split(' ', Qt::SkipEmptyParts);

        // The marker must be the whole line, indentation included; a miss gives -1, which becomes
        // 0 and fails the assertion.
        const int line = int(lines.indexOf("        // caret: " + QByteArray(cls))) + 1;
        ASSERT_GT(line, 0);
        TCodeInsightPhp provider;
        TCodePhpItemBuilder(manager, provider).Fill(QStringLiteral("        $this->"), 9, line);
        QStringList methods, properties;
        for (const TCodeItem *item : std::as_const(provider.AllItems)) {
            if (item->Kind == cikFunction)
                methods << QString::fromUtf8(item->Name);
            else if (item->Kind == cikVariable)
                properties << QString::fromUtf8(item->Name);
        }
        // PHP's sort() puts uppercase before lowercase, so both method lists are brought into one
        // case-insensitive order before they are compared.
        methods.sort(Qt::CaseInsensitive);
        properties.sort();
        QStringList reflected = expectedMethods;
        reflected.sort(Qt::CaseInsensitive);
        EXPECT_EQ(methods, reflected);
        EXPECT_EQ(properties, expectedProperties);
        manager.ReleaseHeldFiles();
    }
}

} // namespace
