#pragma once

#include "debugger/xdebugbreakpoint.h"
#include "debugger/xdebugrequest.h"

// breakpoint_set, breakpoint_remove or breakpoint_update for one breakpoint.
class TXdebugBreakpointRequest : public TXdebugRequest
{
public:
    TXdebugBreakpointRequest(const TXdebugBreakpoint &breakpoint, int engineId,
                             TXdebugListEventType action);
};
