// The engine's packet bodies: every packet binding reads any well-formed or broken
// body without crashing; a refusal is an EXdebugError, nothing else.

#include "fuzzsupport.h"

#include "debugger/dbgppacketreader.h"
#include "debugger/xdebugtypes.h"
#include "debugger/xmlxdebugbreakpoint.h"
#include "debugger/xmlxdebugcontextget.h"
#include "debugger/xmlxdebugcontextnames.h"
#include "debugger/xmlxdebugeval.h"
#include "debugger/xmlxdebuginit.h"
#include "debugger/xmlxdebugproperty.h"
#include "debugger/xmlxdebugresponse.h"
#include "debugger/xmlxdebugsource.h"
#include "debugger/xmlxdebugstack.h"
#include "debugger/xmlxdebugstream.h"

#include <vector>

namespace {

// Keeps what a getter answers alive, so that the call stays.
template <typename... T> void use(const T &...values)
{
    (static_cast<void>(values), ...);
}

// Each getter on its own: one that refuses must not keep the others from running.
template <typename F> void attempt(F &&f)
{
    // Only EXdebugError is swallowed; any other exception leaves the fuzz target and counts as a
    // finding. A throw skips the rest of f, so what one call groups together is lost together.
    try {
        f();
    } catch (const EXdebugError &) {
    }
}

// Property trees without recursion, so that deep nesting only costs time; at most a
// few children a level, as a session would page them.
void walk(const TXMLPropertyType &root)
{
    std::vector<TXMLPropertyType> todo{root};
    // Counts the nodes taken off the stack, null ones included, for one root. With 8 children a
    // level, the root and three full levels make 1 + 8 + 64 + 512 = 585 nodes, and the next
    // level's 4096 are cut off partway.
    int budget = 2000;
    while (!todo.empty() && budget-- > 0) {
        // A copy, not a reference: pop_back would leave a reference dangling.
        const TXMLPropertyType p = todo.back();
        todo.pop_back();
        if (p.IsNull())
            continue;
        // One refusal here loses the whole group; the getters below each have an attempt of their
        // own, so that one bad value does not hide the next.
        attempt([&] { use(p.name(), p.fullname(), p.type(), p.classname(), p.children()); });
        attempt([&] { use(p.address()); });
        attempt([&] { use(p.numchildren()); });
        attempt([&] { use(p.size()); });
        attempt([&] { use(p.page()); });
        attempt([&] { use(p.pagesize()); });
        attempt([&] { use(p.Value()); });
        // Count and Property run outside attempt, so a refusal from them leaves walk and ends the
        // caller's block. A count of 20 gives 8 children, and zero or less gives none.
        const int n = std::min(p.Count(), 8);
        for (int i = 0; i < n; ++i)
            todo.push_back(p.Property(i));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QDomDocument doc;
    // Not an attempt, because without a document there is nothing to bind and the run has to end
    // here.
    try {
        doc = TDbgpPacketReader::ParsePacket(fuzz::bytes(data, size));
    } catch (const EXdebugError &) {
        // Zero lets libFuzzer keep a refused body in its corpus; -1 would keep it out.
        return 0;
    }
    // Each binding gets the same document whatever packet it holds, so most blocks read a body
    // meant for another type.
    attempt([&] {
        const TXMLInitType r = GetXdebugInit(doc);
        use(r.fileuri(), r.language(), r.protocol_version(), r.idekey(), r.author(), r.url());
        use(r.copyright(), r.engine().version(), r.engine().NodeText());
        use(r.appid());
    });
    attempt([&] {
        const TXMLResponseType r = GetXdebugResponse(doc);
        use(r.command(), r.transaction_id(), r.status(), r.reason(), r.message().NodeText());
        use(r.message().filename(), r.message().exception());
        use(r.message().lineno());
    });
    attempt([&] {
        const TXMLResponseBreakpointType r = GetXdebugBreakpoint(doc);
        use(r.command());
        // The inner attempt lets id() run even when the transaction id is refused.
        attempt([&] { use(r.transaction_id()); });
        use(r.id());
    });
    attempt([&] {
        const TXMLResponseContextType r = GetXdebugContext(doc);
        use(r.command());
        attempt([&] { use(r.transaction_id()); });
        attempt([&] { use(r.context()); });
        // At most 64 roots of 2000 nodes each, so one context costs no more than 128,000 nodes.
        const int n = std::min(r.Count(), 64);
        for (int i = 0; i < n; ++i)
            walk(r.Property(i));
    });
    attempt([&] {
        const TXMLResponseContextNamesType r = GetXdebugContextNames(doc);
        use(r.command());
        attempt([&] { use(r.transaction_id()); });
        const int n = std::min(r.Count(), 64);
        for (int i = 0; i < n; ++i) {
            use(r.Context(i).name());
            // A refused id costs this entry alone; the loop goes on to the next context.
            attempt([&] { use(r.Context(i).id()); });
        }
    });
    attempt([&] {
        const TXMLResponseEvalType r = GetXdebugEval(doc);
        use(r.command(), r.error().code(), r.error().message());
        walk(r.property());
        // Last in its block, so a refusal here skips nothing and needs no inner attempt.
        use(r.transaction_id());
    });
    attempt([&] {
        const TXMLResponseSourceType r = GetXdebugSource(doc);
        use(r.command(), r.success(), r.content(), r.encoding());
        use(r.transaction_id());
    });
    attempt([&] {
        const TXMLResponseStackType r = GetXdebugStack(doc);
        use(r.command());
        attempt([&] { use(r.transaction_id()); });
        const int n = std::min(r.Count(), 64);
        for (int i = 0; i < n; ++i) {
            const TXMLStackType s = r.Stack(i);
            use(s.where(), s.type(), s.filename());
            // Level and line number are tried apart, so that a bad number in one frame does not
            // end the loop before the later frames.
            attempt([&] { use(s.level()); });
            attempt([&] { use(s.lineno()); });
        }
    });
    attempt([&] {
        const TXMLStreamType r = GetXdebugStream(doc);
        use(r.type(), r.encoding(), r.content());
    });
    return 0;
}
