// The debugger's value trees built from engine answers: deep nesting ends in a "…"
// row instead of a frozen window or an overflowed stack, and wide answers keep
// every member in order.

#include "debugger/dbgppacketreader.h"
#include "debugger/ui/xdebugpropertytree.h"
#include "debugger/xmlxdebugcontextget.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QByteArray contextAnswer(const QByteArray &properties)
{
    return "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
           "<response xmlns=\"urn:debugger_protocol_v1\" command=\"context_get\" "
           "transaction_id=\"3\" context=\"0\">" +
           properties + "</response>";
}

// Rows of the tree below row, depth first, with their depth.
int deepestBelow(const QTreeWidgetItem *row, QString *lastText)
{
    int depth = 0;
    for (const QTreeWidgetItem *at = row; at->childCount() > 0; at = at->child(0)) {
        ++depth;
        *lastText = at->child(0)->text(0);
    }
    return depth;
}

TEST(PropertyTree, DeepNestingEndsInAnEllipsisRow)
{
    QByteArray nested;
    const int levels = 20000;
    for (int i = 0; i < levels; ++i)
        nested += "<property name=\"n" + QByteArray::number(i) +
                  "\" type=\"array\" children=\"1\" numchildren=\"1\">";
    for (int i = 0; i < levels; ++i)
        nested += "</property>";
    const TXMLResponseContextType context =
        GetXdebugContext(TDbgpPacketReader::ParsePacket(contextAnswer(nested)));
    QTreeWidget *tree = NewPropertyTree(nullptr, 200);
    ASSERT_EQ(context.Count(), 1);
    QTreeWidgetItem *top = AddPropertyNode(tree, nullptr, context.Property(0));
    QString last;
    const int depth = deepestBelow(top, &last);
    EXPECT_EQ(last, QString(QChar(0x2026)));
    EXPECT_EQ(depth, 65);
    // The row above the cut is a real member, named as the engine named it.
    const QTreeWidgetItem *above = top;
    for (int i = 0; i < depth - 1; ++i)
        above = above->child(0);
    EXPECT_EQ(above->text(0), QString("n%1").arg(depth - 1));
    delete tree;
}

// A wide answer: every variable in the engine's order, members under their own
// parents, and a cut list says how many the engine left out.
TEST(PropertyTree, WideAnswersKeepTheirOrder)
{
    QByteArray variables;
    const int count = 30000;
    for (int i = 0; i < count; ++i)
        variables += "<property name=\"$v" + QByteArray::number(i) + "\" type=\"int\"><![CDATA[" +
                     QByteArray::number(i) + "]]></property>";
    variables += "<property name=\"$a\" type=\"array\" children=\"1\" numchildren=\"5\">"
                 "<property name=\"0\" type=\"int\"><![CDATA[10]]></property>"
                 "<property name=\"1\" type=\"array\" children=\"1\" numchildren=\"1\">"
                 "<property name=\"x\" type=\"string\"><![CDATA[y]]></property></property>"
                 "</property>";
    const TXMLResponseContextType context =
        GetXdebugContext(TDbgpPacketReader::ParsePacket(contextAnswer(variables)));
    ASSERT_EQ(context.Count(), count + 1);
    QTreeWidget *tree = NewPropertyTree(nullptr, 200);
    for (int i = 0; i < context.Count(); ++i)
        AddPropertyNode(tree, nullptr, context.Property(i));
    ASSERT_EQ(tree->topLevelItemCount(), count + 1);
    for (int i : {0, 1, 12345, count - 1}) {
        EXPECT_EQ(tree->topLevelItem(i)->text(0), QString("$v%1").arg(i));
        EXPECT_EQ(tree->topLevelItem(i)->text(2), QString::number(i));
    }
    const QTreeWidgetItem *array = tree->topLevelItem(count);
    ASSERT_EQ(array->childCount(), 3);
    EXPECT_EQ(array->child(0)->text(2), "10");
    EXPECT_EQ(array->child(1)->child(0)->text(0), "x");
    EXPECT_EQ(array->child(1)->child(0)->text(2), "y");
    EXPECT_EQ(array->child(2)->text(0), "... (cut: 2 of 5 members shown)");
    delete tree;
}

} // namespace
