/*
 * Tests how PHP's built-in definitions are read, from the bottom up: first the small XML reader,
 * then the container that fills its lists from such XML, then the loader that finds the file in a
 * directory and holds the container for the current PHP version. The version is 0 or 1 throughout
 * and selects the entries marked v4 or v5. The container tests share a fixture that gives each
 * test a fresh manager and container, but the word table behind the keywords is static and
 * outlives them.
 */
#include "codeinsight/codebuiltindefinitions.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/codephpbuiltincontainer.h"
#include "codeinsight/virtualxml.h"
#include "qtprint.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives the message of the exception the reader throws, or an empty string when the text parses,
// so a case that wrongly succeeds fails in the caller's comparison. Root is read after the throw,
// so a failed load has to leave a root node in place, with no children.
QString parseError(const QByteArray &text)
{
    TVirtualXML doc;
    try {
        doc.LoadFromBuffer(text);
    } catch (const EVirtualException &e) {
        EXPECT_EQ(doc.Root->ChildCount, 0) << "cleared after a failure";
        return e.Message();
    }
    return QString();
}

// The brackets hold line and column, both counted from 1, and the text after them is what stands
// before that place on its line. In "<p>text<c/></p>" the "t" is the fourth character, which gives
// [1, 4] and "<p>".
TEST(VirtualXml, MalformedDocumentsReportWhereAndWhat)
{
    struct Case
    {
        QByteArray text;
        QString message;
    };
    const QString head = QStringLiteral("Error while parsing XML document at:\r\n");
    // The end of the input is reported as #00. The excerpt is cut to 30 characters: in the case
    // with 40 "y" the bad byte follows 6 + 40 + 4 = 50 characters, hence column 51, and the
    // excerpt keeps the last 26 "y" and "</c>" behind "... ".
    const Case cases[] = {
        {"<p>text<c/></p>", head + "[1, 4] <p>\r\nExcepted \"/\", but found \"t\"!"},
        {"<p><!-- --></p>", head + "[1, 5] <p><\r\nIdent excepted but found #21!"},
        {"<p a=b/>", head + "[1, 6] <p a=\r\nExcepted quoted string but found #62!"},
        {"<?xsl version='1.0'?><p/>", head + "[1, 6] <?xsl\r\nExcepted \"xml\" ident!"},
        {"<p><c>x</d></p>", head + "[1, 10] <p><c>x</\r\nExcepted \"c\" closing tag!"},
        {"<p>\n<c/>\r\ntext</p>", head + "[3, 1] \r\nChild node cannot have any data!"},
        {"<p/><q/>", head + "[1, 5] <p/>\r\nExcepted #00, but found \"<\"!"},
        {"<p><c>", head + "[1, 7] <p><c>\r\nExcepted \"<\", but found #00!"},
        {"<p a='x\ny'/>", head + "[1, 8] <p a='x\r\nExcepted \"'\", but found #0a!"},
        {"<p>" + QByteArray(40, 'x') + "<q/></p>",
         head + "[1, 4] <p>\r\nExcepted \"/\", but found \"x\"!"},
        {"<p><c>" + QByteArray(40, 'y') + "</c>\x01</p>",
         head + "[1, 51] ... " + QString(26, QLatin1Char('y')) + "</c>\r\n"
             "Child node cannot have any data!"},
        {"<p><c>ab\x01</c></p>", head + "[1, 9] <p><c>ab\r\nExcepted \"<\", but found #01!"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseError(c.text), c.message) << c.text.constData();
}

// Blanks and line breaks between elements make no nodes, so "p" has three children here, while the
// blanks inside "c" are part of its text.
TEST(VirtualXml, ReadsPrologElementsAttributesAndRawText)
{
    TVirtualXML doc;
    doc.LoadFromBuffer("<?xml version=\"1.1\" encoding='utf-8' standalone='yes'?>\n"
                       "<p x-y='1' b=\"two\">\n  <c>  a &amp; b</c>\r\n<e/><t></t></p>\n");
    EXPECT_EQ(doc.Version, "1.1");
    EXPECT_EQ(doc.Encoding, "utf-8");
    const TVirtualXmlNode *p = doc.Root;
    EXPECT_EQ(p->Name, "p");
    EXPECT_EQ(TVirtualXML::GetAttribute(p, "x-y"), "1");
    EXPECT_EQ(TVirtualXML::GetAttribute(p, "b"), "two");
    // Attribute names are matched with case: "B" does not find "b", and the default passed in
    // comes back.
    EXPECT_EQ(TVirtualXML::GetAttribute(p, "B", "none"), "none");
    ASSERT_EQ(p->ChildCount, 3);
    EXPECT_EQ(p->FirstChild->NodeType, 2);
    // The reader leaves entities as written; turning "&amp;" into "&" is the work of
    // DecodeXmlText().
    EXPECT_EQ(p->FirstChild->Text, "  a &amp; b");
    EXPECT_EQ(p->FirstChild->NextSibling->NodeType, 0);
    EXPECT_EQ(p->LastChild->NodeType, 1); // "<t></t>": no text, no children
    EXPECT_EQ(p->LastChild->ChildCount, 0);
    EXPECT_EQ(p->LastChild->PrevSibling->Name, "e");
    EXPECT_EQ(p->LastChild->Parent, p);
}

TEST(VirtualXml, KeyedStreamsAreDecodedCyclically)
{
    const QByteArray plain = "<p><c>PHP_EOL</c></p>";
    const QByteArray key = "k3y";
    QByteArray coded = plain;
    // Byte i is XORed with key byte i % 3, so byte 3 meets "k" again. The same step applied twice
    // gives the plain text back, and the 21 bytes of text make the 3-byte key wrap several times.
    for (int i = 0; i < coded.size(); ++i)
        coded[i] = char(coded[i] ^ key[i % key.size()]);
    TVirtualXML doc;
    doc.LoadFromBuffer(coded, key);
    EXPECT_EQ(doc.Root->FirstChild->Text, "PHP_EOL");
}

// In "&amp;amp;" the first five characters become "&" and the result is not looked at again, so
// "&amp;" remains. Other entities, numeric ones and a lone "&" pass through unchanged.
TEST(VirtualXml, DecodeXmlTextReplacesThreeEntitiesInOnePass)
{
    EXPECT_EQ(DecodeXmlText("a &lt;b&gt; &amp;amp; c"), "a <b> &amp; c");
    EXPECT_EQ(DecodeXmlText("&quot;&#65;&"), "&quot;&#65;&");
}

class PhpBuiltIns : public ::testing::Test
{
protected:
    TCodeItemManager Manager;
    TCodePhpBuiltInContainer Container{&Manager};

    // Items that share a name hang on one list entry through Next, so the chain is followed to
    // count each of them. For a function it is not followed, since its Next can lead to an item of
    // another name, as with the two constructors of "Foo" below.
    QByteArrayList names(int list) const
    {
        QByteArrayList out;
        for (TCodeItem *item : Container.Items(list)) {
            for (TCodeItem *i = item; i; i = i->Kind == cikFunction ? nullptr : i->Next)
                out << i->Name;
        }
        return out;
    }
    // Gives the first item of the name's chain, or null when there is no such list or name. The
    // index is read after a hit alone, so it can start unset.
    TCodeItem *find(int list, const QByteArray &name) const
    {
        int index;
        const TCodeItemSortedList *l = Container.GetList(list);
        return l && l->Find(name, index) ? l->GetItem(index) : nullptr;
    }
};

// Nothing is loaded here, so these items come from the container's construction. The tests of
// failed loads expect the same counts of 16 and 14 again.
TEST_F(PhpBuiltIns, FixedItemsStandInTheirLists)
{
    EXPECT_EQ(Container.Items(cplSuperGlobals).count(), 16);
    EXPECT_EQ(Container.Items(cplMagicMethods).count(), 14);
    EXPECT_EQ(Container.Items(cplPhpDocTags).count(), 28);
    EXPECT_EQ(Container.Items(cplClassKeywords).count(), 9);
    TCodeItem *call = find(cplMagicMethods, "__call");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->Flags, cifPublic);
    ASSERT_NE(call->Function.FirstParam, nullptr);
    EXPECT_EQ(call->Function.FirstParam->Name, "name");
    EXPECT_EQ(call->Function.FirstParam->Next->Name, "arguments");
    EXPECT_EQ(GetCodeItemDescription(find(cplMagicMethods, "__get")),
              "__get() is utilized for reading data from inaccessible properties.");
    // "assign" is a Smarty tag and a Smarty method: one chain under one name.
    TCodeItem *assign = find(cplSmarty, "assign");
    ASSERT_NE(assign, nullptr);
    ASSERT_NE(assign->Next, nullptr);
    EXPECT_EQ(assign->Kind, cikSmartyTag);
    EXPECT_EQ(assign->Next->Kind, cikSmartyMethod);
}

