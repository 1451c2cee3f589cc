/*
 * Exposes the call stack as bindings in the order the engine sent them, read from the packet on
 * demand.
 */
#pragma once

#include "debugger/xmlxdebugnode.h"

// One call-stack level; filename is a file URI.
class TXMLStackType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;
    QString where() const { return AttrText("where"); }
    // Read from the attribute, independently of the index given to Stack.
    int level() const { return AttrInt("level"); }
    QString type() const { return AttrText("type"); }
    QString filename() const { return AttrText("filename"); }
    int lineno() const { return AttrInt("lineno"); }
};

// Answer of stack_get.
class TXMLResponseStackType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;
    QString command() const { return AttrText("command"); }
    int transaction_id() const { return AttrInt("transaction_id"); }
    int Count() const { return int(Items("stack").size()); }
    // An index out of range gives a null binding: its texts read empty, but level() and lineno()
    // throw.
    TXMLStackType Stack(int i) const { return {m_doc, Items("stack").value(i)}; }
};

TXMLResponseStackType GetXdebugStack(const QDomDocument &doc);
