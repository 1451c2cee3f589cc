/*
 * Feeds hand-written XML packets through TDbgpPacketReader::ParsePacket and reads the resulting
 * documents back through the typed views that the GetXdebug functions return. The tests share no
 * state and can run in any order. Much of what they pin down is the answer for something absent:
 * some accessors give an empty string, 0, -1 or a null node, while others throw EXdebugError.
 * Changing such a default in a view means changing the expectation here too.
 */
#include "debugger/dbgppacketreader.h"
#include "debugger/xdebugtypes.h"
#include "debugger/xmlxdebugbreakpoint.h"
#include "debugger/xmlxdebugcontextget.h"
#include "debugger/xmlxdebugcontextnames.h"
#include "debugger/xmlxdebugeval.h"
#include "debugger/xmlxdebuginit.h"
#include "debugger/xmlxdebugresponse.h"
#include "debugger/xmlxdebugsource.h"
#include "debugger/xmlxdebugstack.h"
#include "debugger/xmlxdebugstream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// The declaration names iso-8859-1 and toLatin1 produces those same bytes, so the two must change
// together. A body with characters outside Latin-1 would lose them in the conversion.
QDomDocument parse(const QString &body)
{
    return TDbgpPacketReader::ParsePacket(
        ("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n" + body).toLatin1());
}

// Binds the default namespace and the xdebug prefix; a packet containing xdebug:message needs the
// second. Tests that leave Ns out show that the views also read elements without a namespace.
const char *const Ns = "xmlns=\"urn:debugger_protocol_v1\" "
                       "xmlns:xdebug=\"https://xdebug.org/dbgp/xdebug\"";
} // namespace

TEST(Packets, InitPacket)
{
    const TXMLInitType init = GetXdebugInit(
        parse(QStringLiteral("<init %1 fileuri=\"file:///tmp/a.php\" language=\"PHP\" "
                             "protocol_version=\"1.0\" appid=\"13872\" idekey=\"velm\">"
                             "<engine version=\"3.2.0\"><![CDATA[Xdebug]]></engine>"
                             "<url><![CDATA[https://example.org]]></url></init>")
                  .arg(Ns)));
    EXPECT_EQ(init.fileuri(), "file:///tmp/a.php");
    EXPECT_EQ(init.idekey(), "velm");
    EXPECT_EQ(init.appid(), 13872);
    EXPECT_EQ(init.engine().version(), "3.2.0");
    // The version is an attribute of engine, while the name is its CDATA content, hence the
    // separate NodeText call.
    EXPECT_EQ(init.engine().NodeText(), "Xdebug");
    EXPECT_EQ(init.url(), "https://example.org");
    // The packet has no author element; an absent text child reads as an empty string and does not
    // throw.
    EXPECT_EQ(init.author(), "");
    // The root element's name is checked when the view is made, before any accessor is called.
    EXPECT_THROW(GetXdebugInit(parse("<response/>")), EXdebugError);
}

TEST(Packets, GenericResponseAndBreakMessage)
{
    const TXMLResponseType r = GetXdebugResponse(
        parse(QStringLiteral("<response %1 command=\"run\" transaction_id=\"2\" status=\"break\" "
                             "reason=\"ok\"><xdebug:message filename=\"file:///tmp/a.php\" "
                             "lineno=\"5\" exception=\"Warning\"><![CDATA[Undefined variable "
                             "$x]]></xdebug:message></response>")
                  .arg(Ns)));
    EXPECT_EQ(r.transaction_id(), 2);
    EXPECT_EQ(r.status(), "break");
    // Stops the test here if the prefixed element was not found, since the checks below read from
    // it.
    ASSERT_FALSE(r.message().IsNull());
    EXPECT_EQ(r.message().filename(), "file:///tmp/a.php");
    EXPECT_EQ(r.message().lineno(), 5);
    EXPECT_EQ(r.message().exception(), "Warning");
    EXPECT_EQ(r.message().NodeText(), "Undefined variable $x");

    // Without a transaction id the generic view gives -1, the eval view fails.
    const QDomDocument noId = parse("<response command=\"stop\" status=\"stopped\"/>");
    EXPECT_EQ(GetXdebugResponse(noId).transaction_id(), -1);
    EXPECT_TRUE(GetXdebugResponse(noId).message().IsNull());
    EXPECT_THROW(GetXdebugEval(noId).transaction_id(), EXdebugError);
    // An id that is present but not a number fails as well; it is not read as 0.
    EXPECT_THROW(GetXdebugEval(parse("<response transaction_id=\"x1\"/>")).transaction_id(),
                 EXdebugError);
}

