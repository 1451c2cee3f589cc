// The compact XML reader on documents nested far deeper than any call stack allows: the
// reader and the tree it builds must cost heap per level, never stack.

#include "codeinsight/virtualxml.h"
#include "qtprint.h"

#include <gtest/gtest.h>

namespace {

constexpr int Depth = 100000;

QByteArray nested(int depth, bool closed)
{
    QByteArray text;
    text.reserve(depth * 8);
    for (int i = 0; i < depth; ++i)
        text += "<e a='1'>";
    text += "leaf";
    if (closed) {
        for (int i = 0; i < depth; ++i)
            text += "</e>";
    }
    return text;
}

TEST(VirtualXmlDepth, ReadsAndFreesAHundredThousandLevels)
{
    TVirtualXML doc;
    doc.LoadFromBuffer(nested(Depth, true));
    int depth = 0;
    const TVirtualXmlNode *node = doc.Root;
    while (node->FirstChild) {
        ASSERT_EQ(node->ChildCount, 1);
        ASSERT_EQ(node->FirstChild->Parent, node);
        node = node->FirstChild;
        ++depth;
    }
    EXPECT_EQ(depth, Depth - 1) << "the outermost element is the root itself";
    EXPECT_EQ(node->NodeType, 2);
    EXPECT_EQ(node->Text, "leaf");
    EXPECT_EQ(TVirtualXML::GetAttribute(node, "a"), "1");
    // Clearing frees the whole chain; the destructor then frees the new empty root.
    doc.Clear();
    EXPECT_EQ(doc.Root->ChildCount, 0);
}

TEST(VirtualXmlDepth, DeepDocumentsFailWithTheUsualMessages)
{
    const QString head = QStringLiteral("Error while parsing XML document at:\r\n");
    struct Case
    {
        QByteArray text;
        QString message;
    };
    QByteArray wrongClose = nested(Depth, true);
    wrongClose.replace(wrongClose.size() - 4, 4, "</f>");
    // Both failures lie on the one long line: the message shows its last 30 characters.
    auto at = [&](const QByteArray &text, qsizetype pos, const char *message) {
        return head + QStringLiteral("[1, %1] ... %2\r\n%3")
                          .arg(pos + 1)
                          .arg(QString::fromLatin1(text.left(pos).right(30)),
                               QString::fromLatin1(message));
    };
    const QByteArray open = nested(Depth, false);
    const Case cases[] = {
        // The end of the buffer inside the innermost element.
        {open, at(open, open.size(), "Excepted \"<\", but found #00!")},
        {wrongClose, at(wrongClose, wrongClose.size() - 2, "Excepted \"e\" closing tag!")},
    };
    for (const Case &c : cases) {
        TVirtualXML doc;
        try {
            doc.LoadFromBuffer(c.text);
            ADD_FAILURE() << "a broken document of " << Depth << " levels was read";
        } catch (const EVirtualException &e) {
            EXPECT_EQ(e.Message(), c.message);
            EXPECT_EQ(doc.Root->ChildCount, 0) << "cleared after a failure";
        }
    }
}

TEST(VirtualXmlDepth, ManySiblingsAndMixedNestingKeepTheirOrder)
{
    // Closing back to an outer element goes on with its next sibling.
    TVirtualXML doc;
    doc.LoadFromBuffer("<p><a><b><c/></b><d>x</d></a><e/></p>");
    const TVirtualXmlNode *a = doc.Root->FirstChild;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name, "a");
    EXPECT_EQ(a->ChildCount, 2);
    EXPECT_EQ(a->FirstChild->Name, "b");
    EXPECT_EQ(a->FirstChild->FirstChild->NodeType, 0);
    EXPECT_EQ(a->LastChild->Name, "d");
    EXPECT_EQ(a->LastChild->Text, "x");
    ASSERT_NE(a->NextSibling, nullptr);
    EXPECT_EQ(a->NextSibling->Name, "e");
    EXPECT_EQ(doc.Root->ChildCount, 2);
}

} // namespace
