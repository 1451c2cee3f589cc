#include "base/listfiles.h"
#include "base/safefile.h"

#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ListFiles, RowsSurviveSaveAndLoad)
{
    const QString values[] = {
        "",           "plain",      "a<b>c",    "x & y", "\"double\" 'single'",
        "semi;colon", "two\nlines", "cr\r\nlf", "tab\t", "ü € ™"};
    QTemporaryDir dir;
    for (const QString &v : values) {
        const TListRows apps = {{v, "/usr/bin/" + v, "-$activeFile " + v}};
        ASSERT_TRUE(SaveApplicationList(apps, dir.path(), "applications.xml"));
        const auto lint =
            testsupport::run("xmllint", {"--noout", dir.filePath("applications.xml")});
        EXPECT_EQ(lint.exitCode, 0);
        TListRows read;
        ASSERT_EQ(LoadApplicationList(read, dir.path(), "applications.xml"),
                  TListLoadResult::Loaded);
        EXPECT_EQ(read, apps) << v.toStdString();

        const TListRows auto1 = {{v, v + v}, {"second", ""}};
        ASSERT_TRUE(SaveAutocompleteList(auto1, dir.path(), "autocomplete.xml"));
        ASSERT_EQ(LoadAutocompleteList(read, dir.path(), "autocomplete.xml"),
                  TListLoadResult::Loaded);
        EXPECT_EQ(read, auto1);
    }
}

TEST(ListFiles, FileShape)
{
    QTemporaryDir dir;
    ASSERT_TRUE(SaveAutocompleteList({{"fe", "foreach"}}, dir.path(), "autocomplete.xml"));
    EXPECT_EQ(testsupport::readFile(dir.filePath("autocomplete.xml")),
              "<autocomplete><item name=\"fe\" result=\"foreach\"/></autocomplete>");
    ASSERT_TRUE(SaveDatabaseConnections({}, dir.path(), "database.xml", TPasswordCipher()));
    EXPECT_EQ(testsupport::readFile(dir.filePath("database.xml")), "<db/>");
    TListRows rows = {{"old"}};
    ASSERT_EQ(LoadDatabaseConnections(rows, dir.path(), "database.xml", TPasswordCipher()),
              TListLoadResult::Loaded);
    EXPECT_TRUE(rows.isEmpty());
}

TEST(ListFiles, MissingAttributesAndFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(TSafeFile::write(dir.filePath("applications.xml"),
                                 "<application><item name=\"a\"/>"
                                 "<item application=\"b\" extra=\"x\"/></application>"));
    TListRows rows;
    ASSERT_EQ(LoadApplicationList(rows, dir.path(), "applications.xml"), TListLoadResult::Loaded);
    EXPECT_EQ(rows, (TListRows{{"a", "", ""}, {"", "b", ""}}));

    TListRows kept = {{"keep", "me", ""}};
    EXPECT_EQ(LoadApplicationList(kept, dir.path(), "missing.xml"), TListLoadResult::Missing);
    EXPECT_EQ(kept, (TListRows{{"keep", "me", ""}}));
}

TEST(ListFiles, MalformedFileLosesNoRows)
{
    const QByteArray broken[] = {
        "<application><item name=\"a\"/><item name=\"b\"",
        "<application><item name=\"a\"></application>",
        "not xml at all",
    };
    for (const QByteArray &content : broken) {
        QTemporaryDir dir;
        const QString path = dir.filePath("applications.xml");
        ASSERT_TRUE(TSafeFile::write(path, content));
        TListRows rows = {{"shown", "/bin/x", ""}};
        TDamagedFiles damaged;
        EXPECT_EQ(LoadApplicationList(rows, dir.path(), "applications.xml", &damaged),
                  TListLoadResult::Damaged);
        EXPECT_EQ(rows, (TListRows{{"shown", "/bin/x", ""}}));
        ASSERT_EQ(damaged.files().size(), 1);
        EXPECT_EQ(testsupport::readFile(path + ".bak"), content);
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST(CodeLibraryTree, NestedNodes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lib.xml");
    ASSERT_TRUE(TSafeFile::write(
        path, "<library>"
              "<folder value=\"Strings\" imageindex=\"1\" stateindex=\"0\" selectedindex=\"2\">"
              "<item value=\"strlen\" imageindex=\"3\" stateindex=\"0\" selectedindex=\"4\"/>"
              "</folder>"
              "<folder value=\"Arrays\" imageindex=\"1\" stateindex=\"0\" selectedindex=\"2\"/>"
              "</library>"));
    QList<TVirtualTreeNode> nodes;
    QString message;
    ASSERT_TRUE(LoadCodeLibraryTree(path, nodes, &message)) << message.toStdString();
    ASSERT_EQ(nodes.size(), 2);
    EXPECT_EQ(nodes[0].Value, "Strings");
    ASSERT_EQ(nodes[0].Children.size(), 1);
    EXPECT_EQ(nodes[0].Children[0].Value, "strlen");
    EXPECT_EQ(CodeLibraryImageIndex(&nodes[0].Children[0], true), 3);
    EXPECT_EQ(CodeLibraryImageIndex(&nodes[0].Children[0], false), 4);
    EXPECT_EQ(CodeLibraryNodeText(nullptr), "Search results");
    EXPECT_EQ(CodeLibraryNodeStaticText(nullptr, 12), "(12)");
    EXPECT_EQ(CodeLibraryImageIndex(nullptr, true), 0);
}

TEST(CodeLibraryTree, EmptyAndBrokenFiles)
{
    QTemporaryDir dir;
    struct Case
    {
        QByteArray content;
        bool ok;
        int nodes;
        const char *message;
    };
    const Case cases[] = {
        {"<library/>", true, 0, ""},
        {"", false, 0, "error"},
        {"<library><a value=\"x\" imageindex=\"1\" stateindex=\"0\" selectedindex=\"0\"/>"
         "<b value=\"y\" imageindex=\"one\" stateindex=\"0\" selectedindex=\"0\"/></library>",
         false, 1, nullptr},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath("lib.xml");
        ASSERT_TRUE(TSafeFile::write(path, c.content));
        QList<TVirtualTreeNode> nodes;
        QString message;
        EXPECT_EQ(LoadCodeLibraryTree(path, nodes, &message), c.ok);
        EXPECT_EQ(nodes.size(), c.nodes);
        if (c.message) {
            EXPECT_EQ(message, c.message);
        }
    }
}

// Nesting is read without recursion: 50,000 levels are refused with a message, the
// levels a library really has are read, and neither exhausts the stack.
TEST(CodeLibraryTree, DeepNestingIsRefusedNotFatal)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lib.xml");
    const auto nested = [](int depth) {
        const QByteArray open =
            "<n value=\"v\" imageindex=\"1\" stateindex=\"0\" selectedindex=\"2\">";
        return "<library>" + open.repeated(depth) + QByteArray("</n>").repeated(depth)
               + "</library>";
    };
    ASSERT_TRUE(TSafeFile::write(path, nested(50000)));
    QList<TVirtualTreeNode> nodes;
    QString message;
    EXPECT_FALSE(LoadCodeLibraryTree(path, nodes, &message));
    EXPECT_TRUE(message.contains("nested")) << message.toStdString();

    ASSERT_TRUE(TSafeFile::write(path, nested(200)));
    ASSERT_TRUE(LoadCodeLibraryTree(path, nodes, &message)) << message.toStdString();
    int depth = 0;
    for (const QList<TVirtualTreeNode> *level = &nodes; !level->isEmpty();
         level = &level->first().Children)
        ++depth;
    EXPECT_EQ(depth, 200);
}
