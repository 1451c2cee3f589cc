#include "codeinsight/codeitem.h"
#include "phpproject.h"
#include "qtprint.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

// PHP's Reflection is the oracle: for every class, interface and enumeration of a small
// tree, completion after "Name::" and after "$x->" (an instance in scope) offers what
// Reflection lists as reachable from outside the class, and the parameters the hint shows
// have Reflection's names, defaults and optionality.

namespace {

const QString Tree = QStringLiteral(VELMORA_FIXTURES "/codeinsight/reflection");
const QString Script = QStringLiteral(VELMORA_SOURCE_DIR "/tests/codeinsight/phpreflection.php");

// An offered item as the oracle writes it: "name()", "$name" or "NAME".
QString Spelled(const TCodeItem *item)
{
    const QString name = QString::fromUtf8(item->Name);
    if (item->Kind == cikFunction)
        return name + QStringLiteral("()");
    if (item->Kind == cikVariable)
        return QLatin1Char('$') + name;
    return name;
}

// A default value as written, in the oracle's spelling.
QString NormalDefault(QString text)
{
    text = text.trimmed();
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = QLatin1Char('\'') + text.mid(1, text.size() - 2) + QLatin1Char('\'');
    QString lower = text.toLower();
    if (lower == QLatin1String("null") || lower == QLatin1String("true") ||
        lower == QLatin1String("false"))
        return lower;
    if (lower.remove(QLatin1Char(' ')) == QLatin1String("array()"))
        return QStringLiteral("[]");
    return text;
}

QStringList Sorted(QStringList list)
{
    list.sort();
    list.removeDuplicates();
    return list;
}

QStringList Strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &v : value.toArray())
        list << v.toString();
    return list;
}

// The oracle's lines against completion in project, class by class. Every difference is
// named in differences ("Class: what"); gives how many classes were compared.
struct Agreement
{
    int Classes = 0;
    int Agreeing = 0;
    QStringList Differences;
};

QString Difference(const QStringList &got, const QStringList &want)
{
    QStringList missing;
    QStringList extra;
    for (const QString &w : want) {
        if (!got.contains(w))
            missing << w;
    }
    for (const QString &g : got) {
        if (!want.contains(g))
            extra << g;
    }
    return QStringLiteral("missing [%1] extra [%2]")
        .arg(missing.join(QLatin1Char(' ')), extra.join(QLatin1Char(' ')));
}

Agreement Compare(PhpProject &project, const QByteArray &oracleOutput)
{
    Agreement result;
    for (const QByteArray &line : oracleOutput.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject oracle = QJsonDocument::fromJson(line).object();
        const QString cls = oracle.value(QStringLiteral("class")).toString();
        ++result.Classes;
        const qsizetype before = result.Differences.size();

        project.open(QStringLiteral("probe.php"), "<?php\n\\" + cls.toUtf8() + "::|");
        QStringList offered;
        for (const TCodeItem *item : project.completeItems())
            offered << Spelled(item);
        const QStringList statics = Strings(oracle.value(QStringLiteral("static")));
        if (Sorted(offered) != statics)
            result.Differences << cls + QStringLiteral(":: ") +
                                      Difference(Sorted(offered), statics);

        const QString make = oracle.value(QStringLiteral("make")).toString();
        if (!make.isEmpty()) {
            project.open(QStringLiteral("probe.php"), "<?php\n$x = " + make.toUtf8() + ";\n$x->|");
            const QList<TCodeItem *> items = project.completeItems();
            offered.clear();
            for (const TCodeItem *item : items)
                offered << Spelled(item);
            const QStringList expected = Strings(oracle.value(QStringLiteral("instance")));
            if (Sorted(offered) != expected)
                result.Differences
                    << cls + QStringLiteral("-> ") + Difference(Sorted(offered), expected);

            // The parameters the hint shows for every method offered.
            const QJsonObject params = oracle.value(QStringLiteral("params")).toObject();
            for (const TCodeItem *f : items) {
                if (f->Kind != cikFunction)
                    continue;
                const QString method = QString::fromUtf8(f->Name);
                // A method of PHP's own (inherited from a built-in class) comes from the
                // library of built-ins, which spells a parameter with its type ("Traversable
                // $iterator") and carries no default values: its names and optionality are
                // compared.
                const bool builtIn = !f->OwnerFile;
                QStringList got;
                for (const TCodeItem *p = f->Function.FirstParam; p; p = p->Next) {
                    const QString value = p->Param.Optional && !p->defaultValue().isEmpty()
                                              ? NormalDefault(QString::fromUtf8(p->defaultValue()))
                                              : QString();
                    QString name = QString::fromUtf8(p->Name);
                    if (builtIn)
                        name = name.mid(name.lastIndexOf(QLatin1Char('$')) + 1);
                    got << QStringLiteral("%1%2%3").arg(
                        name, p->Param.Optional ? QStringLiteral("?") : QString(),
                        value.isEmpty() ? QString() : QLatin1Char('=') + value);
                }
                QStringList want;
                for (const QJsonValue &v : params.value(method.toLower()).toArray()) {
                    const QJsonObject p = v.toObject();
                    const QString value =
                        builtIn ? QString() : p.value(QStringLiteral("default")).toString();
                    want << QStringLiteral("%1%2%3").arg(
                        p.value(QStringLiteral("name")).toString(),
                        p.value(QStringLiteral("optional")).toBool() ? QStringLiteral("?")
                                                                     : QString(),
                        value.isEmpty() ? QString() : QLatin1Char('=') + value);
                }
                if (got != want)
                    result.Differences << QStringLiteral("%1::%2( %3 ) want ( %4 )")
                                              .arg(cls, method, got.join(QStringLiteral(", ")),
                                                   want.join(QStringLiteral(", ")));
            }
        }
        if (result.Differences.size() == before)
            ++result.Agreeing;
    }
    return result;
}

