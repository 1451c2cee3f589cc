/*
 * Reads the top-level variables of a context as property bindings, with their nested members
 * reached through each property.
 */
#pragma once

#include "debugger/xmlxdebugproperty.h"

// Answer of context_get: the variables of one context.
class TXMLResponseContextType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;
    QString command() const { return AttrText("command"); }
    int transaction_id() const { return AttrInt("transaction_id"); }
    int context() const { return AttrInt("context"); }
    int Count() const { return int(Items("property").size()); }
    // An index out of range gives a null binding, not a failure.
    TXMLPropertyType Property(int i) const { return {m_doc, Items("property").value(i)}; }
};

TXMLResponseContextType GetXdebugContext(const QDomDocument &doc);