TEST_F(PhpBuiltIns, ReadsConstantsFunctionsAndClasses)
{
    // The outer "f" and "o" elements are sections and the inner ones their entries; "c" holds
    // constants and "v" variables. A global function is listed for the versions it is marked with,
    // while the classes and their members here need no such mark.
    const QByteArray file =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<p>\n"
        " <c><x>PHP_EOL</x></c>\n"
        " <f>\n"
        "  <f v4=\"1\" v5=\"1\"><n>strlen</n><d> Length &lt;in bytes&gt; </d>"
        "<p><t>string</t><n>$s</n></p></f>\n"
        "  <f v4=\"1\"><n>old_only</n></f>\n"
        "  <f v5=\"1\"><d>late</d><p o=\"1\" r=\"1\"><n>$a</n></p><n>sort</n></f>\n"
        " </f>\n"
        " <o>\n"
        "  <o n=\"Foo\"><c><x s=\"1\">BAR</x></c><v><x>prop</x></v>\n"
        "   <f><f><n>Foo</n></f><f><n>__construct</n></f><f s=\"1\"><n>make</n></f>"
        "<f><n>__destruct</n></f></f></o>\n"
        "  <o n=\"Sized\" i=\"1\"><c><x s=\"1\">MAX</x></c><f><f><n>size</n></f></f></o>\n"
        " </o>\n"
        "</p>\n";
    ASSERT_TRUE(Container.LoadFromBuffer(file, 1));
    // i="1" marks an interface; an entry without the mark is a class, as files made before
    // the mark have every class-like.
    EXPECT_EQ(names(cplClasses), QByteArrayList{"Foo"});
    EXPECT_EQ(names(cplInterfaces), QByteArrayList{"Sized"});
    TCodeItem *sized = find(cplInterfaces, "Sized");
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->Kind, cikInterface);
    const TCodeContainerBase *sizedMembers = sized->Class.Members;
    ASSERT_EQ(sizedMembers->Items(cplFunctions).count(), 1);
    // The owner of a method is the member container of its class, not the item that stands for the
    // class in the list.
    EXPECT_EQ(OwnerClassOf(sizedMembers->Items(cplFunctions)[0]), sizedMembers);
    EXPECT_EQ(sizedMembers->Items(cplConstants)[0]->Flags, cifPublic | cifStatic);
    TCodeItem *eol = find(cplConstants, "PHP_EOL");
    ASSERT_NE(eol, nullptr);
    EXPECT_EQ(eol->Flags, cifPublic);
    // "old_only" has no v5 mark and is left out. The list is sorted by name, although the file has
    // "strlen" before "sort".
    EXPECT_EQ(names(cplFunctions), (QByteArrayList{"sort", "strlen"}));

    TCodeItem *strlen = find(cplFunctions, "strlen");
    EXPECT_EQ(GetCodeItemDescription(strlen), "Length <in bytes>");
    EXPECT_EQ(strlen->Flags, 0);
    EXPECT_EQ(strlen->Function.FirstParam->Name, "string $s");
    // This entry has its description and parameter ahead of its name, so the reader must not
    // depend on the order of the child elements.
    TCodeItem *sort = find(cplFunctions, "sort");
    EXPECT_EQ(GetCodeItemDescription(sort), "late");
    TCodeItem *a = sort->Function.FirstParam;
    // A parameter's name is its type, a blank and the variable: "string" and "$s" gave "string $s"
    // above. With no type in the file the variable fills both places.
    EXPECT_EQ(a->Name, "$a $a");
    EXPECT_TRUE(a->Param.Optional);
    EXPECT_TRUE(a->Param.ByRef);

    TCodeItem *foo = find(cplClasses, "Foo");
    ASSERT_NE(foo, nullptr);
    auto *members = static_cast<TCodePhpClassContainer *>(foo->Class.Members);
    TCodeItem *bar = members->Items(cplConstants)[0];
    EXPECT_EQ(bar->Flags, cifPublic | cifStatic);
    EXPECT_EQ(bar->Const.OwnerClass, members);
    EXPECT_EQ(members->Items(cplVariables)[0]->Flags, cifPublic);
    // A method named like its class and "__construct" both count as constructors; the two are
    // linked through Next, here in file order.
    ASSERT_NE(members->Constructor, nullptr);
    EXPECT_EQ(members->Constructor->Name, "Foo");
    ASSERT_NE(members->Constructor->Next, nullptr);
    EXPECT_EQ(members->Constructor->Next->Name, "__construct");
    EXPECT_EQ(members->Destructor->Name, "__destruct");
    int index;
    ASSERT_TRUE(members->GetList(cplFunctions)->Find(QByteArray("make"), index));
    EXPECT_EQ(members->GetList(cplFunctions)->GetItem(index)->Flags, cifPublic | cifStatic);

    // A second load replaces the first: "sort", marked v5 alone, goes and "old_only" comes in. The
    // item pointers taken above belong to the first load and are not used past this point.
    ASSERT_TRUE(Container.LoadFromBuffer(file, 0));
    EXPECT_EQ(names(cplFunctions), (QByteArrayList{"old_only", "strlen"}));
}

