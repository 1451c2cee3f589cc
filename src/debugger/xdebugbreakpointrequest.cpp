/*
 * Translates a list event for one breakpoint into the matching DBGp command. The constructor picks
 * the command name from the action, then adds the arguments which that command takes. Setting
 * describes the whole breakpoint and ignores engineId, while removing and updating address it by
 * the id the engine gave it.
 */
#include "debugger/xdebugbreakpointrequest.h"

#include "debugger/xdebugtypes.h"

namespace {
QString commandFor(TXdebugListEventType action)
{
    switch (action) {
    case xletAdded:
        return QStringLiteral("breakpoint_set");
    case xletRemoved:
        return QStringLiteral("breakpoint_remove");
    case xletChanged:
        break;
    }
    return QStringLiteral("breakpoint_update");
}
} // namespace

TXdebugBreakpointRequest::TXdebugBreakpointRequest(const TXdebugBreakpoint &b, int engineId,
                                                   TXdebugListEventType action)
    : TXdebugRequest(commandFor(action))
{
    // Only these two types have a position; for the others a line number or file would mean
    // nothing.
    const bool hasLine = b.BreakpointType() == xbtLine || b.BreakpointType() == xbtConditional;
    switch (action) {
    case xletAdded:
        AddArg('t', QString::fromLatin1(TXdebugBreakpointTypeNames[b.BreakpointType()]));
        AddArg('s', QString::fromLatin1(TXdebugBreakpointStateNames[b.State() ? 1 : 0]));
        AddArg('r', b.Temporary() ? QStringLiteral("1") : QStringLiteral("0"));
        if (hasLine) {
            AddArg('n', QString::number(b.Lineno()));
            AddArg('f', PathToFileUri(b.Filename()));
            // The condition travels as the command's data in UTF-8, not as an argument.
            if (b.BreakpointType() == xbtConditional)
                Data = b.Expression().toUtf8();
        } else if (b.BreakpointType() == xbtException) {
            // AddArg quotes the class name ("Fatal error") for the engine's parser.
            AddArg('x', b.ExceptionName());
        }
        break;
    case xletRemoved:
        AddArg('d', QString::number(engineId));
        break;
    case xletChanged:
        AddArg('d', QString::number(engineId));
        // An update carries just the state and, where there is one, the line. A changed file or
        // condition is not part of it.
        AddArg('s', QString::fromLatin1(TXdebugBreakpointStateNames[b.State() ? 1 : 0]));
        if (hasLine)
            AddArg('n', QString::number(b.Lineno()));
        break;
    }
}