TEST(PhpReflection, CompletionAndHintsAgreeWithReflectionClassByClass)
{
    const testsupport::ProcessResult php =
        testsupport::run(QStringLiteral("php"), {Script, Tree + QStringLiteral("/bootstrap.php"),
                                                 QStringLiteral("Zoo\\")});
    ASSERT_TRUE(php.finished && php.exitCode == 0)
        << php.out.toStdString() << php.err.toStdString();

    PhpProject project;
    for (const QString &name : QDir(Tree).entryList({QStringLiteral("*.php")})) {
        QFile f(QDir(Tree).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        project.add(name, f.readAll());
    }
    const Agreement result = Compare(project, php.out);
    EXPECT_GE(result.Classes, 7);
    EXPECT_EQ(result.Differences, QStringList());
    // The share is the figure a wider run over a real project reports too.
    std::cout << "[ oracle ] " << result.Agreeing << " of " << result.Classes
              << " classes agree whole with Reflection" << std::endl;
}

// Real libraries, loaded by PHP through their own autoloaders; every class PHP can load is
// compared. Only with VELMORA_WIDE_ORACLES (or VELMORA_LARGE_ORACLE=1) set: the trees come
// from scripts/ into build/corpus.
TEST(PhpReflection, CorpusLibrariesAgreeWithReflection)
{
    if (!qEnvironmentVariableIsSet("VELMORA_WIDE_ORACLES") &&
        qEnvironmentVariable("VELMORA_LARGE_ORACLE") != QLatin1String("1"))
        GTEST_SKIP() << "set VELMORA_WIDE_ORACLES=1 for the corpus";
    const QString root = QStringLiteral(VELMORA_SOURCE_DIR "/build/corpus/php/usr/share/php");
    // Tree under root, and the namespace its classes live in.
    const struct
    {
        const char *tree;
        const char *space;
    } libraries[] = {{"Twig", "Twig\\"}, {"Composer/Semver", "Composer\\Semver\\"}};
    QTemporaryDir scratch;
    int classes = 0;
    int agreeing = 0;
    for (const auto &library : libraries) {
        SCOPED_TRACE(library.tree);
        const QString tree = root + QLatin1Char('/') + QLatin1String(library.tree);
        ASSERT_TRUE(QFileInfo(tree + QStringLiteral("/autoload.php")).isFile()) << "no corpus";
        // Asks the autoloader for the class each file is named after; a class whose parent
        // PHP cannot find is left out.
        const QString boot = scratch.filePath(QStringLiteral("boot.php"));
        QFile b(boot);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly | QIODevice::Truncate));
        b.write(QStringLiteral(R"(<?php
$tree = %1;
$space = %2;
require $tree . '/autoload.php';
$files = new RecursiveIteratorIterator(new RecursiveDirectoryIterator($tree));
foreach ($files as $f) {
    if (substr($f, -4) !== '.php' || basename($f) === 'autoload.php')
        continue;
    $name = $space . str_replace('/', '\\', substr($f, strlen($tree) + 1, -4));
    try {
        class_exists($name) || interface_exists($name) || trait_exists($name);
    } catch (Throwable $e) {
    }
}
)")
                    .arg(QStringLiteral("'%1'").arg(tree),
                         QStringLiteral("'%1'").arg(
                             QString::fromLatin1(library.space)
                                 .replace(QLatin1String("\\"), QLatin1String("\\\\"))))
                    .toUtf8());
        b.close();
        // The pinned PHP: what else this machine has installed or enabled changes nothing.
        const testsupport::ProcessResult php =
            testsupport::run(QStringLiteral(VELMORA_SOURCE_DIR "/scripts/php-pinned"),
                             {Script, boot, QString::fromLatin1(library.space)});
        ASSERT_TRUE(php.finished && php.exitCode == 0)
            << php.out.toStdString() << php.err.toStdString();

        PhpProject project;
        QDirIterator files(tree, {QStringLiteral("*.php")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            project.add(QDir(tree).relativeFilePath(path), f.readAll());
        }
        const Agreement result = Compare(project, php.out);
        for (const QString &d : result.Differences)
            std::cout << "[ differs ] " << d.toStdString() << std::endl;
        std::cout << "[ oracle ] " << library.tree << ": " << result.Agreeing << " of "
                  << result.Classes << " classes agree whole" << std::endl;
        classes += result.Classes;
        agreeing += result.Agreeing;
    }
    std::cout << "[ oracle ] corpus: " << agreeing << " of " << classes
              << " classes agree whole with Reflection" << std::endl;
    EXPECT_GT(classes, 150);
    // At least 99% agree whole; every difference is listed above.
    EXPECT_GE(agreeing * 100, classes * 99);
}

} // namespace
