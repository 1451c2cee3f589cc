#pragma once

#include "debugger/xmlxdebugnode.h"

// Answer of source.
class TXMLResponseSourceType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;
    QString command() const { return AttrText("command"); }
    // An answer carrying an error element failed even without a success attribute:
    // the engine reports a file it cannot open that way, not with success="0".
    bool success() const;
    int transaction_id() const { return AttrInt("transaction_id"); }
    QString content() const;
    QString encoding() const { return AttrText("encoding"); }
};

TXMLResponseSourceType GetXdebugSource(const QDomDocument &doc);
