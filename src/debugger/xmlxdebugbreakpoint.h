#pragma once

#include "debugger/xmlxdebugnode.h"

// Answer of breakpoint_set: the engine's id of the new breakpoint.
class TXMLResponseBreakpointType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;
    QString command() const { return AttrText("command"); }
    int transaction_id() const { return AttrInt("transaction_id"); }
    int id() const { return AttrInt("id"); }
};

TXMLResponseBreakpointType GetXdebugBreakpoint(const QDomDocument &doc);