TEST(Packets, PropertyFlagsAndNesting)
{
    // Only the exact value 1 sets the flag. The row with 2 rules out a plain "not zero" test, and
    // the first row covers a missing attribute.
    const struct
    {
        const char *attr;
        bool children;
    } cases[] = {{"", false},
                 {"children=\"0\"", false},
                 {"children=\"2\"", false},
                 {"children=\"1\"", true}};
    for (const auto &c : cases) {
        const TXMLResponseEvalType e = GetXdebugEval(
            parse(QStringLiteral("<response transaction_id=\"1\"><property name=\"$a\" %1/>"
                                 "</response>")
                      .arg(c.attr)));
        EXPECT_EQ(e.property().children(), c.children) << c.attr;
        // Without an error element the code is 0, so 0 stands for "no error".
        EXPECT_EQ(e.error().code(), 0);
    }

    // One page of a larger array: numchildren says 3, but with a pagesize of 2 only two child
    // properties are in the packet. Count gives the children present, not the announced total.
    const TXMLResponseEvalType e = GetXdebugEval(
        parse("<response transaction_id=\"9\"><property name=\"$b\" fullname=\"$b\" type=\"array\" "
              "children=\"1\" numchildren=\"3\" page=\"0\" pagesize=\"2\">"
              "<property name=\"x y\" fullname=\"$b['x y']\" type=\"int\"><![CDATA[5]]></property>"
              "<property name=\"s\" type=\"string\" size=\"5\" encoding=\"base64\">"
              "<![CDATA[aGVsbG8=]]></property></property></response>"));
    const TXMLPropertyType b = e.property();
    EXPECT_EQ(b.numchildren(), 3);
    EXPECT_EQ(b.pagesize(), 2);
    ASSERT_EQ(b.Count(), 2);
    EXPECT_EQ(b.Property(0).fullname(), "$b['x y']");
    EXPECT_EQ(b.Property(0).Value(), "5");
    // Value decodes by the property's own encoding attribute: aGVsbG8= becomes the five bytes of
    // hello, matching size. The sibling without that attribute gave its text unchanged.
    EXPECT_EQ(b.Property(1).Value(), "hello");
    EXPECT_EQ(b.Property(1).classname(), "");
    // Unlike classname, a missing address has no default and throws.
    EXPECT_THROW(b.Property(0).address(), EXdebugError);

    const TXMLResponseEvalType err = GetXdebugEval(
        parse("<response transaction_id=\"3\"><error code=\"300\"><message>can not get "
              "property</message></error></response>"));
    EXPECT_EQ(err.error().code(), 300);
    EXPECT_EQ(err.error().message(), "can not get property");
    // A failed eval carries an error in place of the property, so the property view is null.
    EXPECT_TRUE(err.property().IsNull());
}

TEST(Packets, StreamContent)
{
    // Decoding depends on the encoding attribute matching base64 in lower case. The same text
    // stays raw when the attribute is missing or spelled Base64, and an empty element gives empty
    // content.
    const struct
    {
        const char *packet;
        const char *content;
    } cases[] = {
        {"<stream type=\"stdout\" encoding=\"base64\"><![CDATA[aGVsbG8=]]></stream>", "hello"},
        {"<stream type=\"stdout\"><![CDATA[aGVsbG8=]]></stream>", "aGVsbG8="},
        {"<stream type=\"stdout\" encoding=\"Base64\">aGVsbG8=</stream>", "aGVsbG8="},
        {"<stream type=\"stdout\" encoding=\"base64\"/>", ""},
    };
    for (const auto &c : cases) {
        const TXMLStreamType s = GetXdebugStream(parse(c.packet));
        EXPECT_EQ(s.type(), "stdout");
        EXPECT_EQ(s.content(), c.content) << c.packet;
    }
}

TEST(Packets, SourceSuccess)
{
    // An explicit success flag of 1 or 0 gives the result directly. Without the flag, the row with
    // content counts as success and the row with an error element as failure. The content is empty
    // in both failures.
    const struct
    {
        const char *packet;
        bool success;
        const char *content;
    } cases[] = {
        {"<response transaction_id=\"5\" encoding=\"base64\"><![CDATA[PD9waHA=]]></response>", true,
         "<?php"},
        {"<response transaction_id=\"5\" success=\"1\"/>", true, ""},
        {"<response transaction_id=\"5\" success=\"0\"/>", false, ""},
        // The engine reports a file it cannot open with an error and no success flag.
        {"<response transaction_id=\"5\" status=\"break\"><error code=\"100\"><message>"
         "<![CDATA[can not open file]]></message></error></response>",
         false, ""},
    };
    for (const auto &c : cases) {
        const TXMLResponseSourceType s = GetXdebugSource(parse(c.packet));
        EXPECT_EQ(s.success(), c.success) << c.packet;
        EXPECT_EQ(s.content(), c.content) << c.packet;
        EXPECT_EQ(s.transaction_id(), 5);
    }
}

TEST(Packets, StackContextsAndBreakpoint)
{
    const TXMLResponseStackType stack = GetXdebugStack(
        parse("<response transaction_id=\"4\"><stack where=\"add\" level=\"0\" type=\"file\" "
              "filename=\"file:///tmp/a.php\" lineno=\"4\"/><stack where=\"{main}\" level=\"1\" "
              "type=\"file\" filename=\"file:///tmp/a.php\" lineno=\"18\"/></response>"));
    ASSERT_EQ(stack.Count(), 2);
    EXPECT_EQ(stack.Stack(1).where(), "{main}");
    EXPECT_EQ(stack.Stack(1).lineno(), 18);
    // Valid indexes are 0 and 1 here; one past the end gives a null entry and does not throw.
    EXPECT_TRUE(stack.Stack(2).IsNull());

    const TXMLResponseContextNamesType names = GetXdebugContextNames(
        parse("<response transaction_id=\"5\"><context name=\"Locals\" id=\"0\"/>"
              "<context name=\"Superglobals\" id=\"1\"/></response>"));
    ASSERT_EQ(names.Count(), 2);
    EXPECT_EQ(names.Context(1).name(), "Superglobals");
    EXPECT_EQ(names.Context(1).id(), 1);

    const TXMLResponseContextType context = GetXdebugContext(
        parse("<response transaction_id=\"6\" context=\"1\"><property name=\"$a\"/></response>"));
    // The context number is an attribute of the response itself, whereas Count looks at the
    // property elements inside it.
    EXPECT_EQ(context.context(), 1);
    EXPECT_EQ(context.Count(), 1);

    const TXMLResponseBreakpointType bp =
        GetXdebugBreakpoint(parse("<response transaction_id=\"7\" id=\"138720001\"/>"));
    EXPECT_EQ(bp.id(), 138720001);
}