// A damaged file never leaves half its definitions: the fixed part stays, with the reason.
TEST_F(PhpBuiltIns, MalformedFilesKeepTheFixedItems)
{
    struct Case
    {
        QByteArray text;
        const char *errorPart;
    };
    // The first text breaks as XML behind a valid constant and function. The second is
    // well-formed, but its second constant has no name, so it fails while items are being made,
    // with "A" ahead of it. One container takes all cases in turn, so a failed load must leave it
    // ready for the next.
    const Case cases[] = {
        {"<p><c><x>A</x></c><f><f v5='1'><n>f</n></f></f><!-- x --></p>", "Ident excepted"},
        {"<p><c><x>A</x><x></x></c></p>", "AllocItem with empty name"},
        {"", "Excepted \"<\", but found #00!"},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(Container.LoadFromBuffer(c.text, 1)) << c.text.constData();
        EXPECT_TRUE(Container.LastError.contains(QLatin1String(c.errorPart)))
            << Container.LastError.toStdString();
        EXPECT_EQ(Container.Items(cplConstants).count(), 0);
        EXPECT_EQ(Container.Items(cplFunctions).count(), 0);
        EXPECT_EQ(Container.Items(cplSuperGlobals).count(), 16);
        EXPECT_EQ(Container.Items(cplMagicMethods).count(), 14);
    }
    // Another root element is read as nothing, without an error.
    EXPECT_TRUE(Container.LoadFromBuffer("<q><c><x>A</x></c></q>", 1));
    EXPECT_EQ(Container.Items(cplConstants).count(), 0);
}

