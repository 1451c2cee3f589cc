/*
 * Lists the contexts an engine offers, each as a name with its numeric id.
 */
#pragma once

#include "debugger/xmlxdebugnode.h"

class TXMLContextType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;
    QString name() const { return AttrText("name"); }
    // Throws EXdebugError when the attribute is absent or not a number, as on a null binding.
    int id() const { return AttrInt("id"); }
};

// Answer of context_names.
class TXMLResponseContextNamesType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;
    QString command() const { return AttrText("command"); }
    int transaction_id() const { return AttrInt("transaction_id"); }
    int Count() const { return int(Items("context").size()); }
    // QList::value returns a null element for an index out of range.
    TXMLContextType Context(int i) const { return {m_doc, Items("context").value(i)}; }
};

TXMLResponseContextNamesType GetXdebugContextNames(const QDomDocument &doc);
