#pragma once

#include "debugger/xmlxdebugnode.h"

// Output the script wrote, copied by the engine.
class TXMLStreamType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;
    QString type() const { return AttrText("type"); }
    QString encoding() const { return AttrText("encoding"); }
    QString content() const;
};

TXMLStreamType GetXdebugStream(const QDomDocument &doc);