TEST_F(PhpBuiltIns, KeywordsComeFromTheWordTableByVersion)
{
    static const char *const words[] = {"abstract", "cfunction", "echo", "strlen"};
    // Bit 16 stands for version 0 and bit 17 for version 1, so "abstract" is a keyword in version
    // 1, "cfunction" in version 0 and "echo" in both. "strlen" has 8 instead of 1 in its low bits,
    // which keeps it out of the keywords in either version.
    static const uint32_t masks[] = {1 | (1u << 17), 1 | (1u << 16), 1 | (3u << 16),
                                     8 | (3u << 16)};
    // The table is shared by all containers, so the current one is kept here and put back at the
    // end for the tests that follow.
    const TCodePhpWordTable saved = TCodePhpBuiltInContainer::WordTable;
    TCodePhpBuiltInContainer::WordTable = {
        4, [](int i) { return QByteArray(words[i]); }, [](int i) { return masks[i]; }};
    // The name is given as an index into the word table: i='3' is words[3], "strlen", which the
    // file never spells out.
    ASSERT_TRUE(Container.LoadFromBuffer("<p><f><f v5='1'><n i='3'/></f></f></p>", 1));
    EXPECT_EQ(names(cplKeywords), (QByteArrayList{"abstract", "echo"}));
    EXPECT_NE(find(cplFunctions, "strlen"), nullptr);
    // An empty root is enough here, because the keywords come from the table at each load and not
    // from the file.
    ASSERT_TRUE(Container.LoadFromBuffer("<p/>", 0));
    EXPECT_EQ(names(cplKeywords), (QByteArrayList{"cfunction", "echo"}));
    TCodePhpBuiltInContainer::WordTable = saved;
}

