/*
 * Checks how XML definition files turn into the classes, members and hints offered for JavaScript.
 * The tests write small files into a temporary folder and load them either singly into a container
 * or together through TCodeBuiltInDefinitions, which picks the files, merges them and collects
 * errors. The results are read back through the container's sorted lists, so expected names stand
 * in name order and not in file order. The last test loads the files of the data folder.
 */
#include "codeinsight/codebuiltindefinitions.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/codejsbuiltincontainer.h"
#include "codeinsight/jsdefinitions.h"
#include "qtprint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Googletest builds a new fixture for each test, so a folder holds only the files its own test
// wrote. Containers and definitions are locals of the test bodies and are gone before the Manager
// they point to.
class JsDefinitions : public ::testing::Test
{
protected:
    QTemporaryDir Dir;
    TCodeItemManager Manager;

    // The QFile closes as it goes out of scope, so the text is on disk by the time the caller has
    // the path. The body must not bring its own XML declaration, since one is put in front.
    QString write(const QString &name, const QByteArray &body)
    {
        const QString path = Dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\"?>\n" + body);
        return path;
    }
    // Gives null both when the container has no class list and when the name is not in it, so a
    // test can check that a class is absent. index is used only after Find has succeeded.
    static TCodeItem *classNamed(TCodeJsBuiltInContainer *c, const QByteArray &name)
    {
        int index;
        const TCodeItemSortedList *l = c->GetList(cjlClasses);
        return l && l->Find(name, index) ? l->GetItem(index) : nullptr;
    }
    // Returns a reference into the class's own container, so cls must not be null and must outlive
    // the result.
    static const TCodeItemList &members(TCodeItem *cls, int list)
    {
        return cls->Class.Members->Items(list);
    }
    static QByteArrayList names(const TCodeItemList &list)
    {
        QByteArrayList out;
        for (TCodeItem *i : list)
            out << i->Name;
        return out;
    }
};

// Covers the branches of the reader in one document: current and future words, globals given under
// window and under a module, a function declared twice, an empty raises element, an interface
// called Window, and modules whose disabled flag is absent, 'TRUE' or not a truth value.
const QByteArray NodeA =
    "<javascript><reservedWords><current><keyword name='var'/></current>"
    "<future><keyword name='never'/></future></reservedWords>"
    "<window><attributes><attribute name='document' type='Document' readonly='true'/>"
    "</attributes></window>"
    "<modules>"
    " <module name='m1'><global><functions><function name='alert' returns='void'>"
    "  <params><param name='message' type='DOMString' optional='true'/></params>"
    "  </function></functions></global>"
    "  <interfaces><interface name='Node' extends='EventTarget'><description>A node"
    "   </description>"
    "   <consts><const name='ELEMENT_NODE' type='unsigned short' value='1'/></consts>"
    "   <attributes><attribute name='length' type='unsigned long' readonly='true'/></attributes>"
    "   <functions><function name='item' returns='Node'/>"
    "    <function name='item' returns='Element'><raises><exception name='DOMException'/>"
    "     <exception name='TypeError'/></raises></function>"
    "    <function name='normalize' returns='void'><raises/></function>"
    "   </functions></interface>"
    "   <interface name='Window'><attributes><attribute name='own' type='int' readonly='false'/>"
    "   </attributes></interface>"
    "  </interfaces></module>"
    " <module name='off' disabled='TRUE'><global><attributes>"
    "  <attribute name='hidden' type='int' readonly='false'/></attributes></global>"
    "  <interfaces><interface name='Gone'/></interfaces></module>"
    " <module name='bad flag' disabled='maybe'><interfaces><interface name='Kept'/></interfaces>"
    " </module>"
    "</modules></javascript>";

