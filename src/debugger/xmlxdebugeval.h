#pragma once

#include "debugger/xmlxdebugproperty.h"

// Error of a command; a code of 0 means there is none.
class TXMLErrorType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;
    int code() const { return AttrInt("code", 0); }
    QString message() const { return Child("message").text(); }
};

// Answer of eval and property_get.
class TXMLResponseEvalType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;
    QString command() const { return AttrText("command"); }
    int transaction_id() const { return AttrInt("transaction_id"); }
    TXMLPropertyType property() const { return {m_doc, Child("property")}; }
    TXMLErrorType error() const { return {m_doc, Child("error")}; }
};

TXMLResponseEvalType GetXdebugEval(const QDomDocument &doc);
