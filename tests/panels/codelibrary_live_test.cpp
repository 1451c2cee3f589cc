// The shipped libraries against their sources on this machine: every internal function
// that PHP lists, under the extension that defines it; and the generators that read
// PHP's reflection and the web data write the files that are committed. PHP runs with the
// pinned extensions this machine has (scripts/php-pinned) and the comparisons go over the
// extensions both sides know, so what else is installed or enabled changes nothing.
#include "panels/codelibrary.h"

#include "testsupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
const QString PhpPinned = QStringLiteral(VELMORA_SOURCE_DIR "/scripts/php-pinned");

// Extension name -> its functions, as PHP's reflection lists them.
QMap<QString, QSet<QString>> codeLibPhpFunctions()
{
    const char *script =
        "$r = [];"
        "foreach (get_loaded_extensions() as $e) { $r[$e] = get_extension_funcs($e) ?: []; }"
        "$r[' internal'] = get_defined_functions()['internal'];"
        "echo json_encode($r);";
    const testsupport::ProcessResult p =
        testsupport::run(PhpPinned, {QStringLiteral("-r"), QString::fromLatin1(script)});
    EXPECT_TRUE(p.finished && p.exitCode == 0) << p.err.constData();
    QMap<QString, QSet<QString>> result;
    const QJsonObject object = QJsonDocument::fromJson(p.out).object();
    for (auto it = object.begin(); it != object.end(); ++it)
        for (const QJsonValue &f : it.value().toArray())
            result[it.key()].insert(f.toString());
    return result;
}

// The extension groups of a written PHP library: name -> the group's text, and the
// text around them under "".
QMap<QString, QByteArray> phpLibraryGroups(const QByteArray &xml)
{
    QMap<QString, QByteArray> groups;
    static const QRegularExpression group(
        QStringLiteral("\n  <group value=\"([^\"]*)\"[^\n]*\n(?:   [^\n]*\n)*  </group>"));
    const QString text = QString::fromUtf8(xml);
    QString rest = text;
    for (const QRegularExpressionMatch &m : group.globalMatch(text)) {
        groups.insert(m.captured(1), m.captured(0).toUtf8());
        rest.replace(m.captured(0), QString());
    }
    groups.insert(QString(), rest.toUtf8());
    return groups;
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
    // A PHP developer's common extensions are there whatever this machine has.
    for (const char *name : {"mbstring", "intl", "curl", "gd", "mysqli", "zip",
                             "bcmath", "dom", "xdebug"})
        EXPECT_TRUE(shipped.contains(QLatin1String(name))) << name;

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
        {PhpPinned, {scripts + QStringLiteral("php-libraries.php"), out.path()}},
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
    const QString hint = QStringLiteral(" differs: run scripts/gen-libraries/gen-libraries");
    for (const QString &name : written) {
        const QByteArray made = testsupport::readFile(out.filePath(name));
        const QByteArray committed =
            testsupport::readFile(root + QStringLiteral("/data/Libraries/") + name);
        if (name != QLatin1String("codelib_php.xml")) {
            EXPECT_EQ(made, committed) << (name + hint).toStdString();
            continue;
        }
        // This machine may lack some of the extensions the library was made with: the
        // groups it writes must be the committed ones, and nothing else may differ.
        const QMap<QString, QByteArray> ours = phpLibraryGroups(made);
        const QMap<QString, QByteArray> theirs = phpLibraryGroups(committed);
        ASSERT_GT(ours.size(), 20);
        for (auto it = ours.begin(); it != ours.end(); ++it)
            EXPECT_EQ(it.value(), theirs.value(it.key()))
                << (name + QStringLiteral(", group \"") + it.key() + QStringLiteral("\"") + hint)
                       .toStdString();
    }
}
