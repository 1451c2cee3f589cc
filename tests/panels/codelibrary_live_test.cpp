// The shipped libraries against their sources on this machine: every internal function
// that PHP lists, under the extension that defines it; and the generators that read
// PHP's reflection and the web data write the files that are committed.
#include "panels/codelibrary.h"

#include "testsupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Extension name -> its functions, as PHP's reflection lists them.
QMap<QString, QSet<QString>> codeLibPhpFunctions()
{
    const char *script =
        "$r = [];"
        "foreach (get_loaded_extensions() as $e) { $r[$e] = get_extension_funcs($e) ?: []; }"
        "$r[' internal'] = get_defined_functions()['internal'];"
        "echo json_encode($r);";
    const testsupport::ProcessResult p = testsupport::run(
        QStringLiteral("php"), {QStringLiteral("-d"), QStringLiteral("xdebug.mode=off"),
                                QStringLiteral("-r"), QString::fromLatin1(script)});
    EXPECT_TRUE(p.finished && p.exitCode == 0) << p.err.constData();
    QMap<QString, QSet<QString>> result;
    const QJsonObject object = QJsonDocument::fromJson(p.out).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        for (const QJsonValue &f : it.value().toArray())
            result[it.key()].insert(f.toString());
    return result;
}
} // namespace

TEST(CodeLibPhpLive, HoldsEveryFunctionOfEveryLoadedExtension)
{
    TCodeLibrary library;
    const QString folder = QStringLiteral(VELMORA_SOURCE_DIR "/data/Libraries");
    ASSERT_EQ(library.Load(folder, TCodeLibrary::Php), TCodeLibrary::LoadResult::Loaded);
    // Extension categories at level 1, functions at level 2.
    QMap<QString, QSet<QString>> shipped;
    QSet<QString> all;
    for (const TVirtualTreeNode &top : library.Nodes())
        for (const TVirtualTreeNode &extension : top.Children)
            for (const TVirtualTreeNode &function : extension.Children) {
                EXPECT_TRUE(function.Children.isEmpty()) << function.Value.toStdString();
                shipped[extension.Value].insert(function.Value);
                all.insert(function.Value);
            }

    const QMap<QString, QSet<QString>> php = codeLibPhpFunctions();
    ASSERT_GT(php.value(QStringLiteral("standard")).size(), 400);
    ASSERT_GT(php.value(QStringLiteral(" internal")).size(), 1000);
    for (auto it = php.begin(); it != php.end(); ++it) {
        if (it.key() == QLatin1String(" internal")) {
            const QSet<QString> missing = it.value() - all;
            EXPECT_TRUE(missing.isEmpty())
                << "not in the library: " << QStringList(missing.values()).join(' ').toStdString();
            continue;
        }
        const QSet<QString> missing = it.value() - shipped.value(it.key());
        EXPECT_TRUE(missing.isEmpty()) << it.key().toStdString() << " lacks "
                                       << QStringList(missing.values()).join(' ').toStdString();
    }
}

TEST(CodeLibPhpLive, TheGeneratorsWriteTheCommittedFiles)
{
    QTemporaryDir out;
    const QString root = QStringLiteral(VELMORA_SOURCE_DIR);
    const QString scripts = root + QStringLiteral("/scripts/gen-libraries/");
    struct Step
    {
        QString program;
        QStringList arguments;
    };
    const Step steps[] = {
        {QStringLiteral("php"),
         {QStringLiteral("-d"), QStringLiteral("xdebug.mode=off"),
          scripts + QStringLiteral("php-libraries.php"), out.path()}},
        {QStringLiteral("python3"),
         {scripts + QStringLiteral("web-libraries.py"), out.path(),
          root + QStringLiteral("/build/npm")}},
    };
    for (const Step &step : steps) {
        const testsupport::ProcessResult p = testsupport::run(step.program, step.arguments);
        ASSERT_TRUE(p.finished && p.exitCode == 0) << p.err.constData();
    }
    const QStringList written = QDir(out.path()).entryList(QDir::Files);
    EXPECT_EQ(written.size(), 6);
    for (const QString &name : written)
        EXPECT_EQ(testsupport::readFile(out.filePath(name)),
                  testsupport::readFile(root + QStringLiteral("/data/Libraries/") + name))
            << name.toStdString() << " differs: run scripts/gen-libraries/gen-libraries";
}