TEST_F(JsDefinitions, ElementsBecomeClassesMembersAndHints)
{
    TCodeJsBuiltInContainer c(&Manager);
    ASSERT_TRUE(c.LoadDefinitions(LoadJavascript(write("xmlJavaScript-base.xml", NodeA)), true));
    // Only the current words are taken over; "never" stands under future and is left out.
    EXPECT_EQ(names(c.Items(cjlReservedWords)), QByteArrayList{"var"});
    // Window collects from two places: "document" comes from the window element, "alert" from the
    // global part of module m1.
    EXPECT_EQ(names(members(c.Window, cjlVariables)), QByteArrayList{"document"});
    EXPECT_EQ(names(members(c.Window, cjlFunctions)), QByteArrayList{"alert"});
    TCodeItem *alert = members(c.Window, cjlFunctions)[0];
    EXPECT_EQ(GetCodeItemDescription(alert), "Class: Window\r\nReturns: void");
    // A void return is shown in the hint but leaves the type name empty.
    EXPECT_EQ(alert->TypeName, QByteArray());
    ASSERT_NE(alert->Function.FirstParam, nullptr);
    EXPECT_TRUE(alert->Function.FirstParam->Param.Optional);
    // Type names are mapped to JavaScript's own: DOMString becomes String, and unsigned long below
    // becomes Number. The hint for length keeps the type as declared.
    EXPECT_EQ(alert->Function.FirstParam->TypeName, "String");

    // "Gone" is missing because 'TRUE' disables its module whatever the case of the letters.
    // 'maybe' is not understood as a yes, so "Kept" is loaded.
    EXPECT_EQ(names(c.Items(cjlClasses)), (QByteArrayList{"Kept", "Node", "Window"}));
    TCodeItem *node = classNamed(&c, "Node");
    // The blanks before the closing tag stay in the description.
    EXPECT_EQ(GetCodeItemDescription(node), "A node   ");
    EXPECT_EQ(static_cast<TCodeJsClassContainer *>(node->Class.Members)->Extends, "EventTarget");
    TCodeItem *length = members(node, cjlVariables)[0];
    EXPECT_EQ(length->TypeName, "Number");
    EXPECT_EQ(GetCodeItemDescription(length),
              "Class: Node\r\nType: unsigned long\r\nReadonly");
    TCodeItem *constant = members(node, cjlConstants)[0];
    EXPECT_EQ(GetCodeItemDescription(constant),
              "Class: Node\r\nType: unsigned short\r\nValue: 1");
    // In the base file the second "item" replaces the first.
    ASSERT_EQ(names(members(node, cjlFunctions)), (QByteArrayList{"item", "normalize"}));
    EXPECT_EQ(GetCodeItemDescription(members(node, cjlFunctions)[0]),
              "Class: Node\r\nReturns: Element\r\nRaises: DOMException, TypeError");
    // The raises element of normalize is empty, so its hint gets no Raises line.
    EXPECT_EQ(GetCodeItemDescription(members(node, cjlFunctions)[1]),
              "Class: Node\r\nReturns: void");
    // An interface named Window is a class of its own; its members are no globals.
    EXPECT_EQ(names(members(classNamed(&c, "Window"), cjlVariables)), QByteArrayList{"own"});
    // Still just "document": neither "own" from the interface nor "hidden" from the disabled
    // module has been added.
    EXPECT_EQ(members(c.Window, cjlVariables).count(), 1);
}

TEST_F(JsDefinitions, LibraryFilesAddBesideTheBaseAndMergeClasses)
{
    TCodeBuiltInDefinitions defs(&Manager, Dir.path());
    // The capitals show that file names are matched without regard to case.
    write("XMLJAVASCRIPT-BASE.xml", NodeA);
    write("xmlJavaScript-lib.xml",
          "<javascript><modules><module><interfaces>"
          "<interface name='Node' extends='Base2'><description>Later</description>"
          "<functions><function name='item' returns='Node'/><function name='extra' returns='x'/>"
          "</functions></interface></interfaces></module></modules></javascript>");
    // A leading "-" keeps a file out, and so does the extension .xmlx. Two of the four files
    // remain, and the text that is not XML causes no error because it is never read.
    write("-xmlJavaScript-off.xml", "<javascript><modules><module><interfaces>"
                                    "<interface name='Off'/></interfaces></module></modules>"
                                    "</javascript>");
    write("xmlJavaScript-ext.xmlx", "not even xml");
    QStringList files;
    defs.GetJSFiles(&files);
    EXPECT_EQ(files.size(), 2);
    defs.LoadJsBuiltIns();
    EXPECT_TRUE(defs.LastError.isEmpty()) << defs.LastError.toStdString();
    TCodeJsBuiltInContainer *c = defs.JsBuiltIns;
    ASSERT_NE(c, nullptr);
    TCodeItem *node = classNamed(c, "Node");
    // The base file's two "item" functions were already reduced to one. The library's "item" does
    // not replace that one but is added beside it, which makes two.
    EXPECT_EQ(names(members(node, cjlFunctions)),
              (QByteArrayList{"extra", "item", "item", "normalize"}));
    // Description and base class work the other way from functions: the values of the later file
    // replace those of the base.
    EXPECT_EQ(GetCodeItemDescription(node), "Later");
    EXPECT_EQ(static_cast<TCodeJsClassContainer *>(node->Class.Members)->Extends, "Base2");
    EXPECT_EQ(classNamed(c, "Off"), nullptr);
    EXPECT_EQ(classNamed(c, "Gone"), nullptr);
}

