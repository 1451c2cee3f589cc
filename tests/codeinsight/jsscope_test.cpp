#include "codeinsight/codeitem.h"
#include "codeinsight/codejsbuiltincontainer.h"
#include "codeinsight/codemanager.h"
#include "phpproject.h"
#include "qtprint.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

// The value a script chain starts with, against node: for each text the list after its last
// "." holds exactly the members of the class whose instance node says the value is
// (constructor.name): literals, "new", and names the script assigned earlier.

namespace jsscope {
namespace {

// The members of a built-in class and its ancestors, by name.
QSet<QString> ClassMembers(TCodeJsBuiltInContainer *builtIns, const QByteArray &name)
{
    QSet<QString> names;
    QByteArray next = name;
    for (int depth = 0; depth < 16 && !next.isEmpty(); ++depth) {
        int index = 0;
        TCodeItemSortedList *classes = builtIns->GetList(cjlClasses);
        if (!classes || !classes->Find(next, index))
            break;
        const TCodeItem *cls = classes->GetItem(index);
        for (int list : {int(cjlVariables), int(cjlFunctions), int(cjlConstants)}) {
            for (const TCodeItem *m : cls->Class.Members->Items(list))
                names.insert(QString::fromUtf8(m->Name));
        }
        next = static_cast<const TCodeJsClassContainer *>(cls->Class.Members)->Extends;
    }
    return names;
}

struct Row
{
    const char *setup; // script before the line of the chain
    const char *value; // what stands before the last "."
    const char *tail;  // the name being typed after it
};

const Row Rows[] = {
    {"", "'abc'", ""},
    {"", "\"x\" + 'y'", "len"},
    {"", "[1, 2]", "jo"},
    {"", "/a+/g", ""},
    {"", "1.5", "toF"},
    {"", "new Date()", "get"},
    {"", "new Error('x')", ""},
    {"var d = new Date();", "d", ""},
    {"var s = 'x';", "s", "sub"},
    {"var a = [1];", "a", ""},
    {"var r = /a/;", "r", ""},
    {"var n = 5;", "n", ""},
    {"var d = new Date();\nd = 'later';", "d", ""},
    {"", "(5)", ""},
    {"", "(1.5)", "toF"},
    {"", "('s')", ""},
    {"", "(/x/)", ""},
    {"", "(new Date())", ""},
    {"", "([1, 2])", ""},
};

// For each row, what node says of its value: one line per row, from a script given the
// values' texts.
QList<QByteArray> AskNode(const char *script)
{
    QJsonArray cases;
    for (const Row &row : Rows)
        cases.append(
            QStringLiteral("%1\n(%2)").arg(QLatin1String(row.setup), QLatin1String(row.value)));
    const testsupport::ProcessResult node = testsupport::run(
        QStringLiteral("node"),
        {QStringLiteral("-e"),
         QStringLiteral("for (const c of JSON.parse(process.argv[1])) { const v = (0, eval)(c); "
                        "console.log(%1); }")
             .arg(QLatin1String(script)),
         QString::fromUtf8(QJsonDocument(cases).toJson(QJsonDocument::Compact))});
    EXPECT_TRUE(node.finished && node.exitCode == 0) << node.err.toStdString();
    return node.out.trimmed().split('\n');
}

// What the list offers after the row's value and a ".".
QSet<QString> Offered(PhpProject &project, const Row &row)
{
    project.open(QStringLiteral("page.html"), "<p>\n<script>\n" + QByteArray(row.setup) + "\n" +
                                                  row.value + "." + row.tail + "|");
    QSet<QString> offered;
    for (const TCodeItem *item : project.completeScriptItems())
        offered.insert(QString::fromUtf8(item->Name));
    return offered;
}

TEST(JsScope, ChainsStartWithTheValueNodeGives)
{
    const auto &rows = Rows;
    // What node says each value is.
    const QList<QByteArray> types = AskNode("v.constructor.name");
    ASSERT_EQ(types.size(), qsizetype(std::size(rows)));

    PhpProject project;
    TCodeJsBuiltInContainer *builtIns = project.manager().JsBuiltIns();
    ASSERT_NE(builtIns, nullptr);
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row &row = rows[i];
        SCOPED_TRACE(row.value);
        const QByteArray type = types.at(qsizetype(i)).trimmed();
        const QSet<QString> expected = ClassMembers(builtIns, type);
        ASSERT_FALSE(expected.isEmpty()) << type.toStdString();
        EXPECT_EQ(Offered(project, row), expected) << type.toStdString();
    }
}

// Every member node reports for a value (the names of its prototype chain) is offered after
// it: the ones the engine keeps from older editions (Date's getYear) and those every object
// inherits (toString), whatever the value is written as.
TEST(JsScope, ValuesOfferEveryMemberNodeReports)
{
    const QList<QByteArray> members =
        AskNode("JSON.stringify((() => { const n = []; "
                "for (let p = Object.getPrototypeOf(v); p; p = Object.getPrototypeOf(p)) "
                "n.push(...Object.getOwnPropertyNames(p)); return n; })())");
    ASSERT_EQ(members.size(), qsizetype(std::size(Rows)));
    PhpProject project;
    for (size_t i = 0; i < std::size(Rows); ++i) {
        const Row &row = Rows[i];
        SCOPED_TRACE(row.value);
        QSet<QString> expected;
        for (const QJsonValue &name : QJsonDocument::fromJson(members.at(qsizetype(i))).array())
            expected.insert(name.toString());
        ASSERT_TRUE(expected.contains(QStringLiteral("toString")));
        // The whole list, before the name typed filters it.
        const QSet<QString> offered = Offered(project, row);
        QStringList missing = (expected - offered).values();
        missing.sort();
        EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
    }
}

} // namespace
} // namespace jsscope
