#include "codeinsight/codeitem.h"
#include "phpproject.h"
#include "qtprint.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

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

    int classes = 0;
    int agreeing = 0;
    for (const QByteArray &line : php.out.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject oracle = QJsonDocument::fromJson(line).object();
        const QString cls = oracle.value(QStringLiteral("class")).toString();
        SCOPED_TRACE(cls.toStdString());
        ++classes;
        bool agrees = true;

        project.open(QStringLiteral("probe.php"), "<?php\n\\" + cls.toUtf8() + "::|");
        QStringList offered;
        for (const TCodeItem *item : project.completeItems())
            offered << Spelled(item);
        EXPECT_EQ(Sorted(offered), Strings(oracle.value(QStringLiteral("static"))))
            << "after " << cls.toStdString() << "::";
        agrees = agrees && Sorted(offered) == Strings(oracle.value(QStringLiteral("static")));

        const QString make = oracle.value(QStringLiteral("make")).toString();
        if (!make.isEmpty()) {
            project.open(QStringLiteral("probe.php"), "<?php\n$x = " + make.toUtf8() + ";\n$x->|");
            const QList<TCodeItem *> items = project.completeItems();
            offered.clear();
            for (const TCodeItem *item : items)
                offered << Spelled(item);
            const QStringList expected = Strings(oracle.value(QStringLiteral("instance")));
            EXPECT_EQ(Sorted(offered), expected) << "after $x = " << make.toStdString() << "; $x->";
            agrees = agrees && Sorted(offered) == expected;

            // The parameters the hint shows for every method offered.
            const QJsonObject params = oracle.value(QStringLiteral("params")).toObject();
            for (const TCodeItem *f : items) {
                if (f->Kind != cikFunction)
                    continue;
                const QString method = QString::fromUtf8(f->Name);
                QStringList got;
                for (const TCodeItem *p = f->Function.FirstParam; p; p = p->Next) {
                    const QString value = p->Param.Optional && !p->defaultValue().isEmpty()
                                              ? NormalDefault(QString::fromUtf8(p->defaultValue()))
                                              : QString();
                    got << QStringLiteral("%1%2%3").arg(
                        QString::fromUtf8(p->Name),
                        p->Param.Optional ? QStringLiteral("?") : QString(),
                        value.isEmpty() ? QString() : QLatin1Char('=') + value);
                }
                QStringList want;
                for (const QJsonValue &v : params.value(method.toLower()).toArray()) {
                    const QJsonObject p = v.toObject();
                    const QString value = p.value(QStringLiteral("default")).toString();
                    want << QStringLiteral("%1%2%3").arg(
                        p.value(QStringLiteral("name")).toString(),
                        p.value(QStringLiteral("optional")).toBool() ? QStringLiteral("?")
                                                                     : QString(),
                        value.isEmpty() ? QString() : QLatin1Char('=') + value);
                }
                EXPECT_EQ(got, want) << "parameters of " << method.toStdString();
                agrees = agrees && got == want;
            }
        }
        if (agrees)
            ++agreeing;
    }
    EXPECT_GE(classes, 7);
    // The share is the figure a wider run over a real project reports too.
    std::cout << "[ oracle ] " << agreeing << " of " << classes
              << " classes agree whole with Reflection" << std::endl;
}

} // namespace
