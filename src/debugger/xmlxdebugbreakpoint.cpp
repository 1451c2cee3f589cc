/*
 * Binds a breakpoint_set answer; XdebugRoot throws unless the root is "response".
 */
#include "debugger/xmlxdebugbreakpoint.h"

TXMLResponseBreakpointType GetXdebugBreakpoint(const QDomDocument &doc)
{
    return {doc, XdebugRoot(doc, "response")};
}