TEST_F(JsDefinitions, FailuresAreCollectedAndReadingStopsAtABadMember)
{
    // "noflag" has no readonly attribute. Reading of the list ends there, so "before" is kept and
    // "after" is lost, although "after" is well formed.
    write("xmlJavaScript-a.xml", "<javascript><modules><module><interfaces>"
                                 "<interface name='P'><attributes>"
                                 "<attribute name='before' type='int' readonly='false'/>"
                                 "<attribute name='noflag' type='int'/>"
                                 "<attribute name='after' type='int' readonly='false'/>"
                                 "</attributes></interface></interfaces></module></modules>"
                                 "</javascript>");
    const QString broken = write("xmlJavaScript-broken.xml", "<javascript><modules>");
    const QString other = write("xmlJavaScript-other.xml", "<other/>");
    TCodeBuiltInDefinitions defs(&Manager, Dir.path());
    QString reported;
    defs.OnLoadError = [&](const QString &text) { reported = text; };
    defs.LoadJsBuiltIns();
    const QStringList lines = reported.split(QStringLiteral("\r\n"));
    // One heading and one line for each of the two failed files. The file with the incomplete
    // attribute adds none, so a list that was cut short goes unreported.
    ASSERT_EQ(lines.size(), 3) << reported.toStdString();
    EXPECT_EQ(lines[0], "Failed to load some XML-JavaScript files:");
    // Only the start is compared, as the rest is the message for the broken XML; the wrong root
    // below has a fixed text.
    EXPECT_TRUE(lines[1].startsWith("[" + broken + "] ERROR: ")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], "[" + other + "] ERROR: The root element is <other>, not <javascript>");
    // Files that fail don't undo the others: class P is there after the same load.
    TCodeItem *p = classNamed(defs.JsBuiltIns, "P");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(names(members(p, cjlVariables)), QByteArrayList{"before"});
}

TEST_F(JsDefinitions, EmptyFolderOrHandlerGivesAnEmptyWindow)
{
    TCodeBuiltInDefinitions defs(&Manager, Dir.path());
    bool asked = false;
    write("xmlJavaScript-base.xml", NodeA);
    // The handler takes the place of the folder search. It leaves the list empty, so the base file
    // written above is not loaded, and an empty list is no error.
    defs.OnGetJSFiles = [&](QStringList &) { asked = true; };
    defs.LoadJsBuiltIns();
    EXPECT_TRUE(asked);
    ASSERT_NE(defs.JsBuiltIns, nullptr);
    EXPECT_TRUE(IsCodeContainerEmpty(defs.JsBuiltIns, false));
    // Window exists even if nothing was loaded, so callers can reach its members without a null
    // check.
    EXPECT_TRUE(IsCodeContainerEmpty(defs.JsBuiltIns->Window->Class.Members, false));
    EXPECT_TRUE(defs.LastError.isEmpty());
}

TEST_F(JsDefinitions, CommittedDefinitionFilesLoadWhole)
{
    TCodeBuiltInDefinitions defs(&Manager, QStringLiteral(VELMORA_SOURCE_DIR "/data"));
    defs.LoadJsBuiltIns();
    EXPECT_TRUE(defs.LastError.isEmpty()) << defs.LastError.toStdString();
    TCodeJsBuiltInContainer *c = defs.JsBuiltIns;
    // A lower bound, so the data files can grow without a change here.
    EXPECT_GE(c->Items(cjlReservedWords).count(), 30);
    for (const char *name : {"Array", "String", "Promise", "Document", "HTMLElement",
                             "XMLHttpRequest", "Node"})
        EXPECT_NE(classNamed(c, name), nullptr) << name;
    int index;
    auto *window = c->Window->Class.Members;
    EXPECT_TRUE(window->GetList(cjlVariables)->Find(QByteArray("document"), index));
    EXPECT_TRUE(window->GetList(cjlFunctions)->Find(QByteArray("parseInt"), index));
    TCodeItem *element = classNamed(c, "Element");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(static_cast<TCodeJsClassContainer *>(element->Class.Members)->Extends, "Node");
    // ASSERT is needed because index, used next, means something only if the name was found.
    ASSERT_TRUE(element->Class.Members->GetList(cjlFunctions)->Find(
        QByteArray("getAttribute"), index));
    TCodeItem *get = element->Class.Members->GetList(cjlFunctions)->GetItem(index);
    ASSERT_NE(get->Function.FirstParam, nullptr);
    EXPECT_EQ(get->Function.FirstParam->Name, "qualifiedName");
}

} // namespace