// The committed definition file loads whole and carries PHP's own signatures.
TEST_F(PhpBuiltIns, CommittedDefinitionFileLoads)
{
    QFile file(QStringLiteral(VELMORA_SOURCE_DIR "/data/xmlPhp.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(Container.LoadFromStream(&file, 1)) << Container.LastError.toStdString();
    // Despite its name, this variable holds str_replace, chosen for its union types and for a last
    // parameter that is both optional and by reference.
    TCodeItem *strlen = find(cplFunctions, "str_replace");
    ASSERT_NE(strlen, nullptr);
    QByteArrayList params;
    for (TCodeItem *p = strlen->Function.FirstParam; p; p = p->Next)
        params << p->Name;
    EXPECT_EQ(params, (QByteArrayList{"array|string $search", "array|string $replace",
                                      "array|string $subject", "mixed $count"}));
    // Last on the first parameter leads straight to the end of the chain, here "mixed $count".
    EXPECT_TRUE(strlen->Function.FirstParam->Last->Param.ByRef);
    EXPECT_TRUE(strlen->Function.FirstParam->Last->Param.Optional);
    TCodeItem *ao = find(cplClasses, "ArrayObject");
    ASSERT_NE(ao, nullptr);
    // Interfaces apart from classes (the live completion test checks every one of them
    // against Reflection).
    EXPECT_NE(find(cplInterfaces, "Countable"), nullptr);
    EXPECT_EQ(find(cplClasses, "Countable"), nullptr);
    EXPECT_EQ(find(cplInterfaces, "Exception"), nullptr);
    auto *members = static_cast<TCodePhpClassContainer *>(ao->Class.Members);
    ASSERT_NE(members->Constructor, nullptr);
    EXPECT_EQ(members->Constructor->Name, "__construct");
    EXPECT_NE(find(cplConstants, "PHP_EOL"), nullptr);
    EXPECT_NE(find(cplConstants, "E_ALL"), nullptr);
    // The lexer's words: PHP 5 keywords, and functions PHP 8.2 no longer has, by name only.
    EXPECT_EQ(Container.Items(cplKeywords).count(), 81);
    EXPECT_NE(find(cplKeywords, "instanceof"), nullptr);
    EXPECT_EQ(find(cplKeywords, "cfunction"), nullptr);
    TCodeItem *gone = find(cplFunctions, "mysql_connect");
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->Function.FirstParam, nullptr);
    // The first load has read the file to its end, so it is rewound before it is read again for
    // version 0.
    ASSERT_TRUE(file.seek(0));
    ASSERT_TRUE(Container.LoadFromStream(&file, 0));
    EXPECT_EQ(Container.Items(cplKeywords).count(), 66);
    EXPECT_NE(find(cplKeywords, "cfunction"), nullptr);
    EXPECT_EQ(find(cplFunctions, "array_combine"), nullptr); // PHP 5 and later only
}

} // namespace

namespace {

TEST(PhpBuiltInLoading, LoadsOnceReloadsOnVersionChangeAndReportsDamage)
{
    QTemporaryDir dir;
    TCodeItemManager manager;
    TCodeBuiltInDefinitions defs(&manager, dir.path());
    QStringList reported;
    // Collecting the messages lets the test tell a missing file, which reports nothing, from a
    // damaged one, which reports once.
    defs.OnLoadError = [&](const QString &text) { reported << text; };

    defs.LoadPhpBuiltIns(1); // no file: the fixed items alone, no message
    ASSERT_NE(defs.PhpBuiltIns, nullptr);
    EXPECT_EQ(defs.PhpBuiltIns->Items(cplSuperGlobals).count(), 16);
    EXPECT_TRUE(reported.isEmpty());

    QFile f(dir.filePath(QStringLiteral("xmlPhp.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<p><f><f v4='1'><n>four</n></f><f v5='1'><n>five</n></f></f></p>");
    f.close();
    // Version 1 counts as loaded although there was no file at the time, so the calls below must
    // keep this container even though a file has appeared since.
    TCodePhpBuiltInContainer *first = defs.PhpBuiltIns;
    defs.LoadPhpBuiltIns(1);
    EXPECT_EQ(defs.PhpBuiltIns, first); // loaded once per version
    defs.SetPhpVersion(1);
    EXPECT_EQ(defs.PhpBuiltIns, first);
    struct Step
    {
        int version;
        const char *function;
    };
    // A change of version drops the container, and it stays null until LoadPhpBuiltIns() builds
    // the next one. The versions run 1, 0, 1, 0, so each step is a real change, and the one
    // function listed shows which mark was used.
    for (const Step &s : {Step{0, "four"}, Step{1, "five"}, Step{0, "four"}}) {
        defs.SetPhpVersion(s.version);
        EXPECT_EQ(defs.PhpBuiltIns, nullptr);
        defs.LoadPhpBuiltIns(s.version);
        ASSERT_EQ(defs.PhpBuiltIns->Items(cplFunctions).count(), 1);
        EXPECT_EQ(defs.PhpBuiltIns->Items(cplFunctions)[0]->Name, s.function);
    }

    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("<p><c><x>A</x></c><f>");
    f.close();
    // The steps above ended at version 0, so this is a change again and makes the loader read the
    // damaged file.
    defs.SetPhpVersion(1);
    defs.LoadPhpBuiltIns(1);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].startsWith("Failed to load \"" + f.fileName() + "\": Error while"))
        << reported[0].toStdString();
    // The file breaks off behind a complete constant, which must not be kept; the container still
    // exists and holds the fixed items.
    EXPECT_EQ(defs.PhpBuiltIns->Items(cplConstants).count(), 0);
    EXPECT_EQ(defs.PhpBuiltIns->Items(cplMagicMethods).count(), 14);
}

} // namespace
