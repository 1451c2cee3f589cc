#pragma once

#include "debugger/xmlxdebugnode.h"

// "message" of a break: where the engine stopped and, on an error, its class. The
// element's own text is the error message.
class TXMLMessageType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;
    QString filename() const { return AttrText("filename"); }
    QString exception() const { return AttrText("exception"); }
    int lineno() const { return AttrInt("lineno"); }
};

// Any "response" packet, read for its transaction id, status and break location.
class TXMLResponseType : public TXMLNode
{
public:
    using TXMLNode::TXMLNode;
    QString command() const { return AttrText("command"); }
    int transaction_id() const { return AttrInt("transaction_id", -1); }
    QString status() const { return AttrText("status"); }
    QString reason() const { return AttrText("reason"); }
    // Null when the response carries no message.
    TXMLMessageType message() const { return {m_doc, Child("message")}; }
};

TXMLResponseType GetXdebugResponse(const QDomDocument &doc);
